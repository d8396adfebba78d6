/*
 * Integration tests for the program's shell commands: the About box, the Tools and Help menus,
 * opening outside addresses, the F1 guide, the launcher entry and the dialogs opened from the main
 * window. Each test starts a fresh TavrilonApplication over a fresh program folder holding a
 * one-engine catalogue. ProgramFolder, DesktopOpener and MessageBoxes are redirected so that
 * addresses handed to the desktop land in m_opened and messages land in m_messages. One test swaps
 * the handler for the real route through a script on PATH and restores it afterwards. Dialogs are
 * handled through whenModal, registered before the action that opens them is triggered.
 */
#include "app/TMainForm.h"
#include "app/TavrilonApplication.h"
#include "platform/DesktopOpener.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/WebEngineSetup.h"
#include "settings/SettingsStore.h"
#include "settings/TOptionsForm.h"
#include "shell/LauncherEntry.h"
#include "shell/TAboutForm.h"
#include "support/AppTestEnvironment.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include "browser/BrowserCommands.h"
#include "browser/SlotPool.h"
#include "support/TestHttpServer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace
{
// Catalogue with a header row and a single enabled engine, written as engines.dat into each test's
// program folder; its rows end in CRLF.
const QByteArray Catalogue =
    "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
    "\"THE WEB\",\"General\",\"One\",\"http://one/?q=+\",\"False\",\"True\"\r\n";
} // namespace

// The application is built anew by start() in each test and destroyed in cleanup(); the desktop
// handler stays installed for the whole run, except while outsideLinkNotOpened runs.
class TestShellCommands : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // The desktop's "open": every address the program hands over lands here.
    void openUrl(const QUrl& url) { m_opened << url.toString(); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void aboutBox();
    void aboutLinkHoverAndClick();
    void aboutLinkOpensOnALeftClickOnly_data();
    void aboutLinkOpensOnALeftClickOnly();
    void menuEntriesWork();
    void outsideAddresses_data();
    void outsideAddresses();
    void f1OpensTheHelp();
    void outsideLinkNotOpened_data();
    void outsideLinkNotOpened();
    void launcherEntryAtStartAndFromTheHiddenEntry();
    void dialogsFromTheMainWindow();
    void helpAndIconShipped();

private:
    TMainForm* start();
    // Runs check on the modal dialog that action opens, then closes it.
    void withModal(QAction* action, const std::function<void(QWidget*)>& check);

    // Supplies a fresh program folder for each test and the paths inside it.
    AppTestEnvironment m_env;
    // The desktop's "open": every address the program hands over lands in m_opened.
    const std::function<bool(const QUrl&)> m_desktop = [this](const QUrl& url) {
        openUrl(url);
        // Returning true tells the program that the desktop took the address.
        return true;
    };
    // Local HTTP server whose /page address gives the F1 test a page that is already open.
    TestHttpServer m_server;
    // Owns the application and its main window; resetting it in cleanup() destroys them.
    std::unique_ptr<TavrilonApplication> m_app;
    QStringList m_opened;
    // Texts the program reported through MessageBoxes while the sink was set.
    QStringList m_messages;
};

void TestShellCommands::initTestCase()
{
    // Installed once for all tests; init() clears m_opened before each one.
    DesktopOpener::setHandler(m_desktop);
}

void TestShellCommands::cleanupTestCase()
{
    DesktopOpener::setHandler({});
}

void TestShellCommands::init()
{
    // A new, empty program folder for each test, so files one test copies in do not reach the
    // next.
    ProgramFolder::setOverride(m_env.freshProgramFolder());
    m_env.writeProgramFile("engines.dat", Catalogue);
    m_opened.clear();
    m_messages.clear();
    // Messages are collected here, so tests can require that none was raised.
    MessageBoxes::setSink([this](const QString& m) { m_messages << m; });
}

void TestShellCommands::cleanup()
{
    // Pending modal waits are cancelled before the application goes, so none registered by this
    // test is left for the next one.
    cancelModalWaits();
    m_app.reset();
    MessageBoxes::setSink({});
    ProgramFolder::setOverride({});
}

TMainForm* TestShellCommands::start()
{
    // The form returned is owned by m_app and lives until cleanup() resets it.
    m_app = std::make_unique<TavrilonApplication>();
    m_app->start();
    return m_app->mainForm();
}

void TestShellCommands::withModal(QAction* action, const std::function<void(QWidget*)>& check)
{
    bool seen = false;
    // The wait is registered before the trigger because a modal dialog keeps trigger() from
    // returning until it closes; closing it inside the callback lets trigger() return.
    whenModal<QWidget>([&](QWidget* dialog) {
        check(dialog);
        seen = true;
        dialog->close();
    });
    action->trigger();
    // seen stays false if no modal dialog appeared.
    QVERIFY(seen);
}

