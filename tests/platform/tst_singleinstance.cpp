// One running copy: the lock, the socket and the hand-over, between real sockets and processes.
#include "platform/SingleInstance.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Runs a later start's claim on its own thread while this one answers as the running copy.
SingleInstance::Role claimFromAnotherThread(const QString& path, const QByteArray& message,
                                            int timeoutMs, QString* error = nullptr)
{
    // The running copy answers from this thread's event loop, so the loop below keeps processing
    // events while the other thread blocks in claim; without it that claim could only time out.
    // done is atomic so the loop sees the thread's write, and role and text are read only after
    // join.
    std::atomic<bool> done = false;
    SingleInstance::Role role = SingleInstance::Role::Failed;
    QString text;
    std::thread later([&] {
        SingleInstance starting(path);
        role = starting.claim(message, timeoutMs);
        text = starting.errorText();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    later.join();
    if (error)
        *error = text;
    return role;
}

// What a peer gets back for raw bytes sent to the socket.
QByteArray sendRaw(const QString& path, const QByteArray& bytes)
{
    std::atomic<bool> done = false;
    QByteArray answer;
    std::thread peer([&] {
        // A bare client that sends the bytes as they are, with no framing added, to see what the
        // owner answers to malformed input.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        memcpy(address.sun_path, name.constData(), size_t(name.size()));
        // MSG_NOSIGNAL keeps a connection the owner has already closed from raising SIGPIPE in the
        // test; if connect fails the answer stays empty.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
            char buffer[64];
            ssize_t n;
            // Reading until recv returns 0 collects everything the owner writes before it closes
            // the connection.
            while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                answer.append(buffer, n);
        }
        ::close(fd);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    peer.join();
    return answer;
}

// A socket file left behind by a copy that was killed: bound, never unlinked, nobody listening.
void leaveStaleSocket(const QString& path)
{
    // Binding creates the socket file; closing without listen or unlink leaves a file that refuses
    // every connection, as after a killed owner.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    memcpy(address.sun_path, name.constData(), size_t(name.size()));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFile::exists(path));
}
} // namespace

// m_folder lives as long as the test object, so every test function uses the same socket path, and
// each relies on the SingleInstance objects of the one before having been destroyed at its end.
class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstStartOwnsLaterStartsHandOver();
    void socketIsForTheUserOnly();
    void staleSocketIsReplaced();
    void lockHolderThatStoppedListeningMakesOthersWait();
    void killedOwnerLeavesNothingThatBlocks();
    void racingStartsGiveOneOwner();
    void refusedAndMalformedLines_data();
    void refusedAndMalformedLines();
    void socketOfAnotherUserIsNotUsed();
    void silentConnectionsDoNotHoldUpAHandOver();
    void defaultPathIsInTheRuntimeFolder();

private:
    QTemporaryDir m_folder;
    QString socketPath() const { return m_folder.filePath("tavrilon.socket"); }
};

void TestSingleInstance::firstStartOwnsLaterStartsHandOver()
{
    SingleInstance first(socketPath());
    QCOMPARE(first.claim("first"), SingleInstance::Role::Primary);
    // listen takes a predicate that accepts or refuses each message; only accepted ones are
    // emitted as messageReceived, so of the three later starts two hand over and are received and
    // "other" is refused.
    QVERIFY2(first.listen([](const QByteArray& m) { return m.startsWith("cmd"); }),
             qPrintable(first.errorText()));
    QSignalSpy received(&first, &SingleInstance::messageReceived);

    QCOMPARE(claimFromAnotherThread(socketPath(), "cmd one", 10000),
             SingleInstance::Role::HandedOver);
    QCOMPARE(claimFromAnotherThread(socketPath(), "cmd \"two\"", 10000),
             SingleInstance::Role::HandedOver);
    QString error;
    QCOMPARE(claimFromAnotherThread(socketPath(), "other", 10000, &error),
             SingleInstance::Role::Refused);
    QCOMPARE(error, QString("The running copy of Tavrilon 2000 refused the command."));
    QCOMPARE(received.size(), 2);
    QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("cmd one"));
    QCOMPARE(received.at(1).at(0).toByteArray(), QByteArray("cmd \"two\""));
}

