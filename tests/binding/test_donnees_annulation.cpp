// Piles d'annulation du contrôleur de données : les quatre natures
// d'enregistrement, les identités relues, la liste déroulante, la
// réentrance ; affichage et lecture fusionnés.
#include "binding/CDataControl.h"

#include "util/StringUtils.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The same separators as the record texts: E1 between records, E2 between fields, E3 after values.
const QChar E1(0x0001), E2(0x0002), E3(0x0003);

// Pointer in the hex form that records use for identities.
QString Id(const void* p)
{
    return EntierVersHex(quint64(quintptr(p)));
}

// Edited object with a single text field, bound to GEdRepere.
struct TFiche {
    QString repere;
};

// Procédure d'annulation d'essai : note ses appels et rend ce que
// l'opération inverse recevra.
QStringList AppelsProc;
// Logs "UR:data" and prefixes the data for the next inverse call. An undo of "d" logs the data and
// passes "refaire d" to the following redo.
void ProcEssai(TDataControl*, int UR, QString& URdata)
{
    AppelsProc << QString::number(UR) + QLatin1Char(':') + URdata;
    URdata = (UR == urAnnuler ? QStringLiteral("refaire ") : QStringLiteral("défaire ")) + URdata;
}

// Fixture without a tab bar: the objects to edit come from selection through the two selection
// callbacks.
class AnnulationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AppelsProc is global, so it is cleared before each test.
        AppelsProc.clear();
        fenetre = std::make_unique<QWidget>();
        auto* d = new QVBoxLayout(fenetre.get());
        DC = new TDataControl(fenetre.get());
        DC->setObjectName(QStringLiteral("DC"));
        GEdRepere = new TdcGenEdit(fenetre.get());
        GEdRepere->setObjectName(QStringLiteral("GEdRepere"));
        GEdRepere->SetGE_TypeVal(_string);
        GEdRepere->SetDataControl(DC);
        d->addWidget(DC);
        d->addWidget(GEdRepere);
        // Undo restores the recorded selection through OnSetSelectionObjets, and the next display
        // reads it through OnGetObjetsAEditer.
        DC->OnGetObjetsAEditer = [this] { return selection; };
        DC->OnSetSelectionObjets = [this](const ArrayOfPointer& objs) { selection = objs; };
        DC->OnAfficher = [this](void* p) {
            if (p)
                GEdRepere->AfficherValeurS(static_cast<TFiche*>(p)->repere);
        };
        DC->OnLireFiche = [this](void* p) {
            GEdRepere->LireValeurS(static_cast<TFiche*>(p)->repere);
        };
        DC->OnDebutAffichage = [this](QObject*) { ++cycles; };
        fenetre->show();
        QApplication::setActiveWindow(fenetre.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
    }
    void TearDown() override
    {
        fenetre.reset();
        // Removes the list chooser installed by ListeDeroulanteAnnulePlusieursPas.
        InstallerChoixListeUR(nullptr);
    }
    void Repos()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> fenetre;
    TDataControl* DC = nullptr;
    TdcGenEdit* GEdRepere = nullptr;
    ArrayOfPointer selection;
    int cycles = 0;
};

TEST_F(AnnulationTest, ProcedureCodeeEnLettresAllerEtRetour)
{
    int changes = 0;
    DC->OnDataChanged = [&](QObject*) { ++changes; };
    const QString donnees = QStringLiteral("é") + E2 + QStringLiteral("x");
    DC->DCdatachange(&ProcEssai, QStringLiteral("Proc"), donnees);
    EXPECT_EQ(changes, 1);
    const QString pile = DC->PileDefaire();
    // Procedure record: kind '2', name, empty id field, procedure address in hex, then the encoded
    // data.
    EXPECT_TRUE(pile.startsWith(QStringLiteral("2Proc") + E2 + E2 + EntierVersHex(quintptr(&ProcEssai)) + E2));
    // Les données codées n'ont que des lettres A à P : aucun séparateur.
    const QString code = pile.mid(pile.lastIndexOf(E2) + 1);
    EXPECT_EQ(code, QString::fromLatin1(CoderDecoderTexte(TexteVersAnsi(donnees), QLatin1Char('C'))));
    // Each call receives the data returned by the previous one. OnDataChanged fires only for the
    // original change, not for undo or redo.
    DC->Undo();
    DC->Redo();
    DC->Undo();
    EXPECT_EQ(AppelsProc, (QStringList{QStringLiteral("11:") + donnees,
                                       QStringLiteral("12:refaire ") + donnees,
                                       QStringLiteral("11:défaire refaire ") + donnees}));
    EXPECT_EQ(changes, 1);
}

