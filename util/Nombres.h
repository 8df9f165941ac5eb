#pragma once
// Nombres en texte, indépendamment de la locale de l'utilisateur : le point
// est toujours le séparateur décimal, à l'écriture comme à la lecture.
#include <QString>
#include <QtGlobal>

// Forme générale d'un réel : au plus `chiffres` chiffres significatifs, la
// plus courte, sans groupement ; notation fixe quand |v| >= 0.00001 et que
// la partie entière tient en `chiffres` chiffres, sinon mantisse, « E » et
// exposant (1E20, 1E-6, 1.23456789012346E17). Avec 15 chiffres c'est la
// forme de tous les réels écrits sans format ; avec 4, celle des textes
// « %.4g » de la note et de la liste des résultats.
QString ReelVersTexte(double v, int chiffres = 15);

// Réel en notation fixe, comme « %<largeur>.<decimales>f » : arrondi exact,
// cadré à droite sur `largeur` caractères, point décimal. Une valeur qui
// s'arrondit à zéro s'écrit sans signe (jamais « -0.000 »). La seconde forme ajoute au texte sans allocation
// intermédiaire, pour les listes de milliers de lignes.
QString ReelFixe(double v, int largeur, int decimales);
void AjouterReelFixe(QString& texte, double v, int largeur, int decimales);

// Lecture stricte d'un réel : signe facultatif, chiffres, partie décimale
// facultative après un point, exposant facultatif (E ou e, signe
// facultatif). Les blancs en tête et en fin sont ignorés. Faux pour tout
// autre texte, et pour un nombre hors de la plage des doubles.
bool LireReel(const QString& s, double& v);
// Lecture stricte d'un entier décimal signé sur 32 ou 64 bits (blancs en
// tête et en fin ignorés). Faux hors plage ou pour tout autre texte.
bool LireEntier(const QString& s, int& v);
bool LireEntier64(const QString& s, qint64& v);

// Mêmes lectures, mais un texte illisible lève EErrConversion avec un
// message français qui le cite.
double TexteVersReel(const QString& s);
int TexteVersEntier(const QString& s);
