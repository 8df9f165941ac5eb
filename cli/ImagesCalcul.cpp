#include "cli/ImagesCalcul.h"

#include "calc/UinterfaceAppli.h"
#include "engine/UNoyauCentral.h"
#include "ui/DessinSection.h"
#include "util/Erreurs.h"
#include "util/Nombres.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace {

const QString OptionPng = QStringLiteral("png");
const QString OptionTaille = QStringLiteral("taille");
const QString OptionSansContraintes = QStringLiteral("sans-contraintes");
const QString OptionNoyau = QStringLiteral("noyau");

// Octets UTF-8 au plus d'un nom sûr : la plupart des systèmes de fichiers
// s'arrêtent à 255, il reste la place de « (n) » et de « .png ».
constexpr int OctetsMax = 200;
// Nom d'un onglet qui ne laisse rien de lisible.
const QString NomParDefaut = QStringLiteral("calcul");

bool CaractereInterdit(char32_t c)
{
    // Séparateurs de chemin et caractères que Windows refuse dans un nom.
    if (c < 0x80 && QByteArrayView("/\\:*?\"<>|").contains(static_cast<char>(c)))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:   // commandes C0, DEL, C1
    case QChar::Other_Format:    // marques invisibles, inversions de sens
    case QChar::Other_Surrogate: // moitié de paire isolée
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

bool PeripheriqueReserve(const QString& nom)
{
    // Windows ouvre le périphérique, quelle que soit l'extension.
    const QString racine = nom.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList reserves = [] {
        QStringList l{QStringLiteral("CON"),    QStringLiteral("PRN"),
                      QStringLiteral("AUX"),    QStringLiteral("NUL"),
                      QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
        // COM0 à COM9, LPT0 à LPT9, et les chiffres en exposant ¹ ² ³.
        const QStringList chiffres{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                   QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                   QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                                   QStringLiteral("9"), QStringLiteral("\u00B9"),
                                   QStringLiteral("\u00B2"), QStringLiteral("\u00B3")};
        for (const QString& c : chiffres)
            l << QStringLiteral("COM") + c << QStringLiteral("LPT") + c;
        return l;
    }();
    return reserves.contains(racine);
}

// Retire les points et les blancs de fin, que certains systèmes ôtent
// d'eux-mêmes (deux noms différents donneraient le même fichier).
void RetirerFin(QString& s)
{
    while (!s.isEmpty() && (s.back() == QLatin1Char('.') || s.back().isSpace()))
        s.chop(1);
}

} // namespace

const QStringList& OptionsImagesAValeur()
{
    static const QStringList options{OptionPng, OptionTaille};
    return options;
}

QString NomFichierSur(const QString& nom)
{
    QString s;
    qsizetype octets = 0;
    for (const char32_t c : nom.toUcs4()) {
        const char32_t sur = CaractereInterdit(c) ? U'_' : c;
        const QString caractere = QString::fromUcs4(&sur, 1);
        // Coupé au caractère entier, jamais au milieu d'une paire.
        octets += caractere.toUtf8().size();
        if (octets > OctetsMax)
            break;
        s += caractere;
    }
    // « .. » ne désigne plus le dossier parent une fois sans séparateur,
    // mais ne doit pas même y ressembler.
    while (s.contains(QStringLiteral("..")))
        s.replace(QStringLiteral(".."), QStringLiteral("_"));
    s = s.trimmed();
    RetirerFin(s);
    // Un point en tête cacherait le fichier.
    if (s.startsWith(QLatin1Char('.')))
        s[0] = QLatin1Char('_');
    if (s.isEmpty())
        return NomParDefaut;
    if (PeripheriqueReserve(s))
        s.prepend(QLatin1Char('_'));
    return s;
}

void TImagesCalcul::AjouterOptions(QCommandLineParser& p)
{
    p.addOption({OptionPng, QString(), QStringLiteral("DOSSIER")});
    p.addOption({OptionTaille, QString(), QStringLiteral("LxH")});
    p.addOption({OptionSansContraintes, QString()});
    p.addOption({OptionNoyau, QString()});
}

bool TImagesCalcul::LireOptions(const QCommandLineParser& p, QString& erreur)
{
    for (const QString& nom : OptionsImagesAValeur()) {
        if (p.values(nom).size() > 1) {
            erreur = QStringLiteral("l'option --%1 est donnée plusieurs fois").arg(nom);
            return false;
        }
    }
    if (!p.isSet(OptionPng)) {
        // Sans --png, ces options ne feraient rien : une faute de frappe
        // passerait inaperçue.
        for (const QString& nom : {OptionTaille, OptionSansContraintes, OptionNoyau}) {
            if (p.isSet(nom)) {
                erreur = QStringLiteral("l'option --%1 demande --png DOSSIER").arg(nom);
                return false;
            }
        }
        return true;
    }

    const QString dossier = p.value(OptionPng);
    if (dossier.isEmpty()) {
        erreur = QStringLiteral("--png : nom de dossier vide");
        return false;
    }
    if (p.isSet(OptionTaille)) {
        const QString texte = p.value(OptionTaille);
        const QStringList cotes = texte.split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
        int l = 0;
        int h = 0;
        if (cotes.size() != 2 || !LireEntier(cotes[0], l) || !LireEntier(cotes[1], h) || l < 1 ||
            h < 1 || l > CoteMax || h > CoteMax) {
            erreur = QStringLiteral("--taille : « %1 » n'est pas une taille LxH en pixels "
                                    "(deux entiers de 1 à %2, par exemple 550x450)")
                         .arg(texte)
                         .arg(CoteMax);
            return false;
        }
        Taille = QSize(l, h);
    }
    SansContraintes = p.isSet(OptionSansContraintes);
    Noyau = p.isSet(OptionNoyau);

    const QFileInfo info(dossier);
    if (info.exists() && !info.isDir()) {
        erreur = QStringLiteral("--png : %1 existe et n'est pas un dossier").arg(dossier);
        return false;
    }
    // Le dossier n'est créé qu'à la première image : une entrée refusée ne
    // laisse pas de dossier vide derrière elle.
    Dossier = dossier;
    return true;
}

QString TImagesCalcul::NomUnique(const QString& base)
{
    QString nom = base;
    // Clé sans casse et en forme composée : « é » écrit en un ou deux
    // caractères est le même fichier sur certains systèmes.
    const auto cle = [](const QString& n) {
        return n.normalized(QString::NormalizationForm_C).toCaseFolded();
    };
    for (int n = 2; FNomsPris.contains(cle(nom)); ++n)
        nom = QStringLiteral("%1 (%2)").arg(base).arg(n);
    FNomsPris.insert(cle(nom));
    return nom;
}

QString TImagesCalcul::Ecrire(const TDonneesAppli& DA, const QString& nom, QString& erreur)
{
    if (!Demandees())
        throw EErreur(QStringLiteral("erreur conception: TImagesCalcul::Ecrire sans dossier d'images"));
    const QDir dossier(Dossier);
    const QString chemin = dossier.filePath(NomUnique(NomFichierSur(nom)) + QStringLiteral(".png"));
    // Garde-fou : le nom sûr ne peut désigner qu'un fichier du dossier.
    if (QFileInfo(chemin).absoluteDir() != QDir(dossier.absolutePath()))
        throw EErreur(QStringLiteral("erreur conception: l'image %1 sortirait du dossier %2")
                          .arg(chemin, Dossier));

    if (!QDir().mkpath(Dossier)) {
        erreur = QStringLiteral("--png : impossible de créer le dossier %1").arg(Dossier);
        return QString();
    }
    const QFileInfo info(chemin);
    // Un lien planté à la place de l'image ferait écrire ailleurs.
    if (info.isSymLink() || (info.exists() && !info.isFile())) {
        erreur = QStringLiteral("image non écrite : %1 existe et n'est pas un fichier ordinaire").arg(chemin);
        return QString();
    }
    const TNoyauCentral noyau =
        Noyau ? TNoyauCentral::Calculer(DA.Data.contours) : TNoyauCentral();
    const QImage image =
        ImageSection(&DA, Taille.width(), Taille.height(), SansContraintes, Noyau ? &noyau : nullptr);
    if (image.isNull()) {
        erreur = QStringLiteral("image non écrite : %1 : mémoire insuffisante pour %2 x %3 pixels")
                     .arg(chemin)
                     .arg(Taille.width())
                     .arg(Taille.height());
        return QString();
    }
    // Écrite entière à côté puis renommée : une écriture manquée ne laisse
    // pas d'image tronquée.
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly)) {
        erreur = QStringLiteral("image non écrite : %1 : %2").arg(chemin, fichier.errorString());
        return QString();
    }
    QImageWriter ecrivain(&fichier, "png");
    if (!ecrivain.write(image)) {
        fichier.cancelWriting();
        erreur = QStringLiteral("image non écrite : %1 : %2").arg(chemin, ecrivain.errorString());
        return QString();
    }
    if (!fichier.commit()) {
        erreur = QStringLiteral("image non écrite : %1 : %2").arg(chemin, fichier.errorString());
        return QString();
    }
    return chemin;
}