void TestShellCommands::aboutBox()
{
    TAboutForm about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.windowTitle(), QString("About Tavrilon 2000..."));
    // Two pages, the second of them the information page.
    QCOMPARE(about.PageControl1()->count(), 2);
    QCOMPARE(about.PageControl1()->tabText(1), QString("&Information"));
    QCOMPARE(about.CloseButton()->text(), QString("&Close"));
    QStringList labels;
    for (QLabel* l : about.findChildren<QLabel*>())
        labels << l->text();
    QVERIFY(labels.contains("tavrilon 2000"));
    QCOMPARE(about.Wersja()->text(), QString("version 1.70"));
    QCOMPARE(about.Label5()->text(), QString("https://tavrilon.example.org/"));
    // Each memory line must hold a positive number with no leading zero.
    const QRegularExpression physical("^Physical Memory Available: [1-9][0-9]* KB$");
    const QRegularExpression virt("^Virtual Memory Available: [1-9][0-9]* KB$");
    QVERIFY2(physical.match(about.Label6()->text()).hasMatch(), qPrintable(about.Label6()->text()));
    QVERIFY2(virt.match(about.Label7()->text()).hasMatch(), qPrintable(about.Label7()->text()));
    QVERIFY(about.Memo1()->isReadOnly());
    QCOMPARE(about.Memo1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const QString text = about.Memo1()->toPlainText();
    // The read-only memo must mention each of these features.
    for (const char* feature : {"Ctrl+Shift+F12", "web sets", "search engines", "log in"})
        QVERIFY2(text.contains(feature), feature);
    about.CloseButton()->click();
    // Close accepts the dialog rather than rejecting it.
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

void TestShellCommands::aboutLinkHoverAndClick()
{
    TAboutForm about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QLabel* link = about.Label5();
    // The link shows a hand cursor and stays blue throughout; only the underline follows the
    // mouse.
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(!link->font().underline());
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(link, &enter);
    QVERIFY(link->font().underline());
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    QVERIFY(!link->font().underline());
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // Hovering alone opens nothing; the click then opens the address once, through the desktop
    // handler.
    QVERIFY(m_opened.isEmpty());
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(m_opened, QStringList{"https://tavrilon.example.org/"});
}

void TestShellCommands::aboutLinkOpensOnALeftClickOnly_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("releasedOnTheLink");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left click") << Qt::LeftButton << true << true;
    QTest::newRow("right click") << Qt::RightButton << true << false;
    QTest::newRow("middle click") << Qt::MiddleButton << true << false;
    QTest::newRow("left press, released elsewhere") << Qt::LeftButton << false << false;
    QTest::newRow("right press, released elsewhere") << Qt::RightButton << false << false;
}

void TestShellCommands::aboutLinkOpensOnALeftClickOnly()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, releasedOnTheLink);
    QFETCH(bool, opens);
    TAboutForm about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QLabel* link = about.Label5();
    const QPoint inside = link->rect().center();
    // Below the link, on the about box: the label has the mouse grab from the press, so the
    // release still reaches it, outside its rectangle.
    const QPoint outside(inside.x(), link->height() + 20);
    // Pressed inside, then optionally moved out before release: only a left press and a left
    // release both on the link open it.
    QTest::mousePress(link, button, {}, inside);
    if (!releasedOnTheLink)
        QTest::mouseMove(link, outside);
    QTest::mouseRelease(link, button, {}, releasedOnTheLink ? inside : outside);
    QCOMPARE(m_opened, opens ? QStringList{"https://tavrilon.example.org/"} : QStringList());
    // A left click after that opens the page once.
    m_opened.clear();
    QTest::mouseClick(link, Qt::LeftButton, {}, inside);
    QCOMPARE(m_opened, QStringList{"https://tavrilon.example.org/"});
}

void TestShellCommands::menuEntriesWork()
{
    TMainForm* form = start();
    QStringList entries;
    // Collects the object names of the Tools and Help entries in menu order, skipping separators
    // and marking invisible entries as hidden, so order and visibility are checked together.
    for (QAction* menu : form->menuBar()->actions()) {
        if (menu->text() != "&Tools" && menu->text() != "&Help")
            continue;
        for (QAction* a : menu->menu()->actions())
            if (!a->isSeparator())
                entries << a->objectName() + (a->isVisible() ? "" : " hidden");
    }
    QCOMPARE(entries, QStringList({"CheckUpdate", "CustomizeSitesSets1", "CustomizeSearch",
                                   "ImportEngines", "AddSiteEngine", "Options", "aa1 hidden",
                                   "Help2", "Visitwebsite1", "About"}));
    for (const MainAction id :
         {MainAction::CheckUpdate, MainAction::CustomizeSitesSets1, MainAction::CustomizeSearch,
          MainAction::ImportEngines, MainAction::Options, MainAction::Help2,
          MainAction::Visitwebsite1, MainAction::About})
        QVERIFY2(form->action(id)->isEnabled(), qPrintable(form->action(id)->objectName()));
    // No page is shown yet, so no site offers its engine.
    QVERIFY(!form->action(MainAction::AddSiteEngine)->isEnabled());
    // The hidden entry still carries its text and can be triggered, as the launcher test does.
    QCOMPARE(form->action(MainAction::aa1)->text(), QString("Set IE Button"));
    QCOMPARE(form->action(MainAction::Help2)->shortcut(), QKeySequence(Qt::Key_F1));
    // The tray menu holds the very same update action object.
    QVERIFY(form->TrayPopup()->actions().contains(form->action(MainAction::CheckUpdate)));
}

