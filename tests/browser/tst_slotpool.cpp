/*
 * Drives SlotPool, the pool of tabbed browser slots, together with RunAccounting, BrowserCommands
 * and StatusDisplay, all wired by BrowserWindow. BrowserWindow also acts as the RunStatusView that
 * RunAccounting reports to, and it records what goes to the tray, how often the window is shown,
 * and the Message texts. A local TestHttpServer serves pages that can be delayed, held without
 * answer, redirected or refreshed. RecordingSoundPlayer stands in as the SoundPlayer instance.
 * init() rebuilds settings and a fresh shown window for every test, and cleanup() tears them down
 * before the server's held connections are dropped. Two SlotPool subclasses override navigateSlot
 * to make a navigation throw or to log the order of handovers.
 */
#include "browser/BrowserCommands.h"
#include "browser/RunAccounting.h"
#include "browser/RunStatusView.h"
#include "browser/SlotPool.h"
#include "browser/StatusDisplay.h"
#include "browser/TFileForm.h"
#include "browser/TWForm.h"
#include "browser/WebBrowser.h"
#include "platform/SoundPlayer.h"
#include "platform/WebEngineSetup.h"
#include "settings/SettingsStore.h"
#include "support/ModalDriver.h"
#include "support/RecordingSoundPlayer.h"
#include "support/TestHttpServer.h"
#include "support/TestMain.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <memory>
#include <stdexcept>

namespace
{

// The main window's part in browsing, as the program's window wires it, with recorders for what
// belongs to the tray.
class BrowserWindow : public QMainWindow, public RunStatusView
{
public:
    // makePool lets a test build a SlotPool subclass in place of the plain pool. It receives
    // `accounting`, which is declared before `pool` and so is already constructed when the
    // constructor body runs.
    explicit BrowserWindow(std::function<SlotPool*(RunAccounting&)> makePool = {})
    {
        resize(752, 480);
        auto* central = new QWidget(this);
        auto* layout = new QVBoxLayout(central);
        pool = makePool ? makePool(accounting) : new SlotPool(accounting);
        layout->addWidget(pool);
        auto* statsPanel = new QWidget(central);
        statsPanel->setMinimumHeight(60);
        auto* statsLayout = new QVBoxLayout(statsPanel);
        statsLayout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(statsPanel);
        setCentralWidget(central);
        // StatusDisplay places its panels and gauge in the status bar (statusElements checks the
        // gauge's parent). Its memo goes into statsPanel, whose 60 px minimum height keeps the
        // memo visible under the pool.
        status = new StatusDisplay(statusBar(), statsPanel);
        statsLayout->addWidget(status->StatusMemo());
        commands = new BrowserCommands(*pool, accounting, this);
        // This connection carries every slot browser's status text into the memo, as
        // statusTextsGoToTheMemo checks.
        QObject::connect(pool, &SlotPool::statusTextChange, status,
                         &StatusDisplay::W1StatusTextChange);
    }

    // Only Message panel texts are kept in panel1History, so tests can compare the whole sequence
    // a run wrote, e.g. "Downloaded 1/3", "Downloaded 2/3", "Downloaded 3/3".
    void setStatusText(StatusPanel panel, const QString& text) override
    {
        status->setStatusText(panel, text);
        if (panel == StatusPanel::Message)
            panel1History << text;
    }
    void setTrayHint(const QString& text) override { trayHint = text; }
    void resetTrayIcon() override { ++trayIconResets; }
    // RunAccounting calls this when a run completes, so `shows` counts completions. Tests wait on
    // it as the sign that a run has ended.
    void showMainWindow() override
    {
        ++shows;
        show();
    }
    void setTabImage(int slot, TabImage image) override { pool->setTabImage(slot, image); }
    void hideAllTabs() override { pool->hideAllTabs(); }
    void clearStatusMemo() override { status->clearStatusMemo(); }
    void addStatusMemoLine(const QString& line) override { status->W1StatusTextChange(line); }
    void setGaugeMaximum(int maximum) override { status->setGaugeMaximum(maximum); }
    void setGaugePosition(int position) override { status->setGaugePosition(position); }
    void setGaugeVisible(bool visible) override { status->setGaugeVisible(visible); }
    void setStopActionsEnabled(bool enabled) override { commands->setStopActionsEnabled(enabled); }
    // initTestCase installs m_sound as the instance, so each path played here is recorded in
    // m_sound.played.
    void playSound(const QString& path) override { SoundPlayer::instance()->play(path); }

    // What a search run does with its pages.
    void startSearch(const QStringList& addresses)
    {
        // A run is started before any page is added. The pool stays hidden while its slots are
        // filled. Each addPage() moves the current slot on by one, so "Engine N" lands in slot N;
        // past 30 addresses the expected count stops at 30 (runOfMoreThan30Pages).
        accounting.startRun(RunType::Search);
        accounting.showGauge();
        pool->hide();
        for (int i = 0; i < addresses.size(); ++i) {
            accounting.addPage();
            pool->OpenInSlot(addresses[i], QStringLiteral("Engine %1").arg(i + 1));
        }
        // With no page expected, the pool stays hidden and the browser actions keep their state.
        if (accounting.expectedCount() != 0) {
            pool->show();
            commands->EnableBrowserActions(true);
        }
    }

    void rightClickSlot(int slot)
    {
        // The click lands at the centre of the slot's tab rectangle, given in tab bar coordinates.
        // It does not use the tab index, which differs from the slot once tabs are closed.
        QTest::mouseClick(pool->tabBar(), Qt::RightButton, {}, pool->slotTabRect(slot).center());
    }

    // Constructed first of the members, with this window as its RunStatusView, so every report
    // from a run lands in the overrides above.
    RunAccounting accounting{*this};
    SlotPool* pool;
    StatusDisplay* status;
    BrowserCommands* commands;
    // The start value differs in the case of its first letter from the idle hint a finished run
    // sets. Comparing against it therefore shows that setTrayHint was never called.
    QString trayHint = QStringLiteral("tavrilon-Idle");
    QStringList panel1History;
    int trayIconResets = 0;
    int shows = 0;
};

class FailingNavigationPool : public SlotPool
{
public:
    using SlotPool::SlotPool;

protected:
    void navigateSlot(int slot, const QString& address) override
    {
        // Any address containing "fail" throws before the browser is touched.
        // openInSlotReportsFailure uses this to see the error reported while the pool carries on.
        if (address.contains(QLatin1String("fail")))
            throw std::runtime_error("navigation refused");
        SlotPool::navigateSlot(slot, address);
    }
};

// Keeps the addresses handed to the slots' browsers, in the order they were handed over.
class RecordingNavigationPool : public SlotPool
{
public:
    using SlotPool::SlotPool;
    // Each entry is "slot path", e.g. "1 /first", in handover order.
    QStringList handedOver;

protected:
    void navigateSlot(int slot, const QString& address) override
    {
        // Only the path is kept, so entries do not depend on the server's port.
        handedOver << QStringLiteral("%1 %2").arg(slot).arg(QUrl(address).path());
        SlotPool::navigateSlot(slot, address);
    }
};

// Wait limit in milliseconds for the tests' own waits on requests and QTRY checks. The program's
// page timeout is a separate setting (see stoppedOrLatePageCompletesTheRun).
constexpr int PageTimeout = 30000;

} // namespace

