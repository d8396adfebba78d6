/*
 * Runs the whole application against a local TestHttpServer and checks what each way of starting a
 * search asks the network for and what it shows. Each test writes an engine catalogue, and
 * sometimes an engine properties file or a set file, into a fresh program folder before calling
 * start. start launches the application, waits for its launch ping and clears the recorded
 * requests. A search is then given through the clipboard, the search bar, the New Search dialog or
 * the search menu. The test then compares tabs, status texts, messages caught by the message box
 * sink, and the request targets the server recorded, with counter and favicon requests filtered
 * out by searchedPaths.
 */
#include "app/TMainForm.h"
#include "app/TavrilonApplication.h"
#include "browser/BrowserCommands.h"
#include "browser/RunAccounting.h"
#include "browser/SlotPool.h"
#include "browser/StatusDisplay.h"
#include "browser/WebBrowser.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/WebEngineSetup.h"
#include "search/SearchEntryPoints.h"
#include "search/SearchRun.h"
#include "search/TSearchForm.h"
#include "settings/SettingsStore.h"
#include "support/AppTestEnvironment.h"
#include "support/TestHttpServer.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineView>

namespace
{

// One catalogue row: profile, category and engine name, whether the engine is enabled, and an
// optional address template.
struct Engine {
    QString profile, category, name;
    bool enabled;
    QString url = {}; // empty: the test server's page named after the engine
};

// The query holds "#", "&", spaces and a non-ASCII letter, so a wrong encoding shows up in the
// recorded path. EncodedQuery is that query as a GET address carries it for a UTF-8 engine, with
// spaces as %20.
const QString Query = QStringLiteral("C# & AT&T zürich");
const QString EncodedQuery = QStringLiteral("C%23%20%26%20AT%26T%20z%C3%BCrich");

} // namespace

class TestSearchRun : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void enabledEnginesOfTheProfileInCatalogueOrder();
    void profileDifferingInCaseFindsNothing();
    void emptyClipboard();
    void moreThanThirtyEngines();
    void onlyWebAddressesOpen();
    void queryLength_data();
    void queryLength();
    void barSearches();
    void barWithEmptyBoxDoesNothing();
    void dialogProfileChangeThenCancel();
    void dialogEnterInProfileBoxConfirms();
    void searchMenuCaption_data();
    void searchMenuCaption();
    void dialogProfileIsTypedAsIs();
    void searchRightAfterASearchGetsEveryPage_data();
    void searchRightAfterASearchGetsEveryPage();
    void enginePropertiesShapeTheRequests();
    void keywordSearchesOneEngine_data();
    void keywordSearchesOneEngine();

private:
    void writeCatalogue(const QList<Engine>& engines);
    TMainForm* start();
    QStringList searchedPaths() const;

    // m_env owns the temporary program folder, m_server records every request, m_app is rebuilt by
    // start in each test, and m_messages collects the texts sent to message boxes.
    AppTestEnvironment m_env;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<TavrilonApplication> m_app;
    QStringList m_messages;
};

void TestSearchRun::init()
{
    // The program folder and settings are in place before start builds the application, so it
    // reads this test's catalogue and settings.
    ProgramFolder::setOverride(m_env.freshProgramFolder());
    m_server = std::make_unique<TestHttpServer>();
    m_messages.clear();
    // Texts meant for message boxes are collected in m_messages so a test can compare them.
    MessageBoxes::setSink([this](const QString& m) { m_messages << m; });
    m_env.setTray(true);
    // Counter pings go to the test server, where searchedPaths recognises them by their
    // "/halvoran/" prefix and leaves them out.
    WriteSetting("CounterServer", m_server->urlText(""));
    WriteSetting("HideInTray", "false");
}

void TestSearchRun::cleanup()
{
    // The application is destroyed first, while the sink set in init is still in place.
    m_app.reset();
    MessageBoxes::setSink({});
}

