/*
 * Runs the expression evaluator through `Evaluer` and `EvaluerExpression` and checks the outcome
 * of each case. A success must give the expected value kind and the expected text from
 * `formattxt`. A failure must either return false or throw a given error type, and in both cases
 * the previous value must be left untouched. The tests check the length, codes and coverage of
 * `TableFonctions`, the error messages for arithmetic, 64-bit and 32-bit limits, and the 1-based
 * start and end positions. A fixture supplies variable and function hooks so that names, indices
 * and arguments can be recorded as they reach them.
 */
#include "expr/UEvalExp.h"

#include "util/Erreurs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>

namespace {

// Issue attendue d'une évaluation.
enum class TIssue { Entier, Reel, Booleen, Chaine, Echec, ErreurArithmetique, ErreurDivisionEntiere, ErreurAffectation };

// `attendu` is compared with `formattxt` only for the four success outcomes; failure and error
// cases leave it empty.
struct TCas {
    const char* texte;
    TIssue issue;
    const char* attendu = ""; // le résultat tel que formattxt l'écrit
};

std::ostream& operator<<(std::ostream& os, const TCas& c)
{
    return os << '[' << c.texte << ']';
}

// Maps an outcome to the value kind the result must have. From `VerifierCas` it is only reached
// for success outcomes, so the `tvNA` branch serves only the failure members of the enum.
quint8 SorteAttendue(TIssue issue)
{
    switch (issue) {
    case TIssue::Entier:
        return tvInt;
    case TIssue::Reel:
        return tvDbl;
    case TIssue::Booleen:
        return tvBool;
    case TIssue::Chaine:
        return tvStr;
    default:
        return tvNA;
    }
}

// Évalue le texte entier et vérifie l'issue ; en cas d'échec ou d'erreur la
// valeur doit rester celle d'avant.
void VerifierCas(const TCas& c)
{
    const QString texte = QString::fromUtf8(c.texte);
    const QString sentinelle = QStringLiteral("inchangée");
    // The sentinel is a string value, so a failed evaluation that wrote any numeric or boolean
    // result would change both its kind and its text and be caught by `inchangee`.
    Tvaleur v = Tvaleur::CreateVal(sentinelle);
    auto inchangee = [&] {
        EXPECT_EQ(v.TypeVal(), tvStr);
        EXPECT_EQ(v.val_S(), sentinelle);
    };
    switch (c.issue) {
    case TIssue::Echec:
        EXPECT_FALSE(Evaluer(v, texte));
        inchangee();
        break;
    case TIssue::ErreurArithmetique:
        EXPECT_THROW(Evaluer(v, texte), EErrArithmetique);
        inchangee();
        break;
    case TIssue::ErreurDivisionEntiere:
        EXPECT_THROW(Evaluer(v, texte), EErrDivisionEntiere);
        inchangee();
        break;
    case TIssue::ErreurAffectation:
        EXPECT_THROW(Evaluer(v, texte), EErrAffectation);
        inchangee();
        break;
    default:
        // `ASSERT` stops this case before `v` is read when the evaluation unexpectedly fails.
        ASSERT_TRUE(Evaluer(v, texte));
        EXPECT_EQ(v.TypeVal(), SorteAttendue(c.issue));
        EXPECT_EQ(v.formattxt(), QString::fromUtf8(c.attendu));
        break;
    }
}

// --- Les cas limites du langage, tous dans une table ---

class EvaluateurCasLimites : public ::testing::TestWithParam<TCas> {};

TEST_P(EvaluateurCasLimites, Issue)
{
    VerifierCas(GetParam());
}

// Some cases fix the grammar. "2 ^ 3 ^ 2" gives 64, so `^` groups from the left as (2^3)^2. "-2 ^
// 2" gives 4, so unary minus binds before `^`. "/" always gives a real. "2,5" and "3abc" succeed
// with the leading number, so `Evaluer` accepts text after a complete expression. ARRONDIR takes
// halves to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2). A literal above 2147483647 is
// refused even though arithmetic is on 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, EvaluateurCasLimites,
    ::testing::Values(
        TCas{"1 + 2 * 3", TIssue::Entier, "7"},
        TCas{"8 - 3 - 2", TIssue::Entier, "3"},
        TCas{"2 ^ 3 ^ 2", TIssue::Reel, "64"},
        TCas{"-2 ^ 2", TIssue::Reel, "4"},
        TCas{"2 * -3", TIssue::Entier, "-6"},
        TCas{"7 / 2", TIssue::Reel, "3.5"},
        TCas{"6 / 2", TIssue::Reel, "3"},
        TCas{"7 DIV 2", TIssue::Entier, "3"},
        TCas{"7.5 DIV 2", TIssue::Reel, "3"},
        TCas{"-7 MOD 2", TIssue::Entier, "-1"},
        TCas{"sin(pi/2)", TIssue::Reel, "1"},
        TCas{"SIN (1)", TIssue::Echec},
        TCas{"MIN(1)", TIssue::Echec},
        TCas{"PI()", TIssue::Echec},
        TCas{"MIN(2, 3)", TIssue::Entier, "2"},
        TCas{"MIN(2, 3.5)", TIssue::Reel, "2"},
        TCas{"ARRONDIR(2.5)", TIssue::Entier, "2"},
        TCas{"ARRONDIR(3.5)", TIssue::Entier, "4"},
        TCas{"ARRONDIR(-2.5)", TIssue::Entier, "-2"},
        TCas{"TRONQUER(-2.7)", TIssue::Entier, "-2"},
        TCas{"PAIR(4)", TIssue::Booleen, "TRUE"},
        TCas{"PAIR(4.0)", TIssue::Echec},
        TCas{"BVR(1, 2, 3)", TIssue::Entier, "66051"},
        TCas{"1 < 2 ET 3 < 4", TIssue::Echec},
        TCas{"(1 < 2) ET (3 < 4)", TIssue::Booleen, "TRUE"},
        TCas{"'a' & 'b' = 'ab'", TIssue::Booleen, "TRUE"},
        TCas{"'It''s'", TIssue::Chaine, "It's"},
        TCas{"'abc", TIssue::Echec},
        TCas{"VRAI + 1", TIssue::Echec},
        TCas{"VRAI = 1", TIssue::Echec},
        TCas{"1 = 1.0", TIssue::Booleen, "TRUE"},
        TCas{"2,5", TIssue::Entier, "2"},
        TCas{"3abc", TIssue::Entier, "3"},
        TCas{"--3", TIssue::Echec},
        TCas{"", TIssue::Echec},
        TCas{"   ", TIssue::Echec},
        TCas{"1 +", TIssue::Echec},
        TCas{".5", TIssue::Reel, "0.5"},
        TCas{"2147483648", TIssue::Echec},
        TCas{"1E3", TIssue::Reel, "1000"},
        TCas{"2ET VRAI", TIssue::Echec},
        TCas{"2 ET VRAI", TIssue::Echec},
        TCas{"1/0", TIssue::ErreurArithmetique},
        TCas{"RAC2(-1)", TIssue::ErreurArithmetique},
        TCas{"1 DIV 0", TIssue::ErreurDivisionEntiere},
        TCas{"NUMVERSION", TIssue::Entier, "0"}));

