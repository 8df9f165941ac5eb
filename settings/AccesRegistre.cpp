/*
 * Reads and writes text values through native user-scope QSettings, either under an application's
 * key or, with an empty application name, under the key shared by the editor's programs. Each
 * access opens its own QSettings with fallbacks disabled, so a value is read only from the key
 * that was asked for. Names are matched against existing keys without regard to case, so a write
 * updates the stored spelling rather than adding a second key. Writes are synced and checked, and
 * a failure raises EErrEntreeSortie. UpdateGLB copies an environment file's name=value lines into
 * the shared key, but only when the file's modification time differs from the one stored.
 */
#include "settings/AccesRegistre.h"

#include "settings/MagasinReg.h"
#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/StringUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <memory>

namespace {

const QString NomCheminEnv = QStringLiteral("path_fichier_environnement_glb");
const QString NomDateEnv = QStringLiteral("date_fichier_environnement_glb");

// Clé d'application (nomAppli non vide) ou clé de l'éditeur (nomAppli
// vide), sans repli sur d'autres sources.
std::unique_ptr<QSettings> Ouvrir(const QString& nomAppli)
{
    auto reglages = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                NomEditeur, nomAppli);
    // Without this, a value missing from the opened key could be read from organisation-wide or
    // system settings.
    reglages->setFallbacksEnabled(false);
    return reglages;
}

// Returns the existing key spelled like nom except for case, or nom itself when none matches. For
// example, a stored "Chemin" asked for as "chemin" gives "Chemin".
QString NomReel(const QSettings& reglages, const QString& nom)
{
    for (const QString& e : reglages.childKeys())
        if (e.compare(nom, Qt::CaseInsensitive) == 0)
            return e;
    return nom;
}

QString Lire(const QString& nomAppli, const QString& nom)
{
    const auto reglages = Ouvrir(nomAppli);
    QString texte;
    TexteValeurRegistre(reglages->value(NomReel(*reglages, nom)), texte);
    return texte;
}

void Verifier(QSettings& reglages)
{
    // Status reports write failures only after sync has flushed the pending values to storage.
    reglages.sync();
    if (reglages.status() != QSettings::NoError)
        throw EErrEntreeSortie(QStringLiteral("Erreur d'écriture des réglages « %1 »")
                                   .arg(QDir::toNativeSeparators(reglages.fileName())));
}

void Ecrire(const QString& nomAppli, const QString& nom, const QString& donnees)
{
    const auto reglages = Ouvrir(nomAppli);
    reglages->setValue(NomReel(*reglages, nom), donnees);
    Verifier(*reglages);
}


}  // namespace

QString GetAsyncStr(const QString& nomAppli, const QString& nomValeur)
{
    return Lire(nomAppli, nomValeur);
}

void PutAsyncStr(const QString& nomAppli, const QString& nomValeur, const QString& donnees)
{
    Ecrire(nomAppli, nomValeur, donnees);
}

bool ExisteCleAppli(const QString& nomAppli)
{
    return QFileInfo(Ouvrir(nomAppli)->fileName()).isFile();
}

QString GetGLBStr(const QString& nomValeur)
{
    return Lire(QString(), nomValeur);
}

void PutGLBStr(const QString& nomValeur, const QString& donnees)
{
    Ecrire(QString(), nomValeur, donnees);
}

void UpdateGLB(bool verbose)
{
    QString chemin = GetGLBStr(NomCheminEnv);
    // A stored path that is empty or no longer a file stops here when the call is silent; with
    // verbose, the user is asked to pick the file.
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile()) {
        if (!verbose)
            return;
        // Le masque nomme le fichier lui-même : entre parenthèses, il ne
        // montrerait que des noms qui en portent.
        chemin = Interaction().NomFichierOuvrir(
            QStringLiteral("recherche fichier d'environnement"), QString(),
            QStringLiteral("fichier d'environnement (EnvironnementGlb.txt)|EnvironnementGlb.txt"));
        // Cancelling the dialog leaves the settings untouched.
        if (chemin.isEmpty())
            return;
        // The chosen path is stored before it is checked, so the choice is kept even if the file
        // is not usable.
        PutGLBStr(NomCheminEnv, chemin);
        if (!QFileInfo(chemin).isFile())
            return;
    }
    // Dates are compared as text counts of seconds since the epoch. An equal stored date means
    // this version of the file has already been imported.
    const QString date = QString::number(QFileInfo(chemin).lastModified().toSecsSinceEpoch());
    if (date == GetGLBStr(NomDateEnv))
        return;
    const QString texte = LireFichierTexte(chemin);

    const auto reglages = Ouvrir(QString());
    // Splitting on LF and dropping a trailing CR reads both LF and CR LF files. The value is
    // everything after the first '=', so "  Base = a=b " stores Base as "a=b".
    for (QString ligne : texte.split(QLatin1Char('\n'))) {
        if (ligne.endsWith(QLatin1Char('\r')))
            ligne.chop(1);
        const QString l = SansBlancsAuxBouts(ligne);
        if (l.isEmpty() || l.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype egal = l.indexOf(QLatin1Char('='));
        if (egal < 0)
            continue;
        const QString nom = SansBlancsAuxBouts(l.left(egal));
        if (nom.isEmpty())
            continue;
        reglages->setValue(NomReel(*reglages, nom), SansBlancsAuxBouts(l.mid(egal + 1)));
    }
    // La date n'est retenue qu'une fois le fichier lu : un échec de lecture
    // laisse la relecture à la prochaine fois.
    reglages->setValue(NomReel(*reglages, NomDateEnv), date);
    // A single sync commits every imported line together with the date.
    Verifier(*reglages);
}
