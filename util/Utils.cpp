/*
 * Implements the system layer: directory searches with wildcard matching and attribute filtering,
 * opening a document through the desktop, reading the user and host names, a cursor stack, timed
 * waiting, short date formatting, and ANSI text on streams. The desktop opener and the cursor
 * pilot are function-local statics that the installers replace, each returning the previous one.
 * The cursor stack is a text, gPileCurseurs, so every EmpilerCurseur must be matched by a
 * DepilerCurseur; TCurseurTemporaire does this for a scope, including on exceptions.
 * gPiloteInstalle decides whether showing a cursor also pumps events.
 */
#include "util/Utils.h"

#include "util/StringUtils.h"

#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/Nombres.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// ---------------------------------------------------------------- Recherche

// Motif à la manière du système d'origine : « * » toute suite, « ? » un
// caractère, sans distinction de casse ; « [ » n'a rien de spécial.
bool RepondAuMotif(const QString& nom, const QString& motif)
{
    // Greedy matching with one backtrack point: etoile keeps the pattern index of the last '*' and
    // reprise the name index it started from; on a mismatch the star takes one more character.
    // Example "ab.kvr" against "*.kvr": the star is recorded at m=0, 'a' and then 'b' fail against
    // '.', so reprise moves to 1 and then 2, and ".kvr" matches up to m=5, the pattern length.
    qsizetype n = 0, m = 0, etoile = -1, reprise = 0;
    while (n < nom.size()) {
        if (m < motif.size()
            && (motif[m] == QLatin1Char('?')
                || motif[m].toCaseFolded() == nom[n].toCaseFolded())) {
            ++n;
            ++m;
        } else if (m < motif.size() && motif[m] == QLatin1Char('*')) {
            etoile = m++;
            reprise = n;
        } else if (etoile >= 0) {
            m = etoile + 1;
            n = ++reprise;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc" matches "abc*".
    while (m < motif.size() && motif[m] == QLatin1Char('*'))
        ++m;
    return m == motif.size();
}

bool SansDroitDEcriture(const QFileInfo& fi)
{
    // Any one of the three write bits is enough for the entry to be writable.
    return !(fi.permissions()
             & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

int AttributsDe(const QFileInfo& fi)
{
    // isDir and isFile follow symlinks, so a broken link is neither and is counted as system.
    // Since exists() is false for it, it never gets faLectureSeule.
    int a = 0;
    if (fi.fileName().startsWith(QLatin1Char('.')))
        a |= faCache;
    if (fi.isDir())
        a |= faDossier;
    else if (fi.isFile())
        a |= faArchive;
    else
        a |= faSysteme;
    if (fi.exists() && SansDroitDEcriture(fi))
        a |= faLectureSeule;
    return a;
}

TDonneesRecherche DonneesDe(const QFileInfo& fi)
{
    TDonneesRecherche d;
    d.Attributs = AttributsDe(fi);
    // Directories and special entries report size 0. Creation falls back to the metadata change
    // time when the file system keeps no birth time.
    d.Taille = fi.isFile() ? fi.size() : 0;
    d.Ecriture = fi.lastModified();
    d.Date = d.Ecriture;
    d.Acces = fi.lastRead();
    d.Creation = fi.birthTime().isValid() ? fi.birthTime() : fi.metadataChangeTime();
    return d;
}

// Extension d'un nom : ce qui suit son dernier point, s'il y en a un.
bool Extension(const QString& nom, QString& extension)
{
    // The last dot counts, so ".bashrc" gives "bashrc", and "a." succeeds with an empty extension.
    const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
    if (point < 0)
        return false;
    extension = nom.mid(point + 1);
    return true;
}

// ---------------------------------------------------------------- Curseur

int gCurseurSansEcran = curDefaut;

TPiloteCurseur PiloteParDefaut()
{
    // Without a screen, the cursor number is only stored in gCurseurSansEcran, so CurseurCourant
    // returns the last number shown.
    return TPiloteCurseur{[] { return gCurseurSansEcran; },
                          [](int curseur) { gCurseurSansEcran = curseur; }};
}

TPiloteCurseur& Pilote()
{
    // Function-local static: it is built on first use, whatever order the globals are initialised
    // in.
    static TPiloteCurseur pilote = PiloteParDefaut();
    return pilote;
}

// The most recent number comes first, separated by single spaces, for example "0 3".
QString gPileCurseurs;
// True only while a pilot with both functions is installed.
bool gPiloteInstalle = false;

void MontrerCurseur(int curseur)
{
    Pilote().Montrer(curseur);
    // Le changement doit se voir avant l'opération longue qui suit ; sans
    // écran (pilote par défaut), il n'y a rien à montrer.
    if (gPiloteInstalle && QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- Ouverture

TOuvertureBureau& Ouverture()
{
    // Starts as the default opener and is never set to an empty function, so the opener can always
    // be called.
    static TOuvertureBureau ouverture = OuvertureBureauParDefaut;
    return ouverture;
}

// Vrai quand xdg-mime répond qu'aucune application n'est associée au type
// ni à aucun de ses parents ; faux aussi quand on ne peut le savoir.
bool AucuneApplicationAssociee(const QString& fichier)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fichier);
    // The type and all of its ancestors are queried in turn. A start over 2 s, a run over 5 s, a
    // crash, a non-zero exit or any non-empty answer ends the loop with false.
    QStringList types{type.name()};
    types << type.allAncestors();
    for (const QString& nom : types) {
        QProcess requete;
        requete.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"),
                                                   QStringLiteral("default"), nom});
        if (!requete.waitForStarted(2000) || !requete.waitForFinished(5000)
            || requete.exitStatus() != QProcess::NormalExit || requete.exitCode() != 0)
            return false;
        if (!requete.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- Dossiers et chemins

QString DossierAppli()
{
    QString dossier;
    if (QCoreApplication::instance())
        dossier = QCoreApplication::applicationDirPath();
    else
        dossier = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(
            QLatin1Char('/'), 0, -2);
    if (!dossier.endsWith(QLatin1Char('/')))
        dossier += QLatin1Char('/');
    return dossier;
}

QString CheminAbsoluReseau(const QString& chemin)
{
    if (chemin.isEmpty())
        return {};
    // Relative paths are resolved against the current directory at call time. From "/home/u",
    // "a/../b" gives "/home/u/b".
    return QDir::cleanPath(QDir::current().absoluteFilePath(chemin));
}

QString NormaliserDossier(const QString& texte)
{
    const QString t = texte.trimmed();
    // cleanPath ôte le séparateur final, sauf celui de la racine.
    return CheminAbsoluReseau(t.isEmpty() ? QDir::currentPath() : t);
}

TPartiesChemin DecomposerChemin(const QString& chemin)
{
    TPartiesChemin p;
    const qsizetype barre = chemin.lastIndexOf(QLatin1Char('/'));
    // With no '/', barre is -1: the folder is empty and the whole path is the file name.
    // "/x/y.tar.gz" gives "/x/", "y.tar" and "gz"; ".bashrc" gives an empty name and the extension
    // "bashrc"; lecteur stays empty.
    p.dossier = chemin.left(barre + 1);
    const QString nomComplet = chemin.mid(barre + 1);
    const qsizetype point = nomComplet.lastIndexOf(QLatin1Char('.'));
    if (point < 0) {
        p.nom = nomComplet;
    } else {
        p.nom = nomComplet.left(point);
        p.extension = nomComplet.mid(point + 1);
    }
    return p;
}

// ---------------------------------------------------------------- Fichiers

bool FichierEnLectureSeule(const QString& fichier)
{
    const QFileInfo fi(fichier);
    // A missing file is not read-only.
    return fi.exists() && SansDroitDEcriture(fi);
}

QString MessageDossierNonInscriptible(const QString& fichier)
{
    const QString dossier = QFileInfo(fichier).absolutePath();
    // access() et non les bits de droits : il répond pour ce processus, root
    // compris, et voit un montage en lecture seule.
    if (!QFileInfo(dossier).isDir() || ::access(QFile::encodeName(dossier).constData(), W_OK) == 0)
        return QString();
    return QStringLiteral("dossier non accessible en écriture : ") + QDir::toNativeSeparators(dossier);
}

int ChercherFichiers(const QString& motif, int masque, int requis, bool avecDossier,
                     QStringList& noms, QList<TDonneesRecherche>* donnees,
                     const TFiltreRecherche& filtre)
{
    // The destructor pops the hourglass on every return, the early one included.
    TCurseurTemporaire sablier(curSablier);
    noms.clear();
    if (donnees)
        donnees->clear();

    const qsizetype barre = motif.lastIndexOf(QLatin1Char('/'));
    // The prefix keeps its final '/', so names given with avecDossier stay relative when the
    // pattern is relative.
    const QString prefixe = motif.left(barre + 1);
    QString modele = motif.mid(barre + 1);
    if (modele.isEmpty())
        return 0;
    // La recherche du système peut rendre « a.kvr2 » pour « *.kvr » : une
    // extension sans joker est donc vérifiée à part.
    QString extensionImposee;
    // "*.kvr" imposes "KVR"; "*.kv?" imposes nothing. "*.*" yields the extension "*", so nothing
    // is imposed, and it becomes "*", which also matches names without a dot. "*." imposes an
    // empty extension, so "a.txt" is dropped while "a" and "a." are kept.
    const bool verifierExtension = Extension(modele, extensionImposee)
                                   && !extensionImposee.contains(QLatin1Char('*'))
                                   && !extensionImposee.contains(QLatin1Char('?'));
    extensionImposee = extensionImposee.toUpper();
    if (modele == QLatin1String("*.*"))
        modele = QStringLiteral("*");
    else if (modele.endsWith(QLatin1Char('.')))
        modele.chop(1);  // « *. » : l'extension vide imposée écarte tout nom à point

    // Hidden and system entries are listed here so that the attribute test below decides on them,
    // not QDir.
    QDirIterator it(prefixe.isEmpty() ? QStringLiteral(".") : prefixe,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        const QString nom = fi.fileName();
        if (!RepondAuMotif(nom, modele))
            continue;
        if (verifierExtension) {
            QString ext;
            Extension(nom, ext);
            if (ext.toUpper() != extensionImposee)
                continue;
        }
        const int attributs = AttributsDe(fi);
        // Each hidden, system or folder attribute of the entry must be named in masque. A hidden
        // folder with masque faDossier keeps faCache outside the mask and is skipped.
        if (attributs & (faCache | faSysteme | faDossier) & ~masque)
            continue;
        // requis faLectureSeule, for example, keeps only entries that nobody may write.
        if ((attributs & requis) != requis)
            continue;
        // Dates and sizes are read only when a caller will see them.
        const TDonneesRecherche d = (donnees || filtre) ? DonneesDe(fi) : TDonneesRecherche{};
        if (filtre && !filtre(nom, d))
            continue;
        noms << (avecDossier ? prefixe + nom : nom);
        if (donnees)
            donnees->append(d);
    }
    return int(noms.size());
}

QString ChercherFichiers(const QString& motif, int masque, int requis, bool avecDossier,
                         const TFiltreRecherche& filtre)
{
    QStringList noms;
    ChercherFichiers(motif, masque, requis, avecDossier, noms, nullptr, filtre);
    return noms.join(QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------- Ouverture par le bureau

TOuvertureBureau InstallerOuvertureBureau(TOuvertureBureau ouverture)
{
    TOuvertureBureau precedente = Ouverture();
    // An empty function puts back the default, so the returned opener is never empty.
    Ouverture() = ouverture ? std::move(ouverture) : TOuvertureBureau(OuvertureBureauParDefaut);
    return precedente;
}

int OuvertureBureauParDefaut(const QString& fichier, const QString&,
                             const QString& dossierTravail, bool)
{
    // Checks run in this order: working folder, then file, then read access, then association.
    // parametres and the owner flag are not used, and any failure of xdg-open after it starts
    // detached goes unseen.
    if (!dossierTravail.isEmpty() && !QFileInfo(dossierTravail).isDir())
        return 3;
    const QString chemin = CheminAbsoluReseau(fichier);
    const QFileInfo fi(chemin);
    if (chemin.isEmpty() || !fi.exists())
        return fi.dir().exists() && !chemin.isEmpty() ? 2 : 3;
    if (!fi.isReadable())
        return 5;
    if (AucuneApplicationAssociee(chemin))
        return 31;
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {chemin}, dossierTravail))
        return 32;
    // 33 is above 32, so OuvrirDocument treats it as success.
    return 33;
}

QString RaisonEchecOuverture(int code)
{
    switch (code) {
    case 2: return QStringLiteral("pas trouvé le fichier spécifié");
    case 3: return QStringLiteral("chemin pas trouvé");
    case 5: return QStringLiteral("accès refusé");
    case 8: return QStringLiteral("pas assez de mémoire pour effectuer l'opération");
    case 26: return QStringLiteral("violation de partage");
    case 27: return QStringLiteral("association incomplète ou invalide");
    case 28: return QStringLiteral("requête DDE : délai de réponse dépassé");
    case 29: return QStringLiteral("erreur DDE");
    case 30: return QStringLiteral("DDE occupé");
    case 31: return QStringLiteral("aucune application associée à cette extension");
    case 32: return QStringLiteral("une bibliothèque nécessaire est introuvable");
    default:
        // Any other code is read as a system error number: the system's text for it, then the code
        // in parentheses.
        return qt_error_string(code).trimmed() + QStringLiteral(" (") + QString::number(code)
               + QLatin1Char(')');
    }
}

int OuvrirDocument(const QString& dossier, const QString& fichier, const QString& parametres,
                   bool proprietaire)
{
    QString p = parametres.trimmed();
    // Only a text that does not start with '"' is wrapped, so "a b" becomes "\"a b\"".
    if (!p.isEmpty() && !p.startsWith(QLatin1Char('"')))
        p = QLatin1Char('"') + p + QLatin1Char('"');
    QString travail = dossier;
    // Trailing slashes are removed, but the root "/" is kept: "/tmp//" gives "/tmp".
    while (travail.size() > 1 && travail.endsWith(QLatin1Char('/')))
        travail.chop(1);
    if (travail.isEmpty())
        travail = QFileInfo(CheminAbsoluReseau(fichier)).path();
    const int code = Ouverture()(fichier, p, travail, proprietaire);
    // Codes from an installed opener follow the same rule: 32 or less shows the reason and returns
    // 0.
    if (code <= 32) {
        Interaction().Message(fichier + QStringLiteral(" :\r") + RaisonEchecOuverture(code));
        return 0;
    }
    return code;
}

// ---------------------------------------------------------------- Identité

QString NomUtilisateur()
{
    long taille = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may return -1, in which case a 16384-byte buffer is used. ERANGE doubles the buffer
    // until the entry fits.
    std::vector<char> tampon(taille > 0 ? size_t(taille) : size_t(16384));
    passwd entree{};
    passwd* trouve = nullptr;
    int erreur;
    while ((erreur = getpwuid_r(getuid(), &entree, tampon.data(), tampon.size(), &trouve))
           == ERANGE)
        tampon.resize(tampon.size() * 2);
    // With no entry, trouve stays null and erreur is 0, so USER and then LOGNAME are tried, and
    // the final message uses ENOENT.
    if (trouve && trouve->pw_name && *trouve->pw_name)
        return QString::fromLocal8Bit(trouve->pw_name).toUpper();
    // Un identifiant sans fiche (conteneur, annuaire injoignable) : le nom
    // de la session reste le meilleur témoin.
    for (const char* variable : {"USER", "LOGNAME"}) {
        const QString nom = qEnvironmentVariable(variable).trimmed();
        if (!nom.isEmpty())
            return nom.toUpper();
    }
    Interaction().Message(qt_error_string(erreur ? erreur : ENOENT));
    return {};
}

QString NomOrdinateur()
{
    // The buffer is zeroed and one byte is held back, so the text is terminated even when the name
    // is cut.
    char nom[256 + 1] = {};
    if (gethostname(nom, sizeof nom - 1) != 0) {
        Interaction().Message(qt_error_string(errno));
        return {};
    }
    return QString::fromLocal8Bit(nom).toUpper();
}

// ---------------------------------------------------------------- Curseur et attente

TPiloteCurseur InstallerPiloteCurseur(TPiloteCurseur pilote)
{
    // Le pilote par défaut se rend vide : le réinstaller le rétablit.
    TPiloteCurseur precedent = gPiloteInstalle ? Pilote() : TPiloteCurseur{};
    // Both functions are required; otherwise the default pilot returns and gPiloteInstalle is
    // false.
    gPiloteInstalle = pilote.Lire && pilote.Montrer;
    Pilote() = gPiloteInstalle ? std::move(pilote) : PiloteParDefaut();
    return precedent;
}

int CurseurCourant()
{
    return Pilote().Lire();
}

void EmpilerCurseur(int curseur)
{
    const QString courant = QString::number(Pilote().Lire());
    // From an empty stack with cursor 3 shown, the stack is "3"; pushing again while 0 is shown
    // gives "0 3".
    gPileCurseurs = gPileCurseurs.isEmpty() ? courant : courant + QLatin1Char(' ') + gPileCurseurs;
    MontrerCurseur(curseur);
}

void DepilerCurseur()
{
    if (gPileCurseurs.isEmpty())
        return;
    // Pops the first number: "0 3" shows 0 and leaves "3".
    const qsizetype blanc = gPileCurseurs.indexOf(QLatin1Char(' '));
    const QString premier = blanc < 0 ? gPileCurseurs : gPileCurseurs.left(blanc);
    gPileCurseurs = blanc < 0 ? QString() : gPileCurseurs.mid(blanc + 1);
    int curseur = curDefaut;
    // When LireEntier fails, the default cursor is shown instead of whatever it may have written.
    if (!LireEntier(premier, curseur))
        curseur = curDefaut;
    MontrerCurseur(curseur);
}

QString PileCurseurs()
{
    return gPileCurseurs;
}

void Attendre(int millisecondes)
{
    QElapsedTimer chrono;
    chrono.start();
    // Events are pumped on every turn, and each sleep is at most 10 ms, so the return comes within
    // about 10 ms of the deadline. A value of zero or less pumps once and returns.
    for (;;) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        const qint64 reste = millisecondes - chrono.elapsed();
        if (reste <= 0)
            return;
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(reste, 10)));
    }
}

bool QuestionOuiNon(const QString& texte)
{
    // The arrow shows during the question, and the previous cursor returns when the function
    // exits.
    TCurseurTemporaire fleche(curFleche);
    return Interaction().QuestionOuiNon(texte);
}

// ---------------------------------------------------------------- Dates

QString SeparateurDate()
{
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // The separator is the first character of the short format that is not a letter, a space or a
    // quote: "dd.MM.yy" gives ".".
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return QString(c);
    return QStringLiteral("/");
}

QString FormaterDate(const QDate& date)
{
    const QString sep = SeparateurDate();
    // The year is reduced modulo 100 and made non-negative, so year -5 gives "95".
    return QString::asprintf("%02d", date.day()) + sep + QString::asprintf("%02d", date.month())
           + sep + QString::asprintf("%02d", ((date.year() % 100) + 100) % 100);
}

// ---------------------------------------------------------------- Flux

QString LireResteFlux(QIODevice& flux)
{
    return AnsiVersTexte(flux.readAll());
}

void EcrireTexteFlux(QIODevice& flux, const QString& texte)
{
    const QByteArray octets = TexteVersAnsi(texte);
    // A short write, or -1 for a write error, raises the exception with the device's error text.
    if (flux.write(octets) != octets.size())
        throw EErrEntreeSortie(QStringLiteral("écriture impossible : ") + flux.errorString());
}
