#pragma once
// Contrôles de la forme des contours avant le calcul : sens de parcours et
// côtés qui se croisent. Un contour tourné à l'envers ou qui se recoupe
// donnerait une zone comprimée fausse sans que rien ne le dise.
#include "engine/USectionComprimee.h"

#include <cstddef>
#include <optional>

// Aire du polygone de ses points, positive quand il est parcouru dans le
// sens des aiguilles d'une montre (X à droite, Y en haut).
double AireHoraire(const TPointsContour& pts);

// Deux côtés du contour qui se croisent : le côté k va du point k au point
// k + 1 (le dernier revient au premier) ; cote1 < cote2.
struct TCotesCroises {
    std::size_t cote1 = 0;
    std::size_t cote2 = 0;
};

// Un croisement franc de deux côtés non voisins (chacun traverse l'autre en
// un point intérieur), trouvé par un balayage (Shamos et Hoey) en
// O(n log n). Les contacts (sommet posé sur un côté, côtés superposés) ne
// sont pas des croisements : une fente ou un sommet commun sont admis.
std::optional<TCotesCroises> CroisementContour(const TPointsContour& pts);
