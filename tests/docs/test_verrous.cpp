/*
 * Tests the document locks: how a lock file is named from the document path, the fixed 65-byte
 * content written into it, and taking and releasing locks in modes 1 and 2. Mode 2 marks the lock
 * with the user name and mode 1 with the computer name. The fixture replaces the wait between
 * attempts with a hook that only records each delay, so a refused lock shows its retries without
 * real waiting. TearDown releases every lock and restores the previous hook. Cross-process cases
 * start the AIDE_VERROU helper, which prints one line "pris N attentes M" and then obeys commands
 * read from its stdin.
 */
#include "docs/Verrous.h"
#include "util/Interaction.h"
#include "util/Utils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Returns an empty array when the file cannot be opened, so comparing against an expected content
// also fails when the lock file is absent.
QByteArray LireOctets(const QString& nom)
{
    QFile f(nom);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Only the file name is lowercased, with "~" inserted after its last dot ("Mur" without extension
// gives "mur.~"). Surrounding blanks are trimmed, "." and ".." are resolved, a relative path is
// made absolute from the current directory, and a blank path gives a null string.
TEST(NomVerrou, NomDuFichierVerrou)
{
    const QString courant = QDir::currentPath();
    struct Cas {
        const char* document;
        QString attendu;
    } cas[] = {
        {"/etudes/Mur.KVR", "/etudes/mur.~kvr"},
        {"  /etudes/mur.kvr  ", "/etudes/mur.~kvr"},
        {"/Etudes/Projets/Mur", "/Etudes/Projets/mur.~"},  // le dossier garde sa casse
        {"/etudes/v1.2/mur.bis.kvr", "/etudes/v1.2/mur.bis.~kvr"},
        {"/etudes/./a/../Mur.kvr", "/etudes/mur.~kvr"},
        {"mur.kvr", courant + "/mur.~kvr"},
        {"", QString()},
        {"   ", QString()},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(NomFichierVerrou(QString::fromUtf8(c.document)), c.attendu) << c.document;
}

// The first byte is the name length, then the name at one byte per character, then zero padding up
// to 65 bytes. For example, "PC-BUREAU" gives length 9 and 55 zeros, 70 characters are cut to 64,
// and an empty name gives length 0 followed by 64 zeros.
TEST(NomVerrou, ContenuDe65Octets)
{
    struct Cas {
        QString detenteur;
        QByteArray nom;  // octets attendus après l'octet de longueur
    } cas[] = {
        {"PC-BUREAU", "PC-BUREAU"},
        {"HÉLÈNE", "H\xC9L\xC8NE"},
        {QString(70, 'X'), QByteArray(64, 'X')},
        {"", ""},
    };
    for (const Cas& c : cas) {
        const QByteArray contenu = ContenuFichierVerrou(c.detenteur);
        ASSERT_EQ(contenu.size(), 65);
        // The byte is read as unsigned so that a length up to 64 compares as a positive int.
        EXPECT_EQ(int(quint8(contenu[0])), c.nom.size());
        EXPECT_EQ(contenu.mid(1, c.nom.size()), c.nom);
        EXPECT_EQ(contenu.mid(1 + c.nom.size()), QByteArray(64 - c.nom.size(), '\0'));
    }
}

// Un dossier de documents et une attente qui ne fait que compter.
class Verrou : public ::testing::Test {
protected:
    // The lock file is the lowercased name of the document, so "Mur.KVR" and "mur.~kvr" belong
    // together. The hook installed here returns the one it replaces, which is kept for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        Document = Dossier.filePath("Mur.KVR");
        FichierVerrou = Dossier.filePath("mur.~kvr");
        FPrecedente = InstallerAttenteVerrou([this](int ms) { Attentes << ms; });
    }
    void TearDown() override
    {
        // Locks are released before the hook is restored, so no lock held by this process carries
        // over into the next test.
        DeverrouillerTousLesAcces();
        InstallerAttenteVerrou(FPrecedente);
    }

    // Lance le second processus et rend sa première ligne.
    QString LancerAide(QProcess& aide, int mode, bool sansAttente = true)
    {
        // Without "--sans-attente" the helper performs its real 250 ms waits, which the timing
        // test relies on.
        QStringList args{Document, QString::number(mode)};
        if (sansAttente)
            args << "--sans-attente";
        aide.start(AIDE_VERROU, args);
        // The strings "non lancé" and "muet" make a broken helper fail the line comparison instead
        // of blocking the test.
        if (!aide.waitForStarted(10000))
            return "non lancé";
        // Waits for a complete line, up to 20 s each time, because output may arrive in pieces.
        while (!aide.canReadLine())
            if (!aide.waitForReadyRead(20000))
                return "muet";
        return QString::fromUtf8(aide.readLine()).trimmed();
    }

    // Sends one command line such as "abandonner" or "liberer" and waits up to 5 s for it to be
    // written.
    static void Ordonner(QProcess& aide, const char* ordre)
    {
        aide.write(QByteArray(ordre) + '\n');
        aide.waitForBytesWritten(5000);
    }

    QTemporaryDir Dossier;
    QString Document;
    QString FichierVerrou;
    QList<int> Attentes;
    TInteractionScriptee Script;

private:
    TAttenteVerrou FPrecedente;
};

TEST_F(Verrou, PrendreEcritLeDetenteurEtLibererSupprimeLeFichier)
{
    ASSERT_TRUE(VerrouillerAccesAuFichier(Document, 2));
    EXPECT_TRUE(Attentes.isEmpty());
    EXPECT_EQ(LireOctets(FichierVerrou), ContenuFichierVerrou(NomUtilisateur()));
    EXPECT_FALSE(QFile::exists(Document)) << "le document lui-même n'est pas touché";

    DeverrouillerAccesAuFichier(Document);
    EXPECT_FALSE(QFile::exists(FichierVerrou));

    // The lowercase spelling leads to the same lock file, which is now rewritten with the computer
    // name because mode 1 is used.
    ASSERT_TRUE(VerrouillerAccesAuFichier(Dossier.filePath("mur.kvr"), 1));
    EXPECT_EQ(LireOctets(FichierVerrou), ContenuFichierVerrou(NomOrdinateur()));
    EXPECT_TRUE(Script.Journal.isEmpty());
}

TEST_F(Verrou, UnSecondVerrouDuMemeDocumentDansLeMemeProcessusEchoue)
{
    ASSERT_TRUE(VerrouillerAccesAuFichier(Document, 2));
    // Même fichier verrou sous une autre écriture du chemin.
    EXPECT_FALSE(VerrouillerAccesAuFichier(Dossier.path() + "/./MUR.kvr", 2));
    EXPECT_EQ(Attentes, QList<int>(9, 250));
    EXPECT_TRUE(QFile::exists(FichierVerrou));
    EXPECT_EQ(LireOctets(FichierVerrou), ContenuFichierVerrou(NomUtilisateur()));

    DeverrouillerAccesAuFichier(Document);
    Attentes.clear();
    EXPECT_TRUE(VerrouillerAccesAuFichier(Document, 2));
    EXPECT_TRUE(Attentes.isEmpty());
}

TEST_F(Verrou, ModeInvalideCheminBlancEtDossierAbsent)
{
    // A mode other than 1 or 2 is reported once as a design error and creates no lock file.
    EXPECT_FALSE(VerrouillerAccesAuFichier(Document, 3));
    EXPECT_EQ(Script.Messages(),
              QStringList{"err.conception:VerrouillerAccesAuFichier, mode doit être 1 ou 2"});
    EXPECT_FALSE(QFile::exists(FichierVerrou));

    EXPECT_FALSE(VerrouillerAccesAuFichier("  ", 1));
    EXPECT_FALSE(VerrouillerAccesAuFichier(Dossier.filePath("absent/mur.kvr"), 1));
    EXPECT_TRUE(Attentes.isEmpty()) << "une erreur d'entrée-sortie ne se retente pas";
    // The blank path and the missing folder fail without adding any message, so the journal keeps
    // only the mode error.
    EXPECT_EQ(Script.Journal.size(), 1);
}

TEST_F(Verrou, LibererUnDocumentJamaisVerrouilleNeFaitRien)
{
    {
        QFile f(FichierVerrou);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("autre");
    }
    // Releasing a document this process never locked leaves a foreign lock file untouched, and so
    // does releasing an empty path.
    DeverrouillerAccesAuFichier(Document);
    DeverrouillerAccesAuFichier("");
    EXPECT_EQ(LireOctets(FichierVerrou), QByteArray("autre"));
}

TEST_F(Verrou, UnFichierVerrouAbandonneEstReprisDesLaPremiereTentative)
{
    {
        QFile f(FichierVerrou);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200, 'z'));
    }
    // Nobody holds the 200-byte leftover, so it is taken on the first try and rewritten to 65
    // bytes.
    ASSERT_TRUE(VerrouillerAccesAuFichier(Document, 1));
    EXPECT_TRUE(Attentes.isEmpty());
    EXPECT_EQ(LireOctets(FichierVerrou), ContenuFichierVerrou(NomOrdinateur()));
}

