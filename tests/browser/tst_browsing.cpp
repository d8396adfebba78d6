// Browsing in the program's own main window: failed pages, pages left out, reused slots, and the
// tab habits (closing and switching tabs from the keyboard, find in page, links into new tabs).
#include "app/TMainForm.h"
#include "app/TavrilonApplication.h"
#include "browser/BrowserCommands.h"
#include "browser/FindBar.h"
#include "browser/RunAccounting.h"
#include "browser/SlotPool.h"
#include "browser/StatusDisplay.h"
#include "browser/WebBrowser.h"
#include "browser/WrappingTabBar.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/WebEngineSetup.h"
#include "settings/SettingsStore.h"
#include "support/AppTestEnvironment.h"
#include "support/DesktopTools.h"
#include "support/ModalDriver.h"
#include "support/TestHttpServer.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlatformSurfaceEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QTabBar>
#include <QTcpServer>
#include <QTimer>
#include <QToolTip>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

namespace
{

constexpr int PageTimeout = 30000;

struct Engine {
    QString name;
    QString url; // the URL template, "+" where the query goes
};

// A port on which nobody listens.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// The page's document as the engine holds it now.
QString pageHtml(WebBrowser* browser)
{
    if (!browser->view())
        return QString();
    QString html = QStringLiteral("<no answer>");
    QEventLoop loop;
    browser->view()->page()->toHtml([&](const QString& text) {
        html = text;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return html;
}

// Counts the native windows destroyed under a top-level window: switching a window to the
// browser engine's way of drawing re-creates it, which shows as a blank window.
class SurfaceWatch : public QObject
{
public:
    int destroyed = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            ++destroyed;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestBrowsing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void failedPagesAreMarkedAndNamed();
    void enginesBeyondTheSlotsAreNamed();
    void reusedSlotNeverShowsTheOldPage();
    void firstPageDoesNotRecreateTheWindow();
    void middleClickAndCtrlWCloseAsTheRightClick();
    void tabKeysSwitchVisibleTabs();
    void findInPage();
    void linksForNewTabsTakeTheNextFreeSlot();
    void copyPageAddress();
    void thirtyTabsWrapIntoView();
    void pageKeysActOnThePageInFront();
    void escapeStopsThePageUnlessTheFindBarHasIt();
    void closeButtonsAndReopeningClosedTabs();
    void requestedPagesComeToTheFront();
    void openInDefaultBrowser();

private:
    void writeCatalogue(const QList<Engine>& engines);
    TMainForm* start();
    // Activates the main window and waits until it really has the keyboard.
    void focus(TMainForm* form);

    AppTestEnvironment m_env;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<TavrilonApplication> m_app;
    QStringList m_messages;
};

void TestBrowsing::init()
{
    ProgramFolder::setOverride(m_env.freshProgramFolder());
    m_server = std::make_unique<TestHttpServer>();
    m_messages.clear();
    MessageBoxes::setSink([this](const QString& m) { m_messages << m; });
    WriteSetting("HideInTray", "false");
}

void TestBrowsing::cleanup()
{
    cancelModalWaits();
    m_app.reset();
    m_server->dropHeldConnections();
    MessageBoxes::setSink({});
}

void TestBrowsing::writeCatalogue(const QList<Engine>& engines)
{
    QByteArray file = "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n";
    for (const Engine& e : engines)
        file += QStringLiteral("\"THE WEB\",\"General\",\"%1\",\"%2\",\"False\",\"True\",\r\n")
                    .arg(e.name, e.url)
                    .toUtf8();
    if (!engines.isEmpty())
        file.chop(3), file += "\r\n";
    m_env.writeProgramFile("engines.dat", file);
}

TMainForm* TestBrowsing::start()
{
    m_app = std::make_unique<TavrilonApplication>();
    m_app->start();
    TMainForm* form = m_app->mainForm();
    form->ShowExecute();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(form)); }();
    return form;
}

void TestBrowsing::focus(TMainForm* form)
{
    form->activateWindow();
    QVERIFY(xdotool({"windowactivate", "--sync", QString::number(form->winId())}) ||
            xdotool({"windowfocus", "--sync", QString::number(form->winId())}));
    QTRY_VERIFY_WITH_TIMEOUT(form->isActiveWindow(), 10000);
}

void TestBrowsing::failedPagesAreMarkedAndNamed()
{
    m_server->setPage("/good", "<html><body>results</body></html>");
    m_server->setPage("/broken", "<html><body>oops</body></html>", 500);
    m_server->setPage("/missing", "<html><body>no such page</body></html>", 404);
    const QString dead = QStringLiteral("http://127.0.0.1:%1/dead?q=+").arg(closedPort());
    writeCatalogue({{"Good", m_server->urlText("/good?q=+")},
                    {"Server Error", m_server->urlText("/broken?q=+")},
                    {"Not Found", m_server->urlText("/missing?q=+")},
                    {"Dead Port", dead}});
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    QGuiApplication::clipboard()->setText("cars");
    form->SearchTheWebExecute();

    // Failed pages still count: the run completes with every page in.
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::State), QString("Idle"),
                              PageTimeout);
    QCOMPARE(form->status()->statusText(StatusPanel::Message), QString("Downloaded 4/4"));
    QCOMPARE(pool->tabImage(1), TabImage::Finished);
    QCOMPARE(pool->tabImage(2), TabImage::Failed);
    QCOMPARE(pool->tabImage(3), TabImage::Failed);
    QCOMPARE(pool->tabImage(4), TabImage::Failed);
    QCOMPARE(pool->tabToolTip(0), "Good\n" + m_server->urlText("/good?q=cars"));
    QCOMPARE(pool->tabToolTip(1),
             "Server Error\n" + m_server->urlText("/broken?q=cars") + "\nFailed: HTTP 500");
    QCOMPARE(pool->tabToolTip(2),
             "Not Found\n" + m_server->urlText("/missing?q=cars") + "\nFailed: HTTP 404");
    QCOMPARE(pool->tabToolTip(3),
             "Dead Port\n" + QString(dead).replace("+", "cars") + "\nFailed: connection refused");
    const QStringList memo = form->status()->statusMemoLines();
    QVERIFY2(memo.contains("3 of 4 pages failed: Server Error (HTTP 500), Not Found (HTTP 404), "
                           "Dead Port (connection refused)"),
             qPrintable(memo.join(" | ")));

    // A page that never answers and is stopped with Stop All is named as stopped.
    m_server->setNeverAnswer("/good");
    form->SearchTheWebExecute();
    QVERIFY(m_server->waitForRequest("/good?q=cars", PageTimeout));
    QTRY_COMPARE_WITH_TIMEOUT(form->accounting().downloadedCount(), 3, PageTimeout);
    form->commands()->StopAll()->trigger();
    QCOMPARE(form->status()->statusText(StatusPanel::Message), QString("Stopped."));
    QCOMPARE(pool->tabImage(1), TabImage::Failed);
    QCOMPARE(pool->tabToolTip(0),
             "Good\n" + m_server->urlText("/good?q=cars") + "\nFailed: stopped");
    QCOMPARE(form->status()->statusMemoLines().first(),
             QString("4 of 4 pages failed: Good (stopped), Server Error (HTTP 500), Not Found "
                     "(HTTP 404), Dead Port (connection refused)"));
}

