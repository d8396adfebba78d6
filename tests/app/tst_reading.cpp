/*
 * Drives the whole application in-process against a local HTTP server to check reading features:
 * the run details dialog opened from the status memo, marking of search words in loaded pages,
 * find across all tabs, and the side-by-side view. Each test writes an engines.dat catalogue into
 * a fresh program folder, starts a TavrilonApplication through start(), searches, and waits for
 * the run accounting to settle before it checks tabs, files and page state. Message boxes are
 * routed into m_messages, which every test expects to stay empty. Page state is read back through
 * pageScript, which runs script inside a loaded page.
 */
#include "app/GuardedApplication.h"
#include "app/TMainForm.h"
#include "app/TavrilonApplication.h"
#include "browser/BrowserCommands.h"
#include "browser/EngineFigures.h"
#include "browser/FindInPagesBar.h"
#include "browser/QueryHighlighter.h"
#include "browser/RunAccounting.h"
#include "browser/RunDetails.h"
#include "browser/RunDetailsCommand.h"
#include "browser/RunDetailsDialog.h"
#include "browser/SideBySideView.h"
#include "browser/SlotPool.h"
#include "browser/StatusDisplay.h"
#include "browser/WebBrowser.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/SoundPlayer.h"
#include "platform/WebEngineSetup.h"
#include "settings/SettingsStore.h"
#include "support/AppTestEnvironment.h"
#include "support/ModalDriver.h"
#include "support/TestHttpServer.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextBlock>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

namespace
{

// There is no sound output here.
class SilentPlayer : public SoundPlayer
{
public:
    // Ignores the sound name; init() installs this player, so any sound the application asks for
    // does nothing.
    void play(const QString&) override {}
};

// Header row, then one CRLF-ended row per engine, all in profile THE WEB, category General, not
// private and enabled. For {"Good", url} the row is "THE
// WEB","General","Good","url","False","True". The Disable Engine check in runDetailsOfASearch
// looks for the Private and Enabled fields right after the URL, so it depends on this layout.
QByteArray catalogueOf(const QList<QPair<QString, QString>>& engines)
{
    QByteArray data = "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n";
    for (const auto& [name, url] : engines)
        data += "\"THE WEB\",\"General\",\"" + name.toUtf8() + "\",\"" + url.toUtf8() +
                "\",\"False\",\"True\"\r\n";
    return data;
}

// The rows of the details list: engine name -> the texts of its columns.
QHash<QString, QStringList> rowsOf(QTreeWidget* list)
{
    // Keyed by the first column; if two rows share an engine name, the later one replaces the
    // earlier.
    QHash<QString, QStringList> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList texts;
        for (int c = 0; c < list->columnCount(); ++c)
            texts << list->topLevelItem(i)->text(c);
        rows.insert(texts.first(), texts);
    }
    return rows;
}

// Returns the first top-level row whose first column equals engine, or nullptr when there is none;
// callers verify the result.
QTreeWidgetItem* rowNamed(QTreeWidget* list, const QString& engine)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == engine)
            return list->topLevelItem(i);
    }
    return nullptr;
}

// Runs the script in the page's own world and gives its answer.
QVariant pageScript(SlotPool* pool, int slot, const QString& script)
{
    // The answer may come after the wait has given up; it then lands here, not on the stack.
    auto answer = std::make_shared<std::optional<QVariant>>();
    // The result arrives asynchronously through the callback; the wait below keeps events flowing
    // until it comes.
    pool->browser(slot)->view()->page()->runJavaScript(
        script, [answer](const QVariant& value) { *answer = value; });
    // Waits up to 30 s. On timeout it returns a marker string, so the caller's comparison fails
    // with a readable value.
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, 30000))
        return QStringLiteral("<no answer>");
    // The first dereference goes through the shared pointer, the second through the filled
    // optional.
    return **answer;
}

// Collects the text of every mark element carrying data-tavrilon-mark, in document order, joined
// by '|'. With three marks this gives "Apple|apple|café"; with none it gives an empty string.
const QString MarkedWords = QStringLiteral(
    "Array.from(document.querySelectorAll('mark[data-tavrilon-mark]'), m => m.textContent)"
    ".join('|')");

