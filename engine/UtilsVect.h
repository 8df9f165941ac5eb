#pragma once
// Vecteurs à deux composantes et matrices 2 x 2 réels, et la matrice de
// changement de base attachée à un segment orienté.
//
// Toute opération dont le résultat ne serait pas fini lève EErrArithmetique :
// aucune valeur infinie ni NaN ne circule dans le calcul de section.
#include <vector>

// Vecteur (ou point) du plan. Les composantes s'indexent 1 et 2 comme dans les
// formules (1 = X, 2 = Y) ; X et Y les nomment directement.
struct TV2R {
    double X = 0.0;
    double Y = 0.0;

    constexpr TV2R() = default;
    constexpr TV2R(double x, double y) : X(x), Y(y) {}

    constexpr double& operator[](int i) { return i == 1 ? X : Y; }
    constexpr double operator[](int i) const { return i == 1 ? X : Y; }

    friend constexpr bool operator==(const TV2R&, const TV2R&) = default;
};

// Matrice 2 x 2 rangée ligne par ligne ; (i, j) de 1 à 2, ligne puis colonne.
struct TV2x2R {
    double M11 = 0.0;
    double M12 = 0.0;
    double M21 = 0.0;
    double M22 = 0.0;

    constexpr double& operator()(int i, int j)
    {
        return i == 1 ? (j == 1 ? M11 : M12) : (j == 1 ? M21 : M22);
    }
    constexpr double operator()(int i, int j) const
    {
        return i == 1 ? (j == 1 ? M11 : M12) : (j == 1 ? M21 : M22);
    }

    friend constexpr bool operator==(const TV2x2R&, const TV2x2R&) = default;
};

// Tableau extensible de vecteurs, indicé à partir de 0.
using aryTV2R = std::vector<TV2R>;

TV2R operator+(TV2R p, TV2R q);
TV2R operator-(TV2R p, TV2R q);
TV2R operator*(double k, TV2R p);
TV2R operator*(TV2R p, double k);

double NormeCarree(TV2R p);
double Norme(TV2R p);
// d := norme de p ; faux (p inchangé) quand d < 1e-30, sinon p devient
// p·(1/d) et le résultat est vrai.
bool Normer(TV2R& p, double& d);

// Produit matriciel C = A·B.
TV2x2R ProduitMat(TV2x2R A, TV2x2R B);
// M := A·M.
void PreMultiplier(TV2x2R& M, TV2x2R A);
// M·w
TV2R MatVect(TV2x2R M, TV2R w);
// Mᵀ·w : la transformation inverse, la matrice de changement de base étant
// orthonormée.
TV2R MatTVect(TV2x2R M, TV2R w);

// Matrice de changement de base du repère global vers le repère local du
// segment P0 -> P1 : ligne 1 = vecteur unitaire du segment, ligne 2 = le même
// tourné d'un quart de tour dans le sens trigonométrique. L reçoit la
// longueur. Un segment de longueur < 1e-30 n'est pas une erreur (la matrice
// est alors faite du vecteur non normé) ; tout échec arithmétique lève
// EErrArithmetique « MCB22 ».
TV2x2R MatChangementBase(TV2R P0, TV2R P1, double& L);
