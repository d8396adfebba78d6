#include "AppTestEnvironment.h"
#include "TestHttpServer.h"
#include "app/TMainForm.h"
#include "app/TSplashForm.h"
#include "app/TavrilonApplication.h"
#include "browser/BrowserCommands.h"
#include "browser/RunAccounting.h"
#include "browser/SlotPool.h"
#include "browser/StatusDisplay.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/SoundPlayer.h"
#include "platform/WebEngineSetup.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>

namespace
{

const QByteArray Catalogue =
    "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
    "\"THE WEB\",\"General\",\"One\",\"http://one/?q=+\",\"False\",\"True\"\r\n";

class RecordingSoundPlayer : public SoundPlayer
{
public:
    void play(const QString& path) override { played << path; }
    QStringList played;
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
    void viewCommandsToggle();
    void minimizingHidesInTheTray_data();
    void minimizingHidesInTheTray();
    void showMaximizesWithOpenMax();
    void firstStartInTheTraySaysWhereItWent_data();
    void firstStartInTheTraySaysWhereItWent();

private:
    // Starts the program in the current program folder.
    TMainForm* start();

    AppTestEnvironment m_env;
    std::unique_ptr<TavrilonApplication> m_app;
    QStringList m_messages;
    RecordingSoundPlayer m_sound;
};

void TestMainForm::init()
{
    ProgramFolder::setOverride(m_env.freshProgramFolder());
    m_env.writeProgramFile("engines.dat", Catalogue);
    m_messages.clear();
    m_sound.played.clear();
    MessageBoxes::setSink([this](const QString& m) { m_messages << m; });
    SoundPlayer::setInstance(&m_sound);
    m_env.setTray(true);
}

void TestMainForm::cleanup()
{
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
    QCOMPARE(form->size(), QSize(752, 480));
    QCOMPARE(form->trayHint(), QString("tavrilon-Idle"));
    QVERIFY(!m_app->splash()->isVisible());
    QCOMPARE(m_app->splash()->Gauge()->value(), 100);
    QCOMPARE(m_messages, QStringList());
}

void TestMainForm::startupSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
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
    WriteSetting("HideInTray", "false");
    if (!key.isEmpty())
        WriteSetting(key, value);
    TMainForm* form = start();
    auto is = [&](const char* k, const char* v) { return key == k && value == v; };
    QCOMPARE(bool(form->windowState() & Qt::WindowMaximized), is("OpenMax", "true"));
    QCOMPARE(bool(form->windowFlags() & Qt::WindowStaysOnTopHint), is("StayTop", "true"));
    QCOMPARE(form->QuickSearchBar()->isVisible(), !is("QuickSearchBar", "false"));
    QCOMPARE(form->action("ViewAddressBar")->isChecked(), !is("QuickSearchBar", "false"));
    QCOMPARE(form->PanelWWWLeft()->isVisible(), !is("SearchCategories", "false"));
    QCOMPARE(form->action("ViewSearchCategories")->isChecked(), !is("SearchCategories", "false"));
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
    TMainForm* form = start();
    QCOMPARE(form->currentProfile(), QString("THE WEB"));
    QCOMPARE(ReadSetting("Default Profile"), QString("THE WEB"));
    QCOMPARE(form->status()->statusText(1), QString("Actual profile is THE WEB."));
    QCOMPARE(form->Combo()->currentText(), QString("THE WEB"));
    m_app.reset();

    WriteSetting("Default Profile", "Mine");
    form = start();
    QCOMPARE(form->currentProfile(), QString("Mine"));
    QCOMPARE(form->Combo()->currentText(), QString("Mine"));
}

void TestMainForm::damagedPersistentFileStillStarts()
{
    m_env.writeProgramFile("engpriv.qmt", "damaged!");
    WriteSetting("HideInTray", "false");
    TMainForm* form = start();
    QCOMPARE(m_messages, QStringList{"Invalid stream format"});
    QVERIFY(form->isVisible());
    m_app->shutdown();
    // The catalogue table is written anew from engines.dat; the sets table was never opened.
    QVERIFY(m_env.readProgramFile("engpriv.qmt").startsWith("TPF0\x01\x00\x01\x06\x07THE WEB"));
    QCOMPARE(m_env.readProgramFile("setspriv.qmt"), QByteArray("<missing>"));
}

void TestMainForm::exitWritesBothTables()
{
    TMainForm* form = start();
    QTimer::singleShot(0, form, &TMainForm::ExitExecute);
    QApplication::exec();
    QVERIFY(TMainForm::terminating());
    m_app->shutdown();
    QCOMPARE(m_env.readProgramFile("setspriv.qmt"), QByteArray("TPF0\x01\x00\x01\x00", 8));
    const QByteArray engpriv = m_env.readProgramFile("engpriv.qmt");
    QVERIFY(engpriv.contains("http://one/?q=+"));
    QVERIFY(engpriv.endsWith(QByteArray("\x08\x09\x00", 3)));
}

