// --eval prend le texte entier pour l'expression : ce qui suit une
// expression complète la rend invalide, comme dans un champ numérique.
#include "OutilsCli.h"

#include <gtest/gtest.h>

namespace {

struct TCasFin {
    const char* expression;
    int code;
    const char* sortie;
    const char* erreurs;
};

TEST(CliEvalFin, TexteApresLExpressionRefuse)
{
    const TCasFin cas[] = {
        // La virgule décimale d'un utilisateur français : ni 1 ni 2.
        {"1,5", 1, "", "expression invalide\n"},
        {"2,5*200", 1, "", "expression invalide\n"},
        {"3abc", 1, "", "expression invalide\n"},
        {"(1+2))", 1, "", "expression invalide\n"},
        // Les espaces qui suivent font partie de l'expression.
        {"1.5 ", 0, "réel 1.5\n", ""},
        {"  2 * 3  ", 0, "entier 6\n", ""},
        {"MIN(2, 3)", 0, "entier 2\n", ""},
    };
    for (const TCasFin& c : cas) {
        SCOPED_TRACE(c.expression);
        const TResultatCli r = LancerCli({QStringLiteral("--eval"), QString::fromUtf8(c.expression)});
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.sortie, QString::fromUtf8(c.sortie));
        EXPECT_EQ(r.erreurs, QString::fromUtf8(c.erreurs));
    }
}

} // namespace
