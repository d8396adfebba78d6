// The built program opens a web set from its tray menu, used through the X server as a user
// would: a right click on the tray icon, then the keyboard.
#include "support/TestHttpServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

namespace
{

QString xdotool(const QStringList& args)
{
    QProcess p;
    p.start("xdotool", args);
    p.waitForFinished(10000);
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed() : QString();
}

// The program's tray icon: its smallest visible window, embedded in the notification area.
QString trayIconWindow()
{
    QString best;
    int bestArea = 0;
    const QStringList ids =
        xdotool({"search", "--onlyvisible", "--class", "tavrilon"}).split('\n', Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        const QString shape = xdotool({"getwindowgeometry", "--shell", id});
        int width = 0, height = 0;
        for (const QString& line : shape.split('\n')) {
            if (line.startsWith("WIDTH="))
                width = line.mid(6).toInt();
            if (line.startsWith("HEIGHT="))
                height = line.mid(7).toInt();
        }
        if (width <= 0 || width > 64 || height <= 0 || height > 64)
            continue;
        if (best.isEmpty() || width * height < bestArea) {
            best = id;
            bestArea = width * height;
        }
    }
    return best;
}

int visibleWindowCount()
{
    return int(xdotool({"search", "--onlyvisible", "--class", "tavrilon"})
                   .split('\n', Qt::SkipEmptyParts)
                   .size());
}

} // namespace

class TestWebSetsEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setOpensFromTheTrayMenu();
};

void TestWebSetsEndToEnd::setOpensFromTheTrayMenu()
{
    TestHttpServer server;
    QTemporaryDir program, home;
    const QString build = qEnvironmentVariable("TAVRILON_BUILD_DIR");
    QVERIFY2(QFile::exists(build + "/tavrilon"), "the program must be built");
    QVERIFY(QFile::copy(build + "/tavrilon", program.filePath("tavrilon")));
    auto write = [&](const QString& name, const QByteArray& data) {
        QFile f(program.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write("engines.dat", "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
                         "\"THE WEB\",\"General\",\"One\",\"http://one.invalid/?q=+\",\"False\","
                         "\"True\"\r\n");
    // The first set in name order ("Alpha", private) is the first entry of the menu.
    write("setspub.inf", ("Zeta\r\nz\r\n" + server.urlText("/z") + "\r\n").toUtf8());
    write("setspriv.inf", ("Alpha\r\nfirst,second\r\n" + server.urlText("/first") + "," +
                           server.urlText("/second") + "\r\n")
                              .toUtf8());
    {
        QSettings store(home.filePath("config/tavrilon/tavrilon.conf"), QSettings::IniFormat);
        store.setValue("CounterServer", server.urlText(""));
    }

    QProcess trayer;
    trayer.start("trayer", {"--expand", "true", "--widthtype", "pixel", "--width", "64"});
    QVERIFY(trayer.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);

    QProcess tavrilon;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    tavrilon.setProcessEnvironment(env);
    tavrilon.setProcessChannelMode(QProcess::ForwardedChannels);
    tavrilon.start(program.filePath("tavrilon"), {});
    QVERIFY(tavrilon.waitForStarted());
    QVERIFY(server.waitForRequest("/halvoran/halvoran.nsf/TavrilonLaunchCounter", 60000));

    QString icon;
    QTRY_VERIFY_WITH_TIMEOUT(!(icon = trayIconWindow()).isEmpty(), 30000);
    server.clearRequests();
    // A message balloon of the tray may lie over the icon for a while: wait until it is gone.
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindowCount(), 1, 30000);
    const int closed = visibleWindowCount();
    QVERIFY(QProcess::execute("xdotool", {"mousemove", "--window", icon, "5", "5"}) == 0);
    QVERIFY(QProcess::execute("xdotool", {"click", "3"}) == 0);
    // Each menu that opens is one more mapped window of the program.
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindowCount(), closed + 1, 10000);
    // "&Open Web Set" by its mnemonic, then the submenu's first entry.
    QVERIFY(QProcess::execute("xdotool", {"key", "o"}) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindowCount(), closed + 2, 10000);
    QVERIFY(QProcess::execute("xdotool", {"key", "Return"}) == 0);
    QVERIFY(server.waitForRequest("/first", 30000));
    QVERIFY(server.waitForRequest("/second", 30000));
    QCOMPARE(server.requestCount("/z"), 0);
    QCOMPARE(server.requestCount("/halvoran/"), 0);

    tavrilon.terminate();
    QVERIFY(tavrilon.waitForFinished(30000));
    QCOMPARE(tavrilon.exitCode(), 0);
    trayer.kill();
    trayer.waitForFinished();
}

QTEST_MAIN(TestWebSetsEndToEnd)
#include "tst_websetsendtoend.moc"