TEST_F(Verrou, ToutLibererLeDernierPrisDAbord)
{
    const QString autre = Dossier.filePath("Dalle.kvr");
    ASSERT_TRUE(VerrouillerAccesAuFichier(Document, 1));
    ASSERT_TRUE(VerrouillerAccesAuFichier(autre, 1));
    DeverrouillerTousLesAcces();
    EXPECT_FALSE(QFile::exists(FichierVerrou));
    EXPECT_FALSE(QFile::exists(Dossier.filePath("dalle.~kvr")));
    // Les verrous eux-mêmes sont tombés : un autre processus les prend.
    QProcess aide;
    // If release had only deleted the files without dropping the locks, the helper would fail
    // here.
    EXPECT_EQ(LancerAide(aide, 2), "pris 1 attentes 0");
    aide.closeWriteChannel();
    EXPECT_TRUE(aide.waitForFinished(10000));
}

TEST_F(Verrou, DeuxProcessus)
{
    // L'aide tient le document : nos dix tentatives échouent.
    QProcess aide;
    ASSERT_EQ(LancerAide(aide, 2), "pris 1 attentes 0");
    EXPECT_FALSE(VerrouillerAccesAuFichier(Document, 1));
    EXPECT_EQ(Attentes, QList<int>(9, 250));
    // The helper used mode 2 under the same user, so its content equals what this process would
    // write in mode 2.
    EXPECT_EQ(LireOctets(FichierVerrou), ContenuFichierVerrou(NomUtilisateur()))
        << "le verrou d'un autre n'est ni supprimé ni récrit";

    // L'aide s'arrête sans libérer : le fichier reste, mais plus personne ne
    // le tient ; il est repris à la première tentative.
    Ordonner(aide, "abandonner");
    ASSERT_TRUE(aide.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(FichierVerrou));
    Attentes.clear();
    ASSERT_TRUE(VerrouillerAccesAuFichier(Document, 1));
    EXPECT_TRUE(Attentes.isEmpty());
    EXPECT_EQ(LireOctets(FichierVerrou), ContenuFichierVerrou(NomOrdinateur()));

    // À notre tour de tenir le document : l'aide échoue dix fois.
    QProcess second;
    // Now it is the helper that fails ten times and reports nine waits.
    EXPECT_EQ(LancerAide(second, 2), "pris 0 attentes 9");
    second.closeWriteChannel();
    EXPECT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(LireOctets(FichierVerrou), ContenuFichierVerrou(NomOrdinateur()));

    // Libéré ici, le document se prend là-bas, et s'y libère.
    DeverrouillerAccesAuFichier(Document);
    QProcess troisieme;
    EXPECT_EQ(LancerAide(troisieme, 1), "pris 1 attentes 0");
    Ordonner(troisieme, "liberer");
    ASSERT_TRUE(troisieme.waitForFinished(10000));
    // After "liberer" the helper prints "libere" and removes the lock file.
    EXPECT_EQ(QString::fromUtf8(troisieme.readAll()).trimmed(), "libere");
    EXPECT_FALSE(QFile::exists(FichierVerrou));
}

TEST_F(Verrou, LesAttentesReellesDonnentEnviron2Secondes25)
{
    ASSERT_TRUE(VerrouillerAccesAuFichier(Document, 1));
    QProcess aide;
    QElapsedTimer chrono;
    chrono.start();
    EXPECT_EQ(LancerAide(aide, 2, /*sansAttente=*/false), "pris 0 attentes 9");
    // Nine real waits of 250 ms give at least 2250 ms.
    EXPECT_GE(chrono.elapsed(), 2250);
    aide.closeWriteChannel();
    EXPECT_TRUE(aide.waitForFinished(10000));
}

} // namespace
