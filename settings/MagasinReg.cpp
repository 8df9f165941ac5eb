/*
 * Holds settings in memory as a map keyed by case-folded text: "window⇥name" for window values, a
 * plain name for application values, with the first spelling used kept for writing. Charger fills
 * it from the first non-empty INI file among several candidates, or else from the native QSettings
 * store of the application, whose top-level keys become plain names and whose child groups become
 * windows. Ranger writes the whole map back to the same kind of place; RangerEntree writes one
 * key. Registry values are turned into text by TexteValeurRegistre. Values loaded from the
 * registry remember their root group, so RangerRegistre writes them back there.
 */
#include "settings/MagasinReg.h"

#include "settings/AccesRegistre.h"
#include "util/Erreurs.h"
#include "util/Nombres.h"
#include "util/StringUtils.h"

#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QStringList>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <memory>

namespace {

const QChar Tab = QLatin1Char('\t');
const QString CRLF = QStringLiteral("\r\n");

// Registre de l'application : jamais de repli sur la clé de l'éditeur ni
// sur les réglages du système, qui seraient sinon lus puis réécrits chez
// l'utilisateur.
std::unique_ptr<QSettings> OuvrirCleAppli(const QString& nomAppli)
{
    // NomEditeur is the organisation name and nomAppli the application name of the native store.
    auto reglages = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                NomEditeur, nomAppli);
    reglages->setFallbacksEnabled(false);
    return reglages;
}

QString NomRegistre(const QSettings& reglages)
{
    return QDir::toNativeSeparators(reglages.fileName());
}

// Nom réel d'un élément parmi ceux qui existent, sans égard à la casse
// comme dans le registre ; le nom demandé quand aucun ne convient.
QString NomExistant(const QStringList& existants, const QString& nom)
{
    // The first case-insensitive match in list order wins.
    for (const QString& e : existants)
        if (e.compare(nom, Qt::CaseInsensitive) == 0)
            return e;
    return nom;
}

}  // namespace

// ---------------------------------------------------------------- Conversion

