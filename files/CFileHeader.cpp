#include "files/CFileHeader.h"

#include "files/U_CRC.h"
#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QStringDecoder>

const QString SignatureFH = QStringLiteral("TFileHeader V1.00 030504 01234zorvent43210");

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QChar BEL = QChar(0x07);
const QString MessagePasAuDebut =
    QStringLiteral("erreur TFileHeader : le flux n'est pas en début (Position>0)");

const QByteArray MarqueUtf8("\xEF\xBB\xBF");
const QByteArray MarqueUtf16LE("\xFF\xFE");
const QByteArray MarqueUtf16BE("\xFE\xFF");

QByteArray Marque(TCodage codage)
{
    switch (codage) {
    case TCodage::Utf8:
        return MarqueUtf8;
    case TCodage::Utf16LE:
        return MarqueUtf16LE;
    case TCodage::Utf16BE:
        return MarqueUtf16BE;
    default:
        return {};
    }
}

QString Decoder(const QByteArray& octets, TCodage codage)
{
    switch (codage) {
    case TCodage::Utf8:
        return QString::fromUtf8(octets);
    case TCodage::Utf16LE: {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d.decode(octets);
    }
    case TCodage::Utf16BE: {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d.decode(octets);
    }
    default:
        return AnsiVersTexte(octets);
    }
}

QString NomAffiche(const QString& PF)
{
    return QDir::toNativeSeparators(PF);
}

// Le nom d'une ligne nom=valeur : le texte avant le premier « = », vide
// quand il n'y en a pas.
QStringView NomLigne(const QString& ligne)
{
    const qsizetype egal = ligne.indexOf(QLatin1Char('='));
    return egal < 0 ? QStringView() : QStringView(ligne).left(egal);
}

