/*
 * Drives the whole application in the test process through TavrilonApplication. Each test gets a
 * fresh program folder holding a one-engine catalogue, with a tray present, message boxes
 * collected into m_messages and sounds recorded by m_sound. Settings are written with WriteSetting
 * before start(), which reads them while starting, and cleanup() destroys the application so the
 * next test builds a new one. Several tests use the real X server through xdotool and xcb to press
 * keys, to grab keys as another client, to read window names and to look at the screen. An orderly
 * end is checked by running the event loop until the program leaves it, then reading the
 * engpriv.qmt and setspriv.qmt files it wrote.
 */
#include "app/GuardedApplication.h"
#include "app/TMainForm.h"
#include "app/TSplashForm.h"
#include "app/TavrilonApplication.h"
#include "browser/BrowserCommands.h"
#include "browser/RunAccounting.h"
#include "browser/SlotPool.h"
#include "browser/StatusDisplay.h"
#include "platform/KeyState.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/SoundPlayer.h"
#include "platform/WebEngineSetup.h"
#include "search/SearchEntryPoints.h"
#include "search/TSearchForm.h"
#include "settings/SettingsStore.h"
#include "support/AppTestEnvironment.h"
#include "support/DesktopTools.h"
#include "support/ModalDriver.h"
#include "support/RecordingSoundPlayer.h"
#include "support/TestHttpServer.h"
#include "support/TestMain.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtGui/private/qguiapplication_p.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

