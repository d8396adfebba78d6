/*
 * Checks how RunAccounting records each page of a run in RunDetails, and how RunDetails words and
 * sorts those records. It also checks EngineFigures, the per-engine history kept in a JSON file:
 * how many searches and engines it keeps, its summaries and medians, how it recovers from a
 * damaged file, and that only completed search runs write to it, once each. MemoView stands in for
 * the window so a test can read the status memo lines the run writes. Clocks are injected as
 * lambdas over a local variable, so load times are exact differences.
 */
#include "browser/EngineFigures.h"
#include "browser/PageFailure.h"
#include "browser/RunAccounting.h"
#include "browser/RunDetails.h"
#include "browser/RunStatusView.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QJsonDocument>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <clocale>
#include <cstdlib>

namespace
{

// The sort orders run under en_US.UTF-8 (TestMain::CollatingLocale), whose order differs from
// plain character order.

// Keeps the status memo; the rest of the window does not matter here.
class MemoView : public RunStatusView
{
public:
    void setStatusText(StatusPanel, const QString&) override {}
    void setTrayHint(const QString&) override {}
    void resetTrayIcon() override {}
    void showMainWindow() override {}
    void setTabImage(int, TabImage) override {}
    void hideAllTabs() override {}
    void clearStatusMemo() override { memo.clear(); }
    // Prepends rather than appends, so memo.first() is the most recent line; the unwritable-file
    // test relies on that.
    void addStatusMemoLine(const QString& line) override { memo.prepend(line); }
    void setGaugeMaximum(int) override {}
    void setGaugePosition(int) override {}
    void setGaugeVisible(bool) override {}
    void setStopActionsEnabled(bool) override {}
    void playSound(const QString&) override {}

    QStringList memo;
};

// Opens a run of the named pages in slots 1, 2, ...
void openRun(RunAccounting& run, RunType kind, const QStringList& names)
{
    // startRun comes first so the pages go into a fresh run; a later openRun drops the previous
    // run's pages, as the second half of onlyThePageTheSlotWasOpenedWithCounts shows.
    run.startRun(kind);
    for (const QString& name : names)
        run.slotOpened(run.addPage(), name);
}

using Result = RunDetails::Result;

// Times default to -1, which the sort and summary checks treat as unknown; status 0 means no HTTP
// status.
RunDetails::Page makePage(const QString& engine, Result result, int status = 0,
                          qint64 firstByte = -1, qint64 loaded = -1,
                          const QString& reason = QString())
{
    RunDetails::Page page;
    page.engine = engine;
    page.result = result;
    page.httpStatus = status;
    page.firstByteMs = firstByte;
    page.loadedMs = loaded;
    page.reason = reason;
    return page;
}

// Takes the list by value, so sorting never reorders the caller's pages; stable_sort keeps input
// order for any pair that lessThan leaves tied.
QStringList sortedEngines(QList<RunDetails::Page> pages, RunDetails::Column column)
{
    std::stable_sort(pages.begin(), pages.end(),
                     [column](const RunDetails::Page& a, const RunDetails::Page& b) {
                         return RunDetails::lessThan(column, a, b);
                     });
    QStringList names;
    for (const RunDetails::Page& page : pages)
        names << page.engine;
    return names;
}

} // namespace

class TestRunDetails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPageOfTheRunWithItsResult();
    void onlyThePageTheSlotWasOpenedWithCounts();
    void closedAndTakenBackPages();
    void firstByteOfAnEarlierRunIsIgnored();
    void finishedPagesAreAnnouncedOnce();
    void texts_data();
    void texts();
    void sortOrder_data();
    void sortOrder();

    void figuresKeepTheLastSearchesOfEachEngine();
    void figuresKeepTheEnginesSearchedLast();
    void figureSummaries_data();
    void figureSummaries();
    void damagedFigureFileIsReplaced_data();
    void damagedFigureFileIsReplaced();
    void completedSearchesAddTheirFigures();
    void onlySearchesAddFiguresAndEachOnce();
    void unwritableFigureFileDoesNotStopTheRun();

