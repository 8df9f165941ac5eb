// Coût d'un calcul complet (lecture du texte, découpes, équilibre,
// contraintes, liste) sur des sections circulaires de 1 000 à 100 000 points
// sous une charge excentrée qui laisse une partie de la section décomprimée,
// rapporté au coût de l'arithmétique incompressible du même calcul :
// l'intégration des caractéristiques du polygone entier, arête par arête, une
// fois par itération. Le rapport doit rester sous 3 et ne pas croître avec le
// nombre de points : lire, transformer et découper coûtent moins que
// l'intégration.
#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <time.h>

namespace {

// Temps processeur du fil : la machine de mesure est partagée, le temps
// écoulé y dépend des autres.
double TempsProcesseur()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Rayon assez grand pour que deux sommets voisins restent distincts
// (écarts de plus de 1 mm sur X ou sur Y) jusqu'à 100 000 points : sinon la
// découpe les fusionne et ne traite qu'une fraction du polygone.
constexpr double Rayon = 25.0;

// Cercle parcouru dans le sens horaire.
std::vector<TV2R> Cercle(int n)
{
    std::vector<TV2R> p;
    p.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double th = -2 * std::numbers::pi * i / n;
        p.emplace_back(Rayon * std::cos(th), Rayon * std::sin(th));
    }
    return p;
}

QString Texte(const std::vector<TV2R>& p)
{
    QString t;
    t.reserve(static_cast<qsizetype>(p.size()) * 24);
    for (const TV2R& q : p)
        t += QString::asprintf("%.9f %.9f\r\n", q.X, q.Y);
    return t;
}

// Excentricité 0.54 R, au-delà du noyau central (rayon R/4) : une partie du
// cercle reste décomprimée.
constexpr double N = 1000, Mx = 200 * Rayon, My = 500 * Rayon;

void Preparer(TDonneesAppli& DA, const QString& texte)
{
    DA.InitDA();
    DA.Data.txtcoo = texte;
    DA.Data.TN = N;
    DA.Data.TMx = Mx;
    DA.Data.TMy = My;
}

// L'arithmétique incompressible : nbiter intégrations du polygone entier.
TCarMeca Reference(const std::vector<TV2R>& p, int nbiter)
{
    TCarMeca total;
    for (int i = 0; i < nbiter; ++i) {
        TCarMeca cm;
        for (std::size_t k = 0; k + 1 < p.size(); ++k)
            AjouterSegmentCarMeca(cm, p[k], p[k + 1], false);
        AjouterSegmentCarMeca(cm, p.back(), p.front(), false);
        total.sxy += cm.sxy;
    }
    return total;
}

// Durée moyenne d'un appel, mesurée sur au moins 0.2 s.
template <class F>
double DureeMoyenne(F&& f)
{
    int nb = 0;
    const double debut = TempsProcesseur();
    double ecoule = 0;
    do {
        f();
        ++nb;
        ecoule = TempsProcesseur() - debut;
    } while (ecoule < 0.2);
    return ecoule / nb;
}

void BM_Calcul(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<TV2R> pts = Cercle(n);
    const QString texte = Texte(pts);
    TDonneesAppli DA;
    Preparer(DA, texte);
    TFenetreCalculSansEcran F;
    Calculer(DA, F);
    if (!DA.Data.calcul_ok) {
        state.SkipWithError(F.PnInfo.toStdString().c_str());
        return;
    }
    const int nbiter = DA.Data.nbiter;
    // La charge ne comprime qu'une partie du cercle.
    std::size_t comprimes = 0;
    for (const TContour& c : DA.Data.contours.ctrs)
        comprimes += c.contraintes.size();

    const double debut = TempsProcesseur();
    for (auto _ : state) {
        Calculer(DA, F);
        benchmark::DoNotOptimize(DA.Data.contours.ctrmax);
    }
    const double tCalcul = (TempsProcesseur() - debut) / static_cast<double>(state.iterations());
    const double tReference = DureeMoyenne([&] { benchmark::DoNotOptimize(Reference(pts, nbiter)); });

    state.counters["nbiter"] = nbiter;
    state.counters["part_comprimee"] = static_cast<double>(comprimes) / n;
    state.counters["calcul_ms"] = tCalcul * 1e3;
    state.counters["reference_ms"] = tReference * 1e3;
    state.counters["rapport"] = tCalcul / tReference;
    state.SetComplexityN(n);
}
BENCHMARK(BM_Calcul)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// La référence seule, pour la lire dans le tableau habituel.
void BM_Reference(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<TV2R> pts = Cercle(n);
    TDonneesAppli DA;
    Preparer(DA, Texte(pts));
    TFenetreCalculSansEcran F;
    Calculer(DA, F);
    const int nbiter = DA.Data.nbiter;
    for (auto _ : state)
        benchmark::DoNotOptimize(Reference(pts, nbiter));
    state.counters["nbiter"] = nbiter;
}
BENCHMARK(BM_Reference)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