// --- Opérateurs : priorités, sortes acceptées, résultats ---

class EvaluateurOperateurs : public ::testing::TestWithParam<TCas> {};

TEST_P(EvaluateurOperateurs, Issue)
{
    VerifierCas(GetParam());
}

// "2 * 3 ^ 2" = 18 puts `^` above `*`, and "10 / 4 * 2" = 5 evaluates left to right. "1 2" and "2
// => 3" stop at the first token that cannot continue the expression and keep the left operand.
// String comparison is case-sensitive, as "'B' < 'a'" and "'a' = 'A'" show.
INSTANTIATE_TEST_SUITE_P(
    Table, EvaluateurOperateurs,
    ::testing::Values(
        // priorités et associativité
        TCas{"1 + 2 = 3", TIssue::Booleen, "TRUE"},
        TCas{"2 * 3 ^ 2", TIssue::Reel, "18"},
        TCas{"10 / 4 * 2", TIssue::Reel, "5"},
        TCas{"2 - -3", TIssue::Entier, "5"},
        TCas{"-(-3)", TIssue::Entier, "3"},
        TCas{"-(2.5)", TIssue::Reel, "-2.5"},
        TCas{"+2", TIssue::Entier, "2"},
        TCas{"(((1)))+((2))", TIssue::Entier, "3"},
        TCas{"2MOD3", TIssue::Entier, "2"},
        TCas{"7 DIV2", TIssue::Entier, "3"},
        TCas{"NON NON VRAI", TIssue::Echec},
        TCas{"NON (1 > 2)", TIssue::Booleen, "TRUE"},
        TCas{"1 2", TIssue::Entier, "1"},
        // préfixes refusés selon la sorte
        TCas{"NON 1", TIssue::Echec},
        TCas{"-'a'", TIssue::Echec},
        TCas{"+VRAI", TIssue::Echec},
        TCas{"-VRAI", TIssue::Echec},
        // entiers sur 64 bits, sans repli sur 32 bits
        TCas{"100000 * 100000", TIssue::Entier, "10000000000"},
        TCas{"2147483647 + 1", TIssue::Entier, "2147483648"},
        TCas{"-2147483647 - 2", TIssue::Entier, "-2147483649"},
        // DIV et MOD : troncature vers zéro, reste du signe de la gauche
        TCas{"-7 DIV 2", TIssue::Entier, "-3"},
        TCas{"7 MOD -2", TIssue::Entier, "1"},
        TCas{"7 MOD 2.9", TIssue::Reel, "1"},
        TCas{"-7.9 DIV 2", TIssue::Reel, "-3"},
        TCas{"'a' DIV 2", TIssue::Echec},
        // nombres
        TCas{"1.5E+2", TIssue::Reel, "150"},
        TCas{"1e-2", TIssue::Reel, "0.01"},
        TCas{"007", TIssue::Entier, "7"},
        TCas{"1.", TIssue::Reel, "1"},
        TCas{"1.2.3", TIssue::Echec},
        TCas{"1E", TIssue::Echec},
        TCas{"1E999", TIssue::Echec},
        TCas{"2147483647", TIssue::Entier, "2147483647"},
        // comparaisons
        TCas{"2 <> 3", TIssue::Booleen, "TRUE"},
        TCas{"2 <= 2", TIssue::Booleen, "TRUE"},
        TCas{"3 >= 4", TIssue::Booleen, "FALSE"},
        TCas{"2.5 > 2", TIssue::Booleen, "TRUE"},
        TCas{"2 => 3", TIssue::Entier, "2"}, // « => » n'est pas un opérateur
        TCas{"VRAI > FAUX", TIssue::Booleen, "TRUE"},
        TCas{"'b' > 'a'", TIssue::Booleen, "TRUE"},
        TCas{"'B' < 'a'", TIssue::Booleen, "TRUE"},
        TCas{"'a' = 'A'", TIssue::Booleen, "FALSE"},
        TCas{"'ab' < 'b'", TIssue::Booleen, "TRUE"},
        TCas{"'a' = 1", TIssue::Echec},
        // logique
        TCas{"VRAI OU FAUX", TIssue::Booleen, "TRUE"},
        TCas{"VRAI ET FAUX", TIssue::Booleen, "FALSE"},
        TCas{"vrai ouex vrai", TIssue::Booleen, "FALSE"},
        TCas{"FAUX OUEX TRUE", TIssue::Booleen, "TRUE"},
        TCas{"VRAI NON VRAI", TIssue::Booleen, "FALSE"},
        TCas{"FAUX NON FAUX", TIssue::Booleen, "FALSE"},
        TCas{"NON FALSE", TIssue::Booleen, "TRUE"},
        TCas{"1 OU VRAI", TIssue::Echec},
        // texte
        TCas{"'x' & '' & 'y'", TIssue::Chaine, "xy"},
        TCas{"''''", TIssue::Chaine, "'"},
        TCas{"'a' & 1", TIssue::Echec},
        TCas{"1 & 2", TIssue::Echec},
        TCas{"'a' + 'b'", TIssue::Echec}));