namespace
{

// The engines.dat format: a header row and one enabled, non-private engine in profile THE WEB,
// with CRLF line ends. The profile name and the URL are what later checks look for in the stored
// tables.
const QByteArray Catalogue =
    "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
    "\"THE WEB\",\"General\",\"One\",\"http://one/?q=+\",\"False\",\"True\"\r\n";

// Adds raw lines to the [General] section of the settings file, as a hand edit would: values
// QSettings reads as a list, not as plain text.
void handEditSettings(const QString& path, const QByteArray& lines)
{
    QFile f(path);
    // QVERIFY in this void helper only returns from the helper, so the calling test goes on after
    // a failure here.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray data = f.readAll();
    f.close();
    const int at = data.indexOf("[General]\n");
    QVERIFY(at >= 0);
    // sizeof counts the terminating zero, so subtracting 1 puts the insert just after
    // "[General]\n", and the new lines become the section's first keys.
    data.insert(at + int(sizeof "[General]\n") - 1, lines);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file was truncated, so it is written back whole. QFile closes it when it goes out of
    // scope, which flushes the data.
    f.write(data);
}

// The name of a window as the X server has it (what a window manager and the user see).
QString xWindowName(const QWidget* window)
{
    QProcess xdotool;
    // winId() gives the native X window id of the widget, which is what xdotool takes.
    xdotool.start("xdotool", {"getwindowname", QString::number(window->winId())});
    xdotool.waitForFinished();
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

// Another X client that holds Ctrl+Shift+key (F12 unless told), as another program would.
class OtherKeyHolder
{
public:
    // Opens its own connection to the display, so the X server sees a client separate from the
    // program under test. keyCodes returns the keycodes mapped to key, and an empty list when
    // there are none.
    explicit OtherKeyHolder(Qt::Key key = Qt::Key_F12) : m_connection(xcb_connect(nullptr, nullptr))
    {
        // Grabs are made on the first screen's root window, so they act for the whole keyboard,
        // whatever window has the focus.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_codes = KeyState::keyCodes(m_connection, key);
    }
    ~OtherKeyHolder() { xcb_disconnect(m_connection); }
    bool grab()
    {
        if (m_codes.isEmpty())
            return false;
        // xcb_request_check waits for the server's answer to the checked request. A combination
        // another client has already grabbed comes back as an error. The error is freed at once,
        // and only whether there was one is returned.
        xcb_generic_error_t* error = xcb_request_check(
            m_connection,
            xcb_grab_key_checked(m_connection, 0, m_root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
                                 m_codes.first(), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }
    void release()
    {
        // The ungrab must name the same keycode and modifier mask as the grab.
        xcb_ungrab_key(m_connection, m_codes.first(), m_root,
                       XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
        // A round trip: the server has done the ungrab when it answers.
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    // Owned by this object. Disconnecting in the destructor closes the client, and the server then
    // drops any grab it still held.
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    QList<quint8> m_codes;
};

} // namespace

class TestMainForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startVisibleOrInTray_data();
    void startVisibleOrInTray();
    void startupSettings_data();
    void startupSettings();
    void firstRunStoresTheProfile();
    void damagedPersistentFileStillStarts();
    void exitWritesBothTables();
    void runCompletesWithStatusTrayAndSound_data();
    void runCompletesWithStatusTrayAndSound();
    void withoutTrayTheWindowNeverHides();
    void withoutTrayClosingTheWindowEndsTheProgram();
    void viewCommandsToggle();
    void minimizingHidesInTheTray_data();
    void minimizingHidesInTheTray();
    void showMaximizesWithOpenMax();
    void firstStartInTheTraySaysWhereItWent_data();
    void firstStartInTheTraySaysWhereItWent();
    void errorAtAnEntryPointIsShownOnce_data();
    void errorAtAnEntryPointIsShownOnce();
    void errorEscapingStartUpEndsAfterItsMessage();
    void sessionSaveWritesTheTablesAndGoesOn();
    void endOfSessionEndsTheProgram();
    void startupMessageIsReadableOnTopAndAnswerable();
    void mainControlsHaveAccessibleNames();
    void statusMemoSpansTheWindowBeforeAnyPage();
    void windowTitlesAreExact();
    void hiddenWindowShowsWhenTheTrayGoes();
    void windowShortcutWhenAnotherProgramHoldsTheKey();
    void onlyTheSearchKeyIsTakenFromOtherPrograms_data();
    void onlyTheSearchKeyIsTakenFromOtherPrograms();
    void typingGoesToTheSearchField_data();
    void typingGoesToTheSearchField();
    void showingTheWindowReadiesTheSearchField();
    void trayMenuOffersWhatPeopleReachFor();

private:
    // Starts the program in the current program folder.
    TMainForm* start();

    // Supplies the fresh program folder, the settings file, the config home and the tray switch
    // used by every test.
    AppTestEnvironment m_env;
    // Runs the message loop until the program leaves it; false when it is still running after
    // timeoutMs.
    bool runUntilExit(int timeoutMs);

    // start() builds the new application before the assignment destroys the old one, so tests that
    // start a second time call m_app.reset() first.
    std::unique_ptr<TavrilonApplication> m_app;
    // Texts that MessageBoxes would have shown, collected through the sink set in init(). Most
    // tests expect it to stay empty.
    QStringList m_messages;
    RecordingSoundPlayer m_sound;
};

void TestMainForm::init()
{
    // Each test gets its own empty program folder, so tables written by one test never reach
    // another.
    ProgramFolder::setOverride(m_env.freshProgramFolder());
    m_env.writeProgramFile("engines.dat", Catalogue);
    m_messages.clear();
    m_sound.played.clear();
    // Messages go into the list instead of modal boxes, so no dialog blocks a test.
    // startupMessageIsReadableOnTopAndAnswerable removes the sink to see the real box.
    MessageBoxes::setSink([this](const QString& m) { m_messages << m; });
    SoundPlayer::setInstance(&m_sound);
    // A tray is present by default. Tests without one switch it off before or after start().
    m_env.setTray(true);
}

void TestMainForm::cleanup()
{
    cancelModalWaits();
    // The application is destroyed while m_sound and the message sink are still installed, and
    // only then are they removed.
    m_app.reset();
    SoundPlayer::setInstance(nullptr);
    MessageBoxes::setSink({});
}

TMainForm* TestMainForm::start()
{
    m_app = std::make_unique<TavrilonApplication>();
    m_app->start();
    return m_app->mainForm();
}

void TestMainForm::startVisibleOrInTray_data()
{
    QTest::addColumn<QString>("hideInTray"); // "<none>": not set
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("minimizeToTray");
    // Only the exact lower-case "false" shows the window. "False" acts like a missing key. Without
    // a tray the window is shown anyway, while minimizeToTray stays on.
    QTest::newRow("missing") << "<none>" << true << false << true;
    QTest::newRow("false") << "false" << true << true << false;
    QTest::newRow("False") << "False" << true << false << true;
    QTest::newRow("true") << "true" << true << false << true;
    QTest::newRow("missing, no tray: shown anyway") << "<none>" << false << true << true;
}

void TestMainForm::startVisibleOrInTray()
{
    QFETCH(QString, hideInTray);
    QFETCH(bool, tray);
    QFETCH(bool, visible);
    QFETCH(bool, minimizeToTray);
    m_env.setTray(tray);
    if (hideInTray != "<none>")
        WriteSetting("HideInTray", hideInTray);
    TMainForm* form = start();
    QCOMPARE(form->isVisible(), visible);
    QCOMPARE(form->minimizeToTray(), minimizeToTray);
    QCOMPARE(form->windowTitle(), QString("Tavrilon 2000"));
    // Two thirds of the 1280 x 1024 screen's area, in its proportions.
    QCOMPARE(form->size(), QSize(1045, 836));
    // The hint at start is "tavrilon-Idle" in lower case. After a completed run it reads
    // "Tavrilon-Idle".
    QCOMPARE(form->trayHint(), QString("tavrilon-Idle"));
    QVERIFY(!m_app->splash()->isVisible());
    // The splash is gone and its gauge stands at 100, so start-up ran to its end.
    QCOMPARE(m_app->splash()->Gauge()->value(), 100);
    QCOMPARE(m_messages, QStringList());
}

void TestMainForm::startupSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Each row writes one key. Only the exact lower-case values count, so "TRUE" for OpenMax
    // leaves the window normal and "FALSE" for QuickSearchBar keeps the bar.
    QTest::newRow("defaults") << ""
                              << "";
    QTest::newRow("OpenMax") << "OpenMax"
                             << "true";
    QTest::newRow("OpenMax TRUE is no") << "OpenMax"
                                        << "TRUE";
    QTest::newRow("StayTop") << "StayTop"
                             << "true";
    QTest::newRow("QuickSearchBar") << "QuickSearchBar"
                                    << "false";
    QTest::newRow("QuickSearchBar FALSE is yes") << "QuickSearchBar"
                                                 << "FALSE";
    QTest::newRow("SearchCategories") << "SearchCategories"
                                      << "false";
}

void TestMainForm::startupSettings()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    // The window is shown, so isVisible() on its child widgets follows the settings rather than a
    // hidden top-level window.
    WriteSetting("HideInTray", "false");
    if (!key.isEmpty())
        WriteSetting(key, value);
    TMainForm* form = start();
    // is() holds only for the row that wrote exactly that key and value, so the defaults row
    // expects every default.
    auto is = [&](const char* k, const char* v) { return key == k && value == v; };
    QCOMPARE(bool(form->windowState() & Qt::WindowMaximized), is("OpenMax", "true"));
    QCOMPARE(bool(form->windowFlags() & Qt::WindowStaysOnTopHint), is("StayTop", "true"));
    QCOMPARE(form->QuickSearchBar()->isVisible(), !is("QuickSearchBar", "false"));
    QCOMPARE(form->action(MainAction::ViewAddressBar)->isChecked(), !is("QuickSearchBar", "false"));
    QCOMPARE(form->PanelWWWLeft()->isVisible(), !is("SearchCategories", "false"));
    QCOMPARE(form->action(MainAction::ViewSearchCategories)->isChecked(),
             !is("SearchCategories", "false"));
    // Every browser action starts disabled; the page control and every tab start hidden.
    for (QAction* a :
         {form->commands()->Stop(), form->commands()->StopAll(), form->commands()->CloseAll(),
          form->commands()->GoBack(), form->commands()->GoForward(), form->commands()->Refresh()})
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    QVERIFY(!form->PageControl1()->isVisible());
    QCOMPARE(form->PageControl1()->visibleTabCount(), 0);
}

void TestMainForm::firstRunStoresTheProfile()
{
    // Fresh folder with no Default Profile: the catalogue's only profile is chosen, written to the
    // settings and reported in the status bar.
    TMainForm* form = start();
    QCOMPARE(form->currentProfile(), QString("THE WEB"));
    QCOMPARE(ReadSetting("Default Profile"), QString("THE WEB"));
    QCOMPARE(form->status()->statusText(StatusPanel::Message),
             QString("Actual profile is THE WEB."));
    QCOMPARE(form->Combo()->currentText(), QString("THE WEB"));
    m_app.reset();

    // A stored name is used as it stands, even one the catalogue lacks, and it shows in the combo
    // box.
    WriteSetting("Default Profile", "Mine");
    form = start();
    QCOMPARE(form->currentProfile(), QString("Mine"));
    QCOMPARE(form->Combo()->currentText(), QString("Mine"));
}

void TestMainForm::damagedPersistentFileStillStarts()
{
    // A table file that is not a valid stream gives exactly one message, and the window still
    // shows.
    m_env.writeProgramFile("engpriv.qmt", "damaged!");
    WriteSetting("HideInTray", "false");
    TMainForm* form = start();
    QCOMPARE(m_messages, QStringList{"Invalid stream format"});
    QVERIFY(form->isVisible());
    m_app->shutdown();
    // The catalogue table is written anew from engines.dat; the sets table was never opened.
    QVERIFY(m_env.readProgramFile("engpriv.qmt").startsWith("TPF0\x01\x00\x01\x06\x07THE WEB"));
    // Comparing with "<missing>" is how this environment reports a file that does not exist.
    QCOMPARE(m_env.readProgramFile("setspriv.qmt"), QByteArray("<missing>"));
}

void TestMainForm::exitWritesBothTables()
{
    TMainForm* form = start();
    // The exit is queued, so it runs inside the loop that exec() starts next and makes that loop
    // return.
    QTimer::singleShot(0, form, &TMainForm::ExitExecute);
    QApplication::exec();
    QVERIFY(m_app->terminating());
    m_app->shutdown();
    // The byte counts are given because the expected data holds zero bytes, where a plain C string
    // would end.
    QCOMPARE(m_env.readProgramFile("setspriv.qmt"), QByteArray("TPF0\x01\x00\x01\x00", 8));
    const QByteArray engpriv = m_env.readProgramFile("engpriv.qmt");
    QVERIFY(engpriv.contains("http://one/?q=+"));
    QVERIFY(engpriv.endsWith(QByteArray("\x08\x09\x00", 3)));
}

void TestMainForm::runCompletesWithStatusTrayAndSound_data()
{
    QTest::addColumn<RunType>("kind");
    QTest::addColumn<QString>("enableSounds");
    QTest::addColumn<QStringList>("played");
    QTest::newRow("search, sounds on")
        << RunType::Search << "true" << QStringList{"/s/search done.wav"};
    QTest::newRow("set, sounds on") << RunType::Set << "true" << QStringList{"/s/set.wav"};
    QTest::newRow("search, sounds True") << RunType::Search << "True" << QStringList{};
    QTest::newRow("no run kind") << RunType::None << "true" << QStringList{};
}

void TestMainForm::runCompletesWithStatusTrayAndSound()
{
    QFETCH(RunType, kind);
    QFETCH(QString, enableSounds);
    QFETCH(QStringList, played);
    WriteSetting("EnableSounds", enableSounds);
    WriteSetting("SearchCompWave", "/s/search done.wav");
    WriteSetting("SetCompWave", "/s/set.wav");
    TestHttpServer server;
    // /slow answers after 300 ms, so the pages finish at different times and "Downloaded 3/3"
    // needs all three.
    server.setDelay("/slow", 300);
    TMainForm* form = start();
    QVERIFY(!form->isVisible()); // in the tray until the run completes

    RunAccounting& run = form->accounting();
    run.startRun(kind);
    for (const char* page : {"/a", "/slow", "/c"}) {
        // Each page gets a new accounting slot, made current before the page opens so its
        // completion counts for that slot. Slots are numbered from 1, as the tab checks below use
        // them.
        run.setCurrentSlot(run.addPage());
        form->PageControl1()->OpenInSlot(server.urlText(page), QString(page).mid(1));
    }
    // Browser actions are enabled as a real run would enable them, so the end of the run has to
    // disable StopAll again.
    form->commands()->EnableBrowserActions(true);
    QCOMPARE(form->PageControl1()->visibleTabCount(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(StatusPanel::Message),
                              QString("Downloaded 3/3"), 30000);
    QCOMPARE(form->status()->statusText(StatusPanel::State), QString("Idle"));
    QCOMPARE(form->trayHint(), QString("Tavrilon-Idle"));
    for (int slot = 1; slot <= 3; ++slot)
        QCOMPARE(form->PageControl1()->tabImage(slot), TabImage::Finished);
    QCOMPARE(form->PageControl1()->slotCaption(2), QString("slow"));
    // The window leaves the tray when the run completes.
    QVERIFY(form->isVisible());
    QVERIFY(!form->status()->StatusGauge()->isVisible());
    QVERIFY(!form->commands()->StopAll()->isEnabled());
    QCOMPARE(m_sound.played, played);
}

void TestMainForm::withoutTrayTheWindowNeverHides()
{
    // The tray is switched off before start(), so the program never has one.
    m_env.setTray(false);
    TMainForm* form = start();
    QVERIFY(form->isVisible());
    // Nothing to hide in: the command is not offered, and does nothing when run anyway.
    QVERIFY(!form->action(MainAction::Hide)->isEnabled());
    form->HideExecute();
    QVERIFY(form->isVisible());
    QVERIFY(!form->isMinimized());
    QCOMPARE(form->status()->statusText(StatusPanel::Message),
             QString("No notification area: the window stays on the taskbar."));

    // A tray comes: the command is offered again, and the close box hides in the tray.
    m_env.setTray(true);
    // The tray appears asynchronously, so the test polls until the command is offered.
    QTRY_VERIFY_WITH_TIMEOUT(form->action(MainAction::Hide)->isEnabled(), 10000);
    // close() returns false when the close is refused: the window hides in the tray instead of
    // closing.
    QVERIFY(!form->close());
    QVERIFY(!form->isVisible());
    form->TrayClick();
    QVERIFY(form->isVisible());
    // It goes again: the command goes with it.
    m_env.setTray(false);
    QTRY_VERIFY_WITH_TIMEOUT(!form->action(MainAction::Hide)->isEnabled(), 10000);
    QVERIFY(form->isVisible());
}

void TestMainForm::withoutTrayClosingTheWindowEndsTheProgram()
{
    // As in any program without a tray, the close box ends it, in order: the tables are written.
    // Here the tray goes away while the program runs in it.
    TMainForm* form = start();
    QVERIFY(!form->isVisible());
    m_env.setTray(false);
    // Losing the tray while the window is hidden brings the window back.
    QTRY_VERIFY_WITH_TIMEOUT(form->isVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!form->action(MainAction::Hide)->isEnabled(), 10000);
    // The close is queued into the loop that runUntilExit runs, where it must end the program now
    // that there is no tray.
    QTimer::singleShot(0, form, [form] { form->close(); });
    QVERIFY(runUntilExit(30000));
    QVERIFY(m_app->terminating());
    m_app->shutdown();
    QCOMPARE(m_env.readProgramFile("setspriv.qmt"), QByteArray("TPF0\x01\x00\x01\x00", 8));
    QVERIFY(m_env.readProgramFile("engpriv.qmt").contains("http://one/?q=+"));
    QCOMPARE(m_messages, QStringList());
}

void TestMainForm::viewCommandsToggle()
{
    WriteSetting("HideInTray", "false");
    TMainForm* form = start();
    form->action(MainAction::ViewSearchCategories)->trigger();
    QVERIFY(!form->PanelWWWLeft()->isVisible());
    QVERIFY(!form->action(MainAction::ViewSearchCategories)->isChecked());
    form->action(MainAction::ViewAddressBar)->trigger();
    QVERIFY(!form->QuickSearchBar()->isVisible());
    form->action(MainAction::ViewAddressBar)->trigger();
    QVERIFY(form->QuickSearchBar()->isVisible());
    QVERIFY(form->action(MainAction::ViewAddressBar)->isChecked());
    // Neither writes a setting: they apply at the next start through the options.
    QCOMPARE(ReadSetting("SearchCategories"), QString());
}

void TestMainForm::minimizingHidesInTheTray_data()
{
    QTest::addColumn<QString>("hideInTray");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("missing: into the tray") << "<none>" << true;
    QTest::newRow("false: onto the taskbar") << "false" << false;
}

void TestMainForm::minimizingHidesInTheTray()
{
    QFETCH(QString, hideInTray);
    QFETCH(bool, hidden);
    if (hideInTray != "<none>")
        WriteSetting("HideInTray", hideInTray);
    TMainForm* form = start();
    form->ShowExecute();
    // The window has to be on screen before it is minimized, so the state change comes from a real
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->showMinimized();
    // A short wait lets the minimize reach the window manager and the program react to it.
    QTest::qWait(200);
    // With the tray, minimizing hides the window. With "false" it stays minimized on the taskbar,
    // and isHidden() is false.
    QCOMPARE(form->isHidden(), hidden);
}

void TestMainForm::showMaximizesWithOpenMax()
{
    WriteSetting("OpenMax", "true");
    TMainForm* form = start();
    QVERIFY(!form->isVisible());
    form->ShowExecute();
    QVERIFY(form->isVisible());
    QVERIFY(form->isMaximized());
    // Every Show maximizes again, also after the user made the window smaller.
    form->showNormal();
    form->HideExecute();
    QVERIFY(!form->isVisible());
    form->TrayClick();
    QVERIFY(form->isVisible());
    QVERIFY(form->isMaximized());
}

namespace
{

// The texts of the tray message shown now (Qt draws it as a balloon window of its own).
QStringList trayMessageShown()
{
    QStringList texts;
    // The balloon is matched by its class name, QBalloonTip, because it is not a public Qt class.
    // Its labels come in child order, title first and then the message.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), "QBalloonTip") == 0)
            for (const QLabel* label : w->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    texts << label->text();
    return texts;
}

// Where the tray message is shown now, or an empty rectangle.
QRect trayMessageGeometry()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), "QBalloonTip") == 0)
            return w->frameGeometry();
    return QRect();
}

// The entries of a menu as it shows them: visible ones only, "-" for a separator.
QStringList shownEntries(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (a->isVisible())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// The widget that has the keyboard, for messages.
QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    return w ? QStringLiteral("%1 %2").arg(w->metaObject()->className(), w->objectName())
             : QStringLiteral("no focus widget");
}

// Opens the tray icon's menu with a right click on the icon, as the user does.
QMenu* openTrayMenu(TMainForm* form)
{
    // The icon's geometry is in global screen coordinates. mousemove --sync waits until the
    // pointer is there, so the right click lands on the icon.
    const QPoint at = form->Tray()->geometry().center();
    xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
    xdotool({"click", "3"});
    QMenu* menu = nullptr;
    // The menu opens some time after the X click, so this polls up to 10 s for Qt's active popup.
    // It returns nullptr when none came.
    const bool opened = QTest::qWaitFor(
        [&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr;
        },
        10000);
    return opened ? menu : nullptr;
}

} // namespace