void TestSingleInstance::socketIsForTheUserOnly()
{
    SingleInstance owner(socketPath());
    QCOMPARE(owner.claim("x"), SingleInstance::Role::Primary);
    QVERIFY(owner.listen([](const QByteArray&) { return true; }));
    struct stat info {
    };
    QCOMPARE(::stat(QFile::encodeName(socketPath()).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    // No group or other permission bit may be set on the socket, and it must belong to the
    // effective user.
    QCOMPARE(info.st_mode & 0077, 0u);
    QCOMPARE(info.st_uid, geteuid());
}

void TestSingleInstance::staleSocketIsReplaced()
{
    leaveStaleSocket(socketPath());
    // QCOMPARE and QVERIFY inside leaveStaleSocket only return from it, so its failure is checked
    // here before going on.
    if (QTest::currentTestFailed())
        return;
    SingleInstance next(socketPath());
    QCOMPARE(next.claim("x", 5000), SingleInstance::Role::Primary);
    QVERIFY(next.listen([](const QByteArray&) { return true; }));
    // A later start handing over shows the replacing owner really listens at the old path.
    QCOMPARE(claimFromAnotherThread(socketPath(), "y", 10000), SingleInstance::Role::HandedOver);
}

void TestSingleInstance::lockHolderThatStoppedListeningMakesOthersWait()
{
    auto owner = std::make_unique<SingleInstance>(socketPath());
    QCOMPARE(owner->claim("x"), SingleInstance::Role::Primary);
    QVERIFY(owner->listen([](const QByteArray&) { return true; }));
    // Ending: no more hand-overs, but its files are not written yet.
    owner->stopListening();
    // stopListening has removed the socket file, but while the object lives its lock stays held,
    // so a start within 600 ms finds no one to answer and fails instead of taking over; once the
    // object is destroyed the next start becomes Primary.
    QVERIFY(!QFile::exists(socketPath()));
    QString error;
    QCOMPARE(claimFromAnotherThread(socketPath(), "y", 600, &error), SingleInstance::Role::Failed);
    QCOMPARE(error, QString("Another copy of Tavrilon 2000 is starting or ending but does not "
                            "answer."));
    owner.reset();
    QCOMPARE(claimFromAnotherThread(socketPath(), "y", 5000), SingleInstance::Role::Primary);
}

void TestSingleInstance::killedOwnerLeavesNothingThatBlocks()
{
    QProcess owner;
    // The test binary runs itself in --hold mode, which prints "P" once it owns and listens and
    // then waits to be killed.
    owner.start(QCoreApplication::applicationFilePath(), {"--hold", socketPath()});
    QVERIFY(owner.waitForReadyRead(20000));
    QCOMPARE(owner.readLine(), QByteArray("P\n"));
    owner.kill(); // SIGKILL: the socket file and the lock file stay behind
    QVERIFY(owner.waitForFinished(20000));
    // Both the socket file and socketPath() + ".lock" remain, yet the next start becomes Primary,
    // so the leftover lock file by itself does not block.
    QVERIFY(QFile::exists(socketPath()));
    QVERIFY(QFile::exists(socketPath() + ".lock"));

    SingleInstance next(socketPath());
    QCOMPARE(next.claim("x", 5000), SingleInstance::Role::Primary);
    QVERIFY(next.listen([](const QByteArray&) { return true; }));
    QCOMPARE(claimFromAnotherThread(socketPath(), "y", 10000), SingleInstance::Role::HandedOver);
}

void TestSingleInstance::racingStartsGiveOneOwner()
{
    // Processes started together: one owns, the others hand over to it.
    constexpr int Starts = 4;
    // Five rounds in fresh folders give the race several chances to go wrong; each process prints
    // one mark, and exit code 0 from the owner means it received all Starts - 1 messages before
    // its 30 second limit.
    for (int round = 0; round < 5; ++round) {
        QTemporaryDir folder;
        const QString path = folder.filePath("tavrilon.socket");
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < Starts; ++i) {
            starts.push_back(std::make_unique<QProcess>());
            starts.back()->start(QCoreApplication::applicationFilePath(),
                                 {"--race", path, QString::number(Starts)});
        }
        QByteArray marks;
        for (auto& start : starts) {
            QVERIFY(start->waitForFinished(60000));
            QCOMPARE(start->exitStatus(), QProcess::NormalExit);
            QCOMPARE(start->exitCode(), 0);
            marks += start->readAllStandardOutput();
        }
        QCOMPARE(marks.count('P'), 1);
        QCOMPARE(marks.count('H'), Starts - 1);
    }
}

void TestSingleInstance::refusedAndMalformedLines_data()
{
    // The owner answers each line with "ok" or "refused"; a line longer than MaxLineSize is
    // refused whether or not its end arrives, and the row without a newline still gets its answer.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("accepted") << QByteArray("good\n") << QByteArray("ok\n");
    QTest::newRow("refused by the reader") << QByteArray("bad\n") << QByteArray("refused\n");
    QTest::newRow("longer than a message")
        << QByteArray(SingleInstance::MaxLineSize + 10, 'g') << QByteArray("refused\n");
    QTest::newRow("long line with its end")
        << QByteArray(SingleInstance::MaxLineSize + 10, 'g') + "\n"
        << QByteArray("refused\n");
}

void TestSingleInstance::refusedAndMalformedLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, answer);
    SingleInstance owner(socketPath());
    QCOMPARE(owner.claim("x"), SingleInstance::Role::Primary);
    QVERIFY(owner.listen([](const QByteArray& m) { return m == "good"; }));
    QSignalSpy received(&owner, &SingleInstance::messageReceived);
    QCOMPARE(sendRaw(socketPath(), bytes), answer);
    // Only an accepted line is emitted as messageReceived.
    QCOMPARE(received.size(), answer == "ok\n" ? 1 : 0);
}

