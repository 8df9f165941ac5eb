// Courses sur le fichier verrou entre son ouverture et le contrôle que son nom
// le désigne encore : le détenteur le libère, ou un tiers le remplace par le
// sien. Jouées sans second processus ni attente réelle : flock appartient au
// fichier ouvert, un descripteur de ce processus tient donc lieu d'autre
// programme.
#include "docs/Verrous.h"
#include "util/Utils.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Un « autre programme » : le fichier verrou ouvert et verrouillé par un
// descripteur qui n'est pas dans la liste des verrous du processus.
int TenirVerrou(const QString& nom, const QByteArray& contenu)
{
    const QByteArray chemin = QFile::encodeName(nom);
    const int fd = ::open(chemin.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(::write(fd, contenu.constData(), size_t(contenu.size())), contenu.size());
    return fd;
}

ino_t Inode(const QString& nom)
{
    struct stat s {};
    return ::stat(QFile::encodeName(nom).constData(), &s) == 0 ? s.st_ino : 0;
}

// Vrai quand le fichier que désigne le nom est verrouillé par quelqu'un.
bool NomVerrouille(const QString& nom)
{
    const int fd = ::open(QFile::encodeName(nom).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool libre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !libre;
}

QByteArray LireOctets(const QString& nom)
{
    QFile f(nom);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CourseVerrou : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        Document = Dossier.filePath("Mur.KVR");
        FichierVerrou = Dossier.filePath("mur.~kvr");
        ASSERT_EQ(NomFichierVerrou(Document), FichierVerrou);
        FAttente = InstallerAttenteVerrou([this](int ms) { Attentes << ms; });
        // L'action ne se joue qu'à la première tentative.
        FCourse = InstallerCourseVerrou([this](const QString& nom) {
            ++NbCourses;
            EXPECT_EQ(nom, FichierVerrou);
            if (NbCourses == 1 && Action)
                Action();
        });
    }
    void TearDown() override
    {
        DeverrouillerTousLesAcces();
        InstallerCourseVerrou(FCourse);
        InstallerAttenteVerrou(FAttente);
        for (int fd : Autres)
            ::close(fd);
    }

    QTemporaryDir Dossier;
    QString Document;
    QString FichierVerrou;
    QList<int> Attentes;
    int NbCourses = 0;
    std::function<void()> Action;
    QList<int> Autres;

private:
    TAttenteVerrou FAttente;
    TCourseVerrou FCourse;
};

TEST_F(CourseVerrou, UnVerrouLibereJusteAvantEstPrisAuNouvelEssai)
{
    // Le détenteur tient le verrou quand on ouvre le fichier, puis le libère
    // comme il le fait toujours : nom supprimé, puis fichier fermé.
    const int detenteur = TenirVerrou(FichierVerrou, "DETENTEUR");
    Action = [&] {
        ::unlink(QFile::encodeName(FichierVerrou).constData());
        ::close(detenteur);
    };
    QString nous;
    ASSERT_TRUE(NomDetenteurVerrou(2, nous));

    ASSERT_TRUE(VerrouillerAccesAuFichier(Document, 2));
    // Le fichier ouvert était détaché : nouvel essai, sans attendre.
    EXPECT_EQ(NbCourses, 2);
    EXPECT_TRUE(Attentes.isEmpty());
    // Le nom désigne bien le fichier que nous tenons, marqué à notre nom.
    EXPECT_TRUE(NomVerrouille(FichierVerrou));
    EXPECT_EQ(LireOctets(FichierVerrou), ContenuFichierVerrou(nous));
    DeverrouillerAccesAuFichier(Document);
    EXPECT_FALSE(QFile::exists(FichierVerrou));
}

TEST_F(CourseVerrou, UnVerrouRemplaceParUnTiersNEstJamaisPris)
{
    // Un fichier verrou abandonné (programme terminé) : libre quand on
    // l'ouvre, mais un tiers le remplace aussitôt par le sien, qu'il tient.
    {
        QFile f(FichierVerrou);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ABANDONNE");
    }
    ino_t inodeTiers = 0;
    Action = [&] {
        ::unlink(QFile::encodeName(FichierVerrou).constData());
        Autres << TenirVerrou(FichierVerrou, "TIERS");
        inodeTiers = Inode(FichierVerrou);
    };

    EXPECT_FALSE(VerrouillerAccesAuFichier(Document, 2));
    // Dix tentatives : la première trouve son fichier détaché et recommence
    // aussitôt ; les neuf suivantes trouvent celui du tiers tenu, avec une
    // attente entre deux.
    EXPECT_EQ(NbCourses, 10);
    EXPECT_EQ(Attentes, QList<int>(8, 250));
    // Rien de nous dans le fichier du tiers, qui garde son nom et son verrou.
    EXPECT_EQ(Inode(FichierVerrou), inodeTiers);
    EXPECT_EQ(LireOctets(FichierVerrou), QByteArray("TIERS"));
    EXPECT_TRUE(NomVerrouille(FichierVerrou));
}

TEST_F(CourseVerrou, UnVerrouRemplaceMaisLibreEstPrisSousSonNom)
{
    // Le tiers a remplacé le fichier puis l'a lâché sans le supprimer : au
    // nouvel essai, c'est ce fichier-là, celui du nom, qui est pris.
    {
        QFile f(FichierVerrou);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ABANDONNE");
    }
    ino_t inodeTiers = 0;
    Action = [&] {
        ::unlink(QFile::encodeName(FichierVerrou).constData());
        const int fd = TenirVerrou(FichierVerrou, "TIERS");
        inodeTiers = Inode(FichierVerrou);
        ::close(fd);
    };
    QString nous;
    ASSERT_TRUE(NomDetenteurVerrou(2, nous));

    ASSERT_TRUE(VerrouillerAccesAuFichier(Document, 2));
    EXPECT_EQ(NbCourses, 2);
    EXPECT_TRUE(Attentes.isEmpty());
    EXPECT_EQ(Inode(FichierVerrou), inodeTiers);
    EXPECT_TRUE(NomVerrouille(FichierVerrou));
    EXPECT_EQ(LireOctets(FichierVerrou), ContenuFichierVerrou(nous));
}

} // namespace
