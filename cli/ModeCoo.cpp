// kalvora-calc --coo FICHIER --N n [--Mx v] [--My v] [--maxiter m]
// [--precision p] [--json] [--png DOSSIER [--taille LxH]
// [--sans-contraintes]] : calcule les contraintes d'une section décrite
// par un texte de contours, comme la fenêtre de calcul, et écrit la ligne
// d'état puis la liste des résultats (ou un objet JSON) ; --png y ajoute
// l'image du dessin, nommée d'après le fichier de contours. Avec --dxf, les
// contours viennent d'un dessin DXF (cli/OptionsDxf.h).
#include "cli/LangueCli.h"
#include "cli/Modes.h"
#include "cli/OptionsCli.h"
#include "cli/OptionsDxf.h"
#include "cli/RapportCli.h"

#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"
#include "calc/UTextesSorties.h"
#include "cli/ImagesCalcul.h"
#include "cli/JsonCalcul.h"
#include "util/Nombres.h"
#include "util/StringUtils.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <optional>

namespace {

// The full usage line appends the image, report and language options to the mode's own options;
// ErreurUsage prints it after every usage error.
const QString UsageCoo = QStringLiteral(
    "--coo FICHIER --N n [--Mx v] [--My v] [--maxiter m] [--precision p] [--json]") + UsageImages + UsageRapport + UsageLangue;

// Options qui attendent une valeur.
const QStringList OptionsAValeur = QStringList{QStringLiteral("coo"), QStringLiteral("N"),
                                                QStringLiteral("Mx"), QStringLiteral("My"),
                                                QStringLiteral("maxiter"), QStringLiteral("precision")}
                                    + OptionsImagesAValeur() + QStringList{OptionPdf, OptionLangue}
                                    + TOptionsDxfCli::OptionsAValeur();

// Returns SortieUsage so that each caller can write return ErreurUsage(...) in a single statement.
int ErreurUsage(QTextStream& erreurs, const QString& message)
{
    erreurs << "kalvora-calc : " << message << "\n";
    erreurs << "Usage : kalvora-calc " << UsageCoo << "\n";
    return SortieUsage;
}

// Texte des contours du fichier, ou de l'entrée standard pour « - ». Les fins
// de ligne LF seules deviennent CR LF, celles de la grammaire des contours.
std::optional<QString> LireContours(const QString& nom, QString& erreur)
{
    // The same QFile object serves both sources, so the read and error checks below are shared.
    QFile f;
    if (nom == QLatin1String("-")) {
        // For « - », the QFile wraps the process's standard input instead of opening a path.
        if (!f.open(stdin, QIODevice::ReadOnly)) {
            erreur = QStringLiteral("impossible de lire l'entrée standard");
            return std::nullopt;
        }
    } else {
        // Existence and directory checks come before open() so that the message can name the exact
        // cause.
        const QFileInfo info(nom);
        if (!info.exists()) {
            erreur = QStringLiteral("fichier introuvable : %1").arg(nom);
            return std::nullopt;
        }
        if (info.isDir()) {
            erreur = QStringLiteral("%1 est un dossier, pas un fichier de contours").arg(nom);
            return std::nullopt;
        }
        f.setFileName(nom);
        if (!f.open(QIODevice::ReadOnly)) {
            erreur = QStringLiteral("impossible de lire le fichier %1 : %2").arg(nom, f.errorString());
            return std::nullopt;
        }
    }
    // An error during readAll would otherwise let truncated contours reach the calculation
    // silently.
    const QByteArray octets = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        erreur = QStringLiteral("erreur de lecture de %1 : %2").arg(nom, f.errorString());
        return std::nullopt;
    }
    QString brut;
    // DecoderOctets turns the raw bytes into text; the line-ending rewrite below works on the
    // decoded characters.
    DecoderOctets(octets, brut);
    QString texte;
    // At most one \r is added per \n, so the size plus the count of \n is the largest possible
    // result.
    texte.reserve(brut.size() + brut.count(QLatin1Char('\n')));
    for (qsizetype i = 0; i < brut.size(); ++i) {
        // For example, "a\nb\r\nc" becomes "a\r\nb\r\nc": a \n already preceded by \r is left
        // alone. The i == 0 test keeps brut[i - 1] from reading before the start.
        if (brut[i] == QLatin1Char('\n') && (i == 0 || brut[i - 1] != QLatin1Char('\r')))
            texte += QLatin1Char('\r');
        texte += brut[i];
    }
    return texte;
}

