// One running copy of the built program: later starts hand their command line to it.
#include "support/TestHttpServer.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Name, size and time of every file below the folder, to see that nothing was written.
QStringList snapshot(const QString& folder)
{
    // Each entry is path, size and modification time in milliseconds, with hidden files included
    // and subfolders searched.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files << it.filePath() + ' ' + QString::number(it.fileInfo().size()) + ' ' +
                     QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    // Sorted, so two snapshots compare equal whatever order the directory walk used.
    files.sort();
    return files;
}

// Reads the clipboard through the external xclip tool, waiting up to 10 s, and returns whatever it
// printed.
QByteArray clipboardText()
{
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard"});
    xclip.waitForFinished(10000);
    return xclip.readAllStandardOutput();
}

// Writes text to the clipboard by feeding it to xclip on its standard input.
void setClipboard(const QByteArray& text)
{
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard"});
    QVERIFY(xclip.waitForStarted());
    xclip.write(text);
    // Ends xclip's input; until then it would keep waiting for more, and the wait below would time
    // out.
    xclip.closeWriteChannel();
    QVERIFY(xclip.waitForFinished(10000));
}

// One user's desktop session: a home, a private runtime folder and a program folder.
class Session
{
public:
    // Builds the session: a private runtime folder, a copy of the built program from
    // TAVRILON_BUILD_DIR, a four-engine catalogue, and settings naming the test server as counter
    // server. A QVERIFY failure here returns only from the constructor, so callers check for a
    // failure themselves.
    explicit Session(const TestHttpServer& server)
    {
        QVERIFY(QDir().mkpath(runtime()));
        // Owner-only access (0700), as the XDG base directory rules require for XDG_RUNTIME_DIR.
        QVERIFY(QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner));
        const QString build = qEnvironmentVariable("TAVRILON_BUILD_DIR");
        QVERIFY(QFile::copy(build + "/tavrilon", m_program.filePath("tavrilon")));
        QByteArray catalogue =
            "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n";
        // In the default profile THE WEB only one and three are enabled; two is disabled and four
        // is in OTHER. So a plain search asks only /one and /three.
        const QList<std::tuple<const char*, const char*, bool>> engines{{"THE WEB", "one", true},
                                                                        {"THE WEB", "two", false},
                                                                        {"THE WEB", "three", true},
                                                                        {"OTHER", "four", true}};
        // Each URL is on the test server, such as /three?q=+, and every row ends with a comma like
        // the header.
        for (const auto& [profile, name, enabled] : engines)
            catalogue +=
                QStringLiteral("\"%1\",\"General\",\"%2\",\"%3\",\"False\",\"%4\",\r\n")
                    .arg(profile, name, server.urlText(QStringLiteral("/%1?q=+").arg(name)),
                         enabled ? "True" : "False")
                    .toUtf8();
        QFile file(m_program.filePath("engines.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(catalogue);
        file.close();
        // Written before any start, at the path the program finds through XDG_CONFIG_HOME.
        QSettings store(settingsFile(), QSettings::IniFormat);
        store.setValue("CounterServer", server.urlText(""));
        store.setValue("HideInTray", "false");
    }

    QString runtime() const { return m_home.filePath("runtime"); }
    QString programFolder() const { return m_program.path(); }
    QString configFolder() const { return m_home.filePath("config"); }
    // start() sets XDG_CONFIG_HOME to configFolder(), so this file lies under the program's config
    // home.
    QString settingsFile() const { return configFolder() + "/tavrilon/tavrilon.conf"; }

    // Runs the copied program with HOME and the XDG folders inside this session's home. Each
    // session therefore has its own runtime folder, where the copy's socket lives. Variables named
    // in unset are removed first.
    void start(QProcess& process, const QStringList& arguments = {},
               const QStringList& unset = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : unset)
            env.remove(name);
        env.insert("HOME", m_home.path());
        env.insert("XDG_CONFIG_HOME", configFolder());
        env.insert("XDG_DATA_HOME", m_home.filePath("data"));
        env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", runtime());
        // Keeps the process off the desktop's session bus.
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        process.setProcessEnvironment(env);
        process.start(m_program.filePath("tavrilon"), arguments);
        // Waits only for the process to start, not for it to end.
        QVERIFY(process.waitForStarted());
    }

private:
    // Both temporary folders are deleted, with everything in them, when the Session is destroyed.
    QTemporaryDir m_home;
    QTemporaryDir m_program;
};

// A later start: returns once it ended (a later start never shows a window).
struct Finished {
    // Stays -1 when the process timed out or did not exit normally.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
// Waits up to 60 s. On timeout the process is killed and the result is returned with exit code -1
// and no output.
Finished runToEnd(const Session& session, const QStringList& arguments,
                  const QStringList& unset = {})
{
    QProcess process;
    session.start(process, arguments, unset);
    Finished result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Asks the process to end with SIGTERM and allows 30 s before killing it. Callers then expect exit
// code 0, a clean end.
void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
}
} // namespace

