/*
 * Tests RunAccounting, which counts the pages of a search or set run as they finish in tab slots 1
 * to 30 and reports progress to a RunStatusView. When the expected count is reached, the run shows
 * the window, resets the tray and plays its sound. It also lists failed pages and then goes back
 * to idle counts of zero. RecordingView keeps every text, image and call the accounting makes, so
 * each test drives startRun, addPage, slotOpened and NavigateComplete and then reads what the
 * window would show. The tests also cover the PageFailure text helpers and the page timeout
 * setting. Before each test the settings file is removed, so every case starts from default
 * settings.
 */
#include "browser/PageFailure.h"
#include "browser/RunAccounting.h"
#include "browser/RunStatusView.h"
#include "settings/SettingsStore.h"
#include "support/TestHome.h"

#include <QTest>
#include <stdexcept>

namespace
{

// Keeps what the window would show, and a log of the texts in the order they were set.
class RecordingView : public RunStatusView
{
public:
    // The panel enum is cast to an index into panels, and each write is also logged as
    // "panelN:text" so that tests can check the order of writes.
    void setStatusText(StatusPanel panel, const QString& text) override
    {
        panels[static_cast<int>(panel)] = text;
        log << QStringLiteral("panel%1:%2").arg(static_cast<int>(panel)).arg(text);
    }
    void setTrayHint(const QString& text) override
    {
        trayHint = text;
        log << QStringLiteral("tray:") + text;
    }
    void resetTrayIcon() override { ++trayIconResets; }
    void showMainWindow() override { ++shows; }
    // Slot numbers index images directly; the tests read 0, 1 and 2 as cleared, arrived and
    // failed.
    void setTabImage(int slot, TabImage image) override { images[slot] = static_cast<int>(image); }
    void hideAllTabs() override { ++tabHides; }
    void clearStatusMemo() override
    {
        ++memoClears;
        memo.clear();
    }
    // Prepending keeps the newest memo line at index 0.
    void addStatusMemoLine(const QString& text) override { memo.prepend(text); }
    void setGaugeMaximum(int maximum) override { gaugeMaximum = maximum; }
    void setGaugePosition(int position) override { gaugePosition = position; }
    void setGaugeVisible(bool visible) override { gaugeVisible = visible; }
    void setStopActionsEnabled(bool enabled) override { stopActionsEnabled = enabled; }
    void playSound(const QString& path) override
    {
        sounds << path;
        // The path is recorded before the throw, so a test can still see that a sound was
        // attempted.
        if (failSound)
            throw std::runtime_error("no sound device");
    }

    QString panels[3];
    // The starting hint differs in case from the hints the tests expect, so a hint that was never
    // written cannot pass as one that was.
    QString trayHint = QStringLiteral("tavrilon-Idle");
    QStringList log;
    int trayIconResets = 0;
    int shows = 0;
    // One extra element lets slots 1 to SlotCount be used as indices without shifting.
    int images[RunAccounting::SlotCount + 1] = {};
    int tabHides = 0;
    int memoClears = 0;
    QStringList memo; // newest first
    int gaugeMaximum = 0;
    int gaugePosition = 0;
    bool gaugeVisible = false;
    // This starts true so a test can see the run switch the stop actions off.
    bool stopActionsEnabled = true;
    QStringList sounds;
    bool failSound = false;
};

// A run of the given kind whose pages are opened in slots 1..pages (slots above 30 open nothing).
void openRun(RunAccounting& run, RunType kind, int pages)
{
    run.startRun(kind);
    for (int i = 0; i < pages; ++i)
        run.slotOpened(run.addPage());
}

} // namespace

class TestRunAccounting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void searchRunCompletesWithItsTexts();
    void completionSound_data();
    void completionSound();
    void failingSoundStillCompletesTheRun();
    void idleIgnoresFinishedPages();
    void stopAll_data();
    void stopAll();
    void closeTab_data();
    void closeTab();
    void closingWithoutARunKeepsTheCountsAtZero();
    void closedPageIsNotCountedWhenItFinishes();
    void pagesAboveTheNewExpectedCountAreNotCounted();
    void secondNavigationOfASlotCountsOnce_data();
    void secondNavigationOfASlotCountsOnce();
    void runOfMoreThan30Pages_data();
    void runOfMoreThan30Pages();
    void takeBackPage();
    void gaugeFollowsSearchRunsOnly_data();
    void gaugeFollowsSearchRunsOnly();
    void newRunForgetsTheOldOne();
    void singlePageSlot_data();
    void singlePageSlot();
    void singlePageInSlot1CompletesAtOnce();
    void singlePageAboveTheExpectedCountIsNeverCounted();
    void singlePageDuringARunClampsTheCount();

    void failedPagesCountAndAreNamedAtCompletion();
    void runWithoutFailuresAddsNoLine();
    void failureOutsideTheRunOnlyMarksTheTab();
    void stoppedPageIsDoneAndNamed_data();
    void stoppedPageIsDoneAndNamed();
    void pageTimeoutSetting_data();
    void pageTimeoutSetting();
    void closedFailedTabIsLeftOutOfTheSummary();
    void pagesNotOpenedLine_data();
    void pagesNotOpenedLine();
    void failureTexts_data();
    void failureTexts();
    void tabToolTip_data();
    void tabToolTip();

