// Barre d'onglets : sélection, glisser-déposer, défilement et dessin, par de
// vrais événements de souris aux positions des onglets.
#include "binding/CTabsZK.h"
#include "util/Erreurs.h"
#include "util/Interaction.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <memory>

namespace {

// Une fenêtre montrée et active, la barre en haut comme dans la fenêtre de
// base (marge haute 2, onglets de 20 pixels).
class BarreOnglets : public ::testing::Test {
protected:
    // SetUp builds a 640-pixel window with the bar across its top: height 31, top margin 2 and
    // tabs 20 pixels high. The tests derive their click points and pixel probes from these values,
    // so changing any of them moves the expected coordinates, such as the button rectangles and
    // the zone width of 570.
    void SetUp() override
    {
        Fenetre = std::make_unique<QWidget>();
        Fenetre->resize(640, 80);
        // The bar is a Qt child of Fenetre, so destroying the window through the unique_ptr also
        // deletes the bar; the Barre field is therefore a non-owning raw pointer.
        Barre = new TCustomTabsZK(Fenetre.get());
        Barre->setObjectName(QStringLiteral("TC"));
        Barre->SetMargeHaute(2);
        Barre->setGeometry(0, 0, 640, 31);
        Barre->SetTabsHeight(20);
        // The window must be shown and active before the tests send real mouse events and call
        // grab(). The ASSERT ends the test in SetUp if activation times out.
        Fenetre->show();
        QApplication::setActiveWindow(Fenetre.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Fenetre.get()));
    }

    // Each added tab gets the name "Onglet i" and the identity 100+i as a pointer. The pointer is
    // only compared and printed, never dereferenced. For example, Remplir(3) gives identities 100,
    // 101 and 102.
    void Remplir(int n)
    {
        for (int i = 0; i < n; ++i)
            Barre->AddTabObjet(QStringLiteral("Onglet %1").arg(i), reinterpret_cast<void*>(quintptr(100 + i)));
    }

    // An empty rectangle means the tab is scrolled out of view and not drawn. The failure is
    // reported without stopping the test, and the returned point is then the centre of an empty
    // rectangle, so a click there would miss.
    QPoint Centre(int ix) const
    {
        const QRect r = Barre->RectTab(ix);
        EXPECT_FALSE(r.isEmpty()) << "onglet " << ix << " non dessiné";
        return r.center();
    }

    // The click is placed at the tab centre in bar coordinates and goes through the bar's real
    // mouse handling, modifiers included.
    void Cliquer(int ix, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(Barre, Qt::LeftButton, mods, Centre(ix));
    }

    // Vrai quand les trois colonnes x0..x0+2 sont noires sur toute la
    // hauteur intérieure de l'onglet (hors lignes de base et bords).
    bool MarqueNoire(const QImage& img, int x0) const
    {
        // The probed band starts 3 rows below the top margin and stops 4 rows above the tab
        // bottom, which skips the baseline and border lines. With margin 2 and height 20, rows 5
        // through 18 are checked.
        const int haut = Barre->MargeHaute() + 3;
        const int bas = Barre->MargeHaute() + Barre->TabsHeight() - 4;
        // All 3 by 14 pixels must be exactly black. A single other pixel returns false, so a mark
        // that is narrower or shifted by one column fails.
        for (int x = x0; x < x0 + 3; ++x)
            for (int y = haut; y <= bas; ++y)
                if (img.pixelColor(x, y) != QColor(Qt::black))
                    return false;
        return true;
    }

    std::unique_ptr<QWidget> Fenetre;
    TCustomTabsZK* Barre = nullptr;
};

