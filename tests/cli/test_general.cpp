/*
 * Checks the basic replies of the command line: no argument or an unknown option ends with code 2
 * and a message on the error stream, while --version prints the version with code 0.
 */
#include "OutilsCli.h"

#include <gtest/gtest.h>

namespace {

TEST(CliGeneral, SansArgumentDonneLUsageEtLeCodeDErreurDUsage)
{
    const TResultatCli r = LancerCli({});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.erreurs.startsWith(QStringLiteral("Usage")));
}

TEST(CliGeneral, ArgumentInconnuEstRefuseEnFrancais)
{
    const TResultatCli r = LancerCli({QStringLiteral("--inconnue-xyz")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.erreurs.contains(QStringLiteral("arguments non reconnus")));
}

TEST(CliGeneral, VersionEnQuatreNombres)
{
    const TResultatCli r = LancerCli({QStringLiteral("--version")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.sortie, QStringLiteral("kalvora-calc 1.0.0.0\n"));
}

} // namespace
