// The main window's place, size and splitters survive a restart of the program.
#include "app/TMainForm.h"
#include "app/TavrilonApplication.h"
#include "browser/SlotPool.h"
#include "browser/WindowPlacement.h"
#include "browser/WindowPlacementKeeper.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/WebEngineSetup.h"
#include "settings/SettingsStore.h"
#include "support/AppTestEnvironment.h"
#include "support/DesktopTools.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>

namespace
{

// An engine table with its header row and a single engine. The in-process tests write it into
// their program folder as engines.dat.
const QByteArray OneEngine =
    "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
    "\"THE WEB\",\"General\",\"A\",\"http://127.0.0.1:1/?q=+\",\"False\","
    "\"True\"\r\n";

// "x,y,width,height" as the X server has it.
QString geometryOf(const QString& window)
{
    // xdotool prints shell-style lines such as X=120, and each value is picked from its own line.
    // A missing value becomes an empty field, so the result still has four comma-separated parts.
    const QString shell = xdotoolOutput({"getwindowgeometry", "--shell", window});
    const auto value = [&shell](const char* name) {
        const QRegularExpression line(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(name)),
                                      QRegularExpression::MultilineOption);
        return line.match(shell).captured(1);
    };
    return QStringList{value("X"), value("Y"), value("WIDTH"), value("HEIGHT")}.join(',');
}

// The program's main window, once it is mapped.
QString findMainWindow(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Polls every 100 ms until a matching window turns up, and returns an empty string once
    // timeoutMs has passed.
    while (clock.elapsed() < timeoutMs) {
        // The splash screen has the same title and its own fixed size of 295 x 302, scaled.
        const QStringList ids =
            xdotoolOutput({"search", "--onlyvisible", "--name", "^Tavrilon 2000$"}).split('\n');
        for (const QString& id : ids) {
            if (id.isEmpty())
                continue;
            const QStringList g = geometryOf(id).split(',');
            // The width divided by 295 is taken as the scale, and a window whose height is within
            // 2 px of 302 times that scale counts as the splash and is skipped. For example, a 590
            // x 604 splash gives scale 2 and matches, while a 900 x 640 window gives 3.05 and an
            // expected 921, so it is returned. An unparsed width gives scale 0 and is skipped.
            const double scale = g.size() == 4 ? g[2].toInt() / 295.0 : 0;
            if (scale > 0 && qAbs(g[3].toInt() - 302 * scale) > 2)
                return id;
        }
        QTest::qWait(100);
    }
    return QString();
}

// Where a framed window's inside lies on the screen, as xwininfo has it (xdotool counts the frame
// in twice under a reparenting window manager).
QRect absoluteGeometry(const QString& window)
{
    QProcess xwininfo;
    xwininfo.start("xwininfo", {"-id", window});
    xwininfo.waitForFinished();
    const QString answer = QString::fromLatin1(xwininfo.readAllStandardOutput());
    // Each field is the number after its label in xwininfo's output, and a missing label yields 0.
    const auto value = [&answer](const char* label) {
        const QRegularExpression line(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(label)));
        return line.match(answer).captured(1).toInt();
    };
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                 value("Height"));
}

// The window manager's frame around a window: left, right, top, bottom.
QList<int> frameExtents(const QString& window)
{
    QProcess xprop;
    xprop.start("xprop", {"-id", window, "_NET_FRAME_EXTENTS"});
    xprop.waitForFinished();
    const QString answer = QString::fromLatin1(xprop.readAllStandardOutput());
    const QRegularExpression numbers(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
    const QRegularExpressionMatch match = numbers.match(answer);
    // Until the window manager has framed the window there is no match, and the empty list
    // returned makes callers keep polling until there are four entries.
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
            match.captured(4).toInt()};
}

} // namespace

class TestWindowRestore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeRestoredAfterARestart();
    void splittersAndMaximizedStateRestored();
    void openMaxStillMaximizes();
    void wholeWindowOnTheScreen_data();
    void wholeWindowOnTheScreen();

private:
    void startProgram(QProcess& program, QTemporaryDir& folder, QTemporaryDir& home,
                      const QString& scale = QString());
};

