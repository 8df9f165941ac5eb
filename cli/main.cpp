// kalvora-calc : les calculs de Kalvora sans écran.
#include "cli/Modes.h"

#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

QList<TModeCli>& ModesCli()
{
    static QList<TModeCli> modes;
    return modes;
}

namespace {

// Les avertissements internes de Qt (dossier d'exécution, polices…) n'ont
// rien à faire dans la sortie d'un programme en lot ; seules les erreurs
// graves passent.
void FiltrerMessagesQt(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        const QByteArray octets = message.toUtf8() + '\n';
        std::fwrite(octets.constData(), 1, static_cast<size_t>(octets.size()), stderr);
    }
}

void Usage(QTextStream& flux)
{
    flux << "Usage :\n";
    for (const TModeCli& mode : ModesCli())
        flux << "  kalvora-calc " << mode.usage << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    // Le dessin des images a besoin de QtGui, jamais d'un écran.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(FiltrerMessagesQt);
    // Les arguments sont tous au programme : QGuiApplication n'en voit aucun,
    // sinon il retirerait ou suivrait ceux qu'il croit siens (-reverse,
    // -platform xcb…) et « --eval -reverse » ne serait plus une expression.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    int argcQt = 1;
    QGuiApplication app(argcQt, argv);
    QGuiApplication::setApplicationName(QStringLiteral("kalvora-calc"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KALVORA_VERSION));

    QTextStream sortie(stdout);
    QTextStream erreurs(stderr);
    sortie.setEncoding(QStringConverter::Utf8);
    erreurs.setEncoding(QStringConverter::Utf8);

    const QStringList options = args.mid(1);

    if (options.isEmpty() || options == QStringList{QStringLiteral("--help")} ||
        options == QStringList{QStringLiteral("-h")}) {
        Usage(options.isEmpty() ? erreurs : sortie);
        return options.isEmpty() ? SortieUsage : SortieSucces;
    }
    if (options == QStringList{QStringLiteral("--version")}) {
        sortie << "kalvora-calc " << KALVORA_VERSION << "\n";
        return SortieSucces;
    }

    QList<TModeCli> modes = ModesCli();
    std::stable_sort(modes.begin(), modes.end(),
                     [](const TModeCli& a, const TModeCli& b) { return a.priorite > b.priorite; });
    for (const TModeCli& mode : modes) {
        if (mode.accepte(options)) {
            const int code = mode.executer(args, sortie, erreurs);
            sortie.flush();
            erreurs.flush();
            return code;
        }
    }
    erreurs << "kalvora-calc : arguments non reconnus : " << options.join(QLatin1Char(' ')) << "\n";
    Usage(erreurs);
    return SortieUsage;
}
