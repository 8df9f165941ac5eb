// Onglets porteurs d'objets : opérations du menu des onglets, glisser-déposer,
// enregistrements d'annulation comparés en texte, annulation et
// rétablissement par le contrôleur de données, possession des objets.
#include "binding/CDataControl.h"
#include "binding/CTabControl.h"
#include "calc/UFenetreSansEcran.h"
#include "files/Uglob2.h"
#include "util/Erreurs.h"
#include "util/Interaction.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QChar S3(0x0003);

// Objet d'onglet compté : tout objet fait doit être libéré une fois, et une
// seule (sous ASan, une double libération arrête le test).
struct TObjCompte : TObjTab {
    // Live instance count. SetUp resets it and TearDown requires it back at zero. PG is not
    // counted: three tabs plus one copy are expected to give 4.
    static int vivants;
    // Every construction raises the count and the destructor lowers it, so an object freed twice
    // or never shows up in the total. This includes objects made by the factory installed in
    // SetUp.
    explicit TObjCompte(const QString& nom = {}) : TObjTab(nom) { ++vivants; }
    ~TObjCompte() override { --vivants; }
};
int TObjCompte::vivants = 0;

// Copie refusée, comme un calcul refuse une source d'une autre classe.
struct TObjRefus : TObjCompte {
    // Always throws, so any paste that copies a source into an object of this type fails. The test
    // using it checks that the half-made copy is freed anyway.
    void Assign(const TObjTab*) override { throw EErrConversion(QStringLiteral("copie refusée")); }
};

// Saisies préparées, en notant aussi le texte montré à chaque demande.
struct TPort : TInteractionScriptee {
    // Filled before each answer is taken, so an entry holds the text the prompt showed, not the
    // scripted reply.
    QStringList Demandes;  // « titre|invite|texte montré »
    bool SaisirTexte(const QString& titre, const QString& invite, QString& valeur) override
    {
        Demandes << titre + QLatin1Char('|') + invite + QLatin1Char('|') + valeur;
        // The scripted base supplies the reply from Saisies and its result is passed back
        // unchanged. The tests answer "\x1B" to cancel a prompt.
        return TInteractionScriptee::SaisirTexte(titre, invite, valeur);
    }
};

// Each test gets a 700-pixel-wide window holding a tab bar and a data controller linked both ways.
// The bar already shows the general page PG, and the factory makes counted objects.
class OngletsObjets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset before InitPG and before any tab object exists, so a count left by an earlier test
        // cannot leak into this one.
        TObjCompte::vivants = 0;
        Fenetre = std::make_unique<QWidget>();
        Fenetre->resize(700, 80);
        // Both widgets are children of Fenetre, so destroying the window in TearDown also destroys
        // them and whatever the bar owns.
        DC = new TDataControl(Fenetre.get());
        DC->setObjectName(QStringLiteral("DC"));
        DC->setGeometry(0, 40, 72, 24);
        TC = new TdcTabControl(Fenetre.get());
        TC->setObjectName(QStringLiteral("TC"));
        TC->SetMargeHaute(2);
        TC->setGeometry(0, 0, 700, 31);
        TC->SetTabsHeight(20);
        // The bar pushes its operations onto the controller's undo stack, and the controller's
        // Undo and Redo hand those records back to the bar to replay, as the tests observe.
        TC->SetDataControl(DC);
        DC->SetTabControl(TC);
        // Every object created by adding, pasting or duplicating comes from this factory. Tests
        // that need another kind replace it before the operation.
        TC->OndcGetNouvelObjet = [](QObject*, std::unique_ptr<TObjTab>& ot) {
            ot = std::make_unique<TObjCompte>();
        };
        // Counts change notifications; the sender must be the bar itself.
        TC->OnChange = [this](QObject* s) {
            EXPECT_EQ(s, TC);
            ++Changes;
        };
        // Creates PG at index 0, after the factory and the controller link are in place.
        TC->InitPG();
        Fenetre->show();
        QApplication::setActiveWindow(Fenetre.get());
        // The tests drive the bar with real mouse events, which need the window shown and active.
        // ASSERT stops the test here if activation fails.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Fenetre.get()));
    }

    void TearDown() override
    {
        // Destroying the window frees the bar, which frees the objects on it and those kept in its
        // reserve of removed tabs. Only then can the count be checked.
        Fenetre.reset();
        EXPECT_EQ(TObjCompte::vivants, 0) << "objets non libérés";
    }

    // Hands the named objects to the bar in one AddTOs call, which empties the vector when it
    // takes ownership. A bar already holding more than PG refused AddTOs in
    // CalculsCedesParLeDocument, so tests call Init or ClearObjects before populating again.
    // Changes is reset so each test counts only its own notifications.
    void Peupler(std::initializer_list<const char*> noms)
    {
        std::vector<std::unique_ptr<TObjCompte>> v;
        for (const char* n : noms)
            v.push_back(std::make_unique<TObjCompte>(QString::fromUtf8(n)));
        ASSERT_TRUE(TC->AddTOs(v));
        ASSERT_TRUE(v.empty());
        Changes = 0;
    }

    // Captions in bar order, PG first.
    QStringList Noms() const
    {
        QStringList n;
        for (int i = 0; i < TC->TabsCount(); ++i)
            n << TC->GetTab(i);
        return n;
    }

    // Identity of an object as its address in decimal, the form the expected undo payloads use for
    // objects.
    static QString Id(const TObjTab* o) { return QString::number(quintptr(o)); }
    QString Id(int ix) const { return Id(TC->ObjetTab(ix)); }
    // All tab identities, PG included, joined by single spaces. The before and after lists in a
    // paste record have this shape.
    QString Ids() const
    {
        QStringList l;
        for (int i = 0; i < TC->TabsCount(); ++i)
            l << Id(i);
        return l.join(QLatin1Char(' '));
    }

    // Clicks the centre of tab ix with the given modifiers. A tab scrolled out of view has an
    // empty rectangle, which fails the test instead of clicking elsewhere.
    void Cliquer(int ix, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QRect r = TC->RectTab(ix);
        ASSERT_FALSE(r.isEmpty()) << "onglet " << ix << " non dessiné";
        QTest::mouseClick(TC, Qt::LeftButton, mods, r.center());
    }

    // Records on a stack are separated by U+0001 and the newest comes first, so section 0 is the
    // last action pushed.
    static QString Premier(const QString& pile) { return pile.section(QChar(0x0001), 0, 0); }
    // Expected record text: '0', the action name, two U+0002, then the payload. For example,
    // Enreg("Ajouter un onglet", "A0" + S3 + id) gives "0Ajouter un onglet", two U+0002, "A0",
    // U+0003, id.
    static QString Enreg(const QString& nom, const QString& payload)
    {
        return QLatin1Char('0') + nom + QChar(0x0002) + QChar(0x0002) + payload;
    }

    std::unique_ptr<QWidget> Fenetre;
    TDataControl* DC = nullptr;
    TdcTabControl* TC = nullptr;
    int Changes = 0;
};