private:
    // TestHome gives the settings a home of their own for the whole test case; initTestCase checks
    // that it is usable.
    TestHome m_home;
};

void TestRunAccounting::initTestCase()
{
    QVERIFY(m_home.isValid());
}

void TestRunAccounting::init()
{
    // Each test starts without a settings file, so any setting a test did not write takes its
    // default.
    QFile::remove(SettingsFilePath());
}

void TestRunAccounting::searchRunCompletesWithItsTexts()
{
    // Sounds are switched on and a search sound is given, so completion has a sound to play.
    WriteSetting(QStringLiteral("EnableSounds"), QStringLiteral("true"));
    WriteSetting(QStringLiteral("SearchCompWave"), QStringLiteral("/sounds/done.wav"));
    RecordingView view;
    RunAccounting run(view);
    openRun(run, RunType::Search, 3);
    // showGauge shows the gauge, whose maximum already equals the three expected pages.
    run.showGauge();
    QCOMPARE(run.expectedCount(), 3);
    QCOMPARE(run.CurrentSlot(), 3);
    QCOMPARE(view.gaugeMaximum, 3);
    QVERIFY(view.gaugeVisible);

    // Pages count in the order they finish rather than by slot, and only the finished slot gets
    // its image; the window is not shown before the run completes.
    run.NavigateComplete(2);
    QCOMPARE(view.panels[1], QStringLiteral("Downloaded 1/3"));
    QCOMPARE(view.trayHint, QStringLiteral("Tavrilon-Downloaded (1/3"));
    QCOMPARE(view.images[2], 1);
    QCOMPARE(view.images[1], 0);
    QCOMPARE(view.gaugePosition, 1);
    QCOMPARE(view.shows, 0);

    run.NavigateComplete(1);
    QCOMPARE(view.panels[1], QStringLiteral("Downloaded 2/3"));
    QVERIFY(run.runInProgress());

    // The log is cleared so the next check sees only what the last page writes: progress first,
    // then the idle panel and tray texts.
    view.log.clear();
    run.NavigateComplete(3);
    QCOMPARE(view.log,
             (QStringList{QStringLiteral("panel1:Downloaded 3/3"),
                          QStringLiteral("tray:Tavrilon-Downloaded (3/3"),
                          QStringLiteral("panel0:Idle"), QStringLiteral("tray:Tavrilon-Idle")}));
    QCOMPARE(view.panels[1], QStringLiteral("Downloaded 3/3"));
    QCOMPARE(view.trayHint, QStringLiteral("Tavrilon-Idle"));
    QCOMPARE(view.shows, 1);
    QCOMPARE(view.trayIconResets, 1);
    QVERIFY(!view.gaugeVisible);
    QVERIFY(!view.stopActionsEnabled);
    QCOMPARE(view.sounds, QStringList{QStringLiteral("/sounds/done.wav")});
    // After completion both counts are back to zero, but the run keeps its kind.
    QCOMPARE(run.downloadedCount(), 0);
    QCOMPARE(run.expectedCount(), 0);
    QCOMPARE(run.RunKind(), RunType::Search);
}

void TestRunAccounting::completionSound_data()
{
    QTest::addColumn<RunType>("runKind");
    QTest::addColumn<QString>("enableSounds"); // "<missing>" leaves the value out
    QTest::addColumn<QString>("searchWave");
    QTest::addColumn<QString>("setWave");
    QTest::addColumn<QStringList>("played");

    const QString search = QStringLiteral("/snd/search done.wav");
    const QString set = QStringLiteral("C:\\snd\\set.wav");
    // The run kind picks the sound: search runs use SearchCompWave, set runs use SetCompWave, and
    // any other kind plays nothing.
    QTest::newRow("search run") << RunType::Search << "true" << search << set
                                << QStringList{search};
    QTest::newRow("web set") << RunType::Set << "true" << search << set << QStringList{set};
    QTest::newRow("no run yet") << RunType::None << "true" << search << set << QStringList{};
    // A kind that is neither, as a newer kind of run would be: neither sound.
    QTest::newRow("other kind") << static_cast<RunType>(7) << "true" << search << set
                                << QStringList{};
    QTest::newRow("sounds off") << RunType::Search << "false" << search << set << QStringList{};
    // Only the exact lowercase "true" turns sounds on; "True", "false" or a missing value all
    // leave them off.
    QTest::newRow("capital True") << RunType::Search << "True" << search << set << QStringList{};
    QTest::newRow("missing switch")
        << RunType::Set << "<missing>" << search << set << QStringList{};
    // An empty file path plays nothing even when sounds are on.
    QTest::newRow("search without file") << RunType::Search << "true"
                                         << "" << set << QStringList{};
    QTest::newRow("set without file") << RunType::Set << "true" << search << "" << QStringList{};
}

