// Dialogue des propriétés du document : commentaire, propriétés, noms
// internes rangés avec les réglages, et l'état modifié du document.
#include "OutilsDocument.h"

#include "binding/CDoUndo.h"
#include "files/CFileHeader.h"
#include "files/UContrainteAdmissible.h"
#include "files/Uglob2.h"
#include "ui/UPropEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// BEL separates lines inside a stored value: "comments=a" BEL "b" is shown as "a\nb" in the memo.
const QChar BEL(0x07);
const QString Existe = QStringLiteral("la propriété existe déjà");

// First-column texts in row order.
QStringList Noms(const QTableWidget* g)
{
    QStringList l;
    for (int r = 0; r < g->rowCount(); ++r)
        l << g->item(r, 0)->text();
    return l;
}

void Cliquer(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

// Clic sur la cellule d'une grille, à l'endroit où elle est peinte ; avec
// `editer`, F2 ouvre ensuite son éditeur, rendu.
QLineEdit* CliquerCellule(QTableWidget* g, int r, int c, bool editer = false)
{
    // Clicking where the cell is painted selects it and makes it the current index, which F2 then
    // edits.
    const QRect zone = g->visualRect(g->model()->index(r, c));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, zone.center());
    if (!editer)
        return nullptr;
    QTest::keyClick(g, Qt::Key_F2);
    // L'éditeur de la cellule courante (un éditeur fermé peut attendre
    // encore sa destruction).
    return qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
}

// Un dialogue sur une fenêtre principale dont les réglages sont chargés ;
// `Montrer` l'exécute sur l'en-tête et laisse `action` le conduire.
class Proprietes : public ::testing::Test {
protected:
    EnvReglages env;
    TInteractionNotee port;
    QWidget principale;
    // Owned by principale as its Qt parent, so it is never deleted here.
    TWinReg* WR = nullptr;
    std::unique_ptr<TFPropEdit> dlg;
    TFileHeader FH;
    // Parent of the timers that Quand creates; they go away with the fixture.
    QObject minuteries;

    void SetUp() override
    {
        principale.setObjectName(QStringLiteral("FPrincipale"));
        WR = new TWinReg(&principale);
        WR->NomAppli = QStringLiteral("Kalvora");
        TWinReg::DefinirFenetrePrincipale(&principale);
        // Settings are loaded before the dialog is built.
        WR->ChargeReg(0);
        // The dialog needs an owner: ProprietesSansProprietaire shows that construction without
        // one ends the program.
        dlg = std::make_unique<TFPropEdit>(&principale);
    }
    void TearDown() override
    {
        // The dialog is destroyed before the main window reference is cleared.
        dlg.reset();
        TWinReg::DefinirFenetrePrincipale(nullptr);
    }

    // The watcher is registered before Executer because Executer runs the modal dialog and returns
    // only once the action has closed it. The returned value is Executer's result.
    bool Montrer(const std::function<void(TFPropEdit*)>& action)
    {
        Quand<TFPropEdit>(&minuteries, action);
        return dlg->Executer(FH, QString());
    }
};