void TestSearchRun::writeCatalogue(const QList<Engine>& engines)
{
    // The file starts with a header row. The Private column is always False, and every row ends in
    // a comma before CRLF.
    QByteArray file = "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n";
    for (const Engine& e : engines) {
        // An engine without its own address gets a page named after it on the test server, with
        // "+" as the query placeholder. For example, engine "a" becomes /a?q=+&from=tavrilon.
        const QString url =
            e.url.isEmpty() ? m_server->urlText("/" + e.name + "?q=+&from=tavrilon") : e.url;
        file += QStringLiteral("\"%1\",\"%2\",\"%3\",\"%4\",\"False\",\"%5\",\r\n")
                    .arg(e.profile, e.category, e.name, url, e.enabled ? "True" : "False")
                    .toUtf8();
    }
    // chop(3) removes the last row's ",\r\n" and a bare CRLF is put back, so the final row has no
    // trailing comma. With no engines, the file is the header alone.
    if (!engines.isEmpty())
        file.chop(3), file += "\r\n";
    m_env.writeProgramFile("engines.dat", file);
}

TMainForm* TestSearchRun::start()
{
    m_app = std::make_unique<TavrilonApplication>();
    m_app->start();
    // The launch ping is out of the way before a test looks at the requests.
    [&] { QVERIFY(m_server->waitForRequest("/halvoran/halvoran.nsf/TavrilonLaunchCounter")); }();
    m_server->clearRequests();
    return m_app->mainForm();
}

QStringList TestSearchRun::searchedPaths() const
{
    QStringList paths;
    // Counter pings under /halvoran/ and favicon fetches are skipped, so only the engines' search
    // requests remain, in the order they arrived.
    for (const QString& target : m_server->requestTargets())
        if (!target.startsWith("/halvoran/") && !target.startsWith("/favicon"))
            paths << target;
    return paths;
}

void TestSearchRun::enabledEnginesOfTheProfileInCatalogueOrder()
{
    // Only a, c and d are enabled engines of THE WEB: b is disabled and e belongs to another
    // profile.
    writeCatalogue({{"THE WEB", "News", "a", true},
                    {"THE WEB", "News", "b", false},
                    {"OTHER", "General", "e", true},
                    {"THE WEB", "News", "c", true},
                    {"THE WEB", "General", "d", true}});
    TMainForm* form = start();
    QGuiApplication::clipboard()->setText(Query);
    m_server->clearRequests();
    form->SearchTheWebExecute();

    QCOMPARE(form->Edit1()->text(), Query);
    // d, filed under General, takes the first slot ahead of a and c under News, which keep their
    // catalogue order.
    QCOMPARE(form->PageControl1()->slotCaption(1), QString("d"));
    QCOMPARE(form->PageControl1()->slotCaption(2), QString("a"));
    QCOMPARE(form->PageControl1()->slotCaption(3), QString("c"));
    QCOMPARE(form->PageControl1()->visibleTabCount(), 3);
    QCOMPARE(form->status()->statusText(StatusPanel::State), QString("Searching..."));
    QCOMPARE(form->trayHint(), QString("Tavrilon-Searching"));
    QVERIFY(form->commands()->StopAll()->isEnabled());
    // The message reaches 3/3 only when every started page has finished; the state then drops back
    // to Idle.
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 3/3"), 30000);
    QCOMPARE(form->status()->statusText(StatusPanel::State), QString("Idle"));
    // One search gives exactly one search counter ping, whatever the number of engines.
    QVERIFY(m_server->requestCount("/halvoran/halvoran.nsf/TavrilonSearchCounter") == 1);
    QStringList paths = searchedPaths();
    // Requests can arrive in any order, so the paths are sorted before comparing.
    std::sort(paths.begin(), paths.end());
    const QString rest = "?q=" + EncodedQuery + "&from=tavrilon";
    QCOMPARE(paths, (QStringList{"/a" + rest, "/c" + rest, "/d" + rest}));
    QCOMPARE(form->accounting().RunKind(), RunType::Search);
}

void TestSearchRun::profileDifferingInCaseFindsNothing()
{
    writeCatalogue({{"THE WEB", "News", "a", true}});
    // The setting differs from the catalogue's "THE WEB" only in case. Profiles are matched
    // exactly, so no engine is chosen.
    WriteSetting("Default Profile", "the web");
    TMainForm* form = start();
    QGuiApplication::clipboard()->setText(Query);
    m_server->clearRequests();
    form->SearchTheWebExecute();
    QCOMPARE(form->status()->statusText(StatusPanel::Message),
             QString("No search engines in this profile."));
    QCOMPARE(form->status()->statusText(StatusPanel::State), QString("Idle"));
    QCOMPARE(form->trayHint(), QString("Tavrilon-Idle"));
    QCOMPARE(form->PageControl1()->visibleTabCount(), 0);
    // The search counter is pinged even though no engine was asked.
    QVERIFY(m_server->waitForRequest("/halvoran/halvoran.nsf/TavrilonSearchCounter"));
    QCOMPARE(searchedPaths(), QStringList());
}

