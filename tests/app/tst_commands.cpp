// The command line's commands in the running copy, and Ctrl+Shift+F12 where the X11 grab is not
// to be had: the hint, and the desktop's global shortcuts portal (a fake one on the test's own
// session bus).
#include "app/AppCommand.h"
#include "app/CommandRunner.h"
#include "app/TMainForm.h"
#include "app/TavrilonApplication.h"
#include "browser/StatusDisplay.h"
#include "platform/KeyState.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"
#include "platform/WebEngineSetup.h"
#include "settings/SettingsStore.h"
#include "support/AppTestEnvironment.h"
#include "support/TestHttpServer.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QTest>
#include <atomic>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace
{
// How to bind the key, with the full path of the program (here the test itself).
QString hint()
{
    // The hint names the running executable, which here is the test binary.
    return "Global hot key unavailable here: bind Ctrl+Shift+F12 to '" +
           QCoreApplication::applicationFilePath() +
           " --search-clipboard' in your desktop's keyboard settings.";
}

// Another program on the desktop that holds Ctrl+Shift+F12.
class KeyHolder
{
public:
    // Grabs Ctrl+Shift+F12 on the root window through its own X connection, so the program started
    // later finds the key taken. m_holds stays false on a connection error or when F12 has no key
    // code.
    KeyHolder()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        // The root window of the first screen the server lists.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const QList<quint8> codes = KeyState::keyCodes(m_connection, Qt::Key_F12);
        if (codes.isEmpty())
            return;
        // The checked grab plus xcb_request_check waits for the server's answer. A key already
        // grabbed elsewhere comes back as an error here.
        xcb_generic_error_t* error = xcb_request_check(
            m_connection,
            xcb_grab_key_checked(m_connection, 0, m_root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
                                 codes.first(), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        m_holds = error == nullptr;
        // The error reply is allocated for the caller and freed here; freeing null does nothing.
        std::free(error);
    }
    // Disconnecting ends the grab along with the connection.
    ~KeyHolder() { xcb_disconnect(m_connection); }
    bool holds() const { return m_holds; }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    bool m_holds = false;
};

// One entry of the shortcut list the portal receives: the id and its property map, marshalled as a
// structure in that order.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
} // namespace

Q_DECLARE_METATYPE(PortalShortcut)
Q_DECLARE_METATYPE(AppCommand)

namespace
{
// Demarshals the (id, properties) structure. It must mirror the operator<< below;
// qDBusRegisterMetaType in initTestCase needs both.
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

// The desktop's global shortcuts portal, as small as the program needs it: sessions are made,
// shortcuts bound, and the test presses them by sending Activated.
class FakePortal : public QDBusVirtualObject
{
public:
    explicit FakePortal(QDBusConnection bus) : m_bus(bus) {}

    QString introspect(const QString&) const override { return {}; }

    // Serves only GlobalShortcuts calls. CreateSession and BindShortcuts get a reply with a
    // request object path, then a Response signal on that path with code 0. When refuseBinding is
    // set, BindShortcuts gets 2 instead. Any other call is left unhandled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != "org.freedesktop.portal.GlobalShortcuts")
            return false;
        const QList<QVariant> args = message.arguments();
        // The caller's unique name, e.g. ":1.42", becomes "1_42" for use in the request and
        // session paths.
        QString sender = message.service().mid(1).replace('.', '_');
        // Both methods take their options map as the last argument; handle_token in it names the
        // request.
        QVariantMap options = qdbus_cast<QVariantMap>(args.value(args.size() - 1));
        const QString request = "/org/freedesktop/portal/desktop/request/" + sender + '/' +
                                options.value("handle_token").toString();
        QVariantMap results;
        uint response = 0;
        if (message.member() == "CreateSession") {
            session = "/org/freedesktop/portal/desktop/session/" + sender + '/' +
                      options.value("session_handle_token").toString();
            results.insert("session_handle", session);
            calls << "CreateSession";
        } else if (message.member() == "BindShortcuts") {
            calls << "BindShortcuts " + qdbus_cast<QDBusObjectPath>(args.value(0)).path();
            const auto list = qdbus_cast<QList<PortalShortcut>>(args.value(1));
            for (const PortalShortcut& s : list)
                shortcuts << s.id + ' ' + s.properties.value("preferred_trigger").toString() + ' ' +
                                 s.properties.value("description").toString();
            // A non-zero response tells the caller that the shortcuts were not bound.
            response = refuseBinding ? 2 : 0;
        } else {
            return false;
        }
        // The reply carrying the request path is sent before the Response signal on that path.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage answer =
            QDBusMessage::createSignal(request, "org.freedesktop.portal.Request", "Response");
        answer << response << results;
        connection.send(answer);
        return true;
    }

    // Sends Activated for the shortcut from the given connection (the portal's by default).
    void press(const QString& id, const QString& forSession, QDBusConnection* from = nullptr,
               const QString& activationToken = {})
    {
        // Activated carries the session path, the shortcut id, a timestamp of 1 and an options map
        // that holds activation_token only when one is given.
        QDBusMessage signal =
            QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                       "org.freedesktop.portal.GlobalShortcuts", "Activated");
        QVariantMap options;
        if (!activationToken.isEmpty())
            options.insert("activation_token", activationToken);
        signal << QVariant::fromValue(QDBusObjectPath(forSession)) << id << qulonglong(1)
               << options;
        (from ? *from : m_bus).send(signal);
    }

    // calls logs each handled method in order, BindShortcuts with its session path. shortcuts logs
    // "id trigger description" per bound shortcut. session is the path made by the last
    // CreateSession.
    QStringList calls;
    QStringList shortcuts;
    QString session;
    bool refuseBinding = false;

private:
    QDBusConnection m_bus;
};