bool TexteValeurRegistre(const QVariant& valeur, QString& texte)
{
    texte.clear();
    switch (valeur.typeId()) {
    case QMetaType::QString:
        texte = valeur.toString();
        break;
    case QMetaType::QStringList:
        // Une virgule tapée à la main sans guillemets fait une liste : le
        // texte d'origine est rendu, la virgule suivie d'une espace.
        texte = valeur.toStringList().join(QStringLiteral(", "));
        break;
    case QMetaType::QByteArray: {
        // Seul un réel de 8 octets a un sens ; toute autre longueur, et un
        // NaN ou un infini, sont écartés.
        const QByteArray octets = valeur.toByteArray();
        // Only the 8 bytes are taken, as a little-endian IEEE double.
        if (octets.size() != 8)
            return false;
        const double v = std::bit_cast<double>(qFromLittleEndian<quint64>(octets.constData()));
        if (!std::isfinite(v))
            return false;
        texte = ReelVersTexte(v);
        break;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
        // Signed integers go through toLongLong, unsigned ones through toULongLong, so no sign is
        // lost. Example: −5 gives "-5".
        texte = QString::number(valeur.toLongLong());
        break;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        texte = QString::number(valeur.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = valeur.toDouble();
        if (!std::isfinite(v))
            return false;
        texte = ReelVersTexte(v);
        break;
    }
    default:
        if (valeur.canConvert<QString>())
            texte = valeur.toString();
        break;
    }
    // Empty text counts as failure, so an empty value never enters the store.
    return !texte.isEmpty();
}

// ---------------------------------------------------------------- Magasin

QString TMagasinReg::Cle(const QString& cleFiche, const QString& nomValeur)
{
    // Example: Cle("Main", "Width") gives "Main⇥Width". Application values have no tab, which
    // RangerRegistre uses to tell the two kinds apart.
    return cleFiche + Tab + nomValeur;
}

QString TMagasinReg::Replier(const QString& cle)
{
    // Folding makes lookups ignore case: "Main⇥Width" and "MAIN⇥width" are the same entry.
    return cle.toCaseFolded();
}

QString TMagasinReg::Lire(const QString& cle) const
{
    const auto it = FEntrees.constFind(Replier(cle));
    return it == FEntrees.cend() ? QString() : it->valeur;
}

bool TMagasinReg::Existe(const QString& cle) const
{
    return FEntrees.contains(Replier(cle));
}

void TMagasinReg::Ecrire(const QString& cle, const QString& valeur)
{
    // operator[] creates a missing entry; the first spelling stays, and a later write in another
    // case changes only the value.
    TEntree& e = FEntrees[Replier(cle)];
    if (e.cle.isEmpty())
        e.cle = cle;
    e.valeur = valeur;
}

void TMagasinReg::Vider()
{
    FEntrees.clear();
    FGroupeRacine.clear();
    // The flag is reset, so a store loaded from INI does not track application values.
    FDuRegistre = false;
}

QList<QPair<QString, QString>> TMagasinReg::Entrees() const
{
    QList<QPair<QString, QString>> liste;
    liste.reserve(FEntrees.size());
    for (const TEntree& e : FEntrees)
        liste.append({e.cle, e.valeur});
    return liste;
}

void TMagasinReg::SuivreValeurAppli(const QString& nomValeur, const QString& valeur)
{
    // Tracked only when the store came from the registry root, with no configuration group, and
    // the name is a plain application value.
    if (FDuRegistre && FGroupeRacine.isEmpty() && !nomValeur.contains(Tab))
        Ecrire(nomValeur, valeur);
}

// ---------------------------------------------------------------- Texte INI

QString NomFichierINI(const TLieuReglages& lieu)
{
    // DossierINI is joined as is, so it must end with a separator. Example: "/d/", "Prog", "u1",
    // "CONFIG_2" gives "/d/Prog_u1_CONFIG_2.INI".
    QString nom = lieu.DossierINI + lieu.NomAppli + QLatin1Char('_') + lieu.Utilisateur;
    if (!lieu.CleConfig.isEmpty())
        nom += QLatin1Char('_') + lieu.CleConfig;
    return nom + QStringLiteral(".INI");
}

QString TMagasinReg::TexteINI() const
{
    QString texte;
    // Each entry is its key line, CRLF, then the value block made by DelimiterTexte.
    for (const TEntree& e : FEntrees) {
        texte += e.cle;
        texte += CRLF;
        texte += DelimiterTexte(e.valeur, false);
    }
    return texte;
}

void TMagasinReg::LireTexteINI(QString texte)
{
    while (!texte.isEmpty()) {
        const QString cle = ExtrairePremiereLigne(texte);
        // Reading stops at the first empty key line, and the rest of the text is ignored.
        if (cle.isEmpty())
            break;
        Ecrire(cle, ExtraireBloc(texte, false));
    }
}

// ---------------------------------------------------------------- Lecture

void TMagasinReg::Charger(const TLieuReglages& lieu)
{
    Vider();
    if (lieu.FichierINI) {
        // Candidates in order: configuration file, user file, application file, then the generic
        // path. The first non-empty one wins; with none, the registry is read even in INI mode.
        QStringList candidats;
        if (!lieu.CleConfig.isEmpty())
            candidats << NomFichierINI(lieu);
        candidats << lieu.DossierINI + lieu.NomAppli + QLatin1Char('_') + lieu.Utilisateur
                         + QStringLiteral(".INI")
                  << lieu.DossierINI + lieu.NomAppli + QStringLiteral(".INI");
        if (!lieu.PathINILecGenerique.isEmpty())
            candidats << lieu.PathINILecGenerique;
        for (const QString& nom : candidats) {
            const QString texte = LireFichierTexte(nom);
            if (!texte.isEmpty()) {
                LireTexteINI(texte);
                return;
            }
        }
    }
    ChargerRegistre(lieu);
}

void TMagasinReg::ChargerRegistre(const TLieuReglages& lieu)
{
    const auto reglages = OuvrirCleAppli(lieu.NomAppli);
    // Un registre mal formé ou illisible ne donnerait qu'une partie des
    // valeurs, que la fin de la session écrirait par-dessus le reste.
    const QStringList groupesAppli = reglages->childGroups();
    // The status is checked after a first read, so an unreadable store throws before any value is
    // taken.
    if (reglages->status() != QSettings::NoError)
        throw EErrEntreeSortie(QStringLiteral("Erreur de lecture des réglages « %1 »")
                                   .arg(NomRegistre(*reglages)));
    QString groupe;
    if (!lieu.CleConfig.isEmpty()) {
        // A configuration group is used only if it already exists, in its stored case. Example:
        // "CONFIG_2" with "config_2" present selects "config_2"; with neither present, the root is
        // read.
        const QString existant = NomExistant(groupesAppli, lieu.CleConfig);
        if (groupesAppli.contains(existant))
            groupe = existant;
    }
    if (!groupe.isEmpty())
        reglages->beginGroup(groupe);
    FDuRegistre = true;
    FGroupeRacine = groupe;

    QString texte;
    // texte is reused; TexteValeurRegistre clears it on each call.
    for (const QString& nom : reglages->childKeys())
        if (TexteValeurRegistre(reglages->value(nom), texte))
            Ecrire(nom, texte);
    for (const QString& fenetre : reglages->childGroups()) {
        reglages->beginGroup(fenetre);
        for (const QString& nom : reglages->childKeys())
            if (TexteValeurRegistre(reglages->value(nom), texte))
                Ecrire(Cle(fenetre, nom), texte);
        reglages->endGroup();
    }
}

// ---------------------------------------------------------------- Écriture

void TMagasinReg::Ranger(const TLieuReglages& lieu) const
{
    if (lieu.FichierINI)
        RangerTexte(TexteINI(), NomFichierINI(lieu));
    else
        RangerRegistre(lieu);
}

void TMagasinReg::RangerEntree(const TLieuReglages& lieu, const QString& cle) const
{
    // INI mode rewrites the whole file; the registry gets the key only if it is in the store.
    if (lieu.FichierINI)
        Ranger(lieu);
    else if (FEntrees.contains(Replier(cle)))
        RangerRegistre(lieu, cle);
}

void TMagasinReg::RangerRegistre(const TLieuReglages& lieu, const QString& seule) const
{
    const auto reglages = OuvrirCleAppli(lieu.NomAppli);
    // The existing spelling of the configuration group; an empty CleConfig stays empty.
    const QString configuration = NomExistant(reglages->childGroups(), lieu.CleConfig);
    // Les valeurs propres retournent là d'où elles venaient : écrites sous
    // la configuration, elles y feraient un groupe nouveau à chaque session.
    const QString racine = FDuRegistre ? FGroupeRacine : configuration;

    // Le registre ne distingue pas la casse ; le fichier de QSettings si :
    // une clé déjà présente sous une autre casse est réécrite à sa place.
    QString groupeCourant;
    QStringList fenetres;
    QStringList noms;
    bool debut = true;
    // The lambda returns to the top level, enters the group and reloads its key names for case
    // matching. Consecutive entries in the same group do not reopen it.
    auto ouvrir = [&](const QString& groupe) {
        if (!debut && groupe == groupeCourant)
            return;
        debut = false;
        while (!reglages->group().isEmpty())
            reglages->endGroup();
        groupeCourant = groupe;
        if (!groupe.isEmpty())
            reglages->beginGroup(groupe);
        noms = reglages->childKeys();
    };

    if (configuration.isEmpty()) {
        fenetres = reglages->childGroups();
    } else {
        reglages->beginGroup(configuration);
        fenetres = reglages->childGroups();
        reglages->endGroup();
    }

    for (const TEntree& e : FEntrees) {
        // With seule set, every other key is skipped.
        if (!seule.isEmpty() && Replier(e.cle) != Replier(seule))
            continue;
        const qsizetype tab = e.cle.indexOf(Tab);
        QString nom;
        if (tab < 0) {
            ouvrir(racine);
            nom = e.cle;
        } else {
            // The window group is matched case-insensitively; a new one is remembered, so later
            // entries reuse its spelling.
            const QString fenetre = NomExistant(fenetres, e.cle.left(tab));
            if (!fenetres.contains(fenetre))
                fenetres.append(fenetre);
            // Example: configuration "CONFIG_2" and window "Main" give the group "CONFIG_2/Main".
            ouvrir(configuration.isEmpty() ? fenetre : configuration + QLatin1Char('/') + fenetre);
            nom = e.cle.mid(tab + 1);
        }
        nom = NomExistant(noms, nom);
        if (!noms.contains(nom))
            noms.append(nom);
        reglages->setValue(nom, e.valeur);
    }
    while (!reglages->group().isEmpty())
        reglages->endGroup();
    // sync flushes to storage, and its status turns a failed write into EErrEntreeSortie.
    reglages->sync();
    if (reglages->status() != QSettings::NoError)
        throw EErrEntreeSortie(QStringLiteral("Erreur d'écriture des réglages « %1 »")
                                   .arg(NomRegistre(*reglages)));
}
