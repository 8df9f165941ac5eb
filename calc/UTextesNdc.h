#pragma once
// Textes des sorties en plusieurs langues : le fichier « textesndc.txt »
// posé à côté du programme, que l'utilisateur peut compléter au bloc-notes.
// On y lit la liste des langues et une table de textes numérotés ; la langue
// choisie vaut jusqu'à la fin du programme (rien n'est rangé dans les
// réglages, chaque lancement repart de la première langue du fichier).
//
// Sans widget : les messages passent par le port d'interaction. Le
// programme de bureau et le programme en lot s'en servent.
#include <QMap>
#include <QString>

// Chemin complet du fichier lu : « textesndc.txt » dans le dossier de
// l'exécutable, sauf si un autre a été imposé (tests).
QString FichierTextesNdc();
// Impose un autre fichier ; vide rétablit celui du dossier de l'exécutable.
void DefinirFichierTextesNdc(const QString& chemin);

// Lit le fichier. Vrai quand il a été lu en entier sans erreur. Avec
// `signaler`, un fichier absent, vide ou illisible est dit à l'utilisateur.
bool ChargerTextesNdc(bool signaler);

// La langue dont le nom (sans distinction de casse) est donné devient la
// langue courante ; la première quand aucune n'a ce nom. Une table vide fait
// d'abord lire le fichier (problèmes signalés).
void ChoisirLangueNdc(const QString& nom);

// Rang dans la liste de la langue de ce nom (sans distinction de casse), ou
// -1 quand aucune ne l'a.
int RangLangueNdc(const QString& nom);

// Nom de la langue courante, ou « erreur » quand il manque.
QString LangueNdc();
// Rang de la langue courante dans la liste (à partir de 0).
int IndexLangueNdc();
// Les noms des langues, en minuscules, dans l'ordre du fichier, un par ligne
// (CR LF entre deux noms).
QString LanguesNdc();
// Le texte numéro n : une ligne par langue, chacune finie par CR LF ; vide
// pour un numéro jamais défini.
QString TexteNdcNumero(int n);
// Le texte numéro n dans la langue courante : vide quand il n'est pas
// défini, ou quand la dernière lecture du fichier a échoué.
QString TexteNdcLangueCourante(int n);
// Les numéros définis et leurs textes. La table reste creuse : un grand
// numéro ne réserve rien pour ceux qui le précèdent.
const QMap<int, QString>& TableTextesNdc();
