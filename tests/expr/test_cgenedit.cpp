// Champ de saisie typé, dans une fenêtre montrée et active : vraies touches,
// clics et changements de focus.
#include "expr/CGenEdit.h"

#include "util/Utils.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QClipboard>
#include <QDate>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Expected colours: `Vert` for a valid value that is typed but not yet taken, and `Rouge` for text
// that does not translate or breaks a bound. Both are compared with `Color()` and with the
// palette's `Base` role.
const QColor Vert(192, 220, 192);
const QColor Rouge(Qt::red);

// Puts the field in a shown, active window next to a second `QLineEdit`, so that real key and
// mouse events reach it and Tab has a widget to move the focus to.
class ChampTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fenetre = std::make_unique<QWidget>();
        auto* disposition = new QVBoxLayout(fenetre.get());
        champ = new TCustomGenEdit(fenetre.get());
        champ->setObjectName(QStringLiteral("GEdTest"));
        champ->setAccessibleName(QStringLiteral("Champ d'essai"));
        autre = new QLineEdit(fenetre.get());
        autre->setObjectName(QStringLiteral("EdAutre"));
        disposition->addWidget(champ);
        disposition->addWidget(autre);
        fenetre->show();
        // Key and focus events only arrive once the window is active. The `ASSERT` ends `SetUp`
        // early if the platform never activates the window.
        QApplication::setActiveWindow(fenetre.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
        // The untouched base colour is read before any text is set, so tests can check that the
        // field returns to it.
        base = champ->palette().color(QPalette::Base);
        // `TabFocusReason` gives the focus the way the keyboard would.
        champ->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(champ->hasFocus());
    }
    // Destroying the window deletes `champ` and `autre` too, since they are its children.
    void TearDown() override { fenetre.reset(); }

    void Reel()
    {
        champ->SetGE_TypeVal(_double);
    }

    std::unique_ptr<QWidget> fenetre;
    // `champ` and `autre` are owned by `fenetre` through Qt parenting. The raw pointers are valid
    // only between `SetUp` and `TearDown`.
    TCustomGenEdit* champ = nullptr;
    QLineEdit* autre = nullptr;
    QColor base;
};

// ---------------------------------------------------------------- Filtre

TEST_F(ChampTest, ChampReelFiltreLesCaracteresFrappes)
{
    Reel();
    struct Cas {
        const char* frappe;
        QString attendu;
    };
    const Cas cas[] = {
        {"e", QStringLiteral("E")},      // mis en majuscule
        {"a", QString()},                // hors de la liste
        {" ", QString()},                // pas d'espace
        {",", QStringLiteral(".")},      // la virgule décimale devient le point
        {"2,5", QStringLiteral("2.5")},  // jamais 25
        {"-1.5e3", QStringLiteral("-1.5E3")},
    };
    for (const Cas& c : cas) {
        // Empties the field before each case, so each typed string is filtered on its own.
        champ->TypeText(QString());
        QTest::keyClicks(champ, QString::fromUtf8(c.frappe));
        EXPECT_EQ(champ->QLineEdit::text(), c.attendu) << c.frappe;
        EXPECT_EQ(champ->ReadText(), c.attendu) << c.frappe;
    }
    // Checked after the loop, these fields reflect the last case: "-1.5e3" is read as -1.5 × 10^3
    // = -1500.
    EXPECT_TRUE(champ->FtradOk);
    EXPECT_DOUBLE_EQ(champ->FValeurD, -1500.0);
}

