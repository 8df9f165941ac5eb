#pragma once
// Noyau central d'une section : la région des points de passage de l'effort
// normal pour lesquels toute la section reste comprimée. C'est le polygone
// convexe dont les sommets sont les antipôles, par rapport à l'ellipse
// centrale d'inertie de la section entière, des droites qui portent les
// côtés de l'enveloppe convexe de la section.
#include "engine/USectionComprimee.h"

#include <QString>

class TNoyauCentral {
public:
    // Faux quand la section n'a pas de noyau ; Statut dit alors pourquoi.
    bool Valide = false;
    QString Statut;
    // Sommets du noyau, sens horaire (X à droite, Y en haut), coordonnées
    // globales ; vide sans noyau.
    aryTV2R sommets;
    // Enveloppe convexe des contours pleins, sens horaire ; le sommet i du
    // noyau est l'antipôle du côté enveloppe[i] -> enveloppe[i + 1].
    aryTV2R enveloppe;
    // Caractéristiques de la section entière (vides retranchés) : aire,
    // centre de gravité, moments quadratiques centraux ∫x², ∫y², ∫x·y.
    double aire = 0.0;
    TV2R centre;
    double Ixx = 0.0; // ∫ x² dA, x = X − Xg
    double Iyy = 0.0; // ∫ y² dA, y = Y − Yg
    double Ixy = 0.0; // ∫ x·y dA

    // Noyau des contours (pleins et vides) ; jamais d'exception : une
    // section sans noyau le dit dans Statut.
    static TNoyauCentral Calculer(const TContours& contours);

    // Contrainte élastique de la section entière la plus faible, divisée par
    // la contrainte moyenne N/A, pour une charge passant par P : 1 au centre
    // de gravité, 0 sur le bord du noyau, négative dehors. Sans noyau : 0.
    double RapportContrainteMin(const TV2R& P) const;
    // Vrai quand la charge passant par P laisse toute la section comprimée
    // (bord du noyau compris, aux arrondis près).
    bool Contient(const TV2R& P) const;
};
