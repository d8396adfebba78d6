#include "shell/LauncherEntry.h"

#include "platform/ErrorGuard.h"
#include "platform/FileIO.h"
#include "platform/ProgramFolder.h"
#include "shell/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

bool sameExecutable(const QString& a, const QString& b)
{
    return a == b || (QFileInfo::exists(a) &&
                      QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath());
}

// Removes the entry when the program wrote it for the installed executable or for one that is
// gone; an entry of the user's own, or one that starts another copy, stays.
void removeOwnEntry(const QString& path, const QString& executable)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray entry = file.readAll();
    file.close();
    if (!DesktopEntry::isFilledTemplate(entry))
        return;
    const QString program = DesktopEntry::execProgram(entry);
    if (sameExecutable(program, executable) || !QFileInfo::exists(program))
        QFile::remove(path);
}

} // namespace

QString LauncherEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/applications/tavrilon.desktop");
}

void RegisterIEButton()
{
    UpdateLauncherEntry(QCoreApplication::applicationFilePath(), ProgramFolder::installed());
}

void UpdateLauncherEntry(const QString& executable, bool installed)
{
    const QString path = LauncherEntryPath();
    if (installed) {
        removeOwnEntry(path, executable);
        return;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    // The launcher is a convenience: without it the program runs just the same.
    ErrorGuard::attempt([&] {
        FileIO::writeAtomically(path, DesktopEntry::filled(executable, DesktopEntry::iconPath()));
    });
}