// --- Fonctions intégrées : chaque nom de la table ---

struct TCasFonction {
    const char* texte;
    quint8 sorte;
    double valeur; // booléens : 0 ou 1
};

// Has one entry for each name of the function table. Numeric results are compared as doubles
// whatever their kind, and booleans are stored as 0 or 1.
const TCasFonction CasFonctions[] = {
    {"FALSE", tvBool, 0},
    {"FAUX", tvBool, 0},
    {"TRUE", tvBool, 1},
    {"VRAI", tvBool, 1},
    {"PI", tvDbl, 3.141592653589793},
    {"SIN(0.5)", tvDbl, 0.479425538604203},
    {"COS(0.5)", tvDbl, 0.8775825618903728},
    {"TAN(0.5)", tvDbl, 0.5463024898437905},
    {"ARCSIN(0.5)", tvDbl, 0.5235987755982989},
    {"ARCCOS(0.5)", tvDbl, 1.0471975511965979},
    {"ARCTAN(1)", tvDbl, 0.7853981633974483},
    {"SINH(1)", tvDbl, 1.1752011936438014},
    {"COSH(1)", tvDbl, 1.5430806348152437},
    {"TANH(1)", tvDbl, 0.7615941559557649},
    {"ARCSINH(1)", tvDbl, 0.881373587019543},
    {"ARCCOSH(2)", tvDbl, 1.3169578969248166},
    {"ARCTANH(0.5)", tvDbl, 0.5493061443340549},
    {"LOG10(1000)", tvDbl, 3},
    {"LN(1)", tvDbl, 0},
    {"EXP(1)", tvDbl, 2.718281828459045},
    {"DEG2RAD(90)", tvDbl, 1.5707963267948966},
    {"PUISS(2, 10)", tvDbl, 1024},
    {"PUI2(-3)", tvDbl, 9},
    {"PUI3(-2)", tvDbl, -8},
    {"RAC2(2)", tvDbl, 1.4142135623730951},
    {"RAC3(27)", tvDbl, 3},
    {"ABS(-3)", tvInt, 3},
    {"ABS(-2.5)", tvDbl, 2.5},
    {"ABS(VRAI)", tvDbl, 1},
    {"MIN(2, -3)", tvInt, -3},
    {"MAX(2, 3)", tvInt, 3},
    {"MAX(2.5, 1)", tvDbl, 2.5},
    {"ARRONDIR(2.4)", tvInt, 2},
    {"ARRONDIR(-2.6)", tvInt, -3},
    {"ARRONDIR(7)", tvInt, 7},
    {"TRONQUER(2.7)", tvInt, 2},
    {"DEGENRAD", tvDbl, 0.017453292519943295},
    {"RADENDEG", tvDbl, 57.29577951308232},
    {"GRADENRAD", tvDbl, 0.015707963267948967},
    {"RADENGRAD", tvDbl, 63.66197723675813},
    {"DEGENGRAD", tvDbl, 1.1111111111111112},
    {"GRADENDEG", tvDbl, 0.9},
    {"NUMVERSION", tvInt, 0},
    {"PAIR(3)", tvBool, 0},
    {"PAIR(-4)", tvBool, 1},
    {"BVR(255, 255, 255)", tvInt, 16777215},
    {"BVR(0, 1, 0)", tvInt, 256},
};

