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
// BM_GlisserCharge : chaque mouvement de Ctrl + glisser de la charge tient
// dans une image d'écran.
// BM_GrandeSection : le même chemin sur 100 000 points, sans budget.
// BM_DocumentDeNCalculs/1000 et /5000 : ouvrir dans la fenêtre, enregistrer,
// tout sélectionner, supprimer 1000 onglets et l'annuler ; à 5000, le
// rapport de chaque durée à celle de 1000 (linéaire : 5), et l'ouverture
// comparée au programme en lot (lecture et calcul) sur le même document.
// BM_Demarrage : du lancement de kalvora sur un document à sa fenêtre
// montrée, comparé à kalvora-calc sur le même document.
#include "binding/CDataControl.h"
#include "binding/CTabControl.h"
#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"
#include "docs/CDocFich.h"
#include "files/Uglob2.h"
#include "settings/CwinReg.h"
#include "ui/DessinSection.h"
#include "ui/UBaseM2.h"
#include "ui/Ukalvora.h"
#include "util/Interaction.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <ctime>
#include <memory>
#include <numbers>
#include <utility>

namespace {

constexpr int NbPoints = 10000;
constexpr int NbPointsGrande = 100000;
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

// Les deux fenêtres démarrées comme par le programme sur un document,
// montrées et actives.
struct TFenetres {
    std::unique_ptr<TFBaseM2> base;
    TFKalvora* calcul = nullptr;

    explicit TFenetres(const QString& chemin)
    {
        base = std::make_unique<TFBaseM2>();
        TWinReg::DefinirFenetrePrincipale(base.get());
        calcul = new TFKalvora;
        base->DF->ArgumentsLC = {chemin};
        base->DebutAppli(calcul);
        base->resize(1100, 800);
        base->show();
        QApplication::setActiveWindow(base.get());
        (void)QTest::qWaitForWindowActive(base.get());
        Repos();
    }

    ~TFenetres()
    {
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

// Un document d'un seul calcul : un cercle de 25 m de nbPoints sommets sous
// une charge excentrée qui laisse une partie décomprimée.
struct TBanc {
    QTemporaryDir dossier;
    TInteractionScriptee script;
    std::unique_ptr<TFenetres> fenetres;
    TFKalvora* calcul = nullptr;
    int calculs = 0;

    explicit TBanc(int nbPoints)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dossier.path());
        const QString chemin = dossier.filePath(QStringLiteral("cercle.KVR"));
        {
            TFichPb doc;
            TCalcul C;
            C.nomtab = QStringLiteral("Cercle");
            C.DAP->Repere = QStringLiteral("cercle de %1 points").arg(nbPoints);
            C.DAP->Data.txtcoo = TexteCercle(nbPoints, 25.0);
            C.DAP->Data.TN = 1000.0;
            C.DAP->Data.TMy = 1000.0 * 0.54 * 25.0;
            doc.AddCalcul(&C);
            doc.Ecrire(chemin);
        }
        fenetres = std::make_unique<TFenetres>(chemin);
        calcul = fenetres->calcul;
        InstallerNotificationResultat([this](TDonneesAppli&) { ++calculs; });
        const QRect r = fenetres->base->TC->RectTab(1);
        QTest::mouseClick(fenetres->base->TC, Qt::LeftButton, Qt::NoModifier, r.center());
        TFenetres::Repos();
    }