void TestShellCommands::outsideAddresses_data()
{
    QTest::addColumn<MainAction>("action");
    QTest::addColumn<QString>("address");
    QTest::newRow("Check For Updates")
        << MainAction::CheckUpdate << "https://tavrilon.example.org/";
    QTest::newRow("Send Us Comments")
        << MainAction::Visitwebsite1 << "mailto:comments@tavrilon.example.org";
}

void TestShellCommands::outsideAddresses()
{
    QFETCH(MainAction, action);
    QFETCH(QString, address);
    TMainForm* form = start();
    form->action(action)->trigger();
    // Exactly one address goes to the desktop, and no message is raised.
    QCOMPARE(m_opened, QStringList{address});
    QCOMPARE(m_messages, QStringList());
}

void TestShellCommands::f1OpensTheHelp()
{
    // The guide as the build puts it into the program folder.
    QVERIFY(QFile::copy(qEnvironmentVariable("TAVRILON_SOURCE_DIR") + "/data/tavrilon-help.html",
                        m_env.programFile("tavrilon-help.html")));
    // Written before start() so the started program reads it; the window is then shown and
    // activated for the key press.
    WriteSetting("HideInTray", "false");
    TMainForm* form = start();
    SlotPool* pool = form->PageControl1();
    // A page is open already: the guide comes in a tab beside it, in front.
    form->commands()->openInNewTab(m_server.urlText("/page"));
    // Waits for the first page to finish loading, so the guide opens beside a loaded page.
    QTRY_COMPARE_WITH_TIMEOUT(pool->tabImage(1), TabImage::Finished, 30000);
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // F1 goes to the focused widget when there is one, otherwise to the window.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_F1);

    const QUrl help = QUrl::fromLocalFile(m_env.programFile("tavrilon-help.html"));
    QCOMPARE(m_opened, QStringList()); // nothing went to the desktop
    // The guide, a local file, opens inside the program in slot 2, which becomes active, while
    // slot 1 keeps the page.
    QCOMPARE(pool->activeSlot(), 2);
    QCOMPARE(pool->slotAddress(2), help);
    QCOMPARE(pool->slotAddress(1), QUrl(m_server.urlText("/page")));
    QTRY_COMPARE_WITH_TIMEOUT(pool->tabImage(2), TabImage::Finished, 30000);
    // The tab is named after the guide's own title once it has loaded.
    QTRY_COMPARE_WITH_TIMEOUT(pool->tabText(1), QString("Tavrilon 2000 User's Guide"), 10000);
    QCOMPARE(m_messages, QStringList());
}

void TestShellCommands::outsideLinkNotOpened_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<MainAction>("action");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    // xdg-open is the desktop's opener; here a stand-in answers as the real one does: 0 when a
    // program took the address, 3 when the desktop has none for it, 4 when it failed.
    QTest::newRow("desktop opens the maker's page")
        << "exit 0" << MainAction::CheckUpdate << "https://tavrilon.example.org/" << true;
    QTest::newRow("no browser") << "exit 3" << MainAction::CheckUpdate
                                << "https://tavrilon.example.org/" << false;
    QTest::newRow("mail program fails")
        << "exit 4" << MainAction::Visitwebsite1 << "mailto:comments@tavrilon.example.org" << false;
    // With no script written, PATH holds nothing that could open the address.
    QTest::newRow("no opener at all")
        << "<none>" << MainAction::CheckUpdate << "https://tavrilon.example.org/" << false;
}