private:
    // One temporary directory is shared by all tests, so each test uses its own file name.
    QTemporaryDir m_dir;
};

// Five opened pages plus one that never opened: the not-opened page is listed last with slot 0.
void TestRunDetails::everyPageOfTheRunWithItsResult()
{
    MemoView view;
    RunAccounting run(view);
    qint64 now = 1000;
    // The lambda reads now by reference, so changing now later moves the clock the details see.
    run.details().setClock([&now] { return now; });
    openRun(run, RunType::Search,
            {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"),
             QStringLiteral("Delta"), QStringLiteral("Epsilon")});
    run.pageNotOpened(QStringLiteral("Omega"));

    now = 1250;
    run.NavigateComplete(1);
    // Sets the first byte directly, with the current run number, so that part of the check does
    // not depend on the clock.
    run.details().setFirstByte(run.details().runNumber(), 1, 90);
    now = 1400;
    run.NavigateComplete(2, PageFailure::httpStatus(503));
    run.NavigateComplete(
        3, PageFailure::networkError(QStringLiteral("net::ERR_CONNECTION_REFUSED"), -102));
    run.pageStopped(4, PageFailure::timedOut(30));
    // Stop All: Epsilon was still on its way.
    run.StopAll();

    const QList<RunDetails::Page> pages = run.details().pages();
    QCOMPARE(pages.size(), 6);
    const QStringList engines{"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Omega"};
    const QList<Result> results{Result::Loaded, Result::Failed,  Result::Failed,
                                Result::Failed, Result::Stopped, Result::NotOpened};
    const QList<int> slots{1, 2, 3, 4, 5, 0};
    const QList<int> statuses{0, 503, 0, 0, 0, 0};
    const QStringList reasons{"", "HTTP 503", "connection refused", "timed out after 30 s", "", ""};
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(pages[i].engine, engines[i]);
        QCOMPARE(pages[i].result, results[i]);
        QCOMPARE(pages[i].slot, slots[i]);
        QCOMPARE(pages[i].httpStatus, statuses[i]);
        QCOMPARE(pages[i].reason, reasons[i]);
    }
    // Opened at 1000 and completed at 1250 gives 250; failed and stopped pages keep -1.
    QCOMPARE(pages[0].loadedMs, 250);
    QCOMPARE(pages[0].firstByteMs, 90);
    QCOMPARE(pages[1].loadedMs, -1);
    QCOMPARE(pages[4].loadedMs, -1);
}

// Once a slot's page has loaded, later results in the same slot (links followed there) leave the
// record unchanged, keeping status 0.
void TestRunDetails::onlyThePageTheSlotWasOpenedWithCounts()
{
    MemoView view;
    RunAccounting run(view);
    openRun(run, RunType::Search, {QStringLiteral("Alpha"), QStringLiteral("Beta")});
    run.NavigateComplete(1);
    // A link followed in the first tab fails, then the run ends: Alpha's page had loaded.
    run.NavigateComplete(1, PageFailure::httpStatus(404));
    run.NavigateComplete(2);
    run.NavigateComplete(2, PageFailure::httpStatus(500));
    QCOMPARE(run.details().page(1).result, Result::Loaded);
    QCOMPARE(run.details().page(1).httpStatus, 0);
    QCOMPARE(run.details().page(2).result, Result::Loaded);

    // The next run starts afresh.
    openRun(run, RunType::Set, {QStringLiteral("Site")});
    QCOMPARE(run.details().pages().size(), 1);
    QCOMPARE(run.details().page(1).engine, QStringLiteral("Site"));
    QCOMPARE(run.details().page(1).result, Result::Loading);
    QCOMPARE(run.details().runKind(), RunType::Set);
}

