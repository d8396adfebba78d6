#pragma once

#include <QList>
#include <QString>
#include <array>
#include <functional>

// What a run opens (its `RunKind`): the result pages of a search or the sites of a web set. It
// chooses the completion sound; only searches have engine figures and marked words.
enum class RunType { None, Search, Set };

// What became of every page of the last run, for the "Run Details" list: how long each took to
// its first byte and to loaded, whether it loaded, failed (and why), was stopped or never opened,
// and the HTTP status a server gave with its error.
//
// The run accounting feeds it as pages are opened, counted, stopped and closed; only the page a
// slot was opened with counts, not a link followed in its tab afterwards. Times are taken from a
// monotonic clock in milliseconds, which tests replace.
class RunDetails
{
public:
    static constexpr int SlotCount = 30;

    enum class Result { Loading, Loaded, Failed, Stopped, NotOpened };
    struct Page {
        int slot = 0; // 0 for a page that was given no slot
        QString engine;
        Result result = Result::Loading;
        QString reason;     // why it failed, in the words of PageFailure
        int httpStatus = 0; // the status of a server's error answer; 0 when there was none
        qint64 firstByteMs = -1;
        qint64 loadedMs = -1;
    };
    enum Column { EngineColumn, ResultColumn, StatusColumn, FirstByteColumn, LoadedColumn };
    using Clock = std::function<qint64()>;
    // A page of the run has finished (loaded or failed) in the slot: its browser still shows it.
    using FinishListener = std::function<void(int slot, quint64 run)>;

    RunDetails();

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void addFinishListener(FinishListener listener) { m_onFinish << std::move(listener); }

    RunType runKind() const { return m_kind; }
    // The query of a search run; empty for other runs.
    QString query() const { return m_query; }
    void setQuery(const QString& query) { m_query = query; }
    // Counts the runs; a late answer about a page names the run it belongs to.
    quint64 runNumber() const { return m_run; }

    void startRun(RunType kind);
    void pageOpened(int slot, const QString& engine);
    void pageTakenBack(int slot);
    void pageNotOpened(const QString& engine);
    // The page the slot was opened with finished; failed when failure is not empty. Later
    // navigations of the slot change nothing.
    void pageFinished(int slot, const QString& failure);
    // The page the slot was opened with was stopped: by the user when the reason is empty or
    // "stopped", otherwise (timed out) it failed for that reason.
    void pageStopped(int slot, const QString& reason);
    // Stop All: every page still on its way is stopped.
    void stopAll();
    // The slot's tab was closed: a page still on its way counts as stopped.
    void pageClosed(int slot);
    // The browser's own measure of the time from the start of the navigation to its first byte.
    // Ignored when it comes for an earlier run or a negative time.
    void setFirstByte(quint64 run, int slot, qint64 ms);

    // The run's pages: those opened in slot order, then those given no slot.
    QList<Page> pages() const;
    Page page(int slot) const;

    // A line the run put in the status memo about its pages (the failures, the pages not
    // opened), where a click opens the run details.
    static bool isSummaryLine(const QString& line);

    static QString resultText(const Page& page);
    static QString statusText(const Page& page);
    // "0.35 s", or empty for an unknown time.
    static QString timeText(qint64 ms);
    // The order of a list sorted on the column, ascending; names in the user's collation, unknown
    // times after known ones, results in the order loaded, failed, stopped, loading, not opened.
    // Rows equal in the column follow their names.
    static bool lessThan(Column column, const Page& a, const Page& b);

private:
    static bool validSlot(int slot) { return slot >= 1 && slot <= SlotCount; }
    bool loading(int slot) const;

    Clock m_clock;
    QList<FinishListener> m_onFinish;
    RunType m_kind = RunType::None;
    QString m_query;
    quint64 m_run = 0;
    std::array<Page, SlotCount + 1> m_pages;
    std::array<bool, SlotCount + 1> m_used{};
    std::array<qint64, SlotCount + 1> m_openedAt{};
    QList<Page> m_notOpened;
};
