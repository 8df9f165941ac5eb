// Propriété de la solution : sur des sections tirées au hasard (convexes et
// concaves, avec et sans vide) et des charges bien à l'intérieur, toute
// solution annoncée redonne le torseur. Le champ listé (celui de AxN) est
// intégré ici sur la zone σ >= 0 de chaque contour saisi, découpée et intégrée
// sans le moteur, et doit redonner N, My et −Mx à 1e-3 près.
#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

namespace {

struct Pt2 {
    double x, y;
};

using Polygone = std::vector<Pt2>;

struct Section {
    std::vector<Polygone> pleins;
    std::vector<Polygone> vides;
    double R = 0; // échelle de la section
    QString texte;
};

// Polygone autour de (cx, cy), sommets dans le sens horaire à des angles
// régulièrement répartis avec un jitter, rayons tirés dans [rmin, rmax].
Polygone Etoile(std::mt19937& g, double cx, double cy, int n, double rmin, double rmax)
{
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::uniform_real_distribution<double> rayon(rmin, rmax);
    std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
    const double depart = phase(g);
    Polygone p;
    for (int i = 0; i < n; ++i) {
        const double th = depart - 2 * std::numbers::pi * (i + jitter(g)) / n;
        const double r = rayon(g);
        p.push_back({cx + r * std::cos(th), cy + r * std::sin(th)});
    }
    return p;
}

void AjouterTexte(QString& t, const Polygone& p)
{
    for (const Pt2& q : p)
        t += QString::asprintf("%.17g %.17g\r\n", q.x, q.y);
}

// Intégrales de 1, X et Y sur un polygone parcouru dans le sens horaire
// (formules de Green du sens trigonométrique, changées de signe).
struct Moments {
    double A = 0, Sx = 0, Sy = 0, Jxx = 0, Jyy = 0, Jxy = 0;
};

void Integrer(const Polygone& p, double signe, Moments& m)
{
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Pt2 a = p[i], b = p[(i + 1) % n];
        const double w = a.x * b.y - b.x * a.y;
        const double s = -signe;
        m.A += s * w / 2;
        m.Sx += s * w * (a.x + b.x) / 6;
        m.Sy += s * w * (a.y + b.y) / 6;
        m.Jxx += s * w * (a.x * a.x + a.x * b.x + b.x * b.x) / 12;
        m.Jyy += s * w * (a.y * a.y + a.y * b.y + b.y * b.y) / 12;
        m.Jxy += s * w * (2 * a.x * a.y + a.x * b.y + b.x * a.y + 2 * b.x * b.y) / 24;
    }
}

// Partie d'un polygone où a·x + b·y + c >= 0 (découpe par un demi-plan).
Polygone Decouper(const Polygone& p, double a, double b, double c)
{
    Polygone r;
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Pt2 P = p[i], Q = p[(i + 1) % n];
        const double sp = a * P.x + b * P.y + c, sq = a * Q.x + b * Q.y + c;
        if (sp >= 0)
            r.push_back(P);
        if ((sp >= 0) != (sq >= 0)) {
            const double t = sp / (sp - sq);
            r.push_back({P.x + t * (Q.x - P.x), P.y + t * (Q.y - P.y)});
        }
    }
    return r;
}

struct Ecart {
    double valeur = 0;
    QString cas;
};