void TestBrowsing::enginesBeyondTheSlotsAreNamed()
{
    QList<Engine> engines;
    for (int i = 1; i <= 34; ++i)
        engines.append({QStringLiteral("Engine %1").arg(i), m_server->urlText("/e?q=+")});
    writeCatalogue(engines);
    TMainForm* form = start();
    QGuiApplication::clipboard()->setText("x");
    form->SearchTheWebExecute();
    QCOMPARE(form->PageControl1()->visibleTabCount(), 30);
    QCOMPARE(form->status()->statusMemoLines().last(),
             QString("34 engines enabled; 30 opened; not opened: Engine 31, Engine 32, Engine 33, "
                     "Engine 34"));
    // The run still completes with the pages it opened.
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 30/30"), 120000);
    QVERIFY(form->status()->statusMemoLines().contains(
        "34 engines enabled; 30 opened; not opened: Engine 31, Engine 32, Engine 33, Engine 34"));

    // A run that fits has no such line.
    writeCatalogue({{"Only", m_server->urlText("/e?q=+")}});
    m_app.reset();
    form = start();
    form->SearchTheWebExecute();
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 1/1"), PageTimeout);
    for (const QString& line : form->status()->statusMemoLines())
        QVERIFY2(!line.contains("not opened"), qPrintable(line));
}

void TestBrowsing::reusedSlotNeverShowsTheOldPage()
{
    m_server->setPage("/engine",
                      "<html><body style=\"background: #c00\"><p>OLD RESULTS</p></body></html>");
    writeCatalogue({{"Engine", m_server->urlText("/engine?q=+")}});
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    QGuiApplication::clipboard()->setText("first");
    form->SearchTheWebExecute();
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 1/1"), PageTimeout);
    QVERIFY(pageHtml(pool->browser(1)).contains("OLD RESULTS"));

    // The next run's page never arrives: the slot is empty meanwhile, not the old page.
    m_server->setNeverAnswer("/engine");
    QGuiApplication::clipboard()->setText("second");
    form->SearchTheWebExecute();
    const QUrl second = m_server->url("/engine?q=second");
    QCOMPARE(pool->browser(1)->currentUrl(), second);
    QVERIFY(m_server->waitForRequest("/engine?q=second", PageTimeout));
    QTRY_VERIFY_WITH_TIMEOUT(!pageHtml(pool->browser(1)).contains("OLD RESULTS"), 10000);
    QTest::qWait(500);
    QVERIFY(!pageHtml(pool->browser(1)).contains("OLD RESULTS"));
    QCOMPARE(pool->tabImage(1), TabImage::Loading);

    // Stopped before it arrived: still empty, marked failed, and still the new address.
    QCOMPARE(pool->activeSlot(), 1);
    form->commands()->Stop()->trigger();
    QCOMPARE(pool->tabImage(1), TabImage::Failed);
    QTest::qWait(500);
    QVERIFY(!pageHtml(pool->browser(1)).contains("OLD RESULTS"));
    QCOMPARE(pool->browser(1)->currentUrl(), second);
    QCOMPARE(pool->tabToolTip(0), "Engine\n" + second.toString() + "\nFailed: stopped");
}