void TestRunAccounting::completionSound()
{
    QFETCH(RunType, runKind);
    QFETCH(QString, enableSounds);
    QFETCH(QString, searchWave);
    QFETCH(QString, setWave);
    QFETCH(QStringList, played);

    if (enableSounds != QLatin1String("<missing>"))
        WriteSetting(QStringLiteral("EnableSounds"), enableSounds);
    WriteSetting(QStringLiteral("SearchCompWave"), searchWave);
    WriteSetting(QStringLiteral("SetCompWave"), setWave);

    RecordingView view;
    RunAccounting run(view);
    openRun(run, runKind, 1);
    run.NavigateComplete(1);
    // The window is shown on completion whether or not a sound plays.
    QCOMPARE(view.shows, 1);
    QCOMPARE(view.sounds, played);
}

void TestRunAccounting::failingSoundStillCompletesTheRun()
{
    WriteSetting(QStringLiteral("EnableSounds"), QStringLiteral("true"));
    WriteSetting(QStringLiteral("SetCompWave"), QStringLiteral("/no/such.wav"));
    RecordingView view;
    // playSound will throw; NavigateComplete must not let that escape, and the run must still
    // reach idle.
    view.failSound = true;
    RunAccounting run(view);
    openRun(run, RunType::Set, 2);
    run.NavigateComplete(1);
    run.NavigateComplete(2);
    QCOMPARE(view.sounds, QStringList{QStringLiteral("/no/such.wav")});
    QCOMPARE(view.panels[0], QStringLiteral("Idle"));
    QCOMPARE(view.shows, 1);
    QVERIFY(!run.runInProgress());
}

void TestRunAccounting::idleIgnoresFinishedPages()
{
    RecordingView view;
    RunAccounting run(view);
    // Slots 0 to 31 cover both sides of the valid range; with no run active, none of them reaches
    // the view.
    for (int slot = 0; slot <= 31; ++slot)
        run.NavigateComplete(slot);
    QVERIFY(view.log.isEmpty());
    QCOMPARE(run.downloadedCount(), 0);

    // Pages of a completed run that finish again afterwards belong to no run either.
    openRun(run, RunType::Set, 2);
    run.NavigateComplete(1);
    run.NavigateComplete(2);
    view.log.clear();
    // Once the run has completed, slot 1 finishing again writes nothing.
    run.NavigateComplete(1);
    QVERIFY(view.log.isEmpty());
    QCOMPARE(view.shows, 1);
}

void TestRunAccounting::stopAll_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("finished");
    QTest::addColumn<QStringList>("progress"); // panel 1 texts written by the forced pages
    QTest::addColumn<QList<int>>("imagesAfter");

    // With 3 of 5 counted, StopAll counts the outstanding two as 4/5 and 5/5 before "Stopped.";
    // slots 1 and 2 get the arrived image.
    QTest::newRow("3 of 5 finished, 1 and 2 loading")
        << 5 << QList<int>{3, 4, 5} << QStringList{"Downloaded 4/5", "Downloaded 5/5"}
        << QList<int>{1, 1, 1, 1, 1};
    // The number outstanding, not which slots are outstanding, decides what is marked: slots 1 and
    // 2 are marked again and slot 5 keeps image 0.
    QTest::newRow("3 of 5 finished, 2 and 5 loading")
        << 5 << QList<int>{1, 3, 4} << QStringList{"Downloaded 4/5", "Downloaded 5/5"}
        << QList<int>{1, 1, 1, 1, 0};
    // The forced pages count even in slots whose page has already been counted.
    QTest::newRow("3 of 5 finished, 4 and 5 loading")
        << 5 << QList<int>{1, 2, 3} << QStringList{"Downloaded 4/5", "Downloaded 5/5"}
        << QList<int>{1, 1, 1, 0, 0};
    // Nothing finished: both pages are counted by StopAll.
    QTest::newRow("nothing finished")
        << 2 << QList<int>{} << QStringList{"Downloaded 1/2", "Downloaded 2/2"} << QList<int>{1, 1};
    // Without a run, only "Stopped." is written and the window is not shown.
    QTest::newRow("no run") << 0 << QList<int>{} << QStringList{} << QList<int>{};
}

void TestRunAccounting::stopAll()
{
    QFETCH(int, pages);
    QFETCH(QList<int>, finished);
    QFETCH(QStringList, progress);
    QFETCH(QList<int>, imagesAfter);

    RecordingView view;
    RunAccounting run(view);
    openRun(run, RunType::Search, pages);
    for (int slot : finished)
        run.NavigateComplete(slot);
    QCOMPARE(run.downloadedCount(), finished.size());
    view.log.clear();
    // Set back to true so the test can see StopAll disable the stop actions again.
    view.stopActionsEnabled = true;

    run.StopAll();

    QStringList panel1;
    // Gathers the panel 1 texts in the order they were written; mid(7) strips the "panel1:"
    // prefix.
    for (const QString& line : std::as_const(view.log)) {
        if (line.startsWith(QLatin1String("panel1:")))
            panel1 << line.mid(7);
    }
    QCOMPARE(panel1, progress + QStringList{QStringLiteral("Stopped.")});
    QCOMPARE(view.panels[1], QStringLiteral("Stopped."));
    QCOMPARE(run.expectedCount(), 0);
    QCOMPARE(run.downloadedCount(), 0);
    QCOMPARE(view.shows, pages > 0 ? 1 : 0);
    // At least once, because a stop that completes the run may reset the icon more than once.
    QVERIFY(view.trayIconResets >= 1);
    QVERIFY(!view.stopActionsEnabled);
    for (int i = 0; i < imagesAfter.size(); ++i)
        QCOMPARE(view.images[i + 1], imagesAfter[i]);
}

