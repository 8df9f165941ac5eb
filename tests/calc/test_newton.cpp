// Charges près du bord : quand l'itération moyennée ne se stabilise pas, la
// recherche est complétée par la méthode de Newton. Formes closes du
// rectangle et du coin, propriété sur des sections de toutes sortes chargées
// à 95 % et plus du chemin vers le bord de leur enveloppe convexe, ce que
// l'utilisateur voit d'un succès, et les échecs qui restent des échecs.
#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace {

// Semelle de 2 m × 1.5 m centrée sur l'origine, sens horaire.
const QString Semelle = QStringLiteral("-1 -0.75\r\n-1 0.75\r\n1 0.75\r\n1 -0.75");
// Carré de 1 m centré sur l'origine.
const QString Carre = QStringLiteral("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5\r\n0.5 -0.5");
const QString CarreTrigo = QStringLiteral("-0.5 -0.5\r\n0.5 -0.5\r\n0.5 0.5\r\n-0.5 0.5");
// Équerre : âme verticale de 0.5 m sur 3 m, aile horizontale de 2 m sur 0.5 m.
const QString Equerre = QStringLiteral("0 0\r\n0 3\r\n0.5 3\r\n0.5 0.5\r\n2 0.5\r\n2 0");
// Té : table de 2 m sur 0.2 m, âme de 0.3 m sur 1.8 m.
const QString Te = QStringLiteral(
    "-1 0.8\r\n-1 1\r\n1 1\r\n1 0.8\r\n0.15 0.8\r\n0.15 -1\r\n-0.15 -1\r\n-0.15 0.8");

class Completion : public ::testing::Test {
protected:
    void SetUp() override { DA.InitDA(); }

    void Calculer(const QString& coo, double N, double Mx, double My)
    {
        DA.Data.txtcoo = coo;
        DA.Data.TN = N;
        DA.Data.TMx = Mx;
        DA.Data.TMy = My;
        ::Calculer(DA, F);
    }

    // Plus grand écart à l'équilibre du champ de AxN sur la zone enregistrée,
    // par les intégrales du moteur : sur N, et sur les moments divisés par la
    // taille L de la section.
    double EcartEquilibre(double L) const
    {
        const TData& d = DA.Data;
        const TDroite2D s = d.contours.AxN.drt;
        const TCarMeca& m = d.contours.cm;
        const double N = d.TN;
        const double eN = std::fabs(s.a * m.hy + s.b * m.hx + s.c * m.sxy - N) / N;
        const double eMy = std::fabs(s.a * m.jy + s.b * m.jxy + s.c * m.hy - d.TMy) / (N * L);
        const double eMx = std::fabs(s.a * m.jxy + s.b * m.jx + s.c * m.hx + d.TMx) / (N * L);
        return std::max({eN, eMy, eMx});
    }

    TDonneesAppli DA;
    TFenetreCalculSansEcran F;
};

// ------------------------------------------------------------ Formes closes

