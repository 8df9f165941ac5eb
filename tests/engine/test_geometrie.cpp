// Géométrie plane : vecteurs, matrices, repère local d'une droite et
// caractéristiques mécaniques d'une polyligne fermée.
#include "engine/UtilsGeom.h"
#include "engine/UtilsVect.h"
#include "util/Erreurs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double Eps = 1e-12;

void AttendrePoint(TV2R obtenu, TV2R attendu, const char* quoi)
{
    EXPECT_NEAR(obtenu.X, attendu.X, Eps) << quoi;
    EXPECT_NEAR(obtenu.Y, attendu.Y, Eps) << quoi;
}

// ---------------------------------------------------------------------------
// Vecteurs et matrices

TEST(Vecteurs, IndicesUnEtDeuxDesignentXEtY)
{
    TV2R p(3.0, -4.0);
    // Indices start at one: [1] is X and [2] is Y. The operator returns a writable reference, as
    // the assignment read back through p.Y shows.
    EXPECT_EQ(p[1], 3.0);
    EXPECT_EQ(p[2], -4.0);
    p[2] = 7.0;
    EXPECT_EQ(p.Y, 7.0);
    // Braces fill the matrix row by row, so {1, 2, 3, 4} gives M11 = 1, M12 = 2, M21 = 3, M22 = 4,
    // and m(i, j) reads row i, column j.
    TV2x2R m{1.0, 2.0, 3.0, 4.0};
    EXPECT_EQ(m(1, 2), 2.0);
    EXPECT_EQ(m(2, 1), 3.0);
}

TEST(Vecteurs, NormerRendLaNormeEtLeVecteurUnitaire)
{
    TV2R p(3.0, -4.0);
    double d = 0.0;
    // Normer divides the vector by its norm in place and writes that norm to d: √(3² + 4²) = 5, so
    // (3, −4) becomes (0.6, −0.8).
    ASSERT_TRUE(Normer(p, d));
    EXPECT_DOUBLE_EQ(d, 5.0);
    AttendrePoint(p, TV2R(0.6, -0.8), "(3, -4) normé");
}

TEST(Vecteurs, NormerUnVecteurPresqueNulNeLeModifiePas)
{
    TV2R p(1e-31, 0.0);
    double d = -1.0;
    // Below its threshold Normer returns false and leaves the vector as it was. It still writes
    // the norm, so d goes from −1 to 1e-31; only the return value tells the two outcomes apart.
    EXPECT_FALSE(Normer(p, d));
    EXPECT_EQ(p, TV2R(1e-31, 0.0));
    EXPECT_DOUBLE_EQ(d, 1e-31);
}

TEST(Vecteurs, UnDepassementLeveUneErreurAuLieuDeRendreUnInfini)
{
    const TV2R grand(1e200, 0.0);
    // Each operation goes past the largest double, about 1.8e308: 1e200² = 1e400, 1e308 + 1e308 =
    // 2e308, −1e308 − 1e308 = −2e308 and 1e10 · 1e300 = 1e310. Each must throw EErrArithmetique
    // rather than yield an infinity.
    EXPECT_THROW(NormeCarree(grand), EErrArithmetique);
    EXPECT_THROW(Norme(grand), EErrArithmetique);
    EXPECT_THROW(TV2R(1e308, 0.0) + TV2R(1e308, 0.0), EErrArithmetique);
    EXPECT_THROW(TV2R(-1e308, 0.0) - TV2R(1e308, 0.0), EErrArithmetique);
    EXPECT_THROW(1e10 * TV2R(0.0, 1e300), EErrArithmetique);
}

TEST(Matrices, ProduitsEtTransposeeGardentLeurSens)
{
    // Matrices non symétriques et qui ne commutent pas : une inversion
    // d'indices ou d'ordre se voit.
    const TV2x2R A{1.0, 2.0, 3.0, 4.0};
    const TV2x2R B{0.0, 1.0, 5.0, -2.0};
    // With A = [1 2; 3 4] and B = [0 1; 5 −2], the first row of A·B is (1·0 + 2·5, 1·1 + 2·(−2)) =
    // (10, −3). B·A differs, so swapped operands fail the check.
    EXPECT_EQ(ProduitMat(A, B), (TV2x2R{10.0, -3.0, 20.0, -5.0}));
    EXPECT_EQ(ProduitMat(B, A), (TV2x2R{3.0, 4.0, -1.0, 2.0}));

    TV2x2R M = B;
    // PreMultiplier replaces M by the left product A·M, not by M·A.
    PreMultiplier(M, A);
    EXPECT_EQ(M, ProduitMat(A, B));

    // MatVect gives A·v = (1 − 2, 3 − 4) = (−1, −1). MatTVect uses the transpose, Aᵀ·v = (1 − 3, 2
    // − 4) = (−2, −2).
    EXPECT_EQ(MatVect(A, TV2R(1.0, -1.0)), TV2R(-1.0, -1.0));
    EXPECT_EQ(MatTVect(A, TV2R(1.0, -1.0)), TV2R(-2.0, -2.0));
}

