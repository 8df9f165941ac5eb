// Rapport imprimé et PDF, dépôt d'un document sur la fenêtre, reprise de la
// copie automatique après un arrêt anormal : la fenêtre de base hors écran,
// de vrais événements, le port d'interaction scripté.
#include "binding/CDataControl.h"
#include "binding/CTabControl.h"
#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"
#include "docs/CDocFich.h"
#include "files/Uglob2.h"
#include "settings/CwinReg.h"
#include "ui/UBaseM2.h"
#include "ui/URapport.h"
#include "ui/UReprise.h"
#include "ui/Ukalvora.h"
#include "util/Interaction.h"

#include "TextePdf.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QToolBar>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one. The tests use it to compare a document's bytes before and after, and to search a
// PDF's raw bytes.
QByteArray LireOctets(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A single pass only handles events already queued when it starts. Repeating it five times also
// runs events posted while earlier ones were handled, such as queued slots and deferred openings,
// before the test looks at the window.
void Repos()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Toutes les lignes de la note de ce calcul, entières, dans le PDF.
void NoteDansLePdf(const TCalcul& C, const TTextePdf& pdf)
{
    // The note is split on CRLF, and blank or whitespace-only lines are skipped. Each remaining
    // line, with its whitespace simplified, must appear as a whole line of the extracted PDF text,
    // so a note line that is cut, wrapped or missing fails with the tab name and the line.
    for (const QString& l : TexteNdc(C.nomtab, *C.DAP).split(QStringLiteral("\r\n"))) {
        if (!l.simplified().isEmpty()) {
            EXPECT_TRUE(pdf.lignes.contains(l.simplified())) << C.nomtab.toStdString() << " : " << l.toStdString();
        }
    }
}

// Each test gets a fresh temporary directory that holds the settings, the current directory and a
// writable copy of the example document. The scripted interaction port supplies answers from
// Reponses and file names from Saisies, and records each message in Journal and each file dialog
// in Dialogues.
class RapportFenetre : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    std::unique_ptr<TInteractionScriptee> script;
    std::unique_ptr<TFBaseM2> base;
    QString doc;

    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        // Settings are redirected both through the environment and through QSettings, so nothing
        // the window stores or loads touches the user's real configuration, and every test starts
        // with empty settings. Child processes started from this environment inherit the variable.
        qputenv("XDG_CONFIG_HOME", dossier.filePath(QStringLiteral("config")).toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dossier.filePath(QStringLiteral("config")));
        // CopieSansNom builds its path from the current directory, so copies of unnamed documents
        // land in the temporary directory.
        QDir::setCurrent(dossier.path());
        script = std::make_unique<TInteractionScriptee>();
        doc = Copier(QStringLiteral("semelle.KVR"));
    }

    void TearDown() override
    {
        // The undo stack is cleared and the document marked unmodified before closing, so the
        // close meets nothing to save. The script is reset only after the window is gone.
        if (base) {
            base->DC->Clear();
            base->DF->SetModified(false);
            base->close();
            base.reset();
        }
        script.reset();
    }

    QString Copier(const QString& nom)
    {
        const QString chemin = dossier.filePath(nom);
        // QFile::copy fails when the destination exists, so any earlier file of that name is
        // removed first.
        QFile::remove(chemin);
        EXPECT_TRUE(QFile::copy(QStringLiteral(KALVORA_RACINE "/examples/semelle_biaxiale.KVR"), chemin));
        // The copy may keep the example's permissions; making it owner read/write lets tests save
        // over it and change its file time.
        QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner);
        return chemin;
    }

    // The arguments act as the command line the document layer reads at startup: {doc} opens the
    // document, while an empty list starts with no document. The window must be active before
    // QTest mouse and key events are sent. Recovery questions are asked during this start, so
    // answers must be queued in the script beforehand.
    void Demarrer(const QStringList& arguments = {})
    {
        base = std::make_unique<TFBaseM2>();
        TWinReg::DefinirFenetrePrincipale(base.get());
        base->DF->ArgumentsLC = arguments;
        base->DebutAppli(new TFKalvora);
        base->resize(1100, 800);
        base->show();
        QApplication::setActiveWindow(base.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(base.get()));
        Repos();
    }

    // Le mémo du document ouvert (le contrôle lié ne se lit pas
    // directement).
    QString MemoDuDocument() const
    {
        // EXPECT_NE records the failure without stopping the test, and the ternary still avoids
        // dereferencing a null document.
        EXPECT_NE(base->Document(), nullptr);
        return base->Document() ? base->Document()->MemoFich : QString();
    }

    TCalcul* Calcul(int ix) const
    {
        // The dynamic_cast yields null for a tab whose object is not a TCalcul. The tests use
        // indices 1 to 3 for the three calculations of the example.
        return dynamic_cast<TCalcul*>(static_cast<TObjTab*>(base->TC->GetObjet(ix)));
    }

    void ClicOnglet(int ix, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The click lands at the tab's centre, as a user's would. An empty rectangle means there
        // is no such tab, and the assert stops the helper. With Ctrl, the tab is added to the
        // current selection.
        const QRect r = base->TC->RectTab(ix);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(base->TC, Qt::LeftButton, mods, r.center());
        Repos();
    }

    void TaperDansLeMemo(const QString& texte)
    {
        // The click gives the memo focus, and Ctrl+End puts the cursor after the last character,
        // so the typed text is appended. EnregistrerTousChangements then commits the pending edit
        // to the document before the test checks Modified.
        QTest::mouseClick(base->MemoFich->viewport(), Qt::LeftButton);
        QTest::keyClick(base->MemoFich, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(base->MemoFich, texte);
        EnregistrerTousChangements();
        Repos();
    }

    // Choisit une commande du menu « &Fichiers » comme un utilisateur : le
    // menu ouvert, l'élément cliqué.
    void Commande(QAction* action)
    {
        // The menu must be exposed before actionGeometry returns a usable rectangle. A dialog
        // opened by the action runs inside this click, so its answers must already be queued in
        // the script.
        QMenu* fichiers = base->menuBar()->findChild<QMenu*>(QStringLiteral("MiFichiers"));
        ASSERT_NE(fichiers, nullptr);
        fichiers->popup(base->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fichiers));
        const QRect r = fichiers->actionGeometry(action);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(fichiers, Qt::LeftButton, Qt::NoModifier, r.center());
        Repos();
    }
};

