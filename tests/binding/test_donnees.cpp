// Contrôleur de données et contrôles liés, dans une fenêtre montrée et
// active : vraies touches, clics et changements de focus ; les objets
// édités viennent d'une barre d'onglets d'essai.
#include "binding/CDataControl.h"

#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/StringUtils.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Control characters used as separators in undo stack text. NbEnregistrements counts E1 between
// records. The expected records put E2 between fields and E3 after each value.
const QChar E1(0x0001), E2(0x0002), E3(0x0003);

// Object edited by the controls: N, Mx and prec feed the three numeric edits and memo feeds the
// memo. prec defaults to 0.0001, so the precision field, scaled by 10000, first shows "1".
struct TObjet : TObjTab {
    TObjet(const QString& nom, double n, double mx = 0, const QString& m = {})
        : TObjTab(nom), N(n), Mx(mx), memo(m)
    {
    }
    double N;
    double Mx;
    double prec = 0.0001;
    QString memo;
};

// Writes a pointer as hex through EntierVersHex, the form the undo records use for object and
// relay identities. Tests can then build the exact expected record text.
QString Id(const void* p)
{
    return EntierVersHex(quint64(quintptr(p)));
}

// Barre d'onglets d'essai : des objets, une sélection, les enregistrements
// « 0 » reçus.
class TOngletsEssai : public TTabControl {
public:
    // Every object the bar knows. Its order, not the order of sel, decides the order in which
    // ObjTabsSel returns the selection.
    QList<TObjet*> objets;
    // Current selection. Tests set it directly, and SetObjSel sets it when an undo restores a
    // selection.
    QList<TObjet*> sel;
    QStringList recus;

    // Walks objets and keeps those in sel, so a selection of {B, A} comes back as {A, B}.
    ArrayOfPointer ObjTabsSel() const override
    {
        ArrayOfPointer a;
        for (TObjet* o : objets)
            if (sel.contains(o))
                a << o;
        return a;
    }
    // Rebuilds the selection from ap, keeping only pointers that are in objets. Unknown pointers
    // are dropped, and the order follows ap.
    void SetObjSel(const ArrayOfPointer& ap) override
    {
        sel.clear();
        for (void* p : ap)
            for (TObjet* o : objets)
                if (o == p)
                    sel << o;
    }
    // Logs each tab-operation undo or redo as "UR:payload" for inspection. Nothing is pushed back
    // onto the controller's stacks.
    void AnnulerRetablir(int UR, const QString& payload) override
    {
        recus << QString::number(UR) + QLatin1Char(':') + payload;
    }
};

