// Zone comprimée : découpe des contours par l'axe neutre, caractéristiques
// de la zone, contraintes aux sommets et leur liste.
#include "engine/USectionComprimee.h"
#include "util/Erreurs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Absolute tolerance for results near one, the scale of the 2 × 2 square.
constexpr double Eps = 1e-12;

// The square [0, 2] × [0, 2], given clockwise, one point per CRLF line, without repeating the
// first point.
const QString Carre2 = QStringLiteral("0 0\r\n0 2\r\n2 2\r\n2 0\r\n");

// Each of the eight totals is checked non-fatally, so a single failure reports every field that
// differs.
void AttendreCarMeca(const TCarMeca& cm, const TCarMeca& a, double tol = Eps)
{
    EXPECT_NEAR(cm.sxy, a.sxy, tol) << "sxy";
    EXPECT_NEAR(cm.sx, a.sx, tol) << "sx";
    EXPECT_NEAR(cm.sy, a.sy, tol) << "sy";
    EXPECT_NEAR(cm.hx, a.hx, tol) << "hx";
    EXPECT_NEAR(cm.hy, a.hy, tol) << "hy";
    EXPECT_NEAR(cm.jx, a.jx, tol) << "jx";
    EXPECT_NEAR(cm.jy, a.jy, tol) << "jy";
    EXPECT_NEAR(cm.jxy, a.jxy, tol) << "jxy";
}

// ASSERT_EQ on the size returns from this helper only. A size mismatch skips the point checks but
// lets the calling test go on.
void AttendrePolyligne(const aryTV2R& obtenu, const std::vector<TV2R>& attendu)
{
    ASSERT_EQ(obtenu.size(), attendu.size());
    for (std::size_t j = 0; j < attendu.size(); ++j) {
        EXPECT_NEAR(obtenu[j].X, attendu[j].X, Eps) << "point " << j;
        EXPECT_NEAR(obtenu[j].Y, attendu[j].Y, Eps) << "point " << j;
    }
}

// ---------------------------------------------------------------------------
// Découpes du carré 2 x 2

struct CasDecoupe {
    const char* nom;
    QString texte;
    // Neutral axis a·X + b·Y + c = 0; after the cut it is found in AxN.drt.
    TDroite2D axe;
    // Point that picks the side kept as the compressed zone.
    Txy ref;
    // Each expected polyline is closed by repeating its first point, and is empty when nothing of
    // that contour is kept.
    std::vector<std::vector<TV2R>> ptspos; // un par contour
    TCarMeca cm;
    // Expected return value. The trigonometric case expects false even though its polyline and
    // totals are filled.
    bool resultat;
};

class DecoupeCarre : public ::testing::TestWithParam<CasDecoupe> {};

TEST_P(DecoupeCarre, PolylignesCaracteristiquesEtResultat)
{
    const CasDecoupe& k = GetParam();
    SCOPED_TRACE(k.nom);
    TContours c;
    c.LoadFromString(k.texte);
    // Cuts every contour, fills each ptspos and the totals in c.cm, and returns a flag. The checks
    // below read all three.
    EXPECT_EQ(c.CarMecaContoursComprimes(k.axe, k.ref), k.resultat);
    EXPECT_EQ(c.AxN.drt, k.axe);
    // There is one polyline per loaded contour, including contours too short to add anything.
    ASSERT_EQ(c.ctrs.size(), k.ptspos.size());
    for (std::size_t i = 0; i < k.ptspos.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "contour " << i);
        AttendrePolyligne(c.ctrs[i].ptspos, k.ptspos[i]);
    }
    AttendreCarMeca(c.cm, k.cm);
}

// Carré [0, 2] x [0, 2] ; vides de 1 x 0.5 centrés en (1, 1.5) et (1, 0.5).
const QString CarreDeuxVides = Carre2
                               + QStringLiteral("VIDE\r\n0.5 1.25\r\n0.5 1.75\r\n1.5 1.75\r\n"
                                                "1.5 1.25\r\nVIDE\r\n0.5 0.25\r\n0.5 0.75\r\n"
                                                "1.5 0.75\r\n1.5 0.25\r\n");