// "auteur=x=y" splits at the first '=', giving the value "x=y". "note" has no '=' and still gets a
// row, and it is written back unchanged. The comments line moves to the end.
TEST_F(Proprietes, MontreLeCommentaireEtLesAutresLignesPuisLesRendTellesQuelles)
{
    FH.Strings() = {QStringLiteral("comments=a") + BEL + QStringLiteral("b"), QStringLiteral("auteur=x=y"),
                    QStringLiteral("note")};
    const bool ok = Montrer([](TFPropEdit* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Propriétés du fichier"));
        EXPECT_EQ(d->PCProp->currentIndex(), pgProprietes);
        EXPECT_EQ(d->MmComment->toPlainText(), QStringLiteral("a\nb"));
        EXPECT_EQ(Noms(d->VLEProp), (QStringList{QStringLiteral("auteur"), QStringLiteral("note")}));
        EXPECT_EQ(d->VLEProp->item(0, 1)->text(), QStringLiteral("x=y"));
        EXPECT_EQ(d->VLEProp->horizontalHeaderItem(0)->text(), QStringLiteral("Propriété"));
        EXPECT_EQ(d->VLEProp->horizontalHeaderItem(1)->text(), QStringLiteral("Valeur"));
        // Les noms ne s'éditent pas.
        EXPECT_FALSE(d->VLEProp->item(0, 0)->flags() & Qt::ItemIsEditable);
        Cliquer(d->BtOK);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(FH.Strings(), (QStringList{QStringLiteral("auteur=x=y"), QStringLiteral("note"),
                                         QStringLiteral("comments=a") + BEL + QStringLiteral("b")}));
}

// "Comments" is recognised regardless of case. Emptied, it is written back in lower case at the
// end, as "comments=".
TEST_F(Proprietes, CommentaireVideResteEnDerniereLigne)
{
    FH.Strings() = {QStringLiteral("Comments=ancien"), QStringLiteral("auteur=x")};
    Montrer([](TFPropEdit* d) {
        d->PCProp->setCurrentIndex(pgCommentaires);
        d->MmComment->setFocus();
        // Ctrl+A then Delete empties the memo.
        QTest::keyClick(d->MmComment, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(d->MmComment, Qt::Key_Delete);
        Cliquer(d->BtOK);
    });
    EXPECT_EQ(FH.Strings(), (QStringList{QStringLiteral("auteur=x"), QStringLiteral("comments=")}));
}

// The inputs are consumed in order. Each refused name brings the box back with that name as its
// default, so ValeursProposees holds the empty first default, then the four refused names. The
// fifth input, "lieu", is accepted.
TEST_F(Proprietes, AjouterRefuseUnNomExistantUnEgalOuRienEtLaBoiteRevient)
{
    FH.Strings() = {QStringLiteral("auteur=x")};
    // « Auteur » existe (casse indifférente), « a=b » s'écrirait « a=b= »,
    // le nom vide n'en est pas un, « comments » est la page du commentaire.
    port.Saisies = {QStringLiteral("Auteur"), QStringLiteral("a=b"), QString(), QStringLiteral("COMMENTS"),
                    QStringLiteral("lieu")};
    Montrer([](TFPropEdit* d) {
        Cliquer(d->BtAjouter);
        EXPECT_EQ(Noms(d->VLEProp), (QStringList{QStringLiteral("auteur"), QStringLiteral("lieu")}));
        Cliquer(d->BtOK);
    });
    EXPECT_EQ(port.Messages(), (QStringList{Existe, QStringLiteral("le nom d'une propriété ne peut contenir le caractère ="),
                                            QStringLiteral("le nom de la propriété ne peut être vide"), Existe}));
    // La boîte revient avec le nom refusé.
    EXPECT_EQ(port.ValeursProposees, (QStringList{QString(), QStringLiteral("Auteur"), QStringLiteral("a=b"),
                                                  QString(), QStringLiteral("COMMENTS")}));
    EXPECT_TRUE(port.Journal.contains(QStringLiteral("saisie: Propriétés du document / nom à créer?")));
    // The new property is stored with an empty value, and a comments line is appended even though
    // the header had none.
    EXPECT_EQ(FH.Strings(), (QStringList{QStringLiteral("auteur=x"), QStringLiteral("lieu="), QStringLiteral("comments=")}));
}

TEST_F(Proprietes, AjouterPuisRenoncerNeChangeRien)
{
    FH.Strings() = {QStringLiteral("auteur=x")};
    // The second scripted input ends the loop without adding anything, as the unchanged row list
    // shows.
    port.Saisies = {QStringLiteral("auteur"), QStringLiteral("\x1B")};
    Montrer([](TFPropEdit* d) {
        Cliquer(d->BtAjouter);
        EXPECT_EQ(Noms(d->VLEProp), QStringList{QStringLiteral("auteur")});
        Cliquer(d->BtOK);
    });
    // Only the first refusal is reported.
    EXPECT_EQ(port.Messages(), QStringList{Existe});
}

TEST_F(Proprietes, ValeurEncoreDansSonEditeurEtSautsDeLigneCollesEnBEL)
{
    FH.Strings() = {QStringLiteral("auteur=x"), QStringLiteral("lieu=Lyon")};
    Montrer([](TFPropEdit* d) {
        // Coller deux lignes dans la valeur de « auteur ».
        QLineEdit* ed = CliquerCellule(d->VLEProp, 0, 1, true);
        ASSERT_NE(ed, nullptr);
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QStringLiteral("Dupont\r\nbureau B"));
        QTest::keyClick(ed, Qt::Key_V, Qt::ControlModifier);
        // Return commits the first editor.
        QTest::keyClick(ed, Qt::Key_Return);
        // Taper dans « lieu » et valider par OK, l'éditeur encore ouvert.
        ed = CliquerCellule(d->VLEProp, 1, 1, true);
        ASSERT_NE(ed, nullptr);
        QTest::keyClick(ed, Qt::Key_End);
        QTest::keyClicks(ed, QStringLiteral(" 3e"));
        // OK à la souris : la valeur tapée n'a pas été validée par Entrée.
        Cliquer(d->BtOK);
    });
    EXPECT_EQ(FH.Strings(), (QStringList{QStringLiteral("auteur=Dupont") + BEL + QStringLiteral("bureau B"),
                                         QStringLiteral("lieu=Lyon 3e"), QStringLiteral("comments=")}));
    // Relu, la valeur garde ses deux lignes et l'en-tête ses lignes.
    EXPECT_EQ(FH.GetValeur(QStringLiteral("auteur")), QStringLiteral("Dupont\r\nbureau B"));
}

TEST_F(Proprietes, SupprimerDemandeConfirmation)
{
    FH.Strings() = {QStringLiteral("auteur=x"), QStringLiteral("lieu=Lyon")};
    // Answers are consumed one per question. The press with no chosen row asks nothing. The next
    // press gets Non and keeps both rows. The last gets Oui and removes "lieu".
    port.Reponses = {TReponse::Non, TReponse::Oui};
    Montrer([](TFPropEdit* d) {
        // Sans ligne choisie : rien.
        d->VLEProp->clearSelection();
        d->VLEProp->setCurrentIndex(QModelIndex());
        Cliquer(d->BtSupprimer);
        // A click on the name column of row 1 chooses "lieu".
        CliquerCellule(d->VLEProp, 1, 0);
        Cliquer(d->BtSupprimer);
        EXPECT_EQ(d->VLEProp->rowCount(), 2);
        CliquerCellule(d->VLEProp, 1, 0);
        Cliquer(d->BtSupprimer);
        EXPECT_EQ(Noms(d->VLEProp), QStringList{QStringLiteral("auteur")});
        Cliquer(d->BtOK);
    });
    EXPECT_EQ(port.Journal.filter(QStringLiteral("question")),
              (QStringList{QStringLiteral("question: supprimer la propriété lieu ?"),
                           QStringLiteral("question: supprimer la propriété lieu ?")}));
    EXPECT_EQ(FH.Strings(), (QStringList{QStringLiteral("auteur=x"), QStringLiteral("comments=")}));
}

TEST_F(Proprietes, BoutonsCachesSurLaPageDuCommentaire)
{
    Montrer([](TFPropEdit* d) {
        // Indexed by page: Add and Delete are hidden only on page 0, the comment page.
        const bool attendus[] = {false, true, true, true};
        for (int page = 0; page < 4; ++page) {
            QTabBar* onglets = d->PCProp->tabBar();
            // Switching through the tab bar follows the user's path, which is the path that
            // updates the buttons.
            QTest::mouseClick(onglets, Qt::LeftButton, {}, onglets->tabRect(page).center());
            EXPECT_EQ(d->PCProp->currentIndex(), page);
            EXPECT_EQ(d->BtAjouter->isVisible(), attendus[page]) << page;
            EXPECT_EQ(d->BtSupprimer->isVisible(), attendus[page]) << page;
        }
        EXPECT_EQ(d->PCProp->tabText(2), QStringLiteral("Noms internes"));
        EXPECT_EQ(d->VLENomsInternes->horizontalHeaderItem(0)->text(), QStringLiteral("nom interne"));
        EXPECT_EQ(d->VLENomsInternes->horizontalHeaderItem(1)->text(), QStringLiteral("propriété associée"));
        Cliquer(d->BtAnnuler);
    });
}

// The first input names an internal name and the second adds "lieu" to the properties. After
// Annuler, the header is unchanged, but the internal name is already stored in the settings as
// "REF=", with an empty associated property.
TEST_F(Proprietes, AnnulerLaisseLEnTeteMaisRangeLesNomsInternes)
{
    FH.Strings() = {QStringLiteral("comments=a") + BEL + QStringLiteral("b"), QStringLiteral("auteur=x")};
    const QStringList avant = FH.Strings();
    port.Saisies = {QStringLiteral("REF"), QStringLiteral("lieu")};
    const bool ok = Montrer([](TFPropEdit* d) {
        d->PCProp->setCurrentIndex(pgNomsInternes);
        Cliquer(d->BtAjouter);
        d->PCProp->setCurrentIndex(pgProprietes);
        Cliquer(d->BtAjouter);
        d->PCProp->setCurrentIndex(pgCommentaires);
        d->MmComment->setFocus();
        QTest::keyClicks(d->MmComment, QStringLiteral("zzz"));
        Cliquer(d->BtAnnuler);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(FH.Strings(), avant);
    EXPECT_EQ(WR->Magasin().Lire(TMagasinReg::Cle(QStringLiteral("FPropEdit"), QStringLiteral("HeaderData"))),
              QStringLiteral("REF="));
}

// "0,3" raises a single message containing "réel > 0" and leaves the dialog open; the second OK,
// with "0.3", passes.
TEST_F(Proprietes, ContrainteAdmissibleRefuseeAuOK)
{
    // « 0,3 » (virgule) est refusé : le dialogue reste ouvert ; corrigé en
    // 0.3, OK passe.
    FH.Strings() = {QStringLiteral("ContrainteAdmissible=0.25"), QStringLiteral("comments=")};
    const bool ok = Montrer([](TFPropEdit* d) {
        QLineEdit* ed = CliquerCellule(d->VLEProp, 0, 1, true);
        ASSERT_NE(ed, nullptr);
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed, QStringLiteral("0,3"));
        Cliquer(d->BtOK);
        EXPECT_TRUE(d->isVisible());
        ed = CliquerCellule(d->VLEProp, 0, 1, true);
        ASSERT_NE(ed, nullptr);
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed, QStringLiteral("0.3"));
        Cliquer(d->BtOK);
    });
    EXPECT_TRUE(ok);
    ASSERT_EQ(port.Messages().size(), 1);
    EXPECT_TRUE(port.Messages().first().contains(QStringLiteral("réel > 0"))) << port.Messages().first().toStdString();
    EXPECT_EQ(FH.Strings(), (QStringList{QStringLiteral("ContrainteAdmissible=0.3"), QStringLiteral("comments=")}));
}

TEST(ProprietesSansProprietaire, TermineLeProgramme)
{
    // The threadsafe style re-runs the test binary for the child process instead of forking the
    // running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InstallerInteraction(nullptr);
            TFPropEdit f(nullptr);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "FPropEdit ne peut être instanciée directement");
}

// ---------------------------------------------------------------- Dans le programme

class ProprietesDocument : public ::testing::Test {
protected:
    EnvReglages env;
    TInteractionNotee port;
    QTemporaryDir dossier;
    QString chemin;

    void SetUp() override
    {
        // Before each test, a fresh document is written with a memo, so that every test can check
        // the memo is kept.
        chemin = dossier.filePath(QStringLiteral("etude.KVR"));
        EcrireDocument(chemin, {QStringLiteral("comments=premier"), QStringLiteral("auteur=x")},
                       QStringLiteral("mémo"));
    }
    // Ouvre les propriétés depuis le menu et laisse `action` conduire.
    static void Proprietes(TSession& s, const std::function<void(TFPropEdit*)>& action)
    {
        // vu shows that the dialog really appeared. The watcher must be in place before trigger,
        // because the dialog is shown from within it.
        bool vu = false;
        Quand<TFPropEdit>(&s.FMinuteries, [&](TFPropEdit* d) {
            vu = true;
            action(d);
        });
        s.base->MiProprietes->trigger();
        EXPECT_TRUE(vu);
    }
};

TEST_F(ProprietesDocument, CommentaireChangeActiveEnregistrerEtDemandeALaFermeture)
{
    {
        // The inner scope closes the session before the file is read back.
        TSession s(QStringLiteral("1.0.0.0"), chemin);
        ASSERT_NE(s.base->Document(), nullptr);
        EXPECT_FALSE(s.base->AcFichEnr->isEnabled());
        Proprietes(s, [](TFPropEdit* d) {
            EXPECT_EQ(d->MmComment->toPlainText(), QStringLiteral("premier"));
            d->PCProp->setCurrentIndex(pgCommentaires);
            d->MmComment->setFocus();
            // Ctrl+End then Return adds a line, which is stored as BEL.
            QTest::keyClick(d->MmComment, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(d->MmComment, Qt::Key_Return);
            QTest::keyClicks(d->MmComment, QStringLiteral("second"));
            Cliquer(d->BtOK);
        });
        EXPECT_TRUE(s.base->AcFichEnr->isEnabled());
        EXPECT_TRUE(s.base->Document()->DU->Modified());
        // La fermeture demande ; Annuler la refuse, Oui enregistre.
        port.Reponses = {TReponse::Annuler, TReponse::Oui};
        EXPECT_FALSE(s.Fermer());
        ASSERT_TRUE(s.Fermer());
        EXPECT_EQ(port.Journal.filter(QStringLiteral("question3:")).size(), 2);
    }
    TFichPb relu;
    bool ok = false;
    bool modif = false;
    relu.Lire(chemin, ok, modif);
    ASSERT_TRUE(ok);
    // The comments line is moved last, and the memo, untouched by the dialog, is kept.
    EXPECT_EQ(relu.FH->Strings(),
              (QStringList{QStringLiteral("auteur=x"), QStringLiteral("comments=premier") + BEL + QStringLiteral("second")}));
    EXPECT_EQ(relu.MemoFich, QStringLiteral("mémo"));
    EXPECT_TRUE(port.Imprevus.isEmpty()) << port.Imprevus.join(QLatin1Char('|')).toStdString();
}

TEST_F(ProprietesDocument, ContrainteAdmissibleChangeeSAnnuleEtSeRetablit)
{
    // Replaces the document from SetUp with one holding a constraint.
    EcrireDocument(chemin, {QStringLiteral("ContrainteAdmissible=0.25"), QStringLiteral("comments=")},
                   QStringLiteral("mémo"));
    TSession s(QStringLiteral("1.0.0.0"), chemin);
    TFichPb* doc = s.base->Document();
    ASSERT_NE(doc, nullptr);
    Proprietes(s, [](TFPropEdit* d) {
        QLineEdit* ed = CliquerCellule(d->VLEProp, 0, 1, true);
        ASSERT_NE(ed, nullptr);
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed, QStringLiteral("0.4"));
        Cliquer(d->BtOK);
    });
    EXPECT_EQ(TexteContrainteAdmissible(*doc->FH), QStringLiteral("0.4"));
    ASSERT_TRUE(s.base->MiDefaire->isEnabled());
    // The change goes through undo, and the Défaire entry names it.
    EXPECT_EQ(s.base->MiDefaire->text(), QStringLiteral("&Défaire : contrainte admissible"));

    // Ctrl+Z dans la fenêtre : la valeur d'avant revient ; Ctrl+Y la remet.
    s.base->show();
    s.base->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.base.get()));
    const auto raccourci = [&](Qt::Key touche) {
        QTest::keyClick(s.base.get(), touche, Qt::ControlModifier);
        // A few event passes let the shortcut run before the value is checked.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    raccourci(Qt::Key_Z);
    EXPECT_EQ(TexteContrainteAdmissible(*doc->FH), QStringLiteral("0.25"));
    raccourci(Qt::Key_Y);
    EXPECT_EQ(TexteContrainteAdmissible(*doc->FH), QStringLiteral("0.4"));

    // Enregistrée avec le document.
    port.Reponses = {TReponse::Oui};
    ASSERT_TRUE(s.Fermer());
    TFichPb relu;
    bool ok = false;
    bool modif = false;
    relu.Lire(chemin, ok, modif);
    ASSERT_TRUE(ok);
    EXPECT_EQ(TexteContrainteAdmissible(*relu.FH), QStringLiteral("0.4"));
}