class TestSlotPool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void actionsAtStart_data();
    void actionsAtStart();
    void disabledActionRunsNothing();
    void statusElements();
    void unlabelledControlsHaveAccessibleNames();
    void statusTextsGoToTheMemo();
    void openInSlotOutsideThePool_data();
    void openInSlotOutsideThePool();
    void openInSlotReportsFailure();
    void firstPageOfATurnGoesFirst();

    void runCompletesWithItsTexts();
    void pageThatNeverAnswersWaitsForStopAll();
    void stoppedOrLatePageCompletesTheRun_data();
    void stoppedOrLatePageCompletesTheRun();
    void refreshAfterStopAsksForThisRunsPage();
    void singlePageTabShowsItsTitleAndTick_data();
    void singlePageTabShowsItsTitleAndTick();
    void rightClickClosesTheTabUnderTheCursor();
    void closeAllDuringARun();
    void newWindowGoesAfterTheVisibleTabs();
    void runOfMoreThan30Pages();
    void secondNavigationInOneSlotCountsOnce();
    void activateByCaption();
    void navigationWithoutAVisibleTab_data();
    void navigationWithoutAVisibleTab();
    void openWebPageThroughTheDialog();
    void cancelledDialogOnlyDropsTheNewWindowRequest();
    void openLocalFileThroughTheDialogs();

private:
    std::unique_ptr<TestHttpServer> m_server;
    // initTestCase points SoundPlayer at this member, so it must outlive every window that can
    // play a sound.
    RecordingSoundPlayer m_sound;
    std::unique_ptr<BrowserWindow> m_window;
};

void TestSlotPool::initTestCase()
{
    // One server serves all tests; init() clears its rules and recorded requests between them.
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->isListening());
    SoundPlayer::setInstance(&m_sound);
}

void TestSlotPool::init()
{
    // Removing the settings file keeps a setting written by one test, such as PageTimeout, out of
    // the next. Sounds are then switched on with a known completion sound, which
    // runCompletesWithItsTexts expects to hear.
    QFile::remove(SettingsFilePath());
    WriteSetting(QStringLiteral("EnableSounds"), QStringLiteral("true"));
    WriteSetting(QStringLiteral("SearchCompWave"), QStringLiteral("/sounds/search done.wav"));
    m_server->clearRules();
    m_server->clearRequests();
    m_sound.played.clear();
    // Each test gets a fresh window, and the previous one is destroyed in cleanup(). A test may
    // still replace it, as openInSlotReportsFailure does.
    m_window = std::make_unique<BrowserWindow>();
    m_window->show();
    // Geometry checks and mouse clicks need the window really exposed, not just shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestSlotPool::cleanup()
{
    // Modal waits are cancelled while the window still exists. The window is then destroyed, and
    // only after that are connections held open for never-answering paths released.
    cancelModalWaits();
    m_window.reset();
    m_server->dropHeldConnections();
}

void TestSlotPool::actionsAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("enabled");

    // At start only the four open commands are enabled; the stop, close and navigation commands
    // wait for a run. OpenWebPage and NewWndOpenWebPage share the caption "Web Page", and only the
    // new-window one has Ctrl+N.
    QTest::newRow("Stop") << "Stop"
                          << "&Stop" << QKeySequence(QStringLiteral("Esc")) << false;
    QTest::newRow("StopAll") << "StopAll"
                             << "Stop &All" << QKeySequence() << false;
    QTest::newRow("CloseAll") << "CloseAll"
                              << "&Close All" << QKeySequence() << false;
    QTest::newRow("GoBack") << "GoBack"
                            << "&Back" << QKeySequence(QStringLiteral("Alt+Left")) << false;
    QTest::newRow("GoForward") << "GoForward"
                               << "&Forward" << QKeySequence(QStringLiteral("Alt+Right")) << false;
    QTest::newRow("Refresh") << "Refresh"
                             << "&Refresh" << QKeySequence(QStringLiteral("F5")) << false;
    QTest::newRow("OpenWebPage") << "OpenWebPage"
                                 << "Web Page" << QKeySequence() << true;
    QTest::newRow("OpenFile") << "OpenFile"
                              << "Local Page" << QKeySequence() << true;
    QTest::newRow("NewWndOpenWebPage")
        << "NewWndOpenWebPage"
        << "Web Page" << QKeySequence(QStringLiteral("Ctrl+N")) << true;
    QTest::newRow("NewWndOpenFile") << "NewWndOpenFile"
                                    << "Local Page" << QKeySequence() << true;
}

void TestSlotPool::actionsAtStart()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, enabled);

    // Actions are looked up by objectName, so these names are part of what the test pins down.
    auto* action = m_window->commands->findChild<QAction*>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(action->isEnabled(), enabled);
}

void TestSlotPool::disabledActionRunsNothing()
{
    BrowserWindow& w = *m_window;
    // A disabled action triggers nothing, so the Message panel stays empty. Once enabled, StopAll
    // writes "Stopped." and disables both stop commands, but leaves CloseAll and Refresh enabled.
    w.commands->StopAll()->trigger();
    QCOMPARE(w.status->statusText(StatusPanel::Message), QString());
    w.commands->EnableBrowserActions(true);
    w.commands->StopAll()->trigger();
    QCOMPARE(w.status->statusText(StatusPanel::Message), QStringLiteral("Stopped."));
    QVERIFY(!w.commands->StopAll()->isEnabled());
    QVERIFY(!w.commands->Stop()->isEnabled());
    QVERIFY(w.commands->CloseAll()->isEnabled());
    QVERIFY(w.commands->Refresh()->isEnabled());

    // CloseAll then disables all six browser commands.
    w.commands->CloseAll()->trigger();
    for (QAction* action : {w.commands->Stop(), w.commands->StopAll(), w.commands->CloseAll(),
                            w.commands->GoBack(), w.commands->GoForward(), w.commands->Refresh()})
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
}