void TestMainForm::firstStartInTheTraySaysWhereItWent_data()
{
    QTest::addColumn<QString>("hideInTray"); // "<none>": not set
    QTest::addColumn<bool>("tray");
    QTest::addColumn<QString>("shownBefore"); // "<none>": not set
    QTest::addColumn<bool>("said");
    // The message comes only on a start hidden in a tray where FirstStartMessageShown is not
    // exactly "true". "True" is said again and then stored as "true".
    QTest::newRow("first start in the tray") << "<none>" << true << "<none>" << true;
    QTest::newRow("said before") << "<none>" << true << "true" << false;
    QTest::newRow("stored other than true") << "<none>" << true << "True" << true;
    QTest::newRow("window shown") << "false" << true << "<none>" << false;
    QTest::newRow("no tray: window shown") << "<none>" << false << "<none>" << false;
}

void TestMainForm::firstStartInTheTraySaysWhereItWent()
{
    QFETCH(QString, hideInTray);
    QFETCH(bool, tray);
    QFETCH(QString, shownBefore);
    QFETCH(bool, said);
    m_env.setTray(tray);
    if (hideInTray != "<none>")
        WriteSetting("HideInTray", hideInTray);
    if (shownBefore != "<none>")
        WriteSetting("FirstStartMessageShown", shownBefore);
    start();
    if (said) {
        // The balloon appears asynchronously after start-up.
        QTRY_VERIFY_WITH_TIMEOUT(!trayMessageShown().isEmpty(), 10000);
        QCOMPARE(trayMessageShown(),
                 QStringList({"Tavrilon 2000", "Tavrilon 2000 is running here. Copy a text and "
                                               "press Ctrl+Shift+F12 to search it. Click the icon "
                                               "to open the window."}));
        // It points at the icon, not at a corner of the screen.
        const QRect icon = m_app->mainForm()->Tray()->geometry();
        QVERIFY(!icon.isEmpty());
        const QRect balloon = trayMessageGeometry();
        // The margin allows 40 px, so a balloon whose frame ends 30 px short of the icon's centre
        // still passes, while one in a far corner of the screen fails.
        QVERIFY2(balloon.adjusted(-40, -40, 40, 40).contains(icon.center()),
                 qPrintable(QStringLiteral("balloon %1,%2 %3x%4, icon at %5,%6")
                                .arg(balloon.x())
                                .arg(balloon.y())
                                .arg(balloon.width())
                                .arg(balloon.height())
                                .arg(icon.center().x())
                                .arg(icon.center().y())));
        QCOMPARE(ReadSetting("FirstStartMessageShown"), QString("true"));

        // The next start in the tray says nothing.
        m_app.reset();
        // The previous instance's balloon must be gone before the restart, so it is not taken for
        // a new one.
        QTRY_VERIFY_WITH_TIMEOUT(trayMessageShown().isEmpty(), 10000);
        start();
    }
    // A second is given for a balloon to appear, if one were coming.
    QTest::qWait(1000);
    QCOMPARE(trayMessageShown(), QStringList());
    // After the message the value is "true". Otherwise it stays as written, or empty when it was
    // never written.
    const QString stored = said ? "true" : shownBefore == "<none>" ? "" : shownBefore;
    QCOMPARE(ReadSetting("FirstStartMessageShown"), stored);
}

