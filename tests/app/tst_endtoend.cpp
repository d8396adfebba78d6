// The built program itself, started as a user would start it, under the test's X server.
#include "TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace
{

bool windowMapped(const QString& title)
{
    QProcess xdotool;
    xdotool.start("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
    xdotool.waitForFinished();
    return xdotool.exitCode() == 0 && !xdotool.readAllStandardOutput().trimmed().isEmpty();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startPingAndTerminate();
};

void TestEndToEnd::startPingAndTerminate()
{
    const QString build = qEnvironmentVariable("TAVRILON_BUILD_DIR");
    QVERIFY2(QFile::exists(build + "/tavrilon"), "the program must be built");
    QTemporaryDir program, home;
    QVERIFY(QFile::copy(build + "/tavrilon", program.filePath("tavrilon")));
    QVERIFY(QFile::copy(build + "/engines.dat", program.filePath("engines.dat")));

    TestHttpServer server;
    {
        QSettings settings(home.filePath("config/tavrilon/tavrilon.conf"), QSettings::IniFormat);
        settings.setValue("HideInTray", "false");
        settings.setValue("CounterServer", server.urlText(""));
    }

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

    QTRY_VERIFY_WITH_TIMEOUT(windowMapped("Tavrilon 2000"), 30000);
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

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
