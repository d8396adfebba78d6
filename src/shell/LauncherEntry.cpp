#include "shell/LauncherEntry.h"

#include "platform/AppError.h"
#include "platform/FileIO.h"
#include "shell/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString LauncherEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/applications/tavrilon.desktop");
}

void RegisterIEButton()
{
    const QString path = LauncherEntryPath();
    try {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return;
        FileIO::writeAtomically(path, DesktopEntry::forThisProgram());
    } catch (const AppError&) {
        // The launcher is a convenience: without it the program runs just the same.
    }
}
