#pragma once
// Types du plan de la section : point, droite, droite munie d'un repère
// local, caractéristiques mécaniques d'une surface et leur intégration arête
// par arête.
#include "engine/UtilsVect.h"

// Point du plan : même disposition que TV2R, les deux s'échangent librement.
using Txy = TV2R;

// Droite a·X + b·Y + c = 0. Les mêmes trois nombres décrivent le champ de
// contraintes linéaire σ = a·X + b·Y + c dont la droite est l'axe neutre :
// leur échelle a un sens, rien ici ne les normalise.
struct TDroite2D {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;

    friend constexpr bool operator==(const TDroite2D&, const TDroite2D&) = default;
};

Txy Pt(double x, double y);
TDroite2D Drt(double a, double b, double c);

// Droite et son repère local : origine Ori sur la droite, premier axe le long
// de la droite, second axe en travers (la seconde coordonnée locale d'un
// point est sa distance signée à la droite). Tous les champs sont nuls tant
// que InitDrt n'a pas été appelée.
class TDrt2D {
public:
    TDroite2D drt;
    double a2b2 = 0.0;
    TV2R Ori;
    // Vrai quand |b| >= |a| : droite à 45° au plus de l'horizontale.
    bool DrtHoriz = false;
    // Changement de base du repère global vers le repère local.
    TV2x2R mcb;

    TDrt2D() = default;
    TDrt2D(double a, double b, double c);

    // (Ré)initialise sur la droite (a, b, c). Exige a ou b non nul : sinon
    // l'erreur de division est levée et l'objet reste tel qu'il était.
    void InitDrt(double a, double b, double c);
    // X du point de la droite d'ordonnée Y ; division par a.
    double CalX(double Y) const;
    // Y du point de la droite d'abscisse X ; division par b.
    double CalY(double X) const;

    // Coordonnées locales mcb·(P − Ori) et retour au repère global.
    TV2R VersLocal(TV2R P) const;
    TV2R VersGlobal(TV2R L) const;
};

// Caractéristiques mécaniques d'une surface par rapport aux axes globaux
// passant par l'origine (contours parcourus dans le sens horaire, vides
// retranchés).
struct TCarMeca {
    double sxy = 0.0; // aire, moyenne de sx et sy
    double sx = 0.0;  // aire, somme des ∫ Y dX
    double sy = 0.0;  // aire, somme des −∫ X dY
    double hx = 0.0;  // moment statique ∫ Y dA
    double hy = 0.0;  // moment statique ∫ X dA
    double jx = 0.0;  // moment quadratique ∫ Y² dA
    double jy = 0.0;  // moment quadratique ∫ X² dA
    double jxy = 0.0; // produit d'inertie ∫ X·Y dA
};

// Ajoute à cm l'apport de l'arête P1 -> P2 d'une polyligne fermée, retranché
// quand l'arête appartient à un vide. Un dépassement lève EErrArithmetique et
// laisse cm inchangé.
void AjouterSegmentCarMeca(TCarMeca& cm, TV2R P1, TV2R P2, bool vide);