// initTestCase starts one owner copy, which every test shares. init() clears the request log
// before each test, so request counts cover only that test.
class TestSingleCopy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void secondStartHandsOverItsSearch();
    void eachOptionActsInTheRunningCopy_data();
    void eachOptionActsInTheRunningCopy();
    void badOptionsStartNothing_data();
    void badOptionsStartNothing();
    void staleSocketDoesNotStopAStart();
    void withoutADisplayOnlyAHandOverWorks();
    void racingStartsLeaveOneCopy();

private:
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<Session> m_session;
    QProcess m_owner;
};

void TestSingleCopy::initTestCase()
{
    m_server = std::make_unique<TestHttpServer>();
    m_session = std::make_unique<Session>(*m_server);
    // Stops here if the Session constructor failed one of its checks.
    QVERIFY(!QTest::currentTestFailed());
    m_session->start(m_owner);
    // The program's launch counter request, sent to the configured counter server, shows the owner
    // is up.
    QVERIFY(m_server->waitForRequest("/halvoran/halvoran.nsf/TavrilonLaunchCounter", 60000));
}

void TestSingleCopy::cleanupTestCase()
{
    // Ending on SIGTERM must give exit code 0.
    stop(m_owner);
    QCOMPARE(m_owner.exitCode(), 0);
}

void TestSingleCopy::init()
{
    m_server->clearRequests();
}

void TestSingleCopy::secondStartHandsOverItsSearch()
{
    const QStringList programBefore = snapshot(m_session->programFolder());
    const QStringList configBefore = snapshot(m_session->configFolder());
    // The clipboard holds other text, so a search taken from the clipboard would show up in the
    // checks below.
    setClipboard("other text");

    const Finished second = runToEnd(*m_session, {"--search", "used cars"});
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.err, QByteArray());

    // The query replaces the + in each URL template, percent-encoded: "used cars" becomes
    // used%20cars.
    QVERIFY(m_server->waitForRequest("/one?q=used%20cars", 30000));
    QVERIFY(m_server->waitForRequest("/three?q=used%20cars", 30000));
    QCOMPARE(m_server->requestCount("/two"), 0);
    QCOMPARE(m_server->requestCount("/four"), 0);
    // The text went to the run directly; the clipboard holds what it held.
    QCOMPARE(clipboardText(), QByteArray("other text"));
    QCOMPARE(m_owner.state(), QProcess::Running);
    // Neither the program folder nor the config folder changed: the hand-over wrote nothing.
    QCOMPARE(snapshot(m_session->programFolder()), programBefore);
    QCOMPARE(snapshot(m_session->configFolder()), configBefore);
}

void TestSingleCopy::eachOptionActsInTheRunningCopy_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("clipboard");
    QTest::addColumn<QStringList>("requested");
    QTest::addColumn<QStringList>("notRequested");
    // '#', '&' and the spaces are percent-encoded as %23, %26 and %20.
    QTest::newRow("clipboard search")
        << QStringList{"--search-clipboard"} << QByteArray("C# and AT&T")
        << QStringList{"/one?q=C%23%20and%20AT%26T", "/three?q=C%23%20and%20AT%26T"}
        << QStringList{"/two", "/four"};
    // With --profile OTHER only engine four is searched.
    QTest::newRow("search in another profile")
        << QStringList{"--search", "x y", "--profile", "OTHER"} << QByteArray()
        << QStringList{"/four?q=x%20y"} << QStringList{"/one", "/two", "/three"};
    // SERVER is replaced by the test server's root URL before the start.
    QTest::newRow("a single page")
        << QStringList{"--open", "SERVER/single.html?a=1"} << QByteArray()
        << QStringList{"/single.html?a=1"} << QStringList{"/one", "/four"};
    // Opening a web set must not run a search, so neither engine is asked.
    QTest::newRow("a web set") << QStringList{"--open-set", "News"} << QByteArray() << QStringList{}
                               << QStringList{"/one", "/four"};
    QTest::newRow("nothing: the window comes up")
        << QStringList{} << QByteArray() << QStringList{} << QStringList{"/one"};
}

void TestSingleCopy::eachOptionActsInTheRunningCopy()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, clipboard);
    QFETCH(QStringList, requested);
    QFETCH(QStringList, notRequested);
    // An empty column leaves the clipboard as it was.
    if (!clipboard.isEmpty())
        setClipboard(clipboard);
    // Replaces SERVER inside each argument, so "SERVER/single.html?a=1" gets the server root
    // before /single.html.
    arguments.replaceInStrings("SERVER", m_server->urlText(""));

    const Finished second = runToEnd(*m_session, arguments);
    QCOMPARE(second.exitCode, 0);
    for (const QString& target : requested)
        QVERIFY2(m_server->waitForRequest(target, 30000), qPrintable(target));
    if (requested.isEmpty())
        QTest::qWait(1500); // time for a wrong page to be asked for
    for (const QString& target : notRequested)
        QCOMPARE(m_server->requestCount(target), 0);
    // The owner copy keeps running after acting on the hand-over.
    QCOMPARE(m_owner.state(), QProcess::Running);
    // One search in another profile leaves the stored profile as it was.
    QCOMPARE(QSettings(m_session->settingsFile(), QSettings::IniFormat)
                 .value("Default Profile")
                 .toString(),
             QString("THE WEB"));
}