// exec() returns the code given to exit(), so only the watchdog produces 77. For example, the
// program's own quit returns 0, so the result is true. The timer is local, so it cannot fire in a
// later loop.
bool TestMainForm::runUntilExit(int timeoutMs)
{
    // The watchdog leaves the loop with a code of its own, which the program never uses.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(77); });
    watchdog.start(timeoutMs);
    return QApplication::exec() != 77;
}

void TestMainForm::errorAtAnEntryPointIsShownOnce_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    // Each entry point reads a damaged setting or writes to a place that cannot be written, and
    // exactly one message must result.
    QTest::newRow("tray click") << "tray"
                                << "Invalid data type for 'OpenMax'";
    QTest::newRow("hot key") << "hot key"
                             << "Invalid data type for 'CounterServer'";
    QTest::newRow("page finished in a browser") << "browser"
                                                << "Invalid data type for 'OpenMax'";
    QTest::newRow("menu command") << "new search"
                                  << "Failed to set data for 'Default Profile'";
}

void TestMainForm::errorAtAnEntryPointIsShownOnce()
{
    QFETCH(QString, entry);
    QFETCH(QString, message);
    TestHttpServer server;
    TMainForm* form = start();
    QVERIFY(!form->isVisible());
    QCOMPARE(m_messages, QStringList());

    if (entry == "tray") {
        // An unquoted "a, b" is read as a list, so reading OpenMax when the window is shown fails
        // with a data type error.
        handEditSettings(m_env.settingsFile(), "OpenMax=a, b\n");
        // Emitting activated runs the program's own handler, as a click on the icon would.
        Q_EMIT form->Tray()->activated(QSystemTrayIcon::Trigger);
    } else if (entry == "hot key") {
        handEditSettings(m_env.settingsFile(), "CounterServer=http://a, http://b\n");
        QGuiApplication::clipboard()->setText("query");
        // The key is held until the message arrives and released afterwards, so it is not left
        // pressed for later tests.
        QVERIFY(xdotool({"keydown", "ctrl+shift+F12"}));
        QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 1, 10000);
        QVERIFY(xdotool({"keyup", "ctrl+shift+F12"}));
    } else if (entry == "browser") {
        handEditSettings(m_env.settingsFile(), "OpenMax=a, b\n");
        RunAccounting& run = form->accounting();
        run.startRun(RunType::Search);
        run.setCurrentSlot(run.addPage());
        // The error comes when this page finishes loading.
        form->PageControl1()->OpenInSlot(server.urlText("/a"), "a");
        QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 1, 30000);
    } else if (entry == "new search") {
        form->ShowExecute();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // The settings folder becomes a file: nothing can be written there any more.
        QVERIFY(QDir(m_env.configHome() + "/tavrilon").removeRecursively());
        QFile blocker(m_env.configHome() + "/tavrilon");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The handler is registered before the click that opens the dialog modally. It fills in a
        // query and accepts.
        whenModal<TSearchForm>([](TSearchForm* dialog) {
            dialog->Edit1()->setText("query");
            dialog->accept();
        });
        // A real click, as the user chooses the command.
        auto* button =
            qobject_cast<QToolButton*>(form->findChild<QToolBar*>("ToolBar1")
                                           ->widgetForAction(form->action(MainAction::NewSearch)));
        QVERIFY(button);
        // The click is at (8, 8), inside the tool button.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, 8));
    }
    QTest::qWait(500); // a second message would come at once
    QCOMPARE(m_messages, QStringList{message});
    if (entry == "new search") { // the settings can be written again
        // The folder is restored before the orderly end, so that end writes its settings without
        // new messages.
        QVERIFY(QFile::remove(m_env.configHome() + "/tavrilon"));
        QVERIFY(QDir().mkpath(m_env.configHome() + "/tavrilon"));
    }

    // The program goes on, and its orderly end writes both tables.
    m_messages.clear();
    QTimer::singleShot(0, form, &TMainForm::ExitExecute);
    QVERIFY(runUntilExit(30000));
    m_app->shutdown();
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(m_env.readProgramFile("setspriv.qmt"), QByteArray("TPF0\x01\x00\x01\x00", 8));
    QVERIFY(m_env.readProgramFile("engpriv.qmt").contains("http://one/?q=+"));
}

