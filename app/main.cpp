// Le programme de bureau : la fenêtre de base, la fenêtre de calcul, le
// démarrage, puis la boucle d'événements jusqu'à la fermeture.
#include "binding/USelUR.h"
#include "settings/CwinReg.h"
#include "ui/UAccessibiliteOnglets.h"
#include "ui/UBaseM2.h"
#include "ui/UDialoguesConfig.h"
#include "ui/UDialoguesDocument.h"
#include "ui/UPlateformeQt.h"
#include "ui/Ukalvora.h"
#include "util/Interaction.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <functional>
#include <utility>

namespace {

// Boîte d'erreur générale : aucune exception ne traverse la boucle
// d'événements de Qt.
class TApplicationKalvora : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* objet, QEvent* evenement) override
    {
        try {
            return QApplication::notify(objet, evenement);
        } catch (const std::exception& e) {
            Interaction().Message(QString::fromUtf8(e.what()));
        } catch (...) {
            Interaction().Message(QStringLiteral("erreur inattendue"));
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Les fenêtres se placent à l'écran et la liste d'annulation déplace le
    // pointeur, ce que Wayland refuse : sous Wayland, passer par XWayland.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qEnvironmentVariableIsSet("DISPLAY")
        && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    TApplicationKalvora app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kalvora"));
    QApplication::setApplicationVersion(QStringLiteral(KALVORA_VERSION));
    // Le bureau relie la fenêtre à son entrée et à son icône.
    QGuiApplication::setDesktopFileName(QStringLiteral("kalvora"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("kalvora")));
    ChargerTraductionQt();
    InstallerAccessibiliteOnglets();
    InstallerSaisieEtListesUR();

    TFBaseM2 base;
    TWinReg::DefinirFenetrePrincipale(&base);
    InstallerPlateformeQt(&base);
    InstallerDialoguesConfig(base);
    InstallerDialoguesDocument(base);
    // La fenêtre de révision passe devant la fenêtre principale une fois
    // celle-ci montrée, pas avant : l'utilisateur voit où il est.
    const std::function<void()> revision = std::exchange(base.RevisionAuDemarrage, nullptr);
    auto* calcul = new TFKalvora;
    int code = 0;
    try {
        base.DebutAppli(calcul);
        base.show();
        // Banc du démarrage : la fenêtre montrée, le programme le dit sur sa
        // sortie puis se ferme.
        if (qEnvironmentVariableIsSet("KALVORA_MESURE_DEMARRAGE"))
            QTimer::singleShot(0, &base, [&base] {
                std::fputs("fenetre montree\n", stdout);
                std::fflush(stdout);
                base.close();
            });
        else if (revision)
            QTimer::singleShot(0, &base, revision);
        code = app.exec();
    } catch (const std::exception& e) {
        Interaction().Message(QString::fromUtf8(e.what()));
        code = 1;
    }
    InstallerInteraction(nullptr);
    return code;
}
