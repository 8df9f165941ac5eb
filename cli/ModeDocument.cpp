// kalvora-calc DOCUMENT.KVR [--json] [--enregistrer-sous FICHIER.KVR] : lit
// un document, calcule chacun de ses calculs comme à l'ouverture (sans
// validation) et écrit, dans l'ordre des onglets, la note de chaque calcul
// suivie de sa ligne d'état, ou un objet JSON. --enregistrer-sous réécrit le
// document dans la version courante. --png écrit l'image du dessin de
// chaque calcul, nommée d'après son onglet.
//
// Un fichier sans ligne de signature est lu comme un corps sans en-tête
// quand sa première ligne est une version de corps connue ; tout autre
// fichier est refusé.
//
// Codes de sortie : 0 quand chaque calcul a été lu et résolu ; 1 quand un
// calcul est illisible ou sans solution ; 2 quand le document ne peut être
// lu du tout, pour une erreur d'usage, un enregistrement refusé ou manqué ou
// une image non écrite. Un enregistrement refusé n'empêche ni les calculs ni
// leur sortie.
//
// --recap écrit à la place des notes le récapitulatif du document (une ligne
// par calcul, colonnes alignées ; --csv en CSV, --json en tableau JSON) ; le
// code de sortie est alors 1 quand un calcul n'a pas de solution ou dépasse
// la contrainte admissible du document, 2 quand celle-ci est illisible.
#include "cli/ImagesCalcul.h"
#include "cli/JsonCalcul.h"
#include "cli/LangueCli.h"
#include "cli/Modes.h"
#include "cli/OptionsCli.h"
#include "cli/RapportCli.h"

#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"
#include "files/CFileHeader.h"
#include "files/UContrainteAdmissible.h"
#include "files/URecapDocument.h"
#include "files/Uglob2.h"
#include "util/Erreurs.h"
#include "util/Nombres.h"
#include "util/StringUtils.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <utility>