void TestMainForm::errorEscapingStartUpEndsAfterItsMessage()
{
    WriteSetting("Default Profile", "THE WEB");
    handEditSettings(m_env.settingsFile(), "HideInTray=a, b\n");
    m_app = std::make_unique<TavrilonApplication>();
    // start() returns false when start-up ends on an error.
    QVERIFY(!m_app->start());
    // The main window's creation shows its own error and goes on; reading the same value again
    // in the start-up sequence ends start-up after one message of its own.
    QCOMPARE(m_messages, (QStringList{"Invalid data type for 'HideInTray'",
                                      "Invalid data type for 'HideInTray'"}));
    // The main window exists but stays hidden, and shutdown() still writes both tables.
    QVERIFY(!m_app->mainForm()->isVisible());
    m_app->shutdown();
    QCOMPARE(m_env.readProgramFile("setspriv.qmt"), QByteArray("TPF0\x01\x00\x01\x00", 8));
    QVERIFY(m_env.readProgramFile("engpriv.qmt").contains("http://one/?q=+"));
}

void TestMainForm::sessionSaveWritesTheTablesAndGoesOn()
{
    WriteSetting("HideInTray", "false");
    TMainForm* form = start();
    // Right after start nothing has been written yet.
    QCOMPARE(m_env.readProgramFile("engpriv.qmt"), QByteArray("<missing>"));
    // What the session manager's save request makes Qt do.
    QVERIFY(QGuiApplicationPrivate::instance()->session_manager);
    QGuiApplicationPrivate::instance()->commitData();
    QGuiApplicationPrivate::instance()->saveState();
    QVERIFY(!m_app->terminating());
    QVERIFY(form->isVisible());
    // The program asks the session not to restart it.
    QCOMPARE(QGuiApplicationPrivate::instance()->session_manager->restartHint(),
             QSessionManager::RestartNever);
    QCOMPARE(m_env.readProgramFile("setspriv.qmt"), QByteArray("TPF0\x01\x00\x01\x00", 8));
    QVERIFY(m_env.readProgramFile("engpriv.qmt").contains("http://one/?q=+"));

    // The program still runs: a later change is written at its end.
    QFile::remove(m_env.programFile("setspriv.qmt"));
    QTimer::singleShot(0, form, &TMainForm::ExitExecute);
    QVERIFY(runUntilExit(30000));
    m_app->shutdown();
    QCOMPARE(m_env.readProgramFile("setspriv.qmt"), QByteArray("TPF0\x01\x00\x01\x00", 8));
    QCOMPARE(m_messages, QStringList());
}