void TestBrowsing::firstPageDoesNotRecreateTheWindow()
{
    writeCatalogue({{"Engine", m_server->urlText("/engine?q=+")}});
    TMainForm* form = start();
    QWindow* window = form->windowHandle();
    QVERIFY(window);
    SurfaceWatch watch;
    window->installEventFilter(&watch);
    const WId before = form->winId();

    QGuiApplication::clipboard()->setText("first");
    form->SearchTheWebExecute();
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 1/1"), PageTimeout);
    QTest::qWait(500);
    QCOMPARE(watch.destroyed, 0);
    QCOMPARE(form->windowHandle(), window);
    QCOMPARE(form->winId(), before);
}

void TestBrowsing::middleClickAndCtrlWCloseAsTheRightClick()
{
    m_server->setNeverAnswer("/hang");
    writeCatalogue({{"One", m_server->urlText("/one?q=+")},
                    {"Two", m_server->urlText("/two?q=+")},
                    {"Hanging", m_server->urlText("/hang?q=+")}});
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    QGuiApplication::clipboard()->setText("q");
    form->SearchTheWebExecute();
    QTRY_COMPARE_WITH_TIMEOUT(form->accounting().downloadedCount(), 2, PageTimeout);

    // A finished tab closed with the middle button: both counts go down.
    QTabBar* bar = pool->tabBar();
    QTest::mouseClick(bar, Qt::MiddleButton, {}, pool->slotTabRect(2).center());
    QVERIFY(!pool->isSlotVisible(2));
    QCOMPARE(form->accounting().downloadedCount(), 1);
    QCOMPARE(form->accounting().expectedCount(), 2);
    QCOMPARE(form->status()->statusText(StatusPanel::Message), QString());

    // Ctrl+W on the page still loading: nothing is left to wait for, the run completes.
    pool->activateSlot(3);
    focus(form);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(xdotool({"key", "ctrl+w"}));
    QTRY_VERIFY_WITH_TIMEOUT(!pool->isSlotVisible(3), 10000);
    QCOMPARE(form->status()->statusText(StatusPanel::State), QString("Idle"));
    QCOMPARE(form->accounting().expectedCount(), 0);
    QCOMPARE(pool->visibleTabCount(), 1);

    // Closing the last tab with Ctrl+W ends as the right click does: Close All and Stop All are
    // switched off, the window is idle.
    QVERIFY(form->commands()->CloseAll()->isEnabled());
    QVERIFY(xdotool({"key", "ctrl+w"}));
    QTRY_COMPARE_WITH_TIMEOUT(pool->visibleTabCount(), 0, 10000);
    QVERIFY(!form->commands()->CloseAll()->isEnabled());
    QVERIFY(!form->commands()->StopAll()->isEnabled());
    QCOMPARE(form->status()->statusText(StatusPanel::State), QString("Idle"));
    QCOMPARE(form->status()->statusText(StatusPanel::Message), QString());
}

void TestBrowsing::tabKeysSwitchVisibleTabs()
{
    writeCatalogue({{"A", m_server->urlText("/a?q=+")},
                    {"B", m_server->urlText("/b?q=+")},
                    {"C", m_server->urlText("/c?q=+")},
                    {"D", m_server->urlText("/d?q=+")}});
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    QGuiApplication::clipboard()->setText("q");
    form->SearchTheWebExecute();
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 4/4"), PageTimeout);
    QTabBar* bar = pool->tabBar();
    QTest::mouseClick(bar, Qt::RightButton, {}, pool->slotTabRect(3).center()); // C goes
    pool->activateSlot(1);
    focus(form);
    if (QTest::currentTestFailed())
        return;

    const QList<std::pair<QString, int>> steps{
        {"ctrl+Tab", 2},       {"ctrl+Tab", 4},       {"ctrl+Tab", 1},
        {"ctrl+shift+Tab", 4}, {"ctrl+shift+Tab", 2}, {"ctrl+Next", 4},
        {"ctrl+Prior", 2},     {"ctrl+Prior", 1},     {"ctrl+Prior", 4}};
    for (const auto& [keys, slot] : steps) {
        QVERIFY(xdotool({"key", keys}));
        QTRY_COMPARE_WITH_TIMEOUT(pool->activeSlot(), slot, 10000);
    }
}