// Fixture: a shown, active window holding the controller, three numeric edits, a memo and a plain
// line edit. The line edit lets tests move focus away from the bound controls.
class DonneesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // N baselines of 100 and 200: undo tests check that these values come back.
        A = std::make_unique<TObjet>(QStringLiteral("A"), 100);
        B = std::make_unique<TObjet>(QStringLiteral("B"), 200);
        onglets.objets = {A.get(), B.get()};

        fenetre = std::make_unique<QWidget>();
        fenetre->setObjectName(QStringLiteral("FenetreEssai"));
        // The layout and every control are children of fenetre, so resetting fenetre destroys them
        // all. The raw pointers below are never deleted directly.
        auto* disposition = new QVBoxLayout(fenetre.get());
        DC = new TDataControl(fenetre.get());
        DC->setObjectName(QStringLiteral("DC"));
        GEdN = new TdcGenEdit(fenetre.get());
        // GEdN gets an explicit undo name, and the expected record in
        // SaisieDansDeuxObjetsPuisAnnulerRetablir starts with it. The other controls fall back on
        // their object name.
        GEdN->SetURtext(QStringLiteral("dcGenEdit1"));
        GEdN->setObjectName(QStringLiteral("GEdN"));
        GEdMx = new TdcGenEdit(fenetre.get());
        GEdMx->setObjectName(QStringLiteral("GEdMx"));
        GedPrec = new TdcGenEdit(fenetre.get());
        GedPrec->setObjectName(QStringLiteral("GedPrec"));
        Mm = new TdcMemo(fenetre.get());
        Mm->setObjectName(QStringLiteral("MmNotes"));
        autre = new QLineEdit(fenetre.get());
        autre->setObjectName(QStringLiteral("EdAutre"));
        // Each numeric edit holds a double shown with two decimals and is bound to DC before
        // display handlers exist.
        for (TdcGenEdit* c : {GEdN, GEdMx, GedPrec}) {
            c->SetGE_TypeVal(_double);
            c->SetGE_ChnFrmt(QStringLiteral("%.2f"));
            c->SetDataControl(DC);
        }
        // GedPrec overrides scale and format. 0.0001 × 10000 shows as "1", and a typed 1.6 comes
        // back as "2", stored as 2 / 10000 = 0.0002.
        GedPrec->SetGE_CoefAff(10000);
        GedPrec->SetGE_ChnFrmt(QStringLiteral("%.0f"));
        Mm->SetDataControl(DC);
        for (QWidget* w : std::initializer_list<QWidget*>{DC, GEdN, GEdMx, GedPrec, Mm, autre})
            disposition->addWidget(w);

        // The controller gets the objects to edit from the test tab bar.
        DC->SetTabControl(&onglets);
        // Called for each object to display. A null pointer means no selection; returning early
        // leaves the controls without values.
        DC->OnAfficher = [this](void* p) {
            if (!p)
                return;
            auto* o = static_cast<TObjet*>(p);
            GEdN->AfficherValeurD(o->N);
            GEdMx->AfficherValeurD(o->Mx);
            GedPrec->AfficherValeurD(o->prec);
            Mm->AfficherValeur(o->memo);
        };
        // Writes every control back into the object. The pointer is not checked, and
        // SansObjetRienNEstLuNiEnregistre expects no call when nothing is selected.
        DC->OnLireFiche = [this](void* p) {
            auto* o = static_cast<TObjet*>(p);
            GEdN->LireValeurD(o->N);
            GEdMx->LireValeurD(o->Mx);
            GedPrec->LireValeurD(o->prec);
            Mm->LireValeur(o->memo);
        };
        // cycles counts display cycles and changements counts OnDataChanged reports. Tests reset
        // them before the step they measure.
        DC->OnDebutAffichage = [this](QObject*) { ++cycles; };
        DC->OnDataChanged = [this](QObject*) { ++changements; };

        // Real key presses, clicks and focus changes need a shown, active window.
        fenetre->show();
        Activer(fenetre.get());
    }

    void TearDown() override
    {
        // Destroys the window and every bound control first, while onglets, A and B still exist.
        // Then any interaction installed during the test is removed.
        fenetre.reset();
        InstallerInteraction(nullptr);
    }

    static void Activer(QWidget* w)
    {
        QApplication::setActiveWindow(w);
        // The test fails if the window does not become active within qWaitForWindowActive's
        // default wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // Laisse passer le moment de repos (cycle d'affichage différé).
    void Repos()
    {
        // Several event-loop passes let the deferred display cycle run. A request posted during a
        // cycle can need another call, hence the double Repos in some tests.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Selects the given objects and lets one display cycle show them, so the controls hold their
    // values afterwards.
    void Montrer(std::initializer_list<TObjet*> objets)
    {
        onglets.sel = objets;
        DC->Afficher();
        Repos();
    }

    // Clic dans le champ, tout son texte remplacé par la frappe.
    void Taper(TdcGenEdit* champ, const QString& texte)
    {
        // A real click at the centre gives focus, as a user's click would. selectAll makes the
        // typed text replace the old value; an empty texte only focuses and selects.
        QTest::mouseClick(champ, Qt::LeftButton, {}, QPoint(champ->width() / 2, champ->height() / 2));
        EXPECT_TRUE(champ->hasFocus());
        champ->selectAll();
        QTest::keyClicks(champ, texte);
    }

    int NbEnregistrements(const QString& pile) const
    {
        // An empty stack holds no record, otherwise there is one more record than E1 separators.
        // For example, "r1" E1 "r2" gives 2.
        return pile.isEmpty() ? 0 : int(pile.count(E1)) + 1;
    }

    // Declared before fenetre, so the objects outlive the controls that point at them.
    std::unique_ptr<TObjet> A, B;
    TOngletsEssai onglets;
    std::unique_ptr<QWidget> fenetre;
    TDataControl* DC = nullptr;
    TdcGenEdit* GEdN = nullptr;
    TdcGenEdit* GEdMx = nullptr;
    TdcGenEdit* GedPrec = nullptr;
    TdcMemo* Mm = nullptr;
    QLineEdit* autre = nullptr;
    int cycles = 0;
    int changements = 0;
};

// ---------------------------------------------------------------- Affichage

TEST_F(DonneesTest, AffichageDiffereEtRegroupe)
{
    // Lets the display requested in SetUp run first, so it is not counted below.
    Repos();
    cycles = 0;
    // Three requests in a row must merge into one deferred cycle.
    DC->Afficher();
    DC->Afficher();
    DC->Afficher();
    EXPECT_EQ(cycles, 0);  // jamais tout de suite
    Repos();
    // One cycle runs for the three requests, and a second Repos finds nothing left.
    EXPECT_EQ(cycles, 1);
    Repos();
    EXPECT_EQ(cycles, 1);
}

TEST_F(DonneesTest, UnControleDesChangementsSeulDonneUnCycle)
{
    Montrer({A.get()});
    cycles = 0;
    Taper(GEdN, QStringLiteral("150"));
    // Reading is immediate (A->N is 150, one change reported), but the redisplay it causes waits
    // for the event loop.
    DC->EnregistrerChangements();
    EXPECT_EQ(A->N, 150.0);
    EXPECT_EQ(changements, 1);
    EXPECT_EQ(cycles, 0);
    Repos();
    EXPECT_EQ(cycles, 1);
}

TEST_F(DonneesTest, UneDemandePendantUnCycleEstRepriseSansImbrication)
{
    // profondeur rises at cycle start and falls at cycle end; maxi keeps its highest value, so
    // nesting would show as 2.
    int profondeur = 0, maxi = 0, fins = 0;
    DC->OnDebutAffichage = [&](QObject*) {
        ++cycles;
        maxi = std::max(maxi, ++profondeur);
    };
    DC->OnFinAffichage = [&](QObject*) {
        --profondeur;
        ++fins;
    };
    // Keeps the fixture's handler so the wrapper still fills the controls.
    const TAffLireDataEvent afficher = DC->OnAfficher;
    DC->OnAfficher = [&](void* p) {
        afficher(p);
        // A request made inside the first cycle must become a second cycle after it ends, not a
        // nested one. The expected result is 2 cycles, 2 ends and depth at most 1.
        if (cycles == 1)
            DC->Afficher();  // traitée par le traitement des messages du cycle
    };
    onglets.sel = {A.get()};
    cycles = 0;
    DC->Afficher();
    // Two passes: one for the first cycle and one for the request it posted.
    Repos();
    Repos();
    EXPECT_EQ(cycles, 2);
    EXPECT_EQ(fins, 2);
    EXPECT_EQ(maxi, 1);
}

TEST_F(DonneesTest, DeuxObjetsDifferentsDonnentLEtatMultiple)
{
    // Equal Mx values keep GEdMx single while N (100 and 200) differs.
    A->Mx = 5;
    B->Mx = 5;
    Montrer({A.get(), B.get()});
    // Differing values give the multiple state: empty text that still counts as valid and stays
    // editable by default.
    EXPECT_TRUE(GEdN->AffichageMultiple());
    EXPECT_EQ(GEdN->ReadText(), QString());
    EXPECT_TRUE(GEdN->ValOK());
    EXPECT_FALSE(GEdN->isReadOnly());
    EXPECT_FALSE(GEdMx->AffichageMultiple());
    EXPECT_EQ(GEdMx->ReadText(), QStringLiteral("5.00"));

    // Refusing input in the multiple state takes effect at the next display cycle.
    GEdN->SetRefuserSaisieMult(true);
    DC->Afficher();
    Repos();
    EXPECT_TRUE(GEdN->isReadOnly());
    // A single object clears both the read-only and multiple states and shows A's 100.00.
    Montrer({A.get()});
    EXPECT_FALSE(GEdN->isReadOnly());
    EXPECT_EQ(GEdN->ReadText(), QStringLiteral("100.00"));
}

// Des textes qui diffèrent ne sont pas une erreur : le mémo vide garde la
// couleur de fenêtre et dit « valeurs différentes ».
TEST_F(DonneesTest, MemoMultipleSansRougeAvecIndication)
{
    // Normal base colour, to check that the multiple state is not painted as an error.
    const QColor base = QApplication::palette(Mm).color(QPalette::Base);
    A->memo = QStringLiteral("x");
    B->memo = QStringLiteral("y");
    Montrer({A.get(), B.get()});
    EXPECT_TRUE(Mm->AffichageMultiple());
    EXPECT_EQ(Mm->palette().color(QPalette::Base), base);
    EXPECT_EQ(Mm->placeholderText(), QStringLiteral("valeurs différentes"));
    // v starts empty and must stay empty: reading a multiple memo leaves the target string alone.
    QString v;
    Mm->LireValeur(v);
    EXPECT_EQ(v, QString());  // l'objet garde son texte
    Montrer({A.get()});
    EXPECT_FALSE(Mm->AffichageMultiple());
    EXPECT_EQ(Mm->palette().color(QPalette::Base), base);
    EXPECT_TRUE(Mm->placeholderText().isEmpty());
}

TEST_F(DonneesTest, DeuxAppelsDAfficherValeurPourUnObjetSontSignales)
{
    // Collects the messages the controls report, so the test can compare them.
    TInteractionScriptee port;
    const TAffLireDataEvent afficher = DC->OnAfficher;
    // A second AfficherValeurD on GEdN in the same cycle must be reported by name. The later
    // value, 1, is still shown.
    DC->OnAfficher = [&](void* p) {
        afficher(p);
        GEdN->AfficherValeurD(1);
    };
    Montrer({A.get()});
    EXPECT_EQ(port.Messages(),
              QStringList{QStringLiteral("GEdN : erreur, 2 appels à AfficherValeur dans la procédure AfficherDonnees")});
    EXPECT_EQ(GEdN->ReadText(), QStringLiteral("1.00"));  // l'affichage continue
}

// ---------------------------------------------------------------- Lecture et annulation

TEST_F(DonneesTest, SaisieDansDeuxObjetsPuisAnnulerRetablir)
{
    // Editing while two objects are shown: leaving the field with Tab writes 150 into both.
    Montrer({A.get(), B.get()});
    ASSERT_TRUE(GEdN->AffichageMultiple());
    Taper(GEdN, QStringLiteral("150"));
    QTest::keyClick(GEdN, Qt::Key_Tab);
    EXPECT_FALSE(GEdN->hasFocus());
    EXPECT_EQ(A->N, 150.0);
    EXPECT_EQ(B->N, 150.0);
    // Expected record: kind '1', undo name, E2, the object ids separated by a space, E2, the relay
    // id, E2, then each old value followed by E3 in object order, then a closing E2.
    const QString attendu = QStringLiteral("1dcGenEdit1") + E2 + Id(A.get()) + QLatin1Char(' ')
                            + Id(B.get()) + E2 + Id(GEdN->Relais()) + E2 + QStringLiteral("100.00")
                            + E3 + QStringLiteral("200.00") + E3 + E2;
    EXPECT_EQ(DC->PileDefaire(), attendu);
    EXPECT_EQ(changements, 1);
    Repos();
    EXPECT_EQ(GEdN->ReadText(), QStringLiteral("150.00"));

    // The selection is changed before undo, and undo must restore the recorded {A, B}.
    onglets.sel = {B.get()};
    DC->Undo();
    EXPECT_EQ(A->N, 100.0);
    EXPECT_EQ(B->N, 200.0);
    EXPECT_EQ(onglets.sel, (QList<TObjet*>{A.get(), B.get()}));
    // Undo moves the record off the undo stack, and redo puts back exactly the same text.
    EXPECT_TRUE(DC->PileDefaire().isEmpty());
    Repos();
    ASSERT_TRUE(GEdN->AffichageMultiple());
    // Le champ est « multiple » : le rétablissement rend quand même 150.
    DC->Redo();
    EXPECT_EQ(A->N, 150.0);
    EXPECT_EQ(B->N, 150.0);
    EXPECT_EQ(DC->PileDefaire(), attendu);
    Repos();
    DC->Undo();
    EXPECT_EQ(A->N, 100.0);
    EXPECT_EQ(B->N, 200.0);
    EXPECT_EQ(changements, 1);  // annuler et rétablir ne le signalent pas
}

TEST_F(DonneesTest, AnnulerDansUnAutreEtatDeSelection)
{
    // Record made with A alone. Undo must touch only A and restore that selection, although {A, B}
    // is shown.
    Montrer({A.get()});
    Taper(GEdN, QStringLiteral("120"));
    QTest::keyClick(GEdN, Qt::Key_Tab);
    ASSERT_EQ(A->N, 120.0);
    Montrer({A.get(), B.get()});
    DC->Undo();
    EXPECT_EQ(A->N, 100.0);
    EXPECT_EQ(B->N, 200.0);
    EXPECT_EQ(onglets.sel, QList<TObjet*>{A.get()});
}

TEST_F(DonneesTest, ChampMultipleIntactLorsDUneLectureCauseeParUnAutre)
{
    // 123.456 displays as 123.46. Any read writes the displayed rounded value back, while the
    // empty multiple N field writes nothing.
    A->Mx = 123.456;
    B->Mx = 123.456;
    Montrer({A.get(), B.get()});
    ASSERT_TRUE(GEdN->AffichageMultiple());
    // Programmatic typing into the memo is recorded at once, and that one read also takes GEdMx.
    Mm->TypeText(QStringLiteral("note"));  // enregistré aussitôt
    EXPECT_EQ(A->memo, QStringLiteral("note"));
    EXPECT_EQ(B->memo, QStringLiteral("note"));
    EXPECT_EQ(A->N, 100.0);
    EXPECT_EQ(B->N, 200.0);
    EXPECT_EQ(A->Mx, 123.46);
    EXPECT_EQ(B->Mx, 123.46);
    // One record, named after the memo's object name because it has no undo name of its own.
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 1);
    EXPECT_EQ(TDataControl::NomAction(DC->PileDefaire()), QStringLiteral("MmNotes"));
}

