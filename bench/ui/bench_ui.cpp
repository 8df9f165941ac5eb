// Un mouvement de la souris pendant le Ctrl + glisser de la charge sur une
// section circulaire de 10 000 points : recalcul de la copie du calcul,
// écriture des moments dans les champs, ligne d'état et dessin complet de la
// boîte (noyau central compris), peint tout de suite. Il doit tenir dans
// une image (16 ms) ; le compteur « rapport » le rapporte au calcul nu des
// mêmes charges (lecture des contours, recherche, liste), sans fenêtre.
#include "binding/CDataControl.h"
#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"
#include "ui/DessinSection.h"
#include "ui/Ukalvora.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <time.h>

namespace {

double TempsProcesseur()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

constexpr double Rayon = 25.0;

QString Cercle(int n)
{
    QString t;
    t.reserve(n * 24);
    for (int i = 0; i < n; ++i) {
        const double th = -2 * std::numbers::pi * i / n;
        t += QString::asprintf("%.9f %.9f\r\n", Rayon * std::cos(th), Rayon * std::sin(th));
    }
    return t;
}

void BM_MouvementCharge(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TFKalvora F;
    F.resize(1100, 750);
    F.show();
    F.CkBxDessNoyau->setChecked(true);
    TDonneesAppli DA;
    DA.InitDA();
    DA.Data.txtcoo = Cercle(n);
    DA.Data.TN = 1000;
    DA.Data.TMy = 1000 * 0.1 * Rayon;
    // Le calcul montré par un contrôleur de données, comme dans le programme.
    TDataControl dc;
    F.LierControleur(&dc);
    dc.OnGetObjetsAEditer = [&DA] { return ArrayOfPointer{&DA}; };
    dc.OnAfficher = [&F](void* o) {
        if (o)
            AfficherDonnees(*static_cast<TDonneesAppli*>(o), F);
    };
    dc.Rafraichir();
    QApplication::processEvents();
    if (!DA.Data.calcul_ok) {
        state.SkipWithError("calcul de départ sans solution");
        return;
    }
    const TCadrageSection cadre(DA.Data.contours.XYmin.X, DA.Data.contours.XYmin.Y,
                                DA.Data.contours.XYmax.X, DA.Data.contours.XYmax.Y, F.pb->width(),
                                F.pb->height());
    const QPoint croix = cadre.Pixel(DA.Data.exc_x, DA.Data.exc_y);
    if (!F.DebutDeplacementCharge(croix)) {
        state.SkipWithError(("le glisser ne commence pas : " + F.LbInfo->text()).toStdString().c_str());
        return;
    }
    // Un chemin du centre vers le bord, dans le noyau puis au-delà (jusqu'à
    // 0.95 R), dans trois directions : les moments de chaque position sont
    // relevés pour le calcul nu.
    std::vector<QPoint> chemin;
    for (double th : {0.3, 2.0, 4.1})
        for (int i = 0; i <= 15; ++i) {
            const double e = 0.95 * Rayon * i / 15;
            chemin.push_back(cadre.Pixel(e * std::cos(th), e * std::sin(th)));
        }
    std::vector<std::pair<double, double>> moments;
    for (const QPoint& p : chemin) {
        F.DeplacementCharge(p);
        const TData& d = F.DADessine()->Data;
        moments.emplace_back(d.TMx, d.TMy);
    }

    std::size_t k = 0;
    const double debut = TempsProcesseur();
    for (auto _ : state) {
        F.DeplacementCharge(chemin[k++ % chemin.size()]);
        F.pb->repaint();
        benchmark::DoNotOptimize(F.DADessine()->Data.contours.ctrmax);
    }
    const double tMouvement = (TempsProcesseur() - debut) / static_cast<double>(state.iterations());
    // Le dessin seul, sans calcul : la part de la peinture.
    const double debutDessin = TempsProcesseur();
    for (int i = 0; i < 10; ++i)
        F.pb->repaint();
    const double tDessin = (TempsProcesseur() - debutDessin) / 10;
    F.AbandonDeplacementCharge();

    // Le calcul nu des mêmes charges.
    TDonneesAppli nu;
    nu.InitDA();
    nu.Data.txtcoo = DA.Data.txtcoo;
    nu.Data.TN = DA.Data.TN;
    TFenetreCalculSansEcran sansEcran;
    int reussis = 0;
    const double debutNu = TempsProcesseur();
    for (const auto& [Mx, My] : moments) {
        nu.Data.TMx = Mx;
        nu.Data.TMy = My;
        Calculer(nu, sansEcran);
        reussis += nu.Data.calcul_ok;
    }
    const double tNu = (TempsProcesseur() - debutNu) / static_cast<double>(moments.size());

    state.counters["mouvement_ms"] = tMouvement * 1e3;
    state.counters["calcul_nu_ms"] = tNu * 1e3;
    state.counters["dessin_ms"] = tDessin * 1e3;
    state.counters["rapport"] = tMouvement / tNu;
    state.counters["dans_une_image"] = tMouvement <= 0.016 ? 1 : 0;
    state.counters["solutions"] = reussis;
}
BENCHMARK(BM_MouvementCharge)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Mesure sans écran : la plateforme hors écran peint comme l'autre.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