// Layout right after Peupler({"a", "b", "c"}).
const QStringList PGabc = {"PG", "a", "b", "c"};

TEST_F(OngletsObjets, InitPGPuisOngletZero)
{
    EXPECT_EQ(Noms(), QStringList{"PG"});
    ASSERT_NE(TC->ObjetPG(), nullptr);
    EXPECT_EQ(TC->ObjetPG()->nomtab, QStringLiteral("PG"));
    EXPECT_EQ(TC->ObjetTab(0), TC->ObjetPG());
    // One character per tab; a space means unselected, so right after InitPG nothing is selected.
    EXPECT_EQ(TC->SelTabs(), QStringLiteral(" "));
    // Un second InitPG ne refait pas la page générale.
    TObjTab* pg = TC->ObjetPG();
    // A second InitPG keeps the same PG object and adds no tab.
    TC->InitPG();
    EXPECT_EQ(TC->ObjetPG(), pg);
    EXPECT_EQ(TC->TabsCount(), 1);
}

TEST_F(OngletsObjets, CollerAvantUneCopieAnnulerRetablirMemeObjet)
{
    Peupler({"a", "b", "c"});
    // Copies tab c, then selects b at index 2. Because c is taken, the copy is named c(2), and it
    // lands at index 3, right after the selected b.
    Cliquer(3);
    TC->CopierTab();
    EXPECT_TRUE(TC->TabsAColler());
    Cliquer(2);
    const QString avant = Ids();
    TC->CollerAvant();
    EXPECT_EQ(Noms(), (QStringList{"PG", "a", "b", "c(2)", "c"}));
    // Pasting empties the clipboard and leaves no tab selected.
    EXPECT_FALSE(TC->TabsAColler());
    EXPECT_EQ(TC->SelTabs(), QStringLiteral("     "));
    // A copy paste is recorded as 'C', the identities of all tabs before, U+0003, then those
    // after.
    const QString enreg = Enreg(QStringLiteral("Copier-coller les onglets"),
                                QLatin1Char('C') + avant + S3 + Ids());
    EXPECT_EQ(DC->PileDefaire(), enreg);
    TObjTab* copie = TC->ObjetTab(3);
    // a, b, c and the copy; PG does not count.
    EXPECT_EQ(TObjCompte::vivants, 4);

    // Undo takes the copy off the bar but keeps it in the reserve listed by TabsSupprimes, so Redo
    // can restore that very object.
    DC->Undo();
    EXPECT_EQ(Noms(), PGabc);
    EXPECT_EQ(Ids(), avant);
    EXPECT_EQ(DC->PileDefaire(), QString());
    EXPECT_EQ(DC->PileRefaire(), enreg);
    EXPECT_EQ(TC->TabsSupprimes(), Id(copie));

    DC->Redo();
    EXPECT_EQ(Noms(), (QStringList{"PG", "a", "b", "c(2)", "c"}));
    // The same pointer comes back, not a fresh copy.
    EXPECT_EQ(TC->ObjetTab(3), copie);
    EXPECT_EQ(TC->TabsSupprimes(), QString());
    EXPECT_EQ(DC->PileDefaire(), enreg);
    EXPECT_EQ(DC->PileRefaire(), QString());

    DC->Undo();
    EXPECT_EQ(Noms(), PGabc);
    // After the second undo the copy is back in the reserve, still alive, so the count stays at 4.
    EXPECT_EQ(TObjCompte::vivants, 4);
}

TEST_F(OngletsObjets, CouperCollerEnFinPuisAnnulerRetablirAnnuler)
{
    Peupler({"a", "b", "c"});
    Cliquer(2);
    // Cutting only marks b; nothing leaves the bar until the paste.
    TC->CouperTab();
    // Rien ne quitte la barre avant le collage.
    EXPECT_EQ(Noms(), PGabc);
    const QString avant = Ids();
    const QString idb = Id(2);
    // A cut paste moves the same object: b ends last and keeps its identity.
    TC->CollerEnFin();
    EXPECT_EQ(Noms(), (QStringList{"PG", "a", "c", "b"}));
    EXPECT_EQ(Id(3), idb);
    EXPECT_FALSE(TC->TabsAColler());
    EXPECT_EQ(Changes, 1);
    // Recorded as 'X' with the same before and after identity lists as a copy paste.
    const QString enreg = Enreg(QStringLiteral("Couper-coller les onglets"),
                                QLatin1Char('X') + avant + S3 + Ids());
    EXPECT_EQ(DC->PileDefaire(), enreg);
    DC->Undo();
    EXPECT_EQ(Noms(), PGabc);
    DC->Redo();
    EXPECT_EQ(Noms(), (QStringList{"PG", "a", "c", "b"}));
    DC->Undo();
    EXPECT_EQ(Noms(), PGabc);
    EXPECT_EQ(Ids(), avant);
    // A move creates no object, so undoing it leaves nothing in the reserve.
    EXPECT_EQ(TC->TabsSupprimes(), QString());
}