// Sets the desktop clipboard through xclip, feeding the text on its stdin, then waits until this
// process's own clipboard reports it.
void setClipboard(const QByteArray& text)
{
    QProcess xclip;
    // xclip stays to serve the text: it must not keep this process's other files (the browser
    // engine's sockets) open after the test.
    xclip.setChildProcessModifier([] {
        // In the child, before xclip runs: every descriptor from 3 to 1023 is closed, leaving
        // stdin, stdout and stderr.
        for (int fd = 3; fd < 1024; ++fd)
            ::close(fd);
    });
    xclip.start("xclip", {"-selection", "clipboard"});
    QVERIFY(xclip.waitForStarted());
    xclip.write(text);
    xclip.closeWriteChannel();
    QVERIFY(xclip.waitForFinished(10000));
    // This process may have owned the clipboard: wait until it has seen that it lost it.
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QString::fromUtf8(text), 10000);
}
} // namespace

class TestCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void commandsInTheRunningCopy_data();
    void commandsInTheRunningCopy();
    void commandsWaitForTheEndOfStartUp();
    void commandsWaitWhileABoxIsOpen();
    void showBringsTheWindowUp();
    void hintWhenTheKeyCannotBeHad();
    void noHintWithTheGrab();
    void portalBindsAndSearches();
    void portalRefusesAndTheHintShows();
    void waylandClipboardSearchTakesTheFocusFirst();

private:
    TMainForm* start();
    // The status bar's message panel of the running form.
    QString panel1() const { return m_app->mainForm()->status()->statusText(StatusPanel::Message); }
    // Lines of the status memo, where the program logs its notes.
    QStringList memo() const { return m_app->mainForm()->status()->statusMemoLines(); }

    AppTestEnvironment m_env;
    std::unique_ptr<TestHttpServer> m_server;
    // Reset in cleanup, so each test starts its own application.
    std::unique_ptr<TavrilonApplication> m_app;
    // Plays the desktop's portal on the test's session bus.
    FakePortal* startPortal(const QString& connectionName);

    QStringList m_messages;
    QByteArray m_busAddress;
    std::unique_ptr<FakePortal> m_portal;
    QString m_portalConnection;
};

