/*
 * Keeps, for each of the 30 slots, the page a run opened there and what became of it, and a
 * separate list of pages given no slot. startRun clears all pages and raises the run number;
 * pageOpened marks a slot used and stamps its opening time. pageFinished and pageStopped change a
 * page only while it is still Loading, so the first outcome sticks and later navigations or stops
 * change nothing. Finish listeners are told the slot and run number, and setFirstByte drops an
 * answer that names an earlier run.
 */
#include "browser/RunDetails.h"

#include "browser/PageFailure.h"
#include "catalogue/Collation.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>

namespace
{

// The position of a result in a list sorted on the result column.
int resultRank(RunDetails::Result result)
{
    switch (result) {
    case RunDetails::Result::Loaded:
        return 0;
    case RunDetails::Result::Failed:
        return 1;
    case RunDetails::Result::Stopped:
        return 2;
    case RunDetails::Result::Loading:
        return 3;
    case RunDetails::Result::NotOpened:
        return 4;
    }
    // Reached only for a value outside the enumeration, which then ranks last.
    return 5;
}

// Unknown times (negative) sort after every known one.
int compareTimes(qint64 a, qint64 b)
{
    // When exactly one time is unknown, that one is the greater: a = -1, b = 200 gives 1.
    if ((a < 0) != (b < 0))
        return a < 0 ? 1 : -1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareNumbers(int a, int b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

RunDetails::RunDetails()
{
    // The default clock is one timer shared by every RunDetails, started on its first use;
    // setClock replaces it.
    m_clock = [] {
        static QElapsedTimer timer;
        if (!timer.isValid())
            timer.start();
        return timer.elapsed();
    };
}

void RunDetails::startRun(RunType kind)
{
    m_kind = kind;
    m_query.clear();
    // The new number makes a first-byte answer still pending from an earlier run fail the check in
    // setFirstByte.
    ++m_run;
    m_used.fill(false);
    m_pages.fill(Page());
    m_notOpened.clear();
}

bool RunDetails::loading(int slot) const
{
    // A slot taken back or never opened is not loading, so outcomes reported for it are ignored.
    return validSlot(slot) && m_used[slot] && m_pages[slot].result == Result::Loading;
}

void RunDetails::pageOpened(int slot, const QString& engine)
{
    if (!validSlot(slot))
        return;
    Page page;
    page.slot = slot;
    page.engine = engine;
    // Replaces whatever the slot held, so a slot reopened in the same run starts again as Loading
    // with no times.
    m_pages[slot] = page;
    m_used[slot] = true;
    m_openedAt[slot] = m_clock();
}

void RunDetails::pageTakenBack(int slot)
{
    // Only the used flag clears; pages() and page() then no longer show the slot's page.
    if (validSlot(slot))
        m_used[slot] = false;
}

void RunDetails::pageNotOpened(const QString& engine)
{
    Page page;
    page.engine = engine;
    page.result = Result::NotOpened;
    m_notOpened << page;
}

void RunDetails::pageFinished(int slot, const QString& failure)
{
    if (!loading(slot))
        return;
    Page& page = m_pages[slot];
    if (failure.isEmpty()) {
        page.result = Result::Loaded;
        // The load time runs from pageOpened: opened at 1200 ms and finished at 1550 ms gives 350.
        page.loadedMs = m_clock() - m_openedAt[slot];
    } else {
        page.result = Result::Failed;
        page.reason = failure;
        // A failed page keeps loadedMs at -1, so its load time shows as unknown.
        page.httpStatus = PageFailure::statusOf(failure);
    }
    for (const FinishListener& listener : m_onFinish)
        listener(slot, m_run);
}

void RunDetails::pageStopped(int slot, const QString& reason)
{
    if (!loading(slot))
        return;
    Page& page = m_pages[slot];
    // An empty reason or the user's stop marks Stopped with no reason; any other reason, such as a
    // timeout, is a failure with that reason.
    if (reason.isEmpty() || reason == PageFailure::stopped()) {
        page.result = Result::Stopped;
    } else {
        page.result = Result::Failed;
        page.reason = reason;
    }
}

void RunDetails::stopAll()
{
    // Each slot goes through pageStopped, so only pages still loading change.
    for (int slot = 1; slot <= SlotCount; ++slot)
        pageStopped(slot, QString());
}

void RunDetails::pageClosed(int slot)
{
    // A closed tab counts as stopped by the user, and only while its page is still loading.
    pageStopped(slot, QString());
}

void RunDetails::setFirstByte(quint64 run, int slot, qint64 ms)
{
    if (run != m_run || !validSlot(slot) || !m_used[slot] || ms < 0)
        return;
    m_pages[slot].firstByteMs = ms;
}

QList<RunDetails::Page> RunDetails::pages() const
{
    QList<Page> pages;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (m_used[slot])
            pages << m_pages[slot];
    }
    // Slotted pages come first in slot order, then the pages given no slot in the order they were
    // reported.
    return pages + m_notOpened;
}

RunDetails::Page RunDetails::page(int slot) const
{
    // An invalid or unused slot gives a default Page: slot 0, Loading, unknown times.
    return validSlot(slot) && m_used[slot] ? m_pages[slot] : Page();
}

bool RunDetails::isSummaryLine(const QString& line)
{
    static const QRegularExpression summary(
        QStringLiteral("^(?:\\d+ of \\d+ pages failed: |\\d+ [^;]+; \\d+ opened; not opened: )"));
    return summary.match(line).hasMatch();
}

QString RunDetails::resultText(const Page& page)
{
    switch (page.result) {
    case Result::Loading:
        return QStringLiteral("loading");
    case Result::Loaded:
        return QStringLiteral("loaded");
    case Result::Failed:
        return QStringLiteral("failed: ") + page.reason;
    case Result::Stopped:
        return QStringLiteral("stopped");
    case Result::NotOpened:
        return QStringLiteral("not opened");
    }
    return QString();
}

QString RunDetails::statusText(const Page& page)
{
    if (page.httpStatus > 0)
        return QString::number(page.httpStatus);
    // The browser engine tells the status of an error answer only; a page it loaded had a
    // successful one.
    return page.result == Result::Loaded ? QStringLiteral("OK") : QString();
}

QString RunDetails::timeText(qint64 ms)
{
    if (ms < 0)
        return QString();
    // Seconds with two decimals in the user's locale: 350 ms gives "0.35 s".
    return QLocale().toString(ms / 1000.0, 'f', 2) + QStringLiteral(" s");
}

bool RunDetails::lessThan(Column column, const Page& a, const Page& b)
{
    // For the engine column the order stays 0, so the name comparison below decides alone.
    int order = 0;
    switch (column) {
    case EngineColumn:
        break;
    case ResultColumn:
        order = compareNumbers(resultRank(a.result), resultRank(b.result));
        if (order == 0)
            order = collateCompare(a.reason, b.reason);
        break;
    case StatusColumn:
        // Pages without an error status first, then the statuses in numeric order.
        order = compareNumbers(a.httpStatus, b.httpStatus);
        break;
    case FirstByteColumn:
        order = compareTimes(a.firstByteMs, b.firstByteMs);
        break;
    case LoadedColumn:
        order = compareTimes(a.loadedMs, b.loadedMs);
        break;
    }
    // Equal rows keep the order of their names.
    return (order != 0 ? order : collateCompare(a.engine, b.engine)) < 0;
}
