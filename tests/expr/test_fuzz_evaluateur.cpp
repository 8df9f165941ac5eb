// Textes aléatoires faits des jetons du langage (et de quelques intrus) :
// chaque évaluation doit réussir avec un résultat sain, échouer proprement,
// ou lever l'une des erreurs annoncées — jamais planter ni fuir (à lancer
// aussi dans la construction avec assainisseurs).
#include "expr/UEvalExp.h"

#include "util/Erreurs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <random>

namespace {

const char* const Jetons[] = {
    // nombres
    "0", "1", "2", "7", "10", "2.5", ".5", "1E3", "1E-2", "1E308", "2147483647", "2147483648", "3.", "1.2.3",
    "1E", "00",
    // opérateurs
    "+", "-", "*", "/", "^", "&", "=", "<>", "<", ">", "<=", ">=", "=>", "<<", " OU ", " OUEX ", " ET ", "NON ",
    " DIV ", " MOD ", "MOD", "ET",
    // structure
    "(", ")", "(", ")", ",", "[", "]", "'", "''", "'a'", "'It''s'", "'Z'", " ", "  ", "?", "%", "%#", "%:",
    // noms de la table et autres
    "PI", "SIN(", "COS(", "TAN(", "ARCSIN(", "ARCCOSH(", "ARCTANH(", "LOG10(", "LN(", "EXP(", "PUISS(",
    "PUI2(", "PUI3(", "RAC2(", "RAC3(", "ABS(", "MIN(", "MAX(", "ARRONDIR(", "TRONQUER(", "PAIR(", "BVR(",
    "VRAI", "FAUX", "TRUE", "false", "NUMVERSION", "DEGENRAD", "sin", "Min(",
    // noms des crochets
    "X", "T", "T[", "F(", "?F(", "?SIN(", "INCONNU", "_A",
    // intrus
    ";", "#", "é", "\t", "$", "@", "9999999999999999999",
};

// Crochets du test : X scalaire, T tableau 2 × 2, F(…) = nombre
// d'arguments, G lève une erreur de valeur.
std::unique_ptr<Tvaleur> Variable(const QString& nom)
{
    if (nom == QLatin1String("X"))
        return std::make_unique<Tvaleur>(Tvaleur::CreateVal(3));
    if (nom == QLatin1String("T"))
        return std::make_unique<Tvaleur>(Tvaleur::CreateTbl(tvDbl, 2, {2, 2, 1}));
    return nullptr;
}

std::unique_ptr<Tvaleur> Appel(const QString& nom, const TValArray& args)
{
    if (nom == QLatin1String("F"))
        return std::make_unique<Tvaleur>(Tvaleur::CreateVal(static_cast<int>(args.size())));
    if (nom == QLatin1String("SIN") && !args.empty())
        return std::make_unique<Tvaleur>(Tvaleur::CreateVal(args[0].val_D() * 2.0));
    return nullptr;
}

TEST(EvaluateurFuzz, ToujoursUneIssueAnnonceeJamaisDeValeurMalsaine)
{
    std::mt19937 alea(20240611u);
    std::uniform_int_distribution<std::size_t> jeton(0, std::size(Jetons) - 1);
    std::uniform_int_distribution<int> longueur(1, 24);
    std::uniform_int_distribution<int> pile(0, 3);

    int succes = 0;
    int echecs = 0;
    int erreurs = 0;
    const int essais = 40000;
    for (int n = 0; n < essais; ++n) {
        QString texte;
        const int nb = longueur(alea);
        for (int i = 0; i < nb; ++i)
            texte += QString::fromUtf8(Jetons[jeton(alea)]);
        const bool crochets = pile(alea) != 0;
        const bool sansEspace = pile(alea) == 0;
        const int depart = pile(alea) == 0 ? 1 + static_cast<int>(alea() % static_cast<unsigned>(texte.size() + 1)) : 1;

        const QString sentinelle = QStringLiteral("sentinelle");
        Tvaleur v = Tvaleur::CreateVal(sentinelle);
        int position = depart;
        SCOPED_TRACE(texte.toStdString());
        try {
            const bool ok = EvaluerExpression(v, texte, position, crochets ? TFonctionVariable(Variable) : TFonctionVariable{},
                                              crochets ? TFonctionAppel(Appel) : TFonctionAppel{}, sansEspace);
            ASSERT_GE(position, depart);
            ASSERT_LE(position, texte.size() + 1);
            if (ok) {
                ++succes;
                ASSERT_TRUE(v.typOK(tvInt | tvDbl | tvBool | tvStr)) << int(v.TypeVal());
                if (v.valdbl()) {
                    ASSERT_TRUE(std::isfinite(v.val_D()));
                }
                ASSERT_GT(position, depart) << "succès sans rien lire";
            } else {
                ++echecs;
                ASSERT_EQ(v.TypeVal(), tvStr);
                ASSERT_EQ(v.val_S(), sentinelle);
                // L'échec rend la position du début de l'expression : seules
                // des espaces ont été passées.
                for (int p = depart; p < position; ++p)
                    ASSERT_EQ(texte.at(p - 1), QLatin1Char(' '));
            }
        } catch (const EErrArithmetique&) {
            ++erreurs;
        } catch (const EErrDivisionEntiere&) {
            ++erreurs;
        } catch (const EErrAffectation&) {
            ++erreurs;
        } catch (const EErrIndice&) {
            ++erreurs;
        } catch (const std::exception& e) {
            FAIL() << "erreur non annoncée : " << e.what();
        } catch (...) {
            FAIL() << "exception inconnue";
        }
    }
    // Le générateur doit bien mener à chacune des trois issues.
    EXPECT_GT(succes, essais / 50);
    EXPECT_GT(echecs, essais / 50);
    EXPECT_GT(erreurs, essais / 500);
    std::cout << "succès " << succes << ", échecs " << echecs << ", erreurs " << erreurs << "\n";
}

} // namespace