// Registers the fake portal object and the portal's service name on a named connection of the
// session bus. It returns null without a session bus address or when registration fails; the tests
// then fail their QVERIFY2.
FakePortal* TestCommands::startPortal(const QString& connectionName)
{
    if (m_busAddress.isEmpty())
        return nullptr; // not under dbus-run-session
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    m_portalConnection = connectionName;
    m_portal = std::make_unique<FakePortal>(bus);
    if (!bus.registerVirtualObject("/org/freedesktop/portal/desktop", m_portal.get()) ||
        !bus.registerService("org.freedesktop.portal.Desktop"))
        return nullptr;
    return m_portal.get();
}

// The shortcut structure and its list need registered marshalling before any portal message is
// decoded.
void TestCommands::initTestCase()
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    m_busAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    m_server = std::make_unique<TestHttpServer>();
}

// Each test gets a fresh program folder. The catalogue holds engines one and three in THE WEB and
// four in OTHER, each pointing at the test server with "+" in the query. The set file holds one
// set, News, with two sites on the server.
void TestCommands::init()
{
    ProgramFolder::setOverride(m_env.freshProgramFolder());
    QByteArray catalogue =
        "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n";
    for (const auto& [profile, name] : QList<std::pair<QString, QString>>{
             {"THE WEB", "one"}, {"THE WEB", "three"}, {"OTHER", "four"}})
        catalogue += QStringLiteral("\"%1\",\"General\",\"%2\",\"%3\",\"False\",\"True\"\r\n")
                         .arg(profile, name, m_server->urlText("/" + name + "?q=+"))
                         .toUtf8();
    m_env.writeProgramFile("engines.dat", catalogue);
    m_env.writeProgramFile("setspub.inf", ("News\r\nfive,six\r\n" + m_server->urlText("/five") +
                                           "," + m_server->urlText("/six") + "\r\n")
                                              .toUtf8());
    m_messages.clear();
    // Message boxes land in m_messages instead of on the screen.
    MessageBoxes::setSink([this](const QString& m) { m_messages << m; });
    m_server->clearRequests();
    // An X11 session; the bus has no portal unless a test plays one.
    qunsetenv("XDG_SESSION_TYPE");
    qunsetenv("WAYLAND_DISPLAY");
}

void TestCommands::cleanup()
{
    // The application goes first, then the portal's name, object and connection.
    m_app.reset();
    if (m_portal) {
        QDBusConnection bus(m_portalConnection);
        bus.unregisterService("org.freedesktop.portal.Desktop");
        bus.unregisterObject("/org/freedesktop/portal/desktop");
        m_portal.reset();
        QDBusConnection::disconnectFromBus(m_portalConnection);
    }
    MessageBoxes::setSink({});
    m_env.setTray(false);
}

TMainForm* TestCommands::start()
{
    m_app = std::make_unique<TavrilonApplication>();
    m_app->start();
    return m_app->mainForm();
}

