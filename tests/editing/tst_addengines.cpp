// Engines added in the running program. "Add This Site's Search Engine...": a results page of
// the test server advertises its OpenSearch description; the program fetches it with the page's
// own profile, opens the engine editor filled in, adds the engine where the user puts it, and
// searches with it. "Import Engines...": a Chromium profile in the usual place.
#include "app/TMainForm.h"
#include "app/TavrilonApplication.h"
#include "browser/BrowserCommands.h"
#include "browser/SlotPool.h"
#include "browser/StatusDisplay.h"
#include "browser/WebBrowser.h"
#include "editing/CatalogueFixture.h"
#include "editing/TEngForm.h"
#include "editing/TImportForm.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/WebEngineSetup.h"
#include "settings/SettingsStore.h"
#include "support/AppTestEnvironment.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace
{

// A page whose link advertises an OpenSearch description at /osd.xml; loading it is what enables
// the Add This Site's Search Engine action.
const QString ResultsPage =
    "<html><head><title>Results</title>"
    "<link rel=\"search\" type=\"application/opensearchdescription+xml\" title=\"Loopback\" "
    "href=\"/osd.xml\"></head><body>results</body></html>";

// Builds the description the page links to: a POST engine named Loopback Catalogue with
// windows-1251 input, a {searchTerms} field and a fixed where field. Its template lies under base,
// so a search reaches this test's server.
QString description(const QString& base)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<OpenSearchDescription xmlns=\"http://a9.com/-/spec/opensearch/1.1/\">\n"
           "<ShortName>Loopback Catalogue</ShortName>\n"
           "<InputEncoding>windows-1251</InputEncoding>\n"
           "<Url type=\"text/html\" method=\"post\" template=\"" +
           base +
           "/find\">\n"
           "<Param name=\"text\" value=\"{searchTerms}\"/>\n"
           "<Param name=\"where\" value=\"titles\"/>\n"
           "</Url>\n"
           "</OpenSearchDescription>\n";
}

} // namespace

// Each test starts the whole application on a fresh program folder and its own HTTP server, drives
// dialogs through whenModal and collects message boxes in m_messages.
class TestAddEngines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void addFromThePageThenSearch();
    void pageWithoutDescriptionOffersNothing();
    void badDescriptionNamesItsAddress();
    void importFromAChromiumProfile();
    void importOfABadFileNamesIt();
    void damagedPropertiesAreToldOnce();

private:
    TMainForm* start();
    void showPage(TMainForm* form, const QString& path);

    AppTestEnvironment m_env;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<TavrilonApplication> m_app;
    QStringList m_messages;
};

void TestAddEngines::init()
{
    ProgramFolder::setOverride(m_env.freshProgramFolder());
    m_server = std::make_unique<TestHttpServer>();
    m_messages.clear();
    // Message boxes go into m_messages instead of onto the screen, so tests can compare what would
    // have been shown.
    MessageBoxes::setSink([this](const QString& m) { m_messages << m; });
    m_env.setTray(true);
    WriteSetting("CounterServer", m_server->urlText(""));
    WriteSetting("HideInTray", "false");
    WriteSetting("Default Profile", "THE WEB");
    m_env.writeProgramFile("engines.dat", catalogueFile({"THE WEB|Web|Alpha|F"}));
}

// Modal waits are cancelled while the application still exists, and the sink is cleared only after
// the application is gone.
void TestAddEngines::cleanup()
{
    cancelModalWaits();
    m_app.reset();
    MessageBoxes::setSink({});
}

// A new application for each test, built after init has written that test's files and settings.
TMainForm* TestAddEngines::start()
{
    m_app = std::make_unique<TavrilonApplication>();
    m_app->start();
    return m_app->mainForm();
}

// Opens path in a new tab and waits until the server has received that request.
void TestAddEngines::showPage(TMainForm* form, const QString& path)
{
    form->commands()->openInNewTab(m_server->urlText(path));
    QVERIFY(m_server->waitForRequest(path));
}

