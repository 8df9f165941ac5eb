// Texte des contours : lecture (grammaire tolérante, boîte englobante) et
// écriture normalisée.
#include "engine/USectionComprimee.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Checks how TContours turns contour text into contours and back. Each parameterised case feeds
// one text to LoadFromString, then AttendreContours compares every contour's full or empty flag
// and every point's X, Y and comment, and the test checks the bounding box as well. The later
// tests check that a new load replaces the old contours and that Clear empties the list but keeps
// the computed results. The last group checks the text that CooToString and SaveToString write,
// and that reading this text back gives the same contours, rounded to three decimals.
constexpr double Max = std::numeric_limits<double>::max();

// The comment is compared with the point's stored comment after UTF-8 decoding, so "" means the
// point has no comment text.
struct PointAttendu {
    double x, y;
    const char* comment;
};

struct ContourAttendu {
    bool vide;
    std::vector<PointAttendu> pts;
};

// xymin and xymax are the box expected over every point read, points of empty contours included.
struct CasLecture {
    const char* nom;
    const char* texte;
    std::vector<ContourAttendu> contours;
    TV2R xymin, xymax;
};

// The count checks use ASSERT so that a wrong number of contours or points stops the test before
// the loops index past the end. The coordinate checks use EXPECT_DOUBLE_EQ, which allows a few
// units of rounding.
void AttendreContours(const TContours& c, const std::vector<ContourAttendu>& attendus)
{
    ASSERT_EQ(c.ctrs.size(), attendus.size());
    for (std::size_t i = 0; i < attendus.size(); ++i) {
        const TContour& ctr = c.ctrs[i];
        EXPECT_EQ(ctr.ContourVide, attendus[i].vide) << "contour " << i;
        ASSERT_EQ(ctr.pts.size(), attendus[i].pts.size()) << "contour " << i;
        for (std::size_t j = 0; j < ctr.pts.size(); ++j) {
            const PointAttendu& p = attendus[i].pts[j];
            EXPECT_DOUBLE_EQ(ctr.pts[j].copt.X, p.x) << "contour " << i << " point " << j;
            EXPECT_DOUBLE_EQ(ctr.pts[j].copt.Y, p.y) << "contour " << i << " point " << j;
            EXPECT_EQ(ctr.pts[j].comment, QString::fromUtf8(p.comment))
                << "contour " << i << " point " << j;
        }
    }
}

class LectureContours : public ::testing::TestWithParam<CasLecture> {};

TEST_P(LectureContours, ContoursEtBoiteEnglobante)
{
    const CasLecture& k = GetParam();
    TContours c;
    // The trace is set after loading, so a failure inside AttendreContours still reports the case
    // name.
    c.LoadFromString(QString::fromUtf8(k.texte));
    SCOPED_TRACE(k.nom);
    AttendreContours(c, k.contours);
    EXPECT_EQ(c.XYmin, k.xymin);
    EXPECT_EQ(c.XYmax, k.xymax);
}

// The unit square is shared by the three cases that only differ in line endings, comments and
// blank lines.
const std::vector<PointAttendu> carre{{0, 0, ""}, {0, 1, ""}, {1, 1, ""}, {1, 0, ""}};