// An unparented bar has the defaults 241x29, tab height 24, multi-select on, no drag and no tab.
// The fixture bar's four buttons are each 17 pixels wide, at x = 571, 588, 605 and 622 and y = 5
// (margin 2 plus 3). This leaves a tab zone of 570 pixels, one less than the first button's x.
TEST_F(BarreOnglets, CreationTailleBoutonsEtNoms)
{
    TCustomTabsZK seule;
    EXPECT_EQ(seule.width(), 241);
    EXPECT_EQ(seule.height(), 29);
    EXPECT_EQ(seule.TabsHeight(), 24);
    EXPECT_TRUE(seule.MultiSelect());
    EXPECT_EQ(seule.DraggingTabsIndex(), -1);
    EXPECT_EQ(seule.TabsCount(), 0);
    // With no tab, the names and identities are both empty. A field "0" follows, then an empty
    // selection field.
    EXPECT_EQ(seule.TCtoStr(true), QStringLiteral("\t\t0\t"));

    const char* mots[] = {"DEB", "PREC", "SVT", "FIN"};
    // The first and last buttons use 14x13 glyphs; previous and next use 10x13.
    const QSize glyphes[] = {{14, 13}, {10, 13}, {10, 13}, {14, 13}};
    for (int i = 0; i < 4; ++i) {
        QToolButton* b = Barre->GetBtn(i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->objectName(), QStringLiteral("TABSNAVBUTTON_") + QLatin1String(mots[i]));
        EXPECT_FALSE(b->accessibleName().isEmpty());
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(b->autoRepeat());
        EXPECT_EQ(b->autoRepeatDelay(), 400);
        EXPECT_EQ(b->autoRepeatInterval(), 100);
        EXPECT_EQ(b->geometry(), QRect(640 - 69 + 17 * i, 2 + 3, 17, 17));
        // Deux dessins distincts tirés de la ressource : actif et grisé.
        const QImage actif = b->icon().pixmap(glyphes[i], QIcon::Normal).toImage();
        const QImage grise = b->icon().pixmap(glyphes[i], QIcon::Disabled).toImage();
        ASSERT_EQ(actif.size(), glyphes[i]);
        EXPECT_NE(actif, grise);
    }
    // Index 4 is past the four buttons and yields nullptr.
    EXPECT_EQ(Barre->GetBtn(4), nullptr);
    EXPECT_EQ(Barre->ZoneTabsWidth(), 640 - 70);
    EXPECT_FALSE(Barre->accessibleName().isEmpty());
}

// A tab's width is its text advance plus 20 pixels, and index -1 gives 50. Tab 1 starts exactly
// where tab 0 ends, so tabs are laid out end to end from x 0 when nothing is scrolled.
TEST_F(BarreOnglets, LargeurDesOngletsSelonLeTexte)
{
    Barre->AddTab(QStringLiteral("A"));
    Barre->AddTab(QStringLiteral("Un nom bien plus long"));
    const QFontMetrics fm = Barre->fontMetrics();
    EXPECT_EQ(Barre->LargeurTab(0), fm.horizontalAdvance(QStringLiteral("A")) + 20);
    EXPECT_EQ(Barre->LargeurTab(-1), 50);
    EXPECT_EQ(Barre->RectTab(1).left(), Barre->LargeurTab(0));
    EXPECT_EQ(Barre->RectTab(1).width(), fm.horizontalAdvance(QStringLiteral("Un nom bien plus long")) + 20);
    // Sans parent, la largeur ne se mesure pas : 50.
    TCustomTabsZK seule;
    seule.AddTab(QStringLiteral("Un nom bien plus long"));
    EXPECT_EQ(seule.LargeurTab(0), 50);
}

// In sel, each character stands for one tab: a space is unselected, 'X' is the tab the cases
// follow as current and 'x' is any other selected tab. ixdebsel0, nbsel and contigue are the
// expected outputs of InfoSelection.
struct CasSelection {
    const char* nom;
    bool multi;
    // Suite de clics : indice et modificateur (' ', 'S' Maj, 'C' Ctrl).
    std::vector<std::pair<int, char>> clics;
    const char* sel;
    int ixdebsel0;
    int nbsel;
    bool contigue;
};