// For the upper half kept by Y = 1 with ref (1, 1.5): area 2, ∫y dA = 2·1.5 = 3, ∫x dA = 2·1 = 2,
// ∫y² dA = 2·(2³ − 1³)/3 = 14/3, ∫x² dA = 2³/3 = 8/3, and ∫xy dA = 2·1.5 = 3, all in global
// coordinates. With two voids, only the upper one lies on the kept side: area 2 − 0.5 = 1.5, and
// ∫y dA = 3 − 0.5·1.5 = 2.25.
INSTANTIATE_TEST_SUITE_P(
    Carre2x2, DecoupeCarre,
    ::testing::Values(
        CasDecoupe{"moitié haute",
                   Carre2,
                   {0, -1, 1},
                   {1, 1.5},
                   {{{0, 1}, {0, 2}, {2, 2}, {2, 1}, {0, 1}}},
                   {2, 2, 2, 3, 2, 14.0 / 3, 8.0 / 3, 3},
                   true},
        CasDecoupe{"moitié basse (repère retourné)",
                   Carre2,
                   {0, -1, 1},
                   {1, 0.5},
                   {{{0, 0}, {0, 1}, {2, 1}, {2, 0}, {0, 0}}},
                   {2, 2, 2, 1, 2, 2.0 / 3, 8.0 / 3, 1},
                   true},
        CasDecoupe{"point de référence sur l'axe : côté v >= 0 du repère non retourné",
                   Carre2,
                   {0, -1, 1},
                   {1, 1},
                   {{{0, 1}, {0, 2}, {2, 2}, {2, 1}, {0, 1}}},
                   {2, 2, 2, 3, 2, 14.0 / 3, 8.0 / 3, 3},
                   true},
        CasDecoupe{"section entière, refermée par son premier point",
                   Carre2,
                   {0, -1, -1},
                   {1, 1},
                   {{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}}},
                   {4, 4, 4, 4, 4, 16.0 / 3, 16.0 / 3, 4},
                   true},
        CasDecoupe{"contour saisi déjà fermé : pas de point de fermeture en double",
                   Carre2 + QStringLiteral("0 0\r\n"),
                   {0, -1, -1},
                   {1, 1},
                   {{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}}},
                   {4, 4, 4, 4, 4, 16.0 / 3, 16.0 / 3, 4},
                   true},
        CasDecoupe{"rien du côté comprimé", Carre2, {0, -1, 3}, {1, 5}, {{}}, {}, false},
        CasDecoupe{"saisi dans le sens trigonométrique",
                   QStringLiteral("0 0\r\n2 0\r\n2 2\r\n0 2\r\n"),
                   {0, -1, 1},
                   {1, 1.5},
                   {{{2, 1}, {2, 2}, {0, 2}, {0, 1}, {2, 1}}},
                   {-2, -2, -2, -3, -2, -14.0 / 3, -8.0 / 3, -3},
                   false},
        CasDecoupe{"sommets sur l'axe gardés une seule fois",
                   Carre2,
                   {1, 1, -2},
                   {2, 2},
                   {{{0, 2}, {2, 2}, {2, 0}, {0, 2}}},
                   {2, 2, 2, 8.0 / 3, 8.0 / 3, 4, 4, 10.0 / 3},
                   true},
        CasDecoupe{"points saisis à moins d'un millimètre fusionnés",
                   QStringLiteral("0 0\r\n0 2\r\n0.0005 2.0009\r\n2 2\r\n2 0\r\n"),
                   {0, -1, 1},
                   {1, 1.5},
                   {{{0, 1}, {0, 2}, {2, 2}, {2, 1}, {0, 1}}},
                   {2, 2, 2, 3, 2, 14.0 / 3, 8.0 / 3, 3},
                   true},
        CasDecoupe{"un vide de chaque côté de l'axe",
                   CarreDeuxVides,
                   {0, -1, 1},
                   {1, 1.5},
                   {{{0, 1}, {0, 2}, {2, 2}, {2, 1}, {0, 1}},
                    {{0.5, 1.25}, {0.5, 1.75}, {1.5, 1.75}, {1.5, 1.25}, {0.5, 1.25}},
                    {}},
                   {1.5, 1.5, 1.5, 2.25, 1.5, 3.53125, 2.125, 2.25},
                   true},
        CasDecoupe{"contours de moins de trois points n'ajoutent rien",
                   Carre2 + QStringLiteral("PLEIN\r\n5 5\r\nPLEIN\r\n5 5\r\n6 6\r\nPLEIN\r\n"),
                   {0, -1, 1},
                   {1, 1.5},
                   {{{0, 1}, {0, 2}, {2, 2}, {2, 1}, {0, 1}},
                    {{5, 5}},
                    {{5, 5}, {6, 6}, {5, 5}},
                    {}},
                   {2, 2, 2, 3, 2, 14.0 / 3, 8.0 / 3, 3},
                   true}));