TEST_F(DonneesTest, ChampDePrecisionCoefficientEtUnSeulEnregistrement)
{
    Montrer({A.get()});
    // 0.0001 × 10000 with "%.0f" gives "1".
    EXPECT_EQ(GedPrec->ReadText(), QStringLiteral("1"));
    // Leaving the field reformats 1.6 to "2" and stores 0.0002. The reformatting must not create a
    // second record.
    Taper(GedPrec, QStringLiteral("1.6"));
    QTest::keyClick(GedPrec, Qt::Key_Tab);
    EXPECT_EQ(GedPrec->ReadText(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(A->prec, 0.0002);
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 1);
    EXPECT_EQ(TDataControl::NomAction(DC->PileDefaire()), QStringLiteral("GedPrec"));
    DC->Undo();
    EXPECT_DOUBLE_EQ(A->prec, 0.0001);
}

TEST_F(DonneesTest, ChaqueRelaisEstInterrogeSansCourtCircuit)
{
    Montrer({A.get()});
    // GEdMx changes without ever having focus. Leaving GEdN must still read every control, so both
    // values share one record that contains GEdMx's relay id.
    GEdMx->TypeText(QStringLiteral("5"));  // changé par programme, sans focus
    Taper(GEdN, QStringLiteral("150"));
    QTest::keyClick(GEdN, Qt::Key_Tab);
    EXPECT_EQ(A->N, 150.0);
    EXPECT_EQ(A->Mx, 5.0);
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 1);
    EXPECT_TRUE(DC->PileDefaire().contains(Id(GEdMx->Relais())));
    // One undo restores both N and Mx.
    DC->Undo();
    EXPECT_EQ(A->N, 100.0);
    EXPECT_EQ(A->Mx, 0.0);
}