TEST_F(RapportFenetre, CommandesDuMenuFichiersSuiventLeDocument)
{
    // Without a document, both commands are disabled; opening one enables them.
    Demarrer();
    QMenu* fichiers = base->menuBar()->findChild<QMenu*>(QStringLiteral("MiFichiers"));
    ASSERT_NE(fichiers, nullptr);
    QStringList textes;
    for (QAction* a : fichiers->actions())
        textes << a->text();
    EXPECT_TRUE(textes.contains(QStringLiteral("Imprimer...")));
    EXPECT_TRUE(textes.contains(QStringLiteral("Exporter en PDF...")));
    EXPECT_FALSE(base->MiImprimer->isEnabled());
    EXPECT_FALSE(base->MiExporterPdf->isEnabled());
    ASSERT_TRUE(base->DF->Ouvrir(doc));
    Repos();
    EXPECT_TRUE(base->MiImprimer->isEnabled());
    EXPECT_TRUE(base->MiExporterPdf->isEnabled());
}

// Onglet du mémo sélectionné : tout le document, le mémo en première page,
// puis une page par calcul, chacune avec sa note entière et son dessin en
// vecteurs (aucune image dans le PDF).
TEST_F(RapportFenetre, ExportDuDocumentEntier)
{
    Demarrer({doc});
    const QString pdf = dossier.filePath(QStringLiteral("semelle.pdf"));
    // The scripted save dialog returns this path. Dialogues records the name it was offered, which
    // is derived from semelle.KVR.
    script->Saisies << pdf;
    Commande(base->MiExporterPdf);
    ASSERT_TRUE(QFileInfo::exists(pdf)) << script->Journal.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(script->Dialogues.size(), 1);
    EXPECT_EQ(script->Dialogues[0].nomPropose, QStringLiteral("semelle.pdf"));
    const TTextePdf t = LirePdf(pdf);
    // Le mémo, le récapitulatif, puis les trois calculs.
    EXPECT_EQ(t.pages, 5);
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("Récapitulatif des calculs")));
    for (int ix = 1; ix < 4; ++ix) {
        NoteDansLePdf(*Calcul(ix), t);
        EXPECT_TRUE(t.lignes.contains(QStringLiteral("Onglet : ") + Calcul(ix)->nomtab));
        EXPECT_TRUE(t.lignes.contains(QStringLiteral("Repère : ") + Calcul(ix)->DAP->Repere.simplified()));
    }
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("page 1 / 5")));
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("Mémo du document")));
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("Document : ") + doc));
    // The raw PDF is searched for an image XObject marker: the drawing passes only if no bitmap
    // was embedded.
    EXPECT_FALSE(LireOctets(pdf).contains("/Subtype /Image")) << "le dessin doit être en vecteurs";
    // Rien n'a modifie au document.
    EXPECT_FALSE(base->DF->Modified());
}

