/*
 * Exercises the document-file manager TDocFich: new documents and their names, opening, saving
 * with a backup copy, save-as and rename, per-document locks, timed auto-save copies, command-line
 * parsing, the recent-files list, templates and hand-over between instances. The fixture wires
 * every TDocFich callback (OnNouveau, OnLire, OnEcrire, OnInit, OnMaj) to a tiny in-memory
 * document, TDocTest, whose undo journal reads it as modified while its text differs from the
 * bytes last written. Questions and file dialogs are answered in order from the Reponses and
 * Saisies lists of a scripted interaction, which records each one in its Journal for checking. The
 * lock wait is swapped in SetUp for a hook that counts waits and pumps events, and it is put back
 * in TearDown after any leftover lock is released. Some tests start helper processes to hold a
 * lock from outside or to be killed while an auto-save copy exists.
 */
#include "binding/CDoUndo.h"
#include "docs/CDocFich.h"
#include "docs/Instance.h"
#include "docs/Verrous.h"
#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/Utils.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Pairs of description|pattern: entry 1 is the KVR files, entry 2 all files; NomEnregistrerSous
// picks its behaviour from this index.
const QString Filtre = QStringLiteral("fichiers KVR (*.KVR)|*.KVR|tous fichiers (*.*)|*.*");
// Text the three-way question puts after the document path; the mix of \r and \r\n must match the
// journal byte for byte.
const QString QuestionModifs = QStringLiteral(
    " : \r  les modifications de ce document ne sont pas enregistrées ;\r\n  faut-il les enregistrer ?");
// Message expected whenever the save target is a document that is locked.
const QString EnCoursRemplace = QStringLiteral("document en cours d'utilisation, ne peut être remplacé");