// Columns: the command, the server targets it must request, the expected message panel (empty
// means not compared) and the message boxes. Searches without a profile use THE WEB.
void TestCommands::commandsInTheRunningCopy_data()
{
    QTest::addColumn<AppCommand>("command");
    QTest::addColumn<QStringList>("requested");
    QTest::addColumn<QString>("panel1");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("search") << AppCommand::search("used cars", std::nullopt)
                            << QStringList{"/one?q=used%20cars", "/three?q=used%20cars"} << ""
                            << QStringList{};
    QTest::newRow("search in another profile")
        << AppCommand::search("used cars", QString("OTHER")) << QStringList{"/four?q=used%20cars"}
        << "" << QStringList{};
    QTest::newRow("clipboard search")
        << AppCommand::searchClipboard() << QStringList{"/one?q=clip", "/three?q=clip"} << ""
        << QStringList{};
    // Empty text opens nothing and shows one box, and the message panel names the current profile.
    QTest::newRow("empty search text")
        << AppCommand::search("", std::nullopt) << QStringList{} << "Actual profile is THE WEB."
        << QStringList{"Searched string is empty.\n\nPlease enter a word or phrase to search in "
                       "the search box or \ncopy it to your clipboard."};
    // SERVER stands for the test server's address, which the test puts in before running the
    // command.
    QTest::newRow("single page") << AppCommand::open("SERVER/page?x=1") << QStringList{"/page?x=1"}
                                 << "" << QStringList{};
    QTest::newRow("web set") << AppCommand::openSet("News") << QStringList{"/five", "/six"}
                             << "" << QStringList{};
    // A set name that is not in the set file opens nothing and is named in the message panel.
    QTest::newRow("unknown web set") << AppCommand::openSet("Sport") << QStringList{}
                                     << "Unknown web set: Sport" << QStringList{};
}

void TestCommands::commandsInTheRunningCopy()
{
    QFETCH(AppCommand, command);
    QFETCH(QStringList, requested);
    QFETCH(QString, panel1);
    QFETCH(QStringList, messages);
    if (command.kind() == AppCommand::Kind::Open)
        command = AppCommand::open(command.text().replace("SERVER", m_server->urlText("")));
    // The clipboard holds "clip" before start; the clipboard row searches it, and every row checks
    // it is left unchanged.
    setClipboard("clip");
    TMainForm* form = start();
    // Requests made while the program started are not counted.
    m_server->clearRequests();

    CommandRunner::run(*form, command);
    for (const QString& target : requested)
        QVERIFY2(m_server->waitForRequest(target, 30000), qPrintable(target));
    // With nothing to request, it waits a second and checks that no engine was asked. Otherwise it
    // checks that "/two", which is not in the catalogue, was never asked.
    if (requested.isEmpty()) {
        QTest::qWait(1000);
        QCOMPARE(m_server->requestTargets().filter(QRegularExpression("^/(one|three|four)")),
                 QStringList());
    } else {
        QCOMPARE(m_server->requestCount("/two"), 0);
    }
    QCOMPARE(m_messages, messages);
    if (!panel1.isEmpty())
        QCOMPARE(this->panel1(), panel1);
    // A text from outside goes to the run directly: the clipboard keeps what it held.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("clip"));
    // The profile of one search is not kept, neither in the window nor in the settings.
    QCOMPARE(form->currentProfile(), QString("THE WEB"));
    QCOMPARE(ReadSetting("Default Profile"), QString("THE WEB"));
}

// A command posted before the runner has a form waits. It runs once setMainForm is called, and
// later posts run as they come.
void TestCommands::commandsWaitForTheEndOfStartUp()
{
    CommandRunner runner;
    runner.post(AppCommand::search("early", std::nullopt));
    QTest::qWait(300);
    TMainForm* form = start();
    QCOMPARE(m_server->requestCount("/one?q=early"), 0);
    runner.setMainForm(form);
    QVERIFY(m_server->waitForRequest("/one?q=early", 30000));
    runner.post(AppCommand::search("later", std::nullopt));
    QVERIFY(m_server->waitForRequest("/three?q=later", 30000));
}