TEST_F(DonneesTest, MemoMontreEtLaisseNEstPasChange)
{
    // Raw text with CR LF and a non-breaking space: entering and leaving the memo without typing
    // must not record it as changed.
    const QString texte = QStringLiteral("1 2\r\n3 4") + QChar(0x00A0);
    A->memo = texte;
    Montrer({A.get()});
    QTest::mouseClick(Mm->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(Mm->hasFocus());
    QTest::mouseClick(autre, Qt::LeftButton);
    EXPECT_TRUE(autre->hasFocus());
    // Nothing was typed, so even an explicit save leaves the stack empty.
    DC->EnregistrerChangements();
    EXPECT_TRUE(DC->PileDefaire().isEmpty());
    QString lu;
    Mm->LireValeur(lu);
    EXPECT_EQ(lu, texte);  // brut, CR LF et espace insécable compris
}

TEST_F(DonneesTest, SeparateursDansLesTextesSurviventALAnnulation)
{
    // Memo texts containing the separators and another control character. Undo must restore them
    // byte for byte, which requires them to be escaped inside the record.
    const QString ta = QStringLiteral("a") + E2 + QStringLiteral("b") + E1 + QChar(0x0010);
    const QString tb = QStringLiteral("c") + E3 + QStringLiteral("d") + QChar(0x0010) + QStringLiteral("B");
    A->memo = ta;
    B->memo = tb;
    Montrer({A.get(), B.get()});
    ASSERT_TRUE(Mm->AffichageMultiple());
    Mm->TypeText(QStringLiteral("nouveau"));
    ASSERT_EQ(A->memo, QStringLiteral("nouveau"));
    ASSERT_EQ(B->memo, QStringLiteral("nouveau"));
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 1);
    // Two rounds of undo and redo, with display cycles between, check that the escaped record
    // stays intact each time it is popped and re-pushed.
    for (int tour = 0; tour < 2; ++tour) {
        DC->Undo();
        EXPECT_EQ(A->memo, ta);
        EXPECT_EQ(B->memo, tb);
        Repos();
        DC->Redo();
        EXPECT_EQ(A->memo, QStringLiteral("nouveau"));
        EXPECT_EQ(B->memo, QStringLiteral("nouveau"));
        Repos();
    }
    // Only the memo belongs to the record; N keeps its value.
    EXPECT_EQ(A->N, 100.0);
    EXPECT_EQ(B->N, 200.0);
}