void TestBrowsing::findInPage()
{
    m_server->setPage("/fruit", "<html><body><p>apple pear</p><p>apple</p><p>Apple pie</p>"
                                "</body></html>");
    writeCatalogue({{"Fruit", m_server->urlText("/fruit?q=+")}});
    TMainForm* form = start();
    QGuiApplication::clipboard()->setText("q");
    form->SearchTheWebExecute();
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 1/1"), PageTimeout);
    FindBar* bar = form->commands()->findBar();
    QVERIFY(bar->isHidden());
    focus(form);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(xdotool({"key", "ctrl+f"}));
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(bar->edit()->hasFocus(), 10000);
    QVERIFY(xdotool({"type", "--delay", "50", "apple"}));
    QTRY_COMPARE_WITH_TIMEOUT(bar->edit()->text(), QString("apple"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(bar->countText(), QString("1 of 3"), 10000);
    QVERIFY(xdotool({"key", "Return"}));
    QTRY_COMPARE_WITH_TIMEOUT(bar->countText(), QString("2 of 3"), 10000);
    QVERIFY(xdotool({"key", "Return"}));
    QTRY_COMPARE_WITH_TIMEOUT(bar->countText(), QString("3 of 3"), 10000);
    QVERIFY(xdotool({"key", "Return"}));
    QTRY_COMPARE_WITH_TIMEOUT(bar->countText(), QString("1 of 3"), 10000);
    QVERIFY(xdotool({"key", "shift+Return"}));
    QTRY_COMPARE_WITH_TIMEOUT(bar->countText(), QString("3 of 3"), 10000);
    // F3 and Shift+F3 go on from the match selected, as Enter and Shift+Enter do.
    QVERIFY(xdotool({"key", "F3"}));
    QTRY_COMPARE_WITH_TIMEOUT(bar->countText(), QString("1 of 3"), 10000);
    QVERIFY(xdotool({"key", "shift+F3"}));
    QTRY_COMPARE_WITH_TIMEOUT(bar->countText(), QString("3 of 3"), 10000);
    QVERIFY(!bar->showsNoMatch());
    const QColor normal = bar->edit()->palette().color(QPalette::Base);
    bar->edit()->clear();
    QVERIFY(xdotool({"type", "--delay", "50", "kiwi"}));
    QTRY_COMPARE_WITH_TIMEOUT(bar->countText(), QString("No matches"), 10000);
    // Nothing matches: the field turns red.
    QVERIFY(bar->showsNoMatch());
    QCOMPARE(bar->edit()->palette().color(QPalette::Base), QColor(255, 102, 102));
    QVERIFY(xdotool({"key", "BackSpace", "BackSpace", "BackSpace", "BackSpace"}));
    QVERIFY(xdotool({"type", "--delay", "50", "pear"}));
    QTRY_COMPARE_WITH_TIMEOUT(bar->countText(), QString("1 of 1"), 10000);
    QVERIFY(!bar->showsNoMatch());
    QCOMPARE(bar->edit()->palette().color(QPalette::Base), normal);
    QVERIFY(xdotool({"key", "Escape"}));
    QTRY_VERIFY_WITH_TIMEOUT(bar->isHidden(), 10000);
    // F3 with the bar closed opens it again, as Ctrl+F does.
    QVERIFY(xdotool({"key", "F3"}));
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(bar->edit()->hasFocus(), 10000);
}

void TestBrowsing::linksForNewTabsTakeTheNextFreeSlot()
{
    m_server->setPage("/links",
                      "<html><head><style>body { margin: 0 } a { display: block; width: 300px; "
                      "height: 150px; background: #ccd }</style></head><body>"
                      "<a id=\"blank\" href=\"/target-blank\" target=\"_blank\">new</a>"
                      "<a id=\"menu\" href=\"/from-menu\">menu</a></body></html>");
    writeCatalogue(
        {{"Links", m_server->urlText("/links?q=+")}, {"Other", m_server->urlText("/other?q=+")}});
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    QGuiApplication::clipboard()->setText("q");
    form->SearchTheWebExecute();
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 2/2"), PageTimeout);
    pool->activateSlot(1);
    QWidget* page = pool->browser(1)->view()->focusProxy();
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->isVisible(), 10000);
    QTest::qWait(300);

    // target=_blank: slot 3, captioned with its address, loaded as a single page.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(100, 75));
    const QString blank = m_server->urlText("/target-blank");
    QTRY_VERIFY_WITH_TIMEOUT(pool->isSlotVisible(3), PageTimeout);
    QCOMPARE(pool->slotCaption(3), blank);
    // The tab the page asked for comes to the front.
    QCOMPARE(pool->activeSlot(), 3);
    QVERIFY(m_server->waitForRequest("/target-blank", PageTimeout));
    QCOMPARE(pool->browser(1)->currentUrl(), m_server->url("/links?q=q"));
    QCOMPARE(form->trayHint(), "Tavrilon-Opening " + blank);

    // "Open link in new tab" and "Open link in new window" from the page's menu: each takes the
    // slot after the tabs visible.
    const QList<std::pair<QString, int>> entries{{"Open link in new tab", 4},
                                                 {"Open link in new window", 5}};
    for (const auto& [entry, slot] : entries) {
        pool->activateSlot(1);
        QTest::qWait(300);
        QTest::mouseClick(page, Qt::RightButton, {}, QPoint(100, 225));
        QMenu* menu = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())),
                                 10000);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().remove('&').compare(entry, Qt::CaseInsensitive) == 0)
                chosen = action;
        QVERIFY2(chosen, qPrintable("the page's menu has no entry " + entry));
        chosen->trigger();
        menu->close();
        QTRY_VERIFY_WITH_TIMEOUT(pool->isSlotVisible(slot), PageTimeout);
        QCOMPARE(pool->slotCaption(slot), m_server->urlText("/from-menu"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount("/from-menu"), 2, PageTimeout);

    // Every slot in use: the link opens nothing and the status bar says why.
    for (int index = 0; index < SlotPool::SlotCount; ++index)
        pool->setTabVisible(index, true);
    pool->activateSlot(1);
    QTest::qWait(300);
    m_server->clearRequests();
    // Thirty tabs with their close buttons take rows of the page's height: the link is clicked
    // near its top.
    QVERIFY2(page->height() > 20, qPrintable(QString::number(page->height())));
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(100, 10));
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("All 30 tabs are in use: close one to open the link."),
                              10000);
    QTest::qWait(500);
    QCOMPARE(m_server->requestCount("/target-blank"), 0);
}