// ---------------------------------------------------------------------------
// Matrice de changement de base d'un segment

TEST(ChangementBase, LigneUnLeLongDuSegmentLigneDeuxAGauche)
{
    double L = 0.0;
    // From (1, 1) to (4, 5) the difference is (3, 4), so L = 5. Row one is the unit direction
    // (0.6, 0.8), and row two is that direction turned a quarter turn counter-clockwise, (−0.8,
    // 0.6).
    const TV2x2R m = MatChangementBase(TV2R(1.0, 1.0), TV2R(4.0, 5.0), L);
    EXPECT_DOUBLE_EQ(L, 5.0);
    EXPECT_NEAR(m.M11, 0.6, Eps);
    EXPECT_NEAR(m.M12, 0.8, Eps);
    EXPECT_NEAR(m.M21, -0.8, Eps);
    EXPECT_NEAR(m.M22, 0.6, Eps);
    // Un point à gauche du sens P0 -> P1 a une seconde coordonnée positive.
    const TV2R gauche = MatVect(m, TV2R(0.0, 5.0) - TV2R(1.0, 1.0));
    EXPECT_GT(gauche.Y, 0.0);
}

TEST(ChangementBase, SegmentDeLongueurNulleNEstPasUneErreur)
{
    double L = -1.0;
    // Coincident points give L = 0 and an all-zero matrix without throwing, so only L tells a
    // degenerate segment apart.
    const TV2x2R m = MatChangementBase(TV2R(2.0, 3.0), TV2R(2.0, 3.0), L);
    EXPECT_EQ(L, 0.0);
    EXPECT_EQ(m, TV2x2R{});
}

TEST(ChangementBase, EchecArithmetiqueSignaleMCB22)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Four failure cases: the difference overflows (2e308), the squared norm overflows (2 ·
    // (1e160)² = 2e320), or an input is NaN or infinite. Each must raise the same error, with
    // message MCB22.
    const struct {
        TV2R P0, P1;
        const char* quoi;
    } cas[] = {
        {TV2R(-1e308, 0.0), TV2R(1e308, 0.0), "différence hors des réels"},
        {TV2R(0.0, 0.0), TV2R(1e160, 1e160), "carré de la norme hors des réels"},
        {TV2R(0.0, 0.0), TV2R(nan, 1.0), "NaN"},
        {TV2R(inf, 0.0), TV2R(1.0, 1.0), "infini"},
    };
    // A try block is used instead of EXPECT_THROW so the message can be checked. ADD_FAILURE is
    // non-fatal, so a case that does not throw is reported and the loop goes on to the rest.
    for (const auto& c : cas) {
        double L = 0.0;
        try {
            MatChangementBase(c.P0, c.P1, L);
            ADD_FAILURE() << c.quoi << " : aucune erreur";
        } catch (const EErrArithmetique& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("MCB22")) << c.quoi;
        }
    }
}

// ---------------------------------------------------------------------------
// Droite et repère local

struct CasRepere {
    // Coefficients of the line a·X + b·Y + c = 0, followed by the expected flag, origin,
    // change-of-basis matrix and local image of (5, 3).
    double a, b, c;
    bool horiz;
    TV2R ori;
    TV2x2R mcb;
    TV2R local53; // coordonnées locales du point (5, 3)
};

class RepereDroite : public ::testing::TestWithParam<CasRepere> {};

