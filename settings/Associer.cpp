/*
 * Registers file types with the desktop following the shared-mime-info and desktop-entry
 * conventions. For each TAutoFile it writes three things: a MIME package XML that declares the
 * type and its extension glob, a hidden .desktop entry whose Exec line launches the program, and a
 * default-application line in mimeapps.list. Every path is derived from the user's generic data or
 * config location and the lowercased type name. Associer registers each unregistered type without
 * asking. A type already registered is compared, when TestAssoc is set, with what would be
 * written, and the user may then re-register it or refuse for good.
 */
#include "settings/Associer.h"

#include "settings/AccesRegistre.h"
#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/Utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace {

QString Extension(const TAutoFile& type)
{
    // An empty result makes Associer skip the type.
    return type._1ext.trimmed();
}

QString NomExecutable()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// Argument de la ligne Exec d'une entrée de bureau, entre guillemets : le
// lanceur du bureau lit « " », « ` », « $ » et « \ » comme des caractères
// spéciaux, d'où la barre oblique inverse devant eux, et « %f » comme un code
// de champ, d'où « % » doublé pour un pourcentage littéral.
QString ArgumentCite(const QString& argument)
{
    // Example: the argument a"b%c becomes "a\"b%%c", quoted, escaped and with the percent doubled.
    QString r = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            r += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            r += QLatin1Char('%');
        r += c;
    }
    return r + QLatin1Char('"');
}

// Arguments d'une ligne de paramètres à la façon d'une ligne de commande :
// blancs séparateurs, guillemets qui groupent et disparaissent.
QStringList Arguments(const QString& ligne)
{
    // Quotes toggle grouping and set present, so "" yields an empty argument. For example, -x "my
    // doc" %1 gives -x, my doc and %1.
    QStringList arguments;
    QString courant;
    bool dedans = false;
    bool present = false;
    for (const QChar c : ligne) {
        if (c == QLatin1Char('"')) {
            dedans = !dedans;
            present = true;
        } else if (!dedans && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (present)
                arguments.append(courant);
            courant.clear();
            present = false;
        } else {
            courant += c;
            present = true;
        }
    }
    if (present)
        arguments.append(courant);
    return arguments;
}

// Valeur d'une clé de fichier d'entrée de bureau (type chaîne).
QString EchapperValeur(const QString& valeur)
{
    // Escapes backslash, newline, CR and tab as the desktop-entry string type requires. For
    // example, a tab becomes \t.
    QString r;
    for (const QChar c : valeur) {
        if (c == QLatin1Char('\\'))
            r += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            r += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            r += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            r += QStringLiteral("\\t");
        else
            r += c;
    }
    return r;
}

QString DossierDonnees()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString IdentifiantBureau(const TAutoFile& type)
{
    // The desktop file id is the .desktop file name, and mimeapps.list refers to the entry by this
    // id.
    return QFileInfo(FichierBureauAssoc(type)).fileName();
}

QString TexteMime(const TAutoFile& type)
{
    // Motif en minuscules : le bureau essaie le nom tel quel, puis en
    // minuscules, ce qui trouve ainsi « .KVR » comme « .kvr ».
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <comment>%2</comment>\n"
               "    <glob pattern=\"%3\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(TypeMimeAssoc(type).toHtmlEscaped(), TitreAssoc(type).toHtmlEscaped(),
             (QStringLiteral("*.") + Extension(type).toLower()).toHtmlEscaped());
}

QString TexteBureau(const TAutoFile& type, const QString& nomAppli)
{
    // The MimeType list needs a trailing ';'. NoDisplay keeps the entry out of application menus
    // while it still serves as a handler.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=%2\n"
                          "Exec=%3\n"
                          "MimeType=%4;\n"
                          "NoDisplay=true\n"
                          "Terminal=false\n")
        .arg(EchapperValeur(nomAppli), EchapperValeur(TitreAssoc(type)),
             EchapperValeur(ExecAssoc(type)), TypeMimeAssoc(type));
}

QString LireUtf8(const QString& nom)
{
    QFile f(nom);
    // A missing or unreadable file reads as empty. EnregistrementJuste then sees a mismatch, and
    // AvecDefautMimeApps starts a new file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void EcrireUtf8(const QString& nom, const QString& texte)
{
    // Parent directories are created first. QSaveFile replaces the target only on commit, so a
    // failed write leaves the earlier file in place.
    if (!QDir().mkpath(QFileInfo(nom).absolutePath()))
        throw EErrEntreeSortie(nom);
    QSaveFile f(nom);
    const QByteArray octets = texte.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size() || !f.commit())
        throw EErrEntreeSortie(nom);
}