void TestRunAccounting::closeTab_data()
{
    QTest::addColumn<QList<int>>("finished"); // of a run of 4 pages
    QTest::addColumn<int>("closedSlot");
    QTest::addColumn<int>("downloadedAfter");
    QTest::addColumn<int>("expectedAfter");
    QTest::addColumn<QList<int>>("finishingAfter");
    QTest::addColumn<bool>("completes");

    // Closing a counted slot lowers both counts, from 3/4 to 2/3; slot 3 finishing then makes 3/3
    // and completes the run.
    QTest::newRow("finished tab") << QList<int>{1, 2, 4} << 2 << 2 << 3 << QList<int>{3} << true;
    // Closing the uncounted slot 4 lowers only the expected count, so slot 3 finishing completes
    // the run.
    QTest::newRow("loading tab in the last slot")
        << QList<int>{1, 2} << 4 << 2 << 3 << QList<int>{3} << true;
    // Slot 4 is now above the expected count: the run waits for it in vain.
    QTest::newRow("loading tab") << QList<int>{1, 2} << 3 << 2 << 3 << QList<int>{4} << false;
    // Closing slot 1 leaves 0/3; slots 2 and 3 then reach 2/3, and slot 4, now above the expected
    // count, is never counted.
    QTest::newRow("finished tab, last page above")
        << QList<int>{1} << 1 << 0 << 3 << QList<int>{2, 3, 4} << false;
    // Closing the last outstanding page completes the run at once (counts back to 0).
    QTest::newRow("last loading tab") << QList<int>{1, 2, 3} << 4 << 0 << 0 << QList<int>{} << true;
}

void TestRunAccounting::closeTab()
{
    QFETCH(QList<int>, finished);
    QFETCH(int, closedSlot);
    QFETCH(int, downloadedAfter);
    QFETCH(int, expectedAfter);
    QFETCH(QList<int>, finishingAfter);
    QFETCH(bool, completes);

    RecordingView view;
    RunAccounting run(view);
    openRun(run, RunType::Search, 4);
    for (int slot : finished)
        run.NavigateComplete(slot);
    // The progress panel holds text before the close, so the later empty check shows that closing
    // clears it.
    QVERIFY(!view.panels[1].isEmpty());

    run.closeSlot(closedSlot);
    QCOMPARE(run.downloadedCount(), downloadedAfter);
    QCOMPARE(run.expectedCount(), expectedAfter);
    QCOMPARE(view.panels[1], QString());

    for (int slot : finishingAfter)
        run.NavigateComplete(slot);
    QCOMPARE(view.shows, completes ? 1 : 0);
    QCOMPARE(run.runInProgress(), !completes);
}

// Closing a tab after the run has ended must not take the counts below zero.
void TestRunAccounting::closingWithoutARunKeepsTheCountsAtZero()
{
    RecordingView view;
    RunAccounting run(view);
    openRun(run, RunType::Search, 1);
    run.NavigateComplete(1);
    QVERIFY(!run.runInProgress());
    run.closeSlot(1);
    QCOMPARE(run.downloadedCount(), 0);
    QCOMPARE(run.expectedCount(), 0);
    // A single page opened afterwards still completes.
    const int slot = run.beginSinglePage(0, QStringLiteral("http://x/"));
    run.slotOpened(slot);
    run.NavigateComplete(slot);
    QCOMPARE(view.panels[1], QStringLiteral("Downloaded 1/1"));
    QVERIFY(!run.runInProgress());
}

// A closed slot that finishes later is neither counted nor given an image; the run now expects two
// pages.
void TestRunAccounting::closedPageIsNotCountedWhenItFinishes()
{
    RecordingView view;
    RunAccounting run(view);
    openRun(run, RunType::Set, 3);
    run.closeSlot(2);
    run.NavigateComplete(2);
    QCOMPARE(run.downloadedCount(), 0);
    QCOMPARE(view.images[2], 0);
    run.NavigateComplete(1);
    QCOMPARE(view.panels[1], QStringLiteral("Downloaded 1/2"));
}

// Closing slot 1 lowers the expected count to 2, so slot 3 is above it and is ignored even though
// it was opened by this run.
void TestRunAccounting::pagesAboveTheNewExpectedCountAreNotCounted()
{
    RecordingView view;
    RunAccounting run(view);
    openRun(run, RunType::Set, 3);
    run.closeSlot(1);
    QCOMPARE(run.expectedCount(), 2);

    run.NavigateComplete(3);
    QCOMPARE(run.downloadedCount(), 0);
    QCOMPARE(view.images[3], 0);
    run.NavigateComplete(2);
    QCOMPARE(view.panels[1], QStringLiteral("Downloaded 1/2"));
    QVERIFY(run.runInProgress());
}

