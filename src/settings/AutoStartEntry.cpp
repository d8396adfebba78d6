/*
 * Manages the desktop autostart entry file. path builds its place under the user's config folder,
 * and exists tests for it. write makes the folder and writes the entry atomically, throwing
 * AppError when the folder cannot be made, and remove deletes it.
 */
#include "settings/AutoStartEntry.h"

#include "platform/AppError.h"
#include "platform/FileIO.h"
#include "shell/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>

namespace AutoStartEntry
{

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/tavrilon.desktop");
}

bool exists()
{
    return QFileInfo::exists(path());
}

void write()
{
    const QString entry = path();
    errno = 0;
    if (!QDir().mkpath(QFileInfo(entry).absolutePath()))
        throw AppError(
            QStringLiteral("Cannot create file %1: %2").arg(entry, qt_error_string(errno)));
    FileIO::writeAtomically(entry, DesktopEntry::forThisProgram());
}

void remove()
{
    // The result of QFile::remove is ignored, so a missing file and one that cannot be removed
    // both end here without error.
    QFile::remove(path());
}

} // namespace AutoStartEntry