TEST(EvaluateurFonctions, ChaqueNomDonneSaValeurEtSaSorte)
{
    // The tolerance is relative: 1e-14 times the expected value, and never less than 1e-14 in
    // absolute terms.
    for (const TCasFonction& c : CasFonctions) {
        SCOPED_TRACE(c.texte);
        Tvaleur v;
        ASSERT_TRUE(Evaluer(v, QString::fromUtf8(c.texte)));
        EXPECT_EQ(v.TypeVal(), c.sorte);
        if (c.sorte == tvBool)
            EXPECT_EQ(v.val_B(), c.valeur != 0);
        else
            EXPECT_NEAR(v.val_D(), c.valeur, 1e-14 * std::max(1.0, std::fabs(c.valeur)));
    }
}

// Entries of `TableFonctions` are separated by spaces. Each entry holds a two-character code at
// its start and the name from index 5 on, so "00*0*FALSE" gives code "00" and name "FALSE". The
// prefix check shows FALSE and FAUX sharing code 00. With 40 entries but only 38 distinct codes,
// the counts leave two repeated codes.
TEST(EvaluateurFonctions, LaTableAQuaranteNomsTousEssayes)
{
    EXPECT_TRUE(TableFonctions.startsWith(QStringLiteral("00*0*FALSE 00*0*FAUX 01*0*TRUE")));
    const QStringList entrees = TableFonctions.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_EQ(entrees.size(), 40);
    std::set<QString> codes;
    std::set<QString> essayes;
    for (const TCasFonction& c : CasFonctions)
        essayes.insert(QString::fromUtf8(c.texte).section(QLatin1Char('('), 0, 0));
    for (const QString& e : entrees) {
        codes.insert(e.left(2));
        EXPECT_TRUE(essayes.count(e.mid(5))) << "fonction non essayée : " << e.toStdString();
    }
    EXPECT_EQ(codes.size(), 38u);
}

TEST(EvaluateurFonctions, NomsSansDistinctionDeCasseEtAriteExacte)
{
    Tvaleur v;
    // `pi * 0` is a real zero, so the sum is the real 2.0. "Max" and "pi" resolve although they
    // are written in mixed or lower case.
    ASSERT_TRUE(Evaluer(v, QStringLiteral("Max(1, 2) + pi * 0")));
    EXPECT_EQ(v.val_D(), 2.0);
    // Every text here must fail without throwing. The list covers a wrong argument count, a
    // function name without parentheses or with empty ones, unknown names, an unclosed call, ';'
    // used as separator, string or boolean arguments to PAIR, and a real third argument to BVR.
    for (const char* t : {"MAX(1, 2, 3)", "SIN", "SIN()", "PI(1)", "BVR(1, 2)", "INCONNU", "INCONNU(1)", "SIN(1",
                          "MIN(1;2)", "PAIR('a')", "PAIR(VRAI)", "BVR(1, 2, 3.0)"})
        EXPECT_FALSE(Evaluer(v, QString::fromUtf8(t))) << t;
}

// --- Erreurs levées : jamais d'infini, de NaN ni de débordement silencieux ---

struct TCasErreur {
    const char* texte;
    QString message;
};

// -2^63, construit sans littéral hors des 32 bits.
const char* const MinEntier64 = "((-2147483647 - 1) * (2147483647 + 1) * 2)";

