#include "docs/Verrous.h"

#include "util/Interaction.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

constexpr int NbTentatives = 10;
constexpr int PauseEntreTentatives = 250;
constexpr int LongueurMaxNom = 64;

struct TVerrouPris {
    QString nom;
    int fd;
};

void Liberer(const TVerrouPris& v)
{
    // Le nom disparaît avant que le verrou ne tombe : qui attendait sur ce
    // fichier le trouve détaché et en recrée un (voir Prendre).
    ::unlink(QFile::encodeName(v.nom).constData());
    ::close(v.fd);
}

// La liste des verrous du processus ; ce qui reste à la sortie normale est
// libéré.
class TListeVerrous {
public:
    ~TListeVerrous() { ToutLiberer(); }
    void ToutLiberer()
    {
        while (!Verrous.isEmpty())
            Liberer(Verrous.takeLast());
    }
    QList<TVerrouPris> Verrous;
};

TListeVerrous& ListeVerrous()
{
    static TListeVerrous liste;
    return liste;
}

TAttenteVerrou& AttenteVerrou()
{
    static TAttenteVerrou attente = Attendre;
    return attente;
}

TCourseVerrou& CourseVerrou()
{
    static TCourseVerrou course;
    return course;
}

enum class TPrise { Prise, Occupee, Detachee, Erreur };

int Ouvrir(const QByteArray& chemin, int drapeaux)
{
    int fd;
    do
        fd = ::open(chemin.constData(), drapeaux | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Essaie le verrou exclusif, sans attendre, du fichier ouvert. Tenir le
// verrou d'un fichier que son détenteur vient de supprimer ne protège rien :
// le nom doit encore désigner ce même fichier.
TPrise Prendre(int fd, const QByteArray& chemin)
{
    int r;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0)
        return errno == EWOULDBLOCK ? TPrise::Occupee : TPrise::Erreur;
    struct stat ouvert {};
    struct stat nomme {};
    if (::fstat(fd, &ouvert) != 0)
        return TPrise::Erreur;
    if (::stat(chemin.constData(), &nomme) != 0)
        return errno == ENOENT ? TPrise::Detachee : TPrise::Erreur;
    if (ouvert.st_dev != nomme.st_dev || ouvert.st_ino != nomme.st_ino)
        return TPrise::Detachee;
    return TPrise::Prise;
}

bool Ecrire(int fd, const QByteArray& contenu)
{
    if (::ftruncate(fd, 0) != 0)
        return false;
    qsizetype fait = 0;
    while (fait < contenu.size()) {
        const ssize_t n = ::pwrite(fd, contenu.constData() + fait, size_t(contenu.size() - fait),
                                   off_t(fait));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        fait += n;
    }
    return true;
}

// Entre l'ouverture et le contrôle, le fichier peut être libéré ou remplacé.
void Course(const QString& nom)
{
    const TCourseVerrou course = CourseVerrou();
    if (course)
        course(nom);
}

// Une tentative. `fd` reçoit le fichier verrou ouvert et verrouillé quand la
// réponse est Prise.
TPrise Tenter(const QString& nom, const QByteArray& chemin, int& fd)
{
    fd = Ouvrir(chemin, O_RDWR | O_CREAT);
    if (fd < 0 && errno == EACCES) {
        // Fichier verrou d'un autre utilisateur qu'on ne peut écrire : on
        // regarde s'il est tenu ; abandonné, on le remplace par le nôtre.
        fd = Ouvrir(chemin, O_RDONLY);
        if (fd < 0)
            return TPrise::Erreur;
        Course(nom);
        const TPrise prise = Prendre(fd, chemin);
        if (prise == TPrise::Prise) {
            const bool supprime = ::unlink(chemin.constData()) == 0;
            ::close(fd);
            return supprime ? TPrise::Detachee : TPrise::Erreur;
        }
        ::close(fd);
        return prise;
    }
    if (fd < 0)
        return TPrise::Erreur;
    Course(nom);
    const TPrise prise = Prendre(fd, chemin);
    if (prise != TPrise::Prise)
        ::close(fd);
    return prise;
}

} // namespace

QString NomFichierVerrou(const QString& PF)
{
    const QString chemin = CheminAbsoluReseau(PF.trimmed());
    if (chemin.isEmpty())
        return {};
    // Seul le nom passe en minuscules : ici les dossiers distinguent la
    // casse, et un dossier récrit en minuscules n'existerait pas.
    // Sans extension, « .~ » s'ajoute au nom.
    const TPartiesChemin p = DecomposerChemin(chemin);
    return p.dossier + p.nom.toLower() + QStringLiteral(".~") + p.extension.toLower();
}

bool NomDetenteurVerrou(int mode, QString& nom)
{
    switch (mode) {
    case 1:
        nom = NomOrdinateur();
        return true;
    case 2:
        nom = NomUtilisateur();
        return true;
    default:
        return false;
    }
}

QByteArray ContenuFichierVerrou(const QString& detenteur)
{
    const QByteArray octets
        = EncoderTexte(detenteur.left(LongueurMaxNom), QLatin1Char('A')).left(LongueurMaxNom);
    QByteArray contenu(1 + LongueurMaxNom, '\0');
    contenu[0] = char(octets.size());
    contenu.replace(1, octets.size(), octets);
    return contenu;
}

bool VerrouillerAccesAuFichier(const QString& PF, int mode)
{
    if (PF.trimmed().isEmpty())
        return false;
    QString detenteur;
    if (!NomDetenteurVerrou(mode, detenteur)) {
        Interaction().Message(
            QStringLiteral("err.conception:VerrouillerAccesAuFichier, mode doit être 1 ou 2"));
        return false;
    }
    const QString nom = NomFichierVerrou(PF);
    const QByteArray chemin = QFile::encodeName(nom);
    TCurseurTemporaire sablier(curSablier);
    for (int tentative = 1;; ++tentative) {
        int fd = -1;
        const TPrise prise = Tenter(nom, chemin, fd);
        if (prise == TPrise::Erreur)
            return false;
        if (prise == TPrise::Prise) {
            if (!Ecrire(fd, ContenuFichierVerrou(detenteur))) {
                Liberer(TVerrouPris{nom, fd});
                return false;
            }
            ListeVerrous().Verrous.append(TVerrouPris{nom, fd});
            return true;
        }
        if (tentative >= NbTentatives)
            return false;
        // Un fichier détaché vient d'être libéré : nouvel essai sans attendre.
        if (prise == TPrise::Occupee)
            AttenteVerrou()(PauseEntreTentatives);
    }
}

void DeverrouillerAccesAuFichier(const QString& PF)
{
    const QString nom = NomFichierVerrou(PF);
    if (nom.isEmpty())
        return;
    QList<TVerrouPris>& verrous = ListeVerrous().Verrous;
    for (qsizetype i = 0; i < verrous.size(); ++i) {
        if (verrous[i].nom == nom) {
            Liberer(verrous.takeAt(i));
            return;
        }
    }
}

void DeverrouillerTousLesAcces()
{
    ListeVerrous().ToutLiberer();
}

TAttenteVerrou InstallerAttenteVerrou(TAttenteVerrou attente)
{
    TAttenteVerrou precedente = AttenteVerrou();
    AttenteVerrou() = attente ? std::move(attente) : TAttenteVerrou(Attendre);
    return precedente;
}

TCourseVerrou InstallerCourseVerrou(TCourseVerrou course)
{
    return std::exchange(CourseVerrou(), std::move(course));
}
