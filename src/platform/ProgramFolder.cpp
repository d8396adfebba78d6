/*
 * Works out where the program's data files live and answers path and file questions against that
 * folder. decide holds the rule as a pure function of two folders. ownLayout applies it once, to
 * this process's executable folder and the per-user data location, and path, file, installed and
 * prepare read that cached result. A folder set through setOverride replaces it for path and file
 * and makes installed false, so prepare then does nothing.
 */
#include "platform/ProgramFolder.h"

#include "platform/ShippedCopies.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

// A function-local static, so it exists before its first use; empty means no override.
QString& overrideFolder()
{
    static QString folder;
    return folder;
}

QString withoutTrailingSlash(const QString& folder)
{
    QString cleaned = QDir::cleanPath(folder);
    // The size check keeps the root whole: "/a/b/" comes out as "/a/b", while "/" stays "/".
    if (cleaned.size() > 1 && cleaned.endsWith(u'/'))
        cleaned.chop(1);
    return cleaned;
}

// The layout of this process, decided once: the folder must not change while the program runs.
const ProgramFolder::Layout& ownLayout()
{
    static const ProgramFolder::Layout layout = ProgramFolder::decide(
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
            QStringLiteral("/tavrilon"));
    return layout;
}

} // namespace

namespace ProgramFolder
{

Layout decide(const QString& executableFolder, const QString& perUserFolder)
{
    const QString beside = withoutTrailingSlash(executableFolder);
    const QFileInfo folderInfo(beside);
    const bool canHoldFiles =
        folderInfo.isDir() && folderInfo.isWritable() &&
        QFileInfo(QDir(beside).filePath(QStringLiteral("engines.dat"))).isFile();
    const QString shipped =
        QDir::cleanPath(QDir(beside).filePath(QStringLiteral(TAVRILON_SHIPPED_DATA_FROM_BIN)));
    // A writable folder holding engines.dat stays beside the executable even when shipped data is
    // installed. Any folder with no shipped folder next to it also stays, and shippedFolder is
    // then empty.
    if (canHoldFiles || !QFileInfo(shipped).isDir())
        return {beside, QString()};
    return {withoutTrailingSlash(perUserFolder), shipped};
}

QString path()
{
    const QString& folder = overrideFolder();
    return folder.isEmpty() ? ownLayout().folder : withoutTrailingSlash(folder);
}

QString file(const QString& fileName)
{
    const QString folder = path();
    // path ends in "/" only for the root, so file("x") gives "/x" there rather than "//x".
    return folder.endsWith(u'/') ? folder + fileName : folder + u'/' + fileName;
}

bool installed()
{
    return overrideFolder().isEmpty() && !ownLayout().shippedFolder.isEmpty();
}

void prepare()
{
    if (!installed())
        return;
    ShippedCopies(ownLayout().shippedFolder, ownLayout().folder).update();
}

void setOverride(const QString& folder)
{
    overrideFolder() = folder;
}

} // namespace ProgramFolder