TEST_F(BarreOnglets, SelectionALaSouris)
{
    // Trace of "Ctrl sur l'ancre": the click on 2 selects 2, the Ctrl-click on 4 adds 4 as 'X' and
    // leaves 2 as 'x', and the second Ctrl-click on 4 removes it. This leaves only tab 2, with no
    // 'X', one tab, contiguous. With multi-select off, Shift and Ctrl clicks just move the single
    // selection to the clicked tab.
    const CasSelection cas[] = {
        {"clic puis Maj-clic", true, {{2, ' '}, {5, 'S'}}, "  Xxxx", 2, 4, true},
        {"Maj-clic vers la gauche", true, {{4, ' '}, {1, 'S'}}, " xxxX ", 1, 4, true},
        {"Maj-clic sans ancre", true, {{3, 'S'}}, "   X  ", 3, 1, true},
        {"Ctrl sur un onglet sélectionné", true, {{2, ' '}, {5, 'S'}, {3, 'C'}}, "  X xx", 2, 3, false},
        {"Ctrl sur un non sélectionné", true, {{2, ' '}, {4, 'C'}}, "  x X ", 2, 2, false},
        {"Ctrl sur l'ancre", true, {{2, ' '}, {4, 'C'}, {4, 'C'}}, "  x   ", 2, 1, true},
        {"clic simple remplace", true, {{2, ' '}, {5, 'S'}, {0, ' '}}, "X     ", 0, 1, true},
        {"Maj-clic sans sélection multiple", false, {{2, ' '}, {5, 'S'}}, "     X", 5, 1, true},
        {"Ctrl sans sélection multiple", false, {{2, ' '}, {4, 'C'}}, "    X ", 4, 1, true},
    };
    for (const CasSelection& c : cas) {
        SCOPED_TRACE(c.nom);
        // Clearing the handler first means deleting tabs during the reset cannot call the previous
        // case's lambda, whose captured counter belonged to an iteration that has ended.
        Barre->OnChangeSel = nullptr;
        while (Barre->TabsCount() > 0)
            Barre->DeleteTab(0);
        Remplir(6);
        Barre->SetMultiSelect(c.multi);
        int changements = 0;
        Barre->OnChangeSel = [&](QObject* s) {
            EXPECT_EQ(s, Barre);
            ++changements;
        };
        for (auto [ix, mod] : c.clics)
            Cliquer(ix, mod == 'S' ? Qt::ShiftModifier : mod == 'C' ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(Barre->SelTabs(), QString::fromLatin1(c.sel));
        // Each click fires exactly one selection change, including the Ctrl-click that deselects.
        EXPECT_EQ(changements, int(c.clics.size()));
        // The outputs are preset to values InfoSelection must overwrite, with contigue set to the
        // opposite of the expected value, so the checks prove that every output was written.
        int ix = -2, nb = -2;
        bool contigue = !c.contigue;
        Barre->InfoSelection(ix, nb, contigue);
        EXPECT_EQ(ix, c.ixdebsel0);
        EXPECT_EQ(nb, c.nbsel);
        EXPECT_EQ(contigue, c.contigue);
    }
}

TEST_F(BarreOnglets, ClicHorsOngletEtAutresBoutons)
{
    Remplir(3);
    Cliquer(1);
    int changements = 0;
    Barre->OnChangeSel = [&](QObject*) { ++changements; };
    // Après le dernier onglet, dans la zone : rien ne change.
    QTest::mouseClick(Barre, Qt::LeftButton, {}, QPoint(Barre->RectTab(2).right() + 20, 10));
    // Le bouton droit laisse la sélection au menu contextuel.
    QTest::mouseClick(Barre, Qt::RightButton, {}, Centre(2));
    EXPECT_EQ(Barre->SelTabs(), QStringLiteral(" X "));
    EXPECT_EQ(changements, 0);
    // Aucun onglet sélectionné : InfoSelection le dit sans toucher contigue.
    Barre->DeSelect();
    // The preset values show that ix and nb are overwritten with -1 and 0, while contigue stays as
    // it was.
    int ix = 7, nb = 7;
    bool contigue = true;
    Barre->InfoSelection(ix, nb, contigue);
    EXPECT_EQ(ix, -1);
    EXPECT_EQ(nb, 0);
    EXPECT_TRUE(contigue);
}

// The subclass records the clicked index and the proposed selection string. It refuses any
// proposal that selects tab 0, and accepts an empty string.
TEST_F(BarreOnglets, SelectionRefuseeParCanChangeSelOuOnSelectTab)
{
    struct BarreSansTab0 : TCustomTabsZK {
        using TCustomTabsZK::TCustomTabsZK;
        QString vu;
        bool CanChangeSel(int ix, const QString& s) override
        {
            vu = QString::number(ix) + QLatin1Char('|') + s;
            return s.size() < 1 || s[0] == QLatin1Char(' ');
        }
    };
    // This second bar sits below the fixture bar in the same window and is owned by it.
    auto* b = new BarreSansTab0(Fenetre.get());
    b->setGeometry(0, 40, 640, 31);
    b->show();
    for (const char* n : {"a", "b", "c", "d"})
        b->AddTab(QString::fromLatin1(n));
    QTest::mouseClick(b, Qt::LeftButton, {}, b->RectTab(2).center());
    EXPECT_EQ(b->SelTabs(), QStringLiteral("  X "));
    QTest::mouseClick(b, Qt::LeftButton, Qt::ShiftModifier, b->RectTab(0).center());
    // From anchor 2, a Shift-click on 0 proposes "xxX ", with the 'X' staying on the anchor. The
    // refusal leaves the previous selection untouched.
    EXPECT_EQ(b->vu, QStringLiteral("0|xxX "));
    EXPECT_EQ(b->SelTabs(), QStringLiteral("  X "));

    // OnSelectTab est interrogé pour chaque position sélectionnée, dans
    // l'ordre ; le premier refus annule tout.
    Remplir(6);
    Cliquer(1);
    QList<int> demandes;
    // peut arrives true on every call. Only position 3 is refused, so Shift-click 4 asks about 1,
    // 2 and 3, stops without asking about 4, and keeps the old selection. Shift-click 2 then asks
    // about 1 and 2 only, and both are accepted.
    Barre->OnSelectTab = [&](QObject*, int ix, bool& peut) {
        EXPECT_TRUE(peut);
        demandes << ix;
        peut = ix != 3;
    };
    Cliquer(4, Qt::ShiftModifier);
    EXPECT_EQ(demandes, (QList<int>{1, 2, 3}));
    EXPECT_EQ(Barre->SelTabs(), QStringLiteral(" X    "));
    demandes.clear();
    Cliquer(2, Qt::ShiftModifier);
    EXPECT_EQ(demandes, (QList<int>{1, 2}));
    EXPECT_EQ(Barre->SelTabs(), QStringLiteral(" Xx   "));
}

// Dragging starts only when the pointer moves more than 10 pixels from the press. From the centre
// of tab 2, 11 pixels to the right gives drop index 3: the mark is drawn at tab 3's left edge and
// that index is passed once to OnDropTabs.
TEST_F(BarreOnglets, GlisserSeuilDeDixPixelsMarqueEtDepot)
{
    Remplir(6);
    QList<int> depots;
    Barre->OnDropTabs = [&](QObject* s, int ix) {
        EXPECT_EQ(s, Barre);
        depots << ix;
    };
    const QPoint depart = Centre(2);
    const int gauche3 = Barre->RectTab(3).left();

    // Dix pixels : pas de glissement, pas de marque, pas de dépôt.
    QTest::mousePress(Barre, Qt::LeftButton, {}, depart);
    QTest::mouseMove(Barre, depart + QPoint(10, 0));
    EXPECT_EQ(Barre->DraggingTabsIndex(), -1);
    EXPECT_FALSE(MarqueNoire(Barre->grab().toImage(), gauche3));
    QTest::mouseRelease(Barre, Qt::LeftButton, {}, depart + QPoint(10, 0));
    EXPECT_TRUE(depots.isEmpty());

    // Onze pixels : la marque noire de 3 pixels au bord gauche de l'onglet 3,
    // et un seul dépôt avec cet indice.
    QTest::mousePress(Barre, Qt::LeftButton, {}, depart);
    QTest::mouseMove(Barre, depart + QPoint(11, 0));
    EXPECT_EQ(Barre->DraggingTabsIndex(), 3);
    const QImage img = Barre->grab().toImage();
    EXPECT_TRUE(MarqueNoire(img, gauche3));
    // The offset probe confirms the mark is exactly three columns wide, not a wider black band.
    EXPECT_FALSE(MarqueNoire(img, gauche3 + 3));
    QTest::mouseRelease(Barre, Qt::LeftButton, {}, depart + QPoint(11, 0));
    EXPECT_EQ(depots, QList<int>{3});
    EXPECT_EQ(Barre->DraggingTabsIndex(), -1);
    EXPECT_FALSE(MarqueNoire(Barre->grab().toImage(), gauche3));

    // Vers la gauche, avant l'onglet 0 ; puis après le dernier : la marque
    // passe au bord droit de l'onglet 5.
    depots.clear();
    QTest::mousePress(Barre, Qt::LeftButton, {}, depart);
    // x 2 lies before tab 0 and gives index 0. A point past the last tab gives 6, which equals the
    // tab count, and the mark then covers the three columns that end at tab 5's right edge.
    QTest::mouseMove(Barre, QPoint(2, depart.y()));
    EXPECT_EQ(Barre->DraggingTabsIndex(), 0);
    const QPoint apres(Barre->RectTab(5).right() + 30, depart.y());
    QTest::mouseMove(Barre, apres);
    EXPECT_EQ(Barre->DraggingTabsIndex(), 6);
    EXPECT_TRUE(MarqueNoire(Barre->grab().toImage(), Barre->RectTab(5).right() - 2));
    QTest::mouseRelease(Barre, Qt::LeftButton, {}, apres);
    EXPECT_EQ(depots, QList<int>{6});
}

// The exception thrown by OnDropTabs does not escape the mouse release. Its text alone reaches the
// scripted interaction port, and the drag state is cleared, so a later move does not resume
// dragging.
TEST_F(BarreOnglets, ErreurDuDepotMontreeParLePort)
{
    TInteractionScriptee port;
    Remplir(4);
    Barre->OnDropTabs = [](QObject*, int) { throw EErreur(QStringLiteral("dépôt impossible")); };
    const QPoint depart = Centre(1);
    QTest::mousePress(Barre, Qt::LeftButton, {}, depart);
    QTest::mouseMove(Barre, depart + QPoint(40, 0));
    QTest::mouseRelease(Barre, Qt::LeftButton, {}, depart + QPoint(40, 0));
    EXPECT_EQ(port.Messages(), QStringList{QStringLiteral("dépôt impossible")});
    // La barre n'est pas restée en glissement.
    EXPECT_EQ(Barre->DraggingTabsIndex(), -1);
    QTest::mouseMove(Barre, depart + QPoint(45, 0));
    EXPECT_EQ(Barre->DraggingTabsIndex(), -1);
}

TEST_F(BarreOnglets, HauteurDesOngletsBornee)
{
    ASSERT_EQ(Barre->height(), 31);
    // SetTabsHeight clamps to the range 19..26: 5 becomes 19, 100 becomes 26, and the bounds and
    // 22 are kept as given.
    const std::pair<int, int> cas[] = {{5, 19}, {100, 26}, {19, 19}, {26, 26}, {22, 22}};
    for (auto [demande, obtenu] : cas) {
        Barre->SetTabsHeight(demande);
        EXPECT_EQ(Barre->TabsHeight(), obtenu) << demande;
    }
}

TEST_F(BarreOnglets, TexteNomsIdentitesEtRecherche)
{
    Barre->AddTabObjet(QStringLiteral("A"), reinterpret_cast<void*>(quintptr(10)));
    Barre->AddTabObjet(QStringLiteral("B"), reinterpret_cast<void*>(quintptr(20)));
    // The layout is: names joined by CRLF, a tab character, then the identities in decimal
    // separated by spaces. TCtoStr(true) adds "\t0\t" and the selection string, e.g. " X" when tab
    // 1 is selected.
    EXPECT_EQ(Barre->TCtoStr(false), QStringLiteral("A\r\nB\t10 20"));
    Barre->SetSelection(1, true);
    EXPECT_EQ(Barre->TCtoStr(true), QStringLiteral("A\r\nB\t10 20\t0\t X"));
    // Une identité de 64 bits s'écrit en entier.
    Barre->SetObjet(0, reinterpret_cast<void*>(quintptr(0xFFFFFFFFFFFFFFF0ull)));
    // The identity is printed as an unsigned 64-bit value: 2^64 - 16 = 18446744073709551600, with
    // no truncation or sign.
    EXPECT_EQ(Barre->TCtoStr(false), QStringLiteral("A\r\nB\t18446744073709551600 20"));
    EXPECT_EQ(Barre->IndexObjet(reinterpret_cast<void*>(quintptr(20))), 1);
    EXPECT_EQ(Barre->IndexObjet(reinterpret_cast<void*>(quintptr(30))), -1);

    Barre->SetTab(0, QStringLiteral("Page 1"));
    // ExisteTab matches whole names and ignores case: "page 1" finds "Page 1" and "b" finds "B",
    // but "page" finds nothing.
    EXPECT_TRUE(Barre->ExisteTab(QStringLiteral("page 1")));
    EXPECT_FALSE(Barre->ExisteTab(QStringLiteral("page")));
    EXPECT_TRUE(Barre->ExisteTab(QStringLiteral("b")));

    // Un seul onglet au nom vide reste un onglet.
    TCustomTabsZK vide(Fenetre.get());
    vide.AddTab(QString());
    EXPECT_EQ(vide.TabsCount(), 1);
    EXPECT_EQ(vide.GetTab(0), QString());
    // Compared with the empty bar's "\t\t0\t", one tab contributes identity 0 for its null pointer
    // and one space for its unselected state.
    EXPECT_EQ(vide.TCtoStr(true), QStringLiteral("\t0\t0\t "));
}

TEST_F(BarreOnglets, AjoutInsertionSuppressionEtEvenements)
{
    int changes = 0;
    // OnChange fires once for each add, insert and delete. SetTab, SetObjet and SetSelection leave
    // the counter unchanged, as the count of 3 at the second check shows.
    Barre->OnChange = [&](QObject*) { ++changes; };
    EXPECT_EQ(Barre->AddTab(QStringLiteral("a")), 0);
    EXPECT_EQ(Barre->AddTab(QStringLiteral("c")), 1);
    Barre->InsertTabObjet(1, QStringLiteral("b"), reinterpret_cast<void*>(quintptr(7)));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(Barre->TCtoStr(true), QStringLiteral("a\r\nb\r\nc\t0 7 0\t0\t   "));
    Barre->SetSelection(2, true);
    // The last tab selected becomes 'X' and the earlier one turns into 'x'.
    Barre->SetSelection(0, true);
    EXPECT_EQ(Barre->SelTabs(), QStringLiteral("X x"));
    Barre->SetSelection(2, false);
    EXPECT_EQ(Barre->SelTabs(), QStringLiteral("X  "));
    // SetTab et SetObjet ne lèvent rien.
    Barre->SetTab(1, QStringLiteral("B"));
    Barre->SetObjet(1, nullptr);
    EXPECT_EQ(changes, 3);
    Barre->DeleteTab(0);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(Barre->TCtoStr(true), QStringLiteral("B\r\nc\t0 0\t0\t  "));
    // Deleting a tab while at position 0, and deleting every tab, both leave the first visible tab
    // at 0.
    EXPECT_EQ(Barre->PremierTab(), 0);
    Barre->DeleteTab(0);
    Barre->DeleteTab(0);
    EXPECT_EQ(Barre->TabsCount(), 0);
    EXPECT_EQ(Barre->PremierTab(), 0);
    EXPECT_FALSE(Barre->GetSelection(0));
}

TEST_F(BarreOnglets, NavigationEtDefilement)
{
    Remplir(30);
    // L'ajout fait défiler jusqu'au dernier onglet.
    EXPECT_GT(Barre->PremierTab(), 0);
    EXPECT_FALSE(Barre->RectTab(29).isEmpty());
    EXPECT_LE(Barre->RectTab(29).right(), Barre->ZoneTabsWidth());
    const int fin = Barre->PremierTab();

    // The buttons act as first (0), previous (1), next (2) and end (3). Previous at position 0
    // stays at 0, and end returns to the position the adds reached.
    QTest::mouseClick(Barre->GetBtn(0), Qt::LeftButton);
    EXPECT_EQ(Barre->PremierTab(), 0);
    QTest::mouseClick(Barre->GetBtn(1), Qt::LeftButton);
    EXPECT_EQ(Barre->PremierTab(), 0);
    QTest::mouseClick(Barre->GetBtn(2), Qt::LeftButton);
    EXPECT_EQ(Barre->PremierTab(), 1);
    QTest::mouseClick(Barre->GetBtn(1), Qt::LeftButton);
    EXPECT_EQ(Barre->PremierTab(), 0);
    QTest::mouseClick(Barre->GetBtn(3), Qt::LeftButton);
    EXPECT_EQ(Barre->PremierTab(), fin);
    // Le dernier onglet seul : « suivant » va jusqu'à lui, pas au-delà.
    for (int i = 0; i < 40; ++i)
        QTest::mouseClick(Barre->GetBtn(2), Qt::LeftButton);
    // Repeated "next" stops at 29, where only the last tab is shown at the start of the zone.
    EXPECT_EQ(Barre->PremierTab(), 29);

    // Un clic sur un onglet à demi visible le rend visible.
    QTest::mouseClick(Barre->GetBtn(0), Qt::LeftButton);
    // The loop finds the last tab with a drawn rectangle. The assertion requires it to cross the
    // zone's right limit, so the click two pixels inside the limit lands on a tab that is only
    // partly visible.
    int ix = 0;
    while (!Barre->RectTab(ix + 1).isEmpty())
        ++ix;
    ASSERT_GT(Barre->RectTab(ix).right(), Barre->ZoneTabsWidth()) << "l'onglet " << ix << " doit déborder";
    QTest::mouseClick(Barre, Qt::LeftButton, {}, QPoint(Barre->ZoneTabsWidth() - 2, 10));
    EXPECT_EQ(Barre->SelTabs().indexOf(QLatin1Char('X')), ix);
    EXPECT_GT(Barre->PremierTab(), 0);
    EXPECT_LE(Barre->RectTab(ix).right(), Barre->ZoneTabsWidth());
}

TEST_F(BarreOnglets, SuivantMaintenuDefileJusquAuRelachement)
{
    Remplir(30);
    QTest::mouseClick(Barre->GetBtn(0), Qt::LeftButton);
    QToolButton* suivant = Barre->GetBtn(2);
    // While held, "next" repeats after 400 ms and then every 100 ms. Once released, no further
    // step may come, which the 350 ms wait checks.
    QTest::mousePress(suivant, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Barre->PremierTab() >= 3; }, 5000));
    QTest::mouseRelease(suivant, Qt::LeftButton);
    const int lache = Barre->PremierTab();
    QTest::qWait(350);
    EXPECT_EQ(Barre->PremierTab(), lache);
}