TEST(ProprieteDeLaSolution, LeChampListeRedonneLeTorseur)
{
    std::mt19937 g(20240611);
    std::uniform_real_distribution<double> U(0, 1);
    const int nbCas = 3000;
    int nbSolutions = 0;
    Ecart pire;

    for (int k = 0; k < nbCas; ++k) {
        Section s;
        const bool convexe = k % 2 == 0;
        const bool avecVide = (k / 2) % 2 == 0;
        const double cx = -3 + 6 * U(g), cy = -3 + 6 * U(g);
        s.R = 0.5 + 4.5 * U(g);
        // Disque intérieur sûr : 0.54 R pour les convexes (n >= 5), 0.4 R pour
        // les étoiles (n >= 8, rayons >= R/2).
        if (convexe)
            s.pleins.push_back(Etoile(g, cx, cy, 5 + static_cast<int>(U(g) * 36), s.R, s.R));
        else
            s.pleins.push_back(
                Etoile(g, cx, cy, 8 + static_cast<int>(U(g) * 40), 0.5 * s.R, s.R));
        double vx = cx, vy = cy, rv = 0;
        if (avecVide) {
            const double d = 0.1 * s.R * U(g), th = 2 * std::numbers::pi * U(g);
            vx = cx + d * std::cos(th);
            vy = cy + d * std::sin(th);
            rv = (0.1 + 0.15 * U(g)) * s.R;
            s.vides.push_back(Etoile(g, vx, vy, 3 + static_cast<int>(U(g) * 10), rv, rv));
        }
        AjouterTexte(s.texte, s.pleins[0]);
        for (const Polygone& v : s.vides) {
            s.texte += QStringLiteral("VIDE\r\n");
            AjouterTexte(s.texte, v);
        }

        // Charge dans le disque de rayon 0.38 R, hors du vide.
        double ex = 0, ey = 0;
        do {
            const double r = 0.38 * s.R * std::sqrt(U(g)), th = 2 * std::numbers::pi * U(g);
            ex = cx + r * std::cos(th);
            ey = cy + r * std::sin(th);
        } while (avecVide && std::hypot(ex - vx, ey - vy) < rv + 0.02 * s.R);
        const double N = 10 + 990 * U(g);

        TDonneesAppli DA;
        DA.InitDA();
        DA.Data.txtcoo = s.texte;
        DA.Data.TN = N;
        DA.Data.TMy = N * ex;
        DA.Data.TMx = -N * ey;
        DA.Data.maxiter = 1000;
        TFenetreCalculSansEcran F;
        Calculer(DA, F);
        if (!DA.Data.calcul_ok)
            continue;
        ++nbSolutions;
        ASSERT_EQ(DA.ResultatCalcul(), 1);

        const TDroite2D d = DA.Data.contours.AxN.drt;
        Moments m;
        for (const Polygone& p : s.pleins)
            Integrer(Decouper(p, d.a, d.b, d.c), 1, m);
        for (const Polygone& p : s.vides)
            Integrer(Decouper(p, d.a, d.b, d.c), -1, m);
        const double N2 = d.a * m.Sx + d.b * m.Sy + d.c * m.A;
        const double My2 = d.a * m.Jxx + d.b * m.Jxy + d.c * m.Sx;
        const double mMx2 = d.a * m.Jxy + d.b * m.Jyy + d.c * m.Sy;
        // Les moments rapportés à N·R : une charge près de l'origine donne
        // des moments presque nuls dont l'écart relatif n'aurait pas de sens.
        const double eN = std::fabs(N2 - N) / N;
        const double eMy = std::fabs(My2 - DA.Data.TMy) / (N * s.R);
        const double eMx = std::fabs(mMx2 + DA.Data.TMx) / (N * s.R);
        const double e = std::max({eN, eMy, eMx});
        const QString cas = QString::asprintf(
            "cas %d (%s, %s), %zu sommets, R = %.3f, centre (%.3f, %.3f), N = %.2f, "
            "excentricité (%.4f, %.4f), %d itérations : écarts N %.3g, My %.3g, Mx %.3g",
            k, convexe ? "convexe" : "concave", avecVide ? "avec vide" : "sans vide",
            s.pleins[0].size(), s.R, cx, cy, N, ex, ey, DA.Data.nbiter, eN, eMy, eMx);
        EXPECT_LE(e, 1e-3) << cas.toStdString();
        if (e > pire.valeur)
            pire = {e, cas};

        // Pas de traction : aucune contrainte listée ne doit être négative
        // au-delà des arrondis des points de l'axe.
        for (const TContour& c : DA.Data.contours.ctrs)
            for (double sigma : c.contraintes)
                EXPECT_GE(sigma, -1e-6 * DA.Data.contours.ctrmax) << cas.toStdString();
    }

    // Une recherche qui échouerait partout satisferait la propriété sans
    // rien prouver : la plupart des cas doivent aboutir.
    EXPECT_GE(nbSolutions, nbCas * 9 / 10);
    const QString bilan = QString::asprintf("%d solutions sur %d cas ; plus grand écart ", nbSolutions,
                                            nbCas)
                          + QString::asprintf("%.3g : ", pire.valeur) + pire.cas;
    RecordProperty("bilan", bilan.toStdString());
    std::fputs((bilan + QStringLiteral("\n")).toUtf8().constData(), stdout);
}

} // namespace