TEST_F(DonneesTest, ModificationParBoutonUnSeulEnregistrementNomme)
{
    Montrer({A.get()});
    // Starts a button modification; NbModifParBouton counts the open ones (1 here, 0 after the
    // end).
    DC->DebutModifParBouton(QStringLiteral("Coller"));
    EXPECT_EQ(NbModifParBouton(), 1);
    Mm->TypeText(QStringLiteral("collé"));
    EXPECT_TRUE(DC->PileDefaire().isEmpty());  // pas pendant la modification
    // Ending the modification makes one record named after the button label, "Coller", holding the
    // memo change made meanwhile.
    DC->FinModifParBouton();
    EXPECT_EQ(NbModifParBouton(), 0);
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 1);
    EXPECT_EQ(TDataControl::NomAction(DC->PileDefaire()), QStringLiteral("Coller"));
    EXPECT_EQ(A->memo, QStringLiteral("collé"));
    // The controller's own undo name is expected to be empty afterwards.
    EXPECT_EQ(DC->URtext(), QString());
}

TEST_F(DonneesTest, CollagesEnregistresAussitot)
{
    Montrer({A.get()});
    QApplication::clipboard()->setText(QStringLiteral("333"));
    // Empty typing only focuses the field and selects its text, so the paste replaces it.
    Taper(GEdN, QString());
    // Shift+Insert pastes 333, which must be recorded at once while the field keeps focus.
    QTest::keyClick(GEdN, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_TRUE(GEdN->hasFocus());
    EXPECT_EQ(A->N, 333.0);
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 1);
    Repos();
    QApplication::clipboard()->setText(QStringLiteral("texte"));
    QTest::mouseClick(Mm->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // Ctrl+V in the memo adds a second record immediately, likewise.
    QTest::keyClick(Mm, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(A->memo, QStringLiteral("texte"));
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 2);
}

TEST_F(DonneesTest, CollageDuMenuContextuelEnregistreAussitot)
{
    Montrer({A.get()});
    QApplication::clipboard()->setText(QStringLiteral("44"));
    Taper(GEdN, QString());
    // A keyboard-reason context menu. After sendEvent returns, the menu is expected to be the
    // active popup.
    QContextMenuEvent ev(QContextMenuEvent::Keyboard, QPoint(5, 5), GEdN->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(GEdN, &ev);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* coller = nullptr;
    // Finds Paste by its text before the tab (the shortcut part), compared with QLineEdit's own
    // translated label.
    for (QAction* a : menu->actions())
        if (a->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste"))
            coller = a;
    ASSERT_NE(coller, nullptr);
    coller->trigger();
    // Closes the popup so it does not outlive the test.
    menu->close();
    EXPECT_EQ(A->N, 44.0);
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 1);
}

TEST_F(DonneesTest, TousLesControleursEnregistrentLeursChangements)
{
    Montrer({A.get()});
    Taper(GEdN, QStringLiteral("9"));
    // Typing alone records nothing; EnregistrerTousChangements must take the pending input of
    // every controller.
    EXPECT_TRUE(DC->PileDefaire().isEmpty());
    EnregistrerTousChangements();
    EXPECT_EQ(A->N, 9.0);
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 1);
}

TEST_F(DonneesTest, FocusDansUneAutreFenetreActiveNEnregistreRien)
{
    Montrer({A.get()});
    Taper(GEdN, QStringLiteral("150"));
    // A second active window: moving focus inside it must not count as leaving GEdN.
    QWidget autreFenetre;
    auto* d = new QVBoxLayout(&autreFenetre);
    auto* e1 = new QLineEdit(&autreFenetre);
    auto* e2 = new QLineEdit(&autreFenetre);
    d->addWidget(e1);
    d->addWidget(e2);
    autreFenetre.show();
    Activer(&autreFenetre);
    e1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(e1, Qt::Key_Tab);
    EXPECT_TRUE(e2->hasFocus());
    EXPECT_TRUE(DC->PileDefaire().isEmpty());
    EXPECT_EQ(A->N, 100.0);
    // The raw text "150", not "150.00", shows the field was never read.
    EXPECT_EQ(GEdN->ReadText(), QStringLiteral("150"));  // pas quitté
    // Saisie en cours prise avant d'écrire le document, fenêtre active ou non.
    DC->TerminerSaisie();
    EXPECT_EQ(A->N, 150.0);
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 1);
}