namespace
{
// Claims the socket from another thread while this thread keeps processing events, because the
// primary that must answer lives in this thread's event loop. Returns the role claim reported.
SingleInstance::Role claimInThread(const QString& path, const AppCommand& command)
{
    std::atomic<bool> done = false;
    SingleInstance::Role role = SingleInstance::Role::Failed;
    std::thread later([&] {
        role = SingleInstance(path).claim(command.toMessage(), 20000);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    later.join();
    return role;
}

// The program's message boxes on the screen now.
QList<QMessageBox*> openBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes << box;
    return boxes;
}

// What this process writes to stderr while it lives.
class StderrCapture
{
public:
    // Points descriptor 2 at a temporary file until restore, so everything this process writes to
    // stderr lands there. stderr is flushed first so earlier output is not caught.
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    ~StderrCapture() { restore(); }
    // Puts the saved stderr back on the first call only; each call returns everything captured so
    // far.
    QByteArray restore()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
        }
        QFile read(m_file.fileName());
        read.open(QIODevice::ReadOnly);
        return read.readAll();
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};
} // namespace

void TestCommands::commandsWaitWhileABoxIsOpen()
{
    // Each "--search ''" shows a box. Sent over the real socket while one is open, the others
    // wait for it instead of opening theirs inside it, and only the newest few are kept.
    TMainForm* form = start();
    MessageBoxes::setSink({});
    QTemporaryDir runtime;
    const QString path = runtime.filePath("tavrilon.socket");
    SingleInstance instance(path);
    // The test itself becomes the primary on a fresh socket path. It listens with a check that
    // accepts only messages fromMessage can read.
    QCOMPARE(instance.claim("x"), SingleInstance::Role::Primary);
    QVERIFY(instance.listen(
        [](const QByteArray& message) { return AppCommand::fromMessage(message).has_value(); }));
    CommandRunner runner;
    // Each accepted message is posted to the runner, which runs commands on the started form.
    connect(&instance, &SingleInstance::messageReceived, &runner, [&runner](const QByteArray& m) {
        runner.post(*AppCommand::fromMessage(m));
    });
    runner.setMainForm(form);

    // Sends commands from..to, each as a second copy claiming the socket. Each carries a search
    // with empty text and profile P<nn>, zero-padded to two digits. Returns how many claims ended
    // in HandedOver.
    auto send = [path](int from, int to) {
        int handedOver = 0;
        for (int i = from; i <= to; ++i) {
            SingleInstance later(path);
            const AppCommand command =
                AppCommand::search("", QStringLiteral("P%1").arg(i, 2, 10, QChar('0')));
            handedOver += later.claim(command.toMessage(), 20000) ==
                          SingleInstance::Role::HandedOver;
        }
        return handedOver;
    };
    // Capture starts before the first command, so every dropped line is caught.
    StderrCapture captured;
    std::atomic<int> laterHandedOver = -1;
    std::thread later;
    int mostAtOnce = 0;
    int answered = 0;
    // Plays the user: once the first box is up, 39 more commands come; when they are all in,
    // each box is answered as it shows.
    QTimer user;
    user.setInterval(20);
    connect(&user, &QTimer::timeout, this, [&] {
        const QList<QMessageBox*> boxes = openBoxes();
        mostAtOnce = qMax(mostAtOnce, int(boxes.size()));
        if (boxes.isEmpty())
            return;
        // On the first tick with a box up, the 39 later commands are sent from a thread, and the
        // box stays open.
        if (!later.joinable()) {
            later = std::thread([&] { laterHandedOver = send(1, 39); });
            return;
        }
        // No box is answered until all 39 later commands are handed over.
        if (laterHandedOver < 0)
            return;
        ++answered;
        // The newest box is answered; mostAtOnce is checked to be 1 below.
        boxes.last()->button(QMessageBox::Ok)->click();
    });
    user.start();
    std::atomic<bool> firstSent = false;
    // Command 0 is sent from its own thread, since claim blocks until the primary in this thread
    // answers.
    std::thread first([&] { firstSent = send(0, 0) == 1; });
    // Box P00 is open while 39 commands arrive. The queue keeps 16 (P24..P39) and drops 23
    // (P01..P23). Answering P00 and the 16 kept boxes makes 17.
    QTRY_VERIFY_WITH_TIMEOUT(laterHandedOver >= 0 && openBoxes().isEmpty() && answered >= 17,
                             120000);
    QTest::qWait(500); // time for a box that should not come
    user.stop();
    first.join();
    later.join();
    const QByteArray err = captured.restore();

    QVERIFY(firstSent);
    QCOMPARE(int(laterHandedOver), 39);
    QCOMPARE(mostAtOnce, 1);
    QCOMPARE(answered, 17);
    QVERIFY(openBoxes().isEmpty());
    // The oldest waiting ones were dropped, each named on stderr.
    QByteArray expected;
    for (int i = 1; i <= 23; ++i)
        expected += QStringLiteral("tavrilon: too many commands waiting; dropped the oldest: "
                                   "--search \"\" --profile \"P%1\"\n")
                        .arg(i, 2, 10, QChar('0'))
                        .toUtf8();
    QByteArray dropped;
    for (const QByteArray& line : err.split('\n'))
        if (line.startsWith("tavrilon: too many"))
            dropped += line + '\n';
    QCOMPARE(dropped, expected);
    // Searches with empty text never reach the server.
    QCOMPARE(m_server->requestCount("/one"), 0);
    // The running copy goes on taking commands.
    QCOMPARE(claimInThread(path, AppCommand::search("after", std::nullopt)),
             SingleInstance::Role::HandedOver);
    QVERIFY(m_server->waitForRequest("/one?q=after", 30000));
}