    ~TBanc() { InstallerNotificationResultat({}); }
};

// Fait au premier banc qui le demande, défait avant l'application.
std::unique_ptr<TBanc> LeBanc;

TBanc& Banc()
{
    if (!LeBanc)
        LeBanc = std::make_unique<TBanc>(NbPoints);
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
    TFenetres::Repos();
}

// Le même calcul que celui du banc, sans fenêtre.
void PreparerCalculNu(TDonneesAppli& DA, int nbPoints)
{
    DA.InitDA();
    DA.Data.txtcoo = TexteCercle(nbPoints, 25.0);
    DA.Data.TN = 1000.0;
    DA.Data.TMy = 1000.0 * 0.54 * 25.0;
}

void BM_CalculerSeul(benchmark::State& state)
{
    TDonneesAppli DA;
    PreparerCalculNu(DA, NbPoints);
    TFenetreCalculSansEcran F;
    for (auto _ : state)
        Calculer(DA, F);
    state.counters["nbiter"] = DA.Data.nbiter;
}

// Durée d'un calcul nu (processeur, horloge), mesurée pour le rapport : la
// meilleure de quelques-unes.
std::pair<double, double> CalculNuMs(int nbPoints, int fois)
{
    TDonneesAppli DA;
    PreparerCalculNu(DA, nbPoints);
    TFenetreCalculSansEcran F;
    Calculer(DA, F);
    double cpu = 1e300, mur = 1e300;
    for (int i = 0; i < fois; ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = CpuMs();
        Calculer(DA, F);
        cpu = std::min(cpu, CpuMs() - c0);
        mur = std::min(mur, t.nsecsElapsed() / 1e6);
    }
    return {cpu, mur};
}

// Entrée dans N jusqu'au dessin refait, étape par étape, en temps de
// processeur : lecture (Entrée : champs lus, annulation enregistrée),
// affichage (calcul, liste, ligne d'état ; hors dessin), dessin (où qu'il
// ait lieu). Rend faux quand le budget n'est pas tenu.
void MesurerEntree(benchmark::State& state, TBanc& b, std::pair<double, double> nu, bool budget)
{
    TdcGenEdit* N = b.calcul->GEdN;
    const auto [nuMs, nuMurMs] = nu;
    double dessinEnCours = 0.0;
    const auto peindre = b.calcul->pb->OnPaint;
    b.calcul->pb->OnPaint = [&dessinEnCours, peindre](QPainter& p) {
        const double c0 = CpuMs();
        peindre(p);
        dessinEnCours += CpuMs() - c0;
    };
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
        dessinEnCours = 0.0;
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
        affichageMs += apresAffichage - apresLecture - dessinEnCours;
        dessinMs += fin - apresAffichage + dessinEnCours;
        totalMs += fin - c0;
        ++tours;
    }
    b.calcul->pb->OnPaint = peindre;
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
    if (!budget)
        return;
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

void BM_EntreeJusquAuDessin(benchmark::State& state)
{
    MesurerEntree(state, Banc(), CalculNuMs(NbPoints, 5), true);
}

// Ctrl + glisser de la croix de la charge : chaque mouvement recalcule,
// remontre la liste et redessine ; le pire mouvement doit tenir dans une
// image d'écran (temps de processeur).
void BM_GlisserCharge(benchmark::State& state)
{
    TBanc& b = Banc();
    TFKalvora& F = *b.calcul;
    const TDonneesAppli* DA = F.DAactif();
    if (!DA || !DA->Data.exc_ok) {
        state.SkipWithError("pas de croix à saisir");
        return;
    }
    const TContours& c = DA->Data.contours;
    const TCadrageSection cadre(c.XYmin.X, c.XYmin.Y, c.XYmax.X, c.XYmax.Y, F.pb->width(), F.pb->height());
    const QPoint croix = cadre.Pixel(DA->Data.exc_x, DA->Data.exc_y);
    QTest::mousePress(F.pb, Qt::LeftButton, Qt::ControlModifier, croix);
    if (!F.DeplacementChargeEnCours()) {
        state.SkipWithError("glisser refusé");
        return;
    }
    double pireMs = 0.0, totalMs = 0.0;
    int mouvements = 0;
    for (auto _ : state) {
        const QPoint p = croix + QPoint(-(mouvements % 20), mouvements % 7);
        const double c0 = CpuMs();
        QMouseEvent e(QEvent::MouseMove, p, F.pb->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                      Qt::ControlModifier);
        QApplication::sendEvent(F.pb, &e);
        F.pb->repaint();
        const double ms = CpuMs() - c0;
        pireMs = std::max(pireMs, ms);
        totalMs += ms;
        ++mouvements;
    }
    QTest::mouseRelease(F.pb, Qt::LeftButton, Qt::ControlModifier, croix);
    TFenetres::Repos();
    if (mouvements == 0)
        return;
    state.counters["moyen_ms"] = totalMs / mouvements;
    state.counters["pire_ms"] = pireMs;
    state.counters["dans_une_image"] = pireMs <= ImageEcranMs ? 1 : 0;
}

// 100 000 points : la fenêtre répond encore (durées données, sans budget).
void BM_GrandeSection(benchmark::State& state)
{
    LeBanc.reset();
    TBanc b(NbPointsGrande);
    MesurerEntree(state, b, CalculNuMs(NbPointsGrande, 1), false);
}

// ---------------------------------------------------------------- Documents de n calculs

QString CheminProgramme(const char* chemin)
{
    return QString::fromUtf8(chemin);
}

// n petits calculs : un carré de 1 m sous N = 100 kN, My = 5 kN.m.
void EcrireDocumentDeN(const QString& chemin, int n)
{
    TFichPb doc;
    std::vector<std::unique_ptr<TCalcul>> calculs;
    for (int i = 0; i < n; ++i) {
        auto C = std::make_unique<TCalcul>();
        C->nomtab = QStringLiteral("C%1").arg(i + 1);
        C->DAP->Repere = QStringLiteral("calcul %1").arg(i + 1);
        C->DAP->Data.txtcoo = QStringLiteral("-0.5 -0.5\r\n-0.5 0.5\r\n0.5 0.5\r\n0.5 -0.5");
        C->DAP->Data.TN = 100.0;
        C->DAP->Data.TMy = 5.0 + 0.001 * i;
        doc.AddCalcul(C.get());
        calculs.push_back(std::move(C));
    }
    doc.Ecrire(chemin);
}

// Durée (ms, horloge) d'un programme lancé sur le document jusqu'à sa fin,
// ou jusqu'à ce qu'il écrive sa première ligne quand jusquaLigne est vrai.
double DureeProgramme(const QString& programme, const QStringList& arguments, const QString& dossier,
                      bool jusquaLigne)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), dossier);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dossier + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dossier + QStringLiteral("/data"));
    if (jusquaLigne)
        env.insert(QStringLiteral("KALVORA_MESURE_DEMARRAGE"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(programme, arguments);
    if (!p.waitForStarted(10000))
        return -1.0;
    double ms = -1.0;
    if (jusquaLigne) {
        while (!p.canReadLine() && p.state() != QProcess::NotRunning)
            p.waitForReadyRead(100);
        if (p.canReadLine())
            ms = t.nsecsElapsed() / 1e6;
        if (!p.waitForFinished(20000))
            p.kill();
        p.waitForFinished(2000);
        return ms;
    }
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(2000);
        return -1.0;
    }
    return t.nsecsElapsed() / 1e6;
}