int IndexNom(const QStringList& lignes, const QString& nom)
{
    for (qsizetype i = 0; i < lignes.size(); ++i)
        if (NomLigne(lignes[i]).compare(nom, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// Lecture de n octets au plus ; une erreur du périphérique (et non la fin
// du flux) remonte.
QByteArray LireOctets(QIODevice& FS, qint64 n)
{
    const QByteArray octets = FS.read(n);
    if (octets.isEmpty() && n > 0 && !FS.atEnd())
        throw EErrEntreeSortie(QStringLiteral("Erreur de lecture : ") + FS.errorString());
    return octets;
}

// Une ligne de l'en-tête : les octets jusqu'au premier CR, lus par morceaux
// de 255 au plus. Le flux reprend après le CR et l'octet qui le suit, quel
// qu'il soit ; un LF seul reste dans la ligne.
QByteArray LireLigne(QIODevice& FS)
{
    QByteArray ligne;
    for (;;) {
        const QByteArray morceau = LireOctets(FS, 255);
        if (morceau.isEmpty())
            return ligne;
        const qsizetype cr = morceau.indexOf('\r');
        if (cr < 0) {
            ligne += morceau;
            continue;
        }
        ligne += morceau.left(cr);
        const qint64 enTrop = morceau.size() - (cr + 2);
        if (enTrop >= 0) {
            if (enTrop > 0 && !FS.seek(FS.pos() - enTrop))
                throw EErrEntreeSortie(QStringLiteral("Erreur de lecture : ") + FS.errorString());
        } else {
            // Le CR finit le morceau : l'octet qui le suit est encore à sauter.
            LireOctets(FS, 1);
        }
        return ligne;
    }
}

void Ecrire(QIODevice& FS, const QByteArray& octets)
{
    if (FS.write(octets) != octets.size())
        throw EErrEntreeSortie(QStringLiteral("Erreur d'écriture : ") + FS.errorString());
}

void Valider(QSaveFile& fichier, const QString& PF)
{
    // Un disque qui se remplit en cours d'écriture laisse un fichier
    // tronqué que l'écriture tamponnée ne signale pas toujours : la taille
    // écrite est comparée à celle voulue avant de remplacer l'ancien.
    const qint64 voulu = fichier.pos();
    const bool vide = fichier.flush();
    const qint64 ecrit = fichier.size();
    if (!vide || ecrit != voulu) {
        const QString cause = fichier.error() != QFileDevice::NoError ? fichier.errorString()
                                                                       : QStringLiteral("disque plein ?");
        fichier.cancelWriting();
        throw EErrEntreeSortie(QStringLiteral("Erreur d'écriture du fichier « %1 » : %2 octets écrits sur %3 (%4)")
                                   .arg(NomAffiche(PF))
                                   .arg(ecrit)
                                   .arg(voulu)
                                   .arg(cause));
    }
    if (!fichier.commit())
        throw EErrEntreeSortie(QStringLiteral("Erreur d'écriture du fichier « %1 » : %2")
                                   .arg(NomAffiche(PF), fichier.errorString()));
}

void OuvrirEcriture(QSaveFile& fichier, const QString& PF)
{
    if (fichier.open(QIODevice::WriteOnly))
        return;
    if (const QString dossier = MessageDossierNonInscriptible(PF); !dossier.isEmpty())
        throw EErrEntreeSortie(dossier);
    throw EErrEntreeSortie(QStringLiteral("Impossible de créer le fichier « %1 » : %2")
                                   .arg(NomAffiche(PF), fichier.errorString()));
}

void OuvrirLecture(QFile& fichier, const QString& PF)
{
    if (!fichier.open(QIODevice::ReadOnly))
        throw EErrEntreeSortie(QStringLiteral("Impossible d'ouvrir le fichier « %1 » : %2")
                                   .arg(NomAffiche(PF), fichier.errorString()));
}

// Un dossier ou une entrée absente ne sont pas des fichiers à lire.
bool FichierExiste(const QString& PF)
{
    return QFileInfo(PF).isFile();
}

} // namespace

TFileHeader::TFileHeader(QObject* AOwner) : QObject(AOwner), CRC(CRCTexte(QString()))
{
}

void TFileHeader::Init()
{
    FSLprop.clear();
    CRC = CRCTexte(QString());
}

QString TFileHeader::GetNom(int index) const
{
    if (index < 0 || index >= FSLprop.size())
        throw EErreur(QStringLiteral("erreur conception: GetNom : index %1 hors de la liste des "
                                     "propriétés (%2 lignes)")
                          .arg(index)
                          .arg(FSLprop.size()));
    return NomLigne(FSLprop[index]).toString();
}

QString TFileHeader::GetValeur(const QString& nom) const
{
    const int i = IndexNom(FSLprop, nom);
    if (i < 0)
        return {};
    const QString& ligne = FSLprop[i];
    QString valeur = ligne.mid(ligne.indexOf(QLatin1Char('=')) + 1);
    valeur.replace(BEL, CRLF);
    return valeur;
}

void TFileHeader::SetValeur(const QString& nom, const QString& valeur)
{
    QString v = valeur;
    v.replace(CRLF, QString(BEL));
    v.replace(QLatin1Char('\r'), BEL);
    v.replace(QLatin1Char('\n'), BEL);
    const int i = IndexNom(FSLprop, nom);
    if (i < 0)
        FSLprop.append(nom + QLatin1Char('=') + v);
    else if (v.isEmpty())
        FSLprop.removeAt(i);
    else
        FSLprop[i] = FSLprop[i].left(FSLprop[i].indexOf(QLatin1Char('=')) + 1) + v;
}

bool TFileHeader::Modified() const
{
    return CRCTexte(TexteProprietes()) != CRC;
}

QString TFileHeader::TexteProprietes() const
{
    QString texte;
    for (const QString& ligne : FSLprop) {
        texte += ligne;
        texte += CRLF;
    }
    return texte;
}

QString TFileHeader::ConstruireEntete()
{
    const QString proprietes = TexteProprietes();
    CRC = CRCTexte(proprietes);
    return SignatureFH + CRLF + proprietes + CRLF;
}

void TFileHeader::EcrireEntete(QIODevice& FS, bool utf8)
{
    const QString entete = ConstruireEntete();
    Ecrire(FS, utf8 ? MarqueUtf8 + entete.toUtf8() : TexteVersAnsi(entete));
}

bool TFileHeader::RefuserSiPasAuDebut(const QIODevice& FS) const
{
    if (FS.pos() == 0)
        return false;
    Interaction().Message(MessagePasAuDebut);
    return true;
}

TCodage TFileHeader::LireMarque(QIODevice& FS)
{
    const QByteArray debut = LireOctets(FS, 4);
    if (debut.size() < 2) {
        FCodage = TCodage::Aucun;
        return TCodage::Aucun;
    }
    TCodage trouve = TCodage::Aucun;
    if (FCodage == TCodage::Aucun) {
        for (const TCodage c : {TCodage::Utf8, TCodage::Utf16LE, TCodage::Utf16BE}) {
            if (debut.startsWith(Marque(c))) {
                trouve = c;
                break;
            }
        }
        FCodage = trouve == TCodage::Aucun ? TCodage::Ansi : trouve;
    } else {
        const QByteArray propre = Marque(FCodage);
        if (!propre.isEmpty() && debut.startsWith(propre))
            trouve = FCodage;
    }
    if (!FS.seek(Marque(trouve).size()))
        throw EErrEntreeSortie(QStringLiteral("Erreur de lecture : ") + FS.errorString());
    return trouve;
}

void TFileHeader::SaveToStream(QIODevice& FS, void* data)
{
    if (RefuserSiPasAuDebut(FS))
        return;
    EcrireEntete(FS, false);
    if (OnSave)
        OnSave(FS, data);
}

void TFileHeader::LoadFromStream(QIODevice& FS, void* data)
{
    if (RefuserSiPasAuDebut(FS))
        return;
    // Les lignes sont en ANSI ; une marque UTF-8 dit que tout le fichier est
    // en UTF-8 : le lire en ANSI défigurerait chaque lettre accentuée.
    FCodageLu = LireMarque(FS) == TCodage::Utf8 ? TCodage::Utf8 : TCodage::Ansi;
    if (Decoder(LireLigne(FS), FCodageLu) != SignatureFH) {
        if (!FS.seek(0))
            throw EErrEntreeSortie(QStringLiteral("Erreur de lecture : ") + FS.errorString());
    } else {
        FSLprop.clear();
        for (;;) {
            const QByteArray ligne = LireLigne(FS);
            if (ligne.isEmpty())
                break;
            FSLprop.append(Decoder(ligne, FCodageLu));
        }
        CRC = CRCTexte(TexteProprietes());
    }
    if (OnLoad)
        OnLoad(FS, data);
}

void TFileHeader::SaveToFile(const QString& PF, void* data)
{
    // Le fichier complet est écrit à côté puis renommé sur l'ancien : une
    // écriture qui échoue, même dans OnSave, laisse l'ancien contenu intact.
    QSaveFile fichier(PF);
    OuvrirEcriture(fichier, PF);
    SaveToStream(fichier, data);
    Valider(fichier, PF);
}

void TFileHeader::LoadFromFile(const QString& PF, void* data)
{
    if (!FichierExiste(PF))
        return;
    QFile fichier(PF);
    OuvrirLecture(fichier, PF);
    LoadFromStream(fichier, data);
}

void TFileHeader::SaveToFile(const QString& PF, const QString& data)
{
    RangerTexte(ConstruireEntete() + data, PF);
}

void TFileHeader::LoadFromFile(const QString& PF, QString& data)
{
    if (!FichierExiste(PF))
        return;
    QString texte;
    AU = ChargerTexte(PF, texte);
    QString reste = texte;
    if (ExtrairePremiereLigne(reste) != SignatureFH) {
        data = texte;
        return;
    }
    FSLprop.clear();
    while (!reste.isEmpty()) {
        const QString ligne = ExtrairePremiereLigne(reste);
        if (ligne.isEmpty())
            break;
        FSLprop.append(ligne);
    }
    CRC = CRCTexte(TexteProprietes());
    data = reste;
}

bool TFileHeader::IsAppFH(const QString& PF)
{
    if (!FichierExiste(PF))
        return false;
    QFile fichier(PF);
    OuvrirLecture(fichier, PF);
    if (fichier.peek(4).isEmpty())
        return false;
    LireMarque(fichier);
    // Seuls les 42 octets de la signature comptent : décodés en UTF-16, ils
    // ne font que 21 caractères, d'où un fichier UTF-16 jamais reconnu.
    const QByteArray debut = LireOctets(fichier, SignatureFH.size());
    return Decoder(debut, FCodage) == SignatureFH;
}

void TFileHeader::UpdateFile(const QString& PF)
{
    if (!FichierExiste(PF))
        return;
    QByteArray corps;
    bool utf8 = false;
    {
        QFile fichier(PF);
        OuvrirLecture(fichier, PF);
        TFileHeader ancien;
        ancien.LoadFromStream(fichier);
        corps = fichier.readAll();
        if (fichier.error() != QFileDevice::NoError)
            throw EErrEntreeSortie(QStringLiteral("Erreur de lecture du fichier « %1 » : %2")
                                       .arg(NomAffiche(PF), fichier.errorString()));
        // Un corps en UTF-8 garde sa marque en tête du fichier, sans quoi il
        // serait relu en ANSI ; l'en-tête est alors écrit en UTF-8 lui aussi.
        utf8 = ancien.CodageLu() == TCodage::Utf8;
        if (utf8 && corps.startsWith(MarqueUtf8))
            corps.remove(0, MarqueUtf8.size());
    }
    // Le corps est repris du fichier : OnSave, qui écrirait un autre corps,
    // n'est pas appelé.
    QSaveFile fichier(PF);
    OuvrirEcriture(fichier, PF);
    EcrireEntete(fichier, utf8);
    Ecrire(fichier, corps);
    Valider(fichier, PF);
}