TEST_F(BarreOnglets, GlisserAuBordGaucheFaitDefilerVersLaGauche)
{
    Remplir(30);
    QTest::mouseClick(Barre->GetBtn(0), Qt::LeftButton);
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(Barre->GetBtn(2), Qt::LeftButton);
    ASSERT_EQ(Barre->PremierTab(), 5);
    const QPoint depart = Centre(7);
    QTest::mousePress(Barre, Qt::LeftButton, {}, depart);
    // At x 1, with the bar scrolled to 5, the drop index becomes the first visible tab. Holding
    // the drag there keeps scrolling left until position 0, within a 5 s limit.
    QTest::mouseMove(Barre, QPoint(1, depart.y()));
    EXPECT_EQ(Barre->DraggingTabsIndex(), 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Barre->PremierTab() == 0; }, 5000));
    QTest::mouseRelease(Barre, Qt::LeftButton, {}, QPoint(1, depart.y()));
}

// Trace: deleting Onglet 0 at position 0 keeps 0. Two nexts reach 2, and deleting that tab (Onglet
// 3) moves back to 1. With four tabs left, "next" stops at index 3. Deleting tab 0 then leaves
// three tabs, and the position becomes 2, Onglet 5, instead of index 3 past the end.
TEST_F(BarreOnglets, SuppressionEtPositionDeDefilement)
{
    Remplir(6);
    QTest::mouseClick(Barre->GetBtn(0), Qt::LeftButton);
    // Supprimer le premier onglet visible quand c'est l'onglet 0.
    Barre->DeleteTab(0);
    EXPECT_EQ(Barre->PremierTab(), 0);
    // Premier visible supprimé : la position recule d'un cran.
    QTest::mouseClick(Barre->GetBtn(2), Qt::LeftButton);
    QTest::mouseClick(Barre->GetBtn(2), Qt::LeftButton);
    ASSERT_EQ(Barre->PremierTab(), 2);
    Barre->DeleteTab(2);
    EXPECT_EQ(Barre->PremierTab(), 1);
    // Défilé jusqu'au dernier, un onglet plus tôt supprimé : la barre montre
    // encore le dernier au lieu d'une position hors des onglets.
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(Barre->GetBtn(2), Qt::LeftButton);
    ASSERT_EQ(Barre->PremierTab(), 3);
    Barre->DeleteTab(0);
    EXPECT_EQ(Barre->PremierTab(), 2);
    EXPECT_FALSE(Barre->RectTab(2).isEmpty());
    EXPECT_EQ(Barre->GetTab(2), QStringLiteral("Onglet 5"));
}