// Une virgule tapée (touche décimale du pavé numérique français) ou collée
// est le point décimal d'un réel.
TEST_F(ChampTest, VirguleDecimaleFrappeeOuColleeDansUnReel)
{
    Reel();
    struct Cas {
        const char* colle;
        QString texte;
        bool valide;
        double valeur;
    };
    const Cas cas[] = {
        {"2,5", QStringLiteral("2.5"), true, 2.5},
        {",5", QStringLiteral(".5"), true, 0.5},
        {"1,", QStringLiteral("1."), true, 1.0},
        {"-1,25E3", QStringLiteral("-1.25E3"), true, -1250.0},
        // Deux virgules : pas un nombre, montré en rouge, jamais lu 1234.5.
        {"1,234,5", QStringLiteral("1.234.5"), false, 0.0},
    };
    // `FValeurD` is only checked for valid cases. For the two-comma case, only the text and the
    // failed `ValOK` matter.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.colle);
        champ->TypeText(QString());
        QApplication::clipboard()->setText(QString::fromUtf8(c.colle));
        QTest::keyClick(champ, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(champ->ReadText(), c.texte);
        EXPECT_EQ(champ->ValOK(), c.valide);
        if (c.valide) {
            EXPECT_DOUBLE_EQ(champ->FValeurD, c.valeur);
        }
    }
    // La touche décimale du pavé numérique.
    champ->TypeText(QString());
    QTest::keyClick(champ, Qt::Key_2);
    // Sends the key with an explicit "," text and the keypad modifier, so the comma arrives as the
    // numeric keypad's decimal key and not as the plain comma key.
    QTest::sendKeyEvent(QTest::Click, champ, Qt::Key_Comma, QStringLiteral(","), Qt::KeypadModifier);
    QTest::keyClick(champ, Qt::Key_5);
    EXPECT_EQ(champ->ReadText(), QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(champ->FValeurD, 2.5);
}

// The euro key is sent with its text: a character above 255 is inserted without filtering, then
// makes translation fail and turns the field red.
TEST_F(ChampTest, CaractereAuDelaDe255InsereSansFiltreEtEnErreur)
{
    Reel();
    champ->TypeText(QString());
    // Touche de l'euro (AltGr+E) : le texte seul compte.
    QTest::sendKeyEvent(QTest::Click, champ, Qt::Key(0x20AC), QStringLiteral("€"), Qt::NoModifier);
    EXPECT_EQ(champ->ReadText(), QStringLiteral("€"));
    EXPECT_FALSE(champ->FtradOk);
    EXPECT_FALSE(champ->ValOK());
    EXPECT_EQ(champ->Color(), Rouge);
}

TEST_F(ChampTest, TouchesMortesFiltreesCommeLaFrappe)
{
    Reel();
    champ->TypeText(QString());
    // Une touche morte livre son caractère par la méthode de saisie.
    for (const auto& [commit, attendu] :
         {std::pair{QStringLiteral("é"), QString()}, std::pair{QStringLiteral("e"), QStringLiteral("E")}}) {
        // A text committed by the input method goes through the same filter as typing: "é" is
        // refused and "e" is upper-cased.
        QInputMethodEvent ev;
        ev.setCommitString(commit);
        QApplication::sendEvent(champ, &ev);
        EXPECT_EQ(champ->QLineEdit::text(), attendu);
        champ->TypeText(QString());
    }
}

TEST_F(ChampTest, ChampTexteEtSesFiltres)
{
    // For a string field, `ValMin` is given a one-character text, and an empty field then fails
    // `ValOK`.
    champ->SetGE_TypeVal(_string);
    champ->SetGE_ValMin(QStringLiteral("_"));
    champ->TypeText(QString());
    EXPECT_FALSE(champ->ValOK());  // vide : moins d'un caractère
    QTest::keyClicks(champ, QStringLiteral("a b="));
    EXPECT_EQ(champ->ReadText(), QStringLiteral("a b="));  // espace et « = » admis
    EXPECT_TRUE(champ->ValOK());

    champ->SetGE_FltrSpace(fsNoLeadingSpace);
    champ->SetGE_FltrUpLo(ulLOcase);
    champ->SetGE_FltrChars(fcRefused);
    champ->SetGE_FltrCharsList(QStringLiteral("XY"));  // convertie en minuscules
    EXPECT_EQ(champ->GE_FltrCharsList(), QStringLiteral("xy"));
    champ->TypeText(QString());
    // With these filters, the leading space is dropped, "A" becomes "a", "X" and "y" are refused
    // as listed characters, "B" becomes "b" and the inner space is kept, which gives "ab ".
    QTest::keyClicks(champ, QStringLiteral(" AXB y"));
    EXPECT_EQ(champ->ReadText(), QStringLiteral("ab "));
}

TEST_F(ChampTest, LesFiltresDUnChampNumeriqueNeSeChangentPas)
{
    // On a numeric field, the filter setters have no effect: the getters still return no spaces,
    // the allowed-list mode and the fixed list of signs and digits.
    champ->SetGE_TypeVal(_integer);
    champ->SetGE_FltrSpace(fsNeutre);
    champ->SetGE_FltrChars(fcNeutre);
    champ->SetGE_FltrCharsList(QStringLiteral("abc"));
    EXPECT_EQ(champ->GE_FltrSpace(), fsNoSpace);
    EXPECT_EQ(champ->GE_FltrChars(), fcAllowed);
    EXPECT_EQ(champ->GE_FltrCharsList(), QStringLiteral("-+0123456789"));
}

TEST_F(ChampTest, EgalAppelleLaSaisieDExpressionDansUnChampNumerique)
{
    int appels = 0;
    TCustomGenEdit* vu = nullptr;
    // `InstallerSaisieExpression` returns the previous handler. It is put back at the end so that
    // other tests keep the normal one.
    const TSaisieExpression prec = InstallerSaisieExpression([&](TCustomGenEdit& c) {
        ++appels;
        vu = &c;
    });
    champ->SetGE_TypeVal(_integer);
    champ->TypeText(QString());
    // Typing '=' inserts nothing and calls the handler once with this field, so "1=2" leaves "12".
    QTest::keyClicks(champ, QStringLiteral("1=2"));
    EXPECT_EQ(champ->ReadText(), QStringLiteral("12"));
    EXPECT_EQ(appels, 1);
    EXPECT_EQ(vu, champ);
    champ->SetGE_TypeVal(_date);
    QTest::keyClicks(champ, QStringLiteral("="));
    EXPECT_EQ(appels, 1);  // refusé par le filtre d'un champ date
    EXPECT_EQ(champ->ReadText(), QStringLiteral("12"));
    InstallerSaisieExpression(prec);
}

// ---------------------------------------------------------------- Bornes et couleurs

TEST_F(ChampTest, EntierBorneCouleurEtValeur)
{
    // The bounds are 100 and 9999. Typing "50" turns the field red, yet `FValeurI` still holds 50.
    // Two Backspaces then empty the field before "150" is typed.
    champ->SetGE_TypeVal(_integer);
    champ->SetGE_ValMin(QStringLiteral("100"));
    champ->SetGE_ValMax(QStringLiteral("9999"));
    champ->TypeText(QString());
    QTest::keyClicks(champ, QStringLiteral("50"));
    EXPECT_EQ(champ->Color(), Rouge);
    EXPECT_EQ(champ->FValeurI, 50);  // gardée malgré la borne
    EXPECT_FALSE(champ->ValOK());
    QTest::keyClick(champ, Qt::Key_Backspace);
    QTest::keyClick(champ, Qt::Key_Backspace);
    QTest::keyClicks(champ, QStringLiteral("150"));
    EXPECT_TRUE(champ->ValOK());
    EXPECT_EQ(champ->FValeurI, 150);
    EXPECT_EQ(champ->Color(), Vert);  // valide, tapée, pas encore prise
    // Leaving the field with Tab rewrites its text, so it no longer counts as typed and goes back
    // to the base colour.
    QTest::keyClick(champ, Qt::Key_Tab);
    EXPECT_TRUE(autre->hasFocus());
    EXPECT_EQ(champ->Color(), base);  // réécrite : plus « tapée »
}

TEST_F(ChampTest, CouleursEtChampDesactive)
{
    Reel();
    // Text set by `TypeText` counts as not typed and keeps the base colour. Typing "2" makes "12"
    // typed and valid, so it turns green, and typing "E" makes "12E" invalid, so it turns red.
    champ->TypeText(QStringLiteral("1"));
    EXPECT_EQ(champ->Color(), base);
    EXPECT_EQ(champ->palette().color(QPalette::Base), base);
    QTest::keyClicks(champ, QStringLiteral("2"));
    EXPECT_EQ(champ->Color(), Vert);
    EXPECT_EQ(champ->palette().color(QPalette::Active, QPalette::Base), Vert);
    QTest::keyClicks(champ, QStringLiteral("E"));
    EXPECT_EQ(champ->Color(), Rouge);
    EXPECT_FALSE(champ->ValOK());
    // A disabled field shows the base colour and passes `ValOK` once `ActualiserCouleur` has run,
    // whatever its text.
    champ->setEnabled(false);
    champ->ActualiserCouleur();
    EXPECT_EQ(champ->Color(), base);
    EXPECT_TRUE(champ->ValOK());
}

TEST_F(ChampTest, UneBorneIlisibleNestPasUneBorne)
{
    Reel();
    // The unreadable minimum is ignored, so -1E6 passes, while the maximum of 2 still holds. With
    // "3", translation succeeds (`FtradOk`) and only the bound fails.
    champ->SetGE_ValMin(QStringLiteral("abc"));
    champ->SetGE_ValMax(QStringLiteral("2"));
    champ->TypeText(QStringLiteral("-1E6"));
    EXPECT_TRUE(champ->ValOK());
    champ->TypeText(QStringLiteral("3"));
    EXPECT_FALSE(champ->ValOK());
    EXPECT_TRUE(champ->FtradOk);
}

TEST_F(ChampTest, CoefficientDAffichageEtFormat)
{
    Reel();
    // Displayed values are the stored values times 10000. 0.0001 shows as "1" with "%.0f", which
    // is trimmed of its spaces. Typing "1.6" stores 0.00016, and Tab reformats it to "2", which is
    // read back as 0.0002.
    champ->SetGE_CoefAff(10000);
    champ->SetGE_ChnFrmt(QStringLiteral("  %.0f "));
    EXPECT_EQ(champ->GE_ChnFrmt(), QStringLiteral("%.0f"));
    champ->SetGE_ValMin(QStringLiteral("0.000001"));
    champ->SetGE_ValMax(QStringLiteral("10"));
    champ->FValeurD = 0.0001;
    champ->Reformater();
    EXPECT_EQ(champ->ReadText(), QStringLiteral("1"));
    champ->selectAll();
    QTest::keyClicks(champ, QStringLiteral("1.6"));
    EXPECT_DOUBLE_EQ(champ->FValeurD, 0.00016);
    QTest::keyClick(champ, Qt::Key_Tab);
    EXPECT_EQ(champ->QLineEdit::text(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(champ->FValeurD, 0.0002);  // la valeur est ce qui est montré
    // Bornes 1E-10 et 0.001 dans l'unité du champ.
    champ->TypeText(QStringLiteral("0.0000009"));
    EXPECT_FALSE(champ->ValOK());
    champ->TypeText(QStringLiteral("0.000001"));
    EXPECT_TRUE(champ->ValOK());
    champ->TypeText(QStringLiteral("11"));
    EXPECT_FALSE(champ->ValOK());
    // A zero coefficient is replaced by 1.
    champ->SetGE_CoefAff(0);
    EXPECT_EQ(champ->GE_CoefAff(), 1.0);
}

TEST_F(ChampTest, UnFormatInadapteDonneLAffichageGeneral)
{
    Reel();
    // Any format that is not one plain real conversion falls back to the general form "2.5".
    for (const QString& f : {QStringLiteral("%s"), QStringLiteral("%d"), QStringLiteral("%f %f"),
                             QStringLiteral("%*f"), QStringLiteral("%n")}) {
        champ->SetGE_ChnFrmt(f);
        EXPECT_EQ(champ->FormaterD(2.5), QStringLiteral("2.5")) << f.toStdString();
    }
    // A valid real conversion with surrounding text is used as written, and "%%" gives a literal
    // "%".
    champ->SetGE_ChnFrmt(QStringLiteral("%.2f kN %%"));
    EXPECT_EQ(champ->FormaterD(2.5), QStringLiteral("2.50 kN %"));
}

TEST_F(ChampTest, TexteDAideDesBornes)
{
    // The hint is built as base text, "\r", the bounds line, "|" and the base again, with "(rien)"
    // for a missing bound. The tooltip is the part before '|' with "\r" shown as "\n". The status
    // tip is the part after '|'.
    champ->SetHint(QStringLiteral("valeur >0, minimum 1kN"));
    champ->SetGE_TypeVal(_double);
    champ->SetGE_ValMin(QStringLiteral("1"));
    const QString attendu = QStringLiteral("valeur >0, minimum 1kN\r1 < (valeur admise) < (rien)|valeur >0, minimum 1kN");
    EXPECT_EQ(champ->Hint(), attendu);
    EXPECT_EQ(champ->toolTip(), QStringLiteral("valeur >0, minimum 1kN\n1 < (valeur admise) < (rien)"));
    EXPECT_EQ(champ->statusTip(), QStringLiteral("valeur >0, minimum 1kN"));
    // La base n'est prise qu'une fois.
    champ->SetGE_ValMax(QStringLiteral("9"));
    EXPECT_EQ(champ->Hint(), QStringLiteral("valeur >0, minimum 1kN\r1 < (valeur admise) < 9|valeur >0, minimum 1kN"));
}

TEST_F(ChampTest, ValidationSupplementaireDetacheePendantLAppel)
{
    Reel();
    int appels = 0;
    // During its own call, the extra check is detached from the field, so calling `Traduire`
    // inside it cannot recurse. It is attached again afterwards, as the check at the end shows.
    champ->OnGetValOK = [&](TCustomGenEdit* c) {
        ++appels;
        EXPECT_FALSE(bool(c->OnGetValOK));
        c->Traduire();  // sans récursion
        return c->FValeurD < 10;
    };
    champ->TypeText(QStringLiteral("5"));
    EXPECT_TRUE(champ->ValOK());
    EXPECT_EQ(appels, 1);
    champ->TypeText(QStringLiteral("50"));
    EXPECT_FALSE(champ->ValOK());
    EXPECT_TRUE(bool(champ->OnGetValOK));
    // If the extra check throws, `FlimOk` becomes false.
    champ->OnGetValOK = [](TCustomGenEdit*) -> bool { throw std::runtime_error("x"); };
    champ->TypeText(QStringLiteral("5"));
    EXPECT_FALSE(champ->FlimOk);
}

TEST_F(ChampTest, DateRelueTelleQuEcrite)
{
    // A date is written with the system separator from `SeparateurDate`, and `FValeurDT` counts
    // days from the fixed origin date used in the check below.
    champ->SetGE_TypeVal(_date);
    const QString sep = SeparateurDate();
    const QDate d(2007, 3, 5);
    const QString texte = QStringLiteral("05") + sep + QStringLiteral("03") + sep + QStringLiteral("07");
    champ->TypeText(texte);
    ASSERT_TRUE(champ->ValOK());
    EXPECT_DOUBLE_EQ(champ->FValeurDT, double(QDate(1899, 12, 30).daysTo(d)));
    champ->Reformater();
    EXPECT_EQ(champ->ReadText(), texte);
    // February 31 does not exist, so translation fails.
    champ->TypeText(QStringLiteral("31/02/07"));
    EXPECT_FALSE(champ->FtradOk);
    // With the "dd/mm/yyyy" format, "5/3/2007" comes back with two-digit day and month, a
    // four-digit year and the system separator.
    champ->SetGE_ChnFrmt(QStringLiteral("dd/mm/yyyy"));
    champ->TypeText(QStringLiteral("5/3/2007"));
    champ->Reformater();
    EXPECT_EQ(champ->ReadText(), QStringLiteral("05") + sep + QStringLiteral("03") + sep + QStringLiteral("2007"));
}

// ---------------------------------------------------------------- Presse-papiers

TEST_F(ChampTest, CtrlVColleUneFoisAuRelachement)
{
    champ->SetGE_TypeVal(_integer);
    QApplication::clipboard()->setText(QStringLiteral("12"));
    champ->TypeText(QString());
    // Ctrl+V pastes the clipboard once.
    QTest::keyClick(champ, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(champ->ReadText(), QStringLiteral("12"));
    EXPECT_TRUE(champ->ValOK());

    QApplication::clipboard()->setText(QStringLiteral("ab"));
    champ->TypeText(QString());
    QTest::keyClick(champ, Qt::Key_V, Qt::ControlModifier);
    // Pasted text is not filtered, so "ab" enters an integer field and turns it red.
    EXPECT_EQ(champ->ReadText(), QStringLiteral("ab"));  // le collage n'est pas filtré
    EXPECT_EQ(champ->Color(), Rouge);

    champ->TypeText(QStringLiteral("7"));
    // In a read-only field, neither Ctrl+V nor Shift+Insert changes the text.
    champ->setReadOnly(true);
    QTest::keyClick(champ, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(champ, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(champ->ReadText(), QStringLiteral("7"));
}

TEST_F(ChampTest, MajInserColleEtCtrlLettreNInsereRien)
{
    champ->SetGE_TypeVal(_string);
    QApplication::clipboard()->setText(QStringLiteral("xy"));
    champ->TypeText(QStringLiteral("a"));
    // `end(false)` puts the cursor at the end without selecting, so Shift+Insert appends to "a".
    champ->end(false);
    QTest::keyClick(champ, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(champ->ReadText(), QStringLiteral("axy"));
    // Ctrl+Z, Ctrl+K… : aucun raccourci propre du champ n'agit.
    QTest::keyClick(champ, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(champ, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(champ->ReadText(), QStringLiteral("axy"));
    // Ctrl+A sélectionne tout, Ctrl+C copie la sélection.
    champ->deselect();
    QTest::keyClick(champ, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(champ->selectedText(), QStringLiteral("axy"));
    // The clipboard is cleared first, so the check proves that Ctrl+C wrote the selection.
    QApplication::clipboard()->clear();
    QTest::keyClick(champ, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("axy"));
}

TEST_F(ChampTest, CollageDuMenuContextuel)
{
    champ->SetGE_TypeVal(_integer);
    champ->TypeText(QStringLiteral("1"));
    champ->end(false);
    QApplication::clipboard()->setText(QStringLiteral("x"));
    // The menu is opened by a keyboard context-menu event and then looked up as the active popup
    // widget.
    QContextMenuEvent ev(QContextMenuEvent::Keyboard, QPoint(5, 5), champ->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(champ, &ev);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* coller = nullptr;
    // Menu texts may carry a tab and a shortcut after the label, so only the part before the tab
    // is compared with the translated "&Paste".
    for (QAction* a : menu->actions())
            if (a->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste"))
                coller = a;
    ASSERT_NE(coller, nullptr);
    // Pasting from the menu is not filtered either ("x" enters an integer field), and the colour
    // is updated at once.
    coller->trigger();
    menu->close();
    EXPECT_EQ(champ->ReadText(), QStringLiteral("1x"));  // une fois, sans filtre
    EXPECT_EQ(champ->Color(), Rouge);                    // couleur mise à jour
}

TEST_F(ChampTest, CtrlLettreSansUsageVaAuxRaccourcisDeLaFenetre)
{
    int declenchements = 0;
    auto* action = new QAction(fenetre.get());
    // A Ctrl+Z shortcut on the window receives the key because the field does not use it itself.
    // It fires once and the text keeps "b".
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    fenetre->addAction(action);
    QObject::connect(action, &QAction::triggered, [&] { ++declenchements; });
    champ->SetGE_TypeVal(_string);
    champ->TypeText(QStringLiteral("a"));
    QTest::keyClicks(champ, QStringLiteral("b"));
    QTest::keyClick(champ, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(declenchements, 1);
    EXPECT_EQ(champ->ReadText(), QStringLiteral("ab"));  // rien d'annulé dans le champ
}

// ---------------------------------------------------------------- Focus et souris

TEST_F(ChampTest, UnClicSelectionneToutUnSecondPlaceLeCurseur)
{
    champ->SetGE_TypeVal(_string);
    champ->TypeText(QStringLiteral("abcdef"));
    autre->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(autre->hasFocus());
    const QPoint p(champ->width() / 2, champ->height() / 2);
    // A click coming from another widget gives the focus and selects all the text. A second click
    // near the left edge places the cursor and clears the selection.
    QTest::mouseClick(champ, Qt::LeftButton, {}, p);
    EXPECT_TRUE(champ->hasFocus());
    EXPECT_EQ(champ->selectedText(), QStringLiteral("abcdef"));
    QTest::mouseClick(champ, Qt::LeftButton, {}, QPoint(4, p.y()));
    EXPECT_FALSE(champ->hasSelectedText());
}

TEST_F(ChampTest, SortieReformateEtSignaleSeulementUnTexteTraduisible)
{
    Reel();
    champ->SetGE_ChnFrmt(QStringLiteral("%.2f"));
    QSignalSpy sorties(champ, &TCustomGenEdit::Sortie);
    int exits = 0;
    champ->OnExit = [&](TCustomGenEdit*) { ++exits; };
    champ->TypeText(QString());
    QTest::keyClicks(champ, QStringLiteral("1.5"));
    // Un menu surgissant ou une autre fenêtre ne font pas quitter le champ.
    for (const Qt::FocusReason r : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent ev(QEvent::FocusOut, r);
        QApplication::sendEvent(champ, &ev);
        EXPECT_EQ(champ->QLineEdit::text(), QStringLiteral("1.5"));
    }
    EXPECT_EQ(sorties.count(), 0);
    // A real exit by Tab reformats to "1.50" and emits `Sortie` and `OnExit` once each.
    QTest::keyClick(champ, Qt::Key_Tab);
    EXPECT_EQ(champ->QLineEdit::text(), QStringLiteral("1.50"));
    EXPECT_EQ(sorties.count(), 1);
    EXPECT_EQ(exits, 1);

    champ->setFocus(Qt::TabFocusReason);
    champ->TypeText(QString());
    // Text that does not translate is kept as typed on exit, emits no further `Sortie` and stays
    // red.
    QTest::keyClicks(champ, QStringLiteral("1..5"));
    QTest::keyClick(champ, Qt::Key_Tab);
    EXPECT_EQ(champ->QLineEdit::text(), QStringLiteral("1..5"));  // gardé tel que tapé
    EXPECT_EQ(sorties.count(), 1);
    EXPECT_EQ(champ->Color(), Rouge);
}

TEST_F(ChampTest, ChangementDeTexteNotifieSeulementLUtilisateur)
{
    champ->SetGE_TypeVal(_string);
    QSignalSpy changements(champ, &TCustomGenEdit::ChangementTexte);
    QStringList vus;
    champ->OnChange = [&](TCustomGenEdit* c) { vus << c->Fvalprec + QLatin1Char('>') + c->ReadText(); };
    // Neither `TypeText` nor `Reformater` notifies a change. Only typing "c" does, once, and
    // `OnChange` sees the previous text "ab" in `Fvalprec` and the new text "abc".
    champ->TypeText(QStringLiteral("ab"));
    champ->Reformater();
    EXPECT_EQ(changements.count(), 0);
    champ->end(false);
    QTest::keyClicks(champ, QStringLiteral("c"));
    EXPECT_EQ(changements.count(), 1);
    EXPECT_EQ(vus, QStringList{QStringLiteral("ab>abc")});
    EXPECT_TRUE(champ->isModified());
}

}  // namespace