void TestMainForm::endOfSessionEndsTheProgram()
{
    // Without a tray the close box minimizes: the window stays, and must not hold the end up.
    WriteSetting("HideInTray", "false");
    TMainForm* form = start();
    m_env.setTray(false);
    QVERIFY(form->isVisible());
    // A Quit event sent straight to the application ends the loop, even though closing the window
    // would only minimize it.
    QTimer::singleShot(0, [] {
        // What the session manager's end of the session makes Qt do.
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
    });
    QVERIFY(runUntilExit(30000));
    QVERIFY(m_app->terminating());
    m_app->shutdown();
    QCOMPARE(m_env.readProgramFile("setspriv.qmt"), QByteArray("TPF0\x01\x00\x01\x00", 8));
    QVERIFY(m_env.readProgramFile("engpriv.qmt").contains("http://one/?q=+"));
    QCOMPARE(m_messages, QStringList());
}

void TestMainForm::startupMessageIsReadableOnTopAndAnswerable()
{
    // An empty sink makes MessageBoxes show real boxes.
    MessageBoxes::setSink({}); // the real box, as the user sees it
    m_env.writeProgramFile("engpriv.qmt", "damaged!");
    WriteSetting("HideInTray", "false");
    QString text, title, xName;
    bool onTop = false;
    int light = 0, dark = 0, total = 0;
    // The handler runs while start() holds the box modal. Results go into locals because QVERIFY
    // inside the lambda only leaves the lambda.
    whenModal<QMessageBox>([&](QMessageBox* box) {
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QTest::qWait(300); // painted
        text = box->text();
        title = box->windowTitle();
        xName = xWindowName(box);
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // What the screen shows where the box is.
        const QImage shot =
            box->screen()->grabWindow(0, box->x(), box->y(), box->width(), box->height()).toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                // qGray gives 0 to 255. More than half the pixels above 180 means a light
                // background, and some below 80 means text can be seen.
                const int gray = qGray(shot.pixel(x, y));
                light += gray > 180;
                dark += gray < 80;
                ++total;
            }
        // Answered from the keyboard, as the user would.
        QTRY_VERIFY(box->isActiveWindow());
        QVERIFY(xdotool({"key", "Return"}));
    });
    m_app = std::make_unique<TavrilonApplication>();
    // start() succeeds after the message is answered.
    QVERIFY(m_app->start());
    QCOMPARE(text, QString("Invalid stream format"));
    QCOMPARE(title, QString("Tavrilon 2000"));
    QCOMPARE(xName, QString("Tavrilon 2000"));
    QVERIFY(onTop);
    QVERIFY2(total > 0 && light > total / 2,
             qPrintable(QString("%1 of %2 light").arg(light).arg(total)));
    QVERIFY2(dark > 0, "no text to be seen");
    QVERIFY(m_app->mainForm()->isVisible());
}