// Each case starts from the integer 1 and checks that it is still 1 after the throw. The
// `MessagesEval` overflow messages are caught here as `EErrArithmetique`, so they arrive through
// that type.
TEST(EvaluateurErreurs, ArithmetiqueAvecMessageClair)
{
    const QString min64 = QString::fromUtf8(MinEntier64);
    const TCasErreur cas[] = {
        {"1/0", Erreurs::DivisionParZero},
        {"0/0", Erreurs::DivisionParZero},
        {"1.5/(2-2)", Erreurs::DivisionParZero},
        {"RAC2(-1)", Erreurs::OperationInvalide},
        {"ARCSIN(2)", Erreurs::OperationInvalide},
        {"ARCCOSH(0.5)", Erreurs::OperationInvalide},
        {"LN(0)", Erreurs::OperationInvalide},
        {"LOG10(-1)", Erreurs::OperationInvalide},
        {"RAC3(-8)", Erreurs::OperationInvalide},
        {"(-8) ^ 0.5", Erreurs::OperationInvalide},
        {"EXP(1000)", Erreurs::Depassement},
        {"COSH(1000)", Erreurs::Depassement},
        {"ARCTANH(1)", Erreurs::Depassement},
        {"1E308 * 10", Erreurs::Depassement},
        {"1E308 + 1E308", Erreurs::Depassement},
        {"-1E308 - 1E308", Erreurs::Depassement},
        {"10 ^ 400", Erreurs::Depassement},
        {"0.1 ^ -400", Erreurs::Depassement},
        {"2 ^ 2147483648.0", Erreurs::Depassement},
        {"(-2) ^ 2147483647", Erreurs::Depassement},
        {"PUI2(1E200)", Erreurs::Depassement},
        {"0 ^ -1", Erreurs::DivisionParZero},
        {"0 ^ -0.5", Erreurs::DivisionParZero},
        // entiers 64 bits : plus de repli silencieux
        {"100000 * 100000 * 100000 * 100000", MessagesEval::DepassementEntier},
        {"2147483647 * 2147483647 * 4", MessagesEval::DepassementEntier},
        // fonctions à résultat entier sur 32 bits
        {"ARRONDIR(1E10)", MessagesEval::HorsEntier32},
        {"ARRONDIR(2147483647.5)", MessagesEval::HorsEntier32},
        {"TRONQUER(-3E9)", MessagesEval::HorsEntier32},
        {"ABS(-2147483647 - 1)", MessagesEval::HorsEntier32},
        {"MAX(2147483647 + 1, 0)", MessagesEval::HorsEntier32},
        {"MIN(-2147483647 - 2, 0)", MessagesEval::HorsEntier32},
        {"BVR(40000, 0, 0)", MessagesEval::HorsEntier32},
        {"BVR(2147483647 * 2147483647, 0, 0)", MessagesEval::HorsEntier32},
    };
    for (const TCasErreur& c : cas) {
        SCOPED_TRACE(c.texte);
        // Starting from a known integer shows that a throwing evaluation writes nothing into the
        // value.
        Tvaleur v = Tvaleur::CreateVal(1);
        try {
            Evaluer(v, QString::fromUtf8(c.texte));
            ADD_FAILURE() << "aucune erreur";
        } catch (const EErrArithmetique& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(v.val_I(), 1);
    }
    // Les bords de l'intervalle 64 bits : -2^63 existe, son opposé non, et
    // ni sa division par -1 ni son reste ne doivent faire planter.
    Tvaleur v;
    // `MinEntier64` computes (-2147483648) × 2147483648 × 2 = -2^63, the 64-bit minimum, using
    // only literals that fit in 32 bits.
    ASSERT_TRUE(Evaluer(v, min64));
    EXPECT_EQ(v.val_I(), std::numeric_limits<qint64>::min());
    // The remainder of the minimum by -1 must be 0. Negating the minimum, dividing it by -1 and
    // subtracting 1 from it would each leave the 64-bit range, so each must throw.
    ASSERT_TRUE(Evaluer(v, min64 + QStringLiteral(" MOD -1")));
    EXPECT_EQ(v.val_I(), 0);
    EXPECT_THROW(Evaluer(v, QStringLiteral("-") + min64), EErrArithmetique);
    EXPECT_THROW(Evaluer(v, min64 + QStringLiteral(" DIV -1")), EErrArithmetique);
    EXPECT_THROW(Evaluer(v, min64 + QStringLiteral(" - 1")), EErrArithmetique);
    // Bords admis des fonctions entières.
    ASSERT_TRUE(Evaluer(v, QStringLiteral("ABS(-2147483647)")));
    EXPECT_EQ(v.val_I(), 2147483647);
    // -2147483648.4 rounds to -2147483648, the 32-bit minimum, so it is still accepted by a
    // function with a 32-bit integer result.
    ASSERT_TRUE(Evaluer(v, QStringLiteral("ARRONDIR(-2147483648.4)")));
    EXPECT_EQ(v.val_I(), -2147483648LL);
}

TEST(EvaluateurErreurs, DivisionEntiereParZero)
{
    // DIV and MOD by zero throw `EErrDivisionEntiere` for integer operands, for real operands
    // ("1.5 MOD 0.5") and for a zero computed at run time.
    for (const char* t : {"1 DIV 0", "1 MOD 0", "1.5 MOD 0.5", "7 DIV (2 - 2)"}) {
        SCOPED_TRACE(t);
        Tvaleur v;
        try {
            Evaluer(v, QString::fromUtf8(t));
            ADD_FAILURE() << "aucune erreur";
        } catch (const EErrDivisionEntiere& e) {
            EXPECT_EQ(e.Message(), Erreurs::DivisionEntiereParZero);
        }
    }
}

TEST(EvaluateurErreurs, ErreursDeValeurTraversentLEvaluateur)
{
    Tvaleur v;
    // Une chaîne lue comme un réel, un réel trop grand lu comme un entier.
    EXPECT_THROW(Evaluer(v, QStringLiteral("SIN('a')")), EErrAffectation);
    EXPECT_THROW(Evaluer(v, QStringLiteral("1E300 DIV 1")), EErrAffectation);
    EXPECT_THROW(Evaluer(v, QStringLiteral("MIN(1, 'b')")), EErrAffectation);
}

TEST(EvaluateurPuissance, RegleDesExposants)
{
    // Every power gives a real, even between integers. 0 ^ 0 is 1, and 10 ^ -400 underflows to 0
    // without error, whereas 10 ^ 400 throws a `Depassement` error in the previous test.
    struct {
        const char* texte;
        double attendu;
    } cas[] = {
        {"0 ^ 0", 1},       {"(-5) ^ 0", 1},   {"0 ^ 2.5", 0},       {"2 ^ -2", 0.25},
        {"(-2) ^ 3", -8},   {"(-2) ^ -3", -0.125}, {"(-2) ^ 2", 4}, {"4 ^ 0.5", 2},
        {"1 ^ 2147483647", 1}, {"(-1) ^ 2147483647", -1}, {"10 ^ -400", 0}, {"PUISS(3, 4)", 81},
        {"PUI3(1.5)", 3.375},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        Tvaleur v;
        ASSERT_TRUE(Evaluer(v, QString::fromUtf8(c.texte)));
        EXPECT_EQ(v.TypeVal(), tvDbl);
        EXPECT_NEAR(v.val_D(), c.attendu, 1e-15);
    }
}

// --- Position de départ et de fin, option sans espace ---

TEST(EvaluateurPosition, SuccesAvanceApresLExpressionEtSesEspaces)
{
    // Positions are 1-based. For "  1 + 2   ; reste", the expression ends at index 7 and the
    // spaces at 8 to 10 are skipped, so the position is 11, where ';' stands. "12" ends at 3, one
    // past the text. With `sansEspace`, a space ends the expression outside parentheses, yet the
    // spaces after it are still skipped: "1 + 2" stops at the '+' at index 3.
    struct {
        const char* texte;
        int depart;
        bool sansEspace;
        const char* attendu;
        int fin;
    } cas[] = {
        {"  1 + 2   ; reste", 1, false, "3", 11},
        {"x=  4*2 fin", 3, false, "8", 9},
        {"12", 1, false, "12", 3},          // le nombre qui finit le texte est consommé
        {"(1)", 1, false, "1", 4},
        {"'ab'", 1, false, "ab", 5},
        {"PI*0", 1, false, "0", 5},
        {"1 2", 1, false, "1", 3},
        {"1 + 2", 1, true, "1", 3},         // une espace termine l'expression
        {"(1 + 2) * 3", 1, true, "3", 9},   // mais pas entre parenthèses
        {"MAX(1, 2) x", 1, true, "2", 11},
        {"1+2 * 3", 1, true, "3", 5},
        {"-(1 + 2)", 1, true, "-3", 9},
        {"  4", 1, true, "4", 4},            // les espaces de tête sont toujours sautés
        {"1+2", 0, false, "3", 4},           // une position avant le texte part du début
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        Tvaleur v;
        int position = c.depart;
        // The empty braces pass no variable hook and no function hook.
        ASSERT_TRUE(EvaluerExpression(v, QString::fromUtf8(c.texte), position, {}, {}, c.sansEspace));
        EXPECT_EQ(v.formattxt(), QString::fromUtf8(c.attendu));
        EXPECT_EQ(position, c.fin);
    }
}

// On failure, the position is set to the start of the expression after leading spaces: "  1 + "
// from 1 gives 3, and "ab  )" from 3 gives 5. A start past the end of the text is kept (5 for
// "1"). The value must stay 42.
TEST(EvaluateurPosition, EchecRendLaPositionDuDebutDeLExpression)
{
    struct {
        const char* texte;
        int depart;
        int fin;
    } cas[] = {
        {"  1 + ", 1, 3},
        {"ab  )", 3, 5},
        {"x = 'non fermée", 4, 5},
        {"", 1, 1},
        {"1", 5, 5},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        Tvaleur v = Tvaleur::CreateVal(42);
        int position = c.depart;
        EXPECT_FALSE(EvaluerExpression(v, QString::fromUtf8(c.texte), position));
        EXPECT_EQ(position, c.fin);
        EXPECT_EQ(v.val_I(), 42);
    }
}

TEST(EvaluateurPosition, ImbricationProfondeRefuseeSansEpuiserLaPile)
{
    Tvaleur v;
    const int n = 100;
    // 100 nested parentheses are accepted.
    ASSERT_TRUE(Evaluer(v, QString(n, QLatin1Char('(')) + QStringLiteral("1") + QString(n, QLatin1Char(')'))));
    EXPECT_EQ(v.val_I(), 1);
    // For each opening form, 100000 levels must make `Evaluer` return false instead of throwing or
    // crashing.
    for (const char* ouvrant : {"(", "-(", "SIN(", "MIN(1,"}) {
        SCOPED_TRACE(ouvrant);
        const QString t = QString::fromUtf8(ouvrant).repeated(100000) + QStringLiteral("1") +
                          QString(100000, QLatin1Char(')'));
        EXPECT_FALSE(Evaluer(v, t));
    }
}

// --- Crochets des variables et des fonctions ---

class EvaluateurCrochets : public ::testing::Test {
protected:
    // These fields record, in call order, each name passed to the hooks and the arguments of the
    // latest function call, so the tests can check what reached the hooks.
    QStringList variablesDemandees;
    QStringList fonctionsDemandees;
    TValArray derniersArguments;

    // X = 5 ; R = 2.5 ; %#N = 7 ; T = tableau 2 × 3 où la position p vaut 10·p ;
    // S = tableau de chaînes (p, q) ; C = chaîne constante « k ».
    TFonctionVariable variables = [this](const QString& nom) -> std::unique_ptr<Tvaleur> {
        variablesDemandees << nom;
        if (nom == QLatin1String("X"))
            return std::make_unique<Tvaleur>(Tvaleur::CreateVal(5));
        if (nom == QLatin1String("R"))
            return std::make_unique<Tvaleur>(Tvaleur::CreateVal(2.5));
        if (nom == QLatin1String("S")) {
            // `CreateTbl(tvStr, 1, {2, 1, 1})` makes a one-dimensional table of two strings, and
            // `SetVal_S` fills indices 1 and 2.
            auto t = std::make_unique<Tvaleur>(Tvaleur::CreateTbl(tvStr, 1, {2, 1, 1}));
            t->SetVal_S(QStringLiteral("p"), 1, 0, 0);
            t->SetVal_S(QStringLiteral("q"), 2, 0, 0);
            return t;
        }
        if (nom == QLatin1String("C")) {
            auto c = std::make_unique<Tvaleur>(Tvaleur::CreateTyp(tvConstStr));
            c->val_S(QStringLiteral("k"));
            return c;
        }
        if (nom == QLatin1String("%#N"))
            return std::make_unique<Tvaleur>(Tvaleur::CreateVal(7));
        if (nom == QLatin1String("T")) {
            // `SelectSuivant` steps through the six positions in storage order, and position p
            // receives 10·p. Because the first index runs fastest, T[i,j] is position (i−1) +
            // 2(j−1): T[2,3] is position 5, worth 50.
            auto t = std::make_unique<Tvaleur>(Tvaleur::CreateTbl(tvInt, 2, {2, 3, 1}));
            for (int p = 0; p < 6; ++p) {
                if (p > 0)
                    t->SelectSuivant();
                t->val_I(10 * p);
            }
            return t;
        }
        // A null pointer tells the evaluator that the name is unknown to this hook.
        return nullptr;
    };
    // F(…) = nombre d'arguments ; SIN = 99 (pour « ?SIN ») ; autres : inconnus.
    TFonctionAppel fonctions = [this](const QString& nom, const TValArray& args) -> std::unique_ptr<Tvaleur> {
        fonctionsDemandees << nom;
        derniersArguments = args;
        // F returns its argument count, so a test can see how many arguments were parsed.
        if (nom == QLatin1String("F"))
            return std::make_unique<Tvaleur>(Tvaleur::CreateVal(static_cast<int>(args.size())));
        if (nom == QLatin1String("SIN"))
            return std::make_unique<Tvaleur>(Tvaleur::CreateVal(99));
        return nullptr;
    };

    bool Eval(const char* texte, Tvaleur& v)
    {
        // Evaluation starts at the first character. The final position is not checked by these
        // tests.
        int position = 1;
        return EvaluerExpression(v, QString::fromUtf8(texte), position, variables, fonctions);
    }
    qint64 EvalEntier(const char* texte)
    {
        Tvaleur v;
        EXPECT_TRUE(Eval(texte, v)) << texte;
        // -999 stands for a not-available result, so such a result cannot match any expected
        // number used in these tests.
        return v.valna() ? -999 : v.val_I();
    }
};

TEST_F(EvaluateurCrochets, VariablesAppeleesEnMajuscules)
{
    // The hook receives the names upper-cased ("x" is asked for as "X"), and a name may start with
    // "%#".
    EXPECT_EQ(EvalEntier("x + 1"), 6);
    EXPECT_EQ(EvalEntier("%#n * 2"), 14);
    EXPECT_EQ(EvalEntier("-x"), -5);
    EXPECT_EQ(variablesDemandees, (QStringList{"X", "%#N", "X"}));
    Tvaleur v;
    ASSERT_TRUE(Eval("r * 2", v));
    EXPECT_EQ(v.val_D(), 5.0);
}

TEST_F(EvaluateurCrochets, IndicesSelectionnentAvecLePremierIndiceLePlusRapide)
{
    EXPECT_EQ(EvalEntier("T[2,3] + 0"), 50);
    EXPECT_EQ(EvalEntier("T[1,2] + 0"), 20);
    EXPECT_EQ(EvalEntier("T[ 2 , 1 ] + 0"), 10);
    // 1.9 is truncated to 1 and 1 + 1 gives 2, so the position is 0 + 2·1 = 2, worth 20.
    EXPECT_EQ(EvalEntier("T[1.9, 1 + 1] + 0"), 20); // indices lus comme entiers
    EXPECT_EQ(EvalEntier("t[2,2] - t[1,1]"), 30);
}

TEST_F(EvaluateurCrochets, ConcatenationDonneUneChaineScalaireSansToucherAuxSources)
{
    struct {
        const char* texte;
        const char* attendu;
    } cas[] = {
        {"S[2] & 'x'", "qx"},
        {"'x' & S[1]", "xp"},
        {"C & C & 'z'", "kkz"},
        {"S[1] & S[2] & S[1]", "pqp"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        Tvaleur v;
        ASSERT_TRUE(Eval(c.texte, v));
        // Concatenating a table element or a constant string still gives a plain scalar string
        // with no dimension.
        EXPECT_EQ(v.TypeVal(), tvStr);
        EXPECT_EQ(v.nbdim(), 0);
        EXPECT_EQ(v.formattxt(), QString::fromUtf8(c.attendu));
    }
}

TEST(EvaluateurTexte, LongueSuiteDeConcatenations)
{
    QString texte;
    QString attendu;
    // This builds 2001 string literals joined by 2000 '&' operators and checks that the whole
    // chain evaluates to the expected string.
    for (int i = 0; i < 2000; ++i) {
        const QString morceau = QString::number(i % 10);
        texte += QStringLiteral("'") + morceau + QStringLiteral("' & ");
        attendu += morceau;
    }
    texte += QStringLiteral("'fin'");
    attendu += QStringLiteral("fin");
    Tvaleur v;
    ASSERT_TRUE(Evaluer(v, texte));
    EXPECT_EQ(v.val_S(), attendu);
}

TEST_F(EvaluateurCrochets, ErreursDIndiceRemontent)
{
    Tvaleur v;
    struct {
        const char* texte;
        QString message;
    } cas[] = {
        {"T", MessagesValeur::NombreIndices},     // tableau sans indices
        {"T[1]", MessagesValeur::NombreIndices},  // indices en nombre incorrect
        {"X[1]", MessagesValeur::NombreIndices},  // scalaire avec indice
        {"T[3,1]", MessagesValeur::DepassementIndice},
        {"T[0,1]", MessagesValeur::DepassementIndice},
        {"T[1,4]", MessagesValeur::DepassementIndice},
        {"T[1,2147483647*2]", MessagesValeur::DepassementIndice},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        try {
            Eval(c.texte, v);
            ADD_FAILURE() << "aucune erreur";
        } catch (const EErrIndice& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // A string index fails as an assignment error and 1/0 fails as an arithmetic error, so errors
    // raised while evaluating an index pass through unchanged.
    EXPECT_THROW(Eval("T['a', 1]", v), EErrAffectation);
    EXPECT_THROW(Eval("T[1/0, 1]", v), EErrArithmetique);
}

TEST_F(EvaluateurCrochets, IndicesMalFormesFontEchouer)
{
    Tvaleur v;
    // Each malformed form (too many indices, an unclosed bracket, a ';' separator, an empty list,
    // a missing last index) must return false instead of throwing.
    for (const char* t : {"T[1,1,1,1]", "T[1,1", "T[1;1]", "T[]", "T[1,]"})
        EXPECT_FALSE(Eval(t, v)) << t;
}

TEST_F(EvaluateurCrochets, FonctionsInconnuesPassentAuCrochetAvecLeursArguments)
{
    Tvaleur v;
    // The arguments reach the hook already evaluated and in order: an integer, the concatenated
    // string "ab" and a boolean.
    ASSERT_TRUE(Eval("F(1, 'a' & 'b', 2 < 3)", v));
    EXPECT_EQ(v.val_I(), 3);
    ASSERT_EQ(derniersArguments.size(), 3u);
    EXPECT_EQ(derniersArguments[0].val_I(), 1);
    EXPECT_EQ(derniersArguments[1].val_S(), QStringLiteral("ab"));
    EXPECT_TRUE(derniersArguments[2].val_B());

    // Sans parenthèses : tableau d'arguments vide.
    EXPECT_EQ(EvalEntier("f + 1"), 1);
    EXPECT_TRUE(derniersArguments.empty());

    // « ? » envoie au crochet même un nom de la table.
    EXPECT_EQ(EvalEntier("?SIN(0)"), 99);
    EXPECT_EQ(EvalEntier("SIN(0) * 2"), 0);
    EXPECT_EQ(fonctionsDemandees, (QStringList{"F", "F", "SIN"}));
}

TEST_F(EvaluateurCrochets, NomInconnuDesDeuxCrochetsFaitEchouer)
{
    Tvaleur v = Tvaleur::CreateVal(1);
    // The name is offered to the function hook first and then to the variable hook. Both return
    // null, so the evaluation fails and `v` keeps the integer 1.
    EXPECT_FALSE(Eval("inconnu + 1", v));
    // Essayé comme fonction, puis comme variable au même endroit.
    EXPECT_EQ(fonctionsDemandees, QStringList{"INCONNU"});
    EXPECT_EQ(variablesDemandees, QStringList{"INCONNU"});
    EXPECT_EQ(v.val_I(), 1);
    // Après « ? », un caractère au-dessous de « A » fait échouer.
    EXPECT_FALSE(Eval("?1", v));
    EXPECT_FALSE(Eval("?", v));
    // À partir de « A », le nom peut être vide : le crochet en décide.
    fonctionsDemandees.clear();
    // '[' is not below 'A', so an empty name reaches the function hook, which returns null, and
    // the evaluation fails.
    EXPECT_FALSE(Eval("?[", v));
    EXPECT_EQ(fonctionsDemandees, QStringList{QString()});
}

TEST(EvaluateurSansCrochet, NomsEtVariablesInconnusEchouent)
{
    Tvaleur v;
    // Without hooks, a plain name, a '%' name, a '?' call and an indexed name all make `Evaluer`
    // return false.
    for (const char* t : {"X", "X + 1", "%X", "?F(1)", "T[1]"})
        EXPECT_FALSE(Evaluer(v, QString::fromUtf8(t))) << t;
}

} // namespace
