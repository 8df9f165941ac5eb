/*
 * Tests how numbers are written and read. ReelVersTexte gives a plain decimal or an exponent form,
 * rounded to a given count of significant digits. LireReel and LireEntier accept only an ASCII
 * grammar, and LireReel leaves its output unchanged when it refuses. The Texte* and arithmetic
 * helpers throw typed errors instead of returning bad or non-finite values. ReelFixe is checked
 * against fixed rows and against asprintf on 20000 pseudo-random values.
 */
#include "util/Erreurs.h"
#include "util/Nombres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One row: the value, the count of significant digits and the exact text expected.
struct CasTexte {
    double valeur;
    int chiffres;
    const char* attendu;
};

class FormeGenerale : public ::testing::TestWithParam<CasTexte> {};

TEST_P(FormeGenerale, EcritLaFormeAttendue)
{
    const CasTexte& c = GetParam();
    EXPECT_EQ(ReelVersTexte(c.valeur, c.chiffres), QString::fromUtf8(c.attendu))
        << "valeur " << c.valeur << " sur " << c.chiffres << " chiffres";
}

// With 15 digits, values from 1e-5 up to 999999999999999 are written plainly and others use the
// exponent form. -0.0 gives "0". 0.1 + 0.2 gives "0.3" because 15 digits hide the binary error.
// 9.999999999999999e14 rounds to 1E15 and so switches to the exponent form.
INSTANTIATE_TEST_SUITE_P(
    Quinze, FormeGenerale,
    ::testing::Values(CasTexte{1000, 15, "1000"}, CasTexte{12.5, 15, "12.5"},
                      CasTexte{0.001, 15, "0.001"}, CasTexte{1e-5, 15, "0.00001"},
                      CasTexte{1e-6, 15, "1E-6"}, CasTexte{1e20, 15, "1E20"},
                      CasTexte{123456789012345678.0, 15, "1.23456789012346E17"},
                      CasTexte{0, 15, "0"}, CasTexte{-0.0, 15, "0"}, CasTexte{-2.5, 15, "-2.5"},
                      CasTexte{0.1 + 0.2, 15, "0.3"}, CasTexte{1.0 / 3.0, 15, "0.333333333333333"},
                      CasTexte{999999999999999.0, 15, "999999999999999"},
                      CasTexte{1e15, 15, "1E15"}, CasTexte{-1.5e-7, 15, "-1.5E-7"},
                      CasTexte{9.999999999999999e14, 15, "1E15"}));

// With 4 digits, 12346 rounds to 12350, which needs five integer digits, so it becomes 1.235E4.
// 9999.6 rounds to 10000 and becomes 1E4. Trailing zeros are dropped, so 60.00001 gives "60".
INSTANTIATE_TEST_SUITE_P(
    Quatre, FormeGenerale,
    ::testing::Values(CasTexte{555.5556, 4, "555.6"}, CasTexte{55.5556, 4, "55.56"},
                      CasTexte{60.00001, 4, "60"}, CasTexte{0, 4, "0"},
                      CasTexte{-0.0700000001, 4, "-0.07"}, CasTexte{12346, 4, "1.235E4"},
                      CasTexte{9999.6, 4, "1E4"}, CasTexte{1234, 4, "1234"}));

struct CasLecture {
    const char* texte;
    bool lisible;
    double valeur;
};

class LectureReel : public ::testing::TestWithParam<CasLecture> {};

TEST_P(LectureReel, SuitLaGrammaire)
{
    const CasLecture& c = GetParam();
    // The -999 sentinel shows whether a refused read left v unchanged.
    double v = -999.0;
    ASSERT_EQ(LireReel(QString::fromUtf8(c.texte), v), c.lisible) << c.texte;
    if (c.lisible)
        EXPECT_DOUBLE_EQ(v, c.valeur) << c.texte;
    else
        EXPECT_EQ(v, -999.0) << "la valeur ne doit pas changer";
}

// Accepted: surrounding blanks, a leading sign, ".5" and "5.", and an underflow such as 1e-400,
// which reads as 0. Refused: a decimal comma, an exponent with no digits, an overflow to 1e400,
// inf, nan, hex, and non-ASCII digits.
INSTANTIATE_TEST_SUITE_P(
    Cas, LectureReel,
    ::testing::Values(CasLecture{"12.5", true, 12.5}, CasLecture{"-3", true, -3},
                      CasLecture{"+4.25e2", true, 425}, CasLecture{"1E-3", true, 0.001},
                      CasLecture{" 7 ", true, 7}, CasLecture{".5", true, 0.5},
                      CasLecture{"5.", true, 5}, CasLecture{"1e-400", true, 0},
                      CasLecture{"1,5", false, 0}, CasLecture{"", false, 0},
                      CasLecture{"abc", false, 0}, CasLecture{"1e", false, 0},
                      CasLecture{"1e+", false, 0}, CasLecture{".", false, 0},
                      CasLecture{"+-1", false, 0}, CasLecture{"1 2", false, 0},
                      CasLecture{"1e400", false, 0}, CasLecture{"inf", false, 0},
                      CasLecture{"nan", false, 0}, CasLecture{"0x10", false, 0},
                      CasLecture{"١٢", false, 0}));

