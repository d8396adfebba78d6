// The built program itself, started as a user would start it, under the test's X server.
#include "support/DesktopTools.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <sys/stat.h>

namespace
{

// The mapped windows named exactly title, with their places on the screen.
QList<QRect> visibleWindows(const QString& title)
{
    QList<QRect> windows;
    const QStringList ids = xdotoolOutput({"search", "--onlyvisible", "--name", "^" + title + "$"})
                                .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        QMap<QString, int> values;
        for (const QString& line :
             xdotoolOutput({"getwindowgeometry", "--shell", id}).split(u'\n', Qt::SkipEmptyParts))
            values[line.section(u'=', 0, 0)] = line.section(u'=', 1).toInt();
        windows << QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
    }
    return windows;
}

// The main window is told from the splash and the message boxes, which share its title, by its
// size: at the first start two thirds of the 1280 x 1024 screen's area.
const QSize MainWindowSize(1045, 836);
const QSize SplashSize(295, 302);

bool mainWindowMappedOnce()
{
    const QList<QRect> windows = visibleWindows("Tavrilon 2000");
    return std::any_of(windows.begin(), windows.end(),
                       [](const QRect& r) { return r.size() == MainWindowSize; });
}

// A message box of the program: titled like it, but neither the main window nor the splash.
QRect messageBoxOnce()
{
    for (const QRect& r : visibleWindows("Tavrilon 2000"))
        if (r.size() != MainWindowSize && r.size() != SplashSize)
            return r;
    return {};
}

// Waits by the clock (not by counting waits) until the main window is mapped.
bool mainWindowMapped(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!mainWindowMappedOnce()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(100);
    }
    return true;
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startPingAndTerminate();
    void hotKeySearchesTheClipboardFromAnotherProgram();
    void startupMessageIsReadableAndTerminationStillEnds_data();
    void startupMessageIsReadableAndTerminationStillEnds();
    void terminationWithAnUnwritableTableCompletes();

private:
    // Starts the built program in a fresh program folder with the given catalogue (none when
    // empty) and settings. With captureStderr the program's stderr is kept for the test.
    void startProgram(QProcess& tavrilon, QTemporaryDir& program, QTemporaryDir& home,
                      const QByteArray& catalogue, const QMap<QString, QString>& settings,
                      bool captureStderr = false);
};