void TestBrowsing::copyPageAddress()
{
    writeCatalogue({{"A", m_server->urlText("/a?q=+")}, {"B", m_server->urlText("/b?q=+")}});
    TMainForm* form = start();
    QGuiApplication::clipboard()->setText("two words");
    form->SearchTheWebExecute();
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 2/2"), PageTimeout);
    form->PageControl1()->activateSlot(2);

    QAction* copy = form->commands()->CopyPageAddress();
    QCOMPARE(copy->text(), QString("Copy Page Address"));
    bool inEditMenu = false;
    for (QAction* menu : form->menuBar()->actions())
        if (menu->text() == "&Edit" && menu->menu()->actions().contains(copy))
            inEditMenu = true;
    QVERIFY(inEditMenu);
    copy->trigger();
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-o"});
    // The program answers xclip's request for the clipboard: its event loop must keep turning.
    QTRY_COMPARE_WITH_TIMEOUT(xclip.state(), QProcess::NotRunning, 10000);
    QCOMPARE(QString::fromUtf8(xclip.readAllStandardOutput()),
             m_server->urlText("/b?q=two%20words"));
}

void TestBrowsing::thirtyTabsWrapIntoView()
{
    QList<Engine> engines;
    for (int i = 1; i <= 30; ++i)
        engines.append({QStringLiteral("Search Engine %1").arg(i), m_server->urlText("/e?q=+")});
    writeCatalogue(engines);
    TMainForm* form = start();
    // The first window: two thirds of the 1280 x 1024 screen's area.
    QCOMPARE(form->size(), QSize(1045, 836));
    SlotPool* pool = form->PageControl1();
    QGuiApplication::clipboard()->setText("x");
    form->SearchTheWebExecute();
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 30/30"), 120000);

    auto* bar = qobject_cast<WrappingTabBar*>(pool->tabBar());
    QVERIFY(bar);
    QVERIFY2(bar->rowCount() > 1, qPrintable(QString::number(bar->rowCount())));
    // Every tab lies whole inside the bar, where it can be seen, and no two overlap.
    const QRegion seen = bar->visibleRegion();
    QList<QRect> rects;
    for (int slot = 1; slot <= 30; ++slot) {
        const QRect rect = pool->slotTabRect(slot);
        QVERIFY2(!rect.isEmpty(), qPrintable(QString::number(slot)));
        QVERIFY2(bar->rect().contains(rect), qPrintable(QString::number(slot)));
        QVERIFY2(seen.intersected(rect) == QRegion(rect), qPrintable(QString::number(slot)));
        for (const QRect& other : rects)
            QVERIFY2(!other.intersects(rect), qPrintable(QString::number(slot)));
        rects << rect;
        // Its close button lies on it, in whatever row it is.
        const QWidget* close = bar->tabButton(slot - 1, QTabBar::RightSide);
        QVERIFY(close);
        QTRY_VERIFY2(rect.contains(close->geometry()), qPrintable(QString::number(slot)));
    }

    // The first tab of the second row: a click brings it forward, the tool tip names it, the right
    // button closes it.
    int second = 0;
    for (int slot = 2; slot <= 30 && second == 0; ++slot)
        if (pool->slotTabRect(slot).top() > pool->slotTabRect(1).top())
            second = slot;
    QVERIFY(second > 0);
    const QPoint centre = pool->slotTabRect(second).center();
    QTest::mouseClick(bar, Qt::LeftButton, {}, centre);
    QCOMPARE(pool->activeSlot(), second);
    QHelpEvent help(QEvent::ToolTip, centre, bar->mapToGlobal(centre));
    QApplication::sendEvent(bar, &help);
    QTRY_COMPARE_WITH_TIMEOUT(
        QToolTip::text(),
        QStringLiteral("Search Engine %1\n").arg(second) + m_server->urlText("/e?q=x"), 5000);
    QTest::mouseClick(bar, Qt::RightButton, {}, centre);
    QVERIFY(!pool->isSlotVisible(second));
    QCOMPARE(pool->visibleTabCount(), 29);
    // The tab after it moves up into its place.
    QCOMPARE(pool->slotTabRect(second + 1).topLeft(), rects[second - 1].topLeft());
}