TEST_F(OngletsObjets, GlisserBEtCAvantA)
{
    Peupler({"a", "b", "c"});
    const QString ida = Id(1), idb = Id(2), idc = Id(3);
    const QString avant = Ids();
    // b is selected; pressing with Shift on c extends the selection to b and c, shown as "  Xx".
    Cliquer(2);
    // Maj en saisissant c garde b et c sélectionnés.
    const QPoint depart = TC->RectTab(3).center();
    // Three pixels inside the left edge of tab 1 gives drop index 1, which places the dragged tabs
    // before a.
    const QPoint cible(TC->RectTab(1).left() + 3, depart.y());
    QTest::mousePress(TC, Qt::LeftButton, Qt::ShiftModifier, depart);
    ASSERT_EQ(TC->SelTabs(), QStringLiteral("  Xx"));
    QTest::mouseMove(TC, cible);
    EXPECT_EQ(TC->DraggingTabsIndex(), 1);
    // Releasing moves b and c before a. This is recorded exactly like a cut paste, yet the
    // clipboard stays empty.
    QTest::mouseRelease(TC, Qt::LeftButton, {}, cible);
    EXPECT_EQ(Noms(), (QStringList{"PG", "b", "c", "a"}));
    EXPECT_EQ(Ids(), Id(TC->ObjetPG()) + QLatin1Char(' ') + idb + QLatin1Char(' ') + idc
                         + QLatin1Char(' ') + ida);
    EXPECT_EQ(DC->PileDefaire(), Enreg(QStringLiteral("Couper-coller les onglets"),
                                       QLatin1Char('X') + avant + S3 + Ids()));
    EXPECT_FALSE(TC->TabsAColler());

    // Avant PG : rien.
    const QString pile = DC->PileDefaire();
    // Dragging b onto PG's place gives drop index 0, but the release changes nothing and pushes no
    // record.
    Cliquer(1);
    const QPoint d2 = TC->RectTab(1).center();
    QTest::mousePress(TC, Qt::LeftButton, {}, d2);
    QTest::mouseMove(TC, QPoint(2, d2.y()));
    EXPECT_EQ(TC->DraggingTabsIndex(), 0);
    QTest::mouseRelease(TC, Qt::LeftButton, {}, QPoint(2, d2.y()));
    EXPECT_EQ(Noms(), (QStringList{"PG", "b", "c", "a"}));
    EXPECT_EQ(DC->PileDefaire(), pile);

    // PG glissé : rien.
    Cliquer(0);
    const QPoint d3 = TC->RectTab(0).center();
    const QPoint fin(TC->RectTab(3).right() + 20, d3.y());
    QTest::mousePress(TC, Qt::LeftButton, {}, d3);
    QTest::mouseMove(TC, fin);
    // Dragging PG past the last tab gives drop index 4, one past the end, and still changes
    // nothing.
    EXPECT_EQ(TC->DraggingTabsIndex(), 4);
    QTest::mouseRelease(TC, Qt::LeftButton, {}, fin);
    EXPECT_EQ(Noms(), (QStringList{"PG", "b", "c", "a"}));
    EXPECT_EQ(DC->PileDefaire(), pile);
}

TEST_F(OngletsObjets, SupprimerAEtCPuisAnnuler)
{
    Peupler({"a", "b", "c"});
    const TObjTab* a = TC->ObjetTab(1);
    const TObjTab* c = TC->ObjetTab(3);
    Cliquer(1);
    // Ctrl adds c to the selection without dropping a.
    Cliquer(3, Qt::ControlModifier);
    ASSERT_EQ(TC->SelTabs(), QStringLiteral(" x X"));
    // Deleting a and c is recorded as 'S' followed by index and identity pairs in bar order, all
    // joined by U+0003: "S1", Id(a), "3", Id(c).
    TC->Supprimer();
    EXPECT_EQ(Noms(), (QStringList{"PG", "b"}));
    const QString enreg = Enreg(QStringLiteral("Supprimer les onglets"),
                                QStringLiteral("S1") + S3 + Id(a) + S3 + QLatin1Char('3') + S3 + Id(c));
    EXPECT_EQ(DC->PileDefaire(), enreg);
    // c d'abord, puis a : a est le plus récent de la réserve.
    EXPECT_EQ(TC->TabsSupprimes(), Id(a) + QLatin1Char(' ') + Id(c));
    // Un seul changement pour l'opération, quel que soit le nombre d'onglets.
    EXPECT_EQ(Changes, 1);

    DC->Undo();
    EXPECT_EQ(Noms(), PGabc);
    // Undo reinserts the same objects at their old indices and empties the reserve.
    EXPECT_EQ(TC->ObjetTab(1), a);
    EXPECT_EQ(TC->ObjetTab(3), c);
    EXPECT_EQ(TC->TabsSupprimes(), QString());
    EXPECT_EQ(DC->PileRefaire(), enreg);
    DC->Redo();
    EXPECT_EQ(Noms(), (QStringList{"PG", "b"}));
    DC->Undo();
    EXPECT_EQ(Noms(), PGabc);

    // Seul PG sélectionné : rien à supprimer, rien d'enregistré.
    Cliquer(0);
    // With PG alone selected, deleting does nothing and the stack is unchanged.
    const QString pile = DC->PileDefaire();
    TC->Supprimer();
    EXPECT_EQ(Noms(), PGabc);
    EXPECT_EQ(DC->PileDefaire(), pile);
}