void TestCommands::showBringsTheWindowUp()
{
    // With a tray, the form starts hidden, and show must make it visible and exposed.
    m_env.setTray(true);
    TMainForm* form = start();
    QVERIFY(!form->isVisible()); // starts in the tray
    CommandRunner::run(*form, AppCommand::show());
    QVERIFY(form->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(form));
}

void TestCommands::hintWhenTheKeyCannotBeHad()
{
    // The key is held by another connection first, so the program's own grab fails and the hint is
    // given.
    KeyHolder other;
    QVERIFY(other.holds());
    TMainForm* form = start();
    // Said whole: in the status log, and once in a message (no tray here: a box).
    QTRY_VERIFY_WITH_TIMEOUT(memo().contains(hint()), 10000);
    QCOMPARE(memo().count(hint()), 1);
    QCOMPARE(m_messages, QStringList{hint()});
    // The hint does not take the message panel, which keeps the profile text.
    QCOMPARE(panel1(), QString("Actual profile is THE WEB."));
    // The setting notes that the hint was said; the next start below logs it but shows no box.
    QCOMPARE(ReadSetting("HotKeyHintShown"), QString("true"));
    // The key bound in the desktop's settings runs the clipboard search.
    setClipboard("bound key");
    CommandRunner::run(*form, AppCommand::searchClipboard());
    QVERIFY(m_server->waitForRequest("/one?q=bound%20key", 30000));
    QVERIFY(m_server->waitForRequest("/three?q=bound%20key", 30000));

    // The next start logs it again but does not say it again.
    m_app.reset();
    m_messages.clear();
    start();
    QTRY_VERIFY_WITH_TIMEOUT(memo().contains(hint()), 10000);
    QCOMPARE(m_messages, QStringList());
}

// With the key free, no hint replaces the profile text within half a second.
void TestCommands::noHintWithTheGrab()
{
    start();
    QTest::qWait(500);
    QCOMPARE(panel1(), QString("Actual profile is THE WEB."));
}

