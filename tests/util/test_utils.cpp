/*
 * Exercises the general utilities: path normalising and splitting, read-only detection from
 * permission bits, wildcard file search with attribute masks, the cursor stack, a wait that keeps
 * events flowing, opening documents through the desktop, user and machine names, date formatting,
 * and ANSI stream input and output. Side effects are replaced by installable hooks (a cursor
 * driver, a desktop-open function, a scripted interaction). Each helper or fixture that installs a
 * hook keeps the one it replaced and puts it back when it is destroyed or torn down, so no test
 * leaves its hook behind. Most tests loop over arrays of small case structs and print the case
 * when a check fails.
 */
#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/Utils.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

// Pilote de curseur qui note chaque curseur montré.
class CurseurNote {
public:
    // Installs a cursor driver whose getter returns FCourant and whose setter stores the new
    // cursor and appends it to Montres, so tests see each cursor shown in order. The initial value
    // plays the cursor showing beforehand, and the destructor restores the driver that was in
    // place before.
    explicit CurseurNote(int initial = 7) : FCourant(initial)
    {
        FPrecedent = InstallerPiloteCurseur(
            {[this] { return FCourant; }, [this](int c) { FCourant = c, Montres << c; }});
    }
    ~CurseurNote() { InstallerPiloteCurseur(FPrecedent); }
    QList<int> Montres;
    int FCourant;

private:
    TPiloteCurseur FPrecedent;
};

// ---------------------------------------------------------------- Chemins

