/*
 * Builds the local frame of a line and integrates section properties edge by edge. InitDrt takes
 * two points of the line, at X = 0 and 1 or at Y = 0 and 1, and hands them to MatChangementBase,
 * whose rotation VersLocal and VersGlobal apply around Ori. AjouterSegmentCarMeca adds one edge's
 * contour-integral terms to a running TCarMeca, so calling it for every edge of the closed
 * polylines sums their areas, moments and inertias.
 */
#include "engine/UtilsGeom.h"

#include "util/Erreurs.h"

#include <cmath>
#include <initializer_list>

Txy Pt(double x, double y)
{
    return Txy(x, y);
}

TDroite2D Drt(double a, double b, double c)
{
    return TDroite2D{a, b, c};
}

TDrt2D::TDrt2D(double a, double b, double c)
{
    InitDrt(a, b, c);
}

void TDrt2D::InitDrt(double a, double b, double c)
{
    // Tout est calculé dans un objet de travail : un échec laisse l'objet
    // intact plutôt qu'à moitié réinitialisé.
    TDrt2D d;
    d.drt = TDroite2D{VerifierReel(a), VerifierReel(b), VerifierReel(c)};
    d.a2b2 = VerifierReel(a * a + b * b);
    // Solving through the larger of |a| and |b| keeps the division well conditioned; for a = 0, b
    // = 2, c = −4 the line is horizontal, Ori = (0, 2) and P = (1, 2).
    d.DrtHoriz = std::fabs(b) >= std::fabs(a);
    TV2R P;
    if (d.DrtHoriz) {
        d.Ori = TV2R(0.0, d.CalY(0.0));
        P = TV2R(1.0, d.CalY(1.0));
    } else {
        d.Ori = TV2R(d.CalX(0.0), 0.0);
        P = TV2R(d.CalX(1.0), 1.0);
    }
    double L = 0.0;
    d.mcb = MatChangementBase(d.Ori, P, L);
    *this = d;
}

double TDrt2D::CalX(double Y) const
{
    return DiviserReel(-VerifierReel(drt.c + drt.b * Y), drt.a);
}

double TDrt2D::CalY(double X) const
{
    return DiviserReel(-VerifierReel(drt.c + drt.a * X), drt.b);
}

TV2R TDrt2D::VersLocal(TV2R P) const
{
    return MatVect(mcb, P - Ori);
}

TV2R TDrt2D::VersGlobal(TV2R L) const
{
    return MatTVect(mcb, L) + Ori;
}

void AjouterSegmentCarMeca(TCarMeca& cm, TV2R P1, TV2R P2, bool vide)
{
    static constexpr double signe[2] = {1.0, -1.0};
    // Void edges enter with sign −1, so holes are subtracted from the totals.
    const double s = signe[vide ? 1 : 0];
    const double X1 = P1.X, Y1 = P1.Y, X2 = P2.X, Y2 = P2.Y;
    const double dX = X2 - X1;
    const double dYp = Y1 - Y2;

    TCarMeca n = cm;
    n.sx += s * dX * (Y1 + Y2) / 2.0;
    n.sy += s * dYp * (X1 + X2) / 2.0;
    n.hx += s * dX * (Y2 * Y2 + Y1 * Y2 + Y1 * Y1) / 6.0;
    n.hy += s * dYp * (X2 * X2 + X1 * X2 + X1 * X1) / 6.0;
    n.jx += s * dX * (Y2 * Y2 * Y2 + Y1 * Y2 * (Y1 + Y2) + Y1 * Y1 * Y1) / 12.0;
    n.jy += s * dYp * (X2 * X2 * X2 + X1 * X2 * (X1 + X2) + X1 * X1 * X1) / 12.0;
    n.jxy += s * dX
             * (Y1 * Y1 * (3.0 * X1 + X2) + Y2 * Y2 * (3.0 * X2 + X1) + 2.0 * Y1 * Y2 * (X1 + X2))
             / 24.0;
    n.sxy = (n.sx + n.sy) / 2.0;
    // Contrôle avant de modifier cm : un dépassement laisse les totaux
    // accumulés jusque-là intacts.
    for (double v : {n.sxy, n.sx, n.sy, n.hx, n.hy, n.jx, n.jy, n.jxy})
        VerifierReel(v);
    cm = n;
}
