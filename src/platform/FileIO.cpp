#include "platform/FileIO.h"

#include "platform/AppError.h"

#include <QFile>
#include <QSaveFile>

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
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush())
        throw AppError(QStringLiteral("Cannot create file %1").arg(path));
    if (beforeCommit)
        beforeCommit(); // an error leaves the save uncommitted: QSaveFile drops it
    if (!file.commit())
        throw AppError(QStringLiteral("Cannot create file %1").arg(path));
}

} // namespace FileIO