TEST_F(OngletsObjets, AjouterNomRefuseDemandeEncorePuisAjouteEnFin)
{
    // The port answers " page 1 " first, then "page 2".
    Peupler({"Page 1"});
    TPort port;
    port.Saisies = QStringList{" page 1 ", "page 2"};
    // Ajouter(true) appends at the end. The first answer, trimmed to "page 1", matches "Page 1"
    // ignoring case, so it is refused and the retry prompt shows the trimmed text. "page 2" is
    // then accepted, becomes the last tab and is the only one selected.
    TObjTab* nouveau = TC->Ajouter(true);
    ASSERT_NE(nouveau, nullptr);
    EXPECT_EQ(port.Demandes, (QStringList{"Ajouter|Nom de la page|page ",
                                          "Ajouter|Nom de la page|page 1"}));
    EXPECT_EQ(Noms(), (QStringList{"PG", "Page 1", "page 2"}));
    EXPECT_EQ(TC->ObjetTab(2), nouveau);
    EXPECT_EQ(TC->SelTabs(), QStringLiteral("  X"));
    // One add sends two notifications.
    EXPECT_EQ(Changes, 2);
    // Appending at the end is recorded as "A0", U+0003, then the new object's identity.
    EXPECT_EQ(DC->PileDefaire(), Enreg(QStringLiteral("Ajouter un onglet"),
                                       QStringLiteral("A0") + S3 + Id(nouveau)));
    EXPECT_TRUE(port.Imprevus.isEmpty());
}

TEST_F(OngletsObjets, AjouterNomsRefuses)
{
    Peupler({"Page 1"});
    // Each case holds a refused answer, the text the retry prompt must show, and a phrase expected
    // in the single message that gives the reason.
    struct Cas {
        const char* nom;
        QString refuse;
        QString montreEnsuite;
        QString raison;  // dans le message qui dit pourquoi
    };
    const Cas cas[] = {
        {"vide", QStringLiteral(""), QStringLiteral(""), QStringLiteral("un onglet doit avoir un nom")},
        {"blancs", QStringLiteral(" \t "), QStringLiteral(""), QStringLiteral("un onglet doit avoir un nom")},
        {"même nom autre casse", QStringLiteral("PAGE 1"), QStringLiteral("PAGE 1"),
         QStringLiteral("un onglet s'appelle déjà « PAGE 1 »")},
        {"CR LF collé", QStringLiteral("x\r\ny"), QStringLiteral("x\r\ny"), QStringLiteral("saut de ligne")},
        {"séparateur d'annulation", QStringLiteral("a") + S3 + QLatin1Char('b'), QStringLiteral("a") + S3 + QLatin1Char('b'),
         QStringLiteral("saut de ligne")},
        {"tabulation", QStringLiteral("a\tb"), QStringLiteral("a\tb"), QStringLiteral("tabulation")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TPort port;
        // Every case answers with the bad name and then "\x1B". Ajouter therefore returns null
        // after exactly two prompts and leaves the bar text and undo stack as they were.
        port.Saisies = QStringList{c.refuse, QStringLiteral("\x1B")};
        const QString avant = TC->TCtoStr(true);
        const QString pile = DC->PileDefaire();
        EXPECT_EQ(TC->Ajouter(true), nullptr);
        EXPECT_EQ(port.Demandes.size(), 2);
        // After a blank answer the retry shows an empty field; otherwise it shows the refused name
        // unchanged, CR LF and U+0003 included.
        EXPECT_EQ(port.Demandes.value(1), QStringLiteral("Ajouter|Nom de la page|") + c.montreEnsuite);
        const QStringList messages = port.Journal.filter(QStringLiteral("message: "));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().startsWith(QStringLiteral("message: nom refusé : ")));
        EXPECT_TRUE(messages.first().contains(c.raison)) << messages.first().toStdString();
        EXPECT_EQ(TC->TCtoStr(true), avant);
        EXPECT_EQ(DC->PileDefaire(), pile);
    }
    // Renoncer tout de suite : rien.
    TPort port;
    // Cancelling at the first prompt adds nothing and sends no notification.
    port.Saisies = QStringList{QStringLiteral("\x1B")};
    EXPECT_EQ(TC->Ajouter(false), nullptr);
    EXPECT_EQ(Noms(), (QStringList{"PG", "Page 1"}));
    EXPECT_EQ(Changes, 0);
}