// Deux onglets de calcul sélectionnés : eux seuls, sans le mémo.
TEST_F(RapportFenetre, ExportDesOngletsSelectionnes)
{
    Demarrer({doc});
    ClicOnglet(1);
    // Ctrl-clicking tab 3 keeps tab 1 selected, so two calculations are selected.
    ClicOnglet(3, Qt::ControlModifier);
    ASSERT_TRUE(base->TC->GetSelection(1));
    ASSERT_TRUE(base->TC->GetSelection(3));
    const QString pdf = dossier.filePath(QStringLiteral("deux.pdf"));
    QString erreur;
    // The second argument limits the report to the selected tabs: two pages, one per calculation.
    // With false, the whole five-page document is written again over the same file.
    ASSERT_TRUE(base->EcrireRapportPdf(pdf, true, erreur)) << erreur.toStdString();
    const TTextePdf t = LirePdf(pdf);
    EXPECT_EQ(t.pages, 2);
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("Onglet : ") + Calcul(1)->nomtab));
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("Onglet : ") + Calcul(3)->nomtab));
    EXPECT_FALSE(t.lignes.contains(QStringLiteral("Onglet : ") + Calcul(2)->nomtab));
    EXPECT_FALSE(t.lignes.contains(QStringLiteral("Mémo du document")));
    EXPECT_FALSE(t.lignes.contains(QStringLiteral("Récapitulatif des calculs")));
    // Sans la sélection : tout le document, récapitulatif compris.
    ASSERT_TRUE(base->EcrireRapportPdf(pdf, false, erreur)) << erreur.toStdString();
    EXPECT_EQ(LirePdf(pdf).pages, 5);
}

// L'imprimante reçoit les mêmes pages que le PDF.
TEST_F(RapportFenetre, ImprimanteSansDialogue)
{
    Demarrer({doc});
    const QString sortie = dossier.filePath(QStringLiteral("imprime.pdf"));
    // An output file with PdfFormat makes the printer write a PDF instead of printing, so the same
    // reader can check the pages. false prints the whole document, memo and summary included.
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setOutputFormat(QPrinter::PdfFormat);
    imprimante.setOutputFileName(sortie);
    ASSERT_TRUE(base->ImprimerSansDialogue(imprimante, false));
    const TTextePdf t = LirePdf(sortie);
    EXPECT_EQ(t.pages, 5);
    NoteDansLePdf(*Calcul(2), t);
}

// « Imprimer... » montre l'aperçu, nommé, sur l'imprimante.
TEST_F(RapportFenetre, ImprimerMontreLApercu)
{
    Demarrer({doc});
    QString vu;
    // L'aperçu peint ses pages avant de se montrer : on le guette, puis on
    // le ferme comme avec Échap.
    QTimer guet;
    // The preview is modal and blocks inside Commande, so a 50 ms timer polls for the active modal
    // dialog, records its objectName and accessibleName, and rejects it so that Commande returns.
    // vu stays empty if no preview appears.
    QObject::connect(&guet, &QTimer::timeout, [&vu] {
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            vu = d->objectName() + QLatin1Char('|') + d->accessibleName();
            d->reject();
        }
    });
    guet.start(50);
    Commande(base->MiImprimer);
    EXPECT_EQ(vu, QStringLiteral("DlgApercu|Aperçu avant impression"));
}

// Un calcul sans solution : ses données et sa ligne d'état.
TEST(Rapport, CalculSansSolutionDonneDonneesEtEtat)
{
    // A unit square loaded only in traction has no solution. The status text returned by
    // StatutCalcul must equal what the calculation wrote to the info panel of the window-less
    // calculation window.
    TDonneesAppli DA;
    DA.InitDA();
    DA.Data.txtcoo = QStringLiteral("0 0\r\n0 1\r\n1 1\r\n1 0\r\n");
    DA.Data.TN = -100; // traction : rien ne l'équilibre
    TFenetreCalculSansEcran F;
    Calculer(DA, F);
    ASSERT_FALSE(DA.Data.calcul_ok);
    const QString statut = StatutCalcul(DA);
    EXPECT_EQ(statut, F.PnInfo);
    EXPECT_FALSE(statut.isEmpty());
    QTemporaryDir dossier;
    const QString pdf = dossier.filePath(QStringLiteral("r.pdf"));
    // A report with one calculation, no memo and no summary gives one page. Since no file name is
    // set, the header shows the unsaved-document wording.
    TDocumentRapport doc;
    doc.calculs.append(TCalculRapport{QStringLiteral("traction"), &DA, statut});
    TRapport rapport(doc);
    QString erreur;
    ASSERT_TRUE(rapport.EcrirePdf(pdf, erreur)) << erreur.toStdString();
    const TTextePdf t = LirePdf(pdf);
    EXPECT_EQ(t.pages, 1);
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("État du calcul : ") + statut));
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("N = -100.00")));
    EXPECT_TRUE(t.lignes.contains(QStringLiteral("Document : (document non enregistré)")));
}