void TestShellCommands::outsideLinkNotOpened()
{
    QFETCH(QString, opener);
    QFETCH(MainAction, action);
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QTemporaryDir bin;
    const QString received = bin.filePath("received");
    // The script records its first argument in received and then exits as the row says.
    if (opener != "<none>") {
        QFile script(bin.filePath("xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + received.toUtf8() + "'\n" +
                     opener.toUtf8() + "\n");
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // The real way to the desktop, which finds only the stand-in, or no opener at all.
    const QByteArray path = qgetenv("PATH");
    // PATH holds only the temporary folder for the rest of the test; the guard restores it and the
    // test handler even when a failed check returns early.
    qputenv("PATH", bin.path().toUtf8());
    DesktopOpener::setHandler({});
    auto restore = qScopeGuard([this, path] {
        qputenv("PATH", path);
        DesktopOpener::setHandler(m_desktop);
    });
    // With the sink cleared, messages are not collected; the message box is searched for among the
    // window's children instead.
    MessageBoxes::setSink({});

    WriteSetting("HideInTray", "false");
    TMainForm* form = start();
    form->show();
    form->action(action)->trigger();
    // The script may run after trigger() has returned, so the test waits for its file to appear.
    if (opener != "<none>")
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(received), 10000);
    if (opened) {
        QCOMPARE(readFile(received), address.toUtf8());
        // Half a second for a late message box to appear, if there were one.
        QTest::qWait(500);
        QVERIFY(!form->findChild<QMessageBox*>("AddressMessage"));
        return;
    }
    if (opener != "<none>")
        QCOMPARE(readFile(received), address.toUtf8());
    // The user is told, with the address on a line of its own to select and copy.
    QMessageBox* box = nullptr;
    // The box is looked for by object name until it shows up.
    QTRY_VERIFY_WITH_TIMEOUT((box = form->findChild<QMessageBox*>("AddressMessage")), 10000);
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), "No program of the desktop could open this address. You can copy it "
                          "from here:\n\n" +
                              address);
    QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    // The program goes on: the box waits for nobody.
    QVERIFY(!QApplication::activeModalWidget());
    // The clipboard is emptied first, so the copied text can only come from the button.
    QGuiApplication::clipboard()->clear();
    auto* copy = box->findChild<QPushButton*>("CopyAddress");
    QVERIFY(copy);
    QCOMPARE(copy->text(), QString("&Copy Address"));
    copy->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), address);
}

void TestShellCommands::launcherEntryAtStartAndFromTheHiddenEntry()
{
    // The entry is removed so that start() itself must write it.
    const QString entry = LauncherEntryPath();
    QFile::remove(entry);
    TMainForm* form = start();
    const QByteArray written = readFile(entry);
    QVERIFY2(written.contains("\nName=Tavrilon 2000\n"), written.constData());
    QVERIFY2(written.contains("\nIcon=" + m_env.programFile("tavrilon.svg").toUtf8() + "\n"),
             written.constData());
    // After removing it again, the hidden aa1 action must write the very same bytes.
    QVERIFY(QFile::remove(entry));
    form->action(MainAction::aa1)->trigger();
    QCOMPARE(readFile(entry), written);
}

void TestShellCommands::dialogsFromTheMainWindow()
{
    TMainForm* form = start();
    // Options opens as a child of the main window, with no set names listed and Apply disabled.
    withModal(form->action(MainAction::Options), [form](QWidget* dialog) {
        auto* options = qobject_cast<TOptionsForm*>(dialog);
        QVERIFY(options);
        QCOMPARE(options->parentWidget(), form);
        QCOMPARE(options->SetName()->count(), 0);
        QVERIFY(!options->ApplyB()->isEnabled());
    });
    withModal(form->action(MainAction::About), [form](QWidget* dialog) {
        auto* about = qobject_cast<TAboutForm*>(dialog);
        QVERIFY(about);
        QCOMPARE(about->parentWidget(), form);
        QCOMPARE(about->Wersja()->text(), QString("version 1.70"));
    });
    // Cancel wrote nothing: the settings hold only what start-up wrote.
    QCOMPARE(ReadSetting("AutoStart"), QString());
}

void TestShellCommands::helpAndIconShipped()
{
    // Both folders come from the environment; an unset variable leaves a path rooted at /data/ or
    // /.
    const QString source = qEnvironmentVariable("TAVRILON_SOURCE_DIR") + "/data/";
    const QString build = qEnvironmentVariable("TAVRILON_BUILD_DIR") + "/";
    // The built copies must match the sources byte for byte.
    for (const char* name : {"tavrilon-help.html", "tavrilon.svg"}) {
        const QByteArray shipped = readFile(build + name);
        QVERIFY2(shipped != "<missing>", name);
        QCOMPARE(shipped, readFile(source + name));
    }
    const QByteArray help = readFile(build + "tavrilon-help.html");
    // This title is the text the F1 test expects as the guide tab's name.
    QVERIFY(help.contains("<title>Tavrilon 2000 User's Guide</title>"));
}

// A full QApplication is needed, as these tests show windows, use the clipboard and load web
// pages.
TAV_TEST_MAIN(TestShellCommands, QApplication, TestMain::WebEngine)
#include "tst_shellcommands.moc"