TEST(Chemins, FormeAbsolueNettoyee)
{
    // Relative paths are resolved against the current directory, and "." and ".." segments and
    // doubled or trailing slashes are removed. Empty input stays empty rather than becoming the
    // current directory.
    const QString courant = QDir::currentPath();
    struct Cas {
        const char* chemin;
        QString attendu;
    } cas[] = {
        {"", QString()},
        {"a/../b/./c.kvr", courant + "/b/c.kvr"},
        {"/x//y/", "/x/y"},
        {"/x/y/../z.kvr", "/x/z.kvr"},
        {"mur.kvr", courant + "/mur.kvr"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CheminAbsoluReseau(QString::fromUtf8(c.chemin)), c.attendu) << c.chemin;
}

TEST(Chemins, NormaliserDossier)
{
    // Surrounding spaces and a trailing slash are removed, but "/" stays "/". Blank text gives the
    // current directory, unlike CheminAbsoluReseau, which returns empty text.
    const QString courant = QDir::currentPath();
    struct Cas {
        const char* texte;
        QString attendu;
    } cas[] = {
        {"", courant},
        {"   ", courant},
        {"/tmp/etudes/", "/tmp/etudes"},
        {" /tmp/etudes ", "/tmp/etudes"},
        {"/", "/"},
        {"sous/", courant + "/sous"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(NormaliserDossier(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
}

TEST(Chemins, Decomposer)
{
    // The folder keeps its trailing slash, and the extension is split only at the last dot of the
    // file name, so a dot in a folder name is ignored. lecteur stays empty for these paths.
    struct Cas {
        const char* chemin;
        const char* dossier;
        const char* nom;
        const char* extension;
    } cas[] = {
        {"/opt/kalvora/kalvora", "/opt/kalvora/", "kalvora", ""},
        {"/etudes/mur.bis.kvr", "/etudes/", "mur.bis", "kvr"},
        {"mur.kvr", "", "mur", "kvr"},
        {"/etudes.v2/mur", "/etudes.v2/", "mur", ""},
    };
    for (const Cas& c : cas) {
        const TPartiesChemin p = DecomposerChemin(QString::fromUtf8(c.chemin));
        EXPECT_TRUE(p.lecteur.isEmpty());
        EXPECT_EQ(p.dossier, QString::fromUtf8(c.dossier)) << c.chemin;
        EXPECT_EQ(p.nom, QString::fromUtf8(c.nom)) << c.chemin;
        EXPECT_EQ(p.extension, QString::fromUtf8(c.extension)) << c.chemin;
    }
}

TEST(Chemins, DossierAppliEstCeluiDeLExecutable)
{
    const QString dossier = DossierAppli();
    // The folder ends with a slash, so appending the executable's file name must name an existing
    // file.
    EXPECT_TRUE(dossier.endsWith('/'));
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(QFileInfo::exists(dossier + exe)) << dossier.toStdString();
}

// ---------------------------------------------------------------- Lecture seule

TEST(Fichiers, LectureSeuleSelonLesDroitsDEcriture)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString nom = dossier.filePath("f.kvr");
    {
        QFile f(nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    using P = QFileDevice;
    // A file counts as read-only only when none of owner, group or others may write; with no
    // permissions at all it is read-only. A missing file is not read-only.
    struct Cas {
        QFileDevice::Permissions droits;
        bool lectureSeule;
    } cas[] = {
        {P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther, false},
        {P::ReadOwner | P::ReadGroup | P::ReadOther, true},
        {P::ReadOwner | P::WriteGroup, false},  // le groupe peut écrire
        {P::ReadOwner | P::WriteOther, false},
        {P::Permissions(), true},
    };
    for (const Cas& c : cas) {
        ASSERT_TRUE(QFile::setPermissions(nom, c.droits));
        EXPECT_EQ(FichierEnLectureSeule(nom), c.lectureSeule) << int(c.droits);
    }
    EXPECT_FALSE(FichierEnLectureSeule(dossier.filePath("absent.kvr")));
}

// ---------------------------------------------------------------- Recherche

class Recherche : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        // The entries differ in case, extension length, a leading dot, a missing extension, a
        // read-only bit and a directory named like a file. Each file contains its own name, so its
        // size equals the name's length.
        for (const char* nom : {"a.kvr", "B.KVR", "a.kvr2", "c.txt", ".cache.kvr", "r.kvr", "noext"})
            Creer(nom, nom);
        ASSERT_TRUE(QDir(Dossier.path()).mkdir("d.kvr"));
        ASSERT_TRUE(QFile::setPermissions(Dossier.filePath("r.kvr"), QFileDevice::ReadOwner));
    }

    void Creer(const char* nom, const QByteArray& contenu)
    {
        QFile f(Dossier.filePath(QString::fromUtf8(nom)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }

    QString Motif(const char* m) const { return Dossier.path() + '/' + QString::fromUtf8(m); }

    // Sorting a copy keeps comparisons independent of the order in which ChercherFichiers returns
    // names.
    static QStringList Trie(QStringList l)
    {
        l.sort();
        return l;
    }

    QTemporaryDir Dossier;
};

TEST_F(Recherche, MotifsMasquesEtAttributsRequis)
{
    // From the rows: entries whose name starts with a dot and directories are left out unless
    // their attribute is in the mask; requis keeps only entries that have those attributes;
    // matching ignores case; "*" and "*.*" both match a name without a dot; "*." matches only such
    // names; "?" matches one character; and "[ab]" matches neither a.kvr nor B.KVR.
    struct Cas {
        const char* motif;
        int masque;
        int requis;
        QStringList attendus;
    } cas[] = {
        // a.kvr2 n'est jamais une « .kvr » ; casse indifférente.
        {"*.kvr", 0, 0, {"B.KVR", "a.kvr", "r.kvr"}},
        {"*.kvr", faCache, 0, {".cache.kvr", "B.KVR", "a.kvr", "r.kvr"}},
        {"*.kvr", faDossier, 0, {"B.KVR", "a.kvr", "d.kvr", "r.kvr"}},
        {"*.kvr", faDossier, faDossier, {"d.kvr"}},
        {"*.kvr", 0, faLectureSeule, {"r.kvr"}},
        {"*", 0, 0, {"B.KVR", "a.kvr", "a.kvr2", "c.txt", "noext", "r.kvr"}},
        {"*.*", 0, 0, {"B.KVR", "a.kvr", "a.kvr2", "c.txt", "noext", "r.kvr"}},
        {"*.", 0, 0, {"noext"}},
        {"?.kvr*", 0, 0, {"B.KVR", "a.kvr", "a.kvr2", "r.kvr"}},
        {"A.*", 0, 0, {"a.kvr", "a.kvr2"}},
        {"a.kvr", 0, 0, {"a.kvr"}},
        {"[ab].kvr", 0, 0, {}},
        {"*.doc", 0, 0, {}},
    };
    for (const Cas& c : cas) {
        QStringList noms;
        const int n = ChercherFichiers(Motif(c.motif), c.masque, c.requis, false, noms);
        EXPECT_EQ(Trie(noms), c.attendus) << c.motif << " masque " << c.masque;
        // The return value is the number of names added to the list.
        EXPECT_EQ(n, noms.size());
    }
}

TEST_F(Recherche, DossierDonneesFiltreEtTexte)
{
    QStringList noms;
    QList<TDonneesRecherche> donnees;
    int appels = 0;
    // The filter is called once for each of the three .kvr files that pass the mask, with that
    // file's data. Rejecting a.kvr leaves B.KVR and r.kvr.
    const TFiltreRecherche filtre = [&](const QString& nom, const TDonneesRecherche& d) {
        ++appels;
        return nom != "a.kvr" && d.Taille > 0;
    };
    ASSERT_EQ(ChercherFichiers(Motif("*.kvr"), 0, 0, true, noms, &donnees, filtre), 2);
    EXPECT_EQ(appels, 3);
    ASSERT_EQ(donnees.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString nu = QFileInfo(noms[i]).fileName();
        // With the fourth argument true, names come back as full paths inside the searched folder.
        EXPECT_EQ(noms[i], Dossier.path() + '/' + nu);
        EXPECT_EQ(donnees[i].Taille, nu.size()) << nu.toStdString();  // chaque fichier contient son nom
        EXPECT_TRUE(donnees[i].Ecriture.isValid());
        // Each returned file carries the archive attribute, and only r.kvr is read-only.
        EXPECT_EQ(donnees[i].Attributs & faArchive, faArchive);
        EXPECT_EQ(bool(donnees[i].Attributs & faLectureSeule), nu == "r.kvr");
    }

    // The overload without a list returns the names joined by CRLF, with no trailing line break.
    const QString texte = ChercherFichiers(Motif("*.kvr"), 0, 0, false);
    QStringList lignes = texte.split("\r\n");
    EXPECT_EQ(Trie(lignes), (QStringList{"B.KVR", "a.kvr", "r.kvr"}));
    EXPECT_FALSE(texte.endsWith('\n'));
}

TEST_F(Recherche, LeSablierSAfficheLeTempsDeLaRecherche)
{
    CurseurNote curseur(curFleche);
    QStringList noms;
    ChercherFichiers(Motif("*"), 0, 0, false, noms);
    // The search shows the hourglass, then restores the arrow that was showing, and leaves the
    // cursor stack empty.
    EXPECT_EQ(curseur.Montres, (QList<int>{curSablier, curFleche}));
    EXPECT_TRUE(PileCurseurs().isEmpty());
}

TEST(RechercheDossierCourant, MotifSansDossier)
{
    // A pattern with no folder searches the current directory and returns bare names even when
    // full names are requested. The directory is restored before the comparison, so a failing
    // check does not leave it changed.
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    ASSERT_TRUE(QFile(dossier.filePath("x.kvr")).open(QIODevice::WriteOnly));
    const QString avant = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dossier.path()));
    QStringList noms;
    ChercherFichiers("*.kvr", 0, 0, true, noms);
    QDir::setCurrent(avant);
    EXPECT_EQ(noms, QStringList{"x.kvr"});
}

// ---------------------------------------------------------------- Curseur

TEST(Curseurs, PileDeCurseurs)
{
    CurseurNote curseur(7);
    DepilerCurseur();  // pile vide : rien ne change
    EXPECT_TRUE(curseur.Montres.isEmpty());

    EmpilerCurseur(curSablier);
    EmpilerCurseur(curFleche);
    // PileCurseurs lists the cursors saved by the two pushes, separated by spaces. Each push and
    // each pop shows a cursor, so four appear in Montres, ending with the original 7.
    EXPECT_EQ(PileCurseurs(), QStringLiteral("3 7"));
    EXPECT_EQ(CurseurCourant(), curFleche);
    DepilerCurseur();
    EXPECT_EQ(CurseurCourant(), curSablier);
    DepilerCurseur();
    EXPECT_EQ(CurseurCourant(), 7);
    EXPECT_TRUE(PileCurseurs().isEmpty());
    EXPECT_EQ(curseur.Montres, (QList<int>{curSablier, curFleche, curSablier, 7}));
}

TEST(Curseurs, UnChangementDeCurseurSeVoitAussitot)
{
    CurseurNote curseur(curFleche);
    int traites = 0;
    // EmpilerCurseur and DepilerCurseur process pending events after changing the cursor, so a
    // zero-delay timer queued before each call has already run when the call returns.
    QTimer::singleShot(0, [&] { ++traites; });
    EmpilerCurseur(curSablier);
    EXPECT_EQ(traites, 1) << "messages en attente traités en montrant le sablier";
    QTimer::singleShot(0, [&] { ++traites; });
    DepilerCurseur();
    EXPECT_EQ(traites, 2);
}

TEST(Curseurs, UnPiloteIncompletRetablitCeluiParDefaut)
{
    // An empty driver is replaced by a default one that still tracks the current cursor; popping
    // returns to curDefaut. The saved driver is restored at the end.
    const TPiloteCurseur avant = InstallerPiloteCurseur({});
    EmpilerCurseur(curSablier);
    EXPECT_EQ(CurseurCourant(), curSablier);
    DepilerCurseur();
    EXPECT_EQ(CurseurCourant(), curDefaut);
    InstallerPiloteCurseur(avant);
}

// La question se pose curseur flèche, quel que soit le curseur d'avant.
class InteractionCurseur : public TInteractionScriptee {
public:
    QList<int> CurseursPendantLaQuestion;
    // Records the cursor showing while the question is asked, then hands back the scripted answer.
    bool QuestionOuiNon(const QString& texte) override
    {
        CurseursPendantLaQuestion << CurseurCourant();
        return TInteractionScriptee::QuestionOuiNon(texte);
    }
};

TEST(Curseurs, QuestionOuiNonAvecLaFleche)
{
    CurseurNote curseur(curSablier);
    InteractionCurseur script;
    script.Reponses = {TReponse::Oui, TReponse::Non};
    EXPECT_TRUE(QuestionOuiNon("Remplacer ?"));
    EXPECT_FALSE(QuestionOuiNon("Remplacer ?"));
    // QuestionOuiNon shows the arrow during each question, then restores the cursor that was
    // showing before, here the hourglass.
    EXPECT_EQ(script.CurseursPendantLaQuestion, (QList<int>{curFleche, curFleche}));
    EXPECT_EQ(CurseurCourant(), curSablier);
    EXPECT_TRUE(script.Imprevus.isEmpty());
}

// ---------------------------------------------------------------- Attente

TEST(Attente, AttendLeTempsDemandeEnTraitantLesMessages)
{
    bool traite = false;
    QTimer::singleShot(0, [&] { traite = true; });
    QElapsedTimer chrono;
    chrono.start();
    // Attendre(60) returns after at least 60 ms and under one second, and runs the zero-delay
    // timer in the meantime.
    Attendre(60);
    EXPECT_GE(chrono.elapsed(), 60);
    EXPECT_LT(chrono.elapsed(), 1000);
    EXPECT_TRUE(traite);
}

// ---------------------------------------------------------------- Ouverture par le bureau

class Ouverture : public ::testing::Test {
protected:
    struct Appel {
        QString fichier, parametres, dossier;
        bool proprietaire;
    };
    // Replaces the desktop-open function with one that records the file, parameters, folder and
    // flag of each call and returns Reponse; TearDown restores the previous function.
    void SetUp() override
    {
        FPrecedente = InstallerOuvertureBureau(
            [this](const QString& f, const QString& p, const QString& d, bool o) {
                Appels.append({f, p, d, o});
                return Reponse;
            });
    }
    void TearDown() override { InstallerOuvertureBureau(FPrecedente); }

    QList<Appel> Appels;
    int Reponse = 42;
    TInteractionScriptee Script;

private:
    TOuvertureBureau FPrecedente;
};

TEST_F(Ouverture, ParametresEtDossierDeTravail)
{
    // Blank parameters become empty, and others are trimmed and wrapped in quotes, while text
    // already containing quotes passes through unchanged. The working folder is the given one
    // without its trailing slash ("/" stays), otherwise the file's folder, or the current
    // directory for a relative file.
    struct Cas {
        const char* dossier;
        const char* fichier;
        const char* parametres;
        const char* parametresPasses;
        QString dossierPasse;
    } cas[] = {
        {"/aide/", "/aide/guide.pdf", "", "", "/aide"},
        {"", "/aide/perso/guide.pdf", "  ", "", "/aide/perso"},
        {"/travail", "guide.pdf", " -p 2 ", "\"-p 2\"", "/travail"},
        {"/", "/guide.pdf", "\"a b\" c", "\"a b\" c", "/"},
        {"", "guide.pdf", "x", "\"x\"", QDir::currentPath()},
    };
    for (const Cas& c : cas) {
        Appels.clear();
        // A successful result from the hook is returned unchanged, and no message is shown.
        EXPECT_EQ(OuvrirDocument(c.dossier, c.fichier, c.parametres, true), 42);
        ASSERT_EQ(Appels.size(), 1);
        EXPECT_EQ(Appels[0].fichier, QString::fromUtf8(c.fichier));
        EXPECT_EQ(Appels[0].parametres, QString::fromUtf8(c.parametresPasses)) << c.parametres;
        EXPECT_EQ(Appels[0].dossier, c.dossierPasse) << c.fichier;
        EXPECT_TRUE(Appels[0].proprietaire);
    }
    EXPECT_TRUE(Script.Journal.isEmpty());
}

TEST_F(Ouverture, UnEchecMontreLeFichierEtLaRaison)
{
    Reponse = 31;
    // Result 31 is turned into 0, and a message shows the file path and the reason separated by
    // "\r". Result 33 is returned as is, with no new message.
    EXPECT_EQ(OuvrirDocument("", "/etudes/note.xyz", "", false), 0);
    EXPECT_EQ(Script.Messages(),
              QStringList{"/etudes/note.xyz :\raucune application associée à cette extension"});
    Reponse = 33;
    EXPECT_EQ(OuvrirDocument("", "/etudes/note.txt", "", false), 33);
    EXPECT_EQ(Script.Messages().size(), 1);
}

TEST(RaisonsEchec, TableDesCodes)
{
    struct Cas {
        int code;
        const char* raison;
    } cas[] = {
        {2, "pas trouvé le fichier spécifié"},
        {3, "chemin pas trouvé"},
        {5, "accès refusé"},
        {8, "pas assez de mémoire pour effectuer l'opération"},
        {26, "violation de partage"},
        {27, "association incomplète ou invalide"},
        {28, "requête DDE : délai de réponse dépassé"},
        {29, "erreur DDE"},
        {30, "DDE occupé"},
        {31, "aucune application associée à cette extension"},
        {32, "une bibliothèque nécessaire est introuvable"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(RaisonEchecOuverture(c.code), QString::fromUtf8(c.raison)) << c.code;
    // Tout autre code : le message du système, puis le code entre parenthèses.
    const QString autre = RaisonEchecOuverture(13);
    EXPECT_TRUE(autre.endsWith(" (13)")) << autre.toStdString();
    EXPECT_GT(autre.size(), 5);
    // The result has no leading or trailing whitespace around the system text.
    EXPECT_EQ(autre, autre.trimmed());
}

TEST(OuvertureParDefaut, EchecsReconnusAvantToutLancement)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    // These failures are detected before anything is launched: a missing file in an existing
    // folder gives 2, a file whose folder is missing gives 3, and an existing file with a missing
    // working folder also gives 3.
    EXPECT_EQ(OuvertureBureauParDefaut(dossier.filePath("absent.pdf"), "", dossier.path(), false), 2);
    EXPECT_EQ(OuvertureBureauParDefaut(dossier.filePath("sans/absent.pdf"), "", "", false), 3);
    ASSERT_TRUE(QFile(dossier.filePath("la.pdf")).open(QIODevice::WriteOnly));
    EXPECT_EQ(OuvertureBureauParDefaut(dossier.filePath("la.pdf"), "", dossier.filePath("sans"),
                                       false),
              3);
}

// ---------------------------------------------------------------- Identité

TEST(Identite, NomsEnMajusculesSansMessage)
{
    // Both names are upper case, the computer name is the host name in upper case, and nothing
    // goes through the scripted interaction.
    TInteractionScriptee script;
    const QString utilisateur = NomUtilisateur();
    EXPECT_FALSE(utilisateur.isEmpty());
    EXPECT_EQ(utilisateur, utilisateur.toUpper());
    EXPECT_EQ(NomOrdinateur(), QSysInfo::machineHostName().toUpper());
    EXPECT_TRUE(script.Journal.isEmpty());
}

// ---------------------------------------------------------------- Dates et flux

TEST(Dates, JourMoisAnneeSurDeuxChiffres)
{
    const QString s = SeparateurDate();
    ASSERT_EQ(s.size(), 1);
    // Day, month and a two-digit year, each zero-padded and joined by the one-character separator;
    // the year 2000 gives "00".
    EXPECT_EQ(FormaterDate(QDate(2003, 5, 4)), "04" + s + "05" + s + "03");
    EXPECT_EQ(FormaterDate(QDate(1999, 12, 31)), "31" + s + "12" + s + "99");
    EXPECT_EQ(FormaterDate(QDate(2000, 1, 10)), "10" + s + "01" + s + "00");
}

TEST(Flux, ResteDuFluxEnAnsi)
{
    QByteArray octets("en-t\xEAte\r\nMur \xE9" "paisseur 0,2 \x80\r\nfin");
    QBuffer tampon(&octets);
    ASSERT_TRUE(tampon.open(QIODevice::ReadOnly));
    tampon.readLine();
    // Decodes from the current position to the end as ANSI (0xE9 gives é, 0x80 gives €) and keeps
    // line breaks. A second call at the end of data returns empty text.
    EXPECT_EQ(LireResteFlux(tampon), QStringLiteral("Mur épaisseur 0,2 €\r\nfin"));
    EXPECT_EQ(LireResteFlux(tampon), QString());
}

TEST(Flux, EcritureAnsiSansTerminateur)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    ASSERT_TRUE(tampon.open(QIODevice::WriteOnly));
    EcrireTexteFlux(tampon, QStringLiteral("é€\r\n"));
    EcrireTexteFlux(tampon, QStringLiteral("x"));
    // Bytes are written in ANSI with nothing added, so two calls simply join. Writing to a buffer
    // opened read-only throws EErrEntreeSortie.
    EXPECT_EQ(octets, QByteArray("\xE9\x80\r\nx"));

    QBuffer lecture(&octets);
    ASSERT_TRUE(lecture.open(QIODevice::ReadOnly));
    EXPECT_THROW(EcrireTexteFlux(lecture, QStringLiteral("y")), EErrEntreeSortie);
}

} // namespace