void TestSlotPool::statusElements()
{
    BrowserWindow& w = *m_window;
    QCOMPARE(w.status->statusText(StatusPanel::State), QStringLiteral("Idle"));
    QCOMPARE(w.status->panel(StatusPanel::State)->width(), 150);
    QCOMPARE(w.status->panel(StatusPanel::Message)->width(), 350);
    QCOMPARE(w.status->panel(StatusPanel::Spare)->width(), 100);
    QCOMPARE(w.status->StatusMemo()->toPlainText(), QStringLiteral("Application is Idle."));
    QVERIFY(w.status->StatusMemo()->isReadOnly());

    QProgressBar* gauge = w.status->StatusGauge();
    QCOMPARE(gauge->parentWidget(), w.statusBar());
    QVERIFY(gauge->isHidden());
    // The gauge sits at x 406, y 3 and 17 px high, and is 436 px narrower than the form. At 752 px
    // that gives 316, and at 1000 px it gives 564.
    w.status->FormResize(w.width());
    QCOMPARE(gauge->geometry(), QRect(406, 3, 752 - 436, 17));
    w.status->FormResize(1000);
    QCOMPARE(gauge->geometry(), QRect(406, 3, 1000 - 436, 17));
}

void TestSlotPool::unlabelledControlsHaveAccessibleNames()
{
    // No label names these controls, so a screen reader has only the names given to them.
    auto nameOf = [](QWidget* widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    BrowserWindow& w = *m_window;
    QCOMPARE(nameOf(w.status->StatusMemo()), QStringLiteral("Status log"));
    QCOMPARE(nameOf(w.status->StatusGauge()), QStringLiteral("Search progress"));
    TFileForm form(&w);
    // The browse button is found by its objectName; the form need not be shown for its accessible
    // name to be read.
    auto* browse = form.findChild<QToolButton*>(QStringLiteral("FlatSpeedButton1"));
    QVERIFY(browse);
    QCOMPARE(nameOf(browse), QStringLiteral("Choose a file"));
}

void TestSlotPool::statusTextsGoToTheMemo()
{
    BrowserWindow& w = *m_window;
    // Slots 7, 1 and 30 each feed the memo. The empty text from slot 1 adds no line, and the lines
    // come out newest first above the startup line.
    Q_EMIT w.pool->browser(7)->statusTextChange(QStringLiteral("Connecting"));
    Q_EMIT w.pool->browser(1)->statusTextChange(QString());
    Q_EMIT w.pool->browser(30)->statusTextChange(QStringLiteral("Done"));
    QCOMPARE(w.status->statusMemoLines(),
             (QStringList{"Done", "Connecting", "Application is Idle."}));

    // A run starts with an empty memo; its first text is then the only line.
    w.accounting.startRun(RunType::Set);
    QCOMPARE(w.status->statusMemoLines(), QStringList());
    Q_EMIT w.pool->browser(2)->statusTextChange(QStringLiteral("Opening page"));
    QCOMPARE(w.status->StatusMemo()->toPlainText(), QStringLiteral("Opening page"));
}

void TestSlotPool::openInSlotOutsideThePool_data()
{
    QTest::addColumn<int>("slot");
    // Slot 0 and slot 31 lie outside slots 1 to 30. OpenInSlot then shows the pool but opens no
    // tab, reports no error, and sends no request within the 1 s wait.
    QTest::newRow("none") << 0;
    QTest::newRow("31") << 31;
}

void TestSlotPool::openInSlotOutsideThePool()
{
    QFETCH(int, slot);
    BrowserWindow& w = *m_window;
    QStringList messages;
    w.pool->setErrorReporter([&messages](const QString& message) { messages << message; });
    // setCurrentSlot chooses the slot that the next OpenInSlot uses.
    w.accounting.setCurrentSlot(slot);
    w.pool->OpenInSlot(m_server->urlText(QStringLiteral("/nowhere")), QStringLiteral("Nowhere"));
    QVERIFY(w.pool->isVisible());
    QCOMPARE(w.pool->visibleTabCount(), 0);
    QVERIFY(messages.isEmpty());
    QVERIFY(!m_server->waitForRequest(QStringLiteral("/nowhere"), 1000));
}

void TestSlotPool::openInSlotReportsFailure()
{
    // Replacing the window destroys the one init() made. This new window is not shown, which the
    // checks below do not need.
    m_window = std::make_unique<BrowserWindow>(
        [](RunAccounting& accounting) { return new FailingNavigationPool(accounting); });
    BrowserWindow& w = *m_window;
    QStringList messages;
    w.pool->setErrorReporter([&messages](const QString& message) { messages << message; });
    w.accounting.startRun(RunType::Search);
    w.accounting.addPage();
    // Port 1 is never reached, because "fail" in the address makes navigateSlot throw first.
    w.pool->OpenInSlot(QStringLiteral("http://127.0.0.1:1/fail"), QStringLiteral("Broken & Co"));
    QCOMPARE(messages, QStringList{QStringLiteral("Cannot open search engine.")});
    // The tab is already shown with its new caption; the page stays expected.
    QVERIFY(w.pool->isSlotVisible(1));
    QCOMPARE(w.pool->slotCaption(1), QStringLiteral("Broken & Co"));
    // The failed navigation neither removes the tab nor lowers the expected count.
    QCOMPARE(w.accounting.expectedCount(), 1);

    // The next page goes to slot 2 and reaches the server, and it adds no second message.
    w.accounting.addPage();
    w.pool->OpenInSlot(m_server->urlText(QStringLiteral("/fine")), QStringLiteral("Fine"));
    QCOMPARE(messages.size(), 1);
    QVERIFY(m_server->waitForRequest(QStringLiteral("/fine"), PageTimeout));
}

void TestSlotPool::firstPageOfATurnGoesFirst()
{
    // The pointer is filled inside the factory so the test can read handedOver; w.pool has only
    // the SlotPool type.
    RecordingNavigationPool* pool = nullptr;
    m_window = std::make_unique<BrowserWindow>([&pool](RunAccounting& accounting) {
        return pool = new RecordingNavigationPool(accounting);
    });
    BrowserWindow& w = *m_window;
    QStringList messages;
    w.pool->setErrorReporter([&messages](const QString& message) { messages << message; });
    w.accounting.startRun(RunType::Search);
    // Trace: /first to slot 1, /second to slot 2, /replaced to slot 3, /third back to slot 3
    // through setCurrentSlot, /fourth to slot 4. That makes four pages expected, with slot 3
    // holding /third.
    for (const char* path : {"/first", "/second", "/replaced", "/third", "/fourth"}) {
        // "/replaced" opens slot 3 again before the loop turns: only its last page goes.
        if (QByteArrayView(path) != "/third")
            w.accounting.addPage();
        else
            w.accounting.setCurrentSlot(3);
        w.pool->OpenInSlot(m_server->urlText(QString::fromLatin1(path)), QStringLiteral("Engine"));
    }
    // Only the first page is with its browser; the others wait for the loop to turn.
    QCOMPARE(pool->handedOver, QStringList{QStringLiteral("1 /first")});
    QVERIFY(messages.isEmpty());
    // Anyone who asks for a waiting slot's browser finds its page handed over.
    QCOMPARE(w.pool->slotAddress(2).path(), QStringLiteral("/second"));
    QCOMPARE(pool->handedOver, (QStringList{QStringLiteral("1 /first"), QStringLiteral("2 /second")}));

    // QTRY spins the event loop, which hands over the waiting slots. Slot 3 is handed only its
    // last page, so /replaced is never requested.
    QTRY_COMPARE(pool->handedOver,
                 (QStringList{QStringLiteral("1 /first"), QStringLiteral("2 /second"),
                              QStringLiteral("3 /third"), QStringLiteral("4 /fourth")}));
    QVERIFY(m_server->waitForRequest(QStringLiteral("/third"), PageTimeout));
    QCOMPARE(m_server->requestCount(QStringLiteral("/replaced")), 0);
    QCOMPARE(w.accounting.expectedCount(), 4);
    QCOMPARE(w.pool->slotAddress(3).path(), QStringLiteral("/third"));
}

void TestSlotPool::runCompletesWithItsTexts()
{
    BrowserWindow& w = *m_window;
    // Delaying /e2 makes pages finish out of slot order, yet the Message texts still count up from
    // 1/3 to 3/3.
    m_server->setDelay(QStringLiteral("/e2"), 300);
    const QStringList addresses = {m_server->urlText(QStringLiteral("/e1?q=used cars")),
                                   m_server->urlText(QStringLiteral("/e2?q=used cars")),
                                   m_server->urlText(QStringLiteral("/e3?q=used cars"))};
    w.startSearch(addresses);

    QVERIFY(w.pool->isVisible());
    QCOMPARE(w.pool->visibleTabCount(), 3);
    for (int slot = 1; slot <= 3; ++slot) {
        QCOMPARE(w.pool->slotCaption(slot), QStringLiteral("Engine %1").arg(slot));
        QCOMPARE(w.pool->tabText(slot - 1), QStringLiteral("Engine %1").arg(slot));
    }
    QVERIFY(w.status->StatusGauge()->isVisible());
    // The gauge maximum equals the expected count of 3.
    QCOMPARE(w.status->StatusGauge()->maximum(), 3);
    QVERIFY(w.commands->Stop()->isEnabled());

    // Completion brings the main window up exactly once.
    QTRY_COMPARE_WITH_TIMEOUT(w.shows, 1, PageTimeout);
    QCOMPARE(w.panel1History, (QStringList{"Downloaded 1/3", "Downloaded 2/3", "Downloaded 3/3"}));
    QCOMPARE(w.status->statusText(StatusPanel::Message), QStringLiteral("Downloaded 3/3"));
    QCOMPARE(w.status->statusText(StatusPanel::State), QStringLiteral("Idle"));
    QCOMPARE(w.trayHint, QStringLiteral("Tavrilon-Idle"));
    QCOMPARE(w.trayIconResets, 1);
    QVERIFY(w.status->StatusGauge()->isHidden());
    // The gauge is hidden at completion but keeps its final value.
    QCOMPARE(w.status->StatusGauge()->value(), 3);
    for (int slot = 1; slot <= 3; ++slot)
        QCOMPARE(w.pool->tabImage(slot), TabImage::Finished);
    QVERIFY(!w.commands->Stop()->isEnabled());
    QVERIFY(!w.commands->StopAll()->isEnabled());
    QVERIFY(w.commands->CloseAll()->isEnabled());
    // The sound is the SearchCompWave path that init() wrote, because the run was a Search.
    QCOMPARE(m_sound.played, QStringList{QStringLiteral("/sounds/search done.wav")});
    // Each engine page is requested once, with no retry.
    for (const QString path : {"/e1", "/e2", "/e3"})
        QCOMPARE(m_server->requestCount(path), 1);

    // Nothing of the finished run is counted again.
    QTest::qWait(300);
    QCOMPARE(w.shows, 1);
}

// /hang never answers, so only two of three pages arrive. The run stays open, tab 2 keeps its
// loading image, and the Message panel stays at "Downloaded 2/3".
void TestSlotPool::pageThatNeverAnswersWaitsForStopAll()
{
    BrowserWindow& w = *m_window;
    m_server->setNeverAnswer(QStringLiteral("/hang"));
    w.startSearch({m_server->urlText(QStringLiteral("/ok1")),
                   m_server->urlText(QStringLiteral("/hang")),
                   m_server->urlText(QStringLiteral("/ok3"))});
    QTRY_COMPARE_WITH_TIMEOUT(w.accounting.downloadedCount(), 2, PageTimeout);
    QVERIFY(m_server->waitForRequest(QStringLiteral("/hang"), PageTimeout));
    QTest::qWait(500);
    QVERIFY(w.accounting.runInProgress());
    QCOMPARE(w.shows, 0);
    QCOMPARE(w.pool->tabImage(2), TabImage::Loading);
    QCOMPARE(w.status->statusText(StatusPanel::Message), QStringLiteral("Downloaded 2/3"));

    // The history is cleared so that only what StopAll writes is compared. The stopped page is
    // counted first ("Downloaded 3/3"), then "Stopped." follows.
    w.panel1History.clear();
    w.commands->StopAll()->trigger();
    QCOMPARE(w.panel1History, (QStringList{"Downloaded 3/3", "Stopped."}));
    QCOMPARE(w.status->statusText(StatusPanel::State), QStringLiteral("Idle"));
    QCOMPARE(w.trayHint, QStringLiteral("Tavrilon-Idle"));
    QCOMPARE(w.shows, 1);
    QCOMPARE(m_sound.played.size(), 1);
    QVERIFY(!w.commands->StopAll()->isEnabled());
    QVERIFY(!w.commands->Stop()->isEnabled());
    // The page that never came was stopped: it failed, and it counted.
    QCOMPARE(w.pool->tabImage(1), TabImage::Finished);
    QCOMPARE(w.pool->tabImage(2), TabImage::Failed);
    QCOMPARE(w.pool->tabImage(3), TabImage::Finished);
    // The memo's newest line sums up the failures as "N of M pages failed: caption (reason)".
    QCOMPARE(w.accounting.failure(2), QStringLiteral("stopped"));
    QCOMPARE(w.status->statusMemoLines().first(),
             QStringLiteral("1 of 3 pages failed: Engine 2 (stopped)"));

    // Whatever the stopped browser reports afterwards belongs to no run.
    QTest::qWait(500);
    QCOMPARE(w.shows, 1);
    QCOMPARE(w.status->statusText(StatusPanel::Message), QStringLiteral("Stopped."));
}

void TestSlotPool::stoppedOrLatePageCompletesTheRun_data()
{
    // pageTimeout is the PageTimeout setting as text, in seconds. In the "1" row the hanging page
    // fails by timeout with "timed out after 1 s"; in the "0" row the user stops it.
    QTest::addColumn<QString>("pageTimeout");
    QTest::addColumn<bool>("userStops");
    QTest::addColumn<QString>("reason");
    QTest::newRow("Stop on the tab") << "0" << true << "stopped";
    QTest::newRow("timed out") << "1" << false << "timed out after 1 s";
}

void TestSlotPool::stoppedOrLatePageCompletesTheRun()
{
    QFETCH(QString, pageTimeout);
    QFETCH(bool, userStops);
    QFETCH(QString, reason);
    BrowserWindow& w = *m_window;
    WriteSetting(QStringLiteral("PageTimeout"), pageTimeout);
    m_server->setNeverAnswer(QStringLiteral("/hang"));
    // The hanging page is slot 1, and /ok2 to /ok5 fill slots 2 to 5.
    QStringList addresses{m_server->urlText(QStringLiteral("/hang?q=x"))};
    for (int i = 2; i <= 5; ++i)
        addresses << m_server->urlText(QStringLiteral("/ok%1?q=x").arg(i));
    w.startSearch(addresses);
    QVERIFY(m_server->waitForRequest(QStringLiteral("/hang?q=x"), PageTimeout));
    if (userStops) {
        // Stop acts on the active slot, so slot 1 is brought forward first.
        w.pool->activateSlot(1);
        w.commands->Stop()->trigger();
    }

    // The page that never came is done, failed: the run completes and names it.
    QTRY_COMPARE_WITH_TIMEOUT(w.shows, 1, PageTimeout);
    QCOMPARE(w.status->statusText(StatusPanel::State), QStringLiteral("Idle"));
    // The failed page still counts, so the run reaches 5/5.
    QCOMPARE(w.status->statusText(StatusPanel::Message), QStringLiteral("Downloaded 5/5"));
    QCOMPARE(w.trayHint, QStringLiteral("Tavrilon-Idle"));
    QVERIFY(!w.commands->Stop()->isEnabled());
    QVERIFY(!w.commands->StopAll()->isEnabled());
    QCOMPARE(m_sound.played.size(), 1);
    QCOMPARE(w.pool->tabImage(1), TabImage::Failed);
    QCOMPARE(w.accounting.failure(1), reason);
    // The tooltip has three lines: caption, address, and "Failed: " with the reason.
    QCOMPARE(w.pool->tabToolTip(0),
             "Engine 1\n" + m_server->urlText(QStringLiteral("/hang?q=x")) + "\nFailed: " + reason);
    for (int slot = 2; slot <= 5; ++slot)
        QCOMPARE(w.pool->tabImage(slot), TabImage::Finished);
    // The engine's own "Stopped" may come in above the summary.
    const QStringList memo = w.status->statusMemoLines();
    QVERIFY2(memo.contains(QStringLiteral("1 of 5 pages failed: Engine 1 (%1)").arg(reason)),
             qPrintable(memo.join(QStringLiteral(" | "))));
    // The failed page is not asked for again.
    QCOMPARE(m_server->requestCount(QStringLiteral("/hang")), 1);
}

void TestSlotPool::refreshAfterStopAsksForThisRunsPage()
{
    BrowserWindow& w = *m_window;
    // The first run leaves slot 1 on the alpha page, which Refresh must not go back to.
    w.startSearch({m_server->urlText(QStringLiteral("/e1?q=alpha"))});
    QTRY_COMPARE_WITH_TIMEOUT(w.shows, 1, PageTimeout);

    // The 1.5 s delay keeps the beta page of slot 1 loading long enough for Stop to catch it.
    m_server->setDelay(QStringLiteral("/e1"), 1500);
    QStringList addresses;
    for (int i = 1; i <= 5; ++i)
        addresses << m_server->urlText(QStringLiteral("/e%1?q=beta").arg(i));
    w.startSearch(addresses);
    QVERIFY(m_server->waitForRequest(QStringLiteral("/e1?q=beta"), PageTimeout));
    w.pool->activateSlot(1);
    w.commands->Stop()->trigger();
    QCOMPARE(w.pool->tabImage(1), TabImage::Failed);

    // Refresh asks for the page this run gave the tab, not the last one the tab showed.
    w.commands->Refresh()->trigger();
    QCOMPARE(w.pool->slotAddress(1), m_server->url(QStringLiteral("/e1?q=beta")));
    // Two requests for the beta page: the stopped one plus the refresh.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount(QStringLiteral("/e1?q=beta")), 2, PageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(w.pool->browser(1)->view()->title(), QStringLiteral("/e1?q=beta"),
                              PageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(w.pool->tabImage(1), TabImage::Finished, PageTimeout);
    QCOMPARE(m_server->requestCount(QStringLiteral("/e1?q=alpha")), 1);
    QCOMPARE(w.pool->slotAddress(1), m_server->url(QStringLiteral("/e1?q=beta")));
}

void TestSlotPool::singlePageTabShowsItsTitleAndTick_data()
{
    QTest::addColumn<int>("tabsBefore");
    QTest::newRow("alone") << 0;
    QTest::newRow("beside two result tabs") << 2;
}

void TestSlotPool::singlePageTabShowsItsTitleAndTick()
{
    QFETCH(int, tabsBefore);
    BrowserWindow& w = *m_window;
    if (tabsBefore > 0) {
        w.startSearch({m_server->urlText(QStringLiteral("/e1?q=x")),
                       m_server->urlText(QStringLiteral("/e2?q=x"))});
        QTRY_COMPARE_WITH_TIMEOUT(w.shows, 1, PageTimeout);
    }
    m_server->setPage(QStringLiteral("/titled"),
                      QStringLiteral("<html><head><title>Cars &amp; Trucks</title></head>"
                                     "<body>x</body></html>"));
    const QString address = m_server->urlText(QStringLiteral("/titled"));
    w.commands->openInNewTab(address);
    // openInNewTab puts the page in the slot after the tabs already there: slot 1 alone, or slot 3
    // beside two result tabs.
    const int slot = tabsBefore + 1;
    QVERIFY(w.pool->isSlotVisible(slot));
    QCOMPARE(w.pool->tabText(slot - 1), address);
    QTRY_COMPARE_WITH_TIMEOUT(w.pool->tabImage(slot), TabImage::Finished, PageTimeout);
    // The title's ampersand is doubled in the tab text, so QTabBar shows it as a literal "&"
    // instead of a mnemonic. The caption itself stays the address.
    QTRY_COMPARE_WITH_TIMEOUT(w.pool->tabText(slot - 1), QStringLiteral("Cars && Trucks"),
                              PageTimeout);
    QCOMPARE(w.pool->slotCaption(slot), address);
    QCOMPARE(w.pool->tabToolTip(slot - 1), address + u'\n' + address);

    // A run that takes the slot again shows its own caption.
    w.startSearch({m_server->urlText(QStringLiteral("/e1?q=y"))});
    // A later run takes slot 1 again and replaces the title with its own caption.
    QCOMPARE(w.pool->tabText(0), QStringLiteral("Engine 1"));
}

void TestSlotPool::rightClickClosesTheTabUnderTheCursor()
{
    BrowserWindow& w = *m_window;
    m_server->setNeverAnswer(QStringLiteral("/hang"));
    // /a and /b finish, while the three /hang pages keep the run open for the closing clicks
    // below.
    w.startSearch({m_server->urlText(QStringLiteral("/a")), m_server->urlText(QStringLiteral("/b")),
                   m_server->urlText(QStringLiteral("/hang?3")),
                   m_server->urlText(QStringLiteral("/hang?4")),
                   m_server->urlText(QStringLiteral("/hang?5"))});
    QTRY_COMPARE_WITH_TIMEOUT(w.accounting.downloadedCount(), 2, PageTimeout);

    // A finished tab: both counts go down.
    w.rightClickSlot(2);
    QVERIFY(!w.pool->isSlotVisible(2));
    QCOMPARE(w.accounting.downloadedCount(), 1);
    QCOMPARE(w.accounting.expectedCount(), 4);
    QCOMPARE(w.status->statusText(StatusPanel::Message), QString());

    // A loading tab: only the expected count goes down.
    w.rightClickSlot(4);
    QCOMPARE(w.accounting.downloadedCount(), 1);
    QCOMPARE(w.accounting.expectedCount(), 3);

    // Tabs 1, 3 and 5 are left; the third of them is slot 5.
    QCOMPARE(w.pool->visibleTabCount(), 3);
    QTabBar* bar = w.pool->tabBar();
    // After closures, tab positions no longer match slot numbers. The third visible tab must still
    // map to slot 5, both through slotAt and through a click.
    const QRect third = w.pool->slotTabRect(5);
    QVERIFY(third.left() > w.pool->slotTabRect(3).left());
    QCOMPARE(w.pool->slotAt(bar->mapTo(w.pool, third.center())), 5);
    QTest::mouseClick(bar, Qt::RightButton, {}, third.center());
    QVERIFY(!w.pool->isSlotVisible(5));
    QVERIFY(w.pool->isSlotVisible(1));
    QVERIFY(w.pool->isSlotVisible(3));
    QCOMPARE(w.accounting.expectedCount(), 2);

    // Right-clicking beside the tabs closes nothing; the left button closes nothing either.
    const QPoint besideTabs(w.pool->width() - 5, bar->height() / 2);
    QTest::mouseClick(w.pool, Qt::RightButton, {}, besideTabs);
    QTest::mouseClick(bar, Qt::LeftButton, {}, w.pool->slotTabRect(1).center());
    QCOMPARE(w.pool->visibleTabCount(), 2);
    QCOMPARE(w.shows, 0);

    // Closing the last tab gives up the run: Stop All, then the run completes.
    w.rightClickSlot(1);
    QCOMPARE(w.shows, 0);
    // Closing the last tab gives up the run. It is stopped and completes once, with one sound, but
    // the pool stays visible and Refresh stays enabled.
    w.rightClickSlot(3);
    QCOMPARE(w.pool->visibleTabCount(), 0);
    QCOMPARE(w.shows, 1);
    QCOMPARE(w.status->statusText(StatusPanel::State), QStringLiteral("Idle"));
    QCOMPARE(w.status->statusText(StatusPanel::Message), QStringLiteral("Stopped."));
    QCOMPARE(w.trayHint, QStringLiteral("Tavrilon-Idle"));
    QCOMPARE(m_sound.played.size(), 1);
    QVERIFY(!w.commands->StopAll()->isEnabled());
    QVERIFY(!w.commands->CloseAll()->isEnabled());
    QVERIFY(w.commands->Refresh()->isEnabled());
    QVERIFY(w.pool->isVisible());

    // With no tab left, a click on the empty pool completes the run once more.
    QTest::mouseClick(w.pool, Qt::LeftButton, {}, w.pool->rect().center());
    QCOMPARE(w.shows, 2);
    QCOMPARE(m_sound.played.size(), 2);
}

void TestSlotPool::closeAllDuringARun()
{
    BrowserWindow& w = *m_window;
    // The 1.5 s delay keeps both pages loading while the window is hidden and CloseAll runs.
    m_server->setDelay(QStringLiteral("/slow"), 1500);
    w.startSearch({m_server->urlText(QStringLiteral("/slow?1")),
                   m_server->urlText(QStringLiteral("/slow?2"))});
    w.hide();
    // CloseAll hides the pool and disables StopAll and GoBack, but the run goes on.
    w.commands->CloseAll()->trigger();
    QVERIFY(w.pool->isHidden());
    QCOMPARE(w.pool->visibleTabCount(), 0);
    QVERIFY(!w.commands->StopAll()->isEnabled());
    QVERIFY(!w.commands->GoBack()->isEnabled());
    QVERIFY(w.accounting.runInProgress());

    // The pages load out of sight and still complete the run, which brings the window up.
    QTRY_COMPARE_WITH_TIMEOUT(w.shows, 1, PageTimeout);
    QVERIFY(w.isVisible());
    QCOMPARE(w.status->statusText(StatusPanel::Message), QStringLiteral("Downloaded 2/2"));
    QCOMPARE(w.status->statusText(StatusPanel::State), QStringLiteral("Idle"));
    QCOMPARE(w.pool->visibleTabCount(), 0);
}

void TestSlotPool::newWindowGoesAfterTheVisibleTabs()
{
    BrowserWindow& w = *m_window;
    w.startSearch({m_server->urlText(QStringLiteral("/one")),
                   m_server->urlText(QStringLiteral("/two")),
                   m_server->urlText(QStringLiteral("/three"))});
    QTRY_COMPARE_WITH_TIMEOUT(w.shows, 1, PageTimeout);
    // Closing slot 2 leaves two visible tabs, slots 1 and 3.
    w.rightClickSlot(2);
    QCOMPARE(w.pool->visibleTabCount(), 2);

    // Tabs 1 and 3 are visible: the new tab is slot 3, which gets the new page.
    const QString address = m_server->urlText(QStringLiteral("/replacement"));
    // The handler is registered before the trigger because the dialog runs modally. It fills Edit1
    // and accepts with OK.
    whenModal<TWForm>([address](TWForm* form) {
        form->Edit1()->setText(address);
        form->okButton()->click();
    });
    w.commands->NewWndOpenWebPage()->trigger();
    // The new page goes to slot 3, one past the count of two visible tabs. Slot 3 is already
    // visible, so its page and caption are replaced and slot 2 stays hidden. The new-window base
    // is back at 0 afterwards.
    QCOMPARE(w.accounting.CurrentSlot(), 3);
    QCOMPARE(w.accounting.NewWindowBase(), 0);
    QCOMPARE(w.pool->slotCaption(3), address);
    QCOMPARE(w.pool->visibleTabCount(), 2);
    QVERIFY(!w.pool->isSlotVisible(2));
    // While the page opens, the tray hint names the address being opened.
    QCOMPARE(w.trayHint, QStringLiteral("Tavrilon-Opening ") + address);
    QVERIFY(m_server->waitForRequest(QStringLiteral("/replacement"), PageTimeout));
    QTRY_COMPARE_WITH_TIMEOUT(w.pool->browser(3)->currentUrl(), QUrl(address), PageTimeout);
    // Slot 3 lies above the single page's expected count of 1: it is never counted, yet its tab
    // shows that the page arrived.
    QTRY_COMPARE_WITH_TIMEOUT(w.pool->tabImage(3), TabImage::Finished, PageTimeout);
    QTest::qWait(500);
    QCOMPARE(w.shows, 1);
}

void TestSlotPool::runOfMoreThan30Pages()
{
    BrowserWindow& w = *m_window;
    QStringList addresses;
    for (int i = 1; i <= 32; ++i)
        addresses << m_server->urlText(QStringLiteral("/page%1").arg(i));
    // 32 addresses move the current slot to 32. Only 30 pages are expected, shown and measured on
    // the gauge, and pages 31 and 32 are never requested.
    w.startSearch(addresses);
    QCOMPARE(w.accounting.CurrentSlot(), 32);
    QCOMPARE(w.accounting.expectedCount(), 30);
    QCOMPARE(w.pool->visibleTabCount(), 30);
    QCOMPARE(w.status->StatusGauge()->maximum(), 30);

    // The 120 s limit allows for 30 page loads.
    QTRY_COMPARE_WITH_TIMEOUT(w.shows, 1, 120000);
    QCOMPARE(w.status->statusText(StatusPanel::Message), QStringLiteral("Downloaded 30/30"));
    QCOMPARE(w.status->statusText(StatusPanel::State), QStringLiteral("Idle"));
    QCOMPARE(m_server->requestCount(QStringLiteral("/page31")), 0);
    QCOMPARE(m_server->requestCount(QStringLiteral("/page32")), 0);
    QCOMPARE(m_server->requestCount(QStringLiteral("/page30")), 1);
}

void TestSlotPool::secondNavigationInOneSlotCountsOnce()
{
    BrowserWindow& w = *m_window;
    // /moving refreshes itself to /moved, and /redirected is an HTTP redirect. /late, delayed 3 s,
    // keeps the run open while slot 1's second completion arrives.
    m_server->setMetaRefresh(QStringLiteral("/moving"), QStringLiteral("/moved"));
    m_server->setRedirect(QStringLiteral("/redirected"), QStringLiteral("/target"));
    m_server->setDelay(QStringLiteral("/late"), 3000);
    // The spy is created before the run starts so that both completions of slot 1 are seen.
    QSignalSpy first(w.pool->browser(1), &WebBrowser::navigateComplete);
    w.startSearch({m_server->urlText(QStringLiteral("/moving")),
                   m_server->urlText(QStringLiteral("/redirected")),
                   m_server->urlText(QStringLiteral("/late"))});

    // Slot 1 finishes twice (its page moves on by itself), slot 2 once.
    QTRY_COMPARE_WITH_TIMEOUT(first.size(), 2, PageTimeout);
    QCOMPARE(first.last().at(0).toUrl(), m_server->url(QStringLiteral("/moved")));
    QTRY_COMPARE_WITH_TIMEOUT(w.pool->tabImage(2), TabImage::Finished, PageTimeout);
    // Three completions in slots 1 and 2 count as two downloads, one per slot.
    QCOMPARE(w.accounting.downloadedCount(), 2);
    QVERIFY(w.accounting.runInProgress());
    QCOMPARE(w.shows, 0);

    QTRY_COMPARE_WITH_TIMEOUT(w.shows, 1, PageTimeout);
    QCOMPARE(w.panel1History, (QStringList{"Downloaded 1/3", "Downloaded 2/3", "Downloaded 3/3"}));
}

void TestSlotPool::activateByCaption()
{
    BrowserWindow& w = *m_window;
    w.startSearch({m_server->urlText(QStringLiteral("/x1")),
                   m_server->urlText(QStringLiteral("/x2")),
                   m_server->urlText(QStringLiteral("/x3"))});
    // After a run starts, slot 1 is the active slot.
    QCOMPARE(w.pool->activeSlot(), 1);
    w.pool->activateCaption(QStringLiteral("Engine 2"));
    QCOMPARE(w.pool->activeSlot(), 2);
    QCOMPARE(w.pool->currentWidget(), w.pool->browser(2));

    // A hidden tab is brought forward too; it is then no page in front for the commands.
    w.pool->setTabVisible(2, false);
    w.pool->activateCaption(QStringLiteral("Engine 3"));
    QCOMPARE(w.pool->currentIndex(), 2);
    // The hidden tab becomes current, yet activeSlot reports 0, so commands find no page in front.
    QCOMPARE(w.pool->activeSlot(), 0);
    w.pool->activateCaption(QStringLiteral("No such engine"));
    // An unknown caption leaves the current tab as it was.
    QCOMPARE(w.pool->currentIndex(), 2);
}

void TestSlotPool::navigationWithoutAVisibleTab_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Stop") << "Stop";
    QTest::newRow("Refresh") << "Refresh";
    QTest::newRow("Back") << "GoBack";
    QTest::newRow("Forward") << "GoForward";
}

