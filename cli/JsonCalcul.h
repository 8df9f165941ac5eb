#pragma once
// Résultat d'un calcul en JSON, commun aux modes du programme en lot qui en
// écrivent : ligne d'état, drapeaux, excentricité, itérations, axes, carac-
// téristiques de la zone comprimée, plus grande contrainte et, par contour,
// le contour comprimé et ses contraintes. Les nombres sont en pleine
// précision.
#include "calc/UinterfaceAppli.h"

#include <QJsonObject>
#include <QString>

// Champs : statut, section_ok, exc_ok, exc_x, exc_y, calcul_ok, nbiter,
// methode (« moyenne », ou « newton » quand la recherche a été complétée par
// la méthode de Newton), pas_newton, axe (a, b, c de l'équation de l'axe
// neutre), axe_contraintes (a, b, c de l'axe de la dernière coupe, celui des
// contraintes listées), cm (sxy, sx, sy, hx, hy, jx, jy, jxy), ctrmax,
// contours (vide, ptspos en paires [x, y], contraintes), noyau (sommets du
// noyau central en paires [x, y], sens horaire ; vide sans noyau),
// noyau_statut (pourquoi il n'y en a pas, vide sinon), charge_dans_noyau,
// aire_comprimee (m²), part_comprimee (% de l'aire de la section) et
// point_ctrmax ([x, y] du sommet le plus comprimé), null sans solution, ex
// et ey (My/N et −Mx/N, m), null quand N = 0.
QJsonObject JsonCalcul(const TDonneesAppli& DA, const QString& statut);