// Several cases show that a token that cannot be read as a number gives 0 and does not end the
// line. "1,5 2" gives X 0, "1e400" overflows to 0, and a tab is not a separator, so "1.5\t2" is
// one token and gives the point (0, 0). Only CR LF ends a line: in "0 0\n1 1" the text after Y
// becomes the comment "1". Text with no point leaves the box inverted, at (Max, Max) and (-Max,
// -Max).
INSTANTIATE_TEST_SUITE_P(
    Grammaire, LectureContours,
    ::testing::Values(
        CasLecture{"quatre lignes sans CR LF final", "0 0\r\n0 1\r\n1 1\r\n1 0",
                   {{false, carre}}, {0, 0}, {1, 1}},
        CasLecture{"CR LF final", "0 0\r\n0 1\r\n1 1\r\n1 0\r\n", {{false, carre}}, {0, 0}, {1, 1}},
        CasLecture{"commentaires, lignes vides et blanches ne coupent pas le contour",
                   ";section d'essai\r\n\r\n0 0\r\n   \r\n0 1\r\n\t\r\n  ; encore\r\n1 1\r\n\r\n1 0"
                   "\r\n\r\n",
                   {{false, carre}}, {0, 0}, {1, 1}},
        CasLecture{"blancs et commentaire après un espace", "  1.5   2 ; coin",
                   {{false, {{1.5, 2, "; coin"}}}}, {1.5, 2}, {1.5, 2}},
        CasLecture{"commentaire collé à Y", "1.5 2;coin", {{false, {{1.5, 2, ";coin"}}}},
                   {1.5, 2}, {1.5, 2}},
        CasLecture{"troisième nombre en commentaire", "1.5 2 3", {{false, {{1.5, 2, "3"}}}},
                   {1.5, 2}, {1.5, 2}},
        CasLecture{"virgule décimale illisible", "1,5 2", {{false, {{0, 2, ""}}}}, {0, 2}, {0, 2}},
        CasLecture{"tabulation n'est pas un séparateur", "1.5\t2", {{false, {{0, 0, ""}}}},
                   {0, 0}, {0, 0}},
        CasLecture{"espace inséré devant le premier ;", "1 2 a;b", {{false, {{1, 2, "a ;b"}}}},
                   {1, 2}, {1, 2}},
        CasLecture{"blancs entre Y et commentaire", "1 2   a  ;b;c",
                   {{false, {{1, 2, "a   ;b;c"}}}}, {1, 2}, {1, 2}},
        CasLecture{"ligne de X seul", "7", {{false, {{7, 0, ""}}}}, {7, 0}, {7, 0}},
        CasLecture{"blancs de contrôle en tête, signes et exposants", "\t\x01 -1.5e1 +2.5E-1",
                   {{false, {{-15, 0.25, ""}}}}, {-15, 0.25}, {-15, 0.25}},
        CasLecture{"nombre hors des réels vaut 0", "1e400 -3", {{false, {{0, -3, ""}}}},
                   {0, -3}, {0, -3}},
        CasLecture{"mots-clés en toute casse, suivis de n'importe quoi",
                   "0 0\r\nvide\r\n1 1\r\nPlein ; bloc nord\r\n2 2\r\nPLEINE\r\n3 3\r\nViDe\r\n4 4",
                   {{false, {{0, 0, ""}}},
                    {true, {{1, 1, ""}}},
                    {false, {{2, 2, ""}}},
                    {false, {{3, 3, ""}}},
                    {true, {{4, 4, ""}}}},
                   {0, 0}, {4, 4}},
        CasLecture{"texte commençant par VIDE", "  VIDE\r\n1 2\r\n3 4",
                   {{true, {{1, 2, ""}, {3, 4, ""}}}}, {1, 2}, {3, 4}},
        CasLecture{"mot-clé sans point laisse un contour vide", "0 0\r\nPLEIN\r\nVIDE\r\n5 -1",
                   {{false, {{0, 0, ""}}}, {false, {}}, {true, {{5, -1, ""}}}}, {0, -1}, {5, 0}},
        CasLecture{"les vides comptent dans la boîte", "0 0\r\n1 1\r\nVIDE\r\n-2 3",
                   {{false, {{0, 0, ""}, {1, 1, ""}}}, {true, {{-2, 3, ""}}}}, {-2, 0}, {1, 3}},
        CasLecture{"coordonnées illisibles comptent dans la boîte", "a b\r\n2 3",
                   {{false, {{0, 0, ""}, {2, 3, ""}}}}, {0, 0}, {2, 3}},
        CasLecture{"LF seul ne coupe pas la ligne", "0 0\n1 1", {{false, {{0, 0, "1"}}}},
                   {0, 0}, {0, 0}},
        CasLecture{"CR seul ne coupe pas la ligne", "5 6\r7 8\r\n", {{false, {{5, 0, "8"}}}},
                   {5, 0}, {5, 0}},
        CasLecture{"texte vide", "", {}, {Max, Max}, {-Max, -Max}},
        CasLecture{"commentaires seulement", ";a\r\n\r\n  ;b\r\n", {}, {Max, Max},
                   {-Max, -Max}}));

// The second load must discard the three-point contour, the empty contour and their box. Only the
// two new points remain.
TEST(LectureContours, RemplaceLesContoursPrecedents)
{
    TContours c;
    c.LoadFromString(QStringLiteral("0 0\r\n0 10\r\n10 10\r\nVIDE\r\n1 1"));
    c.LoadFromString(QStringLiteral("2 3\r\n4 5"));
    AttendreContours(c, {{false, {{2, 3, ""}, {4, 5, ""}}}});
    EXPECT_EQ(c.XYmin, TV2R(2, 3));
    EXPECT_EQ(c.XYmax, TV2R(4, 5));
}

// The non-ASCII digit is not read as a number, so the second point gets Y 0. The accented letters
// stay in the comment unchanged.
TEST(LectureContours, TexteNonAsciiDansLeCommentaireEtLesNombres)
{
    TContours c;
    c.LoadFromString(QStringLiteral("1 2 ; pied de façade\r\n3 ④\r\n"));
    AttendreContours(c, {{false, {{1, 2, "; pied de façade"}, {3, 0, ""}}}});
}