void TestMainForm::windowTitlesAreExact()
{
    WriteSetting("HideInTray", "false");
    TMainForm* form = start();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // This is the name the X server holds, which must be the plain title.
    QCOMPARE(xWindowName(form), QString("Tavrilon 2000"));
    TSearchForm dialog(form, {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(xWindowName(&dialog), QString("Search For..."));
}

void TestMainForm::hiddenWindowShowsWhenTheTrayGoes()
{
    TMainForm* form = start();
    QVERIFY(!form->isVisible());
    m_env.setTray(false);
    QTRY_VERIFY_WITH_TIMEOUT(form->isVisible(), 10000);
    QCOMPARE(m_messages, QStringList());
}

void TestMainForm::windowShortcutWhenAnotherProgramHoldsTheKey()
{
    TestHttpServer server;
    // The single engine points at the local server, and the "+" in its URL is replaced by the
    // query. For example, clipboard text "held key" must produce a request for /one?q=held%20key.
    m_env.writeProgramFile(
        "engines.dat", "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
                       "\"THE WEB\",\"General\",\"One\",\"" +
                           server.urlText("/one?q=+").toUtf8() + "\",\"False\",\"True\"\r\n");
    WriteSetting("HideInTray", "false");
    OtherKeyHolder other;
    // Another client holds Ctrl+Shift+F12 before the program starts, so the program's own grab is
    // refused.
    QVERIFY(other.grab());
    TMainForm* form = start();
    // Another program held the key when we started; it lets it go, and ours was never granted.
    other.release();
    QGuiApplication::clipboard()->setText("probe");
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // The window is active, so the key press goes to it, and the window-level shortcut has to
    // search.
    QVERIFY(xdotool({"key", "ctrl+shift+F12"}));
    QVERIFY(server.waitForRequest("/one?q=probe", 30000));
    QCOMPARE(m_messages, QStringList());
}

void TestMainForm::onlyTheSearchKeyIsTakenFromOtherPrograms_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("otherGetsIt");
    // F10 and F11 stay free for other clients. F12 is already grabbed by the program, so the other
    // client's grab fails.
    QTest::newRow("Ctrl+Shift+F10") << int(Qt::Key_F10) << true;
    QTest::newRow("Ctrl+Shift+F11") << int(Qt::Key_F11) << true;
    QTest::newRow("Ctrl+Shift+F12") << int(Qt::Key_F12) << false;
}

void TestMainForm::onlyTheSearchKeyIsTakenFromOtherPrograms()
{
    QFETCH(int, key);
    QFETCH(bool, otherGetsIt);
    TestHttpServer server;
    m_env.writeProgramFile(
        "engines.dat", "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
                       "\"THE WEB\",\"General\",\"One\",\"" +
                           server.urlText("/one?q=+").toUtf8() + "\",\"False\",\"True\"\r\n");
    start();
    // Another program (an IDE's Run on Ctrl+Shift+F10) can have every key but the search key.
    OtherKeyHolder other{Qt::Key(key)};
    QCOMPARE(other.grab(), otherGetsIt);
    // Release is called only after a granted grab, because it ungrabs the first keycode.
    if (otherGetsIt)
        other.release();
    // The search key still searches from anywhere.
    QGuiApplication::clipboard()->setText("held key");
    QVERIFY(xdotool({"key", "ctrl+shift+F12"}));
    // The space in the clipboard text reaches the server as %20.
    QVERIFY(server.waitForRequest("/one?q=held%20key", 30000));
    QCOMPARE(m_messages, QStringList());
}

void TestMainForm::typingGoesToTheSearchField_data()
{
    QTest::addColumn<QString>("key");
    // Each row is a key name passed to xdotool that must move the focus to the search field.
    QTest::newRow("Ctrl+L") << "ctrl+l";
    QTest::newRow("Alt+D") << "alt+d";
    QTest::newRow("F6") << "F6";
}

void TestMainForm::typingGoesToTheSearchField()
{
    QFETCH(QString, key);
    WriteSetting("HideInTray", "false");
    TMainForm* form = start();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // The window opens with the field ready, not the engine tree.
    QTRY_VERIFY2_WITH_TIMEOUT(form->Edit1()->hasFocus(), qPrintable(focusName()), 10000);

    form->Edit1()->setText("old words");
    // The focus is moved to the engine tree first, so the key has to bring it back.
    form->Sites()->setFocus();
    QTRY_VERIFY(form->Sites()->hasFocus());
    QVERIFY(xdotool({"key", key}));
    QTRY_VERIFY_WITH_TIMEOUT(form->Edit1()->hasFocus(), 10000);
    // The old text is selected, so typed text replaces it.
    QCOMPARE(form->Edit1()->selectedText(), QString("old words"));
    // Typing replaces the text.
    QVERIFY(xdotool({"type", "--delay", "30", "new"}));
    QTRY_COMPARE_WITH_TIMEOUT(form->Edit1()->text(), QString("new"), 10000);
}

void TestMainForm::showingTheWindowReadiesTheSearchField()
{
    TMainForm* form = start();
    QVERIFY(!form->isVisible());
    // The text is set while the window is hidden, to show that it is kept and selected when the
    // window comes up.
    form->Edit1()->setText("last query");
    // A click on the tray icon.
    form->TrayClick();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTRY_VERIFY2_WITH_TIMEOUT(form->Edit1()->hasFocus(), qPrintable(focusName()), 10000);
    QCOMPARE(form->Edit1()->selectedText(), QString("last query"));

    // "&Show Application" from the tray menu, after the focus went elsewhere and the window away.
    form->Sites()->setFocus();
    QTRY_VERIFY(form->Sites()->hasFocus());
    form->HideExecute();
    QTRY_VERIFY(!form->isVisible());
    form->action(MainAction::Show)->trigger();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTRY_VERIFY2_WITH_TIMEOUT(form->Edit1()->hasFocus(), qPrintable(focusName()), 10000);
    QCOMPARE(form->Edit1()->selectedText(), QString("last query"));
    QVERIFY(xdotool({"type", "--delay", "30", "fresh"}));
    QTRY_COMPARE_WITH_TIMEOUT(form->Edit1()->text(), QString("fresh"), 10000);
}

void TestMainForm::trayMenuOffersWhatPeopleReachFor()
{
    TMainForm* form = start();
    QVERIFY(!form->isVisible());
    // The notification area has taken the icon in.
    QTRY_VERIFY_WITH_TIMEOUT(!form->Tray()->geometry().isEmpty() &&
                                 form->Tray()->geometry().topLeft() != QPoint(0, 0),
                             10000);
    // The entries while the window is hidden, with "-" for each separator. The Hide entry is not
    // among them.
    const QStringList hidden{"Search For Text From Clipboard",
                             "&New Search...",
                             "Open Web Page...",
                             "&Open Web Set",
                             "-",
                             "Stop &All",
                             "&Close All",
                             "-",
                             "&Options...",
                             "&Show Application",
                             "Check For Updates...",
                             "Exit"};
    QMenu* menu = openTrayMenu(form);
    QVERIFY(menu);
    // The popup that opened must be the form's own tray menu.
    QCOMPARE(menu, form->TrayPopup());
    QCOMPARE(shownEntries(menu), hidden);
    // The clipboard search shows its key beside it.
    QCOMPARE(menu->actions().first()->shortcut(), QKeySequence("Ctrl+Shift+F12"));
    menu->close();

    // While the window is shown, the menu offers to hide it.
    form->action(MainAction::Show)->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    menu = openTrayMenu(form);
    QVERIFY(menu);
    QStringList shown = hidden;
    // The Hide entry appears just before "&Show Application".
    shown.insert(shown.indexOf("&Show Application"), "&Hide In Tray");
    QCOMPARE(shownEntries(menu), shown);
    QAction* hide = nullptr;
    // The last match is kept, so hide is null only when there is no such entry.
    for (QAction* a : menu->actions())
        if (a->text() == "&Hide In Tray")
            hide = a;
    QVERIFY(hide);
    menu->close();
    hide->trigger();
    QTRY_VERIFY(!form->isVisible());
    menu = openTrayMenu(form);
    QVERIFY(menu);
    QCOMPARE(shownEntries(menu), hidden);
    menu->close();
}

// The slots defined after this line are declared in the class, so they run like any others.
TAV_TEST_MAIN(TestMainForm, GuardedApplication, TestMain::WebEngine)

void TestMainForm::mainControlsHaveAccessibleNames()
{
    TMainForm* form = start();
    auto nameOf = [](QWidget* widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    QCOMPARE(nameOf(form->Edit1()), QString("Search for"));
    // An editable box is read by its text on this desktop; its label comes as a relation.
    QCOMPARE(form->Combo()->accessibleName(), QString("Profile"));
    QStringList labels;
    const auto relations =
        QAccessible::queryAccessibleInterface(form->Combo())->relations(QAccessible::Label);
    for (const auto& relation : relations)
        labels << relation.first->text(QAccessible::Name);
    // Exactly one label relation is expected.
    QCOMPARE(labels, QStringList{" in "});
    QCOMPARE(nameOf(form->Sites()), QString("Search engines"));
    QCOMPARE(nameOf(form->PageControl1()), QString("Result pages"));
    QCOMPARE(nameOf(form->BitBtn1()), QString("Search"));
}

void TestMainForm::statusMemoSpansTheWindowBeforeAnyPage()
{
    // The page area is hidden until the first page; the left pane's width limit must not narrow
    // everything below it to that width.
    WriteSetting("HideInTray", "false");
    TMainForm* form = start();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(form->PageControl1()->isHidden());
    QWidget* memo = form->status()->StatusMemo();
    // The memo must come within 20 px of the window's width. For example, a 1045 px window needs a
    // memo wider than 1025 px.
    QTRY_VERIFY2(memo->width() > form->width() - 20,
                 qPrintable(QStringLiteral("memo %1 of %2").arg(memo->width()).arg(form->width())));
}

#include "tst_mainform.moc"
