#pragma once
// Somme de contrôle sur 32 bits qui dit si un texte a changé depuis son
// chargement ou son enregistrement. Elle ne vit qu'en mémoire : jamais écrite
// dans un fichier, seule l'égalité de deux valeurs compte.
//
// Cœur : CRC-32 réfléchi (polynôme 0xEDB88320), valeur initiale 0xFFFFFFFF,
// sans XOR final ; chaque somme du programme est ce cœur pris sur les données
// suivies de leur nombre d'octets (quatre octets, poids faible d'abord).
#include <QStringView>
#include <QtGlobal>

#include <array>

// Table de consultation du polynôme réfléchi 0xEDB88320.
extern const std::array<quint32, 256> TableCRC;

// Remet la valeur courante à 0xFFFFFFFF.
void CRCInit(quint32& crc);

// Verse les nb octets de donnees dans crc, dans l'ordre (rien pour nb <= 0) ;
// avec ajouterNb, verse ensuite les quatre octets de nb pris comme entier
// signé sur 32 bits, poids faible d'abord.
void CRCAjouter(quint32& crc, const void* donnees, qsizetype nb, bool ajouterNb);

// CRCInit puis CRCAjouter avec le nombre d'octets.
quint32 CRCBloc(const void* donnees, qsizetype nb);

// Somme d'un texte : ses unités UTF-16, chacune en deux octets (poids faible
// d'abord), puis le nombre d'octets. Le texte vide ne verse rien, pas même
// son nombre d'octets : il vaut 0xFFFFFFFF.
quint32 CRCTexte(QStringView texte);