// Mechanical results are computed first, so the test can check that Clear removes only the contour
// list. cm, XYmax and ctrmax keep the values they had before.
TEST(ClearContours, VideLaListeEtGardeLesResultats)
{
    TContours c;
    c.LoadFromString(QStringLiteral("0 0\r\n0 2\r\n2 2\r\n2 0"));
    ASSERT_TRUE(c.CarMecaContoursComprimes(Drt(0, 1000, -1000), Pt(1, 1.5)));
    c.CalculerContraintes();
    const TCarMeca cm = c.cm;
    c.Clear();
    EXPECT_TRUE(c.ctrs.empty());
    EXPECT_EQ(c.cm.sx, cm.sx);
    EXPECT_EQ(c.XYmax, TV2R(2, 2));
    EXPECT_EQ(c.ctrmax, 1.0);
}

// ---------------------------------------------------------------------------
// Texte normalisé

const QString TexteCarreEvide = QStringLiteral(
    "0 0 ; coin\r\n0 10\r\n10 10\r\n10 0\r\nVIDE\r\n2.5 2.5\r\n2.5 7.5 ;trou\r\n7.5 7.5\r\n7.5 "
    "2.5\r\n");

// Each point is written as two numbers with three decimals, right-aligned in seven characters. A
// space and the point's comment follow, then CR LF. The first contour gets no keyword line, and
// the VIDE line comes before the second contour.
TEST(TexteNormalise, CarreAvecUnVide)
{
    TContours c;
    c.LoadFromString(TexteCarreEvide);
    EXPECT_EQ(c.CooToString(), QStringLiteral("  0.000   0.000 ; coin\r\n"
                                              "  0.000  10.000 \r\n"
                                              " 10.000  10.000 \r\n"
                                              " 10.000   0.000 \r\n"
                                              "VIDE\r\n"
                                              "  2.500   2.500 \r\n"
                                              "  2.500   7.500 ;trou\r\n"
                                              "  7.500   7.500 \r\n"
                                              "  7.500   2.500 \r\n"));
}

// The leading VIDE is dropped because the first contour gets no keyword. A later contour with no
// points still writes its keyword. Numbers wider than the field are not cut: 123456.7 gives
// "123456.700", and -1.23456 rounds to " -1.235".
TEST(TexteNormalise, MotClePourChaqueContourSaufLePremier)
{
    TContours c;
    c.LoadFromString(QStringLiteral("VIDE\r\n-1.23456 123456.7\r\nPLEIN\r\n1 1\r\nVIDE\r\n"));
    EXPECT_EQ(c.CooToString(), QStringLiteral(" -1.235 123456.700 \r\n"
                                              "PLEIN\r\n"
                                              "  1.000   1.000 \r\n"
                                              "VIDE\r\n"));
}

// With no contours, the result is the null QString and not a lone line ending.
TEST(TexteNormalise, AucunContourDonneLeTexteVide)
{
    TContours c;
    c.LoadFromString(QStringLiteral(";rien\r\n"));
    EXPECT_EQ(c.CooToString(), QString());
}

// SaveToString must be exactly this fixed block of comment lines, followed by the text from
// CooToString.
TEST(TexteNormalise, SaveToStringPrecedeDuBlocExplicatif)
{
    TContours c;
    c.LoadFromString(TexteCarreEvide);
    const QString bloc = QStringLiteral(
        ";un commentaire commence avec un ; en tout point\r\n"
        ";la description peut contenir plusieurs contours décrivant des parties pleines et des "
        "parties vides\r\n"
        ";sauf pour le premier, qui est plein, chaque contour commence par une ligne le mot PLEIN "
        "ou le mot VIDE\r\n"
        ";les intersections de contours ne sont pas gérées\r\n"
        ";une ligne de contour décrit un point du contour et contient la coordonnée X puis la "
        "coordonnée Y, séparateur espace(s)\r\n");
    EXPECT_EQ(c.SaveToString(), bloc + c.CooToString());
}

// A round trip through SaveToString keeps the values rounded to three decimals: 0.12345 becomes
// 0.123, -7.0004 becomes -7.0, and 2.0006 becomes 2.001. Text after Y, such as "haut", comes back
// as the comment.
TEST(TexteNormalise, RelectureRendLesMemesContoursArrondisAuMillimetre)
{
    TContours c;
    c.LoadFromString(QStringLiteral("VIDE\r\n0.12345 -7.0004 ;a\r\n3 4 haut\r\n"
                                    "PLEIN\r\n-1e3 2.0006\r\nVIDE\r\n1 1 ; x y\r\n"));
    TContours relu;
    relu.LoadFromString(c.SaveToString());
    // Le premier contour revient plein : aucun mot-clé ne le précède.
    AttendreContours(relu, {{false, {{0.123, -7.0, ";a"}, {3, 4, "haut"}}},
                            {false, {{-1000, 2.001, ""}}},
                            {true, {{1, 1, "; x y"}}}});
}

} // namespace
