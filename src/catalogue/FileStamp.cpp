#include "catalogue/FileStamp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace
{
QByteArray hashOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
} // namespace

FileStamp FileStamp::ofContents(const QByteArray& bytes)
{
    FileStamp stamp;
    stamp.m_exists = true;
    stamp.m_size = bytes.size();
    stamp.m_hash = hashOf(bytes);
    return stamp;
}

FileStamp FileStamp::ofFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return FileStamp();
    return ofContents(file.readAll());
}

bool FileStamp::changedOnDisk(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.exists())
        return m_exists;
    if (!m_exists)
        return true;
    if (info.size() != m_size)
        return true;
    // A sync tool may keep the time of the file it copies, so the same size and time prove nothing.
    return ofFile(path).m_hash != m_hash;
}