TEST_P(RepereDroite, OrigineMatriceEtCoordonneesLocales)
{
    const CasRepere& k = GetParam();
    // The constructor keeps the coefficients in drt and their a² + b² in a2b2.
    TDrt2D d(k.a, k.b, k.c);
    EXPECT_EQ(d.drt, (TDroite2D{k.a, k.b, k.c}));
    EXPECT_DOUBLE_EQ(d.a2b2, k.a * k.a + k.b * k.b);
    EXPECT_EQ(d.DrtHoriz, k.horiz);
    AttendrePoint(d.Ori, k.ori, "Ori");
    EXPECT_NEAR(d.mcb.M11, k.mcb.M11, Eps);
    EXPECT_NEAR(d.mcb.M12, k.mcb.M12, Eps);
    EXPECT_NEAR(d.mcb.M21, k.mcb.M21, Eps);
    EXPECT_NEAR(d.mcb.M22, k.mcb.M22, Eps);
    const TV2R L = d.VersLocal(TV2R(5.0, 3.0));
    AttendrePoint(L, k.local53, "(5, 3) en local");
    // VersGlobal undoes VersLocal, so the round trip must give back (5, 3).
    AttendrePoint(d.VersGlobal(L), TV2R(5.0, 3.0), "aller-retour");
}

// In the four cases below, a line with |a| ≤ |b| is flagged horizontal and takes its origin at (0,
// CalY(0)); otherwise the origin is (CalX(0), 0). For −2X + Y + 4 = 0, (5, 3) − (2, 0) = (3, 3)
// maps to ((3 + 6)/√5, (−6 + 3)/√5) = (9/√5, −3/√5).
const double r = std::sqrt(0.5);
const double r5 = std::sqrt(5.0);
INSTANTIATE_TEST_SUITE_P(
    Droites, RepereDroite,
    ::testing::Values(
        // Y = 1 : repère global translaté.
        CasRepere{0, -1, 1, true, {0, 1}, {1, 0, 0, 1}, {5, 2}},
        // X = 2 : premier axe vers les Y croissants.
        CasRepere{1, 0, -2, false, {2, 0}, {0, 1, -1, 0}, {3, -3}},
        // |a| = |b| : traitée comme horizontale, origine par CalY.
        CasRepere{1, 1, 0, true, {0, 0}, {r, -r, r, r}, {2 * r, 8 * r}},
        // Droite raide décalée : origine sur l'axe X, P = (CalX(1), 1).
        CasRepere{-2, 1, 4, false, {2, 0}, {1 / r5, 2 / r5, -2 / r5, 1 / r5}, {9 / r5, -3 / r5}}));

TEST(RepereDroiteProprietes, SecondeCoordonneeEstLaDistanceSigneeALaDroite)
{
    // Droites des deux familles (horizontale ou raide), signes variés.
    const TDroite2D droites[] = {{0.3, -1, 1.1}, {-1, 0.4, 1.3}, {2, 2, -5}, {-7, -0.01, 3},
                                 {0.001, 50, -20}};
    const TV2R points[] = {{0, 0}, {5, 3}, {-2.5, 7}, {100, -40}};
    // Every line is checked against every point. The bound is 1e-9 because coordinates reach 100
    // and coefficients reach 50.
    for (const TDroite2D& dr : droites) {
        TDrt2D d(dr.a, dr.b, dr.c);
        EXPECT_NEAR(dr.a * d.Ori.X + dr.b * d.Ori.Y + dr.c, 0.0, 1e-9) << "Ori sur la droite";
        const double norme = std::sqrt(dr.a * dr.a + dr.b * dr.b);
        for (const TV2R& p : points) {
            const TV2R L = d.VersLocal(p);
            // Only the magnitude of the second coordinate is compared with |a·X + b·Y + c| / √(a²
            // + b²), the distance to the line.
            EXPECT_NEAR(std::fabs(L.Y), std::fabs(dr.a * p.X + dr.b * p.Y + dr.c) / norme, 1e-9);
            AttendrePoint(d.VersGlobal(L), p, "aller-retour");
        }
        // Premier axe le long de la droite, vers les X (ou Y) croissants.
        const TV2R dir(d.mcb.M11, d.mcb.M12);
        // The first row is orthogonal to the normal (a, b), so it runs along the line. DrtHoriz
        // then picks which of its coordinates must be positive.
        EXPECT_NEAR(dr.a * dir.X + dr.b * dir.Y, 0.0, 1e-12);
        EXPECT_GT(d.DrtHoriz ? dir.X : dir.Y, 0.0);
    }
}