namespace {

const QString UsageDocument = QStringLiteral("DOCUMENT.KVR [--json] [--recap [--csv]] "
                                             "[--enregistrer-sous FICHIER.KVR]")
                              + UsageImages + UsageRapport + UsageLangue;
const QString OptionEnregistrer = QStringLiteral("enregistrer-sous");
const QString OptionJson = QStringLiteral("json");
const QString OptionRecap = QStringLiteral("recap");
const QString OptionCsv = QStringLiteral("csv");

int ErreurUsage(QTextStream& erreurs, const QString& message)
{
    erreurs << "kalvora-calc : " << message << "\n";
    erreurs << "Usage : kalvora-calc " << UsageDocument << "\n";
    return SortieUsage;
}

QString FinsDeLigneLF(QString texte)
{
    return texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Le premier argument qui n'est ni une option ni la valeur de
// --enregistrer-sous, --pdf, --langue ou d'une option d'images.
QString PremierArgument(const QStringList& options)
{
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString& a = options[i];
        if (a == QLatin1String("--") + OptionEnregistrer ||
            (a.startsWith(QLatin1String("--"))
             && (OptionsImagesAValeur().contains(a.mid(2)) || a.mid(2) == OptionPdf
                 || a.mid(2) == OptionLangue))) {
            ++i;
            continue;
        }
        if (!a.startsWith(QLatin1Char('-')))
            return a;
    }
    return QString();
}

bool Accepte(const QStringList& options)
{
    for (const QString& a : options) {
        for (const char* autre : {"--coo", "--eval"})
            if (a == QLatin1String(autre) || a.startsWith(QLatin1String(autre) + QLatin1Char('=')))
                return false;
    }
    const QString document = PremierArgument(options);
    if (document.isEmpty())
        return false;
    // Un document absent reste le nôtre s'il en a l'extension : le message
    // « introuvable » dit mieux la faute que « arguments non reconnus ».
    return QFileInfo(document).isFile()
           || document.endsWith(QStringLiteral(".kvr"), Qt::CaseInsensitive);
}

struct TResultatCalcul {
    TCalcul* calcul;
    QString statut;
};

// Vrai quand le fichier, sans signature, commence par une ligne de version
// de corps connue (après une éventuelle marque UTF-8, que la lecture du
// corps sait ôter) : c'est un corps sans en-tête. Un fichier en UTF-16 ne
// l'est jamais, la lecture du corps ne le décoderait pas.
bool CorpsSansEntete(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        throw EErrEntreeSortie(f.errorString());
    // Une ligne de version tient en quelques octets ; la suite est inutile.
    QByteArray debut = f.read(64);
    if (debut.startsWith("\xEF\xBB\xBF"))
        debut.remove(0, 3);
    const qsizetype fin = debut.indexOf('\r');
    if (fin < 0 && debut.size() == 64)
        return false;
    return VersionCorpsConnue(QString::fromLatin1(fin < 0 ? debut : debut.left(fin)));
}

struct TCaractereNonCodable {
    QString caractere;  // un point de code entier, paire de substitution comprise
    char32_t code;
    QString ou;
};

// Premier caractère d'un des textes que Windows-1252, la page de code des
// documents, ne sait pas écrire : l'écriture en ferait « ? » sans rien dire.
std::optional<TCaractereNonCodable> PremierNonCodable(const QList<std::pair<QString, QString>>& textes)
{
    for (const auto& [ou, texte] : textes) {
        if (EncodableEnAnsi(texte))
            continue;
        for (qsizetype i = 0; i < texte.size(); ++i) {
            const bool paire = texte[i].isHighSurrogate() && i + 1 < texte.size()
                               && texte[i + 1].isLowSurrogate();
            const QString c = texte.mid(i, paire ? 2 : 1);
            if (!EncodableEnAnsi(c))
                return TCaractereNonCodable{
                    c, paire ? QChar::surrogateToUcs4(texte[i], texte[i + 1]) : texte[i].unicode(), ou};
            if (paire)
                ++i;
        }
    }
    return std::nullopt;
}

// Chaque partie du fichier qu'écrirait l'enregistrement, avec le nom que
// l'utilisateur lui connaît.
QList<std::pair<QString, QString>> TextesDuDocument(const TFichPb& doc)
{
    QList<std::pair<QString, QString>> textes;
    textes.append({QStringLiteral("les propriétés du document"),
                   doc.FH->Strings().join(QStringLiteral("\r\n"))});
    textes.append({QStringLiteral("le mémo du document"), doc.MemoFich});
    textes.append({QStringLiteral("les données globales du document"), doc.GlobData()});
    // Un calcul illisible est réécrit tel qu'il a été lu.
    for (const TCalcul* C : std::as_const(doc.Calculs))
        if (!C->Illisible())
            textes.append({QStringLiteral("l'onglet « %1 »").arg(C->nomtab), C->SaveToStr()});
    return textes;
}

// Enregistre le document dans cible ; faux, avec le message dit, quand
// l'enregistrement est refusé ou manqué. Rien n'est écrit sur un refus.
bool Enregistrer(TFichPb& doc, const QString& cible, QTextStream& erreurs)
{
    if (const auto nc = PremierNonCodable(TextesDuDocument(doc))) {
        erreurs << "kalvora-calc : enregistrement refusé : le caractère « " << nc->caractere << " » ("
                << QStringLiteral("U+%1").arg(uint(nc->code), 4, 16, QLatin1Char('0')).toUpper()
                << ") dans " << nc->ou
                << " n'existe pas dans Windows-1252, la page de code des documents ; il serait perdu\n";
        return false;
    }
    try {
        doc.Ecrire(cible);
    } catch (const EErreur& e) {
        erreurs << "kalvora-calc : enregistrement impossible : " << e.Message() << "\n";
        return false;
    }
    return true;
}

int Executer(const QStringList& args, QTextStream& sortie, QTextStream& erreurs)
{
    QCommandLineParser p;
    p.addOption({OptionJson, QString()});
    p.addOption({OptionRecap, QString()});
    p.addOption({OptionCsv, QString()});
    p.addOption({OptionEnregistrer, QString(), QStringLiteral("FICHIER.KVR")});
    TImagesCalcul::AjouterOptions(p);
    TRapportCli::AjouterOption(p);
    AjouterOptionLangue(p);
    if (!p.parse(args))
        return ErreurUsage(erreurs, MessageLigneInvalide(p, args,
                                                         QStringList{OptionEnregistrer}
                                                             + OptionsImagesAValeur()
                                                             + QStringList{OptionPdf, OptionLangue}));
    if (p.positionalArguments().size() != 1)
        return ErreurUsage(erreurs, QStringLiteral("un seul document à la fois : %1")
                                        .arg(p.positionalArguments().join(QLatin1Char(' '))));
    if (p.values(OptionEnregistrer).size() > 1)
        return ErreurUsage(erreurs, QStringLiteral("l'option --%1 est donnée plusieurs fois")
                                        .arg(OptionEnregistrer));
    const bool json = p.isSet(OptionJson);
    const bool recap = p.isSet(OptionRecap);
    if (p.isSet(OptionCsv) && !recap)
        return ErreurUsage(erreurs, QStringLiteral("--csv ne s'emploie qu'avec --recap"));
    if (p.isSet(OptionCsv) && json)
        return ErreurUsage(erreurs, QStringLiteral("--csv et --json ne vont pas ensemble"));
    const QString cible = p.value(OptionEnregistrer);
    if (p.isSet(OptionEnregistrer) && cible.isEmpty())
        return ErreurUsage(erreurs, QStringLiteral("--%1 : nom de fichier vide").arg(OptionEnregistrer));
    TImagesCalcul images;
    QString erreurImages;
    if (!images.LireOptions(p, erreurImages))
        return ErreurUsage(erreurs, erreurImages);
    TRapportCli rapport;
    if (!rapport.LireOption(p, erreurImages))
        return ErreurUsage(erreurs, erreurImages);
    if (!LireOptionLangue(p, erreurImages))
        return ErreurUsage(erreurs, erreurImages);

    const QString chemin = p.positionalArguments().first();
    const QFileInfo info(chemin);
    if (!info.exists()) {
        erreurs << "kalvora-calc : fichier introuvable : " << chemin << "\n";
        return SortieUsage;
    }
    if (!info.isFile()) {
        erreurs << "kalvora-calc : " << chemin << " n'est pas un fichier\n";
        return SortieUsage;
    }

    TFichPb doc;
    try {
        if (!doc.FH->IsAppFH(chemin) && !CorpsSansEntete(chemin)) {
            erreurs << "kalvora-calc : " << chemin
                    << " n'est pas un document Kalvora (sa première ligne n'est ni la signature ni"
                       " une version de corps connue)\n";
            return SortieUsage;
        }
    } catch (const EErreur& e) {
        erreurs << "kalvora-calc : lecture impossible de " << chemin << " : " << e.Message() << "\n";
        return SortieUsage;
    }
    bool ok = false;
    bool modif = false;
    doc.Lire(chemin, ok, modif);
    if (!ok) {
        erreurs << "kalvora-calc : lecture impossible de " << chemin << " : " << doc.ErreurLecture
                << "\n";
        return SortieUsage;
    }
    for (const QString& alerte : std::as_const(doc.AlertesLecture))
        erreurs << "kalvora-calc : " << chemin << " abîmé : " << alerte << "\n";
    for (const TCalculIllisible& c : std::as_const(doc.CalculsIllisibles))
        erreurs << "kalvora-calc : calcul illisible, ni calculé ni perdu (gardé tel quel) : « " << c.nomtab
                << " » (" << c.raison << ")\n";

    TFenetreCalculSansEcran fenetre;
    TFenetreCalcul* precedente = InstallerFenetreCalcul(&fenetre);
    QList<TResultatCalcul> resultats;
    try {
        doc.CalculerTout([&](TCalcul& C) {
            // La fenêtre laisse sa ligne d'état telle quelle pour un calcul
            // sans contour : elle est vidée après chacun pour qu'aucun ne
            // prenne celle du calcul d'avant.
            resultats.append({&C, fenetre.PnInfo});
            fenetre.PnInfo.clear();
        });
    } catch (...) {
        InstallerFenetreCalcul(precedente);
        throw;
    }
    InstallerFenetreCalcul(precedente);

    bool tousResolus = true;
    bool recapConforme = true;
    bool sigmaAdmIllisible = false;
    if (recap) {
        const TRecapitulatif r = RecapitulatifDocument(doc);
        recapConforme = r.Conforme();
        // Une contrainte admissible abîmée à la main ne peut être vérifiée :
        // le code 0 dirait à tort qu'aucun calcul ne la dépasse.
        const QString texteAdm = TexteContrainteAdmissible(*doc.FH);
        if (!ContrainteAdmissibleValide(texteAdm)) {
            erreurs << "kalvora-calc : contrainte admissible illisible dans les propriétés du document : « "
                    << texteAdm << " » (un réel > 0 en MPa, point décimal, est attendu) ; elle n'est pas "
                                   "vérifiée\n";
            sigmaAdmIllisible = true;
        }
        if (json)
            sortie << QString::fromUtf8(QJsonDocument(r.Json()).toJson(QJsonDocument::Indented));
        else if (p.isSet(OptionCsv))
            sortie << r.TexteCsv();
        else {
            sortie << r.TexteAligne();
            const QString extremes = r.TexteExtremes();
            if (!extremes.isEmpty())
                sortie << extremes << "\n";
            if (r.sigmaAdm)
                sortie << "contrainte admissible du sol : " << ReelVersTexte(*r.sigmaAdm) << " MPa\n";
        }
    } else if (json) {
        QJsonArray calculs;
        for (const TResultatCalcul& r : std::as_const(resultats)) {
            QJsonObject o = JsonCalcul(*r.calcul->DAP, r.statut);
            o.insert(QStringLiteral("nomtab"), r.calcul->nomtab);
            o.insert(QStringLiteral("repere"), r.calcul->DAP->Repere);
            calculs.append(o);
        }
        sortie << QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("calculs"), calculs}}).toJson(QJsonDocument::Indented));
    }
    for (qsizetype i = 0; i < resultats.size(); ++i) {
        const TResultatCalcul& r = resultats[i];
        if (r.calcul->EtatCalcul() != 1)
            tousResolus = false;
        if (json || recap)
            continue;
        if (i > 0)
            sortie << "\n";
        sortie << FinsDeLigneLF(TexteNdc(r.calcul->nomtab, *r.calcul->DAP)) << r.statut << "\n";
        if (!r.calcul->DAP->Data.section_ok && r.statut.isEmpty())
            erreurs << "kalvora-calc : aucun contour dans l'onglet « " << r.calcul->nomtab
                    << " » : rien n'est calculé\n";
    }
    if (resultats.isEmpty() && doc.CalculsIllisibles.isEmpty())
        erreurs << "kalvora-calc : " << chemin << " ne contient aucun calcul\n";

    bool imagesEcrites = true;
    if (images.Demandees()) {
        for (const TResultatCalcul& r : std::as_const(resultats)) {
            if (images.Ecrire(*r.calcul->DAP, r.calcul->nomtab, erreurImages).isEmpty()) {
                erreurs << "kalvora-calc : " << erreurImages << "\n";
                imagesEcrites = false;
            }
        }
    }

    bool rapportEcrit = true;
    if (rapport.Demande()) {
        for (const TResultatCalcul& r : std::as_const(resultats))
            rapport.Ajouter(r.calcul->nomtab, *r.calcul->DAP, r.statut);
        rapport.DefinirRecap(RecapitulatifDocument(doc));
        if (!rapport.Ecrire(info.absoluteFilePath(), doc.MemoFich, erreurImages)) {
            erreurs << "kalvora-calc : " << erreurImages << "\n";
            rapportEcrit = false;
        }
    }

    if (!cible.isEmpty() && !Enregistrer(doc, cible, erreurs))
        return SortieUsage;
    // Un document qui tient des calculs illisibles n'est pas « calculé » :
    // aucun code de succès ni de simple absence de solution ne doit le cacher.
    if (!imagesEcrites || !rapportEcrit || !doc.CalculsIllisibles.isEmpty())
        return SortieUsage;
    if (sigmaAdmIllisible)
        return SortieUsage;
    if (recap)
        return recapConforme ? SortieSucces : SortieSansSolution;
    return tousResolus ? SortieSucces : SortieSansSolution;
}

const TInscriptionMode InscriptionDocument(TModeCli{
    QStringLiteral("document"),
    100,
    UsageDocument
        + QStringLiteral("    calcule chaque onglet du document et écrit sa note et sa ligne d'état"),
    Accepte,
    Executer,
});

} // namespace
