#pragma once
// Synthèse d'un calcul, tirée de la solution déjà trouvée (rien n'est
// recalculé) : aire comprimée et sa part de l'aire de la section,
// excentricités de la charge, plus grande contrainte et le sommet où elle
// est atteinte.
#include "calc/UinterfaceAppli.h"

#include <QString>

struct TSyntheseCalcul {
    // Vrai quand le dernier calcul a trouvé une solution ; les grandeurs de
    // la zone comprimée n'ont de sens qu'alors.
    bool resolu = false;
    double aire_section = 0.0;   // m², vides retranchés
    double aire_comprimee = 0.0; // m²
    double part_comprimee = 0.0; // %, de 0 à 100
    // Excentricités ex = My/N et ey = −Mx/N (m), définies quand N ≠ 0.
    bool exc_definie = false;
    double ex = 0.0;
    double ey = 0.0;
    double ctrmax = 0.0; // MPa
    // Sommet du contour comprimé où la contrainte est la plus grande.
    TV2R point_ctrmax;
};

// Aire nette des contours (pleins moins vides), m² ; 0 sans contour.
double AireSection(const TContours& contours);

TSyntheseCalcul SyntheseCalcul(const TDonneesAppli& DA);

// « ; zone comprimée 62 % », à la suite de la ligne d'état, dans la langue
// des sorties : la part arrondie au pour cent.
QString TexteZoneComprimee(const TSyntheseCalcul& s);