TEST_F(ProprietesDocument, AnnulerLaisseLeDocumentNonModifie)
{
    TSession s(QStringLiteral("1.0.0.0"), chemin);
    ASSERT_NE(s.base->Document(), nullptr);
    const QStringList avant = s.base->Document()->FH->Strings();
    Proprietes(s, [](TFPropEdit* d) {
        d->PCProp->setCurrentIndex(pgCommentaires);
        d->MmComment->setFocus();
        QTest::keyClicks(d->MmComment, QStringLiteral("zzz"));
        Cliquer(d->BtAnnuler);
    });
    EXPECT_EQ(s.base->Document()->FH->Strings(), avant);
    // Annuler leaves Enregistrer disabled, and closing asks nothing.
    EXPECT_FALSE(s.base->AcFichEnr->isEnabled());
    EXPECT_TRUE(s.Fermer());
    EXPECT_TRUE(port.Journal.filter(QStringLiteral("question3:")).isEmpty());
}

TEST_F(ProprietesDocument, NomsInternesSurviventAuRedemarrage)
{
    // One input supplies the internal name; its associated property is then typed into column 1.
    port.Saisies = {QStringLiteral("REF")};
    {
        TSession s(QStringLiteral("1.0.0.0"), chemin);
        Proprietes(s, [](TFPropEdit* d) {
            QTabBar* onglets = d->PCProp->tabBar();
            QTest::mouseClick(onglets, Qt::LeftButton, {}, onglets->tabRect(pgNomsInternes).center());
            Cliquer(d->BtAjouter);
            QLineEdit* ed = CliquerCellule(d->VLENomsInternes, 0, 1, true);
            ASSERT_NE(ed, nullptr);
            QTest::keyClicks(ed, QStringLiteral("reference"));
            // Even with Annuler, the internal name is kept in the settings that the session writes
            // on closing.
            Cliquer(d->BtAnnuler);
        });
        ASSERT_TRUE(s.Fermer());
    }
    // Un autre document, au démarrage suivant, montre les mêmes noms.
    const QString autre = dossier.filePath(QStringLiteral("autre.KVR"));
    // A document with an empty header shows that the names come from the settings, not from the
    // document.
    EcrireDocument(autre, {});
    TSession s(QStringLiteral("1.0.0.0"), autre);
    Proprietes(s, [](TFPropEdit* d) {
        ASSERT_EQ(d->VLENomsInternes->rowCount(), 1);
        EXPECT_EQ(d->VLENomsInternes->item(0, 0)->text(), QStringLiteral("REF"));
        EXPECT_EQ(d->VLENomsInternes->item(0, 1)->text(), QStringLiteral("reference"));
        Cliquer(d->BtAnnuler);
    });
}

TEST_F(ProprietesDocument, SansDocumentLaCommandeNeFaitRien)
{
    // No document is opened, so the command must not show the dialog.
    TSession s(QStringLiteral("1.0.0.0"), QString());
    ASSERT_EQ(s.base->Document(), nullptr);
    bool vu = false;
    Quand<TFPropEdit>(&s.FMinuteries, [&](TFPropEdit* d) {
        vu = true;
        // If the dialog did appear, rejecting it keeps the test from hanging.
        d->reject();
    });
    s.base->MiProprietes->trigger();
    EXPECT_FALSE(vu);
}

} // namespace