// Checks the options, fills a fresh record, reads the contours from the file, standard input or a
// DXF import, computes, then writes text or JSON, then the optional image and report. It returns
// SortieUsage for usage, read, image or report errors, SortieSansSolution when the import fails or
// there is no solution, and SortieSucces otherwise.
int ExecuterCoo(const QStringList& args, QTextStream& sortie, QTextStream& erreurs)
{
    QCommandLineParser p;
    // « -Mx » est l'option Mx, et non -M suivi de -x.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    p.addOption({QStringLiteral("coo"), QString(), QStringLiteral("FICHIER")});
    p.addOption({QStringLiteral("N"), QString(), QStringLiteral("n")});
    p.addOption({QStringLiteral("Mx"), QString(), QStringLiteral("v")});
    p.addOption({QStringLiteral("My"), QString(), QStringLiteral("v")});
    p.addOption({QStringLiteral("maxiter"), QString(), QStringLiteral("m")});
    p.addOption({QStringLiteral("precision"), QString(), QStringLiteral("p")});
    p.addOption({QStringLiteral("json"), QString()});
    TImagesCalcul::AjouterOptions(p);
    TRapportCli::AjouterOption(p);
    TOptionsDxfCli::AjouterOptions(p);
    AjouterOptionLangue(p);

    // MessageLigneInvalide gets the list of value-taking options so that it can build its message
    // about the bad command line.
    if (!p.parse(args))
        return ErreurUsage(erreurs, MessageLigneInvalide(p, args, OptionsAValeur));
    // Every input comes from an option, so any bare argument is an error.
    if (!p.positionalArguments().isEmpty())
        return ErreurUsage(erreurs, QStringLiteral("argument inattendu : %1")
                                        .arg(p.positionalArguments().first()));
    // A flag has no values, so repeats of --json are counted in the raw arguments, while value
    // options are counted through p.values.
    for (const QString& nom : OptionsAValeur + QStringList{QStringLiteral("json")}) {
        if (p.values(nom).size() > 1 || (nom == QLatin1String("json") && args.count(QStringLiteral("--json")) > 1))
            return ErreurUsage(erreurs, QStringLiteral("l'option --%1 est donnée plusieurs fois").arg(nom));
    }
    // The DXF options are read first because they decide whether --coo and --N are required.
    TOptionsDxfCli dxf;
    QString erreurDxf;
    if (!dxf.LireOptions(p, erreurDxf))
        return ErreurUsage(erreurs, erreurDxf);
    if (p.isSet(QStringLiteral("coo")) && dxf.Demande())
        return ErreurUsage(erreurs, QStringLiteral("--coo et --dxf s'excluent"));
    // --contour only prints the imported contours, so any option outside the DXF value options is
    // rejected instead of being silently ignored.
    if (dxf.ContourSeul()) {
        for (const QString& nom : p.optionNames())
            if (!TOptionsDxfCli::OptionsAValeur().contains(nom) && nom != QLatin1String("contour"))
                return ErreurUsage(erreurs, QStringLiteral("l'option --%1 ne va pas avec --contour").arg(nom));
    }
    // --coo is not required when a DXF drawing is given. --N is not required with --contour, since
    // nothing is computed.
    for (const QString& nom : {QStringLiteral("coo"), QStringLiteral("N")}) {
        if (nom == QLatin1String("coo") && dxf.Demande())
            continue;
        if (nom == QLatin1String("N") && dxf.ContourSeul())
            continue;
        if (!p.isSet(nom))
            return ErreurUsage(erreurs, QStringLiteral("l'option --%1 est obligatoire").arg(nom));
    }

    // Les valeurs omises sont celles d'un enregistrement neuf.
    TDonneesAppli DA;
    DA.InitDA();
    // Each entry binds an option name to a reference into DA.Data, so one loop can parse and store
    // four reals.
    struct Reel {
        const char* nom;
        double& valeur;
    };
    // An option that is not given keeps the value set by InitDA.
    for (const Reel& r : {Reel{"N", DA.Data.TN}, Reel{"Mx", DA.Data.TMx}, Reel{"My", DA.Data.TMy},
                          Reel{"precision", DA.Data.precision}}) {
        const QString nom = QString::fromLatin1(r.nom);
        if (!p.isSet(nom))
            continue;
        const QString texte = p.value(nom);
        if (!LireReel(texte, r.valeur))
            return ErreurUsage(erreurs, QStringLiteral("--%1 : « %2 » n'est pas un nombre").arg(nom, texte));
    }
    // The negated comparison also rejects NaN, because NaN > 0 is false.
    if (!(DA.Data.precision > 0))
        return ErreurUsage(erreurs, QStringLiteral("--precision : « %1 » n'est pas un nombre positif")
                                        .arg(p.value(QStringLiteral("precision"))));
    // Without --maxiter, the value from InitDA is used unchecked.
    if (p.isSet(QStringLiteral("maxiter"))) {
        const QString texte = p.value(QStringLiteral("maxiter"));
        // Comme la fenêtre de calcul, au plus 9999 itérations : au-delà, un
        // cas sans solution occuperait la machine des heures.
        if (!LireEntier(texte, DA.Data.maxiter) || DA.Data.maxiter < 1 || DA.Data.maxiter > 9999)
            return ErreurUsage(erreurs, QStringLiteral("--maxiter : « %1 » n'est pas un entier de 1 à 9999").arg(texte));
    }

    // The single message string is reused for the image, report and language options, the DXF
    // import and the contour read.
    QString erreur;
    TImagesCalcul images;
    // Per the declared behaviour, this already creates the image folder, before any contour has
    // been read.
    if (!images.LireOptions(p, erreur))
        return ErreurUsage(erreurs, erreur);
    TRapportCli rapport;
    if (!rapport.LireOption(p, erreur))
        return ErreurUsage(erreurs, erreur);
    if (!LireOptionLangue(p, erreur))
        return ErreurUsage(erreurs, erreur);

    // The name is used in messages, as the image name and as the report's source.
    const QString nomFichier = dxf.Demande() ? dxf.Fichier() : p.value(QStringLiteral("coo"));
    if (dxf.Demande()) {
        // Un dessin qui ne donne pas de section n'est pas importé du tout.
        QString avertissement;
        // A failed import counts as no solution, not as a usage error. A warning is printed but
        // does not stop the calculation.
        const std::optional<QString> texte = dxf.Importer(erreur, avertissement);
        if (!texte) {
            erreurs << "kalvora-calc : " << erreur << "\n";
            return SortieSansSolution;
        }
        if (!avertissement.isEmpty())
            erreurs << "kalvora-calc : " << avertissement << "\n";
        if (dxf.ContourSeul()) {
            // With --contour, the import's CR LF endings are turned back into LF and the mode ends
            // with success without computing.
            sortie << QString(*texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return SortieSucces;
        }
        DA.Data.txtcoo = *texte;
    } else {
        // Unlike a DXF failure, a contour file that cannot be read is a usage error.
        const std::optional<QString> texte = LireContours(nomFichier, erreur);
        if (!texte) {
            erreurs << "kalvora-calc : " << erreur << "\n";
            return SortieUsage;
        }
        DA.Data.txtcoo = *texte;
    }

    // The screenless window receives the status line in PnInfo and the result list in M while
    // Calculer runs.
    TFenetreCalculSansEcran F;
    Calculer(DA, F);

    // JSON output takes priority. Otherwise, a section with no contour and no status line gets
    // only a message on the error stream, and the result list is printed only when calcul_ok is
    // set.
    if (p.isSet(QStringLiteral("json"))) {
        sortie << QString::fromUtf8(QJsonDocument(JsonCalcul(DA, F.PnInfo)).toJson(QJsonDocument::Indented));
    } else if (!DA.Data.section_ok && F.PnInfo.isEmpty()) {
        erreurs << "kalvora-calc : aucun contour dans " << nomFichier << " : rien n'est calculé\n";
    } else {
        sortie << F.PnInfo << "\n";
        if (DA.Data.calcul_ok)
            sortie << QString(F.M).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    if (images.Demandees()) {
        // For example, "poutre.v2.txt" gives "poutre.v2"; standard input is named "contours".
        const QString nomImage = nomFichier == QLatin1String("-") ? QStringLiteral("contours")
                                                                  : QFileInfo(nomFichier).completeBaseName();
        // A failed image write returns SortieUsage even though the results have already been
        // written.
        if (images.Ecrire(DA, nomImage, erreur).isEmpty()) {
            erreurs << "kalvora-calc : " << erreur << "\n";
            return SortieUsage;
        }
    }
    // When there is no section and no status line, the report receives the fixed no-contour text,
    // so its status is never empty.
    if (rapport.Demande()) {
        const bool entree = nomFichier == QLatin1String("-");
        rapport.Ajouter(entree ? QStringLiteral("contours") : QFileInfo(nomFichier).completeBaseName(), DA,
                        DA.Data.section_ok || !F.PnInfo.isEmpty() ? F.PnInfo
                                                                  : TexteSortie(TTexteSortie::AucunContour));
        if (!rapport.Ecrire(entree ? TexteSortie(TTexteSortie::RapportEntreeStandard) : QFileInfo(nomFichier).absoluteFilePath(),
                            QString(), erreur)) {
            erreurs << "kalvora-calc : " << erreur << "\n";
            return SortieUsage;
        }
    }
    // A successful image and report do not turn an unsolved or contour-less calculation into
    // success.
    return DA.Data.calcul_ok ? SortieSucces : SortieSansSolution;
}

// Vrai quand l'option (« --coo ») est parmi les arguments, seule ou « =valeur ».
bool OptionPresente(const QStringList& args, const QString& option)
{
    // "--coo" and "--coo=a.txt" match, but "--coordonnees" does not, because only the exact option
    // or the option followed by '=' is accepted.
    for (const QString& a : args)
        if (a == option || a.startsWith(option + QLatin1Char('=')))
            return true;
    return false;
}

// Both registrations run ExecuterCoo, which tells a DXF run from a --coo run through
// dxf.Demande(). Each predicate only looks for its own option among the raw arguments.
const TInscriptionMode InscriptionCoo(TModeCli{
    QStringLiteral("coo"),
    500,
    UsageCoo + QStringLiteral("    contraintes dans la section décrite par FICHIER (- : entrée standard)"),
    [](const QStringList& args) { return OptionPresente(args, QStringLiteral("--coo")); },
    ExecuterCoo,
});

// Les mêmes calculs, les contours tirés d'un dessin DXF.
const TInscriptionMode InscriptionDxf(TModeCli{
    QStringLiteral("dxf"),
    500,
    UsageDxf + QStringLiteral("    la même chose sur les contours d'un dessin DXF"),
    [](const QStringList& args) { return OptionPresente(args, QStringLiteral("--dxf")); },
    ExecuterCoo,
});

} // namespace