void TestSearchRun::emptyClipboard()
{
    writeCatalogue({{"THE WEB", "News", "a", true}});
    TMainForm* form = start();
    form->Edit1()->setText("old query");
    // SearchTheWebExecute takes its query from the clipboard, so the old bar text does not count.
    QGuiApplication::clipboard()->clear();
    m_server->clearRequests();
    form->SearchTheWebExecute();
    QCOMPARE(m_messages, QStringList{SearchRun::emptyQueryMessage()});
    QCOMPARE(SearchRun::emptyQueryMessage(),
             QString("Searched string is empty.\n\nPlease enter a word or phrase to search in the "
                     "search box or \ncopy it to your clipboard."));
    // The bar is overwritten with the empty clipboard text. The counter ping still goes out, and
    // no tab opens.
    QCOMPARE(form->Edit1()->text(), QString());
    QVERIFY(m_server->waitForRequest("/halvoran/halvoran.nsf/TavrilonSearchCounter"));
    QCOMPARE(form->PageControl1()->visibleTabCount(), 0);
}

void TestSearchRun::moreThanThirtyEngines()
{
    QList<Engine> engines;
    // Names are zero-padded to two digits (7 gives "e07"), so they also sort in number order.
    for (int i = 1; i <= 31; ++i)
        engines.append({"THE WEB", "All", QStringLiteral("e%1").arg(i, 2, 10, QChar('0')), true});
    writeCatalogue(engines);
    TMainForm* form = start();
    QGuiApplication::clipboard()->setText("x");
    form->SearchTheWebExecute();
    // At most 30 tabs open. The 31st enabled engine gets no slot, and its page is never requested.
    QCOMPARE(form->PageControl1()->visibleTabCount(), 30);
    QCOMPARE(form->PageControl1()->slotCaption(30), QString("e30"));
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 30/30"), 60000);
    QCOMPARE(m_server->requestCount("/e31"), 0);
}

void TestSearchRun::onlyWebAddressesOpen()
{
    // Only http and https addresses open. The javascript: and file: engines are reported in the
    // status memo and left out of the expected count.
    writeCatalogue({{"THE WEB", "A", "a", true},
                    {"THE WEB", "B", "js", true, "javascript:document.title='+'"},
                    {"THE WEB", "C", "file", true, "file:///tmp/+"},
                    {"THE WEB", "D", "d", true}});
    TMainForm* form = start();
    QGuiApplication::clipboard()->setText("x y");
    form->SearchTheWebExecute();
    QCOMPARE(form->PageControl1()->visibleTabCount(), 2);
    QCOMPARE(form->PageControl1()->slotCaption(1), QString("a"));
    QCOMPARE(form->PageControl1()->slotCaption(2), QString("d"));
    QCOMPARE(form->accounting().expectedCount(), 2);
    // The memo shows each refused address with the query already put in place of "+", with the
    // space as %20.
    QCOMPARE(form->status()->statusMemoLines(),
             (QStringList{"file not opened: only http and https addresses open here "
                          "(file:///tmp/x%20y)",
                          "js not opened: only http and https addresses open here "
                          "(javascript:document.title='x%20y')"}));
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 2/2"), 30000);
    QCOMPARE(form->status()->statusText(StatusPanel::State), QString("Idle"));
    QStringList paths = searchedPaths();
    std::sort(paths.begin(), paths.end());
    QCOMPARE(paths, (QStringList{"/a?q=x%20y&from=tavrilon", "/d?q=x%20y&from=tavrilon"}));
}

void TestSearchRun::queryLength_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("opens");
    // 2,001 UTF-16 units, but 2,000 characters: the last one is outside the basic plane.
    QTest::newRow("2,000 characters open")
        << QString(1999, u'q') + QStringLiteral("\U0001F600") << true;
    QTest::newRow("2,001 characters are refused") << QString(2001, u'q') << false;
}