TEST(DecoupeSection, SansFusionLaPolyligneEstLaZoneExacte)
{
    // L'axe coupe le côté de fermeture à 0.5 mm du premier sommet : sans
    // fusion (tolérance 0, celle de la méthode de Newton), le point de
    // coupure et la fermeture restent, et les deux intégrales de l'aire
    // donnent le trapèze exact, loin de l'origine comme près d'elle.
    TContours c;
    c.LoadFromString(QStringLiteral("10 10\r\n10 12\r\n12 12\r\n12 10\r\n"));
    // Droite par (10.0005, 10) et (11, 12).
    const TDroite2D axe{2, -0.9995, -(2 * 10.0005 - 0.9995 * 10)};
    // The third argument sets the merge tolerance to 0. The ref point (10, 11) keeps the left part
    // of the square.
    ASSERT_TRUE(c.CarMecaContoursComprimes(axe, Pt(10, 11), 0.0));
    AttendrePolyligne(c.ctrs[0].ptspos,
                      {{10, 10}, {10, 12}, {11, 12}, {10.0005, 10}, {10, 10}});
    // The trapezoid has parallel sides 1 and 0.0005, both horizontal, at height 2 apart, so its
    // area is 1.0005.
    const double aire = (1 + 0.0005) * 2 / 2;
    // sx, sy and their mean sxy must each match that area within 1e-12, at coordinates near 10.
    EXPECT_NEAR(c.cm.sx, aire, 1e-12);
    EXPECT_NEAR(c.cm.sy, aire, 1e-12);
    EXPECT_NEAR(c.cm.sxy, aire, 1e-12);
}

TEST(DecoupeSection, UnAxeSansDirectionEstLeveAvantToutDecoupage)
{
    TContours c;
    c.LoadFromString(Carre2);
    // A first valid cut fills the polyline, so the test can check whether it survives the failing
    // call.
    ASSERT_TRUE(c.CarMecaContoursComprimes(Drt(0, -1, 1), Pt(1, 1.5)));
    const aryTV2R avant = c.ctrs[0].ptspos;
    try {
        // a = b = 0 gives the axis no direction, so the call must throw DivisionParZero.
        c.CarMecaContoursComprimes(Drt(0, 0, 1), Pt(1, 1.5));
        FAIL() << "axe a = b = 0 accepté";
    } catch (const EErrArithmetique& e) {
        EXPECT_EQ(e.Message(), Erreurs::DivisionParZero);
    }
    // After the throw, the polyline still holds the earlier cut, but the totals read zero.
    EXPECT_EQ(c.ctrs[0].ptspos, avant);
    EXPECT_EQ(c.cm.sx, 0.0);
    EXPECT_EQ(c.cm.jxy, 0.0);
}

TEST(DecoupeSection, EchecPendantLaDecoupeRattrapeEtRenduCommeEchec)
{
    // Le deuxième contour a des coordonnées dont les cubes dépassent les
    // réels : l'échec est rattrapé, rien n'est levé, aucune valeur non finie
    // ne reste, et aucune polyligne d'une découpe antérieure ne traîne.
    TContours c;
    // Contour 1 lies at Y ≥ 1e120. Contour 2 is a 2 × 2 square from X = 10 to 12.
    c.LoadFromString(Carre2
                     + QStringLiteral("PLEIN\r\n0 1e120\r\n0 2e120\r\n1e120 2e120\r\n1e120 1e120\r\n"
                                      "PLEIN\r\n10 0\r\n10 2\r\n12 2\r\n12 0\r\n"));
    // Lower half: contour 1 lies wholly on the other side and stays empty. Contour 2 keeps its
    // lower half, four points plus the closing one.
    ASSERT_TRUE(c.CarMecaContoursComprimes(Drt(0, -1, 1), Pt(1, 0.5)));
    ASSERT_TRUE(c.ctrs[1].ptspos.empty());
    ASSERT_EQ(c.ctrs[2].ptspos.size(), 5u);

    bool resultat = true;
    // Upper half: contour 1 now lies on the kept side and overflows. The call must return false
    // rather than throw.
    EXPECT_NO_THROW(resultat = c.CarMecaContoursComprimes(Drt(0, -1, 1), Pt(1, 1.5)));
    EXPECT_FALSE(resultat);
    // Contour 0 holds its upper half from this call. Contours 1 and 2 are emptied; contour 2 does
    // not keep its lower half from the previous call.
    AttendrePolyligne(c.ctrs[0].ptspos, {{0, 1}, {0, 2}, {2, 2}, {2, 1}, {0, 1}});
    EXPECT_TRUE(c.ctrs[1].ptspos.empty());
    EXPECT_TRUE(c.ctrs[2].ptspos.empty());
    // All eight totals must be finite after the failure.
    for (double v : {c.cm.sxy, c.cm.sx, c.cm.sy, c.cm.hx, c.cm.hy, c.cm.jx, c.cm.jy, c.cm.jxy})
        EXPECT_TRUE(std::isfinite(v));
}