TEST(RepereDroiteProprietes, CalXCalY)
{
    // For 2X − 4Y + 8 = 0, CalX(1) solves 2X − 4 + 8 = 0, giving X = −2. CalY(2) solves 4 − 4Y + 8
    // = 0, giving Y = 3.
    const TDrt2D d(2, -4, 8);
    EXPECT_DOUBLE_EQ(d.CalX(1.0), -2.0);
    EXPECT_DOUBLE_EQ(d.CalY(2.0), 3.0);
}

TEST(RepereDroiteEchecs, DroiteSansDirectionLeveLaDivisionParZero)
{
    TDrt2D d(0, -1, 1);
    const TDrt2D avant = d;
    try {
        // a = b = 0 gives the line no direction, so the call must throw DivisionParZero.
        d.InitDrt(0, 0, 1);
        FAIL() << "a = b = 0 accepté";
    } catch (const EErrArithmetique& e) {
        EXPECT_EQ(e.Message(), Erreurs::DivisionParZero);
    }
    // L'objet n'est pas laissé à moitié réinitialisé.
    EXPECT_EQ(d.drt, avant.drt);
    EXPECT_EQ(d.Ori, avant.Ori);
    EXPECT_EQ(d.mcb, avant.mcb);
}

TEST(RepereDroiteEchecs, CalXEtCalYRefusentLeurDiviseurNul)
{
    const TDrt2D horizontale(0, -1, 1);
    const TDrt2D verticale(1, 0, -2);
    // CalX divides by a and CalY divides by b. A horizontal line has a = 0 and a vertical one has
    // b = 0, so both calls must throw rather than return an infinity.
    EXPECT_THROW(horizontale.CalX(0.0), EErrArithmetique);
    EXPECT_THROW(verticale.CalY(0.0), EErrArithmetique);
}

TEST(RepereDroiteEchecs, CoefficientsNonFinisOuDemesuresRefuses)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN in a, an infinite c, an infinite a, and a = 1e200, whose square 1e400 overflows a² + b².
    const TDroite2D cas[] = {{nan, 1, 0}, {0, 1, inf}, {inf, 1, 0}, {1e200, 1, 0}};
    for (const TDroite2D& c : cas) {
        TDrt2D d;
        EXPECT_THROW(d.InitDrt(c.a, c.b, c.c), EErrArithmetique) << c.a << " " << c.b << " " << c.c;
        // After the throw, the default object must still hold finite origin and matrix values.
        EXPECT_TRUE(std::isfinite(d.Ori.X) && std::isfinite(d.Ori.Y) && std::isfinite(d.mcb.M11));
    }
}

TEST(RepereDroite, ObjetNeufEntierementNul)
{
    // A default object has every field zero and DrtHoriz false.
    const TDrt2D d;
    EXPECT_EQ(d.drt, TDroite2D{});
    EXPECT_EQ(d.a2b2, 0.0);
    EXPECT_EQ(d.Ori, TV2R{});
    EXPECT_FALSE(d.DrtHoriz);
    EXPECT_EQ(d.mcb, TV2x2R{});
}

// ---------------------------------------------------------------------------
// Caractéristiques mécaniques

struct CasCarMeca {
    const char* nom;
    std::vector<std::vector<TV2R>> polylignes; // fermées (premier point non répété)
    // Passed to AjouterSegmentCarMeca for each edge. The cases below show it flips the sign of
    // every total, the same as reversing the vertex order.
    bool vide;
    TCarMeca attendu;
};

// Feeds every edge of every polyline; the index (i + 1) % size joins the last point back to the
// first. An empty polyline adds nothing.
TCarMeca Integrer(const CasCarMeca& c)
{
    TCarMeca cm;
    for (const auto& pl : c.polylignes)
        for (std::size_t i = 0; i < pl.size(); ++i)
            AjouterSegmentCarMeca(cm, pl[i], pl[(i + 1) % pl.size()], c.vide);
    return cm;
}

class CaracteristiquesPolyligne : public ::testing::TestWithParam<CasCarMeca> {};

TEST_P(CaracteristiquesPolyligne, HuitValeurs)
{
    const CasCarMeca& c = GetParam();
    const TCarMeca cm = Integrer(c);
    const TCarMeca& a = c.attendu;
    EXPECT_NEAR(cm.sxy, a.sxy, Eps) << c.nom;
    EXPECT_NEAR(cm.sx, a.sx, Eps) << c.nom;
    EXPECT_NEAR(cm.sy, a.sy, Eps) << c.nom;
    EXPECT_NEAR(cm.hx, a.hx, Eps) << c.nom;
    EXPECT_NEAR(cm.hy, a.hy, Eps) << c.nom;
    EXPECT_NEAR(cm.jx, a.jx, Eps) << c.nom;
    EXPECT_NEAR(cm.jy, a.jy, Eps) << c.nom;
    EXPECT_NEAR(cm.jxy, a.jxy, Eps) << c.nom;
}