TEST_F(Completion, SemelleChargeeA98PourCentDeSaDemiLargeur)
{
    // e = 0.98 m : bande comprimée de 3 × (1 − 0.98) = 0.06 m, contrainte
    // maximale 2N / (3 × 1.5 × 0.02) = 2222.2 kN/m², nulle sur x = 0.94.
    // Le départ du complément est l'itéré le plus proche de l'équilibre :
    // plus d'itérations moyennées en donnent un plus proche, moins de pas.
    for (const auto& [maxiter, pasAttendus] : {std::pair{100, 13}, std::pair{9999, 5}}) {
        SCOPED_TRACE(maxiter);
        DA.Data.maxiter = maxiter;
        Calculer(Semelle, 100, 0, 98);
        ASSERT_TRUE(DA.Data.calcul_ok) << F.PnInfo.toStdString();
        EXPECT_EQ(DA.ResultatCalcul(), 1);
        EXPECT_EQ(DA.Data.methode, TMethodeRecherche::Newton);
        const int pas = DA.Data.pas_newton;
        EXPECT_EQ(pas, pasAttendus);
        EXPECT_EQ(DA.Data.nbiter, maxiter);
        const QString iterations =
            QStringLiteral("%1 itérations + %2 pas de Newton").arg(maxiter).arg(pas);
        EXPECT_EQ(F.PnInfo, QStringLiteral("Solution trouvée en ") + iterations);
        EXPECT_EQ(F.M, QStringLiteral("Résultat en ") + iterations
                           + QStringLiteral("\r\n"
                                            "Equation de l'axe neutre :\r\n"
                                            " 3.704E4 * X + 0 * Y + -3.481E4 = 0\r\n"
                                            "        X              Y           contrainte (MPa)\r\n"
                                            "        0.940          0.750          0.000\r\n"
                                            "        1.000          0.750          2.222\r\n"
                                            "        1.000         -0.750          2.222\r\n"
                                            "        0.940         -0.750          0.000\r\n"));
        const TDroite2D axe = DA.Data.axe;
        EXPECT_NEAR(-axe.c / axe.a, 0.94, 1e-9);
        EXPECT_EQ(axe.b, 0.0);
        EXPECT_NEAR(DA.Data.contours.ctrmax, 2 * 100.0 / (3 * 1.5 * 0.02) / 1000, 1e-9);
        // Dessin, note et contraintes sont ceux de l'axe final.
        EXPECT_EQ(DA.Data.contours.AxN.drt, axe);
        EXPECT_NEAR(DA.Data.contours.cm.sxy, 0.06 * 1.5, 1e-12);
        EXPECT_LE(EcartEquilibre(2), 1e-9);
        EXPECT_TRUE(TexteNdc(QStringLiteral("C1"), DA).contains(
            QStringLiteral("\r\nRésultat en ") + iterations + QStringLiteral("\r\n")));
        EXPECT_TRUE(TexteNdc(QStringLiteral("C1"), DA).contains(QStringLiteral("\r\nAire = 900.0, ")));
    }
}

// Charge sur la diagonale du carré de 1 m, à u du coin : zone comprimée
// triangulaire de côtés 4u, contrainte au coin 3N / (8u²).
class CoinDuCarre : public Completion, public ::testing::WithParamInterface<double> {};