void TestSlotPool::navigationWithoutAVisibleTab()
{
    QFETCH(QString, command);
    BrowserWindow& w = *m_window;
    // The Execute methods are called directly, so the actions' enabled state does not keep them
    // from running.
    const auto run = [&w, &command] {
        if (command == QLatin1String("Stop"))
            w.commands->StopExecute();
        else if (command == QLatin1String("Refresh"))
            w.commands->RefreshExecute();
        else if (command == QLatin1String("GoBack"))
            w.commands->GoBackExecute();
        else
            w.commands->GoForwardExecute();
    };

    // After a fresh start nothing is open at all.
    run();
    QVERIFY(m_server->requests().isEmpty());

    // Two pages in slot 1, then its tab is closed: the browser keeps its history out of sight.
    w.startSearch({m_server->urlText(QStringLiteral("/first"))});
    QTRY_COMPARE_WITH_TIMEOUT(w.shows, 1, PageTimeout);
    // The spy starts after the first run, so it sees only the completion of /second.
    QSignalSpy finished(w.pool->browser(1), &WebBrowser::navigateComplete);
    // Putting the second page into slot 1 gives that browser a history, /first then /second, for
    // GoBack.
    w.accounting.setCurrentSlot(1);
    w.pool->OpenInSlot(m_server->urlText(QStringLiteral("/second")), QStringLiteral("Second"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, PageTimeout);
    QCOMPARE(w.pool->browser(1)->currentUrl(), m_server->url(QStringLiteral("/second")));
    w.rightClickSlot(1);
    QCOMPARE(w.pool->visibleTabCount(), 0);
    // With no tab visible, Refresh and GoBack stay enabled, yet running a command sends nothing
    // and leaves the page as it was.
    QVERIFY(w.commands->Refresh()->isEnabled());
    QVERIFY(w.commands->GoBack()->isEnabled());

    const int requestsBefore = m_server->requests().size();
    run();
    QTest::qWait(1000);
    QCOMPARE(m_server->requests().size(), requestsBefore);
    QCOMPARE(w.pool->browser(1)->currentUrl(), m_server->url(QStringLiteral("/second")));

    // The same command acts as soon as the tab is in front again.
    if (command == QLatin1String("Refresh")) {
        // Tab index 0 is slot 1's tab. Once it is shown again, Refresh requests /second a second
        // time and GoBack returns to /first. Stop and GoForward have no visible effect to wait for
        // here.
        w.pool->setTabVisible(0, true);
        run();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount(QStringLiteral("/second")), 2,
                                  PageTimeout);
    } else if (command == QLatin1String("GoBack")) {
        w.pool->setTabVisible(0, true);
        run();
        QTRY_COMPARE_WITH_TIMEOUT(w.pool->browser(1)->currentUrl(),
                                  m_server->url(QStringLiteral("/first")), PageTimeout);
    }
}