TEST_F(AnnulationTest, ControleurEnfantDefaitSaPropreAction)
{
    TDataControl enfant(fenetre.get());
    enfant.DCdatachange(&ProcEssai, QStringLiteral("Dans l'enfant"), QStringLiteral("d"));
    // A kind '3' record stores only the child controller's id. Undo makes the child undo its own
    // latest record, moving it to the child's redo stack.
    DC->DCdatachange(&enfant, QStringLiteral("Enfant"));
    const QString enreg = QStringLiteral("3Enfant") + E2 + E2 + Id(&enfant);
    EXPECT_EQ(DC->PileDefaire(), enreg);
    DC->Undo();
    EXPECT_EQ(AppelsProc, QStringList{QStringLiteral("11:d")});
    EXPECT_TRUE(enfant.PileDefaire().isEmpty());
    EXPECT_FALSE(enfant.PileRefaire().isEmpty());
    EXPECT_EQ(DC->PileRefaire(), enreg);
    DC->Redo();
    EXPECT_EQ(AppelsProc.size(), 2);
    EXPECT_EQ(DC->PileDefaire(), enreg);
}

TEST_F(AnnulationTest, OperationsDOngletsConfieesALaBarre)
{
    // Minimal bar: no selection, but it logs tab-operation undos.
    struct TBarre : TTabControl {
        QStringList recus;
        ArrayOfPointer ObjTabsSel() const override { return {}; }
        void SetObjSel(const ArrayOfPointer&) override {}
        void AnnulerRetablir(int UR, const QString& payload) override
        {
            recus << QString::number(UR) + QLatin1Char(':') + payload;
        }
    };
    auto barre = std::make_unique<TBarre>();
    DC->SetTabControl(barre.get());
    DC->EnregistrerActionOnglets(QStringLiteral("Renommer un onglet"), QStringLiteral("Rb") + E3 + QStringLiteral("a"));
    // Tab record: kind '0', name, empty id field, payload kept verbatim.
    EXPECT_EQ(DC->PileDefaire(), QStringLiteral("0Renommer un onglet") + E2 + E2 + QStringLiteral("Rb") + E3 + QStringLiteral("a"));
    EXPECT_TRUE(DC->PileRefaire().isEmpty());
    DC->Undo();
    EXPECT_EQ(barre->recus, QStringList{QStringLiteral("11:Rb") + E3 + QStringLiteral("a")});
    // L'enregistrement inverse est l'affaire de la barre.
    EXPECT_TRUE(DC->PileRefaire().isEmpty());
    // The inverse of an undo lands on the redo stack.
    DC->EmpilerInverse(urAnnuler, TDataControl::ComposerAction(QLatin1Char('0'), QStringLiteral("n"), {}, QStringLiteral("p")));
    EXPECT_EQ(DC->PileRefaire(), QStringLiteral("0n") + E2 + E2 + QStringLiteral("p"));
    EXPECT_TRUE(DC->PileDefaire().isEmpty());
    // Une barre détruite se retire du contrôleur.
    barre.reset();
    EXPECT_EQ(DC->TabControl(), nullptr);
    DC->Redo();  // sans barre, l'enregistrement est abandonné
    EXPECT_TRUE(DC->PileRefaire().isEmpty());
}

TEST_F(AnnulationTest, SelectionEnregistreeSeulementHorsAnnulation)
{
    DC->SetURtext(QStringLiteral("Sélection"));
    // An empty payload records nothing; a non-empty one makes a kind '0' record named by the
    // controller's own undo name.
    DC->SelChange(QStringLiteral("ignoré"), QString());
    EXPECT_TRUE(DC->PileDefaire().isEmpty());
    DC->SelChange(QStringLiteral("ignoré"), QStringLiteral("charge"));
    EXPECT_EQ(DC->PileDefaire(), QStringLiteral("0Sélection") + E2 + E2 + QStringLiteral("charge"));
}