// Découpe : une note longue continue sur les pages suivantes, le dessin
// vient après sa dernière ligne, aucune ligne n'est perdue ni répétée.
TEST(Rapport, DecoupeDUneNoteLongue)
{
    TDonneesAppli DA;
    DA.InitDA();
    QString coo;
    // 120 vertices on a circle of radius 2, walked clockwise because the angle is negated. Listing
    // them makes the note longer than one page.
    for (int i = 0; i < 120; ++i) {
        const double a = -2 * 3.14159265358979 * i / 120;
        coo += QString::asprintf("%.3f %.3f", 2 * std::cos(a), 2 * std::sin(a)) + QStringLiteral("\r\n");
    }
    DA.Data.txtcoo = coo;
    DA.Data.TN = 100;
    TFenetreCalculSansEcran F;
    Calculer(DA, F);
    TDocumentRapport doc;
    doc.memo = QStringLiteral("mémo");
    doc.calculs.append(TCalculRapport{QStringLiteral("cercle"), &DA, F.PnInfo});
    TRapport rapport(doc);
    QTemporaryDir dossier;
    QPdfWriter pdf(dossier.filePath(QStringLiteral("r.pdf")));
    // The resolution fixes the layout, and Peindre fills Pages(). The memo page plus at least
    // three calculation pages are required, so the note really spans several pages.
    pdf.setResolution(300);
    ASSERT_TRUE(rapport.Peindre(pdf));
    const QList<TPageRapport>& pages = rapport.Pages();
    ASSERT_GE(pages.size(), 4);
    EXPECT_EQ(pages[0].calcul, -1);
    QStringList lignes;
    for (qsizetype i = 1; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].calcul, 0);
        lignes += pages[i].lignes;
        // Seule la dernière page porte le dessin.
        EXPECT_EQ(pages[i].hauteurDessin > 0, i == pages.size() - 1) << i;
    }
    // Concatenating the page lines in order must give exactly the calculation's lines, which
    // proves none was dropped or repeated at a page break.
    EXPECT_EQ(lignes, TRapport::LignesCalcul(doc.calculs[0]));
}

// ---------------------------------------------------------------- Dépôt

class DepotFenetre : public RapportFenetre {
protected:
    // Dépose ces fichiers sur le contrôle, comme le gestionnaire de
    // fichiers ; rend vrai quand le dépôt a été accepté.
    bool Deposer(QWidget* cible, const QStringList& chemins)
    {
        // The file paths are sent as local-file URLs, as a file manager sends them. DragEnter goes
        // first, and a refusal stops there, as in a real drag. The drop uses the same point, and
        // its acceptance is the result.
        QMimeData donnees;
        QList<QUrl> urls;
        for (const QString& c : chemins)
            urls << QUrl::fromLocalFile(c);
        donnees.setUrls(urls);
        const QPoint point = cible->rect().center();
        QDragEnterEvent entree(point, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cible, &entree);
        if (!entree.isAccepted())
            return false;
        QDropEvent depot(QPointF(point), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cible, &depot);
        Repos();
        return depot.isAccepted();
    }
};

TEST_F(DepotFenetre, DocumentDeposeSurLeMemoSOuvreAvecLaQuestion)
{
    // The typed text makes the document modified, so opening another document must first ask
    // whether to save it.
    Demarrer({doc});
    TaperDansLeMemo(QStringLiteral(" modifie"));
    ASSERT_TRUE(base->DF->Modified());
    const QString autre = Copier(QStringLiteral("autre.kvr"));
    script->Reponses << TReponse::Non; // ne pas enregistrer le document en cours
    // A text file and a document are dropped together; only the document opens. The single Non
    // answers the save question.
    EXPECT_TRUE(Deposer(base->MemoFich->viewport(), {dossier.filePath(QStringLiteral("notes.txt")), autre}));
    // The opening can still be pending after the drop handler returns, so a short wait and further
    // event passes come before checking the title.
    QTest::qWait(10);
    Repos();
    EXPECT_EQ(base->windowTitle(), QStringLiteral("Kalvora : ") + autre);
    ASSERT_EQ(script->Journal.size(), 1) << script->Journal.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script->Journal[0].contains(QStringLiteral("faut-il les enregistrer ?")));
    // Le mémo n'a pas pris l'adresse du fichier comme du texte, et le
    // document abandonné est intact.
    EXPECT_FALSE(MemoDuDocument().contains(QStringLiteral("file:")));
    EXPECT_FALSE(LireOctets(doc).contains(" modifie"));
}

