#pragma once

#include <QByteArray>
#include <QString>

// What a file looked like when the program read it, so that a later save can tell whether another
// program (an editor, a sync tool that writes a new file and renames it) changed it in between.
// A different size answers quickly; otherwise the content hash decides, so a file rewritten with
// the same bytes does not count as changed, and one changed without a new time (a copy that keeps
// its source's time) does.
class FileStamp
{
public:
    // The stamp of a file that did not exist when it was read.
    FileStamp() = default;
    // The stamp of a file whose whole contents were just read as bytes.
    static FileStamp ofContents(const QByteArray& bytes);
    // The stamp of the file as it is on disk now (reads it to hash it when it exists).
    static FileStamp ofFile(const QString& path);

    bool exists() const { return m_exists; }
    // True when the file at path no longer matches this stamp: made, removed or changed.
    bool changedOnDisk(const QString& path) const;

    friend bool operator==(const FileStamp& a, const FileStamp& b)
    {
        return a.m_exists == b.m_exists && a.m_hash == b.m_hash;
    }

private:
    bool m_exists = false;
    qint64 m_size = 0;
    QByteArray m_hash;
};