TEST_F(AnnulationTest, IdentitesInconnuesIgnorees)
{
    TFiche f{QStringLiteral("avant")};
    // Comme une fenêtre : seule une fiche qu'elle connaît est sélectionnée.
    DC->OnSetSelectionObjets = [&](const ArrayOfPointer& objs) {
        selection.clear();
        for (void* o : objs)
            if (o == &f)
                selection << o;
    };
    selection = {&f};
    DC->Afficher();
    Repos();
    const QString relais = Id(GEdRepere->Relais());
    // Un relais disparu, puis le relais vivant ; un objet inconnu en second.
    const QString reste = QStringLiteral("DEADBEEF") + E2 + QStringLiteral("x") + E3 + E2 + relais + E2
                          + QStringLiteral("r") + E3 + QStringLiteral("s") + E3 + E2;
    DC->EmpilerInverse(urRetablir, TDataControl::ComposerAction(QLatin1Char('1'), QStringLiteral("Essai"),
                                                                 Id(&f) + QStringLiteral(" 1234"), reste));
    // Only f and the live relay survive. f gets "r", and the inverse record holds f's previous
    // value "avant".
    DC->Undo();
    EXPECT_EQ(f.repere, QStringLiteral("r"));
    EXPECT_EQ(selection, ArrayOfPointer{&f});
    EXPECT_EQ(DC->PileRefaire(), QStringLiteral("1Essai") + E2 + Id(&f) + E2 + relais + E2
                                     + QStringLiteral("avant") + E3 + E2);
    // Contrôleur enfant et procédure inconnus : enregistrements abandonnés.
    DC->EmpilerInverse(urRetablir, TDataControl::ComposerAction(QLatin1Char('3'), QStringLiteral("e"), {}, QStringLiteral("1234")));
    DC->EmpilerInverse(urRetablir, TDataControl::ComposerAction(QLatin1Char('2'), QStringLiteral("p"), {}, QStringLiteral("1234") + E2 + QStringLiteral("BGCG")));
    DC->Undo();
    DC->Undo();
    EXPECT_TRUE(DC->PileDefaire().isEmpty());
    EXPECT_TRUE(AppelsProc.isEmpty());
}

TEST_F(AnnulationTest, AnnulerPileVideDemandeQuandMemeUnAffichage)
{
    Repos();
    cycles = 0;
    // Undo and redo on empty stacks still request one display, deferred like any other.
    DC->Undo();
    DC->Redo();
    EXPECT_EQ(cycles, 0);
    Repos();
    EXPECT_EQ(cycles, 1);
}

TEST_F(AnnulationTest, PasDAnnulationDansUneAnnulation)
{
    // The procedure is a captureless lambda used as a function pointer, so its state must be
    // static.
    static TDataControl* dc = nullptr;
    static int appels = 0;
    dc = DC;
    appels = 0;
    const auto proc = [](TDataControl*, int, QString&) {
        ++appels;
        // These nested calls execute nothing while an undo is running. Only "b" is undone and the
        // flag is clear afterwards.
        dc->Undo();  // n'exécute rien, demande seulement un affichage
        dc->Redo();
    };
    DC->DCdatachange(proc, QStringLiteral("a"), QStringLiteral("1"));
    DC->DCdatachange(proc, QStringLiteral("b"), QStringLiteral("2"));
    DC->Undo();
    EXPECT_EQ(appels, 1);
    EXPECT_EQ(TDataControl::NomAction(DC->PileDefaire()), QStringLiteral("a"));
    EXPECT_EQ(TDataControl::NomAction(DC->PileRefaire()), QStringLiteral("b"));
    EXPECT_FALSE(DC->UndoRedoEnCours());
}

TEST_F(AnnulationTest, NouvelleActionVideLaPileDeRetablissement)
{
    DC->DCdatachange(&ProcEssai, QStringLiteral("a"), QStringLiteral("1"));
    DC->Undo();
    ASSERT_TRUE(DC->CanRedo());
    DC->DCdatachange(&ProcEssai, QStringLiteral("b"), QStringLiteral("2"));
    EXPECT_FALSE(DC->CanRedo());
    EXPECT_EQ(TDataControl::NomAction(DC->PileDefaire()), QStringLiteral("b"));
}