TEST_F(OngletsObjets, InsererAvantLOngletSelectionneAnnulerRetablir)
{
    Peupler({"a", "b", "c"});
    // With b at index 2 selected, Ajouter(false) inserts before it, so n takes index 2 and is
    // recorded as "A2".
    Cliquer(2);
    TPort port;
    port.Saisies = QStringList{QStringLiteral("n")};
    TObjTab* n = TC->Ajouter(false);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(Noms(), (QStringList{"PG", "a", "n", "b", "c"}));
    EXPECT_EQ(TC->SelTabs(), QStringLiteral("  X  "));
    const QString enreg = Enreg(QStringLiteral("Ajouter un onglet"), QStringLiteral("A2") + S3 + Id(n));
    EXPECT_EQ(DC->PileDefaire(), enreg);

    DC->Undo();
    EXPECT_EQ(Noms(), PGabc);
    // Undo keeps n in the reserve; Redo then puts the same object back at index 2, selected.
    EXPECT_EQ(TC->TabsSupprimes(), Id(n));
    EXPECT_EQ(DC->PileRefaire(), enreg);
    // Reset so that only the Redo's notification is counted.
    Changes = 0;
    DC->Redo();
    EXPECT_EQ(Noms(), (QStringList{"PG", "a", "n", "b", "c"}));
    EXPECT_EQ(TC->ObjetTab(2), n);
    EXPECT_EQ(TC->SelTabs(), QStringLiteral("  X  "));
    EXPECT_EQ(TC->TabsSupprimes(), QString());
    EXPECT_EQ(Changes, 1);

    // PG sélectionné : « Insérer » ajoute en fin, PG reste l'onglet 0.
    Cliquer(0);
    port.Saisies = QStringList{QStringLiteral("m")};
    // With PG selected, the insert goes to the end and is recorded as "A0". Premier reads only the
    // newest record, now that the stack holds more than one.
    TObjTab* m = TC->Ajouter(false);
    EXPECT_EQ(Noms(), (QStringList{"PG", "a", "n", "b", "c", "m"}));
    EXPECT_EQ(Premier(DC->PileDefaire()),
              Enreg(QStringLiteral("Ajouter un onglet"), QStringLiteral("A0") + S3 + Id(m)));
    DC->Undo();
    EXPECT_EQ(Noms(), (QStringList{"PG", "a", "n", "b", "c"}));
}

TEST_F(OngletsObjets, RenommerEstUnChangementEtSAnnuleExactement)
{
    Peupler({"a", "mur "});
    TPort port;
    Cliquer(1);
    // The answer "A" is refused, as the retry prompt showing it proves; " b2 " is then accepted,
    // trimmed to "b2".
    port.Saisies = QStringList{QStringLiteral("A"), QStringLiteral(" b2 ")};
    const QString avant = TC->TCtoStr(false);
    TObjTab* a = TC->ObjetTab(1);
    TC->Renommer();
    EXPECT_EQ(port.Demandes, (QStringList{"Renommer|Nouveau nom|a", "Renommer|Nouveau nom|A"}));
    EXPECT_EQ(a->nomtab, QStringLiteral("b2"));
    EXPECT_EQ(Noms(), (QStringList{"PG", "b2", "mur "}));
    EXPECT_EQ(Changes, 1);
    // A rename is recorded as 'R' with the new name attached, then the old name and the identity,
    // joined by U+0003.
    const QString enreg = Enreg(QStringLiteral("Renommer un onglet"),
                                QStringLiteral("Rb2") + S3 + QLatin1Char('a') + S3 + Id(a));
    EXPECT_EQ(DC->PileDefaire(), enreg);

    // Each Undo and Redo of a rename sends one notification, so Changes goes 1, 2, 3.
    DC->Undo();
    EXPECT_EQ(TC->TCtoStr(false), avant);
    EXPECT_EQ(Changes, 2);
    DC->Redo();
    EXPECT_EQ(Noms(), (QStringList{"PG", "b2", "mur "}));
    EXPECT_EQ(Changes, 3);
    DC->Undo();
    EXPECT_EQ(TC->TCtoStr(false), avant);

    // Le nom d'avant est gardé tel quel, espace final compris.
    Cliquer(2);
    port.Saisies = QStringList{QStringLiteral("mur2")};
    // Only the new name is trimmed. Undo restores "mur " with its trailing space, so the bar text
    // matches the saved one exactly.
    TC->Renommer();
    EXPECT_EQ(Noms(), (QStringList{"PG", "a", "mur2"}));
    DC->Undo();
    EXPECT_EQ(TC->ObjetTab(2)->nomtab, QStringLiteral("mur "));
    EXPECT_EQ(TC->TCtoStr(false), avant);

    // Plusieurs onglets sélectionnés : rien n'est demandé.
    Cliquer(1);
    Cliquer(2, Qt::ShiftModifier);
    port.Demandes.clear();
    // With two tabs selected, Renommer asks nothing.
    TC->Renommer();
    EXPECT_TRUE(port.Demandes.isEmpty());
    EXPECT_TRUE(port.Imprevus.isEmpty());
}

TEST_F(OngletsObjets, OngletZeroJamaisAvecUnAutreNiDansLeTampon)
{
    Peupler({"a", "b"});
    // Shift or Ctrl clicks never join PG to another tab. Starting from PG, the other tab is
    // ignored; starting from tab 1, PG is ignored.
    Cliquer(0);
    Cliquer(2, Qt::ShiftModifier);
    EXPECT_EQ(TC->SelTabs(), QStringLiteral("X  "));
    Cliquer(2, Qt::ControlModifier);
    EXPECT_EQ(TC->SelTabs(), QStringLiteral("X  "));
    Cliquer(1);
    Cliquer(0, Qt::ControlModifier);
    EXPECT_EQ(TC->SelTabs(), QStringLiteral(" X "));
    Cliquer(0, Qt::ShiftModifier);
    EXPECT_EQ(TC->SelTabs(), QStringLiteral(" X "));

    // PG sélectionné seul : ni couper ni copier ne le prennent.
    Cliquer(0);
    // With PG alone selected, neither cut nor copy fills the clipboard, so each following paste
    // does nothing. Duplicating does nothing either, and no record is pushed.
    for (bool couper : {true, false}) {
        if (couper)
            TC->CouperTab();
        else
            TC->CopierTab();
        EXPECT_FALSE(TC->TabsAColler());
        TC->CollerEnFin();
    }
    TC->DupliquerEnFin();
    EXPECT_EQ(Noms(), (QStringList{"PG", "a", "b"}));
    EXPECT_EQ(DC->PileDefaire(), QString());

    // Tout couper et coller : PG reste l'onglet 0.
    TC->SetObjSel(ArrayOfPointer{TC->ObjetPG(), TC->ObjetTab(1), TC->ObjetTab(2)});
    TC->CouperTab();
    Cliquer(1);
    TC->CollerAvant();
    EXPECT_EQ(TC->ObjetTab(0), TC->ObjetPG());
    EXPECT_EQ(Noms(), (QStringList{"PG", "a", "b"}));
}

