#pragma once

#include <QList>
#include <QString>

// A few figures per engine kept across searches in a small side file of the program folder: for
// each engine whether its page loaded in each of its last searches, and how long it took. They let
// the run details say "failed 5 of the last 6 searches".
//
// The file is bounded: the last EntriesPerEngine searches of each engine, and the EngineLimit
// engines searched most recently. It is only a memory of figures, so a damaged file is replaced
// by a good one at the next save, never a reason to stop.
class EngineFigures
{
public:
    static constexpr int EntriesPerEngine = 10;
    static constexpr int EngineLimit = 500;
    static QString fileName() { return QStringLiteral("enginestats.json"); }

    struct Entry {
        bool loaded = false;
        qint64 ms = -1; // time to loaded; -1 for a failed page
    };
    struct Summary {
        int searches = 0;
        int failures = 0;
        qint64 medianMs = -1; // of the loaded ones
    };

    // The figures in the file; a missing file gives none, and so does a damaged one.
    static EngineFigures read(const QString& path);
    // Reads the file again, adds one search's entries (engine name and outcome, in run order) and
    // writes it back atomically, so figures another copy of the program saved meanwhile are kept.
    // Throws AppError when the file cannot be written.
    static void recordSearch(const QString& path, const QList<QPair<QString, Entry>>& outcomes);

    bool wasDamaged() const { return m_damaged; }
    QList<QString> engines() const;
    QList<Entry> entries(const QString& engine) const;
    void add(const QString& engine, const Entry& entry);
    QByteArray toJson() const;

    Summary summary(const QString& engine) const;
    // "failed 5 of the last 6 searches", "no failure in the last 4 searches", "failed the last
    // search"; empty for an engine without figures.
    static QString summaryText(const Summary& summary);
    // <0, 0 or >0: by the share of failed searches (engines without figures last), or by the
    // median time (unknown last).
    static int compare(const Summary& a, const Summary& b, bool byMedian);

private:
    struct Engine {
        QString name;
        QList<Entry> entries; // oldest first
    };
    static EngineFigures fromJson(const QByteArray& data);
    int indexOf(const QString& engine) const;

    QList<Engine> m_engines; // least recently searched first
    bool m_damaged = false;
};
