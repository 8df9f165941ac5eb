// Coût d'un calcul complet (lecture du texte, découpes, équilibre,
// contraintes, liste) sur des sections circulaires de 1 000 à 100 000 points
// sous une charge excentrée qui laisse une partie de la section décomprimée,
// rapporté au coût de l'arithmétique incompressible du même calcul :
// l'intégration des caractéristiques du polygone entier, arête par arête, une
// fois par itération. Le rapport doit rester sous 3 et ne pas croître avec le
// nombre de points : lire, transformer et découper coûtent moins que
// l'intégration. Une charge près du bord mesure en outre le complément par
// la méthode de Newton (BM_CompletionNewton).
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

// Charge près du bord : l'itération moyennée ne se stabilise pas et la
// recherche est complétée par la méthode de Newton. Le calcul complet
// (lecture, maxiter itérations moyennées, complément, contraintes, liste)
// est rapporté aux maxiter itérations moyennées seules, refaites ici sur le
// même cercle (lecture comprise) : le rapport doit rester sous 2, le
// complément coûtant moins que les itérations qu'il complète.
void BM_CompletionNewton(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<TV2R> pts = Cercle(n);
    const QString texte = Texte(pts);
    // Excentricité 0.99 R dans une direction quelconque.
    const double th = 0.5, e = 0.99 * Rayon, n0 = 1000;
    TDonneesAppli DA;
    DA.InitDA();
    DA.Data.txtcoo = texte;
    DA.Data.TN = n0;
    DA.Data.TMy = n0 * e * std::cos(th);
    DA.Data.TMx = -n0 * e * std::sin(th);
    TFenetreCalculSansEcran F;
    Calculer(DA, F);
    if (!DA.Data.calcul_ok || DA.Data.methode != TMethodeRecherche::Newton) {
        state.SkipWithError(("recherche non complétée : " + F.PnInfo).toStdString().c_str());
        return;
    }
    const int maxiter = DA.Data.maxiter;

    const double debut = TempsProcesseur();
    for (auto _ : state) {
        Calculer(DA, F);
        benchmark::DoNotOptimize(DA.Data.contours.ctrmax);
    }
    const double tCalcul = (TempsProcesseur() - debut) / static_cast<double>(state.iterations());

    // Les maxiter itérations moyennées : découpe, équilibre de la zone,
    // moyenne avec l'axe précédent.
    const Txy P(DA.Data.TMy / n0, -DA.Data.TMx / n0);
    const double Mx = DA.Data.TMx, My = DA.Data.TMy;
    const double tMoyenne = DureeMoyenne([&] {
        TContours c;
        c.LoadFromString(texte);
        TDroite2D axe{0, -1, 1}, prec{0, 0, 0};
        for (int i = 0; i < maxiter && c.CarMecaContoursComprimes(axe, P); ++i) {
            const TCarMeca& m = c.cm;
            const double A = m.sxy, Hx = m.hx, Hy = m.hy;
            const double p1 = Hx * Hx - A * m.jx, p2 = Hy * Hy - A * m.jy, p3 = Hx * Hy - A * m.jxy;
            const double q1 = n0 * Hx + Mx * A, q2 = n0 * Hy - My * A, D = p1 * p2 - p3 * p3;
            TDroite2D t;
            t.a = ((q2 * p1 - q1 * p3) / D + prec.a) / 2;
            t.b = ((q1 * p2 - q2 * p3) / D + prec.b) / 2;
            t.c = ((n0 - t.a * Hy - t.b * Hx) / A + prec.c) / 2;
            prec = t;
            axe = t;
        }
        benchmark::DoNotOptimize(c.cm);
    });

    state.counters["nbiter"] = DA.Data.nbiter;
    state.counters["pas_newton"] = DA.Data.pas_newton;
    state.counters["calcul_ms"] = tCalcul * 1e3;
    state.counters["moyenne_ms"] = tMoyenne * 1e3;
    state.counters["rapport"] = tCalcul / tMoyenne;
}
BENCHMARK(BM_CompletionNewton)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