TEST_F(DonneesTest, SansObjetRienNEstLuNiEnregistre)
{
    // Counts the null displays and every read.
    int affichagesVides = 0, lectures = 0;
    const TAffLireDataEvent afficher = DC->OnAfficher;
    DC->OnAfficher = [&](void* p) {
        if (!p)
            ++affichagesVides;
        afficher(p);
    };
    DC->OnLireFiche = [&](void*) { ++lectures; };
    Montrer({A.get()});
    Taper(GEdN, QStringLiteral("7"));
    // Selection cleared before leaving the field: there is nothing to read into, so nothing is
    // read or recorded.
    onglets.sel.clear();
    QTest::keyClick(GEdN, Qt::Key_Tab);
    EXPECT_EQ(lectures, 0);
    EXPECT_TRUE(DC->PileDefaire().isEmpty());
    Repos();
    // The following cycle displays once with a null object.
    EXPECT_EQ(affichagesVides, 1);
}

TEST_F(DonneesTest, UnTexteQuiNeSeConvertitPasNEnregistreRien)
{
    Montrer({A.get()});
    // Changing the type to string lets letters in. The read into a double then fails, so no record
    // is made and N keeps 100.
    GEdN->SetGE_TypeVal(_string);  // laisse passer des lettres
    Taper(GEdN, QStringLiteral("abc"));
    QTest::keyClick(GEdN, Qt::Key_Tab);
    EXPECT_TRUE(DC->PileDefaire().isEmpty());
    EXPECT_EQ(A->N, 100.0);
}