void TestMainForm::runCompletesWithStatusTrayAndSound_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("enableSounds");
    QTest::addColumn<QStringList>("played");
    QTest::newRow("search, sounds on") << "Search"
                                       << "true" << QStringList{"/s/search done.wav"};
    QTest::newRow("set, sounds on") << "Set"
                                    << "true" << QStringList{"/s/set.wav"};
    QTest::newRow("search, sounds True") << "Search"
                                         << "True" << QStringList{};
    QTest::newRow("no run kind") << ""
                                 << "true" << QStringList{};
}

void TestMainForm::runCompletesWithStatusTrayAndSound()
{
    QFETCH(QString, kind);
    QFETCH(QString, enableSounds);
    QFETCH(QStringList, played);
    WriteSetting("EnableSounds", enableSounds);
    WriteSetting("SearchCompWave", "/s/search done.wav");
    WriteSetting("SetCompWave", "/s/set.wav");
    TestHttpServer server;
    server.setDelay("/slow", 300);
    TMainForm* form = start();
    QVERIFY(!form->isVisible()); // in the tray until the run completes

    RunAccounting& run = form->accounting();
    run.startRun(kind);
    for (const char* page : {"/a", "/slow", "/c"}) {
        run.setCurrentSlot(run.addPage());
        form->PageControl1()->OpenInSlot(server.urlText(page), QString(page).mid(1));
    }
    form->commands()->EnableBrowserActions(true);
    QCOMPARE(form->PageControl1()->visibleTabCount(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(form->status()->statusText(1), QString("Downloaded 3/3"), 30000);
    QCOMPARE(form->status()->statusText(0), QString("Idle"));
    QCOMPARE(form->trayHint(), QString("Tavrilon-Idle"));
    for (int slot = 1; slot <= 3; ++slot)
        QCOMPARE(form->PageControl1()->tabImage(slot), 1);
    QCOMPARE(form->PageControl1()->slotCaption(2), QString("slow"));
    QVERIFY(form->isVisible());
    QVERIFY(!form->status()->StatusGauge()->isVisible());
    QVERIFY(!form->commands()->StopAll()->isEnabled());
    QCOMPARE(m_sound.played, played);
}

void TestMainForm::withoutTrayTheWindowNeverHides()
{
    m_env.setTray(false);
    TMainForm* form = start();
    QVERIFY(form->isVisible());
    form->HideExecute();
    QVERIFY(form->isVisible());
    QVERIFY(!form->close()); // the close box never ends the program, and never hides it here
    QVERIFY(form->isVisible());
    QCOMPARE(form->status()->statusText(1),
             QString("No notification area: the window stays on the taskbar."));

    // With a tray, the close box hides in it and Show brings the window back.
    m_env.setTray(true);
    form->ShowExecute();
    QTRY_VERIFY(form->isVisible() && !form->isMinimized());
    QVERIFY(!form->close());
    QVERIFY(!form->isVisible());
    form->TrayClick();
    QVERIFY(form->isVisible());
}

void TestMainForm::viewCommandsToggle()
{
    WriteSetting("HideInTray", "false");
    TMainForm* form = start();
    form->action("ViewSearchCategories")->trigger();
    QVERIFY(!form->PanelWWWLeft()->isVisible());
    QVERIFY(!form->action("ViewSearchCategories")->isChecked());
    form->action("ViewAddressBar")->trigger();
    QVERIFY(!form->QuickSearchBar()->isVisible());
    form->action("ViewAddressBar")->trigger();
    QVERIFY(form->QuickSearchBar()->isVisible());
    QVERIFY(form->action("ViewAddressBar")->isChecked());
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
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->showMinimized();
    QTest::qWait(200);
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
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), "QBalloonTip") == 0)
            for (const QLabel* label : w->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    texts << label->text();
    return texts;
}

} // namespace

void TestMainForm::firstStartInTheTraySaysWhereItWent_data()
{
    QTest::addColumn<QString>("hideInTray"); // "<none>": not set
    QTest::addColumn<bool>("tray");
    QTest::addColumn<QString>("shownBefore"); // "<none>": not set
    QTest::addColumn<bool>("said");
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
        QTRY_VERIFY_WITH_TIMEOUT(!trayMessageShown().isEmpty(), 10000);
        QCOMPARE(trayMessageShown(),
                 QStringList({"Tavrilon 2000", "Tavrilon 2000 is running here. Copy a text and "
                                               "press Ctrl+Shift+F12 to search it."}));
        QCOMPARE(ReadSetting("FirstStartMessageShown"), QString("true"));

        // The next start in the tray says nothing.
        m_app.reset();
        QTRY_VERIFY_WITH_TIMEOUT(trayMessageShown().isEmpty(), 10000);
        start();
    }
    QTest::qWait(1000);
    QCOMPARE(trayMessageShown(), QStringList());
    const QString stored = said ? "true" : shownBefore == "<none>" ? "" : shownBefore;
    QCOMPARE(ReadSetting("FirstStartMessageShown"), stored);
    QCOMPARE(m_messages, QStringList());
}

int main(int argc, char** argv)
{
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    TestMainForm test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainform.moc"
