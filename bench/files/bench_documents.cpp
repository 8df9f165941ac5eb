// Lecture, calcul et écriture d'un document de calculs : 250 à 1 000 onglets
// dont la section est un polygone de 200 sommets sous une charge excentrée
// qui n'en comprime qu'une partie. La lecture et l'écriture (en-tête, corps,
// fichier sur disque) doivent coûter moins que le calcul, et les trois
// croître linéairement avec le nombre de calculs.
#include "files/Uglob2.h"

#include "util/Nombres.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int NbSommets = 200;

// Polygone régulier de rayon 1 m, sommets dans le sens des aiguilles d'une
// montre, un commentaire par point comme dans une saisie réelle.
QString Section(double decalage)
{
    QString coo;
    for (int k = 0; k < NbSommets; ++k) {
        const double a = std::numbers::pi / 2 - 2 * std::numbers::pi * k / NbSommets + decalage;
        coo += QString::asprintf("%.4f %.4f", std::cos(a), std::sin(a)) + QStringLiteral(" ; sommet ")
               + QString::number(k) + QStringLiteral("\r\n");
    }
    return coo;
}

struct TDocumentEssai {
    TFichPb doc;
    std::vector<std::unique_ptr<TCalcul>> calculs;
};

void Remplir(TDocumentEssai& d, int nbCalculs)
{
    d.doc.MemoFich = QStringLiteral("Document de mesure");
    for (int i = 0; i < nbCalculs; ++i) {
        auto C = std::make_unique<TCalcul>();
        C->nomtab = QStringLiteral("Calcul ") + QString::number(i + 1);
        C->DAP->Repere = QStringLiteral("Section ") + QString::number(i + 1);
        C->DAP->Data.txtcoo = Section(0.001 * i);
        C->DAP->Data.TN = 1000 + i;
        C->DAP->Data.TMx = -150 - 0.1 * i;
        C->DAP->Data.TMy = 420 + 0.2 * i;
        C->DAP->CalCRC();
        d.doc.AddCalcul(C.get());
        d.calculs.push_back(std::move(C));
    }
}

void BM_LireDocument(benchmark::State& etat)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("mesure.KVR"));
    {
        TDocumentEssai d;
        Remplir(d, static_cast<int>(etat.range(0)));
        d.doc.Ecrire(chemin);
    }
    for (auto _ : etat) {
        TFichPb doc;
        bool ok = false;
        bool modif = false;
        doc.Lire(chemin, ok, modif);
        if (!ok || doc.Calculs.size() != etat.range(0))
            etat.SkipWithError("lecture incomplète");
        benchmark::DoNotOptimize(doc.Calculs.data());
    }
    etat.SetComplexityN(etat.range(0));
}
BENCHMARK(BM_LireDocument)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_CalculerDocument(benchmark::State& etat)
{
    TDocumentEssai d;
    Remplir(d, static_cast<int>(etat.range(0)));
    for (auto _ : etat) {
        d.doc.CalculerTout();
        if (d.doc.Calculs.first()->EtatCalcul() != 1)
            etat.SkipWithError("calcul sans solution");
    }
    etat.SetComplexityN(etat.range(0));
}
BENCHMARK(BM_CalculerDocument)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_EcrireDocument(benchmark::State& etat)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("mesure.KVR"));
    TDocumentEssai d;
    Remplir(d, static_cast<int>(etat.range(0)));
    for (auto _ : etat)
        d.doc.Ecrire(chemin);
    etat.SetComplexityN(etat.range(0));
}
BENCHMARK(BM_EcrireDocument)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
