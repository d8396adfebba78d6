#include "platform/FileIO.h"

#include "platform/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

namespace
{

// The message of a failed save, with the system's reason: the errno of the failed step where it
// left one, else Qt's text. Qt refuses a folder in the file's place without asking the system.
[[noreturn]] void throwCannotCreate(const QString& path, const QSaveFile& file, int error)
{
    QString reason;
    if (error != 0)
        reason = qt_error_string(error);
    else if (QFileInfo(path).isDir())
        reason = qt_error_string(EISDIR);
    else
        reason = file.errorString();
    throw AppError(QStringLiteral("Cannot create file %1: %2").arg(path, reason));
}

} // namespace

namespace FileIO
{

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file %1").arg(path));
    QByteArray data = file.readAll();
    if (file.error() != QFile::NoError)
        throw AppError(QStringLiteral("Cannot open file %1").arg(path));
    return data;
}

void writeAtomically(const QString& path, const QByteArray& data)
{
    writeAtomically(path, data, {});
}

void writeAtomically(const QString& path, const QByteArray& data,
                     const std::function<void()>& beforeCommit)
{
    // The flush is checked on its own: commit() of Qt 6.4 ignores a failed flush of the write
    // buffer (a full disk, a file size limit) and renames the cut file over the old one.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throwCannotCreate(path, file, errno);
    errno = 0;
    if (file.write(data) != data.size() || !file.flush())
        throwCannotCreate(path, file, errno);
    if (beforeCommit)
        beforeCommit(); // an error leaves the save uncommitted: QSaveFile drops it
    errno = 0;
    if (!file.commit())
        throwCannotCreate(path, file, errno);
}

} // namespace FileIO
