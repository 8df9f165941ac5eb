// Charge dans le noyau central, au centre de gravité ou tout près : toute la
// section est comprimée. Au centre de gravité le champ est uniforme
// (a = b = 0), sans axe neutre ; tout près, son axe est si loin que la
// découpe s'y perdait. Le champ attendu est celui de la résistance des
// matériaux, σ = N/A + My·x/Iy − Mx·y/Ix, calculé ici à la main.
#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <numbers>
#include <ostream>

namespace {

// Carré de 1 m centré sur l'origine, sens horaire.
const QString Carre = QStringLiteral("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5\r\n0.5 -0.5");
// Rectangle de 2 m × 1.5 m centré.
const QString Rectangle = QStringLiteral("-1 -0.75\r\n-1 0.75\r\n1 0.75\r\n1 -0.75");
// Carré de 2 m percé d'un vide centré de 0.6 m.
const QString CarreVide = QStringLiteral("-1 -1\r\n-1 1\r\n1 1\r\n1 -1\r\nVIDE\r\n-0.3 -0.3\r\n"
                                         "-0.3 0.3\r\n0.3 0.3\r\n0.3 -0.3");
// L de 3 m² : (0,0) (0,2) (1,2) (1,1) (2,1) (2,0) ; centre de gravité
// (5/6, 5/6).
const QString Equerre = QStringLiteral("0 0\r\n0 2\r\n1 2\r\n1 1\r\n2 1\r\n2 0");

// Polygone régulier de n sommets inscrit dans le cercle de rayon 1, sens
// horaire, coordonnées écrites avec tous leurs chiffres.
QString Cercle(int n)
{
    QString t;
    for (int k = 0; k < n; ++k) {
        const double t0 = -2.0 * std::numbers::pi * k / n;
        t += QString::number(std::cos(t0), 'g', 17) + QLatin1Char(' ')
             + QString::number(std::sin(t0), 'g', 17) + QStringLiteral("\r\n");
    }
    return t;
}

double AireCercle(int n)
{
    return n / 2.0 * std::sin(2.0 * std::numbers::pi / n);
}

struct CasCentre {
    const char* nom;
    QString coo;
    double N, Mx, My;
    // Champ attendu σ = a·X + b·Y + c (kN/m²).
    double a, b, c;
    // Aire nette de la section.
    double aire;
};

void PrintTo(const CasCentre& k, std::ostream* os)
{
    *os << k.nom;
}

// Champ uniforme de la charge au centre de gravité.
CasCentre Uniforme(const char* nom, const QString& coo, double N, double Mx, double My, double aire)
{
    return CasCentre{nom, coo, N, Mx, My, 0.0, 0.0, N / aire, aire};
}

class Calcul : public ::testing::Test {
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