TEST_F(OngletsObjets, SelectionParObjetsEtListes)
{
    Peupler({"a", "b", "c"});
    TObjTab* a = TC->ObjetTab(1);
    TObjTab* b = TC->ObjetTab(2);
    // This object is not on the bar, and SetObjSel ignores it. ObjTabsSel returns the chosen tabs
    // in bar order, a before b, whatever order they were given in.
    TObjCompte etranger(QStringLiteral("x"));
    TC->SetObjSel(ArrayOfPointer{b, &etranger, a});
    EXPECT_EQ(TC->SelTabs(), QStringLiteral(" Xx "));
    EXPECT_EQ(TC->ObjTabsSel(), (ArrayOfPointer{a, b}));
    const ArrayOfPointer tous = TC->ObjTabs();
    ASSERT_EQ(tous.size(), 4);
    EXPECT_EQ(tous.first(), TC->ObjetPG());
    // ExclurePG drops the first element when it is PG and leaves a list without PG as it is.
    EXPECT_EQ(TC->ExclurePG(tous), tous.mid(1));
    EXPECT_EQ(TC->ExclurePG(tous.mid(1)), tous.mid(1));
    // An empty list clears the selection.
    TC->SetObjSel({});
    EXPECT_EQ(TC->SelTabs(), QStringLiteral("    "));
    EXPECT_TRUE(TC->ObjTabsSel().isEmpty());
}

// Le tampon vit d'un couper ou copier jusqu'au prochain coller, supprimer,
// ajouter ou renommer ; un nouveau document (Init) le garde, pour que des
// onglets passent d'une étude à l'autre.
TEST_F(OngletsObjets, TamponVideOuGardeSelonLOperation)
{
    // Each case names an operation run after a cut or copy of a, and whether the clipboard must
    // survive it.
    struct Cas {
        const char* operation;
        std::function<void(TdcTabControl&, TPort&)> faire;
        bool garde;
    };
    const Cas cas[] = {
        {"supprimer", [this](TdcTabControl& tc, TPort&) { Cliquer(2); tc.Supprimer(); }, false},
        {"ajouter", [](TdcTabControl& tc, TPort& port) { port.Saisies = QStringList{"z"}; tc.Ajouter(true); }, false},
        {"insérer", [](TdcTabControl& tc, TPort& port) { port.Saisies = QStringList{"z"}; tc.Ajouter(false); }, false},
        {"renommer", [this](TdcTabControl& tc, TPort& port) { Cliquer(2); port.Saisies = QStringList{"y"}; tc.Renommer(); }, false},
        {"ajout abandonné", [](TdcTabControl& tc, TPort& port) { port.Saisies = QStringList{"\x1B"}; tc.Ajouter(true); }, true},
        {"nouveau document", [](TdcTabControl& tc, TPort&) { tc.Init(); }, true},
        {"objets libérés", [](TdcTabControl& tc, TPort&) { tc.ClearObjects(); }, true},
    };
    for (const bool couper : {false, true}) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(couper ? "couper, " : "copier, ") + c.operation);
            // Each case starts from a fresh document with a and b and empty undo stacks, then
            // selects a.
            TC->Init();
            Peupler({"a", "b"});
            DC->Clear();
            Cliquer(1);
            if (couper)
                TC->CouperTab();
            else
                TC->CopierTab();
            TPort port;
            c.faire(*TC, port);
            EXPECT_EQ(TC->TabsAColler(), c.garde);
            EXPECT_TRUE(port.Imprevus.isEmpty());
            // Only surviving clipboards go on to be pasted.
            if (!c.garde)
                continue;
            // Collé dans le document suivant, réduit au mémo : après lui, sous
            // son nom d'origine, et le tampon est vidé.
            TC->Init();
            DC->Clear();
            TC->CollerEnFin();
            EXPECT_EQ(Noms(), (QStringList{"PG", "a"}));
            EXPECT_FALSE(TC->TabsAColler());
            DC->Undo();
            EXPECT_EQ(Noms(), QStringList{"PG"});
            DC->Redo();
            EXPECT_EQ(Noms(), (QStringList{"PG", "a"}));
        }
    }
}

// Une copie venue d'un autre document prend « (2) », « (3) »… quand son nom
// est déjà pris ; dupliquer deux fois ne donne jamais deux noms égaux.
TEST_F(OngletsObjets, NomsDesCopiesToujoursUniques)
{
    Peupler({"a", "b"});
    Cliquer(1);
    // The first duplicate of a is a(2). After a is reselected, the second skips the taken a(2) and
    // becomes a(3).
    TC->DupliquerEnFin();
    Cliquer(1);
    TC->DupliquerEnFin();
    EXPECT_EQ(Noms(), (QStringList{"PG", "a", "b", "a(2)", "a(3)"}));
    Cliquer(1);
    Cliquer(2, Qt::ShiftModifier);
    TC->CopierTab();
    TC->Init();
    Peupler({"A", "c"});
    // In the new document, "a" clashes with "A" ignoring case and becomes a(2), while "b" is free
    // and stays b. Both go to the end.
    TC->CollerEnFin();
    EXPECT_EQ(Noms(), (QStringList{"PG", "A", "c", "a(2)", "b"}));
}