void TestAddEngines::addFromThePageThenSearch()
{
    m_server->setPage("/results", ResultsPage);
    m_server->setPage("/osd.xml", description(m_server->urlText("")));
    TMainForm* form = start();
    QAction* add = form->action(MainAction::AddSiteEngine);
    QVERIFY(add);
    QCOMPARE(add->text(), QString("Add This Site's Search Engine..."));
    // The action stays disabled until a loaded page advertises a description.
    QVERIFY(!add->isEnabled());
    showPage(form, "/results");
    QTRY_VERIFY_WITH_TIMEOUT(add->isEnabled(), 30000);

    QStringList shown;
    // The editor runs modally inside trigger(), so its handler is queued first. It records what
    // the editor shows, moves the engine to the Sites category and clicks BitBtn3, after which the
    // engine is saved.
    whenModal<TEngForm>([&](TEngForm* editor) {
        shown << editor->windowTitle() << editor->Edit1()->text() << editor->Edit2()->text()
              << editor->Edit3()->text() << editor->ProfileBox()->currentText()
              << editor->CategoryEdit()->text();
        editor->CategoryEdit()->setText("Sites");
        editor->BitBtn3()->click();
    });
    add->trigger();
    // The new engine's properties go to engprops.dat, so the file's appearance marks the end of
    // the save.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_env.programFile("engprops.dat")), 30000);
    // The editor shows the description's name, an empty Edit2, the POST template, the default
    // profile and Added Engines as the proposed category.
    QCOMPARE(shown, (QStringList{"Add This Site's Search Engine...", "Loopback Catalogue", "",
                                 m_server->urlText("/find"), "THE WEB", "Added Engines"}));
    // The description is fetched exactly once.
    QCOMPARE(m_server->requestCount("/osd.xml"), 1);
    QCOMPARE(m_messages, QStringList());
    // The new engine comes before Alpha because Sites sorts before Web, with Private and Enabled
    // both true.
    QCOMPARE(
        readFile(m_env.programFile("engines.dat")),
        catalogueFile({"THE WEB|Sites|Loopback Catalogue|" + m_server->urlText("/find") + "|T|T",
                       "THE WEB|Web|Alpha|F"}));
    // The form fields are kept in engprops.dat with the braces stored as %7B and %7D, each %
    // doubled by the text writer's escaping.
    QCOMPARE(
        readFile(m_env.programFile("engprops.dat")),
        QByteArray("\"Profile\",\"Category\",\"Engine\",\"Method\",\"Parameters\","
                   "\"InputEncoding\",\"Keyword\",\"Icon\",\r\n"
                   "\"THE WEB\",\"Sites\",\"Loopback Catalogue\",\"POST\","
                   "\"text=%%7BsearchTerms%%7D&where=titles\",\"windows-1251\",\"\",\"\"\r\n"));

    // A search now sends the query to the new engine, in its form, in its charset.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Привет мир"));
    // SearchTheWebExecute takes the query from the clipboard. The server must get a POST whose
    // body holds both fields, with the query in windows-1251 and its space as +.
    form->SearchTheWebExecute();
    QVERIFY(m_server->waitForRequest("/find"));
    const QByteArray raw = m_server->rawRequest("/find");
    QVERIFY2(raw.startsWith("POST /find HTTP/1.1\r\n"), raw.constData());
    QCOMPARE(TestHttpServer::requestBody(raw),
             QByteArray("text=%CF%F0%E8%E2%E5%F2+%EC%E8%F0&where=titles"));
}

// The /plain page's link has type text/xml, not the OpenSearch type, so it advertises nothing.
void TestAddEngines::pageWithoutDescriptionOffersNothing()
{
    m_server->setPage("/plain", "<html><head><link rel=\"search\" href=\"/x.xml\" "
                                "type=\"text/xml\"></head><body>plain</body></html>");
    m_server->setPage("/results", ResultsPage);
    m_server->setPage("/osd.xml", description(m_server->urlText("")));
    TMainForm* form = start();
    QAction* add = form->action(MainAction::AddSiteEngine);
    showPage(form, "/results");
    QTRY_VERIFY_WITH_TIMEOUT(add->isEnabled(), 30000);
    // The next page of the same tab has no description: the entry goes off again.
    form->PageControl1()
        ->browser(form->PageControl1()->activeSlot())
        ->Navigate(m_server->urlText("/plain"));
    // The active tab's own browser navigates, so no new tab is opened, and the action must follow
    // the current page of that tab.
    QTRY_VERIFY_WITH_TIMEOUT(!add->isEnabled(), 30000);
}

// A description that is not XML gives exactly one message, starting with the description's address
// and ": ". Both catalogue files stay as they were.
void TestAddEngines::badDescriptionNamesItsAddress()
{
    m_server->setPage("/results", ResultsPage);
    m_server->setPage("/osd.xml", "this is not xml at all");
    TMainForm* form = start();
    QAction* add = form->action(MainAction::AddSiteEngine);
    showPage(form, "/results");
    QTRY_VERIFY_WITH_TIMEOUT(add->isEnabled(), 30000);
    add->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 1, 30000);
    QVERIFY2(m_messages.first().startsWith(m_server->urlText("/osd.xml") + ": "),
             qPrintable(m_messages.first()));
    QVERIFY(!QFile::exists(m_env.programFile("engprops.dat")));
    QCOMPARE(readFile(m_env.programFile("engines.dat")), catalogueFile({"THE WEB|Web|Alpha|F"}));
}

