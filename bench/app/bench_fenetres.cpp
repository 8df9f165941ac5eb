// La fenêtre de calcul sur une section de 10 000 points, hors écran.
//
// BM_FrappeChiffreDansN : un chiffre tapé dans N doit être montré (champ
// repeint) dans une image d'écran (16 ms) sans rien calculer : le calcul
// attend que l'utilisateur quitte le champ.
// BM_EntreeJusquAuDessin : Entrée dans N, puis tout ce que la fenêtre fait
// jusqu'au dessin refait (lecture des champs, enregistrement d'annulation,
// calcul, liste, dessin) ; le compteur « rapport » le divise par le temps
// d'un calcul nu (BM_CalculerSeul) : la fenêtre doit ajouter au plus une
// image d'écran. Le compteur « etape_lente » nomme l'étape qui dépasse.
#include "binding/CDataControl.h"
#include "binding/CTabControl.h"
#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"
#include "docs/CDocFich.h"
#include "files/Uglob2.h"
#include "settings/CwinReg.h"
#include "ui/UBaseM2.h"
#include "ui/Ukalvora.h"
#include "util/Interaction.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <numbers>
#include <utility>

namespace {

constexpr int NbPoints = 10000;
constexpr double ImageEcranMs = 16.0;

QString TexteCercle(int n, double rayon)
{
    QString t;
    t.reserve(n * 24);
    for (int i = 0; i < n; ++i) {
        const double th = -2 * std::numbers::pi * i / n;
        t += QString::asprintf("%.9f %.9f\r\n", rayon * std::cos(th), rayon * std::sin(th));
    }
    return t;
}

// Temps de processeur du fil de l'interface, en ms : tout ce que la fenêtre
// fait s'y passe. La machine est partagée : le temps de l'horloge y compte
// aussi le travail des autres programmes, il est donné à côté.
double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Les deux fenêtres sur un document d'un seul calcul : un cercle de 25 m
// sous une charge excentrée qui laisse une partie décomprimée.
struct TBanc {
    QTemporaryDir dossier;
    TInteractionScriptee script;
    std::unique_ptr<TFBaseM2> base;
    TFKalvora* calcul = nullptr;
    int calculs = 0;

    TBanc()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dossier.path());
        const QString chemin = dossier.filePath(QStringLiteral("cercle.KVR"));
        {
            TFichPb doc;
            TCalcul C;
            C.nomtab = QStringLiteral("Cercle");
            C.DAP->Repere = QStringLiteral("cercle de 10 000 points");
            C.DAP->Data.txtcoo = TexteCercle(NbPoints, 25.0);
            C.DAP->Data.TN = 1000.0;
            C.DAP->Data.TMy = 1000.0 * 0.54 * 25.0;
            doc.AddCalcul(&C);
            doc.Ecrire(chemin);
        }
        base = std::make_unique<TFBaseM2>();
        TWinReg::DefinirFenetrePrincipale(base.get());
        calcul = new TFKalvora;
        base->DF->ArgumentsLC = {chemin};
        base->DebutAppli(calcul);
        base->resize(1100, 800);
        base->show();
        QApplication::setActiveWindow(base.get());
        (void)QTest::qWaitForWindowActive(base.get());
        InstallerNotificationResultat([this](TDonneesAppli&) { ++calculs; });
        const QRect r = base->TC->RectTab(1);
        QTest::mouseClick(base->TC, Qt::LeftButton, Qt::NoModifier, r.center());
        Repos();
    }

    ~TBanc()
    {
        InstallerNotificationResultat({});
        base->DC->Clear();
        base->DF->SetModified(false);
        base->close();
    }

    static void Repos()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
};

// Fait au premier banc qui le demande, défait avant l'application.
std::unique_ptr<TBanc> LeBanc;

TBanc& Banc()
{
    if (!LeBanc)
        LeBanc = std::make_unique<TBanc>();
    return *LeBanc;
}

void BM_FrappeChiffreDansN(benchmark::State& state)
{
    TBanc& b = Banc();
    TdcGenEdit* N = b.calcul->GEdN;
    QTest::mouseClick(N, Qt::LeftButton);
    QTest::keyClick(N, Qt::Key_End);
    const int calculsAvant = b.calculs;
    double pireMs = 0.0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(N, Qt::Key_1);
        N->repaint();
        pireMs = std::max(pireMs, t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        QTest::keyClick(N, Qt::Key_Backspace);
        state.ResumeTiming();
    }
    state.counters["pire_ms"] = pireMs;
    state.counters["dans_une_image"] = pireMs <= ImageEcranMs ? 1 : 0;
    state.counters["calculs"] = b.calculs - calculsAvant;
    QTest::keyClick(N, Qt::Key_Tab);
    TBanc::Repos();
}