void TestSearchRun::queryLength()
{
    QFETCH(QString, query);
    QFETCH(bool, opens);
    writeCatalogue({{"THE WEB", "News", "a", true}});
    TMainForm* form = start();
    QGuiApplication::clipboard()->setText(query);
    form->SearchTheWebExecute();
    if (opens) {
        QCOMPARE(m_messages, QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                                  QString("Downloaded 1/1"), 30000);
        QCOMPARE(searchedPaths().size(), 1);
        return;
    }
    // An overlong query is refused before any engine is asked: nothing opens and nothing is
    // expected, but the counter ping still goes out.
    QCOMPARE(m_messages, QStringList{"Searched string is too long.\n\n"
                                     "Please search for at most 2000 characters."});
    QCOMPARE(form->PageControl1()->visibleTabCount(), 0);
    QCOMPARE(form->accounting().expectedCount(), 0);
    QVERIFY(m_server->waitForRequest("/halvoran/halvoran.nsf/TavrilonSearchCounter"));
    QCOMPARE(searchedPaths(), QStringList());
}

void TestSearchRun::barSearches()
{
    writeCatalogue({{"THE WEB", "News", "a", true}});
    TMainForm* form = start();
    // Enter in the bar searches the bar's own text rather than the clipboard, and copies that text
    // to the clipboard.
    QGuiApplication::clipboard()->setText("something else");
    form->Edit1()->setText(Query);
    QTest::keyClick(form->Edit1(), Qt::Key_Return);
    QCOMPARE(QGuiApplication::clipboard()->text(), Query);
    QVERIFY(m_server->waitForRequest("/a?q=" + EncodedQuery));
}

void TestSearchRun::barWithEmptyBoxDoesNothing()
{
    writeCatalogue({{"THE WEB", "News", "a", true}});
    TMainForm* form = start();
    QGuiApplication::clipboard()->setText("keep me");
    m_server->clearRequests();
    form->Edit1()->clear();
    // Neither the button nor Enter does anything with an empty box: no message appears, the
    // clipboard keeps its text and no request reaches the server. qWait leaves time for a late
    // request to show up.
    form->BitBtn1()->click();
    QTest::keyClick(form->Edit1(), Qt::Key_Return);
    QTest::qWait(300);
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("keep me"));
    QCOMPARE(m_server->requestCount("/"), 0);
}

void TestSearchRun::dialogProfileChangeThenCancel()
{
    writeCatalogue({{"THE WEB", "News", "a", true}, {"OTHER", "News", "b", true}});
    WriteSetting("Default Profile", "THE WEB");
    TMainForm* form = start();
    QStringList offered;
    // trigger opens the dialog modally and returns only once it closes, so this zero-delay timer
    // runs inside the dialog's event loop and drives the dialog from there.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<TSearchForm*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        for (int i = 0; i < dialog->Combo()->count(); ++i)
            offered << dialog->Combo()->itemText(i);
        QCOMPARE(dialog->Combo()->currentText(), QString("THE WEB"));
        dialog->Edit1()->setText("query");
        dialog->Combo()->setEditText("OTHER");
        dialog->reject();
    });
    form->action(MainAction::NewSearch)->trigger();
    // The dialog offers the catalogue's profiles sorted, with the default profile selected.
    QCOMPARE(offered, (QStringList{"OTHER", "THE WEB"}));
    // Typing a profile name in the dialog saves it as the default at once, even though the dialog
    // is cancelled. The form's current profile and the bar's box stay as they were.
    QCOMPARE(form->status()->statusText(StatusPanel::Message), QString("Actual profile is OTHER."));
    QCOMPARE(ReadSetting("Default Profile"), QString("OTHER"));
    QCOMPARE(form->currentProfile(), QString("THE WEB"));
    QCOMPARE(form->Combo()->currentText(), QString("THE WEB"));
    QCOMPARE(form->PageControl1()->visibleTabCount(), 0);
}