void TestCommands::portalBindsAndSearches()
{
    // A Wayland session makes the program go to the portal.
    qputenv("XDG_SESSION_TYPE", "wayland");
    FakePortal* portal = startPortal("portal");
    QVERIFY2(portal, "the test runs under dbus-run-session");

    start();
    // Exactly two calls: CreateSession, then BindShortcuts on the session it returned. The session
    // path ends in the token the program chose.
    QTRY_COMPARE_WITH_TIMEOUT(portal->calls.size(), 2, 10000);
    QCOMPARE(portal->calls.at(0), QString("CreateSession"));
    QCOMPARE(portal->calls.at(1), "BindShortcuts " + portal->session);
    QVERIFY(portal->session.endsWith("/tavrilon"));
    QCOMPARE(portal->shortcuts,
             QStringList{"search-clipboard CTRL+SHIFT+F12 Search For Text From Clipboard"});
    QCOMPARE(panel1(), QString("Actual profile is THE WEB.")); // no hint

    // Presses for another session, of another shortcut, or sent by someone else start nothing.
    setClipboard("pressed");
    m_server->clearRequests();
    // A second connection has its own unique name, so its Activated does not come from the
    // portal's connection.
    QDBusConnection stranger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
    portal->press("search-clipboard", portal->session, &stranger);
    portal->press("search-clipboard", "/org/freedesktop/portal/desktop/session/x/y");
    portal->press("something-else", portal->session);
    // A search that must not happen gets 1.5 seconds to show up.
    QTest::qWait(1500);
    QCOMPARE(m_server->requestCount("/one"), 0);
    QDBusConnection::disconnectFromBus("other");

    // On Wayland the window takes the focus with the portal's token before the clipboard is read.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    // A press from the portal with a token. The token must reach XDG_ACTIVATION_TOKEN, the window
    // must become active, and no box may show.
    portal->press("search-clipboard", portal->session, nullptr, "portal-token-1");
    QVERIFY(m_server->waitForRequest("/one?q=pressed", 30000));
    QVERIFY(m_server->waitForRequest("/three?q=pressed", 30000));
    QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("portal-token-1"));
    QVERIFY(m_app->mainForm()->isActiveWindow());
    qunsetenv("XDG_ACTIVATION_TOKEN");
    QCOMPARE(m_messages, QStringList());
}

void TestCommands::portalRefusesAndTheHintShows()
{
    // The session stays X11 from init, yet the portal is still asked twice. Its refusal, with the
    // key also held elsewhere, ends in the hint.
    FakePortal* portal = startPortal("portal2");
    QVERIFY2(portal, "the test runs under dbus-run-session");
    portal->refuseBinding = true;
    KeyHolder other;
    QVERIFY(other.holds());

    start();
    QTRY_VERIFY_WITH_TIMEOUT(memo().contains(hint()), 10000);
    QCOMPARE(m_messages, QStringList{hint()});
    QCOMPARE(portal->calls.size(), 2);
}

void TestCommands::waylandClipboardSearchTakesTheFocusFirst()
{
    // A Wayland compositor gives the clipboard only to the program that has the focus: the
    // window is brought up with the token of the start that asked, and read once it is active.
    qputenv("XDG_SESSION_TYPE", "wayland");
    qunsetenv("XDG_ACTIVATION_TOKEN");
    // In the tray, the window is hidden, so the search must bring it up before reading the
    // clipboard.
    m_env.setTray(true);
    TMainForm* form = start();
    QVERIFY(!form->isVisible()); // in the tray
    setClipboard("focus first");
    m_server->clearRequests();
    bool activeWhenRead = false;
    QStringList read;
    // Records each text the search box gets and whether the window was active right then.
    connect(form->Edit1(), &QLineEdit::textChanged, this, [&](const QString& text) {
        read << text;
        activeWhenRead = form->isActiveWindow();
    });
    CommandRunner::run(*form, AppCommand::searchClipboard().withActivationToken("kwin-17"));
    // run puts the command's token into the environment before it returns.
    QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("kwin-17"));
    QVERIFY(m_server->waitForRequest("/one?q=focus%20first", 30000));
    // The clipboard text reached the search box exactly once.
    QCOMPARE(read, QStringList{"focus first"});
    QVERIFY(activeWhenRead);
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

// Runs the tests under a QApplication with the browser engine set up.
TAV_TEST_MAIN(TestCommands, QApplication, TestMain::WebEngine)

#include "tst_commands.moc"
