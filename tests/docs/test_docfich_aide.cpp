// Second processus des tests du gestionnaire de documents : un gestionnaire
// avec un nouveau document modifié, dont la copie automatique est faite
// dans le dossier courant donné.
// Usage : kalvora_aide_docfich DOSSIER
// Écrit « pret CHEMIN_DE_LA_COPIE » une fois la copie faite, puis lit ses
// ordres : « fin » termine normalement (FinAppli, qui efface les copies) et
// écrit « fini ». Tué brutalement, il laisse la copie.
#include "binding/CDoUndo.h"
#include "docs/CDocFich.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <memory>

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
    if (args.size() < 2 || !QDir::setCurrent(args[1]))
        return 2;
    TDocFich DF;
    DF.ArgumentsLC.clear();
    DF.ExtensionFichiers = QStringLiteral("KVR");
    std::unique_ptr<TDoUndo> journal;
    DF.OnNouveau = [&](const QString&, QString&, TCtrlFic*, TDoUndo*& DU, bool&) {
        journal = std::make_unique<TDoUndo>();
        DU = journal.get();
    };
    DF.OnEcrire = [](const QString& PF, TCtrlFic*, int, TDoUndo*&, bool& ok, bool&) {
        QSaveFile f(PF);
        ok = f.open(QIODevice::WriteOnly) && f.write("copie\r\n") == 7 && f.commit();
    };
    DF.DebutAppli();
    if (!DF.Nouveau())
        return 3;
    journal->ModifSvg();
    DF.TimSvgAutoTimer();
    QCoreApplication::processEvents();
    if (DF.FichiersSvgAuto().size() != 1)
        return 4;
    Ecrire(QStringLiteral("pret ") + DF.FichiersSvgAuto().first());

    char ligne[64];
    while (std::fgets(ligne, sizeof ligne, stdin)) {
        if (std::strncmp(ligne, "fin", 3) == 0) {
            DF.Fermer(false);
            DF.FinAppli();
            Ecrire(QStringLiteral("fini"));
            return 0;
        }
    }
    return 0;
}
