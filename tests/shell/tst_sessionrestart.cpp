// The built program under a real session manager: a small XSMP manager in the test (libSM and
// libICE, the libraries desktop session managers are built on) registers the program, asks it to
// save its state, and records the properties the program sets.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>

namespace
{

// State shared between the libSM callbacks and the test loop through g_manager.
struct Manager {
    // Accepted ICE connections, polled after the listeners each time round the loop.
    QList<IceConn> connections;
    // Each property name maps to its values joined into one byte string; a later set with the same
    // name replaces the earlier one.
    QMap<QByteArray, QByteArray> properties;
    bool registered = false;
    // Set by saveYourselfDone, and it ends the polling loop.
    bool saveDone = false;
};

// Points at the manager on the test's stack while the test runs and is reset to nullptr before it
// returns, since the callbacks have no other way to reach it.
Manager* g_manager = nullptr;

// Used as the host check for both SmsInitialize and every listener, so any host may connect.
Bool acceptAnyHost(char*)
{
    return True;
}

// Replaces the default ICE I/O error handler, so a broken connection is left to the loop, which
// closes it when IceProcessMessages reports an I/O error.
void ignoreIoError(IceConn)
{
}

Status registerClient(SmsConn conn, SmPointer, char* previousId)
{
    // libSM hands over the previous client ID, so it is freed here.
    if (previousId)
        free(previousId);
    SmsRegisterClientReply(conn, SmsGenerateClientID(conn));
    g_manager->registered = true;
    // As desktop session managers do, a new client is asked to save its state at once.
    SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
    // Returning 1 accepts the registration.
    return 1;
}

void interactRequest(SmsConn, SmPointer, int)
{
}
void interactDone(SmsConn, SmPointer, Bool)
{
}
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool)
{
}
// Answering straight away lets the client finish its second phase and send SaveYourselfDone.
void saveYourselfPhase2Request(SmsConn conn, SmPointer)
{
    SmsSaveYourselfPhase2(conn);
}
void saveYourselfDone(SmsConn, SmPointer, Bool)
{
    g_manager->saveDone = true;
}
void closeConnection(SmsConn conn, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    SmsCleanUp(conn);
}
void setProperties(SmsConn, SmPointer, int count, SmProp** props)
{
    // Each property's values are concatenated, so a single-value CARD8 property becomes a one-byte
    // string.
    for (int i = 0; i < count; ++i) {
        QByteArray value;
        for (int v = 0; v < props[i]->num_vals; ++v)
            value += QByteArray(static_cast<const char*>(props[i]->vals[v].value),
                                props[i]->vals[v].length);
        g_manager->properties.insert(props[i]->name, value);
        // The callback owns each property and the array that holds them, so both are freed here.
        SmFreeProperty(props[i]);
    }
    free(props);
}
void deleteProperties(SmsConn, SmPointer, int count, char** names)
{
    // Only the names are freed; properties already recorded stay in the map.
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
}
void getProperties(SmsConn conn, SmPointer)
{
    // Answers with an empty property list.
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* cb, char**)
{
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    cb->register_client.callback = registerClient;
    cb->interact_request.callback = interactRequest;
    cb->interact_done.callback = interactDone;
    cb->save_yourself_request.callback = saveYourselfRequest;
    cb->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    cb->save_yourself_done.callback = saveYourselfDone;
    cb->close_connection.callback = closeConnection;
    cb->set_properties.callback = setProperties;
    cb->delete_properties.callback = deleteProperties;
    cb->get_properties.callback = getProperties;
    return 1;
}

} // namespace

class TestSessionRestart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sessionManagerIsAskedNeverToRestart();
};