// A page whose own script takes away, in its world, everything a marking script would use.
const QString WordsPage = QStringLiteral(
    "<html><head><title>Words</title><script>"
    "let clicks = 0;"
    "function clicked() { clicks++; document.getElementById('out').textContent = 'clicks: ' + "
    "clicks; }"
    "Document.prototype.createElement = function() { throw new Error('taken'); };"
    "Node.prototype.replaceChild = function() { throw new Error('taken'); };"
    "Text.prototype.splitText = function() { throw new Error('taken'); };"
    "window.RegExp = function() { throw new Error('taken'); };"
    "</script></head><body>"
    "<p id=\"text\">Apple pie and apple PIE, pineapple; caf\u00e9 or cafe.</p>"
    "<button id=\"b\" onclick=\"clicked()\">Click</button><p id=\"out\">clicks: 0</p>"
    "<textarea>apple</textarea>"
    "</body></html>");

} // namespace

// Qt Test runs each private slot as one test, calling init() before it and cleanup() after it.
class TestReading : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void runDetailsOfASearch();
    void searchWordsAreMarkedAndTakenOff();
    void findInAllPages();
    void escapeClosesFindInAllPagesDuringARun();
    void pagesSideBySide();

private:
    // Creates and starts a new application in m_app, replacing any earlier one, and returns its
    // main form. Tests call it only after writing engines.dat.
    TMainForm* start();

    // Hands out a fresh program folder per test and reads and writes files in it.
    AppTestEnvironment m_env;
    // Owned until cleanup() resets it.
    std::unique_ptr<TavrilonApplication> m_app;
    // Text of every message box the application tried to show during the current test.
    QStringList m_messages;
    SilentPlayer m_sound;
};

void TestReading::init()
{
    // A fresh folder per test, so catalogue and statistics files from one test never reach the
    // next.
    ProgramFolder::setOverride(m_env.freshProgramFolder());
    m_messages.clear();
    // Boxes go to this sink and are not shown. Each test ends by comparing m_messages with an
    // empty list, so any box fails it.
    MessageBoxes::setSink([this](const QString& m) { m_messages << m; });
    SoundPlayer::setInstance(&m_sound);
    // Written before start() is called, so it is in place when the application starts.
    WriteSetting("HideInTray", "false");
}

void TestReading::cleanup()
{
    // Pending whenModal handlers are cancelled before the application they target is destroyed.
    cancelModalWaits();
    m_app.reset();
    // The player and the sink are removed only after the application is gone.
    SoundPlayer::setInstance(nullptr);
    MessageBoxes::setSink({});
}

TMainForm* TestReading::start()
{
    m_app = std::make_unique<TavrilonApplication>();
    m_app->start();
    return m_app->mainForm();
}

