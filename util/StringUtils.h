#pragma once
// Opérations sur les textes : listes délimitées (champs séparés par un
// séparateur : CR LF pour les lignes, ou un caractère comme la tabulation,
// l'espace, « ; » ou U+0002), blocs délimités, lecture et écriture des
// fichiers texte, conversions hexadécimales, codage d'octets en lettres.
//
// Les champs sont numérotés à partir de 0, les positions dans les textes à
// partir de 1. Une liste vide compte pour un seul champ vide là où c'est dit ;
// une liste qui finit par un séparateur a un dernier champ vide.
//
// Le séparateur n'est jamais vide : un séparateur vide est une faute de
// l'appelant (une boucle d'extraction ne finirait pas) et lève EErreur.
#include <QByteArray>
#include <QChar>
#include <QIODevice>
#include <QString>
#include <QtGlobal>

#include <functional>

// ---------------------------------------------------------------- Listes

// s sans espace (U+0020) ni espace insécable (U+00A0).
QString SansEspaces(const QString& s);

// Nombre d'occurrences de sub dans s, cherchées depuis le début sans
// chevauchement, qui commencent à une position (à partir de 1) au plus égale
// à limite ; limite 0 vaut la longueur de s. Un sub vide n'a pas
// d'occurrence.
qsizetype NbOccurrences(const QString& s, const QString& sub, qsizetype limite = 0);

// 0 pour un texte vide, sinon le nombre de séparateurs + 1.
qsizetype NbChamps(const QString& s, const QString& sep);
qsizetype NbChamps(const QString& s, QChar sep);
// NbChamps avec CR LF.
qsizetype NbLignes(const QString& s);

// Position (à partir de 1) du début du champ n : 1 pour n = 0, sinon la
// position qui suit le n-ième séparateur ; 0 quand s est vide ou compte
// moins de n séparateurs. n < 0 : EErreur « PosNum : index négatif ».
qsizetype PosNum(int n, const QString& s, const QString& sep);
qsizetype PosNum(int n, const QString& s, QChar sep);

// Rend le texte qui précède le premier séparateur et l'ôte de liste avec ce
// séparateur ; sans séparateur, rend toute la liste, qui devient vide.
// Le début de liste est ôté sans recopier le reste : extraire un à un tous les
// champs d'une longue liste reste linéaire.
QString ExtrairePremier(QString& liste, const QString& sep);
QString ExtrairePremier(QString& liste, QChar sep);
// ExtrairePremier avec CR LF.
QString ExtrairePremiereLigne(QString& liste);
// ExtrairePremier avec une tabulation.
QString ExtraireChampTab(QString& liste);
// ExtrairePremier avec une espace, puis liste perd ses blancs de tête
// (caractères jusqu'à U+0020). Les blancs qui précèdent le premier mot ne
// sont pas sautés : « ␣a » donne un mot vide et laisse « a ».
QString ExtraireMot(QString& liste);
// ExtraireMot, puis le mot lu comme un réel avec le point pour séparateur
// décimal (blancs autour ignorés) ; 0 quand ce n'est pas un nombre.
double ExtraireReel(QString& liste);

// Rend le texte qui suit le dernier séparateur ; liste garde ce qui précède
// ce séparateur. Sans séparateur, rend toute la liste, qui devient vide.
QString ExtraireDernier(QString& liste, const QString& sep);
QString ExtraireDernier(QString& liste, QChar sep);

// Champ n de liste (vide quand liste est vide ou a moins de n + 1 champs).
// n < 0 : EErreur « PosNum : index négatif ».
QString Champ(int n, const QString& liste, const QString& sep);
QString Champ(int n, const QString& liste, QChar sep);
// Champ avec CR LF.
QString Ligne(int n, const QString& texte);

// Nouvelle liste où item est au champ n : inséré devant l'ancien champ n, ou
// à sa place avec remplacer. Au-delà du dernier champ, des champs vides
// comblent l'écart (remplacer ou non). n < 0 : EErreur
// « StrInserer : index négatif ».
QString StrInserer(int n, const QString& item, const QString& liste, const QString& sep,
                   bool remplacer);
QString RemplacerChamp(int n, const QString& item, const QString& liste, QChar c);
QString RemplacerLigne(int n, const QString& item, const QString& liste);
QString InsererChamp(int n, const QString& item, const QString& liste, QChar c);
QString InsererLigne(int n, const QString& item, const QString& liste);

// Nouvelle liste sans le champ n. n < 0 : EErreur « StrSupp : index
// négatif » ; champ inexistant : EErreur « StrSupp:index après la fin ».
QString StrSupp(int n, const QString& liste, const QString& sep);
QString SupprimerChamp(int n, const QString& liste, QChar c);
QString SupprimerLigne(int n, const QString& liste);

// Numéro du premier champ égal à item, -1 s'il n'y en a pas. Une liste vide
// compte pour un champ vide.
int IndexChamp(const QString& item, const QString& liste, const QString& sep);
int IndexChamp(const QString& item, const QString& liste, QChar sep);

// liste, le séparateur et item (item seul quand liste est vide) ; avec
// unique, liste inchangée quand item y est déjà un champ.
QString AjouterChamp(const QString& item, const QString& liste, QChar c, bool unique);
QString AjouterLigne(const QString& item, const QString& liste, bool unique);