void TestSlotPool::openWebPageThroughTheDialog()
{
    BrowserWindow& w = *m_window;
    const QString typed = m_server->urlText(QStringLiteral("/typed?q=two words"));
    QString caption, label, startText;
    bool editHasFocus = false;
    QSize clientSize;
    whenModal<TWForm>([&, typed](TWForm* form) {
        caption = form->windowTitle();
        label = form->Label1()->text();
        startText = form->Edit1()->text();
        editHasFocus = form->focusWidget() == form->Edit1();
        clientSize = form->size();
        form->Edit1()->setText(typed);
        QTest::keyClick(form->Edit1(), Qt::Key_Return);
    });
    w.commands->OpenWebPage()->trigger();

    QCOMPARE(caption, QStringLiteral("Please specify URL"));
    QCOMPARE(label, QStringLiteral("Open URL:"));
    QCOMPARE(startText, QStringLiteral("http://"));
    QVERIFY(editHasFocus);
    QCOMPARE(clientSize, QSize(320, 116));

    // A page opened through the dialog goes into slot 1 with the typed address as its caption and
    // one page expected.
    QVERIFY(w.pool->isVisible());
    QVERIFY(w.pool->isSlotVisible(1));
    QCOMPARE(w.pool->slotCaption(1), typed);
    QCOMPARE(w.accounting.expectedCount(), 1);
    QVERIFY(m_server->waitForRequest(QStringLiteral("/typed?q=two"), PageTimeout));
    // A single page in slot 1 is a run of one.
    QTRY_COMPARE_WITH_TIMEOUT(w.shows, 1, PageTimeout);
    QCOMPARE(w.panel1History, QStringList{QStringLiteral("Downloaded 1/1")});
    QCOMPARE(w.pool->tabImage(1), TabImage::Finished);
    // A single page leaves the browser actions as they were.
    QVERIFY(!w.commands->Refresh()->isEnabled());
    // The last run's kind chooses the sound: there was none.
    QVERIFY(m_sound.played.isEmpty());
}