void TestBrowsing::pageKeysActOnThePageInFront()
{
    m_server->setLinkPage("/b", "/next");
    writeCatalogue({{"A", m_server->urlText("/a?q=+")},
                    {"B", m_server->urlText("/b?q=+")},
                    {"C", m_server->urlText("/c?q=+")}});
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    QGuiApplication::clipboard()->setText("q");
    form->SearchTheWebExecute();
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 3/3"), PageTimeout);

    // The Action menu shows the keys beside its entries.
    QCOMPARE(form->commands()->Refresh()->shortcuts(),
             (QList<QKeySequence>{QKeySequence("F5"), QKeySequence("Ctrl+R")}));
    QCOMPARE(form->commands()->GoBack()->shortcut(), QKeySequence("Alt+Left"));
    QCOMPARE(form->commands()->GoForward()->shortcut(), QKeySequence("Alt+Right"));
    QCOMPARE(form->commands()->Stop()->shortcut(), QKeySequence("Esc"));

    pool->activateSlot(2);
    focus(form);
    if (QTest::currentTestFailed())
        return;
    // F5 and Ctrl+R ask the server for the page in front again, and only for it.
    QCOMPARE(m_server->requestCount("/b?q=q"), 1);
    QVERIFY(xdotool({"key", "F5"}));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount("/b?q=q"), 2, PageTimeout);
    QVERIFY(xdotool({"key", "ctrl+r"}));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount("/b?q=q"), 3, PageTimeout);
    QCOMPARE(m_server->requestCount("/a?q=q"), 1);
    QCOMPARE(m_server->requestCount("/c?q=q"), 1);

    // Ctrl+digit: the Nth visible tab, Ctrl+9 the last; a number past the tabs changes nothing.
    QTest::mouseClick(pool->tabBar(), Qt::RightButton, {}, pool->slotTabRect(1).center());
    QVERIFY(!pool->isSlotVisible(1));
    const QList<std::pair<QString, int>> digits{{"ctrl+1", 2}, {"ctrl+9", 3}, {"ctrl+2", 3},
                                                {"ctrl+1", 2}, {"ctrl+3", 2}, {"ctrl+8", 2}};
    for (const auto& [key, slot] : digits) {
        QVERIFY(xdotool({"key", key}));
        QTRY_COMPARE_WITH_TIMEOUT(pool->activeSlot(), slot, 10000);
        QTest::qWait(100);
        QCOMPARE(pool->activeSlot(), slot);
    }

    // Zoom of the page in front, in steps, and back to its own size.
    WebBrowser* b = pool->browser(2);
    QCOMPARE(b->zoomFactor(), 1.0);
    QVERIFY(xdotool({"key", "ctrl+plus"}));
    QTRY_COMPARE_WITH_TIMEOUT(b->zoomFactor(), 1.1, 10000);
    QVERIFY(xdotool({"key", "ctrl+equal"}));
    QTRY_COMPARE_WITH_TIMEOUT(b->zoomFactor(), 1.25, 10000);
    QVERIFY(xdotool({"key", "ctrl+minus"}));
    QTRY_COMPARE_WITH_TIMEOUT(b->zoomFactor(), 1.1, 10000);
    QVERIFY(xdotool({"key", "ctrl+0"}));
    QTRY_COMPARE_WITH_TIMEOUT(b->zoomFactor(), 1.0, 10000);
    QCOMPARE(pool->browser(3)->zoomFactor(), 1.0);

    // Alt+Left and Alt+Right walk the tab's history: a link followed in the page, then back.
    QWidget* page = b->view()->focusProxy();
    QVERIFY(page);
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(m_server->waitForRequest("/next", PageTimeout));
    QTRY_COMPARE_WITH_TIMEOUT(pool->slotAddress(2), m_server->url("/next"), PageTimeout);
    QVERIFY(xdotool({"key", "alt+Left"}));
    QTRY_COMPARE_WITH_TIMEOUT(pool->slotAddress(2), m_server->url("/b?q=q"), PageTimeout);
    QVERIFY(xdotool({"key", "alt+Right"}));
    QTRY_COMPARE_WITH_TIMEOUT(pool->slotAddress(2), m_server->url("/next"), PageTimeout);
}