// The Chromium profile is put where BrowserProfiles looks under the home folder, so the dialog
// offers it as Chromium (Default).
void TestAddEngines::importFromAChromiumProfile()
{
    const QString profile = QDir::homePath() + "/.config/chromium/Default";
    QVERIFY(QDir().mkpath(profile));
    writeFile(profile + "/Web Data", readFile(qEnvironmentVariable("TAVRILON_SOURCE_DIR") +
                                              "/tests/editing/fixtures/Web Data"));
    TMainForm* form = start();
    QAction* import = form->action(MainAction::ImportEngines);
    QVERIFY(import);
    QCOMPARE(import->text(), QString("Import Engines..."));
    QStringList questions;
    // Answers the import's confirmation with yes and keeps the caption and question for the check
    // below.
    MessageBoxes::setConfirmAnswerer([&](const QString& caption, const QString& question) {
        questions << caption + u':' + question;
        return true;
    });
    QStringList shown;
    // The fixture holds 12 engines. Unchecking all from the third on leaves DuckDuckGo and Google
    // to import into the proposed Chromium category.
    whenModal<TImportForm>([&](TImportForm* dialog) {
        shown << dialog->Source()->currentText() << QString::number(dialog->Engines()->count())
              << dialog->Engines()->item(0)->text() << dialog->Profile()->currentText()
              << dialog->Category()->text();
        // Nothing is written while the dialog is open.
        shown << QString::number(QFile::exists(m_env.programFile("engprops.dat")));
        for (int i = 2; i < dialog->Engines()->count(); ++i)
            dialog->Engines()->item(i)->setCheckState(Qt::Unchecked);
        dialog->ImportB()->click();
    });
    import->trigger();
    // Reset once trigger() has returned, by which time the dialog and its confirmation have run.
    MessageBoxes::setConfirmAnswerer({});
    QCOMPARE(shown,
             (QStringList{"Chromium (Default)", "12", "DuckDuckGo  —  https://duckduckgo.com/?q=+",
                          "THE WEB", "Chromium", "0"}));
    QCOMPARE(questions,
             QStringList{"Confirm Engine Import:Add 2 engines to the category Chromium of the "
                         "profile THE WEB?"});
    // The two engines come before Alpha with Private and Enabled true, and engines.dat.bak keeps
    // the file as it was before.
    QCOMPARE(
        readFile(m_env.programFile("engines.dat")),
        catalogueFile({"THE WEB|Chromium|DuckDuckGo|https://duckduckgo.com/?q=+|T|T",
                       "THE WEB|Chromium|Google|https://www.google.com/search?q=+&ie=UTF-8|T|T",
                       "THE WEB|Web|Alpha|F"}));
    QCOMPARE(readFile(m_env.programFile("engines.dat.bak")),
             catalogueFile({"THE WEB|Web|Alpha|F"}));
    QCOMPARE(m_messages, QStringList());
    // Removes the profile folder made under the home folder, so later tests find no Chromium
    // profile there.
    QDir(QDir::homePath() + "/.config/chromium").removeRecursively();
}

// A mozLz4 header stating a size near the largest signed 32-bit value, followed by only three
// bytes, is a file the import must refuse.
void TestAddEngines::importOfABadFileNamesIt()
{
    const QString bad = m_env.programFile("search.json.mozlz4");
    writeFile(bad, QByteArray("mozLz40\0\xff\xff\xff\x7f", 12) + "cut");
    // The open-file dialog is answered with that path, so ChooseB reads it without a real dialog.
    FileDialogs::setOpenFileAnswerer([&](const QString&, const QString&) { return bad; });
    TMainForm* form = start();
    QString leftOut;
    int engines = -1;
    whenModal<TImportForm>([&](TImportForm* dialog) {
        dialog->ChooseB()->click();
        leftOut = dialog->LeftOut()->text();
        engines = dialog->Engines()->count();
        dialog->CancelB()->click();
    });
    form->action(MainAction::ImportEngines)->trigger();
    FileDialogs::setOpenFileAnswerer({});
    QCOMPARE(engines, 0);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().startsWith(bad), qPrintable(m_messages.first()));
    // The dialog's LeftOut text and the single message are the same, and both begin with the
    // file's path.
    QCOMPARE(leftOut, m_messages.first());
    QCOMPARE(readFile(m_env.programFile("engines.dat")), catalogueFile({"THE WEB|Web|Alpha|F"}));
}

// engprops.dat holds text that is no table. The program must start, warn once in the status memo
// and leave the file unchanged.
void TestAddEngines::damagedPropertiesAreToldOnce()
{
    m_env.writeProgramFile("engines.dat",
                           catalogueFile({"THE WEB|Web|Alpha|" + m_server->urlText("/alpha?q=+") +
                                          "|F|T"}));
    m_env.writeProgramFile("engprops.dat", "not a table at all");
    TMainForm* form = start();
    const QString warning =
        "The engine properties in " + m_env.programFile("engprops.dat") +
        " cannot be read: it is not a table of engine properties. Every engine is kept; methods, "
        "form fields, input encodings, keywords and icons are empty until they are set again.";
    QCOMPARE(form->status()->statusMemoLines().count(warning), 1);
    // The engine searches as one without properties.
    QGuiApplication::clipboard()->setText("tea");
    form->SearchTheWebExecute();
    // With no properties the engine searches by GET, tea taking the place of the + in its
    // template.
    QVERIFY(m_server->waitForRequest("/alpha?q=tea"));
    QCOMPARE(readFile(m_env.programFile("engprops.dat")), QByteArray("not a table at all"));
}

TAV_TEST_MAIN(TestAddEngines, QApplication, TestMain::WebEngine)

#include "tst_addengines.moc"