// A failed QVERIFY here returns only from this helper, so each caller checks
// QTest::currentTestFailed before going on.
void TestWindowRestore::startProgram(QProcess& program, QTemporaryDir& folder, QTemporaryDir& home,
                                     const QString& scale)
{
    const QString build = qEnvironmentVariable("TAVRILON_BUILD_DIR");
    QVERIFY2(QFile::exists(build + "/tavrilon"), "the program must be built");
    // The binary and engines.dat are copied only once per folder, so a second start in the same
    // folder reuses them.
    if (!QFile::exists(folder.filePath("tavrilon"))) {
        QVERIFY(QFile::copy(build + "/tavrilon", folder.filePath("tavrilon")));
        QVERIFY(QFile::copy(qEnvironmentVariable("TAVRILON_SOURCE_DIR") + "/data/engines.dat",
                            folder.filePath("engines.dat")));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and the XDG folders all point into the temporary home. That puts the program's config
    // under home/config, where the tests seed tavrilon.conf beforehand.
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    // A runtime folder of its own, so no other copy on this machine takes the start over.
    QVERIFY(QDir().mkpath(home.filePath("runtime")));
    // Owner-only access, as the XDG base directory rules ask of a runtime folder.
    QVERIFY(QFile::setPermissions(home.filePath("runtime"), QFileDevice::ReadOwner |
                                                                QFileDevice::WriteOwner |
                                                                QFileDevice::ExeOwner));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    if (!scale.isEmpty())
        env.insert("QT_SCALE_FACTOR", scale);
    program.setProcessEnvironment(env);
    // The program's output goes straight into the test's own output.
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(folder.filePath("tavrilon"), {});
    QVERIFY(program.waitForStarted());
}

void TestWindowRestore::placeRestoredAfterARestart()
{
    QTemporaryDir folder, home;
    {
        // Written and closed in its own scope, so the file is on disk before the program starts.
        QSettings store(home.filePath("config/tavrilon/tavrilon.conf"), QSettings::IniFormat);
        store.setValue("HideInTray", "false");
    }
    QProcess first;
    startProgram(first, folder, home);
    if (QTest::currentTestFailed())
        return;
    QString window = findMainWindow(60000);
    QVERIFY(!window.isEmpty());
    // With --sync, xdotool waits until the window has taken the new size or place; the size is set
    // first, then the place.
    QVERIFY(QProcess::execute("xdotool", {"windowsize", "--sync", window, "900", "640"}) == 0);
    QVERIFY(QProcess::execute("xdotool", {"windowmove", "--sync", window, "120", "80"}) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(geometryOf(window), QString("120,80,900,640"), 10000);
    QTest::qWait(500); // the program takes in the new place
    // terminate asks the program to quit instead of killing it, so it can save its placement on
    // the way out. Exit code 0 shows that the shutdown went normally.
    first.terminate();
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 0);
    QSettings saved(home.filePath("config/tavrilon/tavrilon.conf"), QSettings::IniFormat);
    QCOMPARE(saved.value("WindowGeometry").toString(), QString("120,80,900,640"));
    QCOMPARE(saved.value("WindowMaximized").toString(), QString("false"));

    QProcess second;
    startProgram(second, folder, home);
    if (QTest::currentTestFailed())
        return;
    window = findMainWindow(60000);
    QVERIFY(!window.isEmpty());
    // Read once without polling, so the window must appear at the saved place from the moment it
    // is found.
    QCOMPARE(geometryOf(window), QString("120,80,900,640"));
    second.terminate();
    QVERIFY(second.waitForFinished(30000));
}

void TestWindowRestore::splittersAndMaximizedStateRestored()
{
    // Runs the application inside this process with its own settings and program folder. Message
    // boxes go to a sink that drops them, so none can block the test.
    AppTestEnvironment env;
    ProgramFolder::setOverride(env.freshProgramFolder());
    env.writeProgramFile("engines.dat", OneEngine);
    MessageBoxes::setSink([](const QString&) {});
    WriteSetting("HideInTray", "false");
    WriteSetting("WindowGeometry", "40,30,1000,700");
    auto app = std::make_unique<TavrilonApplication>();
    app->start();
    TMainForm* form = app->mainForm();
    form->ShowExecute();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->geometry(), QRect(40, 30, 1000, 700));
    auto* status = form->findChild<QSplitter*>("Splitter1");
    auto* panes = form->findChild<QSplitter*>("PaneSplitter");
    QVERIFY(status && panes);
    // The pages take their part of the width only while they are shown.
    form->PageControl1()->show();
    status->setSizes({420, 180});
    panes->setSizes({150, 800});
    QTest::qWait(200);
    // The reference sizes are what the splitters hold after settling, not the requested values,
    // and only the pane each request fixes is checked here.
    const QList<int> statusSizes = status->sizes();
    const QList<int> paneSizes = panes->sizes();
    QCOMPARE(statusSizes.at(1), 180);
    QCOMPARE(paneSizes.at(0), 150);
    // Saving while maximized keeps the earlier normal geometry and records the maximized state as
    // a separate flag.
    form->showMaximized();
    WindowPlacementKeeper::save(*form);
    QCOMPARE(ReadSetting("WindowMaximized"), QString("true"));
    QCOMPARE(ReadSetting("WindowGeometry"), QString("40,30,1000,700"));
    app.reset();

    // A fresh application reads the same settings and comes up maximized. showNormal must then
    // return the window to the saved geometry and splitter sizes.
    app = std::make_unique<TavrilonApplication>();
    app->start();
    form = app->mainForm();
    QVERIFY(form->windowState() & Qt::WindowMaximized);
    form->PageControl1()->show();
    form->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTRY_COMPARE_WITH_TIMEOUT(form->geometry(), QRect(40, 30, 1000, 700), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(form->findChild<QSplitter*>("Splitter1")->sizes(), statusSizes,
                              10000);
    QTRY_COMPARE_WITH_TIMEOUT(form->findChild<QSplitter*>("PaneSplitter")->sizes(), paneSizes,
                              10000);
    // Destroying the application and resetting the sink leave nothing behind for the next test.
    app.reset();
    MessageBoxes::setSink({});
}

void TestWindowRestore::openMaxStillMaximizes()
{
    AppTestEnvironment env;
    ProgramFolder::setOverride(env.freshProgramFolder());
    env.writeProgramFile("engines.dat", OneEngine);
    MessageBoxes::setSink([](const QString&) {});
    WriteSetting("HideInTray", "false");
    // OpenMax asks for a maximized start, even though the stored state says not maximized and a
    // normal geometry is stored.
    WriteSetting("OpenMax", "true");
    WriteSetting("WindowMaximized", "false");
    WriteSetting("WindowGeometry", "40,30,700,500");
    auto app = std::make_unique<TavrilonApplication>();
    app->start();
    QVERIFY(app->mainForm()->windowState() & Qt::WindowMaximized);
    app.reset();
    MessageBoxes::setSink({});
}

void TestWindowRestore::wholeWindowOnTheScreen_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("stored"); // empty: the first start
    QTest::addColumn<QSize>("size");     // invalid: a share of the screen, whatever fits
    // Two thirds of the 1280 x 1024 screen's area, in its proportions.
    QTest::newRow("first start") << "1" << QString() << QSize(1045, 836);
    // At 2x the design size (752 x 480) is larger than the screen (640 x 512).
    QTest::newRow("first start at 1.5x") << "1.5" << QString() << QSize();
    QTest::newRow("first start at 2x") << "2" << QString() << QSize();
    // A stored place right of the 1280-wide screen, or partly below it, keeps its 800 x 600 size
    // but must be moved. A stored size larger than the screen has no fixed expected size.
    QTest::newRow("stored on a screen that is gone") << "1"
                                                     << "3000,100,800,600" << QSize(800, 600);
    QTest::newRow("stored partly below the screen") << "1"
                                                    << "300,700,800,600" << QSize(800, 600);
    QTest::newRow("stored larger than the screen") << "1"
                                                   << "0,0,1600,1200" << QSize();
}