void TestRunAccounting::secondNavigationOfASlotCountsOnce_data()
{
    QTest::addColumn<int>("repeats");
    QTest::newRow("redirect") << 2;
    QTest::newRow("several links followed") << 5;
}

void TestRunAccounting::secondNavigationOfASlotCountsOnce()
{
    QFETCH(int, repeats);
    RecordingView view;
    RunAccounting run(view);
    openRun(run, RunType::Search, 2);
    // The same slot finishing several times, as happens with redirects, counts only once.
    for (int i = 0; i < repeats; ++i)
        run.NavigateComplete(1);
    QCOMPARE(run.downloadedCount(), 1);
    QVERIFY(run.runInProgress());
    QCOMPARE(view.shows, 0);

    run.NavigateComplete(2);
    QCOMPARE(view.panels[1], QStringLiteral("Downloaded 2/2"));
    QCOMPARE(view.shows, 1);
}

void TestRunAccounting::runOfMoreThan30Pages_data()
{
    QTest::addColumn<int>("pages");
    QTest::newRow("30") << 30;
    QTest::newRow("31") << 31;
    QTest::newRow("45") << 45;
}

void TestRunAccounting::runOfMoreThan30Pages()
{
    QFETCH(int, pages);
    RecordingView view;
    RunAccounting run(view);
    run.startRun(RunType::Search);
    QList<int> slots;
    for (int i = 0; i < pages; ++i)
        slots << run.addPage();
    QCOMPARE(slots.first(), 1);
    QCOMPARE(slots.last(), pages);
    QCOMPARE(run.CurrentSlot(), pages);
    QCOMPARE(run.expectedCount(), 30);
    QCOMPARE(view.gaugeMaximum, 30);
    for (int slot = 1; slot <= 30; ++slot)
        run.slotOpened(slot);

    for (int slot = 1; slot <= 29; ++slot)
        run.NavigateComplete(slot);
    QVERIFY(run.runInProgress());
    // The 30th page reaches 30/30 and completes the run, although 31 or more pages were added.
    run.NavigateComplete(30);
    QVERIFY(view.log.contains(QStringLiteral("panel1:Downloaded 30/30")));
    QCOMPARE(view.panels[0], QStringLiteral("Idle"));
    QCOMPARE(view.shows, 1);
}

void TestRunAccounting::takeBackPage()
{
    RecordingView view;
    RunAccounting run(view);
    run.startRun(RunType::Search);
    run.slotOpened(run.addPage());
    QCOMPARE(run.addPage(), 2);
    // takeBackPage undoes the last addPage: the current slot, the expected count and the gauge
    // maximum all go back to 1, and the next addPage hands out slot 2 again.
    run.takeBackPage();
    QCOMPARE(run.CurrentSlot(), 1);
    QCOMPARE(run.expectedCount(), 1);
    QCOMPARE(view.gaugeMaximum, 1);
    const int next = run.addPage();
    QCOMPARE(next, 2);
    run.slotOpened(next);
    QCOMPARE(run.expectedCount(), 2);
    run.NavigateComplete(1);
    run.NavigateComplete(2);
    QCOMPARE(view.shows, 1);
}

void TestRunAccounting::gaugeFollowsSearchRunsOnly_data()
{
    QTest::addColumn<RunType>("kind");
    QTest::addColumn<int>("maximum");
    QTest::newRow("search") << RunType::Search << 4;
    QTest::newRow("set") << RunType::Set << -1;
}

void TestRunAccounting::gaugeFollowsSearchRunsOnly()
{
    QFETCH(RunType, kind);
    QFETCH(int, maximum);
    RecordingView view;
    // Set to -1 so that a maximum the run never wrote shows up as -1.
    view.gaugeMaximum = -1;
    RunAccounting run(view);
    openRun(run, kind, 4);
    // Only search runs set the gauge maximum; set runs leave it as it was.
    QCOMPARE(view.gaugeMaximum, maximum);
}

void TestRunAccounting::newRunForgetsTheOldOne()
{
    RecordingView view;
    RunAccounting run(view);
    openRun(run, RunType::Search, 3);
    run.NavigateComplete(1);
    run.NavigateComplete(2);
    QCOMPARE(view.images[1], 1);

    openRun(run, RunType::Set, 0);
    QCOMPARE(run.RunKind(), RunType::Set);
    // startRun clears the memo and hides the tabs on each call, two runs in all here, and it also
    // clears the slot images.
    QCOMPARE(view.memoClears, 2);
    QCOMPARE(view.tabHides, 2);
    QCOMPARE(view.images[1], 0);
    QCOMPARE(run.downloadedCount(), 0);
    QCOMPARE(run.expectedCount(), 0);
    QCOMPARE(run.CurrentSlot(), 0);

    // Slot 3 of the old run finishes while the new one has opened two pages: not its page.
    run.slotOpened(run.addPage());
    run.slotOpened(run.addPage());
    // Slot 3 is added but not opened, so it is not yet awaited and its finish is not counted.
    run.addPage();
    run.NavigateComplete(3);
    QCOMPARE(run.downloadedCount(), 0);
}