void TestReading::runDetailsOfASearch()
{
    TestHttpServer server;
    // Broken answers with status 500 and Hanging never answers, so the run ends with one page
    // loaded, one failed and one left waiting.
    server.setPage("/broken", "<html><body>Internal error</body></html>", 500);
    server.setNeverAnswer("/hanging");
    m_env.writeProgramFile("engines.dat",
                           catalogueOf({{"Good", server.urlText("/good?q=+")},
                                        {"Broken", server.urlText("/broken?q=+")},
                                        {"Hanging", server.urlText("/hanging?q=+")}}));
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    form->searchFor("word");
    // Slots are numbered from 1 in catalogue order: 1 is Good, 2 is Broken, 3 is Hanging.
    QTRY_COMPARE_WITH_TIMEOUT(pool->tabImage(1), TabImage::Finished, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(pool->tabImage(2), TabImage::Failed, 30000);
    // Hanging's request must have reached the server before the stop, so that the stop finds its
    // page waiting.
    QVERIFY(server.waitForRequest("/hanging?q=word"));
    // The first byte comes from the page itself, a moment after it has loaded.
    QTRY_VERIFY_WITH_TIMEOUT(form->accounting().details().page(1).firstByteMs >= 0, 15000);
    // Stopping ends the run at once, which the next line checks; Hanging's page is then recorded
    // as stopped.
    form->commands()->StopAll()->trigger();
    QVERIFY(!form->accounting().runInProgress());

    // The summary line of the run in the status memo opens the details.
    QPlainTextEdit* memo = form->status()->StatusMemo();
    // Walks the memo block by block to the run's summary line. On failure the whole memo text is
    // printed.
    QTextBlock summary = memo->document()->firstBlock();
    while (summary.isValid() && !summary.text().contains("pages failed"))
        summary = summary.next();
    QVERIFY2(summary.isValid(), qPrintable(memo->toPlainText()));
    // Two of three pages failed, each listed with its reason: the HTTP status, or "stopped".
    QCOMPARE(summary.text(), QString("2 of 3 pages failed: Broken (HTTP 500), Hanging (stopped)"));
    QTextCursor cursor(summary);
    // Screen rectangle of the summary line; the click below lands near its middle.
    const QRect line = memo->cursorRect(cursor);

    QHash<QString, QStringList> rows;
    bool opened = false;
    // Registered before the click. The click opens the dialog, and its handler is what inspects
    // the dialog and clicks in it.
    whenModal<RunDetailsDialog>([&](RunDetailsDialog* dialog) {
        opened = true;
        rows = rowsOf(dialog->list());
        QTreeWidgetItem* broken = rowNamed(dialog->list(), "Broken");
        QVERIFY(broken);
        // Selecting Broken enables Disable Engine; clicking it should switch the engine off in
        // engines.dat.
        dialog->list()->setCurrentItem(broken);
        QVERIFY(dialog->disableButton()->isEnabled());
        dialog->disableButton()->click();
        // Hanging's page never came, but its tab is there to look at.
        dialog->list()->setCurrentItem(rowNamed(dialog->list(), "Hanging"));
        QVERIFY(dialog->openButton()->isEnabled());
        // The test next waits until no modal widget is left, so the dialog must be closed by this
        // point.
        dialog->openButton()->click();
    });
    // A left click on the summary line opens the run details dialog.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, line.center() + QPoint(4, 0));
    QTRY_VERIFY_WITH_TIMEOUT(opened, 10000);
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // The rows were copied when the dialog opened, before any button was pressed, so they show the
    // run as it ended.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows["Good"][RunDetailsDialog::ResultColumn], QString("loaded"));
    QCOMPARE(rows["Good"][RunDetailsDialog::StatusColumn], QString("OK"));
    // Times are shown in seconds with a trailing " s"; only the unit is checked because the value
    // varies.
    QVERIFY(rows["Good"][RunDetailsDialog::FirstByteColumn].endsWith(" s"));
    QVERIFY(rows["Good"][RunDetailsDialog::LoadedColumn].endsWith(" s"));
    QCOMPARE(rows["Good"][RunDetailsDialog::RecentColumn],
             QString("no failure in the last search"));
    QCOMPARE(rows["Broken"][RunDetailsDialog::ResultColumn], QString("failed: HTTP 500"));
    QCOMPARE(rows["Broken"][RunDetailsDialog::StatusColumn], QString("500"));
    // A page that failed has no load time.
    QCOMPARE(rows["Broken"][RunDetailsDialog::LoadedColumn], QString());
    QCOMPARE(rows["Broken"][RunDetailsDialog::RecentColumn], QString("failed the last search"));
    QCOMPARE(rows["Hanging"][RunDetailsDialog::ResultColumn], QString("stopped"));
    // Hanging never sent a byte, so it has neither a status nor a first-byte time.
    QCOMPARE(rows["Hanging"][RunDetailsDialog::StatusColumn], QString());
    QCOMPARE(rows["Hanging"][RunDetailsDialog::FirstByteColumn], QString());
    // A page the user stopped says nothing about its engine.
    QCOMPARE(rows["Hanging"][RunDetailsDialog::RecentColumn], QString());

    // Open Page brought Hanging's tab forward; Disable Engine switched Broken off in the file.
    QCOMPARE(pool->activeSlot(), 3);
    // Disable Engine rewrote the catalogue: Broken's Enabled field is now False, while Good's
    // stays True.
    const QByteArray engines = m_env.readProgramFile("engines.dat");
    QVERIFY2(engines.contains("\"Broken\",\"" + server.urlText("/broken?q=+").toUtf8() +
                              "\",\"False\",\"False\""),
             engines.constData());
    QVERIFY(engines.contains("\"Good\",\"" + server.urlText("/good?q=+").toUtf8() +
                             "\",\"False\",\"True\""));

    // The next search leaves Broken out, and the figures file holds both searches' engines.
    server.clearRequests();
    // Second search; from here the server's request log holds only this search's requests.
    form->searchFor("again");
    QTRY_COMPARE_WITH_TIMEOUT(pool->tabImage(1), TabImage::Finished, 30000);
    form->commands()->StopAll()->trigger();
    // No request reached /broken, so the disabled engine is left out.
    QCOMPARE(server.requestCount("/broken"), 0);
    // Good has an entry for each of the two searches and Broken one for the first search. Hanging
    // has none, because a stopped page is not recorded against its engine.
    const EngineFigures figures = EngineFigures::read(m_env.programFile("enginestats.json"));
    QCOMPARE(figures.entries("Good").size(), 2);
    QCOMPARE(figures.entries("Broken").size(), 1);
    QCOMPARE(figures.entries("Hanging").size(), 0);
    QCOMPARE(m_messages, QStringList());
}

void TestReading::searchWordsAreMarkedAndTakenOff()
{
    TestHttpServer server;
    // /words serves WordsPage, which takes away createElement, replaceChild, splitText and RegExp
    // in the page's own world. Marking still works, so it does not use the page's copies of them.
    server.setPage("/words", WordsPage);
    m_env.writeProgramFile("engines.dat", catalogueOf({{"Words", server.urlText("/words?q=+")},
                                                       {"Other", server.urlText("/other?q=+")}}));
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    // The action is found by its object name, which is also its settings key.
    QAction* highlight = form->findChild<QAction*>("HighlightSearchWords");
    QVERIFY(highlight);
    QVERIFY(highlight->isCheckable());
    QVERIFY(highlight->isChecked()); // on when nothing is set
    QCOMPARE(highlight->text(), QString("&Highlight Search Words"));

    // The query carries a script of its own: its words are marked, none of it runs.
    const QString query = QStringLiteral("apple caf\u00e9'\");document.title=1;//");
    // The quote characters and the script text inside the query must be treated as words. The
    // unchanged title checked below shows that none of it ran.
    form->searchFor(query);
    QTRY_VERIFY_WITH_TIMEOUT(!form->accounting().runInProgress(), 30000);
    // Matching ignores case but needs whole words: both "Apple" and "apple" are marked,
    // "pineapple" and the unaccented "cafe" are not, and "apple" inside the textarea is not
    // marked.
    QTRY_COMPARE_WITH_TIMEOUT(pageScript(pool, 1, MarkedWords).toString(),
                              QString("Apple|apple|caf\u00e9"), 10000);
    QCOMPARE(pageScript(pool, 1, "document.title").toString(), QString("Words"));
    // The marks wrap text without changing it; the paragraph's text is exactly as served.
    QCOMPARE(pageScript(pool, 1, "document.getElementById('text').textContent").toString(),
             QString("Apple pie and apple PIE, pineapple; caf\u00e9 or cafe."));
    // The page's own script still works.
    QCOMPARE(pageScript(pool, 1,
                        "document.getElementById('b').click();"
                        "document.getElementById('out').textContent")
                 .toString(),
             QString("clicks: 1"));

    // Switched off: the marks are gone and the text is one piece again, as it came.
    highlight->trigger();
    // Switching the action off stores the setting as the text "false".
    QCOMPARE(ReadSetting("HighlightSearchWords"), QString("false"));
    QTRY_COMPARE_WITH_TIMEOUT(pageScript(pool, 1, MarkedWords).toString(), QString(), 10000);
    // A single child node shows the text pieces split by marking were joined back into one.
    QCOMPARE(pageScript(pool, 1, "document.getElementById('text').childNodes.length").toInt(), 1);
    QCOMPARE(pageScript(pool, 1, "document.getElementById('text').textContent").toString(),
             QString("Apple pie and apple PIE, pineapple; caf\u00e9 or cafe."));

    // A search while it is off marks nothing; switched on, the pages loaded are marked.
    form->searchFor("pie");
    QTRY_VERIFY_WITH_TIMEOUT(!form->accounting().runInProgress(), 30000);
    // Gives any late marking 300 ms to appear before checking that nothing was marked.
    QTest::qWait(300);
    QCOMPARE(pageScript(pool, 1, MarkedWords).toString(), QString());
    highlight->trigger();
    QCOMPARE(ReadSetting("HighlightSearchWords"), QString("true"));
    // Switching on marks the pages already loaded; "pie" matches "pie" and "PIE" but not
    // "pineapple".
    QTRY_COMPARE_WITH_TIMEOUT(pageScript(pool, 1, MarkedWords).toString(), QString("pie|PIE"),
                              10000);
    // This is the page loaded by the "pie" search, not the one clicked earlier, and marking it
    // pressed nothing.
    QCOMPARE(pageScript(pool, 1, "document.getElementById('out').textContent").toString(),
             QString("clicks: 0"));
    QCOMPARE(m_messages, QStringList());
}

void TestReading::findInAllPages()
{
    TestHttpServer server;
    // Counting here ignores case and finds the word inside other words: "wolf", "Wolf" and
    // "werewolf" give One 3 matches.
    server.setPage("/one", "<html><body><p>The wolf met a Wolf and a werewolf.</p></body></html>");
    server.setPage("/two", "<html><body><p>No animals here.</p></body></html>");
    // A page that allows no script at all is counted all the same.
    server.setPage("/three", "<html><head><meta http-equiv=\"Content-Security-Policy\" "
                             "content=\"script-src 'none'\"></head>"
                             "<body><p>A wolf pack.</p><p>Another wolf.</p></body></html>");
    // The engine name holds an ampersand; the caption shows it doubled, "R&&D Two", so Qt draws a
    // literal & and not a shortcut.
    m_env.writeProgramFile("engines.dat", catalogueOf({{"One", server.urlText("/one?q=+")},
                                                       {"R&D Two", server.urlText("/two?q=+")},
                                                       {"Three", server.urlText("/three?q=+")}}));
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    form->searchFor("animals");
    QTRY_VERIFY_WITH_TIMEOUT(!form->accounting().runInProgress(), 30000);
    // Slot 1 goes in front. Caption indexes start at 0, so tab index 0 is slot 1.
    pool->activateSlot(1);
    QStringList captions;
    for (int index = 0; index < 3; ++index)
        captions << pool->tabText(index);
    QCOMPARE(captions, (QStringList{"One", "R&&D Two", "Three"}));

    // The key shortcut below reaches the form only once its window is active.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    FindInPagesBar* bar = form->findInPages();
    QCOMPARE(bar->action()->text(), QString("Find in All Pages..."));
    // Ctrl+Shift+F opens the bar and puts focus in its field.
    QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(bar->isVisible());
    QTRY_VERIFY(bar->edit()->hasFocus());
    QTest::keyClicks(bar->edit(), "wolf");
    // Three matches in One plus two in Three make 5 matches in 2 of the 3 pages.
    QTRY_COMPARE_WITH_TIMEOUT(bar->summary(), QString("5 matches in 2 of 3 pages"), 10000);
    QTRY_COMPARE(pool->tabText(0), QString("One (3)"));
    QTRY_COMPARE(pool->tabText(1), QString("R&&D Two (0)"));
    QTRY_COMPARE(pool->tabText(2), QString("Three (2)"));
    // The tab without a match is dimmed; the others keep their colour.
    QVERIFY(pool->tabBar()->tabTextColor(1).isValid());
    QVERIFY(!pool->tabBar()->tabTextColor(0).isValid());
    // Match numbers are counted from 1 for each slot; typing the text selects slot 1's first
    // match.
    QCOMPARE(bar->activeMatch(1), 1);

    // Enter walks the matches of the tab in front, then crosses to the next tab with a match.
    QTest::keyClick(bar->edit(), Qt::Key_Return);
    // Each Enter advances the current slot's match, 1 to 2 to 3.
    QTRY_COMPARE(bar->activeMatch(1), 2);
    QTest::keyClick(bar->edit(), Qt::Key_Return);
    QTRY_COMPARE(bar->activeMatch(1), 3);
    QTest::keyClick(bar->edit(), Qt::Key_Return);
    // After slot 1's third match the walk skips slot 2, which has no match, and goes to slot 3.
    QTRY_COMPARE(pool->activeSlot(), 3);
    QTRY_COMPARE(bar->activeMatch(3), 1);
    QTest::keyClick(bar->edit(), Qt::Key_Return);
    QTRY_COMPARE(bar->activeMatch(3), 2);
    // Round the end, past the tab without a match.
    QTest::keyClick(bar->edit(), Qt::Key_Return);
    QTRY_COMPARE(pool->activeSlot(), 1);
    QTRY_COMPARE(bar->activeMatch(1), 1);
    // Shift+Enter goes back from the first match to the last one of the tab before.
    QTest::keyClick(bar->edit(), Qt::Key_Return, Qt::ShiftModifier);
    QTRY_COMPARE(pool->activeSlot(), 3);
    QTRY_COMPARE(bar->activeMatch(3), 2);

    // Escape: the bar goes and every caption is as it was.
    QTest::keyClick(bar->edit(), Qt::Key_Escape);
    // Escape hides the bar at once, without waiting.
    QVERIFY(!bar->isVisible());
    // All three captions lose their counts and any dimming colour.
    for (int index = 0; index < 3; ++index) {
        QCOMPARE(pool->tabText(index), captions[index]);
        QVERIFY(!pool->tabBar()->tabTextColor(index).isValid());
    }
    QCOMPARE(m_messages, QStringList());
}

// While a run is on, Escape is also the key that stops the page in front: in the field of the
// bar it closes the bar and stops nothing.
void TestReading::escapeClosesFindInAllPagesDuringARun()
{
    TestHttpServer server;
    server.setPage("/one", "<html><body><p>A wolf.</p></body></html>");
    // Hanging's page never answers, so the run stays in progress for the rest of the test.
    server.setNeverAnswer("/hanging");
    m_env.writeProgramFile("engines.dat", catalogueOf({{"One", server.urlText("/one?q=+")},
                                                       {"Hanging", server.urlText("/hanging?q=+")}}));
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    form->searchFor("animals");
    // One's page has finished while the run is still on, waiting for Hanging.
    QTRY_COMPARE_WITH_TIMEOUT(pool->tabImage(1), TabImage::Finished, 30000);
    QVERIFY(form->accounting().runInProgress());
    pool->activateSlot(1);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    FindInPagesBar* bar = form->findInPages();
    QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(bar->edit()->hasFocus());
    QTest::keyClicks(bar->edit(), "wolf");
    // The count in One's caption shows that the find has run.
    QTRY_COMPARE_WITH_TIMEOUT(pool->tabText(0), QString("One (1)"), 10000);
    QTest::keyClick(bar->edit(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    // Closing the bar restores the caption straight away.
    QCOMPARE(pool->tabText(0), QString("One"));
    // Hanging's page is still awaited and the run is still on: Escape stopped no page.
    QVERIFY(form->accounting().awaitingPage(2));
    QVERIFY(form->accounting().runInProgress());
    QCOMPARE(m_messages, QStringList());
}

void TestReading::pagesSideBySide()
{
    TestHttpServer server;
    QList<QPair<QString, QString>> engines;
    // Four engines in slots 1 to 4, each at a path named after it, such as /North.
    for (const char* name : {"North", "East", "South", "West"})
        engines.append({name, server.urlText(QStringLiteral("/%1?q=+").arg(name))});
    m_env.writeProgramFile("engines.dat", catalogueOf(engines));
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    form->searchFor("compass");
    QTRY_VERIFY_WITH_TIMEOUT(!form->accounting().runInProgress(), 30000);
    // Cleared so that the final check sees only requests made after the search.
    server.clearRequests();
    pool->activateSlot(1);

    SideBySideView* side = form->sideBySide();
    QCOMPARE(side->action()->text(), QString("Side by Side"));
    side->action()->trigger();
    QVERIFY(side->action()->isChecked());
    // Entering the view groups the slot in front with the two after it: {1, 2, 3}.
    QCOMPARE(side->group(), (QList<int>{1, 2, 3}));
    QTRY_VERIFY(side->isVisible());
    QStringList captions;
    // Captions come from the labels named SideBySideCaption, in child order, one per grouped page.
    for (QLabel* label : side->findChildren<QLabel*>("SideBySideCaption"))
        captions << label->text();
    QCOMPARE(captions, (QStringList{"North", "East", "South"}));
    for (int slot = 1; slot <= 3; ++slot) {
        QWebEngineView* view = pool->browser(slot)->view();
        // Each grouped page's view is moved into the side-by-side widget and gets real width.
        QVERIFY(side->isAncestorOf(view));
        QTRY_VERIFY(view->isVisible());
        QVERIFY(view->width() > 20);
    }
    // Side by side, not on top of each other.
    const int left1 = pool->browser(1)->view()->mapTo(side, QPoint()).x();
    const int left2 = pool->browser(2)->view()->mapTo(side, QPoint()).x();
    const int left3 = pool->browser(3)->view()->mapTo(side, QPoint()).x();
    QVERIFY(left1 < left2 && left2 < left3);

    // The tab key moves the group along.
    form->commands()->NextTab()->trigger();
    // Moving to the next tab shifts the group by one, to {2, 3, 4}. Slot 1's view goes back into
    // its own browser widget.
    QCOMPARE(pool->activeSlot(), 2);
    QCOMPARE(side->group(), (QList<int>{2, 3, 4}));
    QVERIFY(!side->isAncestorOf(pool->browser(1)->view()));
    QCOMPARE(pool->browser(1)->view()->parentWidget(), pool->browser(1));

    // Tabs picked with Ctrl+click make the group.
    side->action()->trigger();
    // The view is left first, so the Ctrl+clicks below pick tabs instead of changing the group in
    // place.
    QVERIFY(!side->isVisible());
    // Slot 4 is picked first, then slot 1, by Ctrl+clicking the middle of each tab.
    for (int slot : {4, 1}) {
        const QRect tab = pool->slotTabRect(slot);
        QTest::mouseClick(pool->tabBar(), Qt::LeftButton, Qt::ControlModifier, tab.center());
    }
    // Picks are kept in click order.
    QCOMPARE(side->picked(), (QList<int>{4, 1}));
    QCOMPARE(pool->activeSlot(), 2); // a pick does not change the tab in front
    side->action()->trigger();
    // The group built from the picks is in slot order, not pick order: {1, 4}.
    QCOMPARE(side->group(), (QList<int>{1, 4}));

    // Leaving puts every page back in its tab, as it was, without asking the server again.
    side->action()->trigger();
    // The second trigger leaves the view and unchecks the action.
    QVERIFY(!side->action()->isChecked());
    QVERIFY(!side->isVisible());
    // Every view is back in its own browser widget and still on its page. Slot n holds engines[n -
    // 1], so slot 2 is at /East.
    for (int slot = 1; slot <= 4; ++slot) {
        QCOMPARE(pool->browser(slot)->view()->parentWidget(), pool->browser(slot));
        QCOMPARE(pageScript(pool, slot, "location.pathname").toString(),
                 QStringLiteral("/") + engines[slot - 1].first);
    }
    // Showing slot 3 and waiting 500 ms brings no request to the server: moving views between
    // widgets reloaded nothing.
    pool->activateSlot(3);
    QTRY_VERIFY(pool->browser(3)->view()->isVisible());
    QTest::qWait(500);
    QCOMPARE(server.requests(), QStringList());
    QCOMPARE(m_messages, QStringList());
}

TAV_TEST_MAIN(TestReading, GuardedApplication, TestMain::WebEngine)

#include "tst_reading.moc"