// An unreadable file yields "<absent>" rather than empty bytes, so a missing file never matches an
// expected empty content.
QByteArray LireOctets(const QString& nom)
{
    QFile f(nom);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// The ASSERT only leaves this helper on failure; the calling test goes on and fails later on the
// content.
void EcrireOctets(const QString& nom, const QByteArray& octets)
{
    QFile f(nom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

// Un document minimal : un texte et son journal. Comme le vrai document,
// son écriture le marque enregistré avant de savoir si elle aboutit, et
// chaque changement le signale à son journal (ModifSvg).
struct TDocTest {
    // Current content of the document, as edited by Modifier.
    QByteArray texte;
    // Content as last handed to OnEcrire; comparing it with texte is the whole modified state.
    QByteArray texteDisque;
    TDoUndo DU;
    TDocTest()
    {
        // The journal asks the document for its state: changing the text back to the disk bytes
        // therefore reads as unmodified again.
        DU.OnDemandeEtatExt = [this](bool& m) { m = texte != texteDisque; };
        // Clearing the modified flag copies the text into the disk copy, so the next comparison is
        // equal.
        DU.OnClearModified = [this](QObject*) { texteDisque = texte; };
    }
    void Modifier(const QByteArray& t)
    {
        texte = t;
        // Tells the journal a change happened; tests that change texte directly would not be seen
        // as a change.
        DU.ModifSvg();
    }
};

// Magasin de réglages en mémoire.
class TReglagesTest : public TReglagesDocFich {
public:
    // Config numbers passed to each load and store, in call order; LigneDeCommande expects exactly
    // one load with the active config.
    QList<int> Charges, Ranges;
    QMap<QString, QString> Valeurs;
    // Run inside ChargeReg, so a test can read the history at the moment the settings are loaded.
    std::function<void()> AuChargement;
    void ChargeReg(int n) override
    {
        Charges << n;
        if (AuChargement)
            AuChargement();
    }
    void RangeReg(int n) override { Ranges << n; }
    // An absent name gives an empty string, as QMap::value does.
    QString GetStr(const QString& nom) override { return Valeurs.value(nom); }
    void PutStr(const QString& nom, const QString& v) override { Valeurs[nom] = v; }
};

// Menu des récents qui ne fait que suivre les appels.
class TRecentsTest : public TEltMenuRecents {
public:
    // Menu entries, most recent first, mirroring only the calls TDocFich makes.
    QStringList Entrees;
    // A non-negative index is the entry's old place, removed before the path goes to the top; a
    // negative one adds a new entry.
    void EntreeEnTete(int ancien, const QString& PF) override
    {
        if (ancien >= 0)
            Entrees.removeAt(ancien);
        Entrees.prepend(PF);
    }
    void SupprimerEntree(int rang) override { Entrees.removeAt(rang); }
};

// Fixture with one TDocFich and one current test document in a fresh temporary folder.
class DocFich : public ::testing::Test {
protected:
    QTemporaryDir Dossier;
    // Answers questions and dialogs from its Reponses and Saisies lists and records them in
    // Journal; tests also expect its Imprevus to stay empty.
    TInteractionScriptee Script;
    TDocFich DF;
    TRecentsTest Recents;
    // Replaced on each new or read document and dropped by OnInit; the journal pointer given to DF
    // points inside it.
    std::unique_ptr<TDocTest> Doc;
    // Trace of callbacks: "nouveau PF", "lire PF mode", "ecrire PF mode" and "init".
    QStringList Evenements;
    // Count of OnMaj calls; several tests check it grew even when the action failed.
    int NbMaj = 0;
    // Écriture : réussie, refusée (ok faux) ou levant une erreur, après avoir
    // marqué le document enregistré.
    enum class TEcriture { Reussie, Refusee, Levee } Ecriture = TEcriture::Reussie;
    // Wait hook that was in place before SetUp, restored in TearDown.
    TAttenteVerrou FAttentePrecedente;
    // Number of lock waits; DocFichTenu pins how many happen before giving up.
    int AttentesVerrou = 0;

    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        // Lock retries neither sleep nor block: each one only pumps events, so queued timers and
        // messages still run while a lock is retried.
        FAttentePrecedente = InstallerAttenteVerrou([this](int) {
            ++AttentesVerrou;
            QCoreApplication::processEvents();
        });
        // Each test starts with no command-line arguments and sets its own.
        DF.ArgumentsLC.clear();
        DF.ExtensionFichiers = QStringLiteral("KVR");
        // A leading '+' appends the suffix, giving "mur.kvr.bak"; without it the extension is
        // replaced, as BakSansPlusRemplaceLExtension shows with " . BAK" giving "mur.BAK".
        DF.SetExtBak(QStringLiteral("+bak"));
        DF.FiltreFichiers = Filtre;
        // printf-like pattern for proposed names: counter 1 gives CAL01.KVR, and the width is only
        // a minimum, so 100 gives CAL100.KVR.
        DF.FormatNouveau = QStringLiteral("CAL%2.2d");
        DF.MaxHisto = 0;
        // Documents opened for writing are locked with a lock file beside them ("mur.~kvr" in
        // DocFichTenu); VerrouTenu checks it.
        DF.VerrouillerAcces = vfNomUtil;
        // New documents are proposed inside the temporary folder, hence the Chemin("CAL01.KVR")
        // expectations.
        DF.SetDirDossDefaut(Dossier.path());
        DF.EltMenuRecents = &Recents;
        // A template's bytes become both texte and texteDisque, so a document built from a
        // template starts unmodified.
        DF.OnNouveau = [this](const QString& modele, QString& PF, TCtrlFic*, TDoUndo*& DU, bool&) {
            Doc = std::make_unique<TDocTest>();
            if (!modele.isEmpty())
                Doc->texte = Doc->texteDisque = LireOctets(modele);
            DU = &Doc->DU;
            Evenements << QStringLiteral("nouveau ") + PF;
        };
        // The mode is logged so tests can see a read-only opening (mode 4).
        DF.OnLire = [this](const QString& PF, TCtrlFic*, int mode, TDoUndo*& DU, bool& ok, bool&) {
            Doc = std::make_unique<TDocTest>();
            Doc->texte = Doc->texteDisque = LireOctets(PF);
            DU = &Doc->DU;
            ok = true;
            Evenements << QStringLiteral("lire %1 %2").arg(PF).arg(mode);
        };
        // Marks the document written before the outcome is known, like the real document: after a
        // refused or thrown write the document's own state says unmodified, so tests that expect
        // Modified() to stay true check that DF restores it.
        DF.OnEcrire = [this](const QString& PF, TCtrlFic*, int mode, TDoUndo*&, bool& ok, bool&) {
            Evenements << QStringLiteral("ecrire %1 %2").arg(PF).arg(mode);
            Doc->texteDisque = Doc->texte;
            if (Ecriture == TEcriture::Levee)
                throw EErrEntreeSortie(QStringLiteral("disque plein"));
            if (Ecriture == TEcriture::Refusee) {
                ok = false;
                return;
            }
            // QSaveFile writes beside the target and replaces it only on commit, so a failed write
            // leaves the previous bytes; ok needs open, a full write and commit.
            QSaveFile f(PF);
            ok = f.open(QIODevice::WriteOnly) && f.write(Doc->texte) == Doc->texte.size()
                 && f.commit();
        };
        DF.OnInit = [this] {
            Doc.reset();
            Evenements << QStringLiteral("init");
        };
        DF.OnMaj = [this] { ++NbMaj; };
    }

    // Closes without a question, then releases any lock still held and restores the previous wait
    // hook.
    void TearDown() override
    {
        if (DF.DocActif())
            DF.Fermer(false);
        DeverrouillerTousLesAcces();
        InstallerAttenteVerrou(FAttentePrecedente);
    }

    QString Chemin(const QString& nom) const { return Dossier.filePath(nom); }

    // Un document sur le disque, ouvert et modifié.
    void OuvrirModifie(const QString& nom, const QByteArray& avant, const QByteArray& apres)
    {
        // Same ASSERT rule as EcrireOctets: a failure only leaves this helper.
        EcrireOctets(Chemin(nom), avant);
        ASSERT_TRUE(DF.Ouvrir(Chemin(nom)));
        Doc->Modifier(apres);
        ASSERT_TRUE(DF.Modified());
    }

    // Vrai quand ce processus tient déjà le verrou du document (un second
    // verrou du même fichier échoue alors).
    bool VerrouTenu(const QString& PF)
    {
        // Takes the lock with mode 2 to probe: failure is read as "held", success is undone at
        // once. A failed probe also goes through the wait hook and adds to AttentesVerrou.
        if (!VerrouillerAccesAuFichier(PF, 2))
            return true;
        DeverrouillerAccesAuFichier(PF);
        return false;
    }
};

// ---------------------------------------------------------------- Nouveau

TEST_F(DocFich, NouveauxDocumentsNumerotesSansReprendreUnNomPris)
{
    ASSERT_TRUE(DF.Nouveau());
    // A never-saved document keeps its proposed name in PathNv while PathFichier stays empty.
    EXPECT_EQ(DF.FicheActive()->PathNv, Chemin("CAL01.KVR"));
    EXPECT_TRUE(DF.DocNouveau());
    EXPECT_TRUE(DF.PathFichier().isEmpty());
    ASSERT_TRUE(DF.Nouveau());
    EXPECT_EQ(DF.FicheActive()->PathNv, Chemin("CAL02.KVR"));

    // A second manager with no lock or backup settings, to see which names it proposes.
    TDocFich autre;
    autre.ArgumentsLC.clear();
    autre.ExtensionFichiers = QStringLiteral("KVR");
    autre.FormatNouveau = QStringLiteral("CAL%2.2d");
    autre.SetDirDossDefaut(Dossier.path());
    QStringList proposes;
    TDoUndo journal;
    autre.OnNouveau = [&](const QString&, QString& PF, TCtrlFic*, TDoUndo*& DU, bool&) {
        proposes << PF;
        DU = &journal;
    };
    // Only a file on disk takes a name: DF's unsaved CAL01 and CAL02 do not count, so the second
    // manager proposes CAL01, then skips CAL02 (now on disk) and proposes CAL03.
    EcrireOctets(Chemin("CAL02.KVR"), "x");
    ASSERT_TRUE(autre.Nouveau());
    ASSERT_TRUE(autre.Nouveau());
    EXPECT_EQ(proposes, (QStringList{Chemin("CAL01.KVR"), Chemin("CAL03.KVR")}));
    autre.Fermer(false);
}

TEST_F(DocFich, MotifDesNouveauxNoms)
{
    // 99 new documents use CAL01 to CAL99; the hundredth still follows the pattern with three
    // digits.
    for (int i = 1; i < 100; ++i)
        ASSERT_TRUE(DF.Nouveau());
    EXPECT_EQ(DF.FicheActive()->PathNv, Chemin("CAL99.KVR"));
    ASSERT_TRUE(DF.Nouveau());
    EXPECT_EQ(DF.FicheActive()->PathNv, Chemin("CAL100.KVR"));
    // The counter goes on across pattern changes (101, 102, 103): an empty pattern gives
    // "Nouveau101"; "essai%5.4d" pads 102 to width 5 with 4 digits, "essai 0102"; in "100%% %s"
    // the %% becomes %, %s stays literal and the number is appended.
    struct Cas {
        QString motif;
        QString attendu;
    } cas[] = {
        {QString(), QStringLiteral("Nouveau101.KVR")},
        {QStringLiteral("essai%5.4d"), QStringLiteral("essai 0102.KVR")},
        {QStringLiteral("100%% %s"), QStringLiteral("100% %s103.KVR")},
    };
    for (const Cas& c : cas) {
        DF.FormatNouveau = c.motif;
        ASSERT_TRUE(DF.Nouveau());
        EXPECT_EQ(DF.FicheActive()->PathNv, Chemin(c.attendu));
    }
}

TEST_F(DocFich, NouveauSansEvenementOuRefuseNeCreeRien)
{
    // A refusing handler leaves no document but OnMaj is still called; a null handler fails too.
    DF.OnNouveau = [](const QString&, QString&, TCtrlFic*, TDoUndo*&, bool& ok) { ok = false; };
    const int majAvant = NbMaj;
    EXPECT_FALSE(DF.Nouveau());
    EXPECT_FALSE(DF.DocActif());
    EXPECT_GT(NbMaj, majAvant);
    DF.OnNouveau = nullptr;
    EXPECT_FALSE(DF.Nouveau());
    EXPECT_FALSE(DF.DocActif());
}

// La question sur les modifications, avant un nouveau document.
TEST_F(DocFich, NouveauSurUnDocumentModifie)
{
    // Cancel keeps the document; No closes it unwritten; Yes writes v1 then closes; a throwing
    // write is shown as a message and stops the new document; a refused write stops it silently.
    struct Cas {
        const char* nom;
        TReponse reponse;
        TEcriture ecriture;
        bool nouveauFait;
        QByteArray disqueApres;
        QStringList messages;
    } cas[] = {
        {"Annuler garde le document", TReponse::Annuler, TEcriture::Reussie, false, "v0", {}},
        {"Non le ferme sans l'écrire", TReponse::Non, TEcriture::Reussie, true, "v0", {}},
        {"Oui l'enregistre puis le ferme", TReponse::Oui, TEcriture::Reussie, true, "v1", {}},
        {"Oui et une écriture qui lève", TReponse::Oui, TEcriture::Levee, false, "v0",
         {QStringLiteral("disque plein")}},
        {"Oui et une écriture refusée", TReponse::Oui, TEcriture::Refusee, false, "v0", {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        OuvrirModifie("mur.kvr", "v0", "v1");
        Script.Journal.clear();
        Script.Reponses = {c.reponse};
        Ecriture = c.ecriture;
        const int majAvant = NbMaj;
        EXPECT_EQ(DF.Nouveau(), c.nouveauFait);
        EXPECT_GT(NbMaj, majAvant);
        // "question3: " is the journal prefix of the three-way question.
        EXPECT_EQ(Script.Journal.value(0),
                  QStringLiteral("question3: ") + Chemin("mur.kvr") + QuestionModifs);
        EXPECT_EQ(Script.Messages(), c.messages);
        EXPECT_TRUE(Script.Imprevus.isEmpty());
        // Failed writes leave v0 on disk because OnEcrire throws or returns before QSaveFile.
        EXPECT_EQ(LireOctets(Chemin("mur.kvr")), c.disqueApres);
        if (c.nouveauFait) {
            EXPECT_TRUE(DF.DocNouveau());
            EXPECT_FALSE(DF.Modified());
        } else {
            // Toujours ouvert, toujours modifié, toujours verrouillé : la
            // fermeture pose encore la question.
            EXPECT_EQ(DF.PathFichier(), Chemin("mur.kvr"));
            EXPECT_TRUE(DF.Modified());
            // A document kept open after a failed save still holds its lock and still asks before
            // closing.
            EXPECT_TRUE(VerrouTenu(Chemin("mur.kvr")));
            Script.Reponses = {TReponse::Annuler};
            EXPECT_FALSE(DF.Fermer(true));
            EXPECT_TRUE(DF.DocActif());
        }
        Ecriture = TEcriture::Reussie;
        // Closing without a question releases the lock; the backup made by the Yes case is removed
        // so each case starts without one.
        DF.Fermer(false);
        EXPECT_FALSE(VerrouTenu(Chemin("mur.kvr")));
        QFile::remove(Chemin("mur.kvr.bak"));
    }
}

TEST_F(DocFich, UnNouveauJamaisEnregistreDemandeSonNomALaQuestion)
{
    ASSERT_TRUE(DF.Nouveau());
    Doc->Modifier("memo");
    Script.Reponses = {TReponse::Oui};
    // After Yes, the save dialog receives "Etude", which is lowercased and given the KVR
    // extension.
    Script.Saisies = {Chemin("Etude")};
    ASSERT_TRUE(DF.Fermer(true));
    // The question names the proposed path CAL01.KVR even though the document has no file yet.
    EXPECT_EQ(Script.Journal.value(0),
              QStringLiteral("question3: ") + Chemin("CAL01.KVR") + QuestionModifs);
    EXPECT_EQ(LireOctets(Chemin("etude.kvr")), QByteArray("memo"));
    EXPECT_TRUE(Script.Imprevus.isEmpty());
}

// ---------------------------------------------------------------- Ouverture

TEST_F(DocFich, OuvertureDUnFichierAbsentOuEnLectureSeule)
{
    // A missing file fails without any question.
    EXPECT_FALSE(DF.Ouvrir(Chemin("absent.kvr")));
    EXPECT_TRUE(Script.Journal.isEmpty());

    EcrireOctets(Chemin("ro.kvr"), "lecture");
    // Owner write permission removed; Yes to the read-only question opens with mode 4, No leaves
    // no document.
    QFile::setPermissions(Chemin("ro.kvr"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    Script.Reponses = {TReponse::Non};
    EXPECT_FALSE(DF.Ouvrir(Chemin("ro.kvr")));
    EXPECT_EQ(Script.Journal.value(0),
              QStringLiteral("question: le fichier est en lecture seule, ouvrir quand même?"));
    EXPECT_FALSE(DF.DocActif());

    Script.Reponses = {TReponse::Oui};
    ASSERT_TRUE(DF.Ouvrir(Chemin("ro.kvr")));
    EXPECT_TRUE(DF.LectureSeule());
    EXPECT_EQ(Evenements.last(), QStringLiteral("lire %1 4").arg(Chemin("ro.kvr")));
    // Aucun verrou pour un document en lecture seule.
    EXPECT_FALSE(VerrouTenu(Chemin("ro.kvr")));
}

// A throwing read shows its message, leaves no document, releases the lock and adds no recent
// entry.
TEST_F(DocFich, LectureManqueeNeLaisseNiDocumentNiVerrou)
{
    EcrireOctets(Chemin("mur.kvr"), "v0");
    DF.OnLire = [](const QString&, TCtrlFic*, int, TDoUndo*&, bool&, bool&) {
        throw EErrEntreeSortie(QStringLiteral("fichier illisible"));
    };
    EXPECT_FALSE(DF.Ouvrir(Chemin("mur.kvr")));
    EXPECT_FALSE(DF.DocActif());
    EXPECT_EQ(Script.Messages(), QStringList{QStringLiteral("fichier illisible")});
    EXPECT_FALSE(VerrouTenu(Chemin("mur.kvr")));
    EXPECT_TRUE(Recents.Entrees.isEmpty());
}

TEST_F(DocFich, DialogueDOuvertureEtDossierParDefaut)
{
    // Without a default folder, the dialog's chosen folder becomes the default after a successful
    // open.
    DF.SetDirDossDefaut(QString());
    QDir(Dossier.path()).mkdir(QStringLiteral("Etudes"));
    EcrireOctets(Chemin("Etudes/mur.kvr"), "v0");
    EcrireOctets(Chemin("avant.kvr"), "avant");
    ASSERT_TRUE(DF.Ouvrir(Chemin("avant.kvr")));
    Script.Saisies = {QStringLiteral("\x1B"), Chemin("Etudes/mur.kvr")};
    // Renoncer au dialogue : le document précédent est déjà fermé.
    EXPECT_FALSE(DF.Ouvrir());
    EXPECT_FALSE(DF.DocActif());
    EXPECT_FALSE(VerrouTenu(Chemin("avant.kvr")));
    EXPECT_TRUE(DF.DirDossDefaut().isEmpty());
    ASSERT_TRUE(DF.Ouvrir());
    ASSERT_EQ(Script.Dialogues.size(), 2);
    EXPECT_EQ(Script.Dialogues[0].titre, QStringLiteral("ouvrir le document"));
    EXPECT_EQ(Script.Dialogues[0].filtre, Filtre);
    // The default folder is stored with a trailing slash.
    EXPECT_EQ(DF.DirDossDefaut(), Chemin("Etudes") + QLatin1Char('/'));
    // Recent entries, newest first.
    EXPECT_EQ(Recents.Entrees, (QStringList{Chemin("Etudes/mur.kvr"), Chemin("avant.kvr")}));
}

// ---------------------------------------------------------------- Enregistrement et copie de secours

TEST_F(DocFich, DeuxEnregistrementsGardentLesOctetsPrecedentsDansLeBak)
{
    // Each save copies the previous bytes to the backup before they are replaced: v0 then v1 end
    // up in mur.kvr.bak.
    OuvrirModifie("mur.kvr", "v0", "v1");
    ASSERT_TRUE(DF.Enregistrer());
    EXPECT_EQ(LireOctets(Chemin("mur.kvr")), QByteArray("v1"));
    EXPECT_EQ(LireOctets(Chemin("mur.kvr.bak")), QByteArray("v0"));
    EXPECT_FALSE(DF.Modified());
    Doc->Modifier("v2");
    ASSERT_TRUE(DF.Enregistrer());
    EXPECT_EQ(LireOctets(Chemin("mur.kvr")), QByteArray("v2"));
    EXPECT_EQ(LireOctets(Chemin("mur.kvr.bak")), QByteArray("v1"));
    EXPECT_TRUE(Script.Journal.isEmpty());
}

// Le .bak ne change qu'une fois le nouveau fichier écrit : une écriture
// manquée laisse le document et son ancienne génération de .bak intacts.
TEST_F(DocFich, EcritureManqueeLaisseLeDocumentEtLeBakIntacts)
{
    // Refused and throwing writes each start from a backup holding "v-1", to prove the backup is
    // untouched.
    for (const TEcriture e : {TEcriture::Refusee, TEcriture::Levee}) {
        SCOPED_TRACE(int(e));
        {
            QFile bak(Chemin("mur.kvr.bak"));
            ASSERT_TRUE(bak.open(QIODevice::WriteOnly));
            bak.write("v-1");
        }
        OuvrirModifie("mur.kvr", "v0", "v1");
        Ecriture = e;
        // On a direct save a throwing write reaches the caller, whereas Nouveau showed it as a
        // message.
        if (e == TEcriture::Levee)
            EXPECT_THROW(DF.Enregistrer(), EErrEntreeSortie);
        else
            EXPECT_FALSE(DF.Enregistrer());
        EXPECT_EQ(LireOctets(Chemin("mur.kvr")), QByteArray("v0"));
        EXPECT_EQ(LireOctets(Chemin("mur.kvr.bak")), QByteArray("v-1"));
        EXPECT_TRUE(VerrouTenu(Chemin("mur.kvr")));
        EXPECT_TRUE(DF.Modified());
        EXPECT_EQ(DF.PathFichier(), Chemin("mur.kvr"));
        Ecriture = TEcriture::Reussie;
        DF.Fermer(false);
    }
}

// A folder named like the backup makes the copy impossible; the save still succeeds and a message
// names the document.
TEST_F(DocFich, BakImpossibleSignaleSansArreterLEnregistrement)
{
    OuvrirModifie("mur.kvr", "v0", "v1");
    // Un dossier à la place du bak : la copie ne peut s'y faire.
    ASSERT_TRUE(QDir(Dossier.path()).mkdir(QStringLiteral("mur.kvr.bak")));
    ASSERT_TRUE(DF.Enregistrer());
    EXPECT_EQ(Script.Messages(),
              QStringList{QStringLiteral("erreur à la création du bak de ") + Chemin("mur.kvr")});
    EXPECT_EQ(LireOctets(Chemin("mur.kvr")), QByteArray("v1"));
}

TEST_F(DocFich, BakSansPlusRemplaceLExtension)
{
    // No leading '+' and surrounding blanks dropped: "mur.kvr" gives "mur.BAK".
    DF.SetExtBak(QStringLiteral(" . BAK"));
    OuvrirModifie("mur.kvr", "v0", "v1");
    ASSERT_TRUE(DF.Enregistrer());
    EXPECT_EQ(LireOctets(Chemin("mur.BAK")), QByteArray("v0"));
}

// ---------------------------------------------------------------- Enregistrer sous

TEST(NomEnregistrerSous, MinusculesEtExtensionDuFiltre)
{
    // Only the file name is lowercased. With entry 1, ".kvr" is added unless the name already ends
    // with KVR in any case, so "Mur.txt" gives "mur.txt.kvr"; entry 2, or an index beyond the
    // filter such as 7, keeps the name as typed.
    struct Cas {
        const char* choisi;
        int entree;
        const char* attendu;
    } cas[] = {
        {"/t/Etudes/Mur", 1, "/t/Etudes/mur.kvr"},
        {"/t/Etudes/Mur.KVR", 1, "/t/Etudes/mur.kvr"},
        {"/t/Etudes/mur.kvr", 1, "/t/Etudes/mur.kvr"},
        {"/t/Etudes/Mur.txt", 1, "/t/Etudes/mur.txt.kvr"},
        {"/t/Etudes/Mur.V2", 1, "/t/Etudes/mur.v2.kvr"},
        // Tous fichiers : le nom tel que tapé, en minuscules.
        {"/t/Etudes/Mur.KVR", 2, "/t/Etudes/mur.kvr"},
        {"/t/Etudes/Notes", 2, "/t/Etudes/notes"},
        {"/t/Etudes/Notes.Txt", 2, "/t/Etudes/notes.txt"},
        {"/t/Etudes/Mur", 7, "/t/Etudes/mur"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TDocFich::NomEnregistrerSous(QString::fromUtf8(c.choisi), Filtre, c.entree),
                  QString::fromUtf8(c.attendu))
            << c.choisi << " " << c.entree;
}

TEST_F(DocFich, EnregistrerSousDansUnDossierGardeLaCasseDuDossier)
{
    ASSERT_TRUE(QDir(Dossier.path()).mkdir(QStringLiteral("Etudes")));
    // Two passes write the same file: the second finds it on disk and asks to replace it, which
    // the single Yes answers.
    for (const char* tape : {"Mur", "Mur.KVR"}) {
        SCOPED_TRACE(tape);
        ASSERT_TRUE(DF.Nouveau());
        Doc->Modifier("calcul");
        Script.Saisies = {Chemin("Etudes/") + QString::fromUtf8(tape)};
        Script.Reponses = {TReponse::Oui};  // remplacer, au second passage
        ASSERT_TRUE(DF.EnregistrerSous());
        EXPECT_EQ(DF.PathFichier(), Chemin("Etudes/mur.kvr"));
        EXPECT_EQ(LireOctets(Chemin("Etudes/mur.kvr")), QByteArray("calcul"));
        EXPECT_FALSE(DF.DocNouveau());
        EXPECT_FALSE(DF.Modified());
        EXPECT_TRUE(VerrouTenu(Chemin("Etudes/mur.kvr")));
        const TDialogueFichier& d = Script.Dialogues.last();
        EXPECT_EQ(d.titre, QStringLiteral("enregistrer le document"));
        // The dialog opens in the default folder with its trailing slash, and on the first pass
        // proposes the new document's name.
        EXPECT_EQ(d.dossier, Dossier.path() + QLatin1Char('/'));
        EXPECT_EQ(d.extensionDefaut, QStringLiteral("KVR"));
        EXPECT_EQ(d.filtre, Filtre);
        EXPECT_EQ(d.indexFiltre, 1);
        // Closing releases the lock, otherwise the second pass's replace would be refused as in
        // use.
        DF.Fermer(false);
    }
    EXPECT_EQ(Script.Dialogues[0].nomPropose, QStringLiteral("CAL01.KVR"));
    // Exactly one "already exists" question over both passes: the first pass's Yes goes unused.
    EXPECT_EQ(Script.Journal.filter(QStringLiteral("existe déjà")).size(), 1);
    EXPECT_TRUE(Script.Imprevus.isEmpty());
}

TEST_F(DocFich, EnregistrerSousSurSonPropreFichierVerrouilleEstRefuse)
{
    OuvrirModifie("mur.kvr", "v0", "v1");
    Script.Saisies = {Chemin("mur.kvr")};
    Script.Reponses = {TReponse::Oui};
    EXPECT_FALSE(DF.EnregistrerSous());
    // Entry 0 is the save dialog; entry 1 is the replace question, answered Yes and then refused
    // because the file is this document's own locked file.
    EXPECT_EQ(Script.Journal.value(1),
              QStringLiteral("question: ") + Chemin("mur.kvr")
                  + QStringLiteral(" :\r ce fichier existe déjà ; voulez-vous le remplacer?"));
    EXPECT_EQ(Script.Messages(), QStringList{EnCoursRemplace});
    EXPECT_EQ(LireOctets(Chemin("mur.kvr")), QByteArray("v0"));
    EXPECT_TRUE(VerrouTenu(Chemin("mur.kvr")));
    EXPECT_TRUE(DF.Modified());
}

TEST_F(DocFich, EnregistrerSousManqueGardeLAncienVerrouEtRendLeNouveau)
{
    OuvrirModifie("mur.kvr", "v0", "v1");
    // A refused save-as keeps the old path, lock and modified state and leaves no lock on the new
    // name.
    Ecriture = TEcriture::Refusee;
    Script.Saisies = {Chemin("autre")};
    EXPECT_FALSE(DF.EnregistrerSous());
    EXPECT_EQ(DF.PathFichier(), Chemin("mur.kvr"));
    EXPECT_TRUE(VerrouTenu(Chemin("mur.kvr")));
    EXPECT_FALSE(VerrouTenu(Chemin("autre.kvr")));
    EXPECT_TRUE(DF.Modified());

    Ecriture = TEcriture::Reussie;
    Script.Saisies = {Chemin("autre")};
    ASSERT_TRUE(DF.EnregistrerSous());
    EXPECT_EQ(DF.PathFichier(), Chemin("autre.kvr"));
    EXPECT_FALSE(VerrouTenu(Chemin("mur.kvr")));
    EXPECT_TRUE(VerrouTenu(Chemin("autre.kvr")));
    // After a successful save-as the lock moves to the new file, which goes to the top of the
    // recent list.
    EXPECT_EQ(Recents.Entrees, (QStringList{Chemin("autre.kvr"), Chemin("mur.kvr")}));
}

TEST_F(DocFich, RenommerEffaceLAncienSaufSiCestLeFichierEcrit)
{
    // Without locks, renaming onto the current file is allowed.
    DF.VerrouillerAcces = vfAucun;
    OuvrirModifie("mur.kvr", "v0", "v1");
    // Même nom : l'ancien fichier est celui qu'on vient d'écrire.
    Script.Saisies = {Chemin("Mur")};
    Script.Reponses = {TReponse::Oui};
    ASSERT_TRUE(DF.Renommer());
    EXPECT_EQ(LireOctets(Chemin("mur.kvr")), QByteArray("v1"));

    Doc->Modifier("v2");
    Script.Saisies = {Chemin("neuf")};
    ASSERT_TRUE(DF.Renommer());
    EXPECT_FALSE(QFile::exists(Chemin("mur.kvr")));
    EXPECT_EQ(LireOctets(Chemin("neuf.kvr")), QByteArray("v2"));
    EXPECT_TRUE(Script.Imprevus.isEmpty());
}

// ---------------------------------------------------------------- Document tenu par un autre processus

class DocFichTenu : public DocFich {
protected:
    // Helper process holding the lock on mur.kvr for the whole test.
    QProcess Aide;
    void SetUp() override
    {
        DocFich::SetUp();
        EcrireOctets(Chemin("mur.kvr"), "du detenteur");
        // Mode 2 and no sleeping between retries; its first line reports the lock taken with no
        // wait.
        Aide.start(QStringLiteral(AIDE_VERROU),
                   {Chemin("mur.kvr"), QStringLiteral("2"), QStringLiteral("--sans-attente")});
        ASSERT_TRUE(Aide.waitForStarted(10000));
        ASSERT_TRUE(Aide.waitForReadyRead(10000));
        ASSERT_EQ(QString::fromUtf8(Aide.readLine()).trimmed(), QStringLiteral("pris 1 attentes 0"));
        // Bytes of the helper's lock file, checked later to prove this process never rewrote it.
        VerrouDetenteur = LireOctets(Chemin("mur.~kvr"));
    }
    void TearDown() override
    {
        // The helper releases and exits before the base TearDown releases this process's locks.
        Aide.write("liberer\n");
        Aide.waitForFinished(10000);
        DocFich::TearDown();
    }
    QByteArray VerrouDetenteur;
};

TEST_F(DocFichTenu, OuvertEnLectureSeuleEtJamaisRemplace)
{
    Script.Reponses = {TReponse::Oui};
    ASSERT_TRUE(DF.Ouvrir(Chemin("mur.kvr")));
    EXPECT_EQ(Script.Journal.value(0),
              QStringLiteral("question: ") + Chemin("mur.kvr")
                  + QStringLiteral(" :\rdocument en cours d'utilisation, ne peut être ouvert\r"
                                   "voulez-vous l'ouvrir en lecture seule?\r"
                                   "Remarque : vos modifications ne seront pas enregistrées"));
    EXPECT_TRUE(DF.LectureSeule());
    EXPECT_EQ(Evenements.last(), QStringLiteral("lire %1 4").arg(Chemin("mur.kvr")));
    // Number of lock attempts the hook saw before the read-only offer.
    EXPECT_EQ(AttentesVerrou, 9);

    // Une copie automatique écraserait celle du détenteur.
    Doc->Modifier("mes changements");
    // The timer tick plus one event pump would write an auto-save copy for a writable document;
    // none appears for a read-only one.
    DF.TimSvgAutoTimer();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(Chemin("mur.kvr.SVG")));

    // Enregistrer passe par « enregistrer sous » ; le même nom est refusé.
    Script.Journal.clear();
    Script.Saisies = {Chemin("mur.kvr")};
    Script.Reponses = {TReponse::Oui};
    // Saving a read-only document goes through the save-as dialog; the same name is then refused,
    // the holder's file and lock stay untouched and no backup is made.
    EXPECT_FALSE(DF.Enregistrer());
    EXPECT_EQ(Script.Journal.value(0), QStringLiteral("enregistrer: enregistrer le document"));
    EXPECT_EQ(Script.Messages(), QStringList{EnCoursRemplace});
    EXPECT_TRUE(Script.Imprevus.isEmpty());
    EXPECT_EQ(LireOctets(Chemin("mur.kvr")), QByteArray("du detenteur"));
    EXPECT_EQ(LireOctets(Chemin("mur.~kvr")), VerrouDetenteur);
    EXPECT_FALSE(QFile::exists(Chemin("mur.kvr.bak")));
    EXPECT_TRUE(DF.LectureSeule());
    EXPECT_TRUE(DF.Modified());
}

TEST_F(DocFichTenu, EnregistreSousUnAutreNomIlDevientLeSien)
{
    Script.Reponses = {TReponse::Oui};
    ASSERT_TRUE(DF.Ouvrir(Chemin("mur.kvr")));
    Doc->Modifier("ma version");
    Script.Saisies = {Chemin("ma-version")};
    // Saving under another name makes it a normal writable document locked by this process.
    ASSERT_TRUE(DF.Enregistrer());
    EXPECT_EQ(DF.PathFichier(), Chemin("ma-version.kvr"));
    EXPECT_FALSE(DF.LectureSeule());
    EXPECT_TRUE(VerrouTenu(Chemin("ma-version.kvr")));
    // Les enregistrements suivants se font sur place, et la fermeture rend
    // le verrou.
    Doc->Modifier("ma version 2");
    ASSERT_TRUE(DF.Enregistrer());
    EXPECT_EQ(LireOctets(Chemin("ma-version.kvr")), QByteArray("ma version 2"));
    ASSERT_TRUE(DF.Fermer(true));
    EXPECT_FALSE(VerrouTenu(Chemin("ma-version.kvr")));
    EXPECT_EQ(LireOctets(Chemin("mur.~kvr")), VerrouDetenteur);
    EXPECT_TRUE(Script.Imprevus.isEmpty());
}

// ---------------------------------------------------------------- Enregistrement automatique

TEST_F(DocFich, CopieAutomatiqueSeulementApresUnChangement)
{
    OuvrirModifie("mur.kvr", "v0", "v1");
    // The copy is written only once events are pumped after the tick: path plus ".SVG", write mode
    // 3, while the document's path and modified state are unchanged.
    DF.TimSvgAutoTimer();
    QCoreApplication::processEvents();
    EXPECT_EQ(LireOctets(Chemin("mur.kvr.SVG")), QByteArray("v1"));
    EXPECT_EQ(Evenements.last(), QStringLiteral("ecrire %1 3").arg(Chemin("mur.kvr.SVG")));
    EXPECT_EQ(DF.PathFichier(), Chemin("mur.kvr"));
    EXPECT_TRUE(DF.Modified());

    // Sans changement, pas de nouvelle copie.
    ASSERT_TRUE(QFile::remove(Chemin("mur.kvr.SVG")));
    DF.TimSvgAutoTimer();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(Chemin("mur.kvr.SVG")));

    // La fermeture demande toujours.
    Script.Reponses = {TReponse::Annuler};
    EXPECT_FALSE(DF.Fermer(true));
    // An auto-save copy does not count as saving: closing still asks.
    EXPECT_EQ(Script.Journal.size(), 1);
}

TEST_F(DocFich, CopieAutomatiqueManqueeSignaleeEtRetentee)
{
    OuvrirModifie("mur.kvr", "v0", "v1");
    // A throwing write during auto-save becomes a message, and the next tick tries again.
    Ecriture = TEcriture::Levee;
    DF.TimSvgAutoTimer();
    QCoreApplication::processEvents();
    EXPECT_EQ(Script.Messages(), QStringList{QStringLiteral("erreur à la sauvegarde automatique")});
    EXPECT_TRUE(DF.Modified());
    Ecriture = TEcriture::Reussie;
    DF.TimSvgAutoTimer();
    QCoreApplication::processEvents();
    EXPECT_EQ(LireOctets(Chemin("mur.kvr.SVG")), QByteArray("v1"));
}

TEST_F(DocFich, CopieDUnDocumentJamaisEnregistreDansLeDossierCourant)
{
    // The copy of a never-saved document goes to the current folder, which is restored before the
    // checks.
    const QString courant = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Dossier.path()));
    ASSERT_TRUE(DF.Nouveau());
    Doc->Modifier("brouillon");
    DF.TimSvgAutoTimer();
    QCoreApplication::processEvents();
    const QString copie = Chemin(QStringLiteral("non enregistré.KVR.SVG"));
    QDir::setCurrent(courant);
    EXPECT_EQ(LireOctets(copie), QByteArray("brouillon"));
    EXPECT_TRUE(DF.DocNouveau());
    EXPECT_TRUE(DF.PathFichier().isEmpty());
    EXPECT_EQ(DF.FichiersSvgAuto(), QStringList{copie});
    DF.Fermer(false);
    // FinAppli deletes the copies listed by FichiersSvgAuto.
    DF.FinAppli();
    EXPECT_FALSE(QFile::exists(copie));
}

// La copie attend la fin de la question en cours.
class TScriptAvecBattement : public TInteractionScriptee {
public:
    // Runs PendantQuestion inside the three-way question, standing for events handled while a
    // modal question is open.
    std::function<void()> PendantQuestion;
    TReponse QuestionOuiNonAnnuler(const QString& texte) override
    {
        if (PendantQuestion)
            PendantQuestion();
        return TInteractionScriptee::QuestionOuiNonAnnuler(texte);
    }
};

// A tick during the question writes nothing; the copy is written once the question is over and
// events are pumped.
TEST_F(DocFich, BattementPendantUneQuestionAttendLaReponse)
{
    OuvrirModifie("mur.kvr", "v0", "v1");
    TScriptAvecBattement script;
    bool copiePendant = true;
    script.PendantQuestion = [&] {
        DF.TimSvgAutoTimer();
        // Boucle d'un dialogue modal.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        copiePendant = QFile::exists(Chemin("mur.kvr.SVG"));
    };
    script.Reponses = {TReponse::Annuler};
    EXPECT_FALSE(DF.Nouveau());
    EXPECT_FALSE(copiePendant);
    QCoreApplication::processEvents();
    EXPECT_EQ(LireOctets(Chemin("mur.kvr.SVG")), QByteArray("v1"));
    EXPECT_TRUE(script.Imprevus.isEmpty());
}

TEST_F(DocFich, MinuterieArreteeAZero)
{
    // The delay is in minutes: 10 gives 600000 ms; 0 stops the timer.
    DF.SetDelaiSvgAuto(10);
    EXPECT_TRUE(DF.MinuterieSvgAuto()->isActive());
    EXPECT_EQ(DF.MinuterieSvgAuto()->interval(), 600000);
    DF.SetDelaiSvgAuto(0);
    EXPECT_FALSE(DF.MinuterieSvgAuto()->isActive());
}

// Copie laissée par un arrêt brutal, effacée par une fin normale.
TEST(DocFichProcessus, CopieAutomatiqueApresFinNormaleOuArretBrutal)
{
    for (const bool brutal : {false, true}) {
        SCOPED_TRACE(brutal);
        QTemporaryDir dossier;
        ASSERT_TRUE(dossier.isValid());
        QProcess aide;
        // Helper program that prints "pret" with its copy's path once the copy exists, then waits
        // for "fin".
        aide.start(QStringLiteral(AIDE_DOCFICH), {dossier.path()});
        ASSERT_TRUE(aide.waitForStarted(10000));
        ASSERT_TRUE(aide.waitForReadyRead(10000));
        const QString ligne = QString::fromUtf8(aide.readLine()).trimmed();
        const QString copie = dossier.filePath(QStringLiteral("non enregistré.KVR.SVG"));
        ASSERT_EQ(ligne, QStringLiteral("pret ") + copie);
        EXPECT_TRUE(QFile::exists(copie));
        if (brutal) {
            // A killed process leaves its copy behind; a normal end with exit code 0 deletes it.
            aide.kill();
            ASSERT_TRUE(aide.waitForFinished(10000));
            EXPECT_TRUE(QFile::exists(copie));
        } else {
            aide.write("fin\n");
            ASSERT_TRUE(aide.waitForFinished(10000));
            EXPECT_EQ(aide.exitCode(), 0);
            EXPECT_FALSE(QFile::exists(copie));
        }
    }
}

// ---------------------------------------------------------------- Ligne de commande

TEST_F(DocFich, LigneDeCommande)
{
    // The first non-switch argument is the document and "/CFG:n" sets the config; after an empty
    // argument the "/CFG:3" has no effect and the config stays 0; "/cfg:x" is neither a config nor
    // a document. None of these paths exist, so no document ends up open.
    struct Cas {
        QStringList args;
        QString document;
        int config;
    } cas[] = {
        // Le document est le premier argument qui n'est pas un paramètre.
        {{"/CFG:2", "/home/u/mur.kvr"}, QStringLiteral("/home/u/mur.kvr"), 2},
        {{"/CFG:2", "/home/u/a.kvr", "/home/u/b.kvr"}, QStringLiteral("/home/u/a.kvr"), 2},
        {{"/home/u/mur.kvr", "/CFG:2"}, QStringLiteral("/home/u/mur.kvr"), 2},
        {{"/home/u/mur.kvr", "", "/CFG:3"}, QStringLiteral("/home/u/mur.kvr"), 0},
        {{"/cfg:x"}, QString(), 0},
        {{}, QString(), 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        TReglagesTest reglages;
        DF.CompWinReg = &reglages;
        DF.ArgumentsLC = c.args;
        Evenements.clear();
        DF.DebutAppli();
        EXPECT_EQ(DF.DocumentLC(), c.document);
        EXPECT_EQ(DF.ConfigActive(), c.config);
        EXPECT_EQ(reglages.Charges, QList<int>{c.config});
        EXPECT_FALSE(DF.DocActif());
        // reglages dies at the end of each pass, so the pointer is cleared.
        DF.CompWinReg = nullptr;
    }
}

TEST_F(DocFich, DebutOuvreLeDocumentDeLaLigneDeCommande)
{
    EcrireOctets(Chemin("mur.kvr"), "v0");
    TReglagesTest reglages;
    reglages.Valeurs[QStringLiteral("HistoFichiers")] = QStringLiteral("/a.kvr");
    DF.NomHisto = QStringLiteral("HistoFichiers");
    // The history is read while the settings load, so the loaded "/a.kvr" sits under the document
    // opened from the command line.
    reglages.AuChargement = [&] { DF.GetHistoF(); };
    DF.CompWinReg = &reglages;
    bool debut = false;
    // OnDebutAppli runs before the command-line document is opened.
    DF.OnDebutAppli = [&] { debut = !DF.DocActif(); };
    DF.ArgumentsLC = {Chemin("mur.kvr"), QStringLiteral("/CFG:2")};
    DF.DebutAppli();
    EXPECT_TRUE(debut);
    EXPECT_EQ(DF.PathFichier(), Chemin("mur.kvr"));
    EXPECT_EQ(Recents.Entrees, (QStringList{Chemin("mur.kvr"), QStringLiteral("/a.kvr")}));
    ASSERT_TRUE(DF.Fermer(true));
    DF.PutHistoF();
    DF.FinAppli();
    // The settings are stored once at the end, under the config from the command line; the history
    // is written as a comma list, newest first.
    EXPECT_EQ(reglages.Ranges, QList<int>{2});
    EXPECT_EQ(reglages.Valeurs.value(QStringLiteral("HistoFichiers")),
              Chemin("mur.kvr") + QStringLiteral(",/a.kvr"));
    DF.CompWinReg = nullptr;
}

TEST_F(DocFich, SwitchSansValeurSeulement)
{
    // A switch counts only with no value or an empty one ("/X", "/Z:"), in any case; every
    // parameter is listed as NAME=value.
    DF.ArgumentsLC = {QStringLiteral("/X"), QStringLiteral("/Y:1"), QStringLiteral("/Z:")};
    DF.DebutAppli();
    EXPECT_TRUE(DF.Switch(QStringLiteral("X")));
    EXPECT_TRUE(DF.Switch(QStringLiteral("x")));
    EXPECT_FALSE(DF.Switch(QStringLiteral("Y")));
    EXPECT_TRUE(DF.Switch(QStringLiteral("Z")));
    EXPECT_FALSE(DF.Switch(QStringLiteral("W")));
    EXPECT_EQ(DF.ParamsLC(), (QStringList{"X=", "Y=1", "Z="}));
}

// ---------------------------------------------------------------- Récents

TEST(ListeVirgules, AllerRetour)
{
    // Names with commas, quotes or blanks are quoted with inner quotes doubled, so each list
    // survives a round trip.
    const QList<QStringList> listes = {
        {"/a/mur.kvr", "/b/c.kvr"},
        {"/home/u/mes études/a,b \"c\".kvr", "/x.kvr"},
        {"/tab\there.kvr"},
        {""},
    };
    for (const QStringList& l : listes)
        EXPECT_EQ(TDocFich::ListeVirgules(TDocFich::TexteVirgules(l)), l) << l.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(TDocFich::TexteVirgules({"/mes études/a,b \"c\".kvr"}),
              QStringLiteral("\"/mes études/a,b \"\"c\"\".kvr\""));
    // Blanks around elements are dropped and quotes removed.
    EXPECT_EQ(TDocFich::ListeVirgules(QStringLiteral("  /a.kvr , \"/b c.kvr\",/d.kvr")),
              (QStringList{"/a.kvr", "/b c.kvr", "/d.kvr"}));
    // Hors guillemets, un blanc finit l'élément.
    EXPECT_EQ(TDocFich::ListeVirgules(QStringLiteral("/a b.kvr")), (QStringList{"/a", "b.kvr"}));
}

TEST_F(DocFich, RecentsDeplacesEtBornes)
{
    // An entry equal in any case ("/A.KVR") moves to the top with its new spelling; a fourth
    // distinct entry pushes the oldest out at the bound of 3.
    DF.MaxHisto = 3;
    for (const char* n : {"/a.kvr", "/b.kvr", "/c.kvr"})
        DF.AjouterRecent(QString::fromUtf8(n));
    DF.AjouterRecent(QStringLiteral("/A.KVR"));
    EXPECT_EQ(Recents.Entrees, (QStringList{"/A.KVR", "/c.kvr", "/b.kvr"}));
    DF.AjouterRecent(QStringLiteral("/d.kvr"));
    EXPECT_EQ(Recents.Entrees, (QStringList{"/d.kvr", "/A.KVR", "/c.kvr"}));
    EXPECT_EQ(DF.Recents(), Recents.Entrees);
}

TEST_F(DocFich, RecentCliqueSurUnFichierDisparu)
{
    OuvrirModifie("mur.kvr", "v0", "v1");
    // The click first asks about the modified document (No closes it unwritten); the missing file
    // then gives no message and no document.
    Script.Reponses = {TReponse::Non};
    DF.CliquerRecent(Chemin("parti.kvr"));
    EXPECT_FALSE(DF.DocActif());
    EXPECT_TRUE(Script.Messages().isEmpty());
    EXPECT_EQ(LireOctets(Chemin("mur.kvr")), QByteArray("v0"));
}

// ---------------------------------------------------------------- Modèles

TEST_F(DocFich, ModeleChoisiResteEnVigueur)
{
    ASSERT_TRUE(QDir(Dossier.path()).mkdir(QStringLiteral("modeles")));
    EcrireOctets(Chemin("modeles/dalle.kvr"), "modele dalle");
    // The glob lists bare file names. A clicked template stays in force for later new documents
    // until an empty name clears it, hence three "nouveau" events.
    DF.SetFiltreModeles(Chemin("modeles/*.kvr"));
    EXPECT_EQ(DF.FichiersModeles(), QStringList{QStringLiteral("dalle.kvr")});
    DF.CliquerModele(QStringLiteral("dalle.kvr"), {});
    ASSERT_TRUE(DF.DocActif());
    EXPECT_EQ(Doc->texte, QByteArray("modele dalle"));
    ASSERT_TRUE(DF.Nouveau());
    EXPECT_EQ(Doc->texte, QByteArray("modele dalle"));
    DF.CliquerModele(QString(), {});
    EXPECT_TRUE(Doc->texte.isEmpty());
    EXPECT_EQ(Evenements.filter(QStringLiteral("nouveau")).size(), 3);
}

TEST_F(DocFich, EntreeDeMenuMontreLErreurEtMetAJour)
{
    // A menu entry catches the error from OnNouveau, shows its message and still calls OnMaj.
    DF.OnNouveau = [](const QString&, QString&, TCtrlFic*, TDoUndo*&, bool&) {
        throw EErreur(QStringLiteral("modèle illisible"));
    };
    const int majAvant = NbMaj;
    EXPECT_NO_THROW(DF.CliquerModele(QStringLiteral("x.kvr"), {}));
    EXPECT_EQ(Script.Messages(), QStringList{QStringLiteral("modèle illisible")});
    EXPECT_GT(NbMaj, majAvant);
    EXPECT_FALSE(DF.DocActif());
}

// ---------------------------------------------------------------- Autre instance

TEST_F(DocFich, MessageDUneAutreInstanceCommeUnClicDeRecent)
{
    OuvrirModifie("mur.kvr", "v0", "v1");
    EcrireOctets(Chemin("autre.kvr"), "autre");
    // Le même document : rien d'autre que le premier plan.
    DF.MessageInstance(Chemin("mur.kvr"));
    EXPECT_TRUE(Script.Journal.isEmpty());
    EXPECT_TRUE(DF.Modified());
    // Un autre : la question d'abord.
    Script.Reponses = {TReponse::Annuler};
    // Another path is handled like a recent click: Cancel keeps mur.kvr; No opens autre.kvr and
    // releases mur.kvr's lock.
    DF.MessageInstance(Chemin("autre.kvr"));
    EXPECT_EQ(DF.PathFichier(), Chemin("mur.kvr"));
    EXPECT_TRUE(DF.Modified());
    Script.Reponses = {TReponse::Non};
    DF.MessageInstance(Chemin("autre.kvr"));
    EXPECT_EQ(DF.PathFichier(), Chemin("autre.kvr"));
    EXPECT_FALSE(VerrouTenu(Chemin("mur.kvr")));
    EXPECT_TRUE(Script.Imprevus.isEmpty());
}

TEST_F(DocFich, MessageDUneAutreInstancePendantUneQuestionAttendSaFin)
{
    OuvrirModifie("mur.kvr", "v0", "v1");
    EcrireOctets(Chemin("autre.kvr"), "autre");
    TScriptAvecBattement script;
    script.PendantQuestion = [&] {
        // The message arrives during the Nouveau question; it is handled only after that question
        // ends, then asks its own question.
        script.PendantQuestion = nullptr;
        DF.MessageInstance(Chemin("autre.kvr"));
        QCoreApplication::processEvents();
    };
    // Nouveau : Annuler à la question ; puis le message, traité ensuite,
    // pose sa propre question (Non : le document part sans être écrit).
    script.Reponses = {TReponse::Annuler, TReponse::Non};
    EXPECT_FALSE(DF.Nouveau());
    EXPECT_EQ(DF.PathFichier(), Chemin("mur.kvr"));
    EXPECT_EQ(script.Journal.size(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(script.Journal.size(), 2);
    EXPECT_EQ(DF.PathFichier(), Chemin("autre.kvr"));
    EXPECT_EQ(LireOctets(Chemin("mur.kvr")), QByteArray("v0"));
    EXPECT_TRUE(script.Imprevus.isEmpty());
}

TEST_F(DocFich, InstanceUniqueLaSecondePasseSonDocumentALaPremiere)
{
    EcrireOctets(Chemin("mur.kvr"), "v0");
    // 'U' asks for a single instance; the second manager, with TransfererParam, passes its
    // document to the first and drops out without loading settings or reading anything.
    DF.DebutAppli(QLatin1Char('U'));
    EXPECT_TRUE(DF.InstanceUnique);

    TDocFich seconde;
    TReglagesTest reglages;
    seconde.CompWinReg = &reglages;
    seconde.TransfererParam = true;
    seconde.ArgumentsLC = {Chemin("mur.kvr")};
    bool lue = false;
    seconde.OnLire = [&](const QString&, TCtrlFic*, int, TDoUndo*&, bool&, bool&) { lue = true; };
    seconde.DebutAppli(QLatin1Char('U'));
    // La seconde s'efface : ni réglages chargés ni rangés, aucun document.
    EXPECT_EQ(seconde.CompWinReg, nullptr);
    EXPECT_TRUE(reglages.Charges.isEmpty());
    EXPECT_FALSE(lue);
    // The hand-over is asynchronous: up to 200 waits of 10 ms for the first manager to open the
    // document.
    for (int i = 0; i < 200 && !DF.DocActif(); ++i)
        Attendre(10);
    EXPECT_EQ(DF.PathFichier(), Chemin("mur.kvr"));
    DF.FinAppli();
}

TEST(InstanceUnique, LaSecondeTrouveLaPremiereEtLuiPasseLeDocument)
{
    // The process id in the name keeps concurrent test runs apart.
    const QString nom = QStringLiteral("TESTS_DOCS_%1").arg(QCoreApplication::applicationPid());
    TInstanceUnique premiere;
    premiere.MarquerInstance(nom);
    ASSERT_TRUE(premiere.Marquee());
    EXPECT_FALSE(premiere.InstancePrecedente());
    QStringList recus;
    premiere.OnMessage = [&](const QString& PF) { recus << PF; };

    TInstanceUnique seconde;
    seconde.MarquerInstance(nom);
    EXPECT_TRUE(seconde.InstancePrecedente());
    EXPECT_FALSE(seconde.Marquee());
    ASSERT_TRUE(seconde.EnvoyerAInstancePrecedente(QStringLiteral("/études/mur.kvr")));
    for (int i = 0; i < 200 && recus.isEmpty(); ++i)
        Attendre(10);
    EXPECT_EQ(recus, QStringList{QStringLiteral("/études/mur.kvr")});

    // Marque ôtée : la suivante se marque elle-même.
    premiere.OterMarque();
    TInstanceUnique troisieme;
    troisieme.MarquerInstance(nom);
    EXPECT_TRUE(troisieme.Marquee());
    EXPECT_FALSE(troisieme.InstancePrecedente());
}

TEST(InstanceUnique, UneMarqueLaisseeParUnArretBrutalEstReprise)
{
    const QString nom = QStringLiteral("TESTS_DOCS_ABANDON_%1").arg(QCoreApplication::applicationPid());
    // Une socket liée que personne n'écoute : ce que laisse un processus tué.
    const QByteArray chemin
        = QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + TInstanceUnique::NomServeur(nom));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    // Strictly less, so the zero-filled address keeps a terminating null after the path.
    ASSERT_LT(size_t(chemin.size()), sizeof adresse.sun_path);
    std::memcpy(adresse.sun_path, chemin.constData(), size_t(chemin.size()));
    // bind creates the socket file; closing without listen leaves a file nobody answers on.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QFile::decodeName(chemin)));

    // Finding no live listener, the instance takes the mark over instead of reporting a previous
    // instance.
    TInstanceUnique instance;
    instance.MarquerInstance(nom);
    EXPECT_FALSE(instance.InstancePrecedente());
    EXPECT_TRUE(instance.Marquee());
}

} // namespace