void TestBrowsing::escapeStopsThePageUnlessTheFindBarHasIt()
{
    m_server->setNeverAnswer("/hang");
    writeCatalogue(
        {{"Quick", m_server->urlText("/quick?q=+")}, {"Hanging", m_server->urlText("/hang?q=+")}});
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    QGuiApplication::clipboard()->setText("q");
    form->SearchTheWebExecute();
    QTRY_COMPARE_WITH_TIMEOUT(form->accounting().downloadedCount(), 1, PageTimeout);
    QVERIFY(m_server->waitForRequest("/hang", PageTimeout));
    pool->activateSlot(2);
    focus(form);
    if (QTest::currentTestFailed())
        return;

    // Escape in the find bar closes the bar; the page goes on loading.
    QVERIFY(xdotool({"key", "ctrl+f"}));
    FindBar* bar = form->commands()->findBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->edit()->hasFocus(), 10000);
    QVERIFY(xdotool({"key", "Escape"}));
    QTRY_VERIFY_WITH_TIMEOUT(bar->isHidden(), 10000);
    QTest::qWait(300);
    QCOMPARE(pool->tabImage(2), TabImage::Loading);
    QCOMPARE(form->accounting().expectedCount(), 2);

    // Escape with no bar open stops the page in front: it counts as stopped, the run completes.
    QVERIFY(xdotool({"key", "Escape"}));
    QTRY_COMPARE_WITH_TIMEOUT(pool->tabImage(2), TabImage::Failed, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::State), QString("Idle"),
                              10000);
    QCOMPARE(form->accounting().failure(2), QString("stopped"));
}

void TestBrowsing::closeButtonsAndReopeningClosedTabs()
{
    writeCatalogue({{"One", m_server->urlText("/one?q=+")},
                    {"Two", m_server->urlText("/two?q=+")},
                    {"Three & Co", m_server->urlText("/three?q=+")}});
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    QGuiApplication::clipboard()->setText("q");
    form->SearchTheWebExecute();
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 3/3"), PageTimeout);

    // Each visible tab has a close button on it; a click closes the tab as the right button does.
    QTabBar* bar = pool->tabBar();
    for (int slot = 1; slot <= 3; ++slot) {
        QWidget* close = bar->tabButton(slot - 1, QTabBar::RightSide);
        QVERIFY(close);
        QTRY_VERIFY_WITH_TIMEOUT(close->isVisible(), 10000);
        QVERIFY2(pool->slotTabRect(slot).contains(close->geometry()),
                 qPrintable(QString::number(slot)));
        QCOMPARE(close->accessibleName(), QString("Close Tab"));
    }
    QTest::mouseClick(bar->tabButton(2, QTabBar::RightSide), Qt::LeftButton);
    QVERIFY(!pool->isSlotVisible(3));
    QVERIFY(!bar->tabButton(2, QTabBar::RightSide)->isVisible());
    // The tab after the closed one keeps its button on itself.
    QTest::mouseClick(bar->tabButton(0, QTabBar::RightSide), Qt::LeftButton);
    QVERIFY(!pool->isSlotVisible(1));
    QCOMPARE(pool->visibleTabCount(), 1);
    QVERIFY(pool->slotTabRect(2).contains(bar->tabButton(1, QTabBar::RightSide)->geometry()));

    // Ctrl+Shift+T: the tab closed last comes back in front, with its caption and address, in
    // the first free tab; the page still shown in tab 2 stays.
    focus(form);
    if (QTest::currentTestFailed())
        return;
    m_server->clearRequests();
    QVERIFY(xdotool({"key", "ctrl+shift+t"}));
    QTRY_VERIFY_WITH_TIMEOUT(pool->isSlotVisible(1), 10000);
    QCOMPARE(pool->slotCaption(1), QString("One"));
    QCOMPARE(pool->activeSlot(), 1);
    QVERIFY(m_server->waitForRequest("/one?q=q", PageTimeout));
    QTRY_COMPARE_WITH_TIMEOUT(pool->slotAddress(1), m_server->url("/one?q=q"), PageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(pool->tabImage(1), TabImage::Finished, PageTimeout);
    QCOMPARE(pool->slotCaption(2), QString("Two"));
    QVERIFY(xdotool({"key", "ctrl+shift+t"}));
    QTRY_VERIFY_WITH_TIMEOUT(pool->isSlotVisible(3), 10000);
    QCOMPARE(pool->visibleTabCount(), 3);
    QCOMPARE(pool->slotCaption(3), QString("Three & Co"));
    QCOMPARE(pool->tabText(2), QString("Three && Co"));
    QCOMPARE(pool->activeSlot(), 3);
    QVERIFY(m_server->waitForRequest("/three?q=q", PageTimeout));

    // Close All counts as closing: its tabs come back one by one, the last first.
    form->commands()->CloseAll()->trigger();
    QCOMPARE(pool->visibleTabCount(), 0);
    form->commands()->ReopenClosedTab()->trigger();
    QCOMPARE(pool->visibleTabCount(), 1);
    QVERIFY(pool->isVisible());
    QCOMPARE(pool->slotCaption(pool->activeSlot()), QString("Three & Co"));
    // Nothing closed is left once all came back: the key then does nothing.
    while (!pool->closedTabs().isEmpty())
        form->commands()->ReopenClosedTab()->trigger();
    const int open = pool->visibleTabCount();
    form->commands()->ReopenClosedTab()->trigger();
    QCOMPARE(pool->visibleTabCount(), open);
}

void TestBrowsing::requestedPagesComeToTheFront()
{
    writeCatalogue({{"A", m_server->urlText("/a?q=+")}, {"B", m_server->urlText("/b?q=+")}});
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    QGuiApplication::clipboard()->setText("q");
    form->SearchTheWebExecute();
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 2/2"), PageTimeout);
    pool->activateSlot(1);

    // --open: a new tab, in front.
    form->commands()->openInNewTab(m_server->urlText("/opened"));
    QVERIFY(pool->isSlotVisible(3));
    QCOMPARE(pool->activeSlot(), 3);

    // File > Open Web Page > in New Window, typed into the address dialog: its starting text is
    // selected, so the typing replaces it, and Enter opens the page in front.
    pool->activateSlot(1);
    bool typed = false;
    whenModal<QDialog>([&](QDialog* dialog) {
        typed = true;
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog)) {
            dialog->reject();
            return;
        }
        // A failed check below leaves no dialog waiting for a user.
        auto closeLeftOpen = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
        auto* edit = dialog->findChild<QLineEdit*>("Edit1");
        QTRY_COMPARE(edit->selectedText(), QString("http://"));
        QTRY_VERIFY(edit->hasFocus());
        // Typed into the focused field of the active dialog: the starting text is replaced.
        QTest::keyClicks(edit, m_server->urlText("/typed"));
        QCOMPARE(edit->text(), m_server->urlText("/typed"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(!dialog->isVisible());
    });
    form->commands()->NewWndOpenWebPage()->trigger();
    QVERIFY(typed);
    QVERIFY(pool->isSlotVisible(4));
    QCOMPARE(pool->slotCaption(4), m_server->urlText("/typed"));
    QCOMPARE(pool->activeSlot(), 4);
    QVERIFY(m_server->waitForRequest("/typed", PageTimeout));
}

// Stands in for the desktop's browser: records what the program hands it.
class DesktopBrowser : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void openUrl(const QUrl& url) { opened << url; }
};

