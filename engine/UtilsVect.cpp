/*
 * Arithmetic on plane vectors and 2 x 2 matrices in which each computed component passes through
 * VerifierReel, so an overflow raises EErrArithmetique at once instead of spreading.
 * MatChangementBase combines subtraction, Normer and a fixed row layout into the global-to-local
 * rotation of a segment.
 */
#include "engine/UtilsVect.h"

#include "util/Erreurs.h"

#include <cmath>

namespace {

TV2R VecteurVerifie(double x, double y)
{
    return TV2R(VerifierReel(x), VerifierReel(y));
}

} // namespace

TV2R operator+(TV2R p, TV2R q)
{
    return VecteurVerifie(p.X + q.X, p.Y + q.Y);
}

TV2R operator-(TV2R p, TV2R q)
{
    return VecteurVerifie(p.X - q.X, p.Y - q.Y);
}

TV2R operator*(double k, TV2R p)
{
    return VecteurVerifie(k * p.X, k * p.Y);
}

TV2R operator*(TV2R p, double k)
{
    return k * p;
}

double NormeCarree(TV2R p)
{
    return VerifierReel(p.X * p.X + p.Y * p.Y);
}

double Norme(TV2R p)
{
    return std::sqrt(NormeCarree(p));
}

bool Normer(TV2R& p, double& d)
{
    d = Norme(p);
    // Below the threshold p stays unscaled; MatChangementBase ignores the false result and keeps
    // the raw vector.
    if (d < 1e-30)
        return false;
    p = p * (1.0 / d);
    return true;
}

TV2x2R ProduitMat(TV2x2R A, TV2x2R B)
{
    TV2x2R C;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            C(i, j) = VerifierReel(A(i, 1) * B(1, j) + A(i, 2) * B(2, j));
    return C;
}

void PreMultiplier(TV2x2R& M, TV2x2R A)
{
    M = ProduitMat(A, M);
}

TV2R MatVect(TV2x2R M, TV2R w)
{
    return VecteurVerifie(M.M11 * w.X + M.M12 * w.Y, M.M21 * w.X + M.M22 * w.Y);
}

TV2R MatTVect(TV2x2R M, TV2R w)
{
    return VecteurVerifie(M.M11 * w.X + M.M21 * w.Y, M.M12 * w.X + M.M22 * w.Y);
}

TV2x2R MatChangementBase(TV2R P0, TV2R P1, double& L)
{
    TV2R u;
    double longueur = 0.0;
    try {
        u = P1 - P0;
        Normer(u, longueur);
    } catch (const EErrArithmetique&) {
        // Le message d'origine ne dirait pas à l'utilisateur d'où vient
        // l'échec : la construction du repère a son propre code.
        throw EErrArithmetique(QStringLiteral("MCB22"));
    }
    L = longueur;
    TV2x2R m;
    m.M11 = u.X;
    m.M12 = u.Y;
    // The second row is u turned a quarter turn: for u = (0, 1) the rows are (0, 1) and (−1, 0),
    // so the global point (0, 5) maps to local (5, 0).
    m.M21 = -u.Y;
    m.M22 = u.X;
    return m;
}