// Ce que la liste d'annulation lit de chaque opération d'onglets.
TEST_F(OngletsObjets, DescriptionLisibleDesOperations)
{
    Peupler({"a", "b", "c"});
    TPort port;
    // Takes the payload of the newest undo record, the part after the second U+0002, and asks the
    // bar to describe it.
    auto derniere = [this] {
        const QString enreg = Premier(DC->PileDefaire());
        return TC->DescriptionAction(enreg.section(QChar(0x0002), 2));
    };
    port.Saisies = QStringList{"z"};
    TC->Ajouter(true);
    EXPECT_EQ(derniere(), QStringLiteral("onglet ajouté : z"));
    Cliquer(1);
    port.Saisies = QStringList{"mur"};
    TC->Renommer();
    EXPECT_EQ(derniere(), QStringLiteral("onglet renommé : a → mur"));
    TC->CopierTab();
    TC->CollerEnFin();
    // The copy of the renamed tab is named after its new name, so it becomes mur(2).
    EXPECT_EQ(derniere(), QStringLiteral("onglet collé : mur(2)"));
    Cliquer(2);
    TC->CouperTab();
    TC->CollerEnFin();
    // A cut paste is described as a move, without names.
    EXPECT_EQ(derniere(), QStringLiteral("onglets déplacés"));
    Cliquer(1);
    Cliquer(2, Qt::ShiftModifier);
    TC->Supprimer();
    EXPECT_EQ(derniere(), QStringLiteral("onglets supprimés : mur, c"));
    // Annulé, l'enregistrement passé sur l'autre pile se lit pareil.
    DC->Undo();
    EXPECT_EQ(TC->DescriptionAction(Premier(DC->PileRefaire()).section(QChar(0x0002), 2)),
              QStringLiteral("onglets supprimés : mur, c"));
    // An unknown operation letter or an empty payload gives an empty description.
    EXPECT_EQ(TC->DescriptionAction(QStringLiteral("Q")), QString());
    EXPECT_EQ(TC->DescriptionAction(QString()), QString());
}

TEST_F(OngletsObjets, SuppressionApresDefilementAuBoutMontreLeDernier)
{
    Peupler({"a", "b", "c", "d", "e"});
    Cliquer(1);
    // Five clicks on button 2 scroll until PremierTab is 5, the index of e, the last tab.
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(TC->GetBtn(2), Qt::LeftButton);
    ASSERT_EQ(TC->PremierTab(), 5);
    TC->Supprimer();
    EXPECT_EQ(Noms(), (QStringList{"PG", "b", "c", "d", "e"}));
    // After a is deleted, e is at index 4 and PremierTab follows it, so the last tab stays drawn.
    EXPECT_EQ(TC->PremierTab(), 4);
    EXPECT_FALSE(TC->RectTab(4).isEmpty());
    EXPECT_EQ(TC->GetTab(TC->PremierTab()), QStringLiteral("e"));
}

TEST_F(OngletsObjets, CopieRefuseeLibereLesCopiesEtNeChangeRien)
{
    Peupler({"a"});
    // From here every new object refuses Assign, so pasting the copy of a throws.
    TC->OndcGetNouvelObjet = [](QObject*, std::unique_ptr<TObjTab>& ot) {
        ot = std::make_unique<TObjRefus>();
    };
    Cliquer(1);
    TC->CopierTab();
    const QString avant = TC->TCtoStr(false);
    // The exception leaves the tab names and undo stack as before and clears the selection. The
    // refused copy is freed too: only a is still alive.
    EXPECT_THROW(TC->CollerEnFin(), EErrConversion);
    EXPECT_EQ(TC->TCtoStr(false), avant);
    EXPECT_EQ(TC->SelTabs(), QStringLiteral("  "));
    EXPECT_EQ(DC->PileDefaire(), QString());
    EXPECT_EQ(TObjCompte::vivants, 1);
}

TEST_F(OngletsObjets, IdentitesInconnuesNeFontRien)
{
    Peupler({"a", "b"});
    const QString avant = TC->TCtoStr(true);
    const QString inconnu = QStringLiteral("12345");
    // Payloads naming an identity that matches no tab, and malformed ones, are replayed in both
    // directions. They must change nothing and push nothing onto either stack.
    const QString charges[] = {
        QStringLiteral("A0") + S3 + inconnu,
        QStringLiteral("S1") + S3 + inconnu,
        QStringLiteral("Rn") + S3 + QLatin1Char('a') + S3 + inconnu,
        QStringLiteral("X") + Id(0) + QLatin1Char(' ') + inconnu + S3 + inconnu + QLatin1Char(' ') + Id(0),
        QStringLiteral("C") + Id(0) + QLatin1Char(' ') + inconnu + S3 + Id(0) + QLatin1Char(' ') + inconnu,
        QStringLiteral("Xsans séparateur"),
        QStringLiteral("S1") + S3,
        QStringLiteral("Z"),
        QString(),
    };
    for (const QString& c : charges)
        for (int UR : {urAnnuler, urRetablir}) {
            TC->AnnulerRetablir(UR, c);
            EXPECT_EQ(TC->TCtoStr(true), avant) << c.toStdString() << ' ' << UR;
        }
    EXPECT_EQ(DC->PileDefaire(), QString());
    EXPECT_EQ(DC->PileRefaire(), QString());
}