void TestWindowRestore::wholeWindowOnTheScreen()
{
    QFETCH(QString, scale);
    QFETCH(QString, stored);
    QFETCH(QSize, size);
    // A real window manager, whose frame must fit on the screen too.
    QProcess::execute("xprop", {"-root", "-remove", "_NET_SUPPORTING_WM_CHECK"});
    QProcess windowManager;
    windowManager.start("openbox", {});
    QVERIFY(windowManager.waitForStarted());
    // Kills the window manager on every way out of the test, failed checks included. Guards run in
    // reverse order, so the program is stopped first.
    auto stopWindowManager = qScopeGuard([&] {
        windowManager.kill();
        windowManager.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerRunning(), 10000);

    QTemporaryDir folder, home;
    {
        QSettings store(home.filePath("config/tavrilon/tavrilon.conf"), QSettings::IniFormat);
        store.setValue("HideInTray", "false");
        if (!stored.isEmpty())
            store.setValue("WindowGeometry", stored);
    }
    QProcess program;
    startProgram(program, folder, home, scale);
    if (QTest::currentTestFailed())
        return;
    // Set up only after a successful start, so a failed start never leads to terminating a process
    // that is not running.
    auto stopProgram = qScopeGuard([&] {
        program.terminate();
        program.waitForFinished(30000);
    });
    const QString window = findMainWindow(60000);
    QVERIFY(!window.isEmpty());
    const QStringList screen = xdotoolOutput({"getdisplaygeometry"}).split(' ');
    // The expected sizes and the containment check assume a 1280 x 1024 display.
    QCOMPARE(screen, QStringList({"1280", "1024"}));

    // Framed by the window manager, the window with its frame lies wholly on the screen.
    QList<int> frame;
    // Polls until the window manager has published all four frame widths.
    QTRY_COMPARE_WITH_TIMEOUT((frame = frameExtents(window)).size(), 4, 10000);
    const auto outside = [&] {
        // The extents come as left, right, top, bottom, while QMargins takes left, top, right,
        // bottom; hence indices 0, 2, 1, 3.
        return absoluteGeometry(window).marginsAdded(
            QMargins(frame[0], frame[2], frame[1], frame[3]));
    };
    QTRY_VERIFY2_WITH_TIMEOUT(QRect(0, 0, 1280, 1024).contains(outside()),
                              qPrintable(WindowPlacement::formatRect(outside())), 10000);
    // The inside size is compared without the frame. Rows with no fixed size need more than 1280 *
    // 1024 * 2 / 3 = 873813 pixels of area, with the product taken in 64 bits.
    const QSize shown = absoluteGeometry(window).size();
    if (size.isValid())
        QCOMPARE(shown, size);
    else // still a comfortable share: more than two thirds of the screen's area
        QVERIFY2(qint64(shown.width()) * shown.height() > 1280 * 1024 * 2 / 3,
                 qPrintable(WindowPlacement::formatRect(outside())));
}

TAV_TEST_MAIN(TestWindowRestore, QApplication, TestMain::WebEngine)

#include "tst_windowrestore.moc"