TEST(DecoupeSection, LesPolylignesReutilisentLeurMemoireDUneIterationALAutre)
{
    // Le calcul itératif découpe la même section à chaque pas : après la
    // première découpe, plus aucune allocation pour les polylignes, même
    // quand une découpe suivante garde bien plus de points (le peigne coupé
    // sous ses dents en garde jusqu'à 2n + 1).
    TContours c;
    // A comb of nine vertices, given clockwise.
    c.LoadFromString(QStringLiteral("0 0\r\n0 2\r\n0.5 1\r\n1 2\r\n1.5 1\r\n2 2\r\n"
                                    "2.5 1\r\n3 2\r\n3 0\r\n"));
    // X + Y = 0.5 with ref (0, 0) keeps the corner triangle (0, 0), (0, 0.5), (0.5, 0) plus the
    // closing point. Its four points make the smallest cut of the series.
    ASSERT_TRUE(c.CarMecaContoursComprimes(Drt(1, 1, -0.5), Pt(0, 0)));
    ASSERT_EQ(c.ctrs[0].ptspos.size(), 4u);
    // Buffer address after the first cut. Equal addresses in later steps mean the vector was not
    // reallocated.
    const TV2R* tampon = c.ctrs[0].ptspos.data();
    const struct {
        TDroite2D axe;
        Txy ref;
    } pas[] = {{{0, -1, -5}, {1, 1}}, {{0.01, -1, 1.5}, {1, 1.9}}, {{1, 0.3, -1}, {2, 1}}};
    for (const auto& p : pas) {
        ASSERT_TRUE(c.CarMecaContoursComprimes(p.axe, p.ref));
        EXPECT_EQ(c.ctrs[0].ptspos.data(), tampon);
    }
}

// ---------------------------------------------------------------------------
// Contraintes

TEST(Contraintes, ValeursAuxSommetsEtMaximum)
{
    // σ = 1000·Y − 1000 kN/m², soit Y − 1 MPa : nul sur l'axe Y = 1.
    TContours c;
    c.LoadFromString(CarreDeuxVides);
    // Y = 1 with ref (1, 1.5) keeps the upper half. The upper void is kept and the lower one is
    // cut away.
    ASSERT_TRUE(c.CarMecaContoursComprimes(Drt(0, 1000, -1000), Pt(1, 1.5)));
    // One stress per vertex, closing point excluded: four values for five polyline points.
    c.CalculerContraintes();
    // (1000·2 − 1000)/1000 = 1 at Y = 2, and 0 on the axis. The void's edges at Y = 1.25 and 1.75
    // give 0.25 and 0.75.
    EXPECT_EQ(c.ctrs[0].contraintes, (std::vector<double>{0, 1, 1, 0}));
    EXPECT_EQ(c.ctrs[1].contraintes, (std::vector<double>{0.25, 0.75, 0.75, 0.25}));
    // The lower void has no polyline, so it has no stresses.
    EXPECT_TRUE(c.ctrs[2].contraintes.empty());
    EXPECT_DOUBLE_EQ(c.ctrmax, 1.0);

    // A header, then one line per kept vertex in contour order, voids included, without closing
    // points. Each coordinate and stress is printed with three decimals in fixed-width columns.
    EXPECT_EQ(c.ListeContraintes(),
              QStringLiteral("        X              Y           contrainte (MPa)\r\n"
                             "        0.000          1.000          0.000\r\n"
                             "        0.000          2.000          1.000\r\n"
                             "        2.000          2.000          1.000\r\n"
                             "        2.000          1.000          0.000\r\n"
                             "        0.500          1.250          0.250\r\n"
                             "        0.500          1.750          0.750\r\n"
                             "        1.500          1.750          0.750\r\n"
                             "        1.500          1.250          0.250\r\n"));
}