// Ligne « type=entrée » du groupe [Default Applications] ; vide quand le
// type n'y est pas.
QString DefautMimeApps(const QString& texte, const QString& mime)
{
    // groupe is true only between the [Default Applications] header and the next header. The
    // returned value is everything after the first '=', trimmed, so "t = a.desktop;" gives
    // "a.desktop;".
    bool groupe = false;
    for (QString ligne : texte.split(QLatin1Char('\n'))) {
        ligne = ligne.trimmed();
        if (ligne.startsWith(QLatin1Char('[')))
            groupe = ligne == QStringLiteral("[Default Applications]");
        else if (groupe && ligne.section(QLatin1Char('='), 0, 0).trimmed() == mime)
            return ligne.section(QLatin1Char('='), 1).trimmed();
    }
    return {};
}

// Fait de l'entrée l'application par défaut du type : seule la ligne de ce
// type change, le reste du fichier est gardé tel quel.
QString AvecDefautMimeApps(const QString& texte, const QString& mime, const QString& entree)
{
    // The empty element after a final newline is dropped, so rejoining with one '\n' does not add
    // a blank line.
    QStringList lignes = texte.isEmpty() ? QStringList() : texte.split(QLatin1Char('\n'));
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    const QString nouvelle = mime + QLatin1Char('=') + entree + QLatin1Char(';');
    qsizetype debutGroupe = -1;
    qsizetype finGroupe = -1;
    bool groupe = false;
    // Scanning stops at the header that follows the group. finGroupe tracks the group's last
    // non-empty line. For example, with "[Default Applications]", "a=x;", "" and "[Added
    // Associations]", a new line is inserted at index 2, before the blank separator.
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString l = lignes.at(i).trimmed();
        if (l.startsWith(QLatin1Char('['))) {
            if (groupe)
                break;
            groupe = l == QStringLiteral("[Default Applications]");
            if (groupe)
                debutGroupe = finGroupe = i;
        } else if (groupe) {
            if (l.section(QLatin1Char('='), 0, 0).trimmed() == mime) {
                // An existing line for this type is replaced in place, and the rest is returned
                // unchanged.
                lignes[i] = nouvelle;
                return lignes.join(QLatin1Char('\n')) + QLatin1Char('\n');
            }
            if (!l.isEmpty())
                finGroupe = i;
        }
    }
    // With no group in the file, a blank separator line, the header and the line are appended at
    // the end.
    if (debutGroupe < 0) {
        if (!lignes.isEmpty() && !lignes.last().trimmed().isEmpty())
            lignes.append(QString());
        lignes.append(QStringLiteral("[Default Applications]"));
        lignes.append(nouvelle);
    } else {
        lignes.insert(finGroupe + 1, nouvelle);
    }
    return lignes.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool Enregistre(const TAutoFile& type)
{
    // A partial registration, with either file present, counts as registered and is left to
    // EnregistrementJuste to check.
    return QFileInfo::exists(FichierMimeAssoc(type)) || QFileInfo::exists(FichierBureauAssoc(type));
}

bool EnregistrementJuste(const TAutoFile& type, const QString& nomAppli)
{
    // Comparisons ignore case. The default line must be exactly the desktop id followed by ';', so
    // a list that names other entries too counts as wrong.
    return LireUtf8(FichierMimeAssoc(type)).toUpper() == TexteMime(type).toUpper()
        && LireUtf8(FichierBureauAssoc(type)).toUpper() == TexteBureau(type, nomAppli).toUpper()
        && DefautMimeApps(LireUtf8(FichierMimeAppsAssoc()), TypeMimeAssoc(type)).toUpper()
               == (IdentifiantBureau(type) + QLatin1Char(';')).toUpper();
}