void TestSingleInstance::socketOfAnotherUserIsNotUsed()
{
    // Switching to another user in the child needs root.
    if (geteuid() != 0)
        QSKIP("needs root to run a listener as another user");
    QTemporaryDir shared;
    // The folder is opened to every user so the child, running as another one, can create its
    // socket there.
    QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777)));
    const QString path = shared.filePath("tavrilon.socket");
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    // The child drops to another user and group, listens at the path, opens the socket file to
    // everyone and tells the parent through the pipe, then pauses until killed.
    if (child == 0) {
        // Another user listens where this user's socket would be.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        memcpy(address.sun_path, name.constData(), size_t(name.size()));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 4) != 0)
            _exit(4);
        ::chmod(name.constData(), 0777);
        (void)::write(ready[1], "r", 1);
        ::pause();
        _exit(0);
    }
    ::close(ready[1]);
    // With the write end closed above, read returns 0 if the child exits before writing, failing
    // the compare instead of hanging.
    char c = 0;
    QCOMPARE(::read(ready[0], &c, 1), ssize_t(1));
    ::close(ready[0]);
    SingleInstance starting(path);
    // The socket accepts this user's connections, yet claim has to give up with the error naming
    // the path as another user's.
    const SingleInstance::Role role = starting.claim("secret query", 3000);
    // Role and error are taken first, and the child is killed and reaped before the compares, so a
    // failing compare leaves no process behind.
    const QString error = starting.errorText();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    QCOMPARE(role, SingleInstance::Role::Failed);
    QCOMPARE(error, path + " belongs to another user.");
}