void TestSearchRun::dialogEnterInProfileBoxConfirms()
{
    writeCatalogue({{"THE WEB", "News", "a", true}, {"OTHER", "News", "b", true}});
    TMainForm* form = start();
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<TSearchForm*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->Edit1()->setText(Query);
        dialog->Combo()->setEditText("OTHER");
        // Enter in the profile box confirms the whole dialog, not just the edit.
        QTest::keyClick(dialog->Combo()->lineEdit(), Qt::Key_Return);
    });
    form->action(MainAction::NewSearch)->trigger();
    // Confirming makes OTHER the current profile and copies the query to the clipboard, so only
    // OTHER's engine b is searched.
    QCOMPARE(form->currentProfile(), QString("OTHER"));
    QCOMPARE(QGuiApplication::clipboard()->text(), Query);
    QCOMPARE(form->Combo()->currentText(), QString("THE WEB")); // the bar keeps its text
    QVERIFY(m_server->waitForRequest("/b?q=" + EncodedQuery));
    QCOMPARE(form->PageControl1()->slotCaption(1), QString("b"));
}

void TestSearchRun::searchMenuCaption_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("caption"); // empty: the entry is hidden
    // Up to 10 characters are shown whole. Longer text keeps its first 7 characters plus "...", so
    // the 11 characters "0123456789A" give "0123456...".
    QTest::newRow("10 characters whole") << "0123456789"
                                         << "Search For '0123456789'";
    QTest::newRow("11 characters cut") << "0123456789A"
                                       << "Search For '0123456...'";
    // Characters are counted as code points, so an emoji in 10th place counts once and is shown
    // whole.
    QTest::newRow("10 characters with one outside the basic plane whole")
        << QStringLiteral("012345678\U0001F600")
        << QStringLiteral("Search For '012345678\U0001F600'");
    // Here the emoji is the 7th of 11 characters, so the cut after 7 keeps it whole instead of
    // splitting its UTF-16 pair.
    QTest::newRow("a cut never splits a character")
        << QStringLiteral("012345\U0001F600789A")
        << QStringLiteral("Search For '012345\U0001F600...'");
    // In an action's text, "&" marks a shortcut letter, so it is doubled to show literally.
    QTest::newRow("ampersand shown as itself") << "AT&T"
                                               << "Search For 'AT&&T'";
    QTest::newRow("empty clipboard") << ""
                                     << "";
}

void TestSearchRun::searchMenuCaption()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, caption);
    // A catalogue with only the header is enough, since the caption needs no engines.
    writeCatalogue({});
    TMainForm* form = start();
    if (clipboard.isEmpty())
        QGuiApplication::clipboard()->clear();
    else
        QGuiApplication::clipboard()->setText(clipboard);
    // The popup handler runs before the entry is read, because it is what sets the entry's text
    // and visibility.
    form->searchEntryPoints()->SearchPopupPopup();
    QAction* entry = form->searchEntryPoints()->SearchClipboardPM();
    QCOMPARE(entry->isVisible(), !caption.isEmpty());
    if (!caption.isEmpty())
        QCOMPARE(entry->text(), caption);
    // The New Search entry stays first in the menu whatever the clipboard holds.
    QCOMPARE(form->SearchPopup()->actions().first()->text(), QString("&New Search..."));
}

void TestSearchRun::dialogProfileIsTypedAsIs()
{
    QStringList told;
    // The callback receives each profile text as it changes, so told records every intermediate
    // state of the box.
    TSearchForm dialog(nullptr, [&](const QString& profile) { told << profile; });
    dialog.FormShow({"BETA", "THE WEB"}, "BETA");
    dialog.show();
    // Typed with the focus in the box, as the user types: completion only acts there.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Combo()->setFocus();
    QTRY_VERIFY(dialog.Combo()->lineEdit()->hasFocus());
    // selectAll makes the typed keys replace "BETA" instead of adding to it.
    dialog.Combo()->lineEdit()->selectAll();
    QTest::keyClicks(dialog.Combo(), "th");
    // Though the offered "THE WEB" begins with the same letters in another case, the box keeps
    // exactly what was typed, and the callback saw "t" and then "th".
    QCOMPARE(dialog.Combo()->currentText(), QString("th"));
    QCOMPARE(told, (QStringList{"t", "th"}));
}

void TestSearchRun::searchRightAfterASearchGetsEveryPage_data()
{
    QTest::addColumn<bool>("setFirst");
    QTest::addColumn<bool>("setLoaded");
    QTest::newRow("fresh window") << false << false;
    QTest::newRow("set closed while loading") << true << false;
    QTest::newRow("set closed once loaded") << true << true;
}