TEST(Contraintes, PointsDeCroisementNulsEtMaximumAuSommetLePlusEloigne)
{
    // Axe oblique : les deux croisements portent une contrainte nulle aux
    // arrondis près, le maximum est au sommet le plus loin de l'axe.
    TContours c;
    c.LoadFromString(QStringLiteral("0 0\r\n0 3\r\n4 3\r\n4 0\r\n"));
    const TDroite2D axe{300, 500, -1700}; // σ = (3X + 5Y − 17)/10 MPa
    // Ref (4, 3) gives 12 + 15 − 17 = 10 > 0, so the kept side is where stresses are positive. The
    // axis meets X = 4 at Y = 1, and Y = 3 at X = 2/3.
    ASSERT_TRUE(c.CarMecaContoursComprimes(axe, Pt(4, 3)));
    c.CalculerContraintes();
    const TContour& ctr = c.ctrs[0];
    // Stresses cover every point except the closing one.
    ASSERT_EQ(ctr.contraintes.size(), ctr.ptspos.size() - 1);
    int croisements = 0;
    for (std::size_t j = 0; j < ctr.contraintes.size(); ++j) {
        const TV2R& p = ctr.ptspos[j];
        // Each stress is (a·X + b·Y + c)/1000, the axis value turned from kN/m² into MPa.
        EXPECT_NEAR(ctr.contraintes[j], (300 * p.X + 500 * p.Y - 1700) / 1000, 1e-12);
        if (std::fabs(ctr.contraintes[j]) < 1e-12)
            ++croisements;
    }
    // Exactly the two crossing points, (2/3, 3) and (4, 1), read zero within 1e-12.
    EXPECT_EQ(croisements, 2);
    // The farthest vertex, (4, 3), gives (1200 + 1500 − 1700)/1000 = 1.
    EXPECT_DOUBLE_EQ(c.ctrmax, (300 * 4 + 500 * 3 - 1700) / 1000.0);
}

TEST(Contraintes, AucuneContraintePositiveDonneUnMaximumNul)
{
    TContours c;
    c.LoadFromString(Carre2);
    // Here the stress is −(Y − 1): 0 on the axis and −1 at Y = 2.
    ASSERT_TRUE(c.CarMecaContoursComprimes(Drt(0, -1000, 1000), Pt(1, 1.5)));
    c.CalculerContraintes();
    EXPECT_EQ(c.ctrs[0].contraintes, (std::vector<double>{0, -1, -1, 0}));
    // With no positive stress, ctrmax stays 0 rather than taking the largest of the negative
    // values.
    EXPECT_EQ(c.ctrmax, 0.0);
}

TEST(Contraintes, ListeSansZoneComprimeeNeDonneQueLEnTete)
{
    const QString entete = QStringLiteral("        X              Y           contrainte (MPa)\r\n");
    TContours c;
    // A freshly built TContours lists only the header.
    EXPECT_EQ(c.ListeContraintes(), entete);
    c.LoadFromString(Carre2);
    // Y = −1 lies below the square, so the whole square is kept and gets four stresses.
    ASSERT_TRUE(c.CarMecaContoursComprimes(Drt(0, 1000, 1000), Pt(1, 1)));
    c.CalculerContraintes();
    ASSERT_EQ(c.ctrs[0].contraintes.size(), 4u);
    // Une découpe qui ne garde rien laisse les contraintes du calcul
    // précédent : la liste ne lit jamais au-delà des polylignes actuelles.
    EXPECT_FALSE(c.CarMecaContoursComprimes(Drt(0, -1, 3), Pt(1, 5)));
    // Only the header is listed: the listing follows the now empty polylines, not the four
    // stresses left from the earlier call.
    EXPECT_EQ(c.ListeContraintes(), entete);
}

TEST(Contraintes, DepassementLeveEtNeLaissePasDeTableauPartiel)
{
    // État posé à la main : le premier contour se calcule, le second dépasse
    // les réels (1e10 · 1e300).
    TContours c;
    // Contours are built by hand, without LoadFromString or a cut.
    c.ctrs.resize(2);
    c.ctrs[0].ptspos = {{0, 0}, {0, 1}, {1, 1}, {0, 0}};
    // At the vertex (1e300, 0), 1e10 · 1e300 = 1e310 goes past the largest double.
    c.ctrs[1].ptspos = {{0, 0}, {1e300, 0}, {0, 0}};
    c.AxN.drt = TDroite2D{1e10, 1000, 0};
    // The throw must leave no partial table. The first contour, computable on its own, has no
    // stresses either, and ctrmax stays 0.
    EXPECT_THROW(c.CalculerContraintes(), EErrArithmetique);
    EXPECT_TRUE(c.ctrs[0].contraintes.empty());
    EXPECT_TRUE(c.ctrs[1].contraintes.empty());
    EXPECT_EQ(c.ctrmax, 0.0);
}

} // namespace