// Durées de chaque opération par nombre de calculs : processeur (rapports
// de croissance, peu sensibles à la charge de la machine) et horloge
// (comparaison au programme en lot, mesuré de l'extérieur).
std::map<int, std::map<std::string, double>> DureesDocuments;

// Chronomètre d'une opération : temps de processeur et d'horloge.
struct TChrono {
    QElapsedTimer mur;
    double cpu0 = 0.0;
    TChrono() { Repartir(); }
    void Repartir()
    {
        mur.start();
        cpu0 = CpuMs();
    }
    // Range les deux durées sous nom (horloge) et nom_cpu, puis repart.
    void Noter(std::map<std::string, double>& d, const std::string& nom)
    {
        d[nom + "_ms"] = mur.nsecsElapsed() / 1e6;
        d[nom + "_cpu_ms"] = CpuMs() - cpu0;
        Repartir();
    }
};

void BM_DocumentDeNCalculs(benchmark::State& state)
{
    LeBanc.reset();
    const int n = static_cast<int>(state.range(0));
    QTemporaryDir dossier;
    TInteractionScriptee script;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dossier.path());
    const QString chemin = dossier.filePath(QStringLiteral("n.KVR"));
    EcrireDocumentDeN(chemin, n);
    std::map<std::string, double> d;
    for (auto _ : state) {
        TChrono t;
        TFenetres f(chemin);
        t.Noter(d, "ouverture");
        TFBaseM2& base = *f.base;
        if (base.TC->TabsCount() != n + 1) {
            state.SkipWithError("document mal ouvert");
            break;
        }
        base.DF->Enregistrer();
        t.Noter(d, "enregistrement");

        // Tout sélectionner à la souris : premier onglet, puis Maj + clic
        // sur le dernier.
        auto clic = [&base](int ix, Qt::KeyboardModifiers mods) {
            base.TC->RendreVisible(ix);
            QTest::mouseClick(base.TC, Qt::LeftButton, mods, base.TC->RectTab(ix).center());
            TFenetres::Repos();
        };
        clic(1, Qt::NoModifier);
        t.Repartir();
        clic(n, Qt::ShiftModifier);
        t.Noter(d, "tout_selectionner");

        // Supprimer les 1000 premiers calculs, puis l'annuler.
        clic(1, Qt::NoModifier);
        clic(1000, Qt::ShiftModifier);
        t.Repartir();
        base.TC->Supprimer();
        TFenetres::Repos();
        t.Noter(d, "supprimer_1000");
        if (base.TC->TabsCount() != n + 1 - 1000)
            state.SkipWithError("suppression incomplète");
        base.DC->Undo();
        TFenetres::Repos();
        t.Noter(d, "annuler");
        if (base.TC->TabsCount() != n + 1)
            state.SkipWithError("annulation incomplète");
    }
    d["lot_ms"] = DureeProgramme(CheminProgramme(KALVORA_CALC), {chemin}, dossier.path(), false);
    for (const auto& [nom, ms] : d)
        state.counters[nom] = ms;
    state.counters["ouverture_moins_lot_ms"] = d["ouverture_ms"] - d["lot_ms"];
    DureesDocuments[n] = d;
    // Croissance de 1000 à 5000 calculs, en temps de processeur : 5 quand
    // elle est linéaire.
    if (n == 5000 && DureesDocuments.count(1000)) {
        for (const auto& [nom, ms] : d) {
            const double avant = DureesDocuments[1000][nom];
            const std::string suffixe = "_cpu_ms";
            if (avant > 0 && nom.size() > suffixe.size()
                && nom.compare(nom.size() - suffixe.size(), suffixe.size(), suffixe) == 0)
                state.counters["rapport_" + nom.substr(0, nom.size() - suffixe.size())] = ms / avant;
        }
    }
}