TEST_F(DepotFenetre, AutreFichierRefuse)
{
    Demarrer({doc});
    QFile texte(dossier.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(texte.open(QIODevice::WriteOnly));
    texte.close();
    // An empty text file and a nonexistent .KVR path are both refused, at enter or at drop. No
    // message is shown and the open document stays.
    EXPECT_FALSE(Deposer(base.get(), {texte.fileName()}));
    EXPECT_FALSE(Deposer(base.get(), {dossier.filePath(QStringLiteral("absent.KVR"))}));
    Repos();
    EXPECT_EQ(base->windowTitle(), QStringLiteral("Kalvora : ") + doc);
    EXPECT_TRUE(script->Journal.isEmpty());
}

// ---------------------------------------------------------------- Reprise

TEST(Reprise, CopieAReprendreSeulementPlusRecenteEtDifferente)
{
    QTemporaryDir dossier;
    const QString doc = dossier.filePath(QStringLiteral("d.KVR"));
    const QString copie = NomCopieAuto(doc);
    // Les dates sont posées à la seconde près, la même pour un même âge.
    const QDateTime maintenant = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    auto ecrire = [&maintenant](const QString& chemin, const QByteArray& octets, int age) {
        QFile f(chemin);
        f.open(QIODevice::WriteOnly);
        f.write(octets);
        f.close();
        // setFileTime requires an open file, so the file is reopened after writing. The lambda
        // does not check whether opening succeeded.
        f.open(QIODevice::ReadWrite);
        f.setFileTime(maintenant.addSecs(-age), QFileDevice::FileModificationTime);
    };
    struct Cas {
        const char* nom;
        QByteArray document;
        int ageDocument;
        QByteArray copie; // vide : pas de copie
        int ageCopie;
        bool attendu;
    };
    // A copy is offered only when it exists, differs from the document and is not older. For
    // example, an identical copy is refused even when newer, while a copy of the same second with
    // other content is accepted.
    const Cas cas[] = {
        {"sans copie", "a", 100, {}, 0, false},
        {"copie plus ancienne", "a", 10, "b", 100, false},
        {"copie plus récente", "a", 100, "b", 10, true},
        {"copie identique", "a", 100, "a", 10, false},
        {"copie de même date, autre contenu", "a", 50, "b", 50, true},
        {"copie de même date, même contenu", "a", 50, "a", 50, false},
    };
    for (const Cas& c : cas) {
        // The previous case's copy is removed, so "sans copie" really has none; the document is
        // rewritten in every case.
        QFile::remove(copie);
        ecrire(doc, c.document, c.ageDocument);
        if (!c.copie.isEmpty())
            ecrire(copie, c.copie, c.ageCopie);
        EXPECT_EQ(CopieAReprendre(doc), c.attendu) << c.nom;
    }
    // An empty document name never has a copy to resume.
    EXPECT_FALSE(CopieAReprendre(QString()));
    EXPECT_EQ(CopieSansNom(QStringLiteral("KVR")),
              QDir::current().absoluteFilePath(QStringLiteral("non enregistré.KVR.SVG")));
}

// Le programme, tué (SIGKILL) après une copie automatique comme le serait
// un programme qui plante : la copie est proposée à la prochaine ouverture,
// et rien de ce qui était tapé avant la copie n'est perdu.
class RepriseApresArret : public RapportFenetre {
protected:
    // Lance ce même programme de test sur le test enfant, qui ouvre doc,
    // tape dans le mémo, fait la copie automatique puis attend d'être tué.
    void PlanterApresCopie(const QString& texte)
    {
        // The child is this same test binary, restricted to the child test, with the document and
        // the text passed through the environment. Its stderr is forwarded while its stdout is
        // read for the marker.
        QProcess enfant;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KALVORA_ENFANT_DOC"), doc);
        env.insert(QStringLiteral("KALVORA_ENFANT_TEXTE"), texte);
        enfant.setProcessEnvironment(env);
        enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        enfant.start(QApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=RepriseEnfant.OuvreTapeCopieEtAttend")});
        ASSERT_TRUE(enfant.waitForStarted());
        QByteArray lu;
        // waitForReadyRead returns false on timeout or exit. The loop ends when the marker has
        // arrived or the child is no longer running, and the next assert tells which.
        while (!lu.contains("COPIE FAITE") && enfant.state() == QProcess::Running)
            if (enfant.waitForReadyRead(60000))
                lu += enfant.readAllStandardOutput();
        ASSERT_TRUE(lu.contains("COPIE FAITE")) << lu.toStdString();
        enfant.kill(); // SIGKILL : ni fermeture, ni fin d'application
        ASSERT_TRUE(enfant.waitForFinished());
        EXPECT_EQ(enfant.exitStatus(), QProcess::CrashExit);
        ASSERT_TRUE(QFileInfo::exists(NomCopieAuto(doc)));
        // Sur un système de fichiers à la seconde près, la copie faite dans
        // la même seconde que le document n'en serait pas plus récente.
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The document is dated 60 seconds before the copy, so the copy counts as more recent
        // whatever the filesystem's time precision.
        ASSERT_TRUE(f.setFileTime(QFileInfo(NomCopieAuto(doc)).lastModified().addSecs(-60),
                                  QFileDevice::FileModificationTime));
    }
};

TEST(RepriseEnfant, OuvreTapeCopieEtAttend)
{
    const QString doc = qEnvironmentVariable("KALVORA_ENFANT_DOC");
    // Without the variable, a normal run skips this test; only the parent fixture starts it.
    if (doc.isEmpty())
        GTEST_SKIP() << "lancé seulement par RepriseApresArret";
    TInteractionScriptee script;
    TFBaseM2 base;
    TWinReg::DefinirFenetrePrincipale(&base);
    base.DF->ArgumentsLC = {doc};
    base.DebutAppli(new TFKalvora);
    base.show();
    QApplication::setActiveWindow(&base);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&base));
    Repos();
    QTest::mouseClick(base.MemoFich->viewport(), Qt::LeftButton);
    QTest::keyClick(base.MemoFich, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(base.MemoFich, qEnvironmentVariable("KALVORA_ENFANT_TEXTE"));
    EnregistrerTousChangements();
    Repos();
    // The auto-save slot is called directly instead of waiting for its timer.
    base.DF->TimSvgAutoTimer();
    Repos();
    ASSERT_TRUE(QFileInfo::exists(doc + QStringLiteral(".SVG")));
    // stdout to a pipe is buffered, so the flush is needed for the parent to see the marker before
    // killing.
    std::fputs("COPIE FAITE\n", stdout);
    std::fflush(stdout);
    // The long wait only keeps the child alive until the parent kills it.
    QTest::qWait(600000);
}

TEST_F(RepriseApresArret, OuiOuvreLaCopieQuiSEnregistreSousLeNomDuDocument)
{
    // The crash must not have saved anything to the document itself.
    const QByteArray avant = LireOctets(doc);
    PlanterApresCopie(QStringLiteral(" tape avant arret"));
    EXPECT_EQ(LireOctets(doc), avant);
    script->Reponses << TReponse::Oui;
    Demarrer({doc});
    ASSERT_EQ(script->Journal.size(), 1);
    EXPECT_TRUE(script->Journal[0].contains(QStringLiteral("copie enregistrée automatiquement est plus récente")))
        << script->Journal[0].toStdString();
    EXPECT_EQ(base->windowTitle(), QStringLiteral("Kalvora : ") + doc);
    EXPECT_TRUE(MemoDuDocument().endsWith(QStringLiteral(" tape avant arret")));
    // The recovered text is unsaved work: the document is modified, and the save action is enabled
    // in both the menu and the toolbar.
    EXPECT_TRUE(base->DF->Modified());
    EXPECT_TRUE(base->AcFichEnr->isEnabled());
    EXPECT_TRUE(base->TBrEdit->widgetForAction(base->AcFichEnr)->isEnabled());
    // La copie reste jusqu'à l'enregistrement, qui la remplace.
    EXPECT_TRUE(QFileInfo::exists(NomCopieAuto(doc)));
    ASSERT_TRUE(base->DF->Enregistrer());
    EXPECT_FALSE(QFileInfo::exists(NomCopieAuto(doc)));
    EXPECT_TRUE(LireOctets(doc).contains(QStringLiteral(" tape avant arret").toLatin1()));
}

TEST_F(RepriseApresArret, NonOuvreLeDocumentEtSupprimeLaCopie_AnnulerLaGarde)
{
    PlanterApresCopie(QStringLiteral(" perdu"));
    // Annuler opens the saved document without the copy's text and keeps the copy for the next
    // opening.
    script->Reponses << TReponse::Annuler;
    Demarrer({doc});
    EXPECT_FALSE(MemoDuDocument().contains(QStringLiteral(" perdu")));
    EXPECT_TRUE(QFileInfo::exists(NomCopieAuto(doc)));
    EXPECT_FALSE(base->DF->Modified());
    // Proposée de nouveau à l'ouverture suivante ; Non la supprime.
    script->Reponses << TReponse::Non;
    ASSERT_TRUE(base->DF->Fermer(true));
    ASSERT_TRUE(base->DF->Ouvrir(doc));
    Repos();
    // Two messages in total: the Annuler at start and the Non on reopening.
    EXPECT_EQ(script->Journal.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(NomCopieAuto(doc)));
    EXPECT_FALSE(MemoDuDocument().contains(QStringLiteral(" perdu")));
}

// La copie d'un document jamais enregistré est proposée au démarrage.
TEST_F(RapportFenetre, CopieSansNomProposeeAuDemarrage)
{
    // The unnamed-document copy sits in the temporary current directory, and starting with no
    // arguments finds it.
    const QString copie = CopieSansNom(QStringLiteral("KVR"));
    ASSERT_TRUE(QFile::copy(doc, copie));
    script->Reponses << TReponse::Oui;
    Demarrer();
    QTest::qWait(10);
    Repos();
    ASSERT_EQ(script->Journal.size(), 1);
    EXPECT_TRUE(script->Journal[0].contains(QStringLiteral("jamais enregistré")));
    ASSERT_NE(base->Document(), nullptr);
    EXPECT_TRUE(base->DF->DocNouveau());
    // The copy opens as a new document: the memo tab plus the three calculations, modified, with
    // the copy kept until saving.
    EXPECT_EQ(base->TC->TabsCount(), 4);
    EXPECT_TRUE(base->DF->Modified());
    EXPECT_TRUE(QFileInfo::exists(copie));
}

TEST_F(RapportFenetre, CopieSansNomRefuseeEstSupprimee)
{
    const QString copie = CopieSansNom(QStringLiteral("KVR"));
    ASSERT_TRUE(QFile::copy(doc, copie));
    // Non gives no document and deletes the copy.
    script->Reponses << TReponse::Non;
    Demarrer();
    QTest::qWait(10);
    Repos();
    EXPECT_EQ(script->Journal.size(), 1);
    EXPECT_EQ(base->Document(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(copie));
}

} // namespace

// ---------------------------------------------------------------- Écrans à haute résolution

namespace {

// À l'échelle 2 (lancé par EcranEchelleDeux avec QT_SCALE_FACTOR=2) : le
// dessin copié dans le presse-papiers garde les pixels de l'écran, deux par
// pixel logique, et les images de la barre d'outils ont leur version fine.
TEST(EchelleDeuxEnfant, DessinCopieAuxPixelsDeLEcran)
{
    if (qEnvironmentVariable("KALVORA_ENFANT_ECHELLE") != QLatin1String("2"))
        GTEST_SKIP() << "lancé seulement par EcranEchelleDeux";
    // QT_SCALE_FACTOR=2 from the parent makes the application ratio 2; anything else fails at
    // once.
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    QTemporaryDir dossier;
    const QString doc = dossier.filePath(QStringLiteral("s.KVR"));
    // This child has no fixture, so it makes its own writable copy of the example.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KALVORA_RACINE "/examples/semelle_biaxiale.KVR"), doc));
    QFile::setPermissions(doc, QFile::ReadOwner | QFile::WriteOwner);
    TInteractionScriptee script;
    TFBaseM2 base;
    TWinReg::DefinirFenetrePrincipale(&base);
    base.DF->ArgumentsLC = {doc};
    auto* calcul = new TFKalvora;
    base.DebutAppli(calcul);
    base.resize(1000, 700);
    base.show();
    QApplication::setActiveWindow(&base);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&base));
    Repos();
    const QRect r = base.TC->RectTab(1);
    QTest::mouseClick(base.TC, Qt::LeftButton, Qt::NoModifier, r.center());
    Repos();
    ASSERT_NE(calcul->DAactif(), nullptr);
    // The drawing is copied to the clipboard, and its JPEG must be twice the widget's logical size
    // in each direction.
    ASSERT_TRUE(calcul->BtTracePPClick());
    const QImage image = QImage::fromData(QApplication::clipboard()->mimeData()->data(QStringLiteral("image/jpeg")));
    const QSize logique = calcul->pb->size();
    EXPECT_EQ(image.size(), logique * 2) << "logique " << logique.width() << "x" << logique.height();
    // La barre d'onglets se peint à la résolution de l'écran.
    const QPixmap onglets = base.TC->grab();
    EXPECT_EQ(onglets.devicePixelRatio(), 2.0);
    EXPECT_EQ(onglets.size(), base.TC->size() * 2);
    // The undo stack is cleared before closing, so closing the window meets no pending work.
    base.DC->Clear();
    base.close();
}