void TestBrowsing::openInDefaultBrowser()
{
    writeCatalogue({{"A", m_server->urlText("/a?q=+")}, {"B", m_server->urlText("/b?q=+")}});
    DesktopBrowser desktop;
    QDesktopServices::setUrlHandler("http", &desktop, "openUrl");
    auto restore = qScopeGuard([] { QDesktopServices::unsetUrlHandler("http"); });
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    // No page in front: nothing to hand over.
    form->commands()->OpenInDefaultBrowser()->trigger();
    QCOMPARE(desktop.opened, QList<QUrl>());
    QGuiApplication::clipboard()->setText("two words");
    form->SearchTheWebExecute();
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 2/2"), PageTimeout);

    // From the Action menu: the address of the page in front.
    QAction* entry = form->commands()->OpenInDefaultBrowser();
    QCOMPARE(entry->text(), QString("Open in &Default Browser"));
    bool inActionMenu = false;
    for (QAction* menu : form->menuBar()->actions())
        if (menu->text() == "&Action" && menu->menu()->actions().contains(entry))
            inActionMenu = true;
    QVERIFY(inActionMenu);
    pool->activateSlot(2);
    entry->trigger();
    QCOMPARE(desktop.opened, QList<QUrl>{m_server->url("/b?q=two%20words")});

    // From the page's own menu.
    pool->activateSlot(1);
    QWidget* page = pool->browser(1)->view()->focusProxy();
    QTRY_VERIFY_WITH_TIMEOUT(page && page->isVisible(), 10000);
    QTest::qWait(300);
    QTest::mouseClick(page, Qt::RightButton, {}, QPoint(50, 50));
    QMenu* menu = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())),
                             10000);
    QVERIFY(menu->actions().contains(entry));
    menu->close();
    entry->trigger();
    QCOMPARE(desktop.opened.size(), 2);
    QCOMPARE(desktop.opened.last(), m_server->url("/a?q=two%20words"));
}

TAV_TEST_MAIN(TestBrowsing, QApplication, TestMain::WebEngine)

#include "tst_browsing.moc"
