/*
 * Connects the Qt desktop to the platform-neutral layers: a single static interaction port
 * parented to the main window, a cursor driver built on Qt's override-cursor stack, and an opener
 * that hands files to the desktop. Qt's own French strings are loaded separately.
 */
#include "ui/UPlateformeQt.h"

#include "ui/UInteractionQt.h"
#include "util/Utils.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QUrl>

TInteractionQt& InstallerPlateformeQt(QWidget* principale)
{
    // Static, so the registered port outlives each caller; a second call only reparents it and
    // registers it again.
    static TInteractionQt port;
    port.SetParent(principale);
    InstallerInteraction(&port);

    TPiloteCurseur pilote;
    pilote.Lire = [] {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c ? int(c->shape()) : curDefaut;
    };
    pilote.Montrer = [](int curseur) {
        // Empties the whole override stack, so the shape set is absolute; curDefaut leaves it
        // empty, which Lire then reports as curDefaut.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        if (curseur != curDefaut)
            QGuiApplication::setOverrideCursor(QCursor(Qt::CursorShape(curseur)));
    };
    InstallerPiloteCurseur(pilote);

    // Returns 2 when the file is missing but its folder exists, 3 when both are missing, 5 when it
    // is unreadable, otherwise 33 or 31 depending on whether the desktop accepted it.
    InstallerOuvertureBureau([](const QString& fichier, const QString&, const QString&, bool) {
        const QFileInfo info(fichier);
        if (!info.exists())
            return info.dir().exists() ? 2 : 3;
        if (!info.isReadable())
            return 5;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? 33 : 31;
    });
    return port;
}

bool ChargerTraductionQt()
{
    static QTranslator traduction;
    if (!traduction.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&traduction);
}