TEST_F(AnnulationTest, ListeDeroulanteAnnulePlusieursPas)
{
    QString texteVu;
    QPoint pointVu;
    int reponse = 1;
    // Stub list: records the text and position, checks the sizes passed, and returns the chosen
    // row.
    InstallerChoixListeUR([&](const QPoint& p, const QString& t, int hauteur, int mini, int maxi) {
        texteVu = t;
        pointVu = p;
        EXPECT_EQ(hauteur, 100);
        EXPECT_EQ(mini, 100);
        EXPECT_EQ(maxi, 500);
        return reponse;
    });
    for (const char* nom : {"un", "deux", "trois"})
        DC->DCdatachange(&ProcEssai, QString::fromLatin1(nom), QStringLiteral("x"));
    DC->resize(72, 24);
    // The list shows the newest record first, one per CRLF line. Row 1 undoes two records, leaving
    // "un".
    DC->ListeUndoRedo(urAnnuler);
    EXPECT_EQ(texteVu, QStringLiteral("trois\r\ndeux\r\nun"));
    // The undo list opens under the bar at x 0; the redo list at x 36, past the 24-wide undo and
    // 12-wide list buttons.
    EXPECT_EQ(pointVu, DC->mapToGlobal(QPoint(0, 24)));
    EXPECT_EQ(AppelsProc.size(), 2);
    EXPECT_EQ(TDataControl::NomAction(DC->PileDefaire()), QStringLiteral("un"));
    // Row 0 redoes a single record, bringing "deux" back.
    reponse = 0;
    DC->ListeUndoRedo(urRetablir);
    EXPECT_EQ(texteVu, QStringLiteral("deux\r\ntrois"));
    EXPECT_EQ(pointVu, DC->mapToGlobal(QPoint(36, 24)));
    EXPECT_EQ(TDataControl::NomAction(DC->PileDefaire()), QStringLiteral("deux"));
    // -1 runs nothing, so the procedure call count stays at 3.
    reponse = -1;
    DC->ListeUndoRedo(urAnnuler);
    EXPECT_EQ(AppelsProc.size(), 3);
}

TEST_F(AnnulationTest, EchappementDesSeparateurs)
{
    // Escaping must remove every separator, round-trip exactly, and leave ordinary text such as
    // "100.00" unchanged.
    const QString brut = QStringLiteral("a") + E1 + E2 + E3 + QChar(0x0010) + QStringLiteral("PB");
    const QString echappe = EchapperValeurUR(brut);
    EXPECT_FALSE(echappe.contains(E1));
    EXPECT_FALSE(echappe.contains(E2));
    EXPECT_FALSE(echappe.contains(E3));
    EXPECT_EQ(RestaurerValeurUR(echappe), brut);
    EXPECT_EQ(EchapperValeurUR(QStringLiteral("100.00")), QStringLiteral("100.00"));
}

TEST(Fusion, LectureEtAffichageFusionnes)
{
    struct Cas {
        const char* orig;
        const char* affi;
        const char* attendu;
    };
    // Reading: each non-empty displayed field replaces the original field, and empty ones keep it.
    // For example, "a;b;c" with ";x;" gives "a;x;c"; an empty display keeps "a;b".
    const Cas lectures[] = {
        {"a;b;c", ";x;", "a;x;c"},
        {"a", ";;z", "a;;z"},
        {"", "p", "p"},
        {"a;b", "", "a;b"},
    };
    for (const Cas& c : lectures)
        EXPECT_EQ(TdcBaseRelais::LectureFusionnee(QString::fromLatin1(c.orig), QString::fromLatin1(c.affi),
                                                  QLatin1Char(';')),
                  QString::fromLatin1(c.attendu))
            << c.orig << " / " << c.affi;
    // Display: equal fields stay and different ones are blanked. The original's field count wins,
    // so "a;b;c" against "a" gives "a;;" and "a" against "a;b" gives "a".
    const Cas affichages[] = {
        {"a;b;c", "a;x;c", "a;;c"},
        {"a;b;c", "a", "a;;"},
        {"a", "a;b", "a"},
        {"", "", ""},
    };
    for (const Cas& c : affichages)
        EXPECT_EQ(TdcBaseRelais::AffichageFusionne(QString::fromLatin1(c.orig), QString::fromLatin1(c.affi),
                                                   QLatin1Char(';')),
                  QString::fromLatin1(c.attendu))
            << c.orig << " / " << c.affi;
}

}  // namespace