void TestRunAccounting::singlePageSlot_data()
{
    QTest::addColumn<int>("newWindowBase");
    QTest::addColumn<int>("activeSlot");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("expected");

    // A nonzero new-window base puts the page in the slot after the base; otherwise the active
    // slot is used, or slot 1 when there is none.
    QTest::newRow("no active page") << 0 << 0 << 1 << 1;
    QTest::newRow("current window") << 0 << 4 << 4 << 1;
    QTest::newRow("new window, tabs 1 to 3 visible") << 3 << 2 << 4 << 1;
    QTest::newRow("new window, tabs 1 and 3 visible") << 2 << 1 << 3 << 1;
    QTest::newRow("new window, no tab visible") << 0 << 5 << 5 << 1;
    // The base of 30 gives slot 31, which is above the tab range, so the expected count is 0.
    QTest::newRow("new window, all 30 visible") << 30 << 7 << 31 << 0;
}

void TestRunAccounting::singlePageSlot()
{
    QFETCH(int, newWindowBase);
    QFETCH(int, activeSlot);
    QFETCH(int, slot);
    QFETCH(int, expected);

    RecordingView view;
    RunAccounting run(view);
    run.requestNewWindow(newWindowBase);
    QCOMPARE(run.beginSinglePage(activeSlot, QStringLiteral("http://")), slot);
    QCOMPARE(run.CurrentSlot(), slot);
    QCOMPARE(run.expectedCount(), expected);
    QCOMPARE(run.downloadedCount(), 0);
    QCOMPARE(view.trayHint, QStringLiteral("Tavrilon-Opening http://"));
    // endSinglePage sets the new-window base back to 0 for the next page.
    run.endSinglePage();
    QCOMPARE(run.NewWindowBase(), 0);
}

void TestRunAccounting::singlePageInSlot1CompletesAtOnce()
{
    WriteSetting(QStringLiteral("EnableSounds"), QStringLiteral("true"));
    WriteSetting(QStringLiteral("SetCompWave"), QStringLiteral("/snd/set.wav"));
    RecordingView view;
    RunAccounting run(view);
    // Because the finished set run keeps its kind, the single page later plays the set sound.
    openRun(run, RunType::Set, 1);
    run.NavigateComplete(1);
    view.sounds.clear();

    run.slotOpened(run.beginSinglePage(0, QStringLiteral("/home/user/page.html")));
    run.endSinglePage();
    QCOMPARE(view.trayHint, QStringLiteral("Tavrilon-Opening /home/user/page.html"));
    // The single page expects 1 and starts from 0 downloaded, so its finish completes at once.
    run.NavigateComplete(1);
    QVERIFY(view.log.contains(QStringLiteral("panel1:Downloaded 1/1")));
    QCOMPARE(view.trayHint, QStringLiteral("Tavrilon-Idle"));
    QCOMPARE(view.sounds, QStringList{QStringLiteral("/snd/set.wav")});
    QCOMPARE(run.RunKind(), RunType::Set);
}

void TestRunAccounting::singlePageAboveTheExpectedCountIsNeverCounted()
{
    RecordingView view;
    RunAccounting run(view);
    // The single page goes to slot 3 but expects only 1 page, so slot 3 is above the expected
    // count.
    run.slotOpened(run.beginSinglePage(3, QStringLiteral("http://example.org/")));
    run.endSinglePage();
    view.log.clear();
    run.NavigateComplete(3);
    QVERIFY(view.log.isEmpty());
    // Not counted, yet its tab shows that it arrived.
    QCOMPARE(view.images[3], 1);
    QCOMPARE(run.expectedCount(), 1);
    QCOMPARE(view.shows, 0);
}

void TestRunAccounting::singlePageDuringARunClampsTheCount()
{
    RecordingView view;
    RunAccounting run(view);
    openRun(run, RunType::Search, 5);
    for (int slot = 2; slot <= 4; ++slot)
        run.NavigateComplete(slot);

    // The single page keeps the downloaded count of the run, so it completes at once.
    run.slotOpened(run.beginSinglePage(1, QStringLiteral("http://a/")));
    run.endSinglePage();
    run.NavigateComplete(1);
    // The three pages already counted plus this one make 4, against an expected count of 1;
    // reaching the expected count completes the run and sets the counts back to 0.
    QVERIFY(view.log.contains(QStringLiteral("panel1:Downloaded 4/1")));
    QCOMPARE(view.gaugePosition, 1);
    QCOMPARE(view.shows, 1);
    QCOMPARE(run.downloadedCount(), 0);
}

namespace
{
// Opens a run whose pages carry the given names, in slots 1, 2, ...
void openNamedRun(RunAccounting& run, const QStringList& names)
{
    run.startRun(RunType::Search);
    for (const QString& name : names) {
        const int slot = run.addPage();
        // Pages beyond the tab range are reported through pageNotOpened, which feeds
        // pagesNotOpenedLine.
        if (slot <= RunAccounting::SlotCount)
            run.slotOpened(slot, name);
        else
            run.pageNotOpened(name);
    }
}
} // namespace