TEST_F(BarreOnglets, DessinFondEtCouleurDuNom)
{
    Remplir(3);
    const QColor fond(10, 200, 30);
    // peindre arrives false. For tab 1 the handler sets the brush and asks for painting, so that
    // tab's interior takes the green fill in both styles while tab 2 keeps its own fill.
    Barre->OnDrawTab = [&](QObject*, int ix, QPainter& Cv, bool& peindre) {
        EXPECT_FALSE(peindre);
        if (ix == 1) {
            Cv.setBrush(fond);
            peindre = true;
        }
    };
    for (bool boutons : {false, true}) {
        SCOPED_TRACE(boutons ? "boutons" : "feuilles");
        Barre->SetTabsBoutons(boutons);
        const QImage img = Barre->grab().toImage();
        const QRect r1 = Barre->RectTab(1);
        EXPECT_EQ(img.pixelColor(r1.left() + 4, r1.bottom() - 4), fond);
        const QRect r2 = Barre->RectTab(2);
        EXPECT_NE(img.pixelColor(r2.left() + 4, r2.bottom() - 4), fond);
    }
}

TEST_F(BarreOnglets, StyleBoutonsCadreEpaisSelection)
{
    Remplir(3);
    Barre->SetTabsBoutons(true);
    Cliquer(1);
    const QImage img = Barre->grab().toImage();
    const QColor ombre = Barre->palette().color(QPalette::Shadow);
    // The rectangles are inset by 2 to reach the frame line drawn in button style. A selected
    // tab's line is three shadow pixels centred on that edge; an unselected tab's line is one
    // pixel.
    const QRect c1 = Barre->RectTab(1).adjusted(2, 2, -2, -2);
    const QRect c0 = Barre->RectTab(0).adjusted(2, 2, -2, -2);
    const int y = c1.center().y();
    // Sélectionné : trait de 3 pixels centré sur le bord ; sinon 1 pixel.
    for (int dx = -1; dx <= 1; ++dx)
        EXPECT_EQ(img.pixel(c1.left() + dx, y), ombre.rgb()) << dx;
    EXPECT_EQ(img.pixel(c0.left(), y), ombre.rgb());
    EXPECT_NE(img.pixel(c0.left() + 1, y), ombre.rgb());
}