TEST_P(CoinDuCarre, TriangleDeCoin)
{
    const double e = GetParam(), u = 0.5 - e, N = 100;
    Calculer(Carre, N, -N * e, N * e);
    ASSERT_TRUE(DA.Data.calcul_ok) << F.PnInfo.toStdString();
    EXPECT_NEAR(DA.Data.contours.ctrmax, 3 * N / (8 * u * u) / 1000, 1e-9 * 3 * N / (8 * u * u));
    const TContour& ctr = DA.Data.contours.ctrs.at(0);
    ASSERT_EQ(ctr.ptspos.size(), 4u);
    ASSERT_EQ(ctr.contraintes.size(), 3u);
    // L'axe coupe les deux côtés du coin à 4u de celui-ci.
    std::vector<double> coupes;
    for (std::size_t j = 0; j < 3; ++j) {
        const TV2R p = ctr.ptspos[j];
        if (std::fabs(ctr.contraintes[j]) < 1e-9 * DA.Data.contours.ctrmax)
            coupes.push_back(std::min(p.X, p.Y));
        else
            EXPECT_NEAR(p.X + p.Y, 1.0, 1e-12);
    }
    ASSERT_EQ(coupes.size(), 2u);
    for (double x : coupes)
        EXPECT_NEAR(x, 0.5 - 4 * u, 1e-9);
    EXPECT_LE(EcartEquilibre(1), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Excentricites, CoinDuCarre, ::testing::Values(0.49, 0.495));

// Cas que l'itération moyennée ne résout pas, chacun pour une autre raison.
struct CasComplete {
    const char* nom;
    QString coo;
    double N, Mx, My;
    double L;
    int nbiter; // itérations moyennées annoncées
    int pas;    // pas de Newton annoncés
};

class Completes : public Completion, public ::testing::WithParamInterface<CasComplete> {};

TEST_P(Completes, SolutionEquilibreeEtAnnoncee)
{
    const CasComplete& k = GetParam();
    Calculer(k.coo, k.N, k.Mx, k.My);
    ASSERT_TRUE(DA.Data.calcul_ok) << F.PnInfo.toStdString();
    EXPECT_EQ(DA.Data.methode, TMethodeRecherche::Newton);
    EXPECT_EQ(DA.Data.nbiter, k.nbiter);
    EXPECT_EQ(DA.Data.pas_newton, k.pas);
    EXPECT_EQ(F.PnInfo, QStringLiteral("Solution trouvée en %1 itérations + %2 pas de Newton")
                            .arg(k.nbiter)
                            .arg(k.pas));
    EXPECT_LE(EcartEquilibre(k.L), 1e-6);
    for (const TContour& c : DA.Data.contours.ctrs) {
        // Pas de traction : les sommets listés sont comprimés ou sur l'axe.
        for (double s : c.contraintes)
            EXPECT_GE(s, -1e-9 * DA.Data.contours.ctrmax);
        // Aucun sommet répété.
        for (std::size_t j = 1; j < c.ptspos.size(); ++j)
            EXPECT_FALSE(c.ptspos[j].X == c.ptspos[j - 1].X && c.ptspos[j].Y == c.ptspos[j - 1].Y)
                << "sommet " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Completes,
    ::testing::Values(
        // Charge dans l'angle rentrant, hors de la matière mais dans
        // l'enveloppe convexe : les deux bouts de l'équerre la portent.
        CasComplete{"equerre_angle_rentrant", Equerre, 100, -186, 112, 3, 100, 10},
        // L'axe moyenné quitte la section à la 61e itération (zone vide).
        CasComplete{"te_zone_perdue", Te, 100, -36.7, 78.8, 2, 61, 11},
        // Premier sommet saisi dans la zone comprimée : la fermeture de la
        // polyligne ne le répète pas dans la liste.
        CasComplete{"semelle_premier_sommet_comprime",
                    QStringLiteral("1 -0.75\r\n-1 -0.75\r\n-1 0.75\r\n1 0.75"), 100, 0, 98, 2,
                    100, 13}),
    [](const auto& info) { return std::string(info.param.nom); });

// Une itération permise, ou aucune (fichier) : le champ élastique de la
// section entière, déjà solution, termine la recherche.
TEST_F(Completion, UneIterationPermiseLeChampElastiqueSuffit)
{
    for (const int maxiter : {0, 1}) {
        SCOPED_TRACE(maxiter);
        DA.Data.maxiter = maxiter;
        Calculer(Carre, 100, 0, 5);
        ASSERT_TRUE(DA.Data.calcul_ok) << F.PnInfo.toStdString();
        EXPECT_EQ(DA.Data.nbiter, maxiter);
        EXPECT_EQ(DA.Data.methode, TMethodeRecherche::Newton);
        EXPECT_EQ(F.PnInfo, QStringLiteral("Solution trouvée en %1 itérations + %2 pas de Newton")
                                .arg(maxiter)
                                .arg(DA.Data.pas_newton));
        EXPECT_NEAR(DA.Data.axe.a, 60, 1e-9);
        EXPECT_NEAR(DA.Data.axe.c, 100, 1e-9);
    }
}

TEST_F(Completion, UneSolutionMoyenneeResteMoyennee)
{
    Calculer(Carre, 100, 0, 5);
    ASSERT_TRUE(DA.Data.calcul_ok);
    EXPECT_EQ(DA.Data.methode, TMethodeRecherche::Moyenne);
    EXPECT_EQ(DA.Data.pas_newton, 0);
    EXPECT_EQ(F.PnInfo, QStringLiteral("Solution trouvée en 23 itérations"));
    // Un calcul complété puis un calcul moyenné : rien du premier ne reste.
    Calculer(Semelle, 100, 0, 98);
    ASSERT_EQ(DA.Data.methode, TMethodeRecherche::Newton);
    Calculer(Carre, 100, 0, 5);
    EXPECT_EQ(DA.Data.methode, TMethodeRecherche::Moyenne);
    EXPECT_EQ(DA.Data.pas_newton, 0);
    EXPECT_TRUE(TexteNdc(QStringLiteral("C1"), DA).contains(
        QStringLiteral("\r\nRésultat en 23 itérations\r\n")));
}

// ------------------------------------------------------------ Échecs

struct CasEchec {
    const char* nom;
    QString coo;
    double N, Mx, My;
    QString statut;
    TMethodeRecherche methode;
};

class EchecsCompletes : public Completion, public ::testing::WithParamInterface<CasEchec> {};

TEST_P(EchecsCompletes, MessageEtEtatDeLIterationMoyennee)
{
    const CasEchec& k = GetParam();
    Calculer(k.coo, k.N, k.Mx, k.My);
    EXPECT_FALSE(DA.Data.calcul_ok);
    EXPECT_EQ(DA.ResultatCalcul(), -1);
    EXPECT_EQ(F.PnInfo, k.statut);
    EXPECT_TRUE(F.M.isEmpty());
    EXPECT_EQ(DA.Data.axe, TDroite2D{});
    EXPECT_EQ(DA.Data.methode, k.methode);
    // La note d'un échec ne parle pas de pas de Newton.
    EXPECT_FALSE(TexteNdc(QStringLiteral("C1"), DA).contains(QStringLiteral("Newton")));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, EchecsCompletes,
    ::testing::Values(
        // Dans la boîte englobante, hors de l'enveloppe convexe : aucun champ
        // de compression n'y a sa résultante.
        CasEchec{"hors_enveloppe", Equerre, 100, -180, 130,
                 QStringLiteral("pas de convergence, contrôlez le résultat"),
                 TMethodeRecherche::Newton},
        // L'axe moyenné quitte la section ; le complément ne trouve rien non
        // plus, et le message reste celui de l'itération moyennée.
        CasEchec{"hors_enveloppe_zone_perdue", Equerre, 100, -280, 180,
                 QStringLiteral("pas trouvé de zone comprimée"), TMethodeRecherche::Newton},
        // Section saisie à l'envers : refusée, ni itération ni complément.
        CasEchec{"sens_trigonometrique", CarreTrigo, 100, 0, 5,
                 QStringLiteral("coordonnées, contour 1 (lignes 1 à 4) : saisi dans le sens inverse des aiguilles d'une montre"), TMethodeRecherche::Moyenne},
        CasEchec{"hors_boite", Semelle, 100, 0, 101, QStringLiteral("PAS DE SOLUTION"),
                 TMethodeRecherche::Moyenne}),
    [](const auto& info) { return std::string(info.param.nom); });

// L'échec du complément laisse l'état de la dernière itération moyennée :
// l'axe de la dernière découpe est celui que donne l'itération seule,
// refaite ici pas à pas, et non un essai de la méthode de Newton.
TEST_F(Completion, UnEchecMontreLaDerniereIterationMoyennee)
{
    const double N = 100, Mx = -180, My = 130;
    Calculer(Equerre, N, Mx, My);
    ASSERT_EQ(F.PnInfo, QStringLiteral("pas de convergence, contrôlez le résultat"));
    ASSERT_EQ(DA.Data.methode, TMethodeRecherche::Newton);

    TContours c;
    c.LoadFromString(Equerre);
    const Txy P(My / N, -Mx / N);
    TDroite2D axe{0, -1, 1}, prec{0, 0, 0};
    for (int i = 1; i <= 100; ++i) {
        ASSERT_TRUE(c.CarMecaContoursComprimes(axe, P));
        if (i == 100)
            break;
        const TCarMeca& m = c.cm;
        const double A = m.sxy, Hx = m.hx, Hy = m.hy;
        const double p1 = Hx * Hx - A * m.jx, p2 = Hy * Hy - A * m.jy, p3 = Hx * Hy - A * m.jxy;
        const double q1 = N * Hx + Mx * A, q2 = N * Hy - My * A, D = p1 * p2 - p3 * p3;
        TDroite2D t;
        t.a = ((q2 * p1 - q1 * p3) / D + prec.a) / 2;
        t.b = ((q1 * p2 - q2 * p3) / D + prec.b) / 2;
        t.c = ((N - t.a * Hy - t.b * Hx) / A + prec.c) / 2;
        prec = t;
        axe = t;
    }
    const TContours& r = DA.Data.contours;
    EXPECT_EQ(r.AxN.drt, c.AxN.drt);
    EXPECT_EQ(r.cm.sxy, c.cm.sxy);
    EXPECT_EQ(r.cm.jxy, c.cm.jxy);
    ASSERT_EQ(r.ctrs.size(), 1u);
    EXPECT_EQ(r.ctrs[0].ptspos.size(), c.ctrs[0].ptspos.size());
}

// ------------------------------------------------------------ Propriété

struct Pt2 {
    double x, y;
};
using Polygone = std::vector<Pt2>; // sens horaire

struct Section {
    const char* nom;
    std::vector<Polygone> pleins;
    std::vector<Polygone> vides;
};

Polygone Rectangle(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

Polygone Cercle(double cx, double cy, double r, int n)
{
    Polygone p;
    for (int i = 0; i < n; ++i) {
        const double th = -2 * std::numbers::pi * i / n;
        p.push_back({cx + r * std::cos(th), cy + r * std::sin(th)});
    }
    return p;
}

QString Texte(const Section& s)
{
    QString t;
    bool premier = true;
    const auto ajouter = [&](const Polygone& p, const QString& mot) {
        if (!premier)
            t += mot + QStringLiteral("\r\n");
        premier = false;
        for (const Pt2& q : p)
            t += QString::asprintf("%.17g %.17g\r\n", q.x, q.y);
    };
    for (const Polygone& p : s.pleins)
        ajouter(p, QStringLiteral("PLEIN"));
    for (const Polygone& p : s.vides)
        ajouter(p, QStringLiteral("VIDE"));
    return t;
}

double Vectoriel(Pt2 o, Pt2 a, Pt2 b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Enveloppe convexe (chaîne monotone), sens trigonométrique.
Polygone Enveloppe(std::vector<Pt2> p)
{
    std::sort(p.begin(), p.end(),
              [](Pt2 a, Pt2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    Polygone h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Vectoriel(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Vectoriel(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// Centre de gravité de la section nette, par les formules de Green.
Pt2 Centre(const Section& s)
{
    double A = 0, Sx = 0, Sy = 0;
    const auto ajouter = [&](const Polygone& p, double signe) {
        for (std::size_t i = 0; i < p.size(); ++i) {
            const Pt2 a = p[i], b = p[(i + 1) % p.size()];
            const double w = -signe * (a.x * b.y - b.x * a.y);
            A += w / 2;
            Sx += w * (a.x + b.x) / 6;
            Sy += w * (a.y + b.y) / 6;
        }
    };
    for (const Polygone& p : s.pleins)
        ajouter(p, 1);
    for (const Polygone& p : s.vides)
        ajouter(p, -1);
    return {Sx / A, Sy / A};
}

// Distance de c au bord de l'enveloppe h dans la direction (ux, uy).
double DistanceAuBord(const Polygone& h, Pt2 c, double ux, double uy)
{
    double t = 1e300;
    for (std::size_t i = 0; i < h.size(); ++i) {
        const Pt2 a = h[i], b = h[(i + 1) % h.size()];
        const double nx = b.y - a.y, ny = a.x - b.x; // normale extérieure
        const double nu = nx * ux + ny * uy;
        if (nu > 0)
            t = std::min(t, (nx * (a.x - c.x) + ny * (a.y - c.y)) / nu);
    }
    return t;
}

TEST_F(Completion, ProprieteChargesPresDuBordDeLEnveloppe)
{
    const std::vector<Section> formes = {
        {"rectangle", {Rectangle(-1, -0.75, 1, 0.75)}, {}},
        {"equerre", {{{0, 0}, {0, 3}, {0.5, 3}, {0.5, 0.5}, {2, 0.5}, {2, 0}}}, {}},
        {"te",
         {{{-1, 0.8}, {-1, 1}, {1, 1}, {1, 0.8}, {0.15, 0.8}, {0.15, -1}, {-0.15, -1}, {-0.15, 0.8}}},
         {}},
        {"cercle", {Cercle(0.2, -0.1, 1.3, 64)}, {}},
        {"carre_evide", {Rectangle(-1, -1, 1, 1)}, {Rectangle(-0.5, -0.4, 0.6, 0.5)}},
        {"anneau", {Cercle(0, 0, 2, 48)}, {Cercle(0, 0, 1.6, 48)}},
        {"deux_semelles", {Rectangle(-2, -0.5, -1, 0.5), Rectangle(1, -0.5, 2, 0.5)}, {}},
    };
    std::mt19937 g(11);
    std::uniform_real_distribution<double> U(0, 1);
    int nb = 0, nbNewton = 0, pasMax = 0;
    double pireNewton = 0, pireMoyenne = 0;
    for (const Section& s : formes) {
        const QString texte = Texte(s);
        std::vector<Pt2> tous;
        for (const Polygone& p : s.pleins)
            tous.insert(tous.end(), p.begin(), p.end());
        double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
        for (const Pt2& p : tous) {
            xmin = std::min(xmin, p.x);
            xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }
        const double L = std::max(xmax - xmin, ymax - ymin);
        const Polygone h = Enveloppe(tous);
        const Pt2 c = Centre(s);
        for (int k = 0; k < 40; ++k) {
            const double th = 2 * std::numbers::pi * U(g);
            const double ux = std::cos(th), uy = std::sin(th);
            const double t = DistanceAuBord(h, c, ux, uy);
            for (const double f : {0.95, 0.98, 0.99, 0.995}) {
                const double ex = c.x + f * t * ux, ey = c.y + f * t * uy, N = 100;
                Calculer(texte, N, -N * ey, N * ex);
                ++nb;
                const std::string cas =
                    QString::asprintf("%s, direction %.4f rad, %.3f du chemin : ", s.nom, th, f)
                        .toStdString()
                    + F.PnInfo.toStdString();
                ASSERT_TRUE(DA.Data.calcul_ok) << cas;
                const double e = EcartEquilibre(L);
                // N·σ(P) = ∫σ² : le point de passage est comprimé.
                const TDroite2D d = DA.Data.contours.AxN.drt;
                EXPECT_GT(d.a * ex + d.b * ey + d.c, 0.0) << cas;
                for (const TContour& ctr : DA.Data.contours.ctrs)
                    for (double sigma : ctr.contraintes)
                        EXPECT_GE(sigma, -1e-9 * DA.Data.contours.ctrmax) << cas;
                if (DA.Data.methode == TMethodeRecherche::Newton) {
                    ++nbNewton;
                    pasMax = std::max(pasMax, static_cast<int>(DA.Data.pas_newton));
                    EXPECT_LE(e, 1e-6) << cas;
                    pireNewton = std::max(pireNewton, e);
                } else {
                    // Les solutions de l'itération moyennée restent ce
                    // qu'elles étaient : son arrêt sur la variation relative
                    // laisse jusqu'à ~2e-5 près du bord.
                    EXPECT_LE(e, 1e-4) << cas;
                    pireMoyenne = std::max(pireMoyenne, e);
                }
            }
        }
    }
    // Le complément doit avoir servi : la plupart de ces charges sont hors
    // de portée de l'itération moyennée.
    EXPECT_GE(nbNewton, nb / 2);
    EXPECT_LE(pasMax, 50);
    const QString bilan = QString::asprintf(
        "%d cas, %d complétés par Newton (au plus %d pas) ; plus grands écarts : %.3g (Newton), "
        "%.3g (moyenne)",
        nb, nbNewton, pasMax, pireNewton, pireMoyenne);
    RecordProperty("bilan", bilan.toStdString());
    std::fputs((bilan + QStringLiteral("\n")).toUtf8().constData(), stdout);
}

} // namespace