// A second search given before the first one's pages arrive replaces them all: every engine is
// asked again, and a tab is counted for the page of the second search only.
void TestSearchRun::searchRightAfterASearchGetsEveryPage()
{
    QFETCH(bool, setFirst);
    QFETCH(bool, setLoaded);
    QList<Engine> engines;
    for (int i = 1; i <= 30; ++i) {
        const QString name = QStringLiteral("e%1").arg(i, 2, 10, QChar('0'));
        engines.append({"THE WEB", "All", name, true});
        // Each engine page is held back 300 ms, so the second search is given while the first
        // search's pages are still on their way.
        m_server->setDelay("/" + name, 300);
    }
    writeCatalogue(engines);
    QStringList sites, addresses;
    for (int i = 1; i <= 5; ++i) {
        sites << QStringLiteral("s%1").arg(i);
        addresses << m_server->urlText("/" + sites.last());
        // Set pages either answer at once, and so are loaded before their tabs close, or are held
        // back 2 seconds and are still loading when closed.
        m_server->setDelay("/" + sites.last(), setLoaded ? 0 : 2000);
    }
    // The set file holds the set name, its site names joined by commas, and their addresses in the
    // same order, one per CRLF-ended line.
    m_env.writeProgramFile("setspub.inf", ("Five\r\n" + sites.join(',') + "\r\n" +
                                           addresses.join(',') + "\r\n")
                                              .toUtf8());
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    if (setFirst) {
        form->LaunchWebSet("Five");
        QCOMPARE(pool->visibleTabCount(), 5);
        if (setLoaded)
            QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                                      QString("Downloaded 5/5"), 30000);
        else
            QVERIFY(m_server->waitForRequest("/s5"));
        // Closing the five set tabs leaves no visible tab before the searches start.
        for (int i = 0; i < 5; ++i)
            pool->closeCurrentTab();
        QCOMPARE(pool->visibleTabCount(), 0);
    }
    m_server->clearRequests();
    QGuiApplication::clipboard()->setText("alpha");
    form->SearchTheWebExecute();
    QGuiApplication::clipboard()->setText("beta");
    form->SearchTheWebExecute();
    QCOMPARE(pool->visibleTabCount(), 30);
    // 30/30 means only the second search's pages are counted, not those of the first search or of
    // the set.
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 30/30"), 60000);
    // Each engine is asked for "beta" exactly once, shows that address and ends with the finished
    // tab image.
    for (int i = 1; i <= 30; ++i) {
        const QString target =
            QStringLiteral("/e%1?q=beta&from=tavrilon").arg(i, 2, 10, QChar('0'));
        QVERIFY2(m_server->requestCount(target) == 1, qPrintable(target));
        QCOMPARE(pool->browser(i)->view()->url(), m_server->url(target));
        QCOMPARE(pool->tabImage(i), TabImage::Finished);
    }
}

namespace
{
// Header of engprops.dat: for each engine, named by profile, category and engine, the request
// method, form parameters, input charset, keyword and icon.
const QByteArray PropertiesHeader = "\"Profile\",\"Category\",\"Engine\",\"Method\","
                                    "\"Parameters\",\"InputEncoding\",\"Keyword\",\"Icon\",\r\n";
} // namespace