// Trente onglets défilés, en plein glissement, dans chaque style ; l'image
// est gardée quand KALVORA_CAPTURES nomme un dossier.
TEST_F(BarreOnglets, TrenteOngletsDefilesEnGlissement)
{
    Remplir(30);
    const QByteArray dossier = qgetenv("KALVORA_CAPTURES");
    for (bool boutons : {false, true}) {
        SCOPED_TRACE(boutons ? "boutons" : "feuilles");
        Barre->SetTabsBoutons(boutons);
        QTest::mouseClick(Barre->GetBtn(0), Qt::LeftButton);
        for (int i = 0; i < 8; ++i)
            QTest::mouseClick(Barre->GetBtn(2), Qt::LeftButton);
        // The first button followed by eight "next" clicks puts tab 8 at the zone's start.
        ASSERT_EQ(Barre->PremierTab(), 8);
        Cliquer(10);
        Cliquer(11, Qt::ShiftModifier);
        // Maj garde les deux onglets sélectionnés en les saisissant.
        const QPoint depart = Centre(11);
        // The target is the centre of tab 13 plus half its width minus 1, i.e. near its right end,
        // which gives drop index 14. Pressing with Shift on tab 11 keeps both 10 and 11 selected,
        // as the mid(8, 4) check shows.
        const QPoint cible = Centre(13) + QPoint(Barre->LargeurTab(13) / 2 - 1, 0);
        QTest::mousePress(Barre, Qt::LeftButton, Qt::ShiftModifier, depart);
        EXPECT_EQ(Barre->SelTabs().mid(8, 4), QStringLiteral("  Xx"));
        QTest::mouseMove(Barre, cible);
        EXPECT_EQ(Barre->DraggingTabsIndex(), 14);
        const QImage img = Barre->grab().toImage();
        EXPECT_TRUE(MarqueNoire(img, Barre->RectTab(14).left()));
        // The image is written only when the environment variable is set and not empty.
        if (!dossier.isEmpty())
            img.save(QString::fromLocal8Bit(dossier) + (boutons ? "/onglets_boutons.png" : "/onglets_feuilles.png"));
        QTest::mouseRelease(Barre, Qt::LeftButton, {}, cible);
    }
}

} // namespace