TEST(EcranEchelleDeux, ProgrammeALEchelleDeux)
{
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KALVORA_ENFANT_ECHELLE"), QStringLiteral("2"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    enfant.setProcessEnvironment(env);
    // With merged channels, readAll gets the child's whole gtest report.
    enfant.setProcessChannelMode(QProcess::MergedChannels);
    // Le dossier courant d'un test précédent a pu disparaître.
    enfant.setWorkingDirectory(QDir::tempPath());
    enfant.start(QApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=EchelleDeuxEnfant.*")});
    ASSERT_TRUE(enfant.waitForFinished(120000));
    const QString sortie = QString::fromUtf8(enfant.readAll());
    EXPECT_EQ(enfant.exitCode(), 0) << sortie.toStdString();
    // A skipped child also exits with 0, so the PASSED line with one test proves the child really
    // ran.
    EXPECT_TRUE(sortie.contains(QStringLiteral("[  PASSED  ] 1 test"))) << sortie.toStdString();
}

} // namespace

namespace {

// Le récapitulatif vient juste après le mémo, ses calculs défaillants en
// rouge ; sans lignes, pas de page.
TEST(Rapport, RecapitulatifApresLeMemo)
{
    // A 1 x 1 square centred on the origin, with N 100 in both calculations. A has My 5, and B has
    // My 30.
    const QString carre = QStringLiteral("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5\r\n0.5 -0.5");
    TDonneesAppli A, B;
    for (auto [DA, My] : {std::pair{&A, 5.0}, std::pair{&B, 30.0}}) {
        DA->InitDA();
        DA->Data.txtcoo = carre;
        DA->Data.TN = 100;
        DA->Data.TMy = My;
    }
    TDocumentRapport doc;
    doc.memo = QStringLiteral("mémo");
    TRecapitulatif r;
    r.sigmaAdm = 0.2; // B : 0.333 MPa, au-dessus
    // Only A gets a calculation page, so the report has memo, summary and one calculation.
    r.lignes << LigneRecap(QStringLiteral("A"), A) << LigneRecap(QStringLiteral("B"), B);
    doc.recap = r;
    doc.calculs.append(TCalculRapport{QStringLiteral("A"), &A, StatutCalcul(A)});
    TRapport rapport(doc);
    QTemporaryDir dossier;
    QPdfWriter pdf(dossier.filePath(QStringLiteral("r.pdf")));
    pdf.setResolution(300);
    ASSERT_TRUE(rapport.Peindre(pdf));
    const QList<TPageRapport>& pages = rapport.Pages();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].calcul, PageMemo);
    EXPECT_EQ(pages[1].calcul, PageRecap);
    EXPECT_EQ(pages[2].calcul, 0);
    const QStringList& l = pages[1].lignes;
    ASSERT_GE(l.size(), 5);
    EXPECT_EQ(l[0], QStringLiteral("RECAPITULATIF DES CALCULS"));
    EXPECT_TRUE(l[2].startsWith(QStringLiteral("onglet")));
    EXPECT_TRUE(l[3].startsWith(QStringLiteral("A ")));
    EXPECT_TRUE(l[4].startsWith(QStringLiteral("B ")));
    // B's line ends with 1.67, which matches 0.333 / 0.2.
    EXPECT_TRUE(l[4].endsWith(QStringLiteral("1.67")));
    // Only B's line, index 4, exceeds the allowable stress and is drawn in red.
    EXPECT_EQ(pages[1].lignesRouges, QList<qsizetype>{4});
    EXPECT_EQ(l.last(), QStringLiteral("Contrainte admissible du sol : 0.2 MPa"));

    // An empty summary has no lines, so its page disappears, leaving the memo and A.
    doc.recap = TRecapitulatif{};
    TRapport sans(doc);
    QPdfWriter pdf2(dossier.filePath(QStringLiteral("r2.pdf")));
    ASSERT_TRUE(sans.Peindre(pdf2));
    EXPECT_EQ(sans.Pages().size(), 2);
}

} // namespace