// LireEntier accepts the whole 32-bit range, with blanks and a sign. It refuses 2147483648, one
// past the maximum, and any decimal point or exponent.
TEST(LectureEntier, BornesEtRefus)
{
    int v = 0;
    EXPECT_TRUE(LireEntier(QStringLiteral("2147483647"), v));
    EXPECT_EQ(v, 2147483647);
    EXPECT_TRUE(LireEntier(QStringLiteral("-2147483648"), v));
    EXPECT_EQ(v, INT32_MIN);
    EXPECT_TRUE(LireEntier(QStringLiteral(" +12 "), v));
    EXPECT_EQ(v, 12);
    for (const char* refus : {"2147483648", "1.0", "", "-", "+-3", "12a", "1e3"})
        EXPECT_FALSE(LireEntier(QString::fromUtf8(refus), v)) << refus;
}

TEST(Conversion, TexteIllisibleLeveUneErreurQuiLeCite)
{
    try {
        // The throwing form must not return. Its error has to quote the text that could not be
        // read.
        TexteVersReel(QStringLiteral("1,5"));
        FAIL() << "erreur attendue";
    } catch (const EErrConversion& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("1,5")));
    }
    EXPECT_THROW(TexteVersEntier(QStringLiteral("x")), EErrConversion);
    EXPECT_EQ(TexteVersEntier(QStringLiteral("-42")), -42);
}

TEST(Arithmetique, AucunNonFiniNePasse)
{
    // Dividing by zero throws instead of producing an infinity.
    EXPECT_THROW(DiviserReel(1.0, 0.0), EErrArithmetique);
    EXPECT_THROW(VerifierReel(std::numeric_limits<double>::infinity()), EErrArithmetique);
    EXPECT_THROW(VerifierReel(std::nan("")), EErrArithmetique);
    try {
        // A second argument replaces the message of the thrown error. The error is caught here
        // through the base class EErreur.
        VerifierReel(std::nan(""), QStringLiteral("MCB22"));
        FAIL();
    } catch (const EErreur& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("MCB22"));
    }
    EXPECT_DOUBLE_EQ(DiviserReel(1.0, 4.0), 0.25);
}

} // namespace

namespace {

// One row: the value, the minimum width, the count of decimals and the exact text expected.
struct CasFixe {
    double valeur;
    int largeur;
    int decimales;
    const char* attendu;
};

TEST(ReelFixe, CommeLeFormatFixe)
{
    // The width is only a minimum: 123456.789 at width 7 comes out in ten characters with no
    // padding. -0.0001 rounds to zero and loses its sign, while -0.0005001 rounds away from zero
    // to -0.001.
    const CasFixe cas[] = {
        {0.07, 10, 3, "     0.070"}, {-0.5, 7, 3, " -0.500"}, {-0.0, 10, 3, "     0.000"},
        {-0.0001, 10, 3, "     0.000"}, {-0.0005001, 10, 3, "    -0.001"}, {123456.789, 7, 3, "123456.789"}, {0.0005, 7, 3, "  0.001"},
        {1500.5, 10, 2, "   1500.50"}, {2.675, 0, 2, "2.67"}, // 2.675 vaut 2.67499999… en binaire
        {1e20, 10, 1, "100000000000000000000.0"},
    };
    for (const CasFixe& c : cas)
        EXPECT_EQ(ReelFixe(c.valeur, c.largeur, c.decimales), QString::fromLatin1(c.attendu))
            << c.valeur;
}

TEST(ReelFixe, IdentiqueAAsprintfSurDesValeursAuHasard)
{
    // Générateur fixe : le test est reproductible.
    quint64 graine = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        // A 64-bit linear congruential step that wraps modulo 2^64, so every run tests the same
        // values.
        graine = graine * 6364136223846793005ull + 1442695040888963407ull;
        // Shifting right by 11 keeps 53 bits, and dividing by 2^53 gives a value in [0, 1), so the
        // mantissa lies in [-0.5, 0.5).
        const double mantisse = static_cast<double>(graine >> 11) / 9007199254740992.0 - 0.5;
        // The exponent takes the 13 values from -6 to 6, so the values range from tiny to about
        // 5e5.
        const int exposant = static_cast<int>((graine >> 3) % 13) - 6;
        const double v = mantisse * std::pow(10.0, exposant);
        QString attendu = QString::asprintf("%10.3f", v);
        // asprintf writes "-0.000" for small negative values, while ReelFixe drops that sign. The
        // expected text is rewritten to the same width 10.
        attendu.replace(QStringLiteral("-0.000"), QStringLiteral(" 0.000"));
        ASSERT_EQ(ReelFixe(v, 10, 3), attendu) << v;
    }
}

} // namespace
