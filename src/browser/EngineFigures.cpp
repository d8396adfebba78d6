/*
 * Reads, updates and writes per-engine search figures kept as a JSON document of the shape
 * {engines: [{name, searches: [{loaded, ms}]}]}, and turns one engine's entries into a summary, a
 * caption and a sort order. read and fromJson build an object from the file; they flag it damaged
 * but keep whatever parsed. add enforces both bounds by moving an engine to the end of m_engines
 * on each new entry and trimming from the front, and toJson writes the same shape back.
 * recordSearch chains read, add for each outcome, then write, so every search merges with the file
 * as it is on disk at that moment.
 */
#include "browser/EngineFigures.h"

#include "platform/FileIO.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace
{
// A file larger than any the program writes is not read.
constexpr qint64 MaxFileSize = 4 * 1024 * 1024;
} // namespace

EngineFigures EngineFigures::read(const QString& path)
{
    QFile file(path);
    // A missing file is the normal first run, so it gives empty figures that are not flagged
    // damaged.
    if (!file.exists())
        return EngineFigures();
    // An oversized or unreadable file gives empty figures flagged damaged, so the next save
    // replaces it with a good one.
    if (file.size() > MaxFileSize || !file.open(QIODevice::ReadOnly)) {
        EngineFigures figures;
        figures.m_damaged = true;
        return figures;
    }
    return fromJson(file.readAll());
}

EngineFigures EngineFigures::fromJson(const QByteArray& data)
{
    EngineFigures figures;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // On a non-object document, object() is empty and this value is undefined; the check below
    // treats that as damage.
    const QJsonValue engines = document.object().value(QStringLiteral("engines"));
    if (error.error != QJsonParseError::NoError || !document.isObject() || !engines.isArray()) {
        figures.m_damaged = true;
        return figures;
    }
    for (const QJsonValue& engineValue : engines.toArray()) {
        // A non-object element becomes an empty object, so its name is not a string and it is
        // skipped as damage below.
        const QJsonObject engine = engineValue.toObject();
        const QJsonValue name = engine.value(QStringLiteral("name"));
        const QJsonValue searches = engine.value(QStringLiteral("searches"));
        // Only this engine is skipped; the engines before and after it are still read.
        if (!name.isString() || !searches.isArray()) {
            figures.m_damaged = true;
            continue;
        }
        for (const QJsonValue& searchValue : searches.toArray()) {
            const QJsonObject search = searchValue.toObject();
            const QJsonValue loaded = search.value(QStringLiteral("loaded"));
            // A search without a boolean loaded is skipped, but the engine's other searches are
            // kept.
            if (!loaded.isBool()) {
                figures.m_damaged = true;
                continue;
            }
            Entry entry;
            entry.loaded = loaded.toBool();
            // toInteger(-1) gives -1 when ms is missing or not an integer.
            const qint64 ms = search.value(QStringLiteral("ms")).toInteger(-1);
            // A failed search never carries a time, even if the file has one: {"loaded": false,
            // "ms": 300} reads as ms -1.
            entry.ms = entry.loaded && ms >= 0 ? ms : -1;
            // Going through add trims a file with too many entries or engines on read, and merges
            // an engine name that appears twice.
            figures.add(name.toString(), entry);
        }
    }
    return figures;
}

void EngineFigures::recordSearch(const QString& path, const QList<QPair<QString, Entry>>& outcomes)
{
    // With nothing to record, the file is neither read nor rewritten.
    if (outcomes.isEmpty())
        return;
    // Reading the file again, rather than using figures held in memory, is what keeps entries
    // another copy of the program wrote since.
    EngineFigures figures = read(path);
    for (const auto& [engine, entry] : outcomes)
        figures.add(engine, entry);
    FileIO::writeAtomically(path, figures.toJson());
}

// Exact, case-sensitive name match by linear scan; the list holds at most EngineLimit engines.
int EngineFigures::indexOf(const QString& engine) const
{
    for (int i = 0; i < m_engines.size(); ++i) {
        if (m_engines[i].name == engine)
            return i;
    }
    return -1;
}

