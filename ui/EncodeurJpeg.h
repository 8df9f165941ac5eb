#pragma once
// Encodage d'une image en JPEG couleur par la bibliothèque IJG (libjpeg),
// pour la copie du dessin dans le presse-papiers.
#include <QByteArray>
#include <QString>

class QImage;
class QIODevice;

// Qualité par défaut : le dessin n'est fait que de traits et de texte, que
// les qualités basses barbouillent.
constexpr int QualiteJpegDefaut = 90;

// Encode l'image en JPEG couleur (trois composantes, sans sous-échantillonnage
// de la chrominance : un trait d'un pixel garde sa couleur). Une image à
// transparence est posée sur du blanc. Rend faux, avec un message en
// français dans erreur, quand l'image est vide, trop grande pour le format ou
// que la bibliothèque échoue ; jpeg est alors vidé. qualite : 1 à 100.
bool EncoderJpeg(const QImage& image, QByteArray& jpeg, QString& erreur,
                 int qualite = QualiteJpegDefaut);

// Même encodage, écrit sur un périphérique ouvert en écriture ; faux avec un
// message aussi quand l'écriture échoue.
bool EcrireJpeg(const QImage& image, QIODevice& sortie, QString& erreur,
                int qualite = QualiteJpegDefaut);

// Pour les tests : la n-ième demande d'agrandissement du tampon de sortie
// échoue comme un manque de mémoire (n >= 1) ; 0 rétablit le fonctionnement
// normal.
void SimulerManqueMemoireJpeg(int agrandissement);
