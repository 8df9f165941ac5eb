// Caractéristiques de la zone comprimée comparées à une intégration menée
// autrement : chaque contour est découpé en triangles (éventail signé, juste
// aussi pour un contour concave), chaque triangle est coupé par le
// demi-plan comprimé, et les morceaux sont intégrés par la formule des
// milieux des côtés, exacte pour les polynômes de degré 2.
#include "engine/USectionComprimee.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <tuple>
#include <vector>

namespace {

struct Section {
    const char* nom;
    const char* texte;
};

const Section Sections[] = {
    {"équerre", "0 0\r\n0 3\r\n1 3\r\n1 1\r\n3 1\r\n3 0"},
    {"U", "0 0\r\n0 3\r\n1 3\r\n1 1\r\n2 1\r\n2 3\r\n3 3\r\n3 0"},
    {"peigne", "0 0\r\n0 2\r\n0.5 1\r\n1 2\r\n1.5 1\r\n2 2\r\n2.5 1\r\n3 2\r\n3 0"},
    {"carré évidé", "0 0\r\n0 4\r\n4 4\r\n4 0\r\nVIDE\r\n1 1\r\n1 3\r\n3 3\r\n3 1"},
    {"deux parties et un vide",
     "0 0\r\n0 2\r\n2 2\r\n2 0\r\nPLEIN\r\n3 0\r\n3 1\r\n5 1\r\n5 0\r\n"
     "VIDE\r\n0.5 0.5\r\n0.5 1.5\r\n1.5 1.5\r\n1.5 0.5"},
    {"chevron autour de l'origine", "-2 -1\r\n-1 0\r\n-2 1\r\n1 1\r\n2 0\r\n1 -1"},
    {"semelle évidée en T, vide concave",
     "-3 -1\r\n-3 0\r\n-0.5 0\r\n-0.5 4\r\n0.5 4\r\n0.5 0\r\n3 0\r\n3 -1\r\n"
     "VIDE\r\n-2 -0.7\r\n-2 -0.3\r\n-0.2 -0.3\r\n-0.2 2\r\n0.2 2\r\n0.2 -0.7"},
};

// Orientation de l'axe (degrés, normale à l'axe) ; décalage par rapport au
// centre de la boîte englobante en fraction de sa taille ; échelle des
// coefficients (le champ de contraintes n'est pas normé).
struct Axe {
    double angle;
    double decalage;
    double echelle;
};

const Axe Axes[] = {{10, 0.137, 1}, {55, -0.211, 250}, {100, 0.05, 0.01}, {150, -0.33, 3000},
                    {271, 0.18, 1}};

void PrintTo(const Section& s, std::ostream* os) { *os << s.nom; }
void PrintTo(const Axe& a, std::ostream* os) { *os << "axe à " << a.angle << "°"; }

struct Integrales {
    double A = 0, Hx = 0, Hy = 0, Jx = 0, Jy = 0, Jxy = 0;
};

void IntegrerTriangle(Integrales& I, TV2R p, TV2R q, TV2R r, double signe)
{
    // Aire positive pour un parcours horaire, comme dans le reste du calcul.
    const double aire = -((q.X - p.X) * (r.Y - p.Y) - (q.Y - p.Y) * (r.X - p.X)) / 2 * signe;
    const TV2R milieux[] = {{(p.X + q.X) / 2, (p.Y + q.Y) / 2},
                            {(q.X + r.X) / 2, (q.Y + r.Y) / 2},
                            {(r.X + p.X) / 2, (r.Y + p.Y) / 2}};
    for (const TV2R& m : milieux) {
        I.A += aire / 3;
        I.Hx += aire / 3 * m.Y;
        I.Hy += aire / 3 * m.X;
        I.Jx += aire / 3 * m.Y * m.Y;
        I.Jy += aire / 3 * m.X * m.X;
        I.Jxy += aire / 3 * m.X * m.Y;
    }
}

// Partie du triangle où g >= 0 (polygone convexe), intégrée en éventail.
void IntegrerTriangleCoupe(Integrales& I, const std::vector<TV2R>& tri, double a, double b,
                           double c, double signe)
{
    const auto g = [&](TV2R p) { return a * p.X + b * p.Y + c; };
    std::vector<TV2R> morceau;
    for (std::size_t i = 0; i < tri.size(); ++i) {
        const TV2R p = tri[i];
        const TV2R q = tri[(i + 1) % tri.size()];
        const double gp = g(p), gq = g(q);
        if (gp >= 0)
            morceau.push_back(p);
        if ((gp >= 0) != (gq >= 0)) {
            const double t = gp / (gp - gq);
            morceau.push_back({p.X + t * (q.X - p.X), p.Y + t * (q.Y - p.Y)});
        }
    }
    for (std::size_t i = 1; i + 1 < morceau.size(); ++i)
        IntegrerTriangle(I, morceau[0], morceau[i], morceau[i + 1], signe);
}

using CasIndependant = std::tuple<Section, Axe, bool>;

class ZoneIndependante : public ::testing::TestWithParam<CasIndependant> {};

TEST_P(ZoneIndependante, MemesCaracteristiquesQueLesTrianglesCoupes)
{
    const auto& [section, axe, autreCote] = GetParam();
    SCOPED_TRACE(testing::Message() << section.nom << ", axe à " << axe.angle << "°"
                                    << (autreCote ? ", autre côté" : ""));
    TContours c;
    c.LoadFromString(QString::fromUtf8(section.texte));
    const TV2R centre((c.XYmin.X + c.XYmax.X) / 2, (c.XYmin.Y + c.XYmax.Y) / 2);
    const double taille = std::max(c.XYmax.X - c.XYmin.X, c.XYmax.Y - c.XYmin.Y);
    const double th = axe.angle * std::numbers::pi / 180;
    const TV2R n(std::cos(th), std::sin(th));
    const double d = axe.decalage * taille;
    // Axe n·(P − centre) = d, coefficients multipliés par l'échelle.
    const double a = n.X * axe.echelle;
    const double b = n.Y * axe.echelle;
    const double cc = -(n.X * centre.X + n.Y * centre.Y + d) * axe.echelle;
    const double cote = autreCote ? -1.0 : 1.0;
    const Txy ref(centre.X + n.X * (d + cote * 0.25 * taille),
                  centre.Y + n.Y * (d + cote * 0.25 * taille));

    const bool ok = c.CarMecaContoursComprimes(Drt(a, b, cc), ref);

    // Côté comprimé : celui du point de référence.
    const double s = (a * ref.X + b * ref.Y + cc) >= 0 ? 1.0 : -1.0;
    Integrales I;
    for (const TContour& ctr : c.ctrs) {
        const double signe = ctr.ContourVide ? -1.0 : 1.0;
        for (std::size_t i = 1; i + 1 < ctr.pts.size(); ++i)
            IntegrerTriangleCoupe(I, {ctr.pts[0].copt, ctr.pts[i].copt, ctr.pts[i + 1].copt},
                                  s * a, s * b, s * cc, signe);
    }

    ASSERT_GT(I.A, 0.05) << "cas sans zone comprimée notable : table à revoir";
    const auto tol = [](double v) { return 1e-9 * (1 + std::fabs(v)); };
    EXPECT_TRUE(ok);
    EXPECT_NEAR(c.cm.sx, I.A, tol(I.A));
    EXPECT_NEAR(c.cm.sy, I.A, tol(I.A));
    EXPECT_NEAR(c.cm.sxy, I.A, tol(I.A));
    EXPECT_NEAR(c.cm.hx, I.Hx, tol(I.Hx));
    EXPECT_NEAR(c.cm.hy, I.Hy, tol(I.Hy));
    EXPECT_NEAR(c.cm.jx, I.Jx, tol(I.Jx));
    EXPECT_NEAR(c.cm.jy, I.Jy, tol(I.Jy));
    EXPECT_NEAR(c.cm.jxy, I.Jxy, tol(I.Jxy));

    // Chaque polyligne comprimée est fermée et reste du côté comprimé.
    for (const TContour& ctr : c.ctrs) {
        if (ctr.ptspos.empty())
            continue;
        EXPECT_LE(ctr.ptspos.size(), 2 * ctr.pts.size() + 1);
        EXPECT_EQ(ctr.ptspos.front(), ctr.ptspos.back());
        for (const TV2R& p : ctr.ptspos)
            EXPECT_GE(s * (a * p.X + b * p.Y + cc) / axe.echelle, -1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(SectionsConcavesEtEvidees, ZoneIndependante,
                         ::testing::Combine(::testing::ValuesIn(Sections),
                                            ::testing::ValuesIn(Axes), ::testing::Bool()));

} // namespace
