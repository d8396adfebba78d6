#include "catalogue/ListFiles.h"

#include "catalogue/CatalogueText.h"
#include "catalogue/EntryText.h"
#include "platform/AppError.h"
#include "platform/FileIO.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace
{

const QString privateStatus = QStringLiteral("private");
const QString publicStatus = QStringLiteral("public");

// Site rows keep their status in the second sub-item, set rows in the third.
constexpr int siteStatusItem = 1;
constexpr int setStatusItem = 2;

enum class LineEnd {
    Break,     // the line ended with its line break
    EndOfData, // the data ended before any line break; the line holds what was left
    NoLine,    // nothing was left to read
};

class LineReader
{
public:
    explicit LineReader(const QByteArray& bytes)
        : m_bytes(bytes), m_scan(CatalogueText::scan(bytes))
    {
    }

    // At most this many lines are left; a line that equals the one read before it in the same
    // role (same field of a record) shares that text instead of holding a copy of its own.
    qsizetype lineBound() const { return m_scan.lineFeeds + 1; }

    LineEnd next(QString& line)
    {
        const qsizetype size = m_bytes.size();
        if (m_pos >= size) {
            line.clear();
            return LineEnd::NoLine;
        }
        const qsizetype lf = m_bytes.indexOf('\n', m_pos);
        if (lf < 0) {
            keep(line, m_pos, size);
            m_pos = size;
            return LineEnd::EndOfData;
        }
        qsizetype end = lf;
        if (end > m_pos && m_bytes.at(end - 1) == '\r')
            --end;
        keep(line, m_pos, end);
        m_pos = lf + 1;
        return LineEnd::Break;
    }

private:
    // line holds the text read last in its role: it is kept when the new one is the same.
    void keep(QString& line, qsizetype from, qsizetype to) const
    {
        QString text = decode(from, to);
        if (text != line)
            line = std::move(text);
    }

    QString decode(qsizetype from, qsizetype to) const
    {
        // The writers refuse control characters: a row read with one could never be saved again.
        return EntryText::cleaned(CatalogueText::decode(
            QByteArrayView(m_bytes).sliced(from, to - from), m_scan.encoding));
    }

    const QByteArray& m_bytes;
    CatalogueText::FileScan m_scan;
    qsizetype m_pos = 0;
};

void appendLine(QByteArray& out, const QString& text)
{
    out += text.toUtf8();
    out += "\r\n";
}

QString siteListName(const QString& status)
{
    return status == privateStatus ? QStringLiteral("sitespriv.inf")
                                   : QStringLiteral("sitespub.inf");
}

QString setListName(const QString& status)
{
    return status == privateStatus ? QStringLiteral("setspriv.inf") : QStringLiteral("setspub.inf");
}

// A line break inside a text would split its record and shift every record after it.
void refuseControlCharacters(const QString& kind, const QString& record, const QString& field,
                             const QString& text, const QString& fileName)
{
    if (!EntryText::hasControlCharacters(text))
        return;
    throw AppError(QStringLiteral("The %1 \"%2\" cannot be saved in %3: its %4 holds a line break "
                                  "or another control character.")
                       .arg(kind, EntryText::cleaned(record), fileName, field));
}

void resolveTwins(RowList& list, int statusItem)
{
    QSet<QString> privateNames;
    for (const RowList::Row& row : list)
        if (row.subItems.value(statusItem) == privateStatus)
            privateNames.insert(row.caption);
    for (int i = list.count() - 1; i >= 0; --i) {
        const RowList::Row& row = list.at(i);
        if (row.subItems.value(statusItem) == publicStatus && privateNames.contains(row.caption))
            list.removeAt(i);
    }
}

} // namespace

ListFileContents readListFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    ListFileContents contents;
    contents.bytes = file.readAll();
    contents.stamp = FileStamp::ofContents(contents.bytes);
    return contents;
}

void writeListFile(const QString& path, const QByteArray& bytes,
                   const std::function<void()>& beforeCommit)
{
    if (!bytes.isEmpty()) {
        FileIO::writeAtomically(path, bytes, beforeCommit);
        return;
    }
    if (beforeCommit)
        beforeCommit();
    // Nothing to remove is no failure: the file only has to be gone afterwards.
    if (!QFile::remove(path) && QFileInfo(path).exists())
        throw AppError(QStringLiteral("Cannot delete file %1").arg(path));
}

QString siteListPath(const QString& status)
{
    return ProgramFolder::file(siteListName(status));
}

QString setListPath(const QString& status)
{
    return ProgramFolder::file(setListName(status));
}