void TestRunAccounting::failedPagesCountAndAreNamedAtCompletion()
{
    RecordingView view;
    RunAccounting run(view);
    openNamedRun(run, {"Good", "Server Error", "Not Found", "Dead Port"});
    // A failure text marks the tab with the failed image and is kept per slot; the page still
    // counts as done.
    run.NavigateComplete(2, QStringLiteral("HTTP 500"));
    run.NavigateComplete(1);
    run.NavigateComplete(4, QStringLiteral("connection refused"));
    QCOMPARE(view.images[2], 2);
    QCOMPARE(view.images[4], 2);
    QCOMPARE(view.images[1], 1);
    QCOMPARE(run.failure(2), QStringLiteral("HTTP 500"));
    QCOMPARE(run.failure(1), QString());
    // The failure list is written only when the run completes, not as each page fails.
    QVERIFY(view.memo.isEmpty());
    run.NavigateComplete(3, QStringLiteral("HTTP 404"));

    QCOMPARE(view.panels[1], QStringLiteral("Downloaded 4/4"));
    QCOMPARE(view.panels[0], QStringLiteral("Idle"));
    QCOMPARE(view.shows, 1);
    QCOMPARE(view.images[3], 2);
    // Named in slot order, with the names the tabs carry.
    QCOMPARE(view.memo, QStringList{"3 of 4 pages failed: Server Error (HTTP 500), Not Found "
                                    "(HTTP 404), Dead Port (connection refused)"});
}

void TestRunAccounting::runWithoutFailuresAddsNoLine()
{
    RecordingView view;
    RunAccounting run(view);
    openNamedRun(run, {"A", "B"});
    run.NavigateComplete(1);
    run.NavigateComplete(2);
    QCOMPARE(view.shows, 1);
    QCOMPARE(view.memo, QStringList());

    // A slot that failed in the last run starts the next one clean.
    openNamedRun(run, {"A"});
    run.NavigateComplete(1, QStringLiteral("HTTP 502"));
    QCOMPARE(view.memo, QStringList{"1 of 1 pages failed: A (HTTP 502)"});
    // A new run clears the old failure text and image for each slot it reuses.
    openNamedRun(run, {"A"});
    QCOMPARE(run.failure(1), QString());
    QCOMPARE(view.images[1], 0);
    run.NavigateComplete(1);
    QCOMPARE(view.images[1], 1);
    QCOMPARE(view.memo, QStringList());
}

void TestRunAccounting::failureOutsideTheRunOnlyMarksTheTab()
{
    RecordingView view;
    RunAccounting run(view);
    openNamedRun(run, {"A"});
    run.NavigateComplete(1);
    QCOMPARE(view.shows, 1);

    // A link followed in the finished tab fails: the tab says so, nothing is counted.
    run.NavigateComplete(1, QStringLiteral("HTTP 404"));
    QCOMPARE(view.images[1], 2);
    QCOMPARE(run.failure(1), QStringLiteral("HTTP 404"));
    QCOMPARE(view.shows, 1);
    QCOMPARE(run.downloadedCount(), 0);
    QCOMPARE(view.memo, QStringList());
    // Going on to a good page takes the mark off again.
    run.NavigateComplete(1);
    QCOMPARE(view.images[1], 1);
    QCOMPARE(run.failure(1), QString());
}

void TestRunAccounting::stoppedPageIsDoneAndNamed_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("named");
    QTest::newRow("stopped by the user") << ""
                                         << "stopped";
    QTest::newRow("timed out") << "timed out after 30 s"
                               << "timed out after 30 s";
}

void TestRunAccounting::stoppedPageIsDoneAndNamed()
{
    QFETCH(QString, reason);
    QFETCH(QString, named);
    RecordingView view;
    RunAccounting run(view);
    openNamedRun(run, {"A", "B", "C"});
    run.NavigateComplete(1);
    // A stopped page is done: it counts, failed, and the run goes on to its end.
    run.pageStopped(2, reason);
    QCOMPARE(view.images[2], 2);
    // An empty reason is named "stopped"; any other reason is kept as given.
    QCOMPARE(run.failure(2), named);
    QCOMPARE(run.downloadedCount(), 2);
    QCOMPARE(view.panels[1], QStringLiteral("Downloaded 2/3"));
    QVERIFY(run.runInProgress());
    // Once stopped, a slot is no longer awaited, so a later finish in it cannot count a second
    // time.
    QVERIFY(!run.awaitingPage(2));

    run.NavigateComplete(3);
    QCOMPARE(view.panels[0], QStringLiteral("Idle"));
    QCOMPARE(view.panels[1], QStringLiteral("Downloaded 3/3"));
    QCOMPARE(view.shows, 1);
    QCOMPARE(view.stopActionsEnabled, false);
    QCOMPARE(view.memo, QStringList{"1 of 3 pages failed: B (" + named + ")"});
}