// ---------------------------------------------------------------- Blocs

// Bloc délimité de texte : le délimiteur « < délimstr X > » (X de A à Z,
// précédé d'autant de « _ » qu'il faut) choisi pour ne pas figurer dans le
// texte. Forme sur plusieurs lignes : délimiteur, CR LF, texte, délimiteur,
// CR LF ; avec uneLigne : délimiteur, texte, délimiteur.
QString DelimiterTexte(const QString& texte, bool uneLigne);
// Premier bloc de texte, ôté de texte avec ses délimiteurs. Sans délimiteur
// fermant, le bloc est tout le reste et texte devient vide.
QString ExtraireBloc(QString& texte, bool uneLigne);
// Vrai quand ligne est exactement un délimiteur tel que DelimiterTexte
// l'écrit : « < délimstr », des « _ », une lettre de A à Z, « > ».
bool EstLigneDelimiteur(QStringView ligne);

// ---------------------------------------------------------------- Fichiers

// Page de code ANSI des fichiers (Windows-1252). Tout caractère qu'elle
// n'a pas s'écrit « ? », un par caractère (une paire de substitution compte
// pour un) : aucun ne disparaît sans trace, contrairement au codec système
// qui efface U+FEFF ou U+200B.
QByteArray TexteVersAnsi(const QString& texte);
QString AnsiVersTexte(const QByteArray& octets);
// Vrai quand chaque caractère du texte a son octet en Windows-1252.
bool EncodableEnAnsi(const QString& texte);

// Octets d'un texte : type 'A', la page de code ANSI (Windows-1252) sans
// marque d'ordre ; type 'U', la marque FF FE puis l'UTF-16LE. Tout autre
// type est une faute de l'appelant (EErreur).
QByteArray EncoderTexte(const QString& texte, QChar type);
// Décode des octets : marque d'ordre UTF-8, UTF-16LE ou UTF-16BE (ôtée),
// sinon ASCII pur (réponse fausse), sinon UTF-8 valide, sinon ANSI. Vrai
// dans tous les cas sauf l'ASCII pur.
bool DecoderOctets(const QByteArray& octets, QString& texte);

// Lecteur de fichier texte. Faux et texte vide quand le fichier n'existe pas
// (un dossier n'est pas un fichier). Sinon jusqu'à 100 tentatives ; l'échec
// de la tentative k est suivi d'une pause de k x 500 ms ; l'échec de la
// centième lève EErrEntreeSortie. Rend la réponse de DecoderOctets (faux pour
// un fichier vide). Le mode d'ouverture ne peut être que de lecture (avec ou
// sans Unbuffered) : tout autre mode est une faute de l'appelant (EErreur).
bool ChargerTexte(const QString& nomFichier, QString& texte,
                  QIODevice::OpenMode mode = QIODevice::ReadOnly);
// Le texte lu de la même façon.
QString LireFichierTexte(const QString& nomFichier,
                         QIODevice::OpenMode mode = QIODevice::ReadOnly);
// Écrit le texte en ANSI à la place du contenu du fichier (créé s'il
// manque), par un fichier temporaire renommé sur l'ancien : un échec laisse
// l'ancien contenu intact et lève EErrEntreeSortie. Pas de nouvel essai.
void RangerTexte(const QString& texte, const QString& nomFichier);

// Pause entre deux tentatives de ChargerTexte. Rend la précédente ; nullptr
// rétablit la vraie pause (les tests en installent une qui n'attend pas).
using TPauseLecture = std::function<void(int ms)>;
TPauseLecture InstallerPauseLecture(TPauseLecture pause);

// ---------------------------------------------------------------- Divers

// s lu en hexadécimal (chiffres seuls, sans préfixe, signe ni blanc) ; 0
// quand ce n'en est pas un ou qu'il dépasse 64 bits.
quint64 HexVersEntier(const QString& s);
// v en hexadécimal, chiffres majuscules, sans préfixe ni zéros de tête.
QString EntierVersHex(quint64 v);
// c + 32 pour les lettres A à Z, sinon c.
QChar MinusculeCar(QChar c);

// Codage en lettres d'un texte sur 8 bits : l'octet b devient « A » +
// (b mod 16) puis « A » + (b div 16). sens 'C' : code reçoit le codage
// d'octets ; sens 'D' : octets reçoit le décodage de code (une lettre finale
// isolée est ignorée). Autre sens : EErreur « paramètre CD faux dans l'appel
// à CoderDecoderTexte ».
void CoderDecoderTexte(QByteArray& octets, QByteArray& code, QChar sens);
// Même codage, rendu : le texte codé ('C') ou décodé ('D').
QByteArray CoderDecoderTexte(const QByteArray& texte, QChar sens);

// Le texte qui suit la marque ouvrant + balise + fermant, jusqu'au prochain
// ouvrant ou à la fin ; vide quand la marque manque.
QString TexteBalise(const QString& texte, const QString& balise, const QString& ouvrant,
                    const QString& fermant);

// Sans les caractères de code 32 au plus (blancs, fins de ligne, contrôles)
// aux deux bouts : la règle des lignes lues dans les fichiers du programme.
QString SansBlancsAuxBouts(const QString& s);