// Toutes les opérations, annulées et rétablies, puis ClearObjects et la
// destruction : chaque objet libéré une fois (le compte revient à zéro dans
// TearDown ; ASan arrête une double libération).
TEST_F(OngletsObjets, LiberationDeTousLesObjetsUneFois)
{
    TPort port;
    // Two rounds: the first ends with ClearObjects, while the second leaves its objects to be
    // freed with the window in TearDown.
    for (int tour = 0; tour < 2; ++tour) {
        SCOPED_TRACE(tour);
        Peupler({"a", "b", "c"});
        Cliquer(3);
        TC->CopierTab();
        Cliquer(1);
        TC->CollerAvant();                       // PG a c(2) b c
        Cliquer(2);
        TC->CouperTab();
        TC->CollerEnFin();                       // PG a b c c(2)
        TC->DupliquerEnFin();                    // rien de sélectionné : rien
        Cliquer(1);
        TC->DupliquerEnFin();                    // PG a b c c(2) a(2)
        Cliquer(2);
        Cliquer(4, Qt::ControlModifier);
        TC->Supprimer();                         // PG a c a(2)
        port.Saisies = QStringList{QStringLiteral("n")};
        TC->Ajouter(true);                       // PG a c a(2) n
        port.Saisies = QStringList{QStringLiteral("r")};
        TC->Renommer();                          // PG a c a(2) r
        // Four undos remove the rename, the add, the delete and the second duplicate, in that
        // order; the Redo brings back a(2).
        for (int i = 0; i < 4; ++i)
            DC->Undo();
        EXPECT_EQ(Noms(), (QStringList{"PG", "a", "b", "c", "c(2)"}));
        DC->Redo();
        EXPECT_EQ(Noms(), (QStringList{"PG", "a", "b", "c", "c(2)", "a(2)"}));
        // Tout ce qui vit est sur la barre ou dans la réserve.
        const int surBarre = TC->TabsCount() - 1;
        const int enReserve = int(TC->TabsSupprimes().split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
        EXPECT_EQ(TObjCompte::vivants, surBarre + enReserve);
        // The bar's own count of owned objects agrees with the live count.
        EXPECT_EQ(int(TC->NbObjetsPossedes()), surBarre + enReserve);
        if (tour == 0) {
            // ClearObjects frees everything, reserve included, and leaves PG alone.
            TC->ClearObjects();
            EXPECT_EQ(TObjCompte::vivants, 0);
            EXPECT_EQ(Noms(), QStringList{"PG"});
            EXPECT_EQ(TC->TabsSupprimes(), QString());
            // Les piles parlent d'objets libérés : elles ne font plus rien.
            DC->Undo();
            DC->Redo();
            EXPECT_EQ(Noms(), QStringList{"PG"});
            DC->Clear();
        }
    }
}

// Un document lu cède ses calculs à la barre, qui les possède ensuite.
TEST_F(OngletsObjets, CalculsCedesParLeDocument)
{
    // A headless calculation window is installed for the block, and the previous one is put back
    // after it.
    TFenetreCalculSansEcran fenetre;
    TFenetreCalcul* precedente = InstallerFenetreCalcul(&fenetre);
    {
        // Saves two calculs, A and B, each with its own Repere, as text. gardes keeps them owned
        // by the test, since AddCalcul receives only raw pointers.
        TFichPb source;
        std::vector<std::unique_ptr<TCalcul>> gardes;
        for (const char* nom : {"A", "B"}) {
            gardes.push_back(std::make_unique<TCalcul>());
            gardes.back()->nomtab = QString::fromLatin1(nom);
            gardes.back()->DAP->Repere = QStringLiteral("repère ") + QLatin1String(nom);
            source.AddCalcul(gardes.back().get());
        }
        const QString corps = source.SaveToString();

        TFichPb doc;
        // Reading the text back fills doc.Calculs with two calculs.
        doc.LoadFromString(corps);
        ASSERT_EQ(doc.Calculs.size(), 2);
        // CederCalculs hands them over as owning pointers, and AddTOs empties that vector. The bar
        // then shows them after PG in file order, while doc.Calculs still lists the same pointers.
        auto calculs = doc.CederCalculs();
        ASSERT_TRUE(TC->AddTOs(calculs));
        EXPECT_TRUE(calculs.empty());
        EXPECT_EQ(Noms(), (QStringList{"PG", "A", "B"}));
        EXPECT_EQ(TC->ExclurePG(TC->ObjTabs()), (ArrayOfPointer{doc.Calculs[0], doc.Calculs[1]}));

        // La barre n'en prend pas d'autres tant qu'elle a plus d'un onglet :
        // ils restent à l'appelant.
        std::vector<std::unique_ptr<TCalcul>> autres;
        // With more than PG on the bar, AddTOs refuses, and the caller keeps the object in its
        // vector untouched.
        autres.push_back(std::make_unique<TCalcul>());
        TCalcul* autre = autres.back().get();
        EXPECT_FALSE(TC->AddTOs(autres));
        ASSERT_EQ(autres.size(), 1u);
        EXPECT_EQ(autres[0].get(), autre);

        // Copie d'un calcul par un calcul neuf.
        TC->OndcGetNouvelObjet = [](QObject*, std::unique_ptr<TObjTab>& ot) {
            ot = std::make_unique<TCalcul>();
        };
        Cliquer(2);
        TC->DupliquerEnFin();
        EXPECT_EQ(Noms(), (QStringList{"PG", "A", "B", "B(2)"}));
        auto* copie = dynamic_cast<TCalcul*>(TC->ObjetTab(3));
        ASSERT_NE(copie, nullptr);
        EXPECT_EQ(copie->DAP->Repere, QStringLiteral("repère B"));
        // Frees the calculs the bar owns, and the bar returns to PG alone.
        TC->ClearObjects();
        EXPECT_EQ(Noms(), QStringList{"PG"});
    }
    InstallerFenetreCalcul(precedente);
}

} // namespace