void TestRunAccounting::pageTimeoutSetting_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("seconds");
    // A missing value, words or a negative number all fall back to 30 seconds; 0 is accepted as it
    // is, and the spaces around a number are ignored.
    QTest::newRow("missing") << QString() << 30;
    QTest::newRow("never") << "0" << 0;
    QTest::newRow("short") << "2" << 2;
    QTest::newRow("long") << "600" << 600;
    QTest::newRow("spaces") << " 45 " << 45;
    QTest::newRow("words") << "thirty" << 30;
    QTest::newRow("negative") << "-5" << 30;
}

void TestRunAccounting::pageTimeoutSetting()
{
    QFETCH(QString, stored);
    QFETCH(int, seconds);
    if (!stored.isNull())
        WriteSetting(QStringLiteral("PageTimeout"), stored);
    QCOMPARE(RunAccounting::pageTimeoutSeconds(), seconds);
    QCOMPARE(PageFailure::timedOut(seconds), QStringLiteral("timed out after %1 s").arg(seconds));
}

void TestRunAccounting::closedFailedTabIsLeftOutOfTheSummary()
{
    RecordingView view;
    RunAccounting run(view);
    openNamedRun(run, {"A", "B", "C"});
    run.NavigateComplete(1, QStringLiteral("HTTP 500"));
    run.NavigateComplete(2, QStringLiteral("HTTP 403"));
    run.closeSlot(1);
    run.NavigateComplete(3);
    QCOMPARE(view.shows, 1);
    // The closed failed tab drops out of both the count and the list, which gives "1 of 2".
    QCOMPARE(view.memo, QStringList{"1 of 2 pages failed: B (HTTP 403)"});
}

void TestRunAccounting::pagesNotOpenedLine_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("line");
    QTest::newRow("none") << 0 << QString();
    // Up to 30 pages, every page opens and the line is empty.
    QTest::newRow("30") << 30 << QString();
    // The line gives the total with the given label, the 30 that opened, and the names from page
    // 31 on.
    QTest::newRow("31") << 31 << QStringLiteral("31 engines enabled; 30 opened; not opened: E31");
    QTest::newRow("34") << 34
                        << QStringLiteral("34 engines enabled; 30 opened; not opened: E31, E32, "
                                          "E33, E34");
}

void TestRunAccounting::pagesNotOpenedLine()
{
    QFETCH(int, pages);
    QFETCH(QString, line);
    RecordingView view;
    RunAccounting run(view);
    QStringList names;
    for (int i = 1; i <= pages; ++i)
        names << QStringLiteral("E%1").arg(i);
    openNamedRun(run, names);
    QCOMPARE(run.pagesNotOpenedLine(QStringLiteral("engines enabled")), line);
    // The next run starts without the last one's leftovers.
    openNamedRun(run, {"A"});
    QCOMPARE(run.pagesNotOpenedLine(QStringLiteral("engines enabled")), QString());
}

void TestRunAccounting::failureTexts_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // The "net::ERR_" prefix is removed, and the rest is lowercased with spaces in place of
    // underscores; the code is not used when a name is given.
    QTest::newRow("refused") << "net::ERR_CONNECTION_REFUSED" << -102 << "connection refused";
    QTest::newRow("dns") << "net::ERR_NAME_NOT_RESOLVED" << -105 << "name not resolved";
    // A bare "ERR_" prefix is stripped in the same way.
    QTest::newRow("no prefix") << "ERR_TIMED_OUT" << -7 << "timed out";
    QTest::newRow("other words") << "Certificate is invalid" << -202 << "Certificate is invalid";
    // With no name the code gives "error N", and with neither a name nor a code the text is "load
    // failed".
    QTest::newRow("code only") << "" << -3 << "error -3";
    QTest::newRow("nothing") << "" << 0 << "load failed";
}

void TestRunAccounting::failureTexts()
{
    QFETCH(QString, engineName);
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(PageFailure::networkError(engineName, code), text);
    QCOMPARE(PageFailure::httpStatus(503), QStringLiteral("HTTP 503"));
    QCOMPARE(PageFailure::stopped(), QStringLiteral("stopped"));
}

void TestRunAccounting::tabToolTip_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("tip");
    // The tool tip puts the name, the address and then "Failed: " with the reason on separate
    // lines; an empty address or failure leaves its line out.
    QTest::newRow("loaded") << "http://a/?q=x"
                            << ""
                            << "Engine A\nhttp://a/?q=x";
    QTest::newRow("failed") << "http://a/?q=x"
                            << "HTTP 404"
                            << "Engine A\nhttp://a/?q=x\nFailed: HTTP 404";
    QTest::newRow("no page yet") << ""
                                 << ""
                                 << "Engine A";
}

void TestRunAccounting::tabToolTip()
{
    QFETCH(QString, address);
    QFETCH(QString, failure);
    QFETCH(QString, tip);
    QCOMPARE(PageFailure::toolTip(QStringLiteral("Engine A"), address, failure), tip);
}

QTEST_GUILESS_MAIN(TestRunAccounting)
#include "tst_runaccounting.moc"
