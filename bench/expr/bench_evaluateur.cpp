// Temps d'évaluation selon la longueur du texte : il doit croître en
// proportion (aucune recopie du texte ni des piles à chaque jeton).
#include "expr/UEvalExp.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

// Une expression valide d'environ `longueur` caractères, mêlant priorités,
// parenthèses, fonctions, comparaisons et opérateurs mots.
QString Expression(qsizetype longueur)
{
    static const QString motif =
        QStringLiteral("1.5*2+(3-4)/8-RAC2(16)+MIN(2, 7 MOD 3)^2-ABS(-3)+PI*0.5 DIV 1+");
    QString t;
    t.reserve(longueur + motif.size());
    while (t.size() + motif.size() < longueur)
        t += motif;
    t += QStringLiteral("1");
    return t;
}

void BM_EvaluerLongueur(benchmark::State& etat)
{
    const QString texte = Expression(etat.range(0));
    Tvaleur v;
    for (auto _ : etat) {
        if (!Evaluer(v, texte)) {
            etat.SkipWithError("expression refusée");
            break;
        }
        benchmark::DoNotOptimize(v);
    }
    etat.SetComplexityN(texte.size());
    etat.SetBytesProcessed(etat.iterations() * texte.size() * static_cast<int64_t>(sizeof(QChar)));
}
BENCHMARK(BM_EvaluerLongueur)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

// Une longue chaîne de comparaisons parenthésées jointes par ET : des
// opérandes booléens et la réduction des opérateurs de priorité 3.
void BM_EvaluerLogique(benchmark::State& etat)
{
    static const QString motif = QStringLiteral("(1 < 2) ET ('a' <> 'b') ET ");
    QString texte;
    while (texte.size() + motif.size() < etat.range(0))
        texte += motif;
    texte += QStringLiteral("VRAI");
    Tvaleur v;
    for (auto _ : etat) {
        if (!Evaluer(v, texte)) {
            etat.SkipWithError("expression refusée");
            break;
        }
        benchmark::DoNotOptimize(v);
    }
    etat.SetComplexityN(texte.size());
}
BENCHMARK(BM_EvaluerLogique)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

// Concaténation de chaînes : le texte accumulé s'allonge à chaque pas sans
// être recopié.
void BM_EvaluerConcatenation(benchmark::State& etat)
{
    static const QString motif = QStringLiteral("'abc' & ");
    QString texte;
    while (texte.size() + motif.size() < etat.range(0))
        texte += motif;
    texte += QStringLiteral("'z'");
    Tvaleur v;
    for (auto _ : etat) {
        if (!Evaluer(v, texte)) {
            etat.SkipWithError("expression refusée");
            break;
        }
        benchmark::DoNotOptimize(v);
    }
    etat.SetComplexityN(texte.size());
}
BENCHMARK(BM_EvaluerConcatenation)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