void TestSingleInstance::silentConnectionsDoNotHoldUpAHandOver()
{
    SingleInstance owner(socketPath());
    QCOMPARE(owner.claim("x"), SingleInstance::Role::Primary);
    QVERIFY(owner.listen([](const QByteArray& m) { return m == "real"; }));
    QSignalSpy received(&owner, &SingleInstance::messageReceived);

    // Twenty peers of the same user connect and say nothing.
    std::vector<int> silent;
    const QByteArray name = QFile::encodeName(socketPath());
    for (int i = 0; i < 20; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        memcpy(address.sun_path, name.constData(), size_t(name.size()));
        QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        silent.push_back(fd);
    }
    // Processing events lets the owner accept the twenty connections before the real start
    // connects.
    QCoreApplication::processEvents();

    // The real hand-over has to succeed among twenty connections that never send a line.
    QCOMPARE(claimFromAnotherThread(socketPath(), "real", 30000), SingleInstance::Role::HandedOver);
    QCOMPARE(received.size(), 1);
    // The hand-over did not wait for the silent peers to be dropped by their own timeout: most
    // of them are still connected.
    int stillOpen = 0;
    for (const int fd : silent) {
        char c;
        // A peek that would block means the connection is still open with nothing to read; one the
        // owner has closed returns 0 instead.
        const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        stillOpen += n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        ::close(fd);
    }
    // At least half still open shows the owner served the real peer without first waiting for the
    // silent ones to be dropped.
    QVERIFY2(stillOpen >= 10, qPrintable(QString("%1 of 20 still open").arg(stillOpen)));
}

void TestSingleInstance::defaultPathIsInTheRuntimeFolder()
{
    QTemporaryDir runtime;
    // The runtime folder is made owner-only before the socket path under it is asked for.
    QVERIFY(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QCOMPARE(SingleInstance::defaultSocketPath(), runtime.path() + "/tavrilon.socket");
}

// The test runs itself as the other starts: "--hold PATH" owns and waits to be killed, "--race
// PATH N" claims and, as the owner, waits for the N - 1 others' messages.
static int helper(const QStringList& arguments)
{
    SingleInstance instance(arguments.at(2));
    // arguments holds the program, the mode, the socket path and, for --race, the number of
    // starts.
    const bool race = arguments.at(1) == "--race";
    // Every start sends "go" and the owner accepts only "go", so each hand-over is received.
    const SingleInstance::Role role = instance.claim("go", 20000);
    if (role == SingleInstance::Role::Primary &&
        !instance.listen([](const QByteArray& m) { return m == "go"; }))
        return 3;
    const char* mark = role == SingleInstance::Role::Primary      ? "P\n"
                       : role == SingleInstance::Role::HandedOver ? "H\n"
                                                                  : "F\n";
    // The mark is flushed at once so the parent's waitForReadyRead sees it while this process is
    // still running.
    std::fputs(mark, stdout);
    std::fflush(stdout);
    // A start that handed over ends at once with 0; any other role gives 4, which fails the race
    // test's exit-code check.
    if (role != SingleInstance::Role::Primary)
        return role == SingleInstance::Role::HandedOver ? 0 : 4;
    // In --hold mode others is -1, which taken never reaches, so the owner runs until it is
    // killed.
    const int others = race ? arguments.value(3).toInt() - 1 : -1;
    int taken = 0;
    QObject::connect(&instance, &SingleInstance::messageReceived, [&] {
        // After the Starts - 1 messages the owner quits with code 0; the timer below exits with 5
        // if they do not all come within 30 seconds.
        if (++taken == others)
            QTimer::singleShot(100, QCoreApplication::instance(), &QCoreApplication::quit);
    });
    if (race)
        QTimer::singleShot(30000, QCoreApplication::instance(), [] { QCoreApplication::exit(5); });
    return QCoreApplication::exec();
}

int main(int argc, char** argv)
{
    // The helper modes are recognised before Qt Test sees the arguments and run in their own
    // QCoreApplication; any other command line runs the test class.
    if (argc >= 3 && (qstrcmp(argv[1], "--hold") == 0 || qstrcmp(argv[1], "--race") == 0)) {
        QCoreApplication app(argc, argv);
        return helper(QCoreApplication::arguments());
    }
    return TestMain::exec<TestSingleInstance, QCoreApplication>(argc, argv, TestMain::NoOption,
                                                                __FILE__);
}
#include "tst_singleinstance.moc"