void TestEndToEnd::startProgram(QProcess& tavrilon, QTemporaryDir& program, QTemporaryDir& home,
                                const QByteArray& catalogue, const QMap<QString, QString>& settings,
                                bool captureStderr)
{
    const QString build = qEnvironmentVariable("TAVRILON_BUILD_DIR");
    QVERIFY2(QFile::exists(build + "/tavrilon"), "the program must be built");
    QVERIFY(QFile::copy(build + "/tavrilon", program.filePath("tavrilon")));
    if (!catalogue.isEmpty()) {
        QFile file(program.filePath("engines.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(catalogue);
    }
    {
        QSettings store(home.filePath("config/tavrilon/tavrilon.conf"), QSettings::IniFormat);
        for (auto it = settings.begin(); it != settings.end(); ++it)
            store.setValue(it.key(), it.value());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    // A session of its own: a copy started elsewhere on this machine is not this test's program.
    QVERIFY(QDir().mkpath(home.filePath("runtime")));
    QVERIFY(QFile::setPermissions(home.filePath("runtime"), QFileDevice::ReadOwner |
                                                                QFileDevice::WriteOwner |
                                                                QFileDevice::ExeOwner));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    tavrilon.setProcessEnvironment(env);
    tavrilon.setProcessChannelMode(captureStderr ? QProcess::ForwardedOutputChannel
                                                 : QProcess::ForwardedChannels);
    tavrilon.start(program.filePath("tavrilon"), {});
    QVERIFY(tavrilon.waitForStarted());
}

void TestEndToEnd::hotKeySearchesTheClipboardFromAnotherProgram()
{
    TestHttpServer server;
    QByteArray catalogue =
        "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n";
    const QList<std::pair<const char*, bool>> engines{
        {"one", true}, {"two", false}, {"three", true}};
    for (const auto& [name, enabled] : engines)
        catalogue += QStringLiteral("\"THE WEB\",\"General\",\"%1\",\"%2\",\"False\",\"%3\",\r\n")
                         .arg(name, server.urlText(QStringLiteral("/%1?q=+").arg(name)),
                              enabled ? "True" : "False")
                         .toUtf8();
    QTemporaryDir program, home;
    QProcess tavrilon;
    startProgram(tavrilon, program, home, catalogue, {{"CounterServer", server.urlText("")}});
    if (QTest::currentTestFailed())
        return;
    QVERIFY(server.waitForRequest("/halvoran/halvoran.nsf/TavrilonLaunchCounter", 30000));

    // Another program has the focus and puts a phrase on the clipboard.
    QWidget other;
    other.setWindowTitle("Another program");
    other.resize(300, 200);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QVERIFY(QProcess::execute("xdotool", {"search", "--name", "^Another program$", "windowfocus",
                                          "--sync"}) == 0);
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard"});
    QVERIFY(xclip.waitForStarted());
    xclip.write("C# and AT&T");
    xclip.closeWriteChannel();
    QVERIFY(xclip.waitForFinished(10000));
    server.clearRequests();

    QVERIFY(QProcess::execute("xdotool", {"key", "ctrl+shift+F12"}) == 0);
    QVERIFY(server.waitForRequest("/three?q=C%23%20and%20AT%26T", 30000));
    QVERIFY(server.waitForRequest("/one?q=C%23%20and%20AT%26T", 30000));
    QVERIFY(server.waitForRequest("/halvoran/halvoran.nsf/TavrilonSearchCounter", 30000));
    QCOMPARE(server.requestCount("/two"), 0);

    // Ctrl+Shift+F10 and F11 are not taken from the other program (an IDE's Run): they reach
    // the window that has the focus and start nothing here.
    QShortcut run(Qt::CTRL | Qt::SHIFT | Qt::Key_F10, &other);
    QShortcut other11(Qt::CTRL | Qt::SHIFT | Qt::Key_F11, &other);
    QSignalSpy runPressed(&run, &QShortcut::activated);
    QSignalSpy f11Pressed(&other11, &QShortcut::activated);
    QVERIFY(QProcess::execute("xdotool", {"search", "--name", "^Another program$", "windowfocus",
                                          "--sync"}) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(other.isActiveWindow(), 10000);
    server.clearRequests();
    QVERIFY(QProcess::execute("xdotool", {"key", "ctrl+shift+F11"}) == 0);
    QVERIFY(QProcess::execute("xdotool", {"key", "ctrl+shift+F10"}) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(runPressed.count(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(f11Pressed.count(), 1, 10000);
    QCOMPARE(server.requestTargets(), QStringList());

    tavrilon.terminate();
    QVERIFY(tavrilon.waitForFinished(30000));
    QCOMPARE(tavrilon.exitCode(), 0);
}

void TestEndToEnd::startPingAndTerminate()
{
    const QString build = qEnvironmentVariable("TAVRILON_BUILD_DIR");
    QFile shipped(build + "/engines.dat");
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    TestHttpServer server;
    QTemporaryDir program, home;
    QProcess tavrilon;
    startProgram(tavrilon, program, home, shipped.readAll(),
                 {{"HideInTray", "false"}, {"CounterServer", server.urlText("")}});
    if (QTest::currentTestFailed())
        return;

    QVERIFY(mainWindowMapped(60000));
    QVERIFY(server.waitForRequest("/halvoran/halvoran.nsf/TavrilonLaunchCounter", 30000));

    tavrilon.terminate(); // SIGTERM: the program ends in its orderly way
    QVERIFY(tavrilon.waitForFinished(30000));
    QCOMPARE(tavrilon.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tavrilon.exitCode(), 0);
    QCOMPARE(readFile(program.filePath("setspriv.qmt")), QByteArray("TPF0\x01\x00\x01\x00", 8));
    const QByteArray engpriv = readFile(program.filePath("engpriv.qmt"));
    QVERIFY(engpriv.startsWith("TPF0\x01\x00\x01\x06"));
    QVERIFY(engpriv.contains("THE WEB"));
    QCOMPARE(QSettings(home.filePath("config/tavrilon/tavrilon.conf"), QSettings::IniFormat)
                 .value("Default Profile")
                 .toString(),
             QString("THE WEB"));
}

void TestEndToEnd::startupMessageIsReadableAndTerminationStillEnds_data()
{
    QTest::addColumn<QByteArray>("engpriv");   // empty: none
    QTest::addColumn<bool>("catalogue");       // engines.dat is there
    QTest::addColumn<bool>("answer");          // Enter answers the box; else SIGTERM
    QTest::addColumn<QByteArray>("setsAfter"); // setspriv.qmt after the end
    // The data module's message: the sets table is then never opened, nor written.
    QTest::newRow("damaged engpriv.qmt, answered")
        << QByteArray("damaged!") << true << true << QByteArray("<missing>");
    QTest::newRow("damaged engpriv.qmt, SIGTERM")
        << QByteArray("damaged!") << true << false << QByteArray("<missing>");
    // The main window's message: the splash stays, the main window never shows.
    QTest::newRow("missing engines.dat, SIGTERM")
        << QByteArray() << false << false << QByteArray("TPF0\x01\x00\x01\x00", 8);
}

void TestEndToEnd::startupMessageIsReadableAndTerminationStillEnds()
{
    QFETCH(QByteArray, engpriv);
    QFETCH(bool, catalogue);
    QFETCH(bool, answer);
    QFETCH(QByteArray, setsAfter);
    // A window manager, which keeps the stay-on-top splash above ordinary windows.
    // A manager that ran before leaves its mark on the root window: wipe it, then wait for ours.
    QProcess::execute("xprop", {"-root", "-remove", "_NET_SUPPORTING_WM_CHECK"});
    QProcess windowManager;
    windowManager.start("openbox", {});
    QVERIFY(windowManager.waitForStarted());
    auto stopWindowManager = qScopeGuard([&] {
        windowManager.kill();
        windowManager.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerRunning(), 10000);

    QTemporaryDir program, home;
    if (!engpriv.isEmpty()) {
        QFile file(program.filePath("engpriv.qmt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(engpriv);
    }
    QProcess tavrilon;
    startProgram(tavrilon, program, home,
                 catalogue ? QByteArray("\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\","
                                        "\"Enabled\",\r\n\"THE WEB\",\"General\",\"One\","
                                        "\"http://one/?q=+\",\"False\",\"True\"\r\n")
                           : QByteArray(),
                 {{"HideInTray", "false"}});
    if (QTest::currentTestFailed())
        return;

    QRect box;
    QElapsedTimer clock;
    clock.start();
    while ((box = messageBoxOnce()).isNull() && clock.elapsed() < 60000 &&
           tavrilon.state() == QProcess::Running)
        QTest::qWait(100);
    if (box.isNull()) {
        QStringList seen;
        for (const QRect& r : visibleWindows("Tavrilon 2000"))
            seen << QString("%1x%2").arg(r.width()).arg(r.height());
        QFAIL(qPrintable("no message box; windows titled like the program: " + seen.join(", ")));
    }
    QTest::qWait(1000); // painted
    QVERIFY(!mainWindowMappedOnce());
    // The box as the screen shows it: a light face with dark text, on top of the splash.
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, box.x(), box.y(), box.width(), box.height())
                            .toImage();
    int light = 0, dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const int gray = qGray(shot.pixel(x, y));
            light += gray > 180;
            dark += gray < 80;
        }
    const int total = shot.width() * shot.height();
    QVERIFY2(total > 0 && light > total / 2,
             qPrintable(QString("%1 of %2 pixels light").arg(light).arg(total)));
    QVERIFY2(dark > 0, "no text to be seen");

    if (answer) {
        // The box has the keyboard: Enter answers it and start-up goes on.
        QVERIFY(QProcess::execute("xdotool", {"key", "Return"}) == 0);
        QVERIFY(mainWindowMapped(60000));
    }
    // SIGTERM, also while the box waits for an answer: the end is orderly.
    tavrilon.terminate();
    QVERIFY(tavrilon.waitForFinished(30000));
    QCOMPARE(tavrilon.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tavrilon.exitCode(), 0);
    QVERIFY(readFile(program.filePath("engpriv.qmt")).startsWith("TPF0\x01\x00\x01"));
    QCOMPARE(readFile(program.filePath("setspriv.qmt")), setsAfter);
}

void TestEndToEnd::terminationWithAnUnwritableTableCompletes()
{
    const QByteArray catalogue =
        "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
        "\"THE WEB\",\"General\",\"One\",\"http://one/?q=+\",\"False\",\"True\"\r\n";
    QTemporaryDir program, home;
    QProcess tavrilon;
    startProgram(tavrilon, program, home, catalogue, {{"HideInTray", "false"}}, true);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(mainWindowMapped(60000));
    // A folder in the table file's place: its save fails, whoever runs the test.
    QVERIFY(QDir(program.path()).mkdir("engpriv.qmt"));

    tavrilon.terminate();
    QVERIFY(tavrilon.waitForFinished(30000));
    QCOMPARE(tavrilon.exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromLocal8Bit(tavrilon.readAllStandardError());
    QVERIFY2(errors.contains("Cannot create file " + program.filePath("engpriv.qmt") +
                             ": Is a directory"),
             qPrintable(errors));
    // The other table is written all the same.
    QCOMPARE(readFile(program.filePath("setspriv.qmt")), QByteArray("TPF0\x01\x00\x01\x00", 8));
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