// Le même calcul que celui du banc, sans fenêtre.
void PreparerCalculNu(TDonneesAppli& DA)
{
    DA.InitDA();
    DA.Data.txtcoo = TexteCercle(NbPoints, 25.0);
    DA.Data.TN = 1000.0;
    DA.Data.TMy = 1000.0 * 0.54 * 25.0;
}

void BM_CalculerSeul(benchmark::State& state)
{
    TDonneesAppli DA;
    PreparerCalculNu(DA);
    TFenetreCalculSansEcran F;
    for (auto _ : state)
        Calculer(DA, F);
    state.counters["nbiter"] = DA.Data.nbiter;
}

// Durée d'un calcul nu (processeur, horloge), mesurée une fois pour le
// rapport : la meilleure de quelques-unes.
std::pair<double, double> CalculNuMs()
{
    TDonneesAppli DA;
    PreparerCalculNu(DA);
    TFenetreCalculSansEcran F;
    Calculer(DA, F);
    double cpu = 1e300, mur = 1e300;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = CpuMs();
        Calculer(DA, F);
        cpu = std::min(cpu, CpuMs() - c0);
        mur = std::min(mur, t.nsecsElapsed() / 1e6);
    }
    return {cpu, mur};
}

void BM_EntreeJusquAuDessin(benchmark::State& state)
{
    TBanc& b = Banc();
    TdcGenEdit* N = b.calcul->GEdN;
    const auto [nuMs, nuMurMs] = CalculNuMs();
    // Étapes, en temps de processeur : lecture (Entrée : champs lus,
    // annulation enregistrée), affichage (calcul, liste, ligne d'état),
    // dessin.
    double lectureMs = 0.0, affichageMs = 0.0, dessinMs = 0.0, totalMs = 0.0, murMs = 0.0;
    int tours = 0;
    bool alterne = false;
    for (auto _ : state) {
        state.PauseTiming();
        QTest::mouseClick(N, Qt::LeftButton);
        QTest::keyClick(N, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(N, alterne ? QStringLiteral("1000") : QStringLiteral("1200"));
        alterne = !alterne;
        const int calculsAvant = b.calculs;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const double c0 = CpuMs();
        // Entrée : la fenêtre passe au champ suivant, le contrôleur lit le
        // champ changé et enregistre l'annulation.
        QTest::keyClick(N, Qt::Key_Return);
        const double apresLecture = CpuMs();
        // Moment de repos : l'affichage recalcule.
        QApplication::processEvents();
        const double apresAffichage = CpuMs();
        b.calcul->pb->repaint();
        const double fin = CpuMs();
        murMs += t.nsecsElapsed() / 1e6;
        if (b.calculs == calculsAvant)
            state.SkipWithError("Entrée n'a pas recalculé");
        lectureMs += apresLecture - c0;
        affichageMs += apresAffichage - apresLecture;
        dessinMs += fin - apresAffichage;
        totalMs += fin - c0;
        ++tours;
    }
    if (tours == 0)
        return;
    const double total = totalMs / tours;
    state.counters["calcul_nu_ms"] = nuMs;
    state.counters["total_ms"] = total;
    state.counters["lecture_ms"] = lectureMs / tours;
    state.counters["affichage_ms"] = affichageMs / tours;
    state.counters["dessin_ms"] = dessinMs / tours;
    state.counters["rapport"] = total / nuMs;
    state.counters["rapport_horloge"] = (murMs / tours) / nuMurMs;
    // Ce que la fenêtre ajoute au calcul (qui a lieu dans l'affichage).
    const double ajout = total - nuMs;
    state.counters["ajout_ms"] = ajout;
    state.counters["ajout_dans_une_image"] = ajout <= ImageEcranMs ? 1 : 0;
    if (ajout > ImageEcranMs) {
        // 1 : lecture, 2 : affichage hors calcul, 3 : dessin.
        const double etapes[] = {lectureMs / tours, affichageMs / tours - nuMs, dessinMs / tours};
        state.counters["etape_lente"] = 1 + int(std::max_element(std::begin(etapes), std::end(etapes)) - etapes);
    }
}

BENCHMARK(BM_FrappeChiffreDansN)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_CalculerSeul)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntreeJusquAuDessin)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    LeBanc.reset();
    benchmark::Shutdown();
    return 0;
}