// Clockwise order gives positive totals: area 1, first moments 0.5, second moments 1/3, product
// 0.25.
const std::vector<TV2R> carreHoraire{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
const std::vector<TV2R> carreTrigo{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// Triangle rectangle de côtés 2 (selon X) et 3 (selon Y) : valeurs toutes
// différentes, une confusion entre X et Y se voit.
const std::vector<TV2R> triangle{{0, 0}, {0, 3}, {2, 0}};

// For the triangle with legs 2 and 3: area 3, ∫y dA = 3·1 = 3 (hx), ∫x dA = 3·2/3 = 2 (hy), ∫y² dA
// = 2·3³/12 = 4.5 (jx), ∫x² dA = 3·2³/12 = 2 (jy), and ∫xy dA = 2²·3²/24 = 1.5 (jxy).
INSTANTIATE_TEST_SUITE_P(
    Polylignes, CaracteristiquesPolyligne,
    ::testing::Values(
        CasCarMeca{"carré unité horaire", {carreHoraire}, false,
                   {1, 1, 1, 0.5, 0.5, 1.0 / 3, 1.0 / 3, 0.25}},
        CasCarMeca{"carré unité trigonométrique", {carreTrigo}, false,
                   {-1, -1, -1, -0.5, -0.5, -1.0 / 3, -1.0 / 3, -0.25}},
        CasCarMeca{"carré unité vide", {carreHoraire}, true,
                   {-1, -1, -1, -0.5, -0.5, -1.0 / 3, -1.0 / 3, -0.25}},
        CasCarMeca{"triangle", {triangle}, false, {3, 3, 3, 3, 2, 4.5, 2, 1.5}},
        // Deux polylignes dans un même enregistrement : les valeurs
        // s'ajoutent, sxy compris (recalculé, non cumulé).
        CasCarMeca{"carré et triangle", {carreHoraire, triangle}, false,
                   {4, 4, 4, 3.5, 2.5, 4.5 + 1.0 / 3, 2 + 1.0 / 3, 1.75}}));

TEST(Caracteristiques, SxyResteNulAvantLaPremiereArete)
{
    TCarMeca cm;
    EXPECT_EQ(cm.sxy, 0.0);
    // Un trapèze dont les deux intégrales d'aire diffèrent après une arête :
    // sxy est leur moyenne à chaque étape.
    AjouterSegmentCarMeca(cm, TV2R(0, 1), TV2R(2, 3), false);
    // For the edge (0, 1) → (2, 3): the signed area between the edge and the X axis is (1 + 3)/2 ·
    // 2 = 4, and the one between the edge and the Y axis is −2. sxy is their mean, (4 − 2)/2 = 1.
    EXPECT_DOUBLE_EQ(cm.sx, 4.0);
    EXPECT_DOUBLE_EQ(cm.sy, -2.0);
    EXPECT_DOUBLE_EQ(cm.sxy, 1.0);
}

TEST(Caracteristiques, DepassementLeveEtLaisseLesTotauxIntacts)
{
    TCarMeca cm;
    AjouterSegmentCarMeca(cm, TV2R(0, 0), TV2R(0, 1), false);
    AjouterSegmentCarMeca(cm, TV2R(0, 1), TV2R(1, 1), false);
    // The snapshot is taken after two edges, so the check catches a partly updated record, not
    // just untouched zeros.
    const TCarMeca avant = cm;
    // Coordinates of 1e120 overflow once cubed (1e360), so the third edge must throw and leave
    // every total unchanged.
    EXPECT_THROW(AjouterSegmentCarMeca(cm, TV2R(1e120, 1e120), TV2R(2e120, 1e120), false),
                 EErrArithmetique);
    EXPECT_EQ(cm.sxy, avant.sxy);
    EXPECT_EQ(cm.sx, avant.sx);
    EXPECT_EQ(cm.hx, avant.hx);
    EXPECT_EQ(cm.jx, avant.jx);
    EXPECT_EQ(cm.jxy, avant.jxy);
}

} // namespace