    TDonneesAppli DA;
    TFenetreCalculSansEcran F;
};

class ChargeCentree : public Calcul, public ::testing::WithParamInterface<CasCentre> {};

TEST_P(ChargeCentree, ToutLaSectionComprimeeEnEquilibre)
{
    const CasCentre& k = GetParam();
    Calculer(k.coo, k.N, k.Mx, k.My);
    ASSERT_EQ(DA.ResultatCalcul(), 1) << F.PnInfo.toStdString();
    EXPECT_TRUE(DA.Data.calcul_ok);
    const QRegularExpression statut(
        QStringLiteral("^Solution trouvée en (\\d+ itérations( \\+ \\d+ pas de Newton)?)$"));
    const QRegularExpressionMatch m = statut.match(F.PnInfo);
    ASSERT_TRUE(m.hasMatch()) << F.PnInfo.toStdString();
    EXPECT_TRUE(F.M.startsWith(QStringLiteral("Résultat en ") + m.captured(1) + QStringLiteral("\r\n")));
    EXPECT_EQ(F.NbDessins, 1);

    const TContours& c = DA.Data.contours;
    const double echelle = std::fabs(k.N / k.aire) / 1000.0;
    // Toute la section : chaque contour rendu entier, refermé par son premier
    // point ; chaque sommet porte la contrainte de la résistance des
    // matériaux. La découpe par un axe lointain, inchangée quand elle aboutit,
    // déplace les sommets de quelques 1E-9 m (équerre).
    for (const TContour& ctr : c.ctrs) {
        ASSERT_EQ(ctr.ptspos.size(), ctr.pts.size() + 1);
        ASSERT_EQ(ctr.contraintes.size(), ctr.pts.size());
        for (std::size_t j = 0; j < ctr.pts.size(); ++j) {
            const TV2R& p = ctr.pts[j].copt;
            EXPECT_NEAR(ctr.ptspos[j].X, p.X, 1e-6);
            EXPECT_NEAR(ctr.ptspos[j].Y, p.Y, 1e-6);
            const double attendu = (k.a * p.X + k.b * p.Y + k.c) / 1000.0;
            EXPECT_NEAR(ctr.contraintes[j], attendu, 1e-6 * echelle) << "sommet " << j;
        }
        EXPECT_EQ(ctr.ptspos.back().X, ctr.ptspos.front().X);
        EXPECT_EQ(ctr.ptspos.back().Y, ctr.ptspos.front().Y);
    }
    EXPECT_NEAR(c.cm.sxy, k.aire, 1e-9 * k.aire);

    // Équilibre du champ des contraintes montrées sur sa zone.
    const TDroite2D s = c.AxN.drt;
    const TCarMeca& z = c.cm;
    EXPECT_NEAR(s.a * z.hy + s.b * z.hx + s.c * z.sxy, k.N, 1e-6 * std::fabs(k.N));
    EXPECT_NEAR(s.a * z.jy + s.b * z.jxy + s.c * z.hy, k.My, 1e-6 * std::fabs(k.N));
    EXPECT_NEAR(s.a * z.jxy + s.b * z.jx + s.c * z.hx, -k.Mx, 1e-6 * std::fabs(k.N));
    // Le champ de la ligne d'équation est celui de la dernière itération.
    EXPECT_NEAR(DA.Data.axe.c, k.c, 1e-6 * std::fabs(k.c));
}

const double ACercle100 = AireCercle(100);

INSTANTIATE_TEST_SUITE_P(
    Cas, ChargeCentree,
    ::testing::Values(
        // Les champs exactement uniformes : la division par zéro d'autrefois.
        Uniforme("carre", Carre, 150, 0, 0, 1.0),
        Uniforme("rectangle", Rectangle, 150, 0, 0, 3.0),
        Uniforme("carre_evide", CarreVide, 150, 0, 0, 3.64),
        // Moments nuls, mais le polygone n'est symétrique qu'aux arrondis
        // près : axe à 1E15 m, découpe noyée dans les arrondis.
        Uniforme("cercle", Cercle(100), 150, 0, 0, ACercle100),
        Uniforme("cercle_my_infime", Cercle(100), 150, 0, 1e-15, ACercle100),
        Uniforme("carre_evide_my_infime", CarreVide, 150, 0, 1e-15, 3.64),
        Uniforme("carre_evide_mx_infime", CarreVide, 150, 1e-15, 0, 3.64),
        Uniforme("equerre_au_centre_de_gravite", Equerre, 150, -125, 125, 3.0),
        Uniforme("carre_my_tres_petit", Carre, 150, 0, 1e-12, 1.0),
        Uniforme("carre_my_infime", Carre, 150, 0, 1e-15, 1.0),
        // Dans le noyau, hors du centre : Ix = Iy = 1/12 pour le carré.
        CasCentre{"carre_mx_seul", Carre, 150, 10, 0, 0.0, -120.0, 150.0, 1.0},
        CasCentre{"carre_my_seul", Carre, 150, 0, 10, 120.0, 0.0, 150.0, 1.0},
        // Rectangle : Ix = 2·1.5³/12 = 0.5625, Iy = 1.5·2³/12 = 1.
        CasCentre{"rectangle_biaxial", Rectangle, 150, 9, 20, 20.0, -16.0, 50.0, 3.0}),
    [](const auto& info) { return std::string(info.param.nom); });

class ChargeAuCentre : public Calcul {};

TEST_F(ChargeAuCentre, CarreListeEtNote)
{
    Calculer(Carre, 150, 0, 0);
    // La moitié du chemin à chaque itération, comme pour une faible
    // excentricité : 23 itérations à la précision par défaut.
    EXPECT_EQ(F.PnInfo, QStringLiteral("Solution trouvée en 23 itérations"));
    EXPECT_EQ(F.M, QStringLiteral("Résultat en 23 itérations\r\n"
                                  "Equation de l'axe neutre :\r\n"
                                  " 0 * X + 0 * Y + 150 = 0\r\n"
                                  "        X              Y           contrainte (MPa)\r\n"
                                  "       -0.500         -0.500          0.150\r\n"
                                  "       -0.500          0.500          0.150\r\n"
                                  "        0.500          0.500          0.150\r\n"
                                  "        0.500         -0.500          0.150\r\n"));
    EXPECT_EQ(DA.Data.nbiter, 23);
    EXPECT_EQ(DA.Data.methode, TMethodeRecherche::Moyenne);
    EXPECT_EQ(DA.Data.axe.a, 0.0);
    EXPECT_EQ(DA.Data.axe.b, 0.0);
    EXPECT_NEAR(DA.Data.contours.ctrmax, 0.15, 1e-7);

    // La note écrit l'équation du champ telle que la liste, et les
    // caractéristiques de la section entière (Jx = Jy = 1/12 m⁴).
    const QStringList note = TexteNdc(QStringLiteral("P1"), DA).split(QStringLiteral("\r\n"));
    const auto i = note.indexOf(QStringLiteral("Résultat en 23 itérations"));
    ASSERT_GE(i, 0);
    ASSERT_GT(note.size(), i + 9);
    EXPECT_EQ(note[i + 1], QStringLiteral("Equation de l'axe neutre :"));
    EXPECT_EQ(note[i + 2], QStringLiteral(" 0 * X + 0 * Y + 150 = 0"));
    EXPECT_EQ(note[i + 4], QStringLiteral("Aire = 10000.0, Hx = 0, Hy = 0, Jx = 8333333, "
                                          "Jy = 8333333, Jxy = 0"));
    EXPECT_EQ(note[i + 7], QStringLiteral("       -0.500         -0.500          0.150"));
    EXPECT_EQ(note[i + 10], QStringLiteral("        0.500         -0.500          0.150"));
}

TEST_F(ChargeAuCentre, PeuDIterationsOuGrandePrecision)
{
    struct Cas {
        int maxiter;
        double precision;
        const char* statut;
    };
    const Cas cas[] = {
        // Une seule itération : déjà résolu par la méthode de Newton, sans
        // rien changer à ce qu'elle donnait.
        {1, 0.001, "Solution trouvée en 1 itérations + 34 pas de Newton"},
        // Deux itérations : le champ élastique de la section entière, point
        // de départ du complément, est déjà l'équilibre.
        {2, 0.001, "Solution trouvée en 2 itérations + 0 pas de Newton"},
        {9999, 0.0000001, "Solution trouvée en 36 itérations"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.statut);
        DA.Data.maxiter = k.maxiter;
        DA.Data.precision = k.precision;
        Calculer(Carre, 150, 0, 0);
        EXPECT_EQ(F.PnInfo, QString::fromUtf8(k.statut));
        ASSERT_EQ(DA.ResultatCalcul(), 1);
        for (const double s : DA.Data.contours.ctrs.at(0).contraintes)
            EXPECT_NEAR(s, 0.15, 1e-6);
    }
}

TEST_F(ChargeAuCentre, RienNeSurvitDUnCalculPrecedent)
{
    // Une zone partielle puis la charge au centre : la section entière,
    // puis de nouveau la zone partielle, identique à la première fois.
    Calculer(Carre, 100, 0, 30);
    ASSERT_EQ(DA.ResultatCalcul(), 1);
    const QString partiel = F.M;
    Calculer(Carre, 150, 0, 0);
    ASSERT_EQ(DA.ResultatCalcul(), 1);
    EXPECT_EQ(DA.Data.contours.ctrs.at(0).ptspos.size(), 5u);
    Calculer(Carre, 100, 0, 30);
    EXPECT_EQ(F.M, partiel);
}

// Sans solution, charge au centre ou non : le message et l'état d'avant
// restent, la reprise ne fabrique pas de solution.
struct CasSansSolution {
    const char* nom;
    QString coo;
    double N, Mx, My;
    QString statut;
};

void PrintTo(const CasSansSolution& k, std::ostream* os)
{
    *os << k.nom;
}

class CentreSansSolution : public Calcul, public ::testing::WithParamInterface<CasSansSolution> {};

TEST_P(CentreSansSolution, MessageInchange)
{
    const CasSansSolution& k = GetParam();
    Calculer(k.coo, k.N, k.Mx, k.My);
    EXPECT_EQ(F.PnInfo, k.statut);
    EXPECT_EQ(DA.ResultatCalcul(), -1);
    EXPECT_FALSE(DA.Data.calcul_ok);
    EXPECT_TRUE(F.M.isEmpty());
    EXPECT_EQ(DA.Data.axe, TDroite2D{});
}

INSTANTIATE_TEST_SUITE_P(
    Cas, CentreSansSolution,
    ::testing::Values(
        // Une traction ne se reporte pas sur une section qui n'en prend pas.
        CasSansSolution{"traction_au_centre", Carre, -150, 0, 0, TextesCalcul::SansTraction},
        CasSansSolution{"sens_trigonometrique",
                        QStringLiteral("-0.5 -0.5\r\n0.5 -0.5\r\n0.5 0.5\r\n-0.5 0.5"), 150, 0,
                        0, QStringLiteral("coordonnées, contour 1 (lignes 1 à 4) : saisi dans le sens inverse des aiguilles d'une montre")},
        // Un coin du carré de 0 à 2 : charge sur le bord, hors du noyau.
        CasSansSolution{"coin", QStringLiteral("0 0\r\n0 2\r\n2 2\r\n2 0"), 150, 0, 0,
                        QStringLiteral("pas trouvé de zone comprimée")}),
    [](const auto& info) { return std::string(info.param.nom); });

} // namespace