void TestSlotPool::cancelledDialogOnlyDropsTheNewWindowRequest()
{
    BrowserWindow& w = *m_window;
    // Cancelling the new-window dialog leaves the base at 0, expects no page, keeps the pool
    // hidden, and never sets the tray hint.
    whenModal<TWForm>([](TWForm* form) { form->cancelButton()->click(); });
    w.commands->NewWndOpenWebPage()->trigger();
    QCOMPARE(w.accounting.NewWindowBase(), 0);
    QCOMPARE(w.accounting.expectedCount(), 0);
    QVERIFY(w.pool->isHidden());
    QCOMPARE(w.trayHint, QStringLiteral("tavrilon-Idle"));

    // A pending new-window base of 4 is dropped back to 0 when the file dialog is cancelled. No
    // tab opens and the server gets no request.
    w.accounting.requestNewWindow(4);
    whenModal<TFileForm>([](TFileForm* form) { form->cancelButton()->click(); });
    w.commands->OpenFile()->trigger();
    QCOMPARE(w.accounting.NewWindowBase(), 0);
    QCOMPARE(w.pool->visibleTabCount(), 0);
    QVERIFY(m_server->requests().isEmpty());
}

void TestSlotPool::openLocalFileThroughTheDialogs()
{
    BrowserWindow& w = *m_window;
    // The temporary folder and its file are removed when the test ends; the space in the file name
    // is part of what is checked.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("local page.html"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html><head><title>Local</title></head><body>Local page</body></html>");
    file.close();

    QString formCaption, chooserTitle;
    QStringList filters;
    QString fileText;
    // The browse button opens a QFileDialog from inside the modal form, so its handler is
    // registered in the first handler before the click.
    whenModal<TFileForm>([&, path](TFileForm* form) {
        formCaption = form->windowTitle();
        whenModal<QFileDialog>([&, path](QFileDialog* chooser) {
            chooserTitle = chooser->windowTitle();
            filters = chooser->nameFilters();
            // Typed, as a user would: selectFile() leaves a focused name field alone.
            auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name)
                name->setText(path);
            else
                chooser->selectFile(path);
            static_cast<QDialog*>(chooser)->accept();
        });
        form->FlatSpeedButton1()->click();
        // The form's File field holds the chosen path before OK is clicked.
        fileText = form->File()->text();
        form->okButton()->click();
    });
    w.commands->OpenFile()->trigger();

    QCOMPARE(formCaption, QStringLiteral("Select File To Open"));
    QCOMPARE(chooserTitle, QStringLiteral("Select File To Open"));
    QCOMPARE(filters, (QStringList{"Html Documents (*.html)", "Htm Documents (*.htm)",
                                   "Text Documents (*.txt)", "All Files (*)"}));
    QCOMPARE(fileText, path);
    QCOMPARE(w.pool->slotCaption(1), path);
    // Only the first 17 characters are compared: the prefix before the path being opened.
    QCOMPARE(w.trayHint.left(17), QStringLiteral("Tavrilon-Opening "));
    QTRY_COMPARE_WITH_TIMEOUT(w.shows, 1, PageTimeout);
    // A local file is opened through its file URL.
    QCOMPARE(w.pool->browser(1)->currentUrl(), QUrl::fromLocalFile(path));
}

// QApplication, not a GUI-less application, because the tests create and show widgets.
TAV_TEST_MAIN(TestSlotPool, QApplication, TestMain::IsolatedHome | TestMain::WebEngine)

#include "tst_slotpool.moc"