void TestSingleCopy::badOptionsStartNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("unknown") << QStringList{"--searhc", "x"}
                             << QByteArray("tavrilon: Unknown option 'searhc'.\n");
    QTest::newRow("missing value")
        << QStringList{"--search"} << QByteArray("tavrilon: Missing value after '--search'.\n");
    QTest::newRow("profile alone")
        << QStringList{"--profile", "OTHER"}
        << QByteArray("tavrilon: Option 'profile' goes with 'search' only.\n");
}

void TestSingleCopy::badOptionsStartNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    // A fresh session with no copy running, so this start would become the owner if the options
    // did not stop it.
    Session fresh(*m_server);
    const QStringList configBefore = snapshot(fresh.configFolder());
    const Finished start = runToEnd(fresh, arguments);
    // Bad options exit with code 2, print the message and then the usage line on standard error,
    // and leave standard output empty.
    QCOMPARE(start.exitCode, 2);
    QVERIFY2(start.err.startsWith(message + "Usage: tavrilon [options]\n"), start.err);
    QCOMPARE(start.out, QByteArray());
    // Nothing started: no socket, no lock, no settings written, no page asked for.
    QCOMPARE(QDir(fresh.runtime()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    QCOMPARE(snapshot(fresh.configFolder()), configBefore);
    // The launch counter request, whose path begins /halvoran, was never made.
    QCOMPARE(m_server->requestCount("/halvoran"), 0);
}

void TestSingleCopy::staleSocketDoesNotStopAStart()
{
    Session session(*m_server);
    // The socket file of a copy that was killed: no one listens on it.
    const QByteArray path = QFile::encodeName(session.runtime() + "/tavrilon.socket");
    // bind alone creates the socket file; closing it without listen leaves a file on which every
    // connection is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);

    QProcess owner;
    // The start succeeds despite the stale file and reaches the launch counter.
    session.start(owner);
    QVERIFY(m_server->waitForRequest("/halvoran/halvoran.nsf/TavrilonLaunchCounter", 60000));
    // The later start hands over to the new owner, not to the dead socket.
    const Finished second = runToEnd(session, {"--search", "stale"});
    QCOMPARE(second.exitCode, 0);
    QVERIFY(m_server->waitForRequest("/one?q=stale", 30000));
    QCOMPARE(owner.state(), QProcess::Running);
    stop(owner);
    QCOMPARE(owner.exitCode(), 0);
}

void TestSingleCopy::withoutADisplayOnlyAHandOverWorks()
{
    // Both display variables are removed, leaving no X11 or Wayland display.
    const QStringList noDisplay{"DISPLAY", "WAYLAND_DISPLAY"};
    // No copy runs: there is nothing to hand over to and no display to start on.
    Session fresh(*m_server);
    const Finished alone = runToEnd(fresh, {"--search-clipboard"}, noDisplay);
    // With no copy to hand over to and no display, the start fails with code 1 and does not reach
    // the launch counter.
    QCOMPARE(alone.exitCode, 1);
    QCOMPARE(alone.err, QByteArray("tavrilon: no display to show the window on (DISPLAY or "
                                   "WAYLAND_DISPLAY is not set)\n"));
    QCOMPARE(m_server->requestCount("/halvoran"), 0);

    // A running copy takes the command from a start that has no display.
    const Finished handedOver = runToEnd(*m_session, {"--search", "no display"}, noDisplay);
    // A hand-over to the running owner succeeds even without a display.
    QCOMPARE(handedOver.exitCode, 0);
    QCOMPARE(handedOver.err, QByteArray());
    QVERIFY(m_server->waitForRequest("/one?q=no%20display", 30000));
}

void TestSingleCopy::racingStartsLeaveOneCopy()
{
    // Three rounds, each in a fresh session, each with two starts close together.
    for (int round = 0; round < 3; ++round) {
        Session session(*m_server);
        QProcess first, second;
        session.start(first);
        session.start(second);
        // The later of the two hands over and ends; the other stays.
        QProcess* ended = nullptr;
        // Each pass waits up to 50 ms on each process, so at most 600 passes take about 60 s.
        for (int i = 0; i < 600 && !ended; ++i) {
            if (first.waitForFinished(50))
                ended = &first;
            else if (second.waitForFinished(50))
                ended = &second;
        }
        QVERIFY2(ended, "neither start ended");
        QCOMPARE(ended->exitStatus(), QProcess::NormalExit);
        QCOMPARE(ended->exitCode(), 0);
        // Whichever start did not end is the owner.
        QProcess* owner = ended == &first ? &second : &first;
        // Waits 2 s to see that the owner stays up after the other start ended.
        QTest::qWait(2000);
        QCOMPARE(owner->state(), QProcess::Running);
        stop(*owner);
        QCOMPARE(owner->exitCode(), 0);
    }
}

QTEST_MAIN(TestSingleCopy)
#include "tst_singlecopy.moc"