// A closed slot keeps the result it already had; one closed while still loading becomes Stopped
// and stays so when its page arrives late.
void TestRunDetails::closedAndTakenBackPages()
{
    MemoView view;
    RunAccounting run(view);
    openRun(run, RunType::Search,
            {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    run.NavigateComplete(1);
    run.closeSlot(1);
    run.closeSlot(2);
    // The page of the closed tab arrives after all.
    run.NavigateComplete(2);
    // The taken-back page was slot 4, so the run still has three records afterwards.
    run.setCurrentSlot(run.addPage());
    run.takeBackPage();
    QCOMPARE(run.details().page(1).result, Result::Loaded);
    QCOMPARE(run.details().page(2).result, Result::Stopped);
    QCOMPARE(run.details().page(3).result, Result::Loading);
    QCOMPARE(run.details().pages().size(), 3);

    // A single page opened into slot 3 after the run replaces Gamma's page.
    run.NavigateComplete(3);
    run.beginSinglePage(3, QStringLiteral("http://example.org/"));
    run.slotOpened(3, QStringLiteral("http://example.org/"));
    // Slot 3 still holds Gamma's record with its Loaded result, so opening a single page into that
    // slot leaves the run's record alone.
    QCOMPARE(run.details().page(3).engine, QStringLiteral("Gamma"));
    QCOMPARE(run.details().page(3).result, Result::Loaded);
}

// setFirstByte only applies when the run number matches the current run and the value is not
// negative; zero counts as a real time.
void TestRunDetails::firstByteOfAnEarlierRunIsIgnored()
{
    MemoView view;
    RunAccounting run(view);
    openRun(run, RunType::Search, {QStringLiteral("Alpha")});
    const quint64 first = run.details().runNumber();
    openRun(run, RunType::Search, {QStringLiteral("Beta")});
    run.details().setFirstByte(first, 1, 40);
    QCOMPARE(run.details().page(1).firstByteMs, -1);
    run.details().setFirstByte(run.details().runNumber(), 1, -5);
    QCOMPARE(run.details().page(1).firstByteMs, -1);
    run.details().setFirstByte(run.details().runNumber(), 1, 0);
    QCOMPARE(run.details().page(1).firstByteMs, 0);
}

// The listener receives the slot and the run number. Slot 2 is announced at its first finish only,
// the stopped slot 1 is not announced at all, and slot 3 follows.
void TestRunDetails::finishedPagesAreAnnouncedOnce()
{
    MemoView view;
    RunAccounting run(view);
    QList<int> announced;
    run.details().addFinishListener([&announced](int slot, quint64) { announced << slot; });
    openRun(run, RunType::Search,
            {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    run.NavigateComplete(2, PageFailure::httpStatus(500));
    run.NavigateComplete(2);
    run.pageStopped(1);
    run.NavigateComplete(3);
    QCOMPARE(announced, (QList<int>{2, 3}));
}

// Status text is OK for a loaded page and the HTTP status for an HTTP failure, empty otherwise; a
// failure's result text is its reason after failed: .
void TestRunDetails::texts_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QString>("statusText");

    QTest::newRow("loaded") << int(Result::Loaded) << 0 << ""
                            << "loaded"
                            << "OK";
    QTest::newRow("http error") << int(Result::Failed) << 500 << "HTTP 500"
                                << "failed: HTTP 500"
                                << "500";
    QTest::newRow("network error") << int(Result::Failed) << 0 << "connection refused"
                                   << "failed: connection refused"
                                   << "";
    QTest::newRow("stopped") << int(Result::Stopped) << 0 << ""
                             << "stopped"
                             << "";
    QTest::newRow("not opened") << int(Result::NotOpened) << 0 << ""
                                << "not opened"
                                << "";
    QTest::newRow("loading") << int(Result::Loading) << 0 << ""
                             << "loading"
                             << "";
}

void TestRunDetails::texts()
{
    QFETCH(int, result);
    QFETCH(int, status);
    QFETCH(QString, reason);
    // Times play no part in these texts, so they stay unknown.
    const RunDetails::Page page =
        makePage(QStringLiteral("E"), Result(result), status, -1, -1, reason);
    QTEST(RunDetails::resultText(page), "resultText");
    QTEST(RunDetails::statusText(page), "statusText");
}

void TestRunDetails::sortOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("order");

    // Under collation, case is ignored and é sorts with e; plain code-point order would give Beta,
    // Zulu, apple, zz, éclair instead.
    QTest::newRow("engine, user's collation")
        << int(RunDetails::EngineColumn)
        << QStringList{"apple", "Beta", "\u00e9clair", "Zulu", "zz"};
    // Loaded pages come before failed ones, and those before the stopped one; among the failed
    // pages zz (404) precedes apple (503).
    QTest::newRow("result") << int(RunDetails::ResultColumn)
                            << QStringList{"Beta", "Zulu", "zz", "apple", "\u00e9clair"};
    // The three pages with status 0 come first, in collation order, then 404 before 503.
    QTest::newRow("status") << int(RunDetails::StatusColumn)
                            << QStringList{"Beta", "\u00e9clair", "Zulu", "zz", "apple"};
    // Known times ascend (5, 15, 20, 300) and éclair, with no first byte, comes last.
    QTest::newRow("first byte, unknown last")
        << int(RunDetails::FirstByteColumn)
        << QStringList{"zz", "Beta", "apple", "Zulu", "\u00e9clair"};
    // Beta (100) and Zulu (900) come first; the three without a load time follow in collation
    // order.
    QTest::newRow("loaded, unknown last")
        << int(RunDetails::LoadedColumn)
        << QStringList{"Beta", "Zulu", "apple", "\u00e9clair", "zz"};
}

void TestRunDetails::sortOrder()
{
    QFETCH(int, column);
    const QList<RunDetails::Page> pages{
        makePage("Zulu", Result::Loaded, 0, 300, 900),
        makePage("apple", Result::Failed, 503, 20, -1, "HTTP 503"),
        makePage("Beta", Result::Loaded, 0, 15, 100),
        makePage("\u00e9clair", Result::Stopped),
        makePage("zz", Result::Failed, 404, 5, -1, "HTTP 404"),
    };
    QTEST(sortedEngines(pages, RunDetails::Column(column)), "order");
}

// Every third search fails; the loaded ones take i*100 ms.
void TestRunDetails::figuresKeepTheLastSearchesOfEachEngine()
{
    EngineFigures figures;
    for (int i = 1; i <= 12; ++i)
        figures.add(QStringLiteral("Alpha"), {i % 3 != 0, i % 3 != 0 ? i * 100 : -1});
    const QList<EngineFigures::Entry> entries = figures.entries(QStringLiteral("Alpha"));
    // Twelve searches but only ten entries, so the two oldest are dropped.
    QCOMPARE(entries.size(), EngineFigures::EntriesPerEngine);
    QCOMPARE(EngineFigures::EntriesPerEngine, 10);
    // Searches 3 to 12 are kept, oldest first.
    QCOMPARE(entries.first().loaded, false);
    // Entry 0 is search 3 (failed), entry 1 is search 4 (400), entry 8 is search 11 (1100) and the
    // last is search 12 (failed).
    QCOMPARE(entries[1].ms, 400);
    QCOMPARE(entries.last().loaded, false);
    QCOMPARE(entries[8].ms, 1100);

    // The same figures come back from the file.
    const QString path = m_dir.filePath(QStringLiteral("kept.json"));
    writeFile(path, figures.toJson());
    const EngineFigures read = EngineFigures::read(path);
    QVERIFY(!read.wasDamaged());
    QCOMPARE(read.entries(QStringLiteral("Alpha")).size(), 10);
    // Searches 3, 6, 9 and 12 failed, giving 4 failures; the loaded times 400, 500, 700, 800, 1000
    // and 1100 give the median (700+800)/2 = 750.
    QCOMPARE(read.summary(QStringLiteral("Alpha")).failures, 4);
    QCOMPARE(read.summary(QStringLiteral("Alpha")).medianMs, 750);
}

// Adds EngineLimit+2 distinct engines, one search each, then searches Engine 0 again.
void TestRunDetails::figuresKeepTheEnginesSearchedLast()
{
    EngineFigures figures;
    for (int i = 0; i < EngineFigures::EngineLimit + 2; ++i)
        figures.add(QStringLiteral("Engine %1").arg(i), {true, 10});
    // Engine 0 is searched again, so engines 1 and 2 are the ones left out.
    figures.add(QStringLiteral("Engine 0"), {true, 10});
    QCOMPARE(figures.engines().size(), 500);
    // Engine 0 has one entry, not two, so its first search had been dropped along with Engines 1
    // and 2; it is listed last as the one searched most recently.
    QCOMPARE(figures.entries(QStringLiteral("Engine 0")).size(), 1);
    QCOMPARE(figures.entries(QStringLiteral("Engine 1")).size(), 0);
    QCOMPARE(figures.entries(QStringLiteral("Engine 2")).size(), 0);
    QCOMPARE(figures.entries(QStringLiteral("Engine 3")).size(), 1);
    QCOMPARE(figures.engines().last(), QStringLiteral("Engine 0"));
}

void TestRunDetails::figureSummaries_data()
{
    // Median counts loaded searches only and is -1 when none loaded; the text says the last search
    // for one entry and the last N searches otherwise.
    QTest::addColumn<QString>("outcomes"); // L<ms> loaded, F failed, oldest first
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("median");

    QTest::newRow("none") << ""
                          << "" << qint64(-1);
    QTest::newRow("one failed") << "F"
                                << "failed the last search" << qint64(-1);
    QTest::newRow("one loaded") << "L700"
                                << "no failure in the last search" << qint64(700);
    QTest::newRow("five of six") << "F L300 F F F F"
                                 << "failed 5 of the last 6 searches" << qint64(300);
    // Sorted 100, 200, 400, 900: an even count averages the middle two, (200+400)/2 = 300.
    QTest::newRow("all loaded, even") << "L100 L400 L200 L900"
                                      << "no failure in the last 4 searches" << qint64(300);
    // The failure is left out of the median: 100, 200, 5000 gives 200, so one slow load does not
    // pull it up.
    QTest::newRow("odd") << "L100 F L5000 L200"
                         << "failed 1 of the last 4 searches" << qint64(200);
}

void TestRunDetails::figureSummaries()
{
    QFETCH(QString, outcomes);
    EngineFigures figures;
    // Skipping empty parts makes the empty row add nothing, which gives the empty text and -1.
    for (const QString& outcome : outcomes.split(u' ', Qt::SkipEmptyParts)) {
        if (outcome == QStringLiteral("F"))
            figures.add(QStringLiteral("E"), {false, -1});
        else
            figures.add(QStringLiteral("E"), {true, outcome.mid(1).toLongLong()});
    }
    const EngineFigures::Summary summary = figures.summary(QStringLiteral("E"));
    QTEST(EngineFigures::summaryText(summary), "text");
    QTEST(summary.medianMs, "median");
}

void TestRunDetails::damagedFigureFileIsReplaced_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("not json") << QByteArray("\x01\x02garbage{{");
    QTest::newRow("cut short") << QByteArray("{\"engines\":[{\"name\":\"Old\",\"searches\":[{\"lo");
    QTest::newRow("wrong shape") << QByteArray("[1,2,3]");
    QTest::newRow("wrong types") << QByteArray("{\"engines\":[{\"name\":7,\"searches\":{}}]}");
    // An empty file also counts as damaged.
    QTest::newRow("empty") << QByteArray();
}

void TestRunDetails::damagedFigureFileIsReplaced()
{
    QFETCH(QByteArray, contents);
    const QString path = m_dir.filePath(QStringLiteral("damaged.json"));
    writeFile(path, contents);
    QVERIFY(EngineFigures::read(path).wasDamaged());

    // After a damaged read, recording a search writes a fresh file holding just this search's
    // engines, in the order given; nothing of the old contents is kept.
    EngineFigures::recordSearch(
        path, {{QStringLiteral("Alpha"), {true, 120}}, {QStringLiteral("Beta"), {false, -1}}});
    const EngineFigures figures = EngineFigures::read(path);
    QVERIFY(!figures.wasDamaged());
    QCOMPARE(figures.engines(), (QList<QString>{"Alpha", "Beta"}));
    QCOMPARE(figures.entries(QStringLiteral("Alpha")).first().ms, 120);
    QCOMPARE(figures.entries(QStringLiteral("Beta")).first().loaded, false);
}

void TestRunDetails::completedSearchesAddTheirFigures()
{
    const QString path = m_dir.filePath(QStringLiteral("searches.json"));
    // Removed first so the figures start empty even when the file is left over from an earlier run
    // of the tests.
    QFile::remove(path);
    MemoView view;
    RunAccounting run(view);
    run.setFiguresFile(path);
    qint64 now = 0;
    run.details().setClock([&now] { return now; });
    // Each search opens at 0 and ends at 100*search, so Steady loads in 100 to 600 ms; Flaky loads
    // only in search 2, at 200.
    for (int search = 1; search <= 6; ++search) {
        now = 0;
        openRun(run, RunType::Search,
                {QStringLiteral("Steady"), QStringLiteral("Flaky"), QStringLiteral("Halted")});
        now = 100 * search;
        run.NavigateComplete(1);
        if (search == 2)
            run.NavigateComplete(2);
        else
            run.NavigateComplete(2, PageFailure::httpStatus(502));
        // A page the user stopped says nothing about its engine.
        run.pageStopped(3);
    }
    const EngineFigures figures = EngineFigures::read(path);
    QCOMPARE(EngineFigures::summaryText(figures.summary(QStringLiteral("Flaky"))),
             QStringLiteral("failed 5 of the last 6 searches"));
    QCOMPARE(EngineFigures::summaryText(figures.summary(QStringLiteral("Steady"))),
             QStringLiteral("no failure in the last 6 searches"));
    // Steady's six times give the median (300+400)/2 = 350; Flaky's single load gives 200.
    QCOMPARE(figures.summary(QStringLiteral("Steady")).medianMs, 350);
    QCOMPARE(figures.summary(QStringLiteral("Flaky")).medianMs, 200);
    QCOMPARE(figures.entries(QStringLiteral("Halted")).size(), 0);
    // No Cannot line in the memo means every write of the figures file worked.
    QVERIFY(view.memo.filter(QStringLiteral("Cannot")).isEmpty());
}

// A Set run writes no figures at all; a search run writes once even when closing its last tab and
// CompleteRun finish it again.
void TestRunDetails::onlySearchesAddFiguresAndEachOnce()
{
    const QString path = m_dir.filePath(QStringLiteral("once.json"));
    QFile::remove(path);
    MemoView view;
    RunAccounting run(view);
    run.setFiguresFile(path);
    openRun(run, RunType::Set, {QStringLiteral("Site")});
    run.NavigateComplete(1);
    QVERIFY(!QFile::exists(path));

    openRun(run, RunType::Search, {QStringLiteral("Alpha")});
    run.NavigateComplete(1);
    // Closing the last tab completes the run again.
    run.closeSlot(1);
    run.CompleteRun();
    QCOMPARE(EngineFigures::read(path).entries(QStringLiteral("Alpha")).size(), 1);
}

void TestRunDetails::unwritableFigureFileDoesNotStopTheRun()
{
    MemoView view;
    RunAccounting run(view);
    // The folder does not exist, so writing the figures fails.
    run.setFiguresFile(m_dir.filePath(QStringLiteral("no such folder/enginestats.json")));
    openRun(run, RunType::Search, {QStringLiteral("Alpha")});
    run.NavigateComplete(1);
    // The run still ends, and the failure shows up only as one memo line.
    QVERIFY(!run.runInProgress());
    QCOMPARE(view.memo.size(), 1);
    QVERIFY2(view.memo.first().startsWith(QStringLiteral("Cannot create file")),
             qPrintable(view.memo.first()));
}

TAV_TEST_MAIN(TestRunDetails, QCoreApplication, TestMain::CollatingLocale)

#include "tst_rundetails.moc"
