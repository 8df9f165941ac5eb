// Contrôles du texte et de la forme des contours : ligne de point illisible
// notée par la lecture, sens de parcours, côtés qui se croisent (balayage).
#include "engine/UControleContours.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TPointsContour Points(std::initializer_list<std::pair<double, double>> xy)
{
    TPointsContour pts;
    int ligne = 0;
    for (const auto& [x, y] : xy)
        pts.push_back(TPointContour{TV2R(x, y), QString(), ++ligne});
    return pts;
}

// Cercle de n points, dans le sens horaire.
TPointsContour Cercle(int n, double r)
{
    TPointsContour pts;
    for (int i = 0; i < n; ++i) {
        const double t = -2 * M_PI * i / n;
        pts.push_back(TPointContour{TV2R(r * std::cos(t), r * std::sin(t)), QString(), i + 1});
    }
    return pts;
}

struct CasLigne {
    const char* texte;
    int ligne;        // 0 : aucune faute
    const char* jeton;
    const char* jetonX;
};

class LectureFautive : public ::testing::TestWithParam<CasLigne> {};

TEST_P(LectureFautive, PremiereLigneDePointIllisibleNotee)
{
    const CasLigne& c = GetParam();
    TContours ct;
    ct.LoadFromString(QString::fromUtf8(c.texte));
    EXPECT_EQ(ct.ErreurTexte.ligne, c.ligne);
    EXPECT_EQ(ct.ErreurTexte.jeton, QString::fromUtf8(c.jeton));
    EXPECT_EQ(ct.ErreurTexte.jetonX, QString::fromUtf8(c.jetonX));
}

INSTANTIATE_TEST_SUITE_P(
    Textes, LectureFautive,
    ::testing::Values(
        // Textes admis : commentaires, blancs, mots-clés, reste de ligne.
        CasLigne{"0 0\r\n0 1\r\n1 1\r\n1 0", 0, "", ""},
        CasLigne{"; essai\r\n\r\n  1.5   2 ; coin\r\n1 2 a;b\r\nVIDE\r\n1.5 2;pied\r\n1.5 2 3", 0, "", ""},
        // La virgule, une lettre, deux mots : la ligne et le jeton fautif.
        CasLigne{"0 0\r\n0 1\r\n1,5 2\r\n1 0", 3, "1,5", "1,5"},
        CasLigne{"0 0\r\n1 a\r\n1 0", 2, "a", "1"},
        CasLigne{"abc def\r\n0 1", 1, "abc", "abc"},
        // Y manquant, avec ou sans commentaire ; seule la première faute.
        CasLigne{";c\r\n0 0\r\n1\r\n1 x", 3, "", "1"},
        CasLigne{"0 0\r\n1 ;coin", 2, "", "1"},
        // Tabulation non remplacée : un seul jeton.
        CasLigne{"1.5\t2", 1, "1.5\t2", "1.5\t2"}));

TEST(LectureFautive, UneNouvelleLectureEffaceLaFaute)
{
    TContours ct;
    ct.LoadFromString(QStringLiteral("a b"));
    ASSERT_TRUE(ct.ErreurTexte.Existe());
    ct.LoadFromString(QStringLiteral("0 0\r\n0 1\r\n1 1"));
    EXPECT_FALSE(ct.ErreurTexte.Existe());
    // Les points gardent la ligne qui les a donnés.
    ct.LoadFromString(QStringLiteral("; titre\r\n0 0\r\n\r\n0 1\r\nVIDE\r\n1 1"));
    ASSERT_EQ(ct.ctrs.size(), 2u);
    EXPECT_EQ(ct.ctrs[0].pts[1].ligne, 4);
    EXPECT_EQ(ct.ctrs[1].pts[0].ligne, 6);
}

TEST(SensDeParcours, AirePositiveDansLeSensHoraire)
{
    const TPointsContour horaire = Points({{0, 0}, {0, 1}, {2, 1}, {2, 0}});
    const TPointsContour trigo = Points({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    EXPECT_DOUBLE_EQ(AireHoraire(horaire), 2.0);
    EXPECT_DOUBLE_EQ(AireHoraire(trigo), -2.0);
    // Loin de l'origine, l'aire ne se perd pas dans les arrondis.
    const TPointsContour loin = Points({{1e6, 1e6}, {1e6, 1e6 + 0.1}, {1e6 + 0.1, 1e6 + 0.1}, {1e6 + 0.1, 1e6}});
    EXPECT_NEAR(AireHoraire(loin), 0.01, 1e-9);
    EXPECT_EQ(AireHoraire(Points({{0, 0}, {1, 1}})), 0.0);
}

struct CasCroisement {
    const char* nom;
    TPointsContour pts;
    bool croise;
    std::size_t cote1, cote2;
};

class Croisement : public ::testing::TestWithParam<CasCroisement> {};

TEST_P(Croisement, CotesQuiSeCroisentNommes)
{
    const CasCroisement& c = GetParam();
    const auto r = CroisementContour(c.pts);
    ASSERT_EQ(r.has_value(), c.croise) << c.nom;
    if (r) {
        EXPECT_EQ(r->cote1, c.cote1) << c.nom;
        EXPECT_EQ(r->cote2, c.cote2) << c.nom;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contours, Croisement,
    ::testing::Values(
        CasCroisement{"carré", Points({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), false, 0, 0},
        // Le papillon : côtés 1 (points 2-3) et 3 (points 4-1).
        CasCroisement{"papillon", Points({{0, 0}, {0, 1}, {1, 0}, {1, 1}}), true, 1, 3},
        // Mur en T concave, côtés verticaux : rien ne se croise.
        CasCroisement{"T", Points({{-1, 0}, {-1, 0.2}, {-0.1, 0.2}, {-0.1, 2}, {0.1, 2}, {0.1, 0.2},
                                   {1, 0.2}, {1, 0}}),
                      false, 0, 0},
        // Fente : un côté aller et retour superposés, un sommet posé sur un
        // côté ; des contacts, pas des croisements.
        CasCroisement{"fente", Points({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {0.5, 1}, {1, 1}, {1, 0}}), false, 0, 0},
        CasCroisement{"sommet sur un côté", Points({{0, 0}, {0, 2}, {2, 2}, {0, 1}, {2, 0}}), false, 0, 0},
        // Point répété : le côté nul ne croise rien.
        CasCroisement{"point répété", Points({{0, 0}, {0, 1}, {0, 1}, {1, 1}, {1, 0}}), false, 0, 0},
        // Boucle : le côté 4 (points 5-6) repasse à travers le côté 2
        // (points 3-4).
        CasCroisement{"boucle", Points({{0, 0}, {0, 3}, {2, 3}, {2, 1}, {3, 2}, {1, 2}, {1, 0}}), true, 2, 4},
        // Côtés verticaux qui traversent un côté horizontal : le premier
        // rencontré par le balayage.
        CasCroisement{"vertical", Points({{0, 0}, {0, 2}, {2, 2}, {2, 0}, {1, 0}, {1, 3}, {0.5, 3}, {0.5, 0}}), true,
                      1, 6}));

TEST(Croisement, CercleDeCentMillePoints)
{
    const TPointsContour cercle = Cercle(100000, 5.0);
    EXPECT_FALSE(CroisementContour(cercle).has_value());
    // Un croisement tout au bout : deux points échangés.
    TPointsContour croise = cercle;
    std::swap(croise[70000].copt, croise[70001].copt);
    const auto r = CroisementContour(croise);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->cote1, 69999u);
    EXPECT_EQ(r->cote2, 70001u);
}

} // namespace
