// The built program itself, started as a user would start it, under the test's X server.
#include "TestHttpServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace
{

bool windowMappedOnce(const QString& title)
{
    QProcess xdotool;
    xdotool.start("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
    xdotool.waitForFinished();
    return xdotool.exitCode() == 0 && !xdotool.readAllStandardOutput().trimmed().isEmpty();
}

// Waits by the clock (not by counting waits) until the window is mapped.
bool windowMapped(const QString& title, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!windowMappedOnce(title)) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(100);
    }
    return true;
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
    void hotKeySearchesTheClipboardFromAnotherProgram();

private:
    // Starts the built program in a fresh program folder with the given catalogue and settings.
    void startProgram(QProcess& tavrilon, QTemporaryDir& program, QTemporaryDir& home,
                      const QByteArray& catalogue, const QMap<QString, QString>& settings);
};

void TestEndToEnd::startProgram(QProcess& tavrilon, QTemporaryDir& program, QTemporaryDir& home,
                                const QByteArray& catalogue, const QMap<QString, QString>& settings)
{
    const QString build = qEnvironmentVariable("TAVRILON_BUILD_DIR");
    QVERIFY2(QFile::exists(build + "/tavrilon"), "the program must be built");
    QVERIFY(QFile::copy(build + "/tavrilon", program.filePath("tavrilon")));
    QFile file(program.filePath("engines.dat"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(catalogue);
    file.close();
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
    tavrilon.setProcessChannelMode(QProcess::ForwardedChannels);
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

    // The other two keys are held by the program but start nothing.
    server.clearRequests();
    QVERIFY(QProcess::execute("xdotool", {"key", "ctrl+shift+F11"}) == 0);
    QVERIFY(QProcess::execute("xdotool", {"key", "ctrl+shift+F10"}) == 0);
    QTest::qWait(1500);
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

    QVERIFY(windowMapped("Tavrilon 2000", 60000));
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

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
