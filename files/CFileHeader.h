#pragma once
// En-tête des fichiers de documents : une ligne de signature qui fait
// reconnaître le fichier, puis un bloc de propriétés nom=valeur, une ligne
// vide, et le corps que le propriétaire de l'en-tête écrit et lit par les
// événements OnSave et OnLoad.
//
// Disposition sur disque (une ligne finit par CR LF, tout en ANSI,
// Windows-1252, sans marque d'ordre des octets) :
//   TFileHeader V1.00 030504 01234zorvent43210
//   nom=valeur            (une ligne par propriété, dans l'ordre de la liste)
//   (ligne vide)
//   corps
// Dans une valeur, chaque saut de ligne est remplacé par BEL (0x07) pour que
// la propriété tienne sur une ligne.
//
// La somme CRC de la liste des propriétés, prise au dernier Init, chargement
// ou enregistrement, dit si les propriétés ont changé depuis (Modified).
//
// Les messages à l'utilisateur passent par le port d'interaction ; les
// échecs du système de fichiers remontent en EErrEntreeSortie.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class QIODevice;

// La ligne de signature (42 caractères, sans sa fin de ligne).
extern const QString SignatureFH;

// Codage reconnu par une marque d'ordre des octets.
enum class TCodage { Aucun, Ansi, Utf8, Utf16LE, Utf16BE };

class TFileHeader : public QObject {
public:
    // Événement de chargement ou d'enregistrement : le flux est placé au
    // premier octet du corps ; data est passé tel quel depuis l'appelant.
    using TFHLSevent = std::function<void(QIODevice& FS, void* data)>;

    explicit TFileHeader(QObject* AOwner = nullptr);

    // Vide la liste des propriétés ; CRC devient la somme de la liste vide.
    void Init();

    int NbValeurs() const { return static_cast<int>(FSLprop.size()); }
    // Nom de la ligne index (à partir de 0) : le texte avant son premier « = »,
    // vide quand elle n'en a pas. Un index hors de la liste est une faute de
    // l'appelant (EErreur).
    QString GetNom(int index) const;
    // Valeur de la première ligne de ce nom (casse indifférente), chaque BEL
    // rendu en CR LF ; vide quand aucune ligne n'a ce nom.
    QString GetValeur(const QString& nom) const;
    // Range la valeur, ses sauts de ligne (CR LF, CR seul, LF seul) changés en
    // BEL : ajoute la ligne quand le nom manque (même pour une valeur vide),
    // supprime la ligne pour une valeur vide, sinon remplace la valeur en
    // gardant le nom tel qu'il est écrit dans la ligne.
    void SetValeur(const QString& nom, const QString& valeur);
    // Vrai quand les propriétés ont changé depuis le dernier Init, chargement
    // ou enregistrement.
    bool Modified() const;

    // La liste des propriétés, une ligne nom=valeur chacune, dans l'ordre du
    // fichier. Les doublons ne sont pas empêchés.
    QStringList& Strings() { return FSLprop; }
    const QStringList& Strings() const { return FSLprop; }

    // Codage reconnu à la dernière lecture ; Aucun au départ. Une fois fixé,
    // seule sa propre marque est cherchée aux lectures suivantes.
    TCodage Codage() const { return FCodage; }
    void SetCodage(TCodage codage) { FCodage = codage; }
    // Codage dans lequel la dernière lecture d'un flux a décodé les lignes de
    // l'en-tête : UTF-8 quand ce flux commençait par la marque UTF-8, ANSI
    // sinon. Le propriétaire lit le corps dans le même codage.
    TCodage CodageLu() const { return FCodageLu; }

    // Écrit l'en-tête au début du flux puis appelle OnSave. Un flux qui n'est
    // pas en position 0 est refusé par un message : rien n'est écrit.
    void SaveToStream(QIODevice& FS, void* data = nullptr);
    // Lit l'en-tête au début du flux puis appelle OnLoad, flux au début du
    // corps (en 0 quand la première ligne n'est pas la signature : tout le
    // flux est alors le corps). Même refus qu'à l'écriture.
    void LoadFromStream(QIODevice& FS, void* data = nullptr);

    // Écrit le fichier entier (en-tête puis corps de OnSave) dans un fichier
    // temporaire renommé sur l'ancien : un échec laisse l'ancien intact.
    void SaveToFile(const QString& PF, void* data);
    // Lit le fichier par LoadFromStream ; un fichier absent ne fait rien.
    void LoadFromFile(const QString& PF, void* data);
    // Forme texte : l'en-tête suivi de data, en ANSI, d'un seul tenant ; aucun
    // événement.
    void SaveToFile(const QString& PF, const QString& data);
    // Forme texte : lit tout le texte (marque d'ordre, UTF-8 ou ANSI), ôte
    // l'en-tête s'il y est et laisse le corps dans data ; sans signature, data
    // est tout le texte et les propriétés ne changent pas. Un fichier absent
    // ne fait rien. Aucun événement.
    void LoadFromFile(const QString& PF, QString& data);

    // Vrai quand le fichier existe et commence (après une éventuelle marque
    // d'ordre) par la signature. Un fichier en UTF-16 n'est jamais reconnu.
    bool IsAppFH(const QString& PF);
    // Remplace l'en-tête d'un fichier existant par celui-ci en gardant les
    // octets du corps. OnSave n'est pas appelé : le corps est celui du
    // fichier. Un fichier absent ne fait rien.
    void UpdateFile(const QString& PF);

    // Somme de la liste des propriétés au dernier Init, chargement ou
    // enregistrement.
    quint32 CRC;
    // Réponse du lecteur de texte au dernier LoadFromFile de forme texte :
    // vrai quand le fichier avait une marque d'ordre ou des octets au-delà
    // de 127.
    bool AU = false;

    TFHLSevent OnLoad;
    TFHLSevent OnSave;

private:
    QStringList FSLprop;
    TCodage FCodage = TCodage::Aucun;
    TCodage FCodageLu = TCodage::Ansi;

    // Texte des propriétés : chaque ligne suivie de CR LF.
    QString TexteProprietes() const;
    // Texte complet de l'en-tête ; CRC prend la somme des propriétés.
    QString ConstruireEntete();
    // Écrit l'en-tête sans appeler OnSave ; utf8 : marque UTF-8 et texte en
    // UTF-8 au lieu de l'ANSI.
    void EcrireEntete(QIODevice& FS, bool utf8);
    bool RefuserSiPasAuDebut(const QIODevice& FS) const;
    // Lit jusqu'à 4 octets et cherche une marque d'ordre ; place le flux
    // juste après elle (en 0 sans marque). Rend le codage de la marque
    // trouvée, Aucun sans marque.
    TCodage LireMarque(QIODevice& FS);
};