void parseSiteList(const QByteArray& bytes, const QString& status, RowList& list)
{
    LineReader reader(bytes);
    list.reserveMore(int(reader.lineBound() / 2));
    QString name;
    QString address;
    QStringList subItems;
    // A name that the data ends in, without its line break, is not a record.
    while (reader.next(name) == LineEnd::Break) {
        if (reader.next(address) == LineEnd::NoLine)
            break;
        // Rows with the same sub-items share them.
        if (subItems.size() != 2 || subItems.at(0) != address)
            subItems = QStringList{address, status};
        list.append(name, subItems);
    }
}

void parseSetList(const QByteArray& bytes, const QString& status, RowList& list, QStringList* combo)
{
    LineReader reader(bytes);
    list.reserveMore(int(reader.lineBound() / 3));
    QString name;
    QString names;
    QString addresses;
    QStringList subItems;
    while (reader.next(name) == LineEnd::Break) {
        if (reader.next(names) == LineEnd::NoLine || reader.next(addresses) == LineEnd::NoLine)
            break;
        if (subItems.size() != 3 || subItems.at(0) != names || subItems.at(1) != addresses)
            subItems = QStringList{names, addresses, status};
        list.append(name, subItems);
        if (combo)
            combo->append(name);
    }
}

QByteArray siteListBytes(const QString& status, const RowList& list)
{
    QByteArray out;
    const QString site = QStringLiteral("site");
    const QString file = siteListName(status);
    for (const RowList::Row& row : list) {
        if (row.subItems.value(siteStatusItem) != status)
            continue;
        refuseControlCharacters(site, row.caption, QStringLiteral("name"), row.caption, file);
        refuseControlCharacters(site, row.caption, QStringLiteral("address"), row.subItems.value(0),
                                file);
        appendLine(out, row.caption);
        appendLine(out, row.subItems.value(0));
    }
    return out;
}

QByteArray setListBytes(const QString& status, const RowList& list)
{
    QByteArray out;
    const QString set = QStringLiteral("set");
    const QString file = setListName(status);
    for (const RowList::Row& row : list) {
        if (row.subItems.value(setStatusItem) != status)
            continue;
        refuseControlCharacters(set, row.caption, QStringLiteral("name"), row.caption, file);
        refuseControlCharacters(set, row.caption, QStringLiteral("list of site names"),
                                row.subItems.value(0), file);
        refuseControlCharacters(set, row.caption, QStringLiteral("list of site addresses"),
                                row.subItems.value(1), file);
        appendLine(out, row.caption);
        appendLine(out, row.subItems.value(0));
        appendLine(out, row.subItems.value(1));
    }
    return out;
}

void LoadSites(const QString& status, RowList& list)
{
    parseSiteList(readListFile(siteListPath(status)).bytes, status, list);
}

void LoadSets(const QString& status, RowList& list, QStringList* combo)
{
    parseSetList(readListFile(setListPath(status)).bytes, status, list, combo);
}

void LoadAllSites(RowList& list)
{
    LoadSites(publicStatus, list);
    LoadSites(privateStatus, list);
    resolveSiteTwins(list);
}

void LoadAllSets(RowList& list)
{
    LoadSets(publicStatus, list, nullptr);
    LoadSets(privateStatus, list, nullptr);
    resolveSetTwins(list);
}

void resolveSiteTwins(RowList& sites)
{
    resolveTwins(sites, siteStatusItem);
}

void resolveSetTwins(RowList& sets)
{
    resolveTwins(sets, setStatusItem);
}

void SaveSites(const QString& status, const RowList& list)
{
    writeListFile(siteListPath(status), siteListBytes(status, list));
}

void SaveSets(const QString& status, const RowList& list)
{
    writeListFile(setListPath(status), setListBytes(status, list));
}

void ShowSetSites(const QString& status, const QString& names, const QString& addresses,
                  RowList& list)
{
    list.clear();
    const int count = CommaCount(names);
    if (count == 0)
        return;
    // Split once: taking items one by one would walk the lists again for every site.
    const QStringList nameItems = names.split(u',');
    const QStringList addressItems = addresses.split(u',');
    for (int i = 0; i < count; ++i)
        list.append(nameItems.at(i),
                    {addressItems.at(std::min<qsizetype>(i, addressItems.size() - 1)), status});
    list.sortByCaption();
}

int CommaCount(const QString& text)
{
    return text.isEmpty() ? 0 : int(text.count(u',')) + 1;
}

QString CommaItem(int index, const QString& text)
{
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype comma = text.indexOf(u',', start);
        if (comma < 0)
            break; // past the end: the last item
        start = comma + 1;
    }
    const qsizetype comma = text.indexOf(u',', start);
    return text.mid(start, comma < 0 ? -1 : comma - start);
}
