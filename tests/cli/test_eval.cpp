/*
 * Runs the CLI's --eval mode on single expressions and checks exit code, standard output and
 * standard error. Code 0 prints the type and the value, code 1 reports an expression that does not
 * parse, and code 2 reports an evaluation error. Further tests check the decimal point under a
 * French locale and that a missing or extra argument is a usage error.
 */
#include "OutilsCli.h"

#include <gtest/gtest.h>

namespace {

// Plain UTF-8 literals, converted with QString::fromUtf8 at comparison time; an empty string means
// nothing is expected on that stream.
struct TCasEval {
    const char* expression;
    int code;
    const char* sortie;
    const char* erreurs;
};

TEST(CliEval, SorteEtValeurOuMessageEtCodeDeSortie)
{
    // "-7 MOD 2" gives -1, so the result takes the sign of the dividend, while "--3" is rejected
    // as a parse error rather than taken as a double negation.
    const TCasEval cas[] = {
        {"1 + 2 * 3", 0, "entier 7\n", ""},
        {"7 / 2", 0, "réel 3.5\n", ""},
        {"(1 < 2) ET (3 < 4)", 0, "booléen TRUE\n", ""},
        {"'It''s'", 0, "chaîne It's\n", ""},
        {"'Évaluée'", 0, "chaîne Évaluée\n", ""},
        // L'expression peut commencer par un tiret ou ressembler à une option.
        {"-7 MOD 2", 0, "entier -1\n", ""},
        {"--3", 1, "", "expression invalide\n"},
        {"--help", 1, "", "expression invalide\n"},
        // Ni retirées ni suivies par Qt, qui connaît ces options-là.
        {"-reverse", 1, "", "expression invalide\n"},
        {"-platform", 1, "", "expression invalide\n"},
        {"1 +", 1, "", "expression invalide\n"},
        {"", 1, "", "expression invalide\n"},
        {"1/0", 2, "", "division par zéro\n"},
        {"1 DIV 0", 2, "", "division entière par zéro\n"},
        {"RAC2(-1)", 2, "", "opération en virgule flottante invalide\n"},
        {"SIN('a')", 2, "", "impossible d'affecter la valeur à cette variable\n"},
        {"ARRONDIR(1E10)", 2, "",
         "résultat entier hors de l'intervalle des entiers sur 32 bits (-2147483648 à 2147483647)\n"},
    };
    for (const TCasEval& c : cas) {
        SCOPED_TRACE(c.expression);
        const TResultatCli r = LancerCli({QStringLiteral("--eval"), QString::fromUtf8(c.expression)});
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.sortie, QString::fromUtf8(c.sortie));
        EXPECT_EQ(r.erreurs, QString::fromUtf8(c.erreurs));
    }
}

TEST(CliEval, ReelsEcritsAvecUnPointSousLocaleFrancaise)
{
    // The third argument sets the child process's environment; a French locale would normally
    // write a decimal comma, yet the output must keep a point.
    const TResultatCli r = LancerCli({QStringLiteral("--eval"), QStringLiteral("PI * 2")}, {},
                                     {QStringLiteral("LC_ALL=fr_FR.UTF-8"), QStringLiteral("LANG=fr_FR.UTF-8")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.sortie, QStringLiteral("réel 6.28318530717959\n"));
}

TEST(CliEval, ExpressionManquanteOuEnTropEstUneErreurDUsage)
{
    // Zero expressions and two expressions must both be refused in the same way.
    for (const QStringList& args : {QStringList{QStringLiteral("--eval")},
                                    QStringList{QStringLiteral("--eval"), QStringLiteral("1"), QStringLiteral("2")}}) {
        const TResultatCli r = LancerCli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.sortie.isEmpty());
        // Only checks that the message names --eval, not its exact wording.
        EXPECT_TRUE(r.erreurs.contains(QStringLiteral("--eval"))) << r.erreurs.toStdString();
    }
}

} // namespace