// ---------------------------------------------------------------- Accès interdits

TEST_F(DonneesTest, AccesAuTexteInterdits)
{
    // Runs f and returns the EErreur message it throws, or "(rien)" if nothing is thrown.
    const auto message = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const EErreur& e) {
            return e.Message();
        }
        return QStringLiteral("(rien)");
    };
    // All four text accessors of the edit, QLineEdit's text and setText included, must throw the
    // same message naming the control.
    const QString texte = QStringLiteral("GEdN : l'accès à la propriété Text est interdit");
    EXPECT_EQ(message([&] { (void)GEdN->text(); }), texte);
    EXPECT_EQ(message([&] { GEdN->setText(QStringLiteral("1")); }), texte);
    EXPECT_EQ(message([&] { (void)GEdN->Text(); }), texte);
    EXPECT_EQ(message([&] { GEdN->SetText(QStringLiteral("1")); }), texte);
    // Every text accessor of the memo throws the "Lines" message, even Text and the QPlainTextEdit
    // ones.
    const QString lignes = QStringLiteral("MmNotes : l'accès à la propriété Lines est interdit");
    EXPECT_EQ(message([&] { (void)Mm->Lines(); }), lignes);
    EXPECT_EQ(message([&] { (void)Mm->Text(); }), lignes);
    EXPECT_EQ(message([&] { (void)Mm->toPlainText(); }), lignes);
    EXPECT_EQ(message([&] { Mm->setPlainText(QStringLiteral("x")); }), lignes);
}

TEST_F(DonneesTest, NomDAnnulationSuitLeNomQuandIlEstVide)
{
    // The expectations here: an empty undo name takes the object name at the next rename and then
    // keeps it. Clearing it makes it follow the next rename again, while a name set explicitly
    // never follows.
    EXPECT_EQ(GEdMx->URtext(), QStringLiteral("GEdMx"));
    GEdMx->setObjectName(QStringLiteral("GEdMx2"));
    EXPECT_EQ(GEdMx->URtext(), QStringLiteral("GEdMx"));
    GEdMx->SetURtext(QString());
    GEdMx->setObjectName(QStringLiteral("GEdMy"));
    EXPECT_EQ(GEdMx->URtext(), QStringLiteral("GEdMy"));
    GedPrec->SetURtext(QStringLiteral("GedPrec"));
    GedPrec->setObjectName(QStringLiteral("autre"));
    EXPECT_EQ(GedPrec->URtext(), QStringLiteral("GedPrec"));
}