void TestSearchRun::enginePropertiesShapeTheRequests()
{
    // GET engines put the query at "+" in their template, while POST engines use a bare address.
    writeCatalogue({{"THE WEB", "Web", "get8", true, m_server->urlText("/get8?q=+&n=1")},
                    {"THE WEB", "Web", "get1251", true, m_server->urlText("/get1251?q=+&n=1")},
                    {"THE WEB", "Web", "post8", true, m_server->urlText("/post8")},
                    {"THE WEB", "Web", "post1251", true, m_server->urlText("/post1251")}});
    // get8 has no properties row. get1251 is a GET in windows-1251, and post8 and post1251 send a
    // form with q={searchTerms} and lang=ru in UTF-8 and windows-1251.
    m_env.writeProgramFile(
        "engprops.dat",
        PropertiesHeader +
            "\"THE WEB\",\"Web\",\"get1251\",\"GET\",\"\",\"windows-1251\",\"\",\"\",\r\n"
            "\"THE WEB\",\"Web\",\"post1251\",\"POST\",\"q=%%7BsearchTerms%%7D&lang=ru\","
            "\"windows-1251\",\"\",\"\",\r\n"
            "\"THE WEB\",\"Web\",\"post8\",\"POST\",\"q=%%7BsearchTerms%%7D&lang=ru\",\"UTF-8\","
            "\"\",\"\"\r\n");
    TMainForm* form = start();
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Привет, C# & мир"));
    form->SearchTheWebExecute();
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 4/4"), 30000);
    // No engine may be refused, which would show as a "not opened" memo line.
    for (const QString& line : form->status()->statusMemoLines())
        QVERIFY2(!line.contains("not opened"), qPrintable(line));

    const QByteArray get8 = m_server->rawRequest("/get8");
    // The engine without properties still sends its GET query in UTF-8, with the comma as %2C and
    // spaces as %20.
    QVERIFY(get8.startsWith("GET /get8?q=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82%2C%20C%23%20%26%20"
                            "%D0%BC%D0%B8%D1%80&n=1 HTTP/1.1\r\n"));
    const QByteArray get1251 = m_server->rawRequest("/get1251");
    QVERIFY(get1251.startsWith(
        "GET /get1251?q=%CF%F0%E8%E2%E5%F2%2C%20C%23%20%26%20%EC%E8%F0&n=1 HTTP/1.1\r\n"));
    struct Post {
        QString path;
        QByteArray body;
    };
    // POST bodies use "+" for spaces and percent-encode the comma, "#" and "&" in each engine's
    // charset, while the address carries no query.
    for (const Post& post :
         {Post{"/post8", "q=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82%2C+C%23+%26+%D0%BC%D0%B8%D1%80"
                         "&lang=ru"},
          Post{"/post1251", "q=%CF%F0%E8%E2%E5%F2%2C+C%23+%26+%EC%E8%F0&lang=ru"}}) {
        const QByteArray raw = m_server->rawRequest(post.path);
        // raw is passed as the failure message, so a failing check prints the whole request.
        QVERIFY2(raw.startsWith("POST " + post.path.toLatin1() + " HTTP/1.1\r\n"), raw.constData());
        QVERIFY2(raw.contains("\r\nContent-Type: application/x-www-form-urlencoded\r\n"),
                 raw.constData());
        QCOMPARE(TestHttpServer::requestBody(raw), post.body);
    }
}

void TestSearchRun::keywordSearchesOneEngine_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("paths");
    // "!bb" names engine b of the current profile, which is searched alone with the remaining
    // words even though the catalogue disables it.
    QTest::newRow("keyword of a disabled engine")
        << "!bb green tea" << QStringList{"/b?q=green%20tea&from=tavrilon"};
    // Keyword cc belongs to an engine of another profile, so it is not matched. The whole typed
    // text, with "!" encoded as %21, goes to the profile's only enabled engine, a.
    QTest::newRow("keyword of another profile")
        << "!cc green tea" << QStringList{"/a?q=%21cc%20green%20tea&from=tavrilon"};
    QTest::newRow("unknown keyword") << "!zz tea" << QStringList{"/a?q=%21zz%20tea&from=tavrilon"};
}

void TestSearchRun::keywordSearchesOneEngine()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, paths);
    writeCatalogue({{"THE WEB", "News", "a", true},
                    {"THE WEB", "News", "b", false},
                    {"OTHER", "News", "c", true}});
    m_env.writeProgramFile("engprops.dat",
                           PropertiesHeader +
                               "\"OTHER\",\"News\",\"c\",\"GET\",\"\",\"UTF-8\",\"cc\",\"\",\r\n"
                               "\"THE WEB\",\"News\",\"b\",\"GET\",\"\",\"UTF-8\",\"bb\",\"\"\r\n");
    WriteSetting("Default Profile", "THE WEB");
    TMainForm* form = start();
    form->Edit1()->setText(typed);
    QTest::keyClick(form->Edit1(), Qt::Key_Return);
    // Every row ends with exactly one page loaded, whether the keyword matched or not.
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 1/1"), 30000);
    QCOMPARE(searchedPaths(), paths);
}

TAV_TEST_MAIN(TestSearchRun, QApplication, TestMain::WebEngine)

#include "tst_searchrun.moc"
