// Débit de la somme de contrôle d'un texte : elle est recalculée sur des
// textes entiers chaque fois que l'état modifié est demandé.
#include "files/U_CRC.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

// Texte d'environ un mégaoctet en UTF-16 (512 Ki unités), lignes de
// coordonnées avec quelques caractères accentués.
QString TexteMegaoctet()
{
    const QString ligne = QString::fromUtf8("12.345;-6.789 ; sommet é\r\n");
    QString texte;
    const qsizetype unites = 512 * 1024;
    texte.reserve(unites);
    while (texte.size() + ligne.size() <= unites)
        texte += ligne;
    while (texte.size() < unites)
        texte += QLatin1Char('x');
    return texte;
}

void BM_CRCTexte(benchmark::State& etat)
{
    const QString texte = TexteMegaoctet();
    for (auto _ : etat)
        benchmark::DoNotOptimize(CRCTexte(texte));
    etat.SetBytesProcessed(etat.iterations() * texte.size() * 2);
}
BENCHMARK(BM_CRCTexte);

void BM_CRCBloc(benchmark::State& etat)
{
    const QByteArray octets(1024 * 1024, 'a');
    for (auto _ : etat)
        benchmark::DoNotOptimize(CRCBloc(octets.constData(), octets.size()));
    etat.SetBytesProcessed(etat.iterations() * octets.size());
}
BENCHMARK(BM_CRCBloc);

} // namespace

BENCHMARK_MAIN();