// ---------------------------------------------------------------- Boutons

TEST_F(DonneesTest, DispositionDesBoutons)
{
    // Without list buttons, at 86 wide, buttons 2 and 4 are hidden, and undo (1) and redo (3) are
    // each 42 wide.
    DC->resize(86, 24);
    EXPECT_FALSE(DC->Bouton(2)->isVisible());
    EXPECT_FALSE(DC->Bouton(4)->isVisible());
    EXPECT_EQ(DC->Bouton(1)->geometry(), QRect(0, 0, 42, 24));
    EXPECT_EQ(DC->Bouton(3)->geometry(), QRect(42, 0, 42, 24));
    // With list buttons, at 72 wide, each 24-wide action button has a 12-wide list button after
    // it.
    DC->SetDC_listes(true);
    DC->resize(72, 24);
    EXPECT_TRUE(DC->Bouton(2)->isVisible());
    const QList<QRect> attendus = {QRect(0, 0, 24, 24), QRect(24, 0, 12, 24), QRect(36, 0, 24, 24),
                                   QRect(60, 0, 12, 24)};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(DC->Bouton(n)->geometry(), attendus.at(n - 1)) << n;
        // Each button is named DC_URSB1 to DC_URSB4. None takes focus, and each has an accessible
        // name and an icon.
        EXPECT_EQ(DC->Bouton(n)->objectName(), QStringLiteral("DC_URSB") + QString::number(n));
        EXPECT_EQ(DC->Bouton(n)->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(DC->Bouton(n)->accessibleName().isEmpty());
        EXPECT_FALSE(DC->Bouton(n)->icon().isNull());
    }
}

TEST_F(DonneesTest, BoutonsEtatEtClic)
{
    // Extra widget whose enabled state must follow whether there is something to undo.
    QWidget btEnreg;
    DC->SetBtEnreg(&btEnreg);
    // An empty undo stack disables both the undo button and btEnreg.
    EXPECT_FALSE(DC->Bouton(1)->isEnabled());
    EXPECT_FALSE(btEnreg.isEnabled());
    Montrer({A.get()});
    Taper(GEdN, QStringLiteral("150"));
    QTest::keyClick(GEdN, Qt::Key_Tab);
    Repos();
    EXPECT_TRUE(DC->Bouton(1)->isEnabled());
    EXPECT_TRUE(btEnreg.isEnabled());
    // Nothing has been undone, so redo stays disabled.
    EXPECT_FALSE(DC->Bouton(3)->isEnabled());
    // Le bouton ne prend pas le focus : son clic fait d'abord prendre la
    // saisie en cours (160), puis l'annule.
    Taper(GEdN, QStringLiteral("160"));
    QTest::mouseClick(DC->Bouton(1), Qt::LeftButton);
    EXPECT_TRUE(GEdN->hasFocus());
    EXPECT_EQ(A->N, 150.0);
    EXPECT_EQ(NbEnregistrements(DC->PileDefaire()), 1);
    EXPECT_TRUE(DC->Bouton(3)->isEnabled());
    // Rétablir sans affichage entre deux : la valeur prise au clic revient,
    // pas une valeur d'avant restée de la lecture.
    DC->Redo();
    EXPECT_EQ(A->N, 160.0);
    DC->Undo();
    EXPECT_EQ(A->N, 150.0);
    // Entre deux clics, la boucle d'événements affiche les objets.
    Repos();
    EXPECT_EQ(GEdN->ReadText(), QStringLiteral("150.00"));
    // The second click undoes back to 100 and empties the stack, which disables both undo widgets.
    QTest::mouseClick(DC->Bouton(1), Qt::LeftButton);
    Repos();
    EXPECT_EQ(A->N, 100.0);
    EXPECT_FALSE(DC->Bouton(1)->isEnabled());
    EXPECT_FALSE(btEnreg.isEnabled());
    QTest::mouseClick(DC->Bouton(3), Qt::LeftButton);
    EXPECT_EQ(A->N, 150.0);
    EXPECT_TRUE(DC->Bouton(1)->isEnabled());
    EXPECT_TRUE(btEnreg.isEnabled());
    // Clear empties the stacks and disables the undo widgets again.
    DC->Clear();
    EXPECT_FALSE(DC->Bouton(1)->isEnabled());
    EXPECT_FALSE(btEnreg.isEnabled());
}

}  // namespace
