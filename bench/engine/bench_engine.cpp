// Coût de la lecture du texte des contours et de la découpe par l'axe
// neutre : les deux doivent croître linéairement avec le nombre de points
// (la découpe est refaite à chaque itération du calcul). Le contrôle des
// côtés qui se croisent, fait une fois avant chaque calcul, croît en
// n log n.
#include "engine/UControleContours.h"
#include "engine/USectionComprimee.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

// Polygone étoilé (concave) de n sommets parcouru dans le sens horaire,
// rayon alterné pour que l'axe coupe de nombreuses arêtes.
QString TexteEtoile(int n)
{
    QString t;
    t.reserve(static_cast<qsizetype>(n) * 32);
    t += QStringLiteral(";section d'essai\r\n");
    for (int i = 0; i < n; ++i) {
        const double th = -2 * std::numbers::pi * i / n;
        const double r = (i % 2 == 0) ? 10.0 : 9.0;
        t += QString::asprintf("%.6f %.6f", r * std::cos(th), r * std::sin(th));
        if (i % 100 == 0)
            t += QStringLiteral(" ; repère");
        t += QStringLiteral("\r\n");
    }
    return t;
}

void BM_LoadFromString(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const QString texte = TexteEtoile(n);
    TContours c;
    for (auto _ : state) {
        c.LoadFromString(texte);
        benchmark::DoNotOptimize(c.ctrs.data());
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoadFromString)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_CarMecaContoursComprimes(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TContours c;
    c.LoadFromString(TexteEtoile(n));
    // Axes légèrement différents d'un tour à l'autre, comme au fil des
    // itérations ; le point de référence reste du même côté.
    int k = 0;
    for (auto _ : state) {
        const double decalage = 0.5 + 0.001 * (k++ % 7);
        benchmark::DoNotOptimize(c.CarMecaContoursComprimes(Drt(0.2, -1, decalage), Pt(0, 5)));
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CarMecaContoursComprimes)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Balayage des côtés d'un contour étoilé qui ne se croise pas : le cas le
// plus long, aucun croisement n'arrête la recherche.
void BM_CroisementContour(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TContours c;
    c.LoadFromString(TexteEtoile(n));
    const TPointsContour& pts = c.ctrs.front().pts;
    for (auto _ : state)
        benchmark::DoNotOptimize(CroisementContour(pts));
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CroisementContour)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

} // namespace

BENCHMARK_MAIN();