void TestSessionRestart::sessionManagerIsAskedNeverToRestart()
{
    Manager manager;
    g_manager = &manager;
    // Installed before any connection exists, so no I/O error reaches the default handler.
    IceSetIOErrorHandler(ignoreIoError);
    // SmsInitialize and IceListenForConnections write their failure text here, and QVERIFY2 prints
    // it.
    char error[256] = {};
    QVERIFY2(SmsInitialize("tavrilon-test", "1.0", newClient, nullptr, acceptAnyHost, sizeof error,
                           error),
             error);
    int listenCount = 0;
    IceListenObj* listeners = nullptr;
    QVERIFY2(IceListenForConnections(&listenCount, &listeners, sizeof error, error), error);
    for (int i = 0; i < listenCount; ++i)
        IceSetHostBasedAuthProc(listeners[i], acceptAnyHost);
    // The network IDs of all listeners, joined into the text a client expects in SESSION_MANAGER;
    // it is copied before being freed.
    char* ids = IceComposeNetworkIdList(listenCount, listeners);
    const QByteArray sessionManager(ids);
    free(ids);

    // The built program in a fresh program folder and home.
    QTemporaryDir program, home;
    const QString build = qEnvironmentVariable("TAVRILON_BUILD_DIR");
    // The binary comes from the folder named by TAVRILON_BUILD_DIR and runs from a temporary
    // folder of its own.
    QVERIFY(QFile::copy(build + "/tavrilon", program.filePath("tavrilon")));
    QFile catalogue(program.filePath("engines.dat"));
    QVERIFY(catalogue.open(QIODevice::WriteOnly));
    // An engines.dat with only the CSV header row is placed beside the program.
    catalogue.write("\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n");
    catalogue.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and the XDG variables point into the temporary home, so the program reads and writes
    // nothing of the real user's.
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    // A runtime folder of its own, so no other copy on this machine takes the start over.
    QVERIFY(QDir(home.path()).mkdir("runtime"));
    // Owner-only permissions, as the XDG base directory rules require of a runtime folder.
    QVERIFY(QFile::setPermissions(home.filePath("runtime"), QFileDevice::ReadOwner |
                                                                QFileDevice::WriteOwner |
                                                                QFileDevice::ExeOwner));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("SESSION_MANAGER", QString::fromLatin1(sessionManager));
    QProcess tavrilon;
    tavrilon.setProcessEnvironment(env);
    // The program's output goes straight to the test's own output.
    tavrilon.setProcessChannelMode(QProcess::ForwardedChannels);
    tavrilon.start(program.filePath("tavrilon"), {});
    QVERIFY(tavrilon.waitForStarted());

    // The manager's loop: accept the program's connection and answer its messages.
    QElapsedTimer clock;
    clock.start();
    // The loop ends once the save is done, after 60 seconds, or when the program stops running.
    while (!manager.saveDone && clock.elapsed() < 60000 && tavrilon.state() == QProcess::Running) {
        // Listeners fill the first listenCount entries and connections follow, so connection i is
        // at fds[listenCount + i].
        QList<pollfd> fds;
        for (int i = 0; i < listenCount; ++i)
            fds.append({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        for (IceConn c : manager.connections)
            fds.append({IceConnectionNumber(c), POLLIN, 0});
        // A 100 ms poll; on a timeout, pending events are processed so QProcess can notice if the
        // program exits.
        if (poll(fds.data(), nfds_t(fds.size()), 100) <= 0) {
            QCoreApplication::processEvents();
            continue;
        }
        for (int i = 0; i < listenCount; ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            IceAcceptStatus status;
            if (IceConn c = IceAcceptConnection(listeners[i], &status))
                manager.connections.append(c);
        }
        for (int i = 0; i < manager.connections.size(); ++i) {
            if (!(fds[listenCount + i].revents & (POLLIN | POLLHUP)))
                continue;
            IceConn c = manager.connections[i];
            // On an I/O error the connection is closed without shutdown negotiation and removed,
            // and i-- keeps the index on the next connection.
            if (IceProcessMessages(c, nullptr, nullptr) == IceProcessMessagesIOError) {
                IceSetShutdownNegotiation(c, False);
                IceCloseConnection(c);
                manager.connections.removeAt(i--);
            }
        }
    }
    // Both flags must be set: the program registered and finished its save.
    QVERIFY(manager.registered);
    QVERIFY(manager.saveDone);
    // A CARD8 property: its first byte is the hint.
    const QByteArray hint = manager.properties.value(SmRestartStyleHint);
    // An empty hint means the program never set SmRestartStyleHint.
    QVERIFY(!hint.isEmpty());
    QCOMPARE(int(hint.at(0)), 3); // SmRestartNever
    // Saving the session is no reason to end.
    QTest::qWait(500);
    QCOMPARE(tavrilon.state(), QProcess::Running);

    // The program is ended explicitly and waited on for up to 30 seconds before the connections
    // and listeners are freed.
    tavrilon.terminate();
    QVERIFY(tavrilon.waitForFinished(30000));
    for (IceConn c : manager.connections)
        IceCloseConnection(c);
    IceFreeListenObjs(listenCount, listeners);
    // The manager is a local variable, so the pointer is cleared before it goes out of scope.
    g_manager = nullptr;
}

QTEST_GUILESS_MAIN(TestSessionRestart)
#include "tst_sessionrestart.moc"