void Enregistrer(const TAutoFile& type, const QString& nomAppli)
{
    // Any EErreur from the three writes shows one message and skips the cache rebuild. Files
    // written before the failure stay on disk.
    try {
        EcrireUtf8(FichierMimeAssoc(type), TexteMime(type));
        EcrireUtf8(FichierBureauAssoc(type), TexteBureau(type, nomAppli));
        const QString mimeApps = FichierMimeAppsAssoc();
        EcrireUtf8(mimeApps, AvecDefautMimeApps(LireUtf8(mimeApps), TypeMimeAssoc(type),
                                                IdentifiantBureau(type)));
    } catch (const EErreur&) {
        Interaction().Message(QStringLiteral("erreur registre pour .") + Extension(type));
        return;
    }
    // Le cache des types du bureau ne voit le type nouveau qu'une fois
    // reconstruit ; sans l'outil, il le sera à la prochaine mise à jour.
    const QString outil = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (!outil.isEmpty()) {
        QProcess processus;
        // The user MIME directory is rebuilt, with a wait of at most 30 seconds. The tool's exit
        // status is not checked.
        processus.start(outil, {DossierDonnees() + QStringLiteral("/mime")});
        if (processus.waitForStarted())
            processus.waitForFinished(30000);
    }
}

}  // namespace

QString NomTypeAssoc(const TAutoFile& type)
{
    // For example, extension kvr gives kvr_auto_file and, lowercased, the MIME type
    // application/x-kvr_auto_file.
    return Extension(type) + QStringLiteral("_auto_file");
}

QString TypeMimeAssoc(const TAutoFile& type)
{
    return (QStringLiteral("application/x-") + NomTypeAssoc(type)).toLower();
}

QString TitreAssoc(const TAutoFile& type)
{
    return type._2titre.trimmed().isEmpty() ? QStringLiteral("fichier ") + Extension(type)
                                            : type._2titre;
}

QString ExecAssoc(const TAutoFile& type)
{
    // An empty program, or a literal "", means the running executable. Surrounding quotes are
    // stripped because ArgumentCite adds its own.
    QString programme = type._3appli.trimmed();
    if (programme.isEmpty() || programme == QStringLiteral("\"\""))
        programme = QCoreApplication::applicationFilePath();
    else if (programme.size() >= 2 && programme.startsWith(QLatin1Char('"'))
             && programme.endsWith(QLatin1Char('"')))
        programme = programme.mid(1, programme.size() - 2);
    QString exec = ArgumentCite(programme);
    // « %1 » est le document : le code de champ %f du bureau, jamais cité.
    for (const QString& argument : Arguments(type._4param)) {
        exec += QLatin1Char(' ');
        exec += argument == QStringLiteral("%1") ? QStringLiteral("%f") : ArgumentCite(argument);
    }
    return exec;
}

QString FichierMimeAssoc(const TAutoFile& type)
{
    return DossierDonnees() + QStringLiteral("/mime/packages/") + NomEditeur.toLower()
        + QLatin1Char('-') + NomTypeAssoc(type).toLower() + QStringLiteral(".xml");
}

QString FichierBureauAssoc(const TAutoFile& type)
{
    return DossierDonnees() + QStringLiteral("/applications/") + NomEditeur.toLower()
        + QLatin1Char('-') + NomTypeAssoc(type).toLower() + QStringLiteral(".desktop");
}

QString FichierMimeAppsAssoc()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/mimeapps.list");
}

void Associer(TAutoFile* types[], int nombre, const QString& nomAppli)
{
    // An empty application name falls back to the executable's complete base name.
    const QString nom = nomAppli.trimmed().isEmpty()
        ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
        : nomAppli;
    for (int k = 0; k < nombre; ++k) {
        TAutoFile* type = types[k];
        // Null entries and types without an extension are skipped.
        if (!type || Extension(*type).isEmpty())
            continue;
        if (!Enregistre(*type)) {
            Enregistrer(*type, nom);
            continue;
        }
        // The check runs only when TestAssoc is set. A refusal recorded in NoAutoAssoc suppresses
        // the question.
        if (!type->TestAssoc || EnregistrementJuste(*type, nom) || type->NoAutoAssoc)
            continue;
        const QString question = QStringLiteral("les fichiers de type ") + Extension(*type)
            + QStringLiteral(" ne sont pas associés\r") + QStringLiteral("à l'application ")
            + NomExecutable() + QStringLiteral(" ;\r")
            + QStringLiteral("Voulez-vous qu'ils le deviennent?");
        // Yes re-registers the type. No leads to a second question, and confirming it sets
        // NoAutoAssoc on the caller's TAutoFile.
        if (QuestionOuiNon(question))
            Enregistrer(*type, nom);
        else if (QuestionOuiNon(QStringLiteral("ce choix est il définitif?")))
            type->NoAutoAssoc = true;
    }
}
