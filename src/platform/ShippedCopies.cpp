/*
 * Copies the files of a shipped folder into the program folder and records the hash of each file
 * it last brought. update compares each shipped file with that record to tell a new shipped
 * version from one it already copied. readRecord and writeRecord keep the record in sha256sum's
 * line layout.
 */
#include "platform/ShippedCopies.h"

#include "platform/AppError.h"
#include "platform/FileIO.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

const QString ShippedCopies::RecordFile = QStringLiteral("shipped.sha256");

namespace
{

const QString UsersOwnFile = QStringLiteral("engines.dat");

void makeFolder(const QString& folder)
{
    // mkpath also succeeds when the folder already exists, so only a real failure throws.
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("Cannot create folder %1").arg(folder));
}

} // namespace

ShippedCopies::ShippedCopies(const QString& shippedFolder, const QString& programFolder)
    : m_shippedFolder(shippedFolder), m_programFolder(programFolder)
{
}

QStringList ShippedCopies::update()
{
    makeFolder(m_programFolder);
    const QDir shipped(m_shippedFolder);
    const QDir program(m_programFolder);
    QStringList names;
    // Hidden files are included and subfolders are walked. Names are relative paths such as "a/b",
    // so the same name addresses a file in both trees. Sorting the names puts the returned list in
    // name order.
    QDirIterator it(m_shippedFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << shipped.relativeFilePath(it.next());
    names.sort();

    const QMap<QString, QByteArray> record = readRecord();
    QMap<QString, QByteArray> newRecord = record;
    QStringList written;
    for (const QString& name : names) {
        const QString target = program.filePath(name);
        const bool present = QFileInfo::exists(target);
        // engines.dat is copied only when it is missing, and it is never entered in the record.
        if (present && name == UsersOwnFile)
            continue;
        const QByteArray data = FileIO::readAll(shipped.filePath(name));
        const QByteArray hash = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
        if (name != UsersOwnFile)
            newRecord[name] = hash;
        // A copy made before anything was recorded is taken as the one last brought.
        if (present && record.value(name, hash) == hash)
            continue;
        makeFolder(QFileInfo(target).path());
        FileIO::writeAtomically(target, data);
        written << name;
    }
    // The record is rewritten only when an entry changed or was added. Entries for files that are
    // no longer shipped remain, because newRecord starts as a copy of record.
    if (newRecord != record)
        writeRecord(newRecord);
    return written;
}

QMap<QString, QByteArray> ShippedCopies::readRecord() const
{
    QMap<QString, QByteArray> record;
    const QString path = QDir(m_programFolder).filePath(RecordFile);
    if (!QFileInfo::exists(path))
        return record;
    for (const QByteArray& line : FileIO::readAll(path).split('\n')) {
        const qsizetype gap = line.indexOf("  ");
        // A gap above 0 skips empty lines and lines without a hash before the two spaces.
        if (gap > 0)
            record.insert(QString::fromUtf8(line.mid(gap + 2)), line.left(gap));
    }
    return record;
}

void ShippedCopies::writeRecord(const QMap<QString, QByteArray>& record) const
{
    QByteArray text;
    for (auto it = record.begin(); it != record.end(); ++it)
        text += it.value() + "  " + it.key().toUtf8() + '\n';
    FileIO::writeAtomically(QDir(m_programFolder).filePath(RecordFile), text);
}