QList<QString> EngineFigures::engines() const
{
    QList<QString> names;
    for (const Engine& engine : m_engines)
        names << engine.name;
    return names;
}

QList<EngineFigures::Entry> EngineFigures::entries(const QString& engine) const
{
    const int index = indexOf(engine);
    // An unknown engine gives an empty list rather than an error.
    return index < 0 ? QList<Entry>() : m_engines[index].entries;
}

// Taking the engine out and appending it again keeps m_engines ordered by recency: with [A, B, C],
// add(A, …) leaves [B, C, A].
void EngineFigures::add(const QString& name, const Entry& entry)
{
    const int index = indexOf(name);
    Engine engine;
    if (index >= 0)
        engine = m_engines.takeAt(index);
    else
        engine.name = name;
    engine.entries << entry;
    // Keeps the newest EntriesPerEngine entries of this engine; older ones go from the front.
    while (engine.entries.size() > EntriesPerEngine)
        engine.entries.removeFirst();
    m_engines << engine;
    // Only a new engine can push the count past EngineLimit, and the least recently searched one
    // is dropped.
    while (m_engines.size() > EngineLimit)
        m_engines.removeFirst();
}

QByteArray EngineFigures::toJson() const
{
    QJsonArray engines;
    for (const Engine& engine : m_engines) {
        QJsonArray searches;
        for (const Entry& entry : engine.entries) {
            QJsonObject search{{QStringLiteral("loaded"), entry.loaded}};
            // Writes ms only under the same condition fromJson accepts it, so a save and a read
            // give back the same entries.
            if (entry.loaded && entry.ms >= 0)
                search.insert(QStringLiteral("ms"), entry.ms);
            searches << search;
        }
        engines << QJsonObject{{QStringLiteral("name"), engine.name},
                               {QStringLiteral("searches"), searches}};
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("engines"), engines}})
        .toJson(QJsonDocument::Indented);
}

EngineFigures::Summary EngineFigures::summary(const QString& engine) const
{
    Summary summary;
    QList<qint64> times;
    // Loaded entries without a time count as searches but take no part in the median.
    for (const Entry& entry : entries(engine)) {
        ++summary.searches;
        if (!entry.loaded)
            ++summary.failures;
        else if (entry.ms >= 0)
            times << entry.ms;
    }
    if (!times.isEmpty()) {
        std::sort(times.begin(), times.end());
        // Median of the sorted times: [100, 200, 300] gives times[1] = 200; [100, 200, 300, 400]
        // gives (200 + 300) / 2 = 250, with integer division.
        const qsizetype middle = times.size() / 2;
        summary.medianMs =
            times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }
    return summary;
}

QString EngineFigures::summaryText(const Summary& summary)
{
    if (summary.searches == 0)
        return QString();
    // A single search gets its own wording instead of "of the last 1 searches".
    if (summary.searches == 1)
        return summary.failures ? QStringLiteral("failed the last search")
                                : QStringLiteral("no failure in the last search");
    if (summary.failures == 0)
        return QStringLiteral("no failure in the last %1 searches").arg(summary.searches);
    return QStringLiteral("failed %1 of the last %2 searches")
        .arg(summary.failures)
        .arg(summary.searches);
}

int EngineFigures::compare(const Summary& a, const Summary& b, bool byMedian)
{
    if (byMedian) {
        // An unknown median (-1) sorts after any known one, whatever its value.
        if ((a.medianMs < 0) != (b.medianMs < 0))
            return a.medianMs < 0 ? 1 : -1;
        // Ascending by median, so the fastest engine comes first.
        return a.medianMs < b.medianMs ? -1 : (a.medianMs > b.medianMs ? 1 : 0);
    }
    // Engines without any search sort after all others.
    if ((a.searches == 0) != (b.searches == 0))
        return a.searches == 0 ? 1 : -1;
    // failures / searches compared without division.
    const qint64 left = qint64(a.failures) * b.searches;
    const qint64 right = qint64(b.failures) * a.searches;
    if (left != right)
        return left < right ? -1 : 1;
    // At equal shares, more searches sort first: a 1/2 against b 3/6 returns 6 - 2 = 4, putting a
    // after b.
    return b.searches - a.searches;
}