// Du lancement de kalvora sur un document de 10 calculs à sa fenêtre
// montrée, contre kalvora-calc sur le même document.
void BM_Demarrage(benchmark::State& state)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("d.KVR"));
    EcrireDocumentDeN(chemin, 10);
    double fenetre = 0.0, lot = 0.0;
    int tours = 0;
    for (auto _ : state) {
        const double f = DureeProgramme(CheminProgramme(KALVORA_BUREAU), {chemin}, dossier.path(), true);
        const double l = DureeProgramme(CheminProgramme(KALVORA_CALC), {chemin}, dossier.path(), false);
        if (f < 0 || l < 0) {
            state.SkipWithError("programme non lancé ou fenêtre jamais montrée");
            break;
        }
        fenetre += f;
        lot += l;
        ++tours;
    }
    if (tours == 0)
        return;
    state.counters["fenetre_montree_ms"] = fenetre / tours;
    state.counters["lot_ms"] = lot / tours;
    state.counters["sous_une_seconde"] = fenetre / tours < 1000.0 ? 1 : 0;
}

BENCHMARK(BM_FrappeChiffreDansN)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_CalculerSeul)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntreeJusquAuDessin)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GlisserCharge)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_GrandeSection)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DocumentDeNCalculs)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Demarrage)->Unit(benchmark::kMillisecond)->Iterations(3);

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
