// Second processus des tests de verrous : prend le verrou d'un document et
// le garde jusqu'à ce qu'on lui dise quoi en faire.
// Usage : kalvora_aide_verrou DOCUMENT MODE [--sans-attente]
// Écrit « pris 1 attentes N » (ou « pris 0 … ») puis lit ses ordres :
// « liberer » libère le verrou, écrit « libere » et termine ; « abandonner »
// termine sur-le-champ sans rien libérer, comme un programme qui s'arrête
// brutalement ; la fin de l'entrée termine normalement.
#include "docs/Verrous.h"
#include "util/Utils.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Ecrire(const QString& texte)
{
    const QByteArray octets = texte.toUtf8() + '\n';
    std::fwrite(octets.constData(), 1, size_t(octets.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const bool sansAttente = args.contains(QStringLiteral("--sans-attente"));
    int attentes = 0;
    InstallerAttenteVerrou([&](int ms) {
        ++attentes;
        if (!sansAttente)
            Attendre(ms);
    });
    const bool pris = VerrouillerAccesAuFichier(args[1], args[2].toInt());
    Ecrire(QStringLiteral("pris %1 attentes %2").arg(int(pris)).arg(attentes));

    char ligne[64];
    while (std::fgets(ligne, sizeof ligne, stdin)) {
        if (std::strncmp(ligne, "liberer", 7) == 0) {
            DeverrouillerAccesAuFichier(args[1]);
            Ecrire(QStringLiteral("libere"));
            return 0;
        }
        if (std::strncmp(ligne, "abandonner", 10) == 0)
            std::_Exit(0);
    }
    return 0;
}