// Une suite d'ajouts, d'insertions, de suppressions et de changements comparée
// à une liste tenue à part : les noms et identités lus restent ceux des
// textes à chaque pas, y compris après avoir tout supprimé puis rajouté.
TEST_F(BarreOnglets, NomsEtIdentitesSuiventChaqueOperation)
{
    QStringList noms;
    QList<quint64> ids;
    // For each step, the helper compares the count, the full text, each name, each identity and
    // the IndexObjet lookup with the lists kept alongside. The lookup is expected to give the
    // first index holding that identity.
    auto verifier = [&](const char* pas) {
        QStringList texteIds;
        for (quint64 id : ids)
            texteIds << QString::number(id);
        ASSERT_EQ(Barre->TabsCount(), noms.size()) << pas;
        EXPECT_EQ(Barre->TCtoStr(false), noms.join(QStringLiteral("\r\n")) + QLatin1Char('\t')
                                             + texteIds.join(QLatin1Char(' ')))
            << pas;
        for (int i = 0; i < noms.size(); ++i) {
            EXPECT_EQ(Barre->GetTab(i), noms[i]) << pas;
            EXPECT_EQ(quint64(reinterpret_cast<quintptr>(Barre->GetObjet(i))), ids[i]) << pas;
            EXPECT_EQ(Barre->IndexObjet(reinterpret_cast<void*>(quintptr(ids[i]))), int(ids.indexOf(ids[i])))
                << pas;
        }
    };
    auto ajouter = [&](const QString& n, quint64 id) {
        Barre->AddTabObjet(n, reinterpret_cast<void*>(quintptr(id)));
        noms << n;
        ids << id;
    };
    // The second round runs on a bar emptied by deletions and checks that it behaves like a new
    // one.
    for (int tour = 0; tour < 2; ++tour) {
        ajouter(QStringLiteral("a"), 1);
        // An empty name in the middle must keep its place in the CRLF-joined text and in GetTab.
        ajouter(QString(), 2);
        ajouter(QStringLiteral("c"), 3);
        verifier("ajouts");
        Barre->InsertTabObjet(1, QStringLiteral("b"), reinterpret_cast<void*>(quintptr(9)));
        noms.insert(1, QStringLiteral("b"));
        ids.insert(1, 9);
        verifier("insertion");
        Barre->SetTab(2, QStringLiteral("vide nommé"));
        noms[2] = QStringLiteral("vide nommé");
        Barre->SetObjet(0, reinterpret_cast<void*>(quintptr(42)));
        ids[0] = 42;
        verifier("changements");
        ajouter(QStringLiteral("d"), 4);
        Barre->DeleteTab(1);
        noms.removeAt(1);
        ids.removeAt(1);
        verifier("suppression");
        while (Barre->TabsCount() > 0)
            Barre->DeleteTab(0);
        noms.clear();
        ids.clear();
        verifier("tout supprimé");
    }
}

// Trois cents onglets ajoutés un à un : le dernier est visible, et la barre
// commence au premier onglet d'où tous jusqu'au dernier tiennent.
TEST_F(BarreOnglets, AjoutsNombreuxDernierVisible)
{
    Remplir(300);
    const int dernier = Barre->TabsCount() - 1;
    // premier is where the adds left the scrolling. The tabs from premier to the last must fit in
    // the zone, and adding the width of tab premier-1 must overflow it.
    const int premier = Barre->PremierTab();
    int largeur = 0;
    for (int i = premier; i <= dernier; ++i)
        largeur += Barre->LargeurTab(i);
    EXPECT_LE(largeur, Barre->ZoneTabsWidth());
    EXPECT_GT(largeur + Barre->LargeurTab(premier - 1), Barre->ZoneTabsWidth());
    // Letting the pending repaint run first means the last rectangle is read after the bar has
    // been redrawn.
    Barre->update();
    QApplication::processEvents();
    EXPECT_FALSE(Barre->RectTab(dernier).isEmpty());
}
