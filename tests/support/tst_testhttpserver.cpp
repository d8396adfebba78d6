/*
 * Tests the test HTTP server through raw sockets. Each test starts a TestHttpServer on a local
 * port, opens one or more Clients, writes request bytes by hand and parses the replies with
 * readResponse. A Client keeps any bytes read past one reply in its pending buffer, so pipelined
 * or back-to-back answers are split one by one, in the order they arrive. The checks cover the
 * server's records of request lines and targets; its page, status, redirect, delay and
 * never-answer settings; keep-alive and HTTP/1.0 closing; and its 400 answer to malformed input.
 */
#include "support/TestHttpServer.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <vector>

namespace
{

// One parsed reply. complete stays false when the deadline passed, or the connection closed,
// before the head and the whole body were in; status is then 0.
struct Response {
    int status = 0;
    QByteArray head;
    QByteArray body;
    bool complete = false;

    // Returns the trimmed value of the first header line whose name matches without regard to
    // case, or an empty array when none does. Lines are split on LF alone, and trimmed() removes
    // the CR left at the end of each.
    QByteArray header(const QByteArray& name) const
    {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            // colon > 0 skips lines that have no colon or start with one.
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return QByteArray();
    }
};

// Reads one response from the socket; HEAD answers carry no body whatever their length says.
Response readResponse(QTcpSocket& socket, QByteArray& pending, bool headRequest = false,
                      int timeoutMs = 10000)
{
    Response response;
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The head ends at the first blank line. Until that line is in, only more bytes can help.
        const qsizetype headEnd = pending.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            response.head = pending.left(headEnd);
            // A missing or unreadable Content-Length counts as 0, so the body is empty. Example: a
            // head ending at index 40 with Content-Length 5 needs 49 buffered bytes (40 + 4 + 5).
            const qsizetype length =
                headRequest ? 0 : response.header("Content-Length").toLongLong();
            if (pending.size() >= headEnd + 4 + length) {
                response.body = pending.mid(headEnd + 4, length);
                // Only this reply's bytes leave pending. A pipelined next reply stays there for
                // the following call.
                pending.remove(0, headEnd + 4 + length);
                // The status is the second space-separated word of the status line, e.g. 200 from
                // "HTTP/1.1 200 OK".
                response.status = response.head.split(' ').value(1).toInt();
                response.complete = true;
                return response;
            }
        }
        // Gives up with an incomplete reply once time is out, or once the peer has gone and
        // nothing more is buffered.
        if (deadline.hasExpired() ||
            (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0))
            return response;
        if (socket.bytesAvailable() == 0)
            socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        pending += socket.readAll();
    }
}

class Client
{
public:
    // Connects at once and blocks for up to 10 s. Tests check connected() before they use the
    // client.
    explicit Client(quint16 port)
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        m_connected = m_socket.waitForConnected(10000);
    }
    bool connected() const { return m_connected; }
    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        // Blocks until the bytes are written, so the request is out before the test reads a reply
        // or checks the server.
        m_socket.waitForBytesWritten(10000);
    }
    Response read(bool headRequest = false, int timeoutMs = 10000)
    {
        // m_pending carries the bytes read past the previous reply into this one.
        return readResponse(m_socket, m_pending, headRequest, timeoutMs);
    }
    Response get(const QByteArray& target)
    {
        // Each GET is HTTP/1.1, so the connection stays open for the next request.
        send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        return read();
    }
    QTcpSocket& socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    // Bytes received but not yet used by a reply. Each client has its own, so parallel clients
    // never share leftovers.
    QByteArray m_pending;
    bool m_connected = false;
};

} // namespace

class TestTestHttpServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listensOnLocalHost();
    void defaultPageIsTitledWithTarget();
    void recordsRequestLinesInOrder();
    void customPageAndStatus_data();
    void customPageAndStatus();
    void headHasNoBody();
    void keepAliveServesSeveralRequests();
    void pipelinedRequestsAnsweredInOrder();
    void http10ClosesConnection();
    void redirectAnswers302();
    void delayedResponseComesAfterOthers();
    void neverAnsweredRequestIsRecordedAndHeld();
    void garbageGetsBadRequest_data();
    void garbageGetsBadRequest();
    void manyParallelConnections();
    void longTargetRecordedUncut();
    void requestBodyIsSkipped();
    void waitForRequestSeesEarlierRequests();
};

void TestTestHttpServer::listensOnLocalHost()
{
    TestHttpServer server;
    QVERIFY(server.isListening());
    QVERIFY(server.port() != 0);
    // url() joins the local address, the port and the target, query included, unchanged.
    QCOMPARE(server.url(QStringLiteral("/a?b=c")).toString(),
             QStringLiteral("http://127.0.0.1:%1/a?b=c").arg(server.port()));
}

void TestTestHttpServer::defaultPageIsTitledWithTarget()
{
    TestHttpServer server;
    Client client(server.port());
    QVERIFY(client.connected());
    // The '<' in the query checks that the default page escapes the target in its title.
    const Response response = client.get("/engines/one?q=a<b");
    QVERIFY(response.complete);
    QCOMPARE(response.status, 200);
    QVERIFY(response.header("Content-Type").startsWith("text/html"));
    QVERIFY2(response.body.contains("<title>/engines/one?q=a&lt;b</title>"), response.body);
}

void TestTestHttpServer::recordsRequestLinesInOrder()
{
    TestHttpServer server;
    QSignalSpy spy(&server, &TestHttpServer::requestReceived);
    Client client(server.port());
    QVERIFY(client.connected());
    QVERIFY(client.get("/first").complete);
    QVERIFY(client.get("/second?x=1").complete);
    const QStringList expected{QStringLiteral("GET /first HTTP/1.1"),
                               QStringLiteral("GET /second?x=1 HTTP/1.1")};
    QCOMPARE(server.requests(), expected);
    // requests() keeps whole request lines; requestTargets() keeps only the targets, with their
    // queries.
    QCOMPARE(server.requestTargets(), (QStringList{"/first", "/second?x=1"}));
    // QTRY_ spins the event loop and waits until both signals are counted.
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toString(), expected.at(0));
    QCOMPARE(spy.at(1).at(0).toString(), expected.at(1));
    // The count matches on part of a target: "/second" counts "/second?x=1".
    QCOMPARE(server.requestCount(QStringLiteral("/second")), 1);
    server.clearRequests();
    QVERIFY(server.requests().isEmpty());
}

void TestTestHttpServer::customPageAndStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("ok") << 200 << QByteArray("/page");
    // A page is matched by its path alone and the query is ignored, as the rows with ?q=1 and ?z
    // show.
    QTest::newRow("query does not matter") << 200 << QByteArray("/page?q=1");
    QTest::newRow("not found") << 404 << QByteArray("/page");
    QTest::newRow("server error") << 500 << QByteArray("/page?z");
}

void TestTestHttpServer::customPageAndStatus()
{
    QFETCH(int, status);
    QFETCH(QByteArray, target);
    TestHttpServer server;
    server.setPage(QStringLiteral("/page"), QStringLiteral("<p>hello \u00e9</p>"), status);
    Client client(server.port());
    QVERIFY(client.connected());
    const Response response = client.get(target);
    QCOMPARE(response.status, status);
    // The body is the page's UTF-8 bytes, é as two bytes, whatever the status.
    QCOMPARE(response.body, QStringLiteral("<p>hello \u00e9</p>").toUtf8());
    // Other paths keep the default page.
    QCOMPARE(client.get("/other").status, 200);
}

void TestTestHttpServer::headHasNoBody()
{
    TestHttpServer server;
    Client client(server.port());
    QVERIFY(client.connected());
    client.send("HEAD /x HTTP/1.1\r\nHost: a\r\n\r\n");
    // true tells readResponse to ignore the Content-Length that the server still sends.
    const Response head = client.read(true);
    QCOMPARE(head.status, 200);
    QVERIFY(head.header("Content-Length").toInt() > 0);
    // Had the body been sent, it would be read here in place of the next response.
    const Response next = client.get("/y");
    QCOMPARE(next.status, 200);
    QVERIFY(next.body.contains("<title>/y</title>"));
    QCOMPARE(server.requests().first(), QStringLiteral("HEAD /x HTTP/1.1"));
}

void TestTestHttpServer::keepAliveServesSeveralRequests()
{
    TestHttpServer server;
    Client client(server.port());
    QVERIFY(client.connected());
    for (int i = 0; i < 5; ++i) {
        const Response response = client.get("/k" + QByteArray::number(i));
        QCOMPARE(response.status, 200);
        // Every answer on the open connection announces keep-alive.
        QCOMPARE(response.header("Connection"), QByteArray("keep-alive"));
    }
    QCOMPARE(client.socket().state(), QAbstractSocket::ConnectedState);
    QCOMPARE(server.requests().size(), 5);
}

void TestTestHttpServer::pipelinedRequestsAnsweredInOrder()
{
    TestHttpServer server;
    server.setDelay(QStringLiteral("/slow"), 300);
    Client client(server.port());
    QVERIFY(client.connected());
    // Both requests go in one write. The first is delayed 300 ms, yet its answer must still come
    // first, so the answers on one connection keep the order of the requests.
    client.send("GET /slow HTTP/1.1\r\n\r\nGET /fast HTTP/1.1\r\n\r\n");
    const Response first = client.read();
    const Response second = client.read();
    QVERIFY(first.body.contains("<title>/slow</title>"));
    QVERIFY(second.body.contains("<title>/fast</title>"));
}

void TestTestHttpServer::http10ClosesConnection()
{
    TestHttpServer server;
    Client client(server.port());
    QVERIFY(client.connected());
    client.send("GET /old HTTP/1.0\r\n\r\n");
    const Response response = client.read();
    QCOMPARE(response.status, 200);
    QCOMPARE(response.header("Connection"), QByteArray("close"));
    // After answering an HTTP/1.0 request with Connection: close, the server closes the socket.
    QTRY_COMPARE(client.socket().state(), QAbstractSocket::UnconnectedState);
}

void TestTestHttpServer::redirectAnswers302()
{
    TestHttpServer server;
    server.setRedirect(QStringLiteral("/from"), QStringLiteral("/to?x=1"));
    Client client(server.port());
    QVERIFY(client.connected());
    // The query of the request plays no part in the match, and the Location is sent as it was set.
    const Response response = client.get("/from?a=b");
    QCOMPARE(response.status, 302);
    QCOMPARE(response.header("Location"), QByteArray("/to?x=1"));
}

void TestTestHttpServer::delayedResponseComesAfterOthers()
{
    TestHttpServer server;
    server.setDelay(QStringLiteral("/slow"), 1500);
    Client slow(server.port());
    Client fast(server.port());
    QVERIFY(slow.connected());
    QVERIFY(fast.connected());
    slow.send("GET /slow HTTP/1.1\r\n\r\n");
    // Waiting until the server has recorded /slow makes sure it is already pending before /fast is
    // sent, so the order of arrival is fixed.
    QVERIFY(server.waitForRequest(QStringLiteral("/slow")));
    QCOMPARE(fast.get("/fast").status, 200);
    // The slow answer is still held back when the fast one is already in.
    QCOMPARE(slow.socket().bytesAvailable(), 0);
    // The 1500 ms delay fits inside the read's 10 s deadline.
    const Response response = slow.read();
    QCOMPARE(response.status, 200);
    QVERIFY(response.body.contains("<title>/slow</title>"));
}

void TestTestHttpServer::neverAnsweredRequestIsRecordedAndHeld()
{
    TestHttpServer server;
    server.setNeverAnswer(QStringLiteral("/hang"));
    Client client(server.port());
    QVERIFY(client.connected());
    client.send("GET /hang?q=1 HTTP/1.1\r\n\r\n");
    QVERIFY(server.waitForRequest(QStringLiteral("/hang?q=1")));
    // The held connection is counted once the server has read its request.
    QTRY_COMPARE(server.heldConnectionCount(), 1);
    // With a 1 s deadline the read returns incomplete, because no reply may come, instead of
    // blocking for the full 10 s.
    QVERIFY(!client.read(false, 1000).complete);
    QCOMPARE(client.socket().state(), QAbstractSocket::ConnectedState);

    // Other connections are served meanwhile.
    Client other(server.port());
    QVERIFY(other.connected());
    QCOMPARE(other.get("/ok").status, 200);

    server.dropHeldConnections();
    // The socket may already have seen the close, or it sees it within the wait.
    QVERIFY(client.socket().state() == QAbstractSocket::UnconnectedState ||
            client.socket().waitForDisconnected(10000));
    QTRY_COMPARE(server.heldConnectionCount(), 0);
}

void TestTestHttpServer::garbageGetsBadRequest_data()
{
    QTest::addColumn<QByteArray>("garbage");
    // The length 9 is needed: without it QByteArray stops at the first NUL byte, and the request
    // would be empty.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe\r\n\r\n", 9);
    QTest::newRow("one word") << QByteArray("HELLO\r\n\r\n");
    QTest::newRow("no version") << QByteArray("GET /x FOO\r\n\r\n");
    // Four space-separated parts, one more than method, target and version.
    QTest::newRow("too many parts") << QByteArray("GET /x y HTTP/1.1\r\n\r\n");
    // A length of about 10^11 bytes, beyond any 32-bit size, must be answered with 400 rather than
    // waited for.
    QTest::newRow("huge length") << QByteArray(
        "POST /x HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n");
}

void TestTestHttpServer::garbageGetsBadRequest()
{
    QFETCH(QByteArray, garbage);
    TestHttpServer server;
    Client client(server.port());
    QVERIFY(client.connected());
    client.send(garbage);
    QCOMPARE(client.read().status, 400);
    // After a 400 the server closes the connection.
    QTRY_COMPARE(client.socket().state(), QAbstractSocket::UnconnectedState);
    // The server lives on.
    Client next(server.port());
    QVERIFY(next.connected());
    QCOMPARE(next.get("/after").status, 200);
}

void TestTestHttpServer::manyParallelConnections()
{
    TestHttpServer server;
    server.setDelay(QStringLiteral("/slow"), 200);
    std::vector<std::unique_ptr<Client>> clients;
    // All 60 connections are opened before any request is sent, so the server holds them all at
    // once.
    for (int i = 0; i < 60; ++i) {
        clients.push_back(std::make_unique<Client>(server.port()));
        QVERIFY(clients.back()->connected());
    }
    for (size_t i = 0; i < clients.size(); ++i)
        clients[i]->send("GET /slow?n=" + QByteArray::number(qulonglong(i)) + " HTTP/1.1\r\n\r\n");
    for (size_t i = 0; i < clients.size(); ++i) {
        const Response response = clients[i]->read();
        QCOMPARE(response.status, 200);
        QVERIFY(response.body.contains("<title>/slow?n=" + QByteArray::number(qulonglong(i))));
    }
    // Counted by the shared prefix, so all 60 targets match.
    QCOMPARE(server.requestCount(QStringLiteral("/slow?n=")), 60);
}

void TestTestHttpServer::longTargetRecordedUncut()
{
    TestHttpServer server;
    // The 8 bytes of "/long?q=" plus 2992 make exactly 3000.
    const QByteArray target = "/long?q=" + QByteArray(2992, 'x');
    QCOMPARE(target.size(), 3000);
    Client client(server.port());
    QVERIFY(client.connected());
    QCOMPARE(client.get(target).status, 200);
    QCOMPARE(server.requestTargets().value(0), QString::fromLatin1(target));
}

void TestTestHttpServer::requestBodyIsSkipped()
{
    TestHttpServer server;
    Client client(server.port());
    QVERIFY(client.connected());
    // Content-Length 20 covers exactly "GET /no HTTP/1.1\r\n\r\n" (16 + 4 bytes). That text is the
    // POST body and must not be taken as a request, so only /form and /yes are answered and
    // recorded.
    client.send("POST /form HTTP/1.1\r\nContent-Length: 20\r\n\r\nGET /no HTTP/1.1\r\n\r\nGET /yes "
                "HTTP/1.1\r\n\r\n");
    QCOMPARE(client.read().status, 200);
    QCOMPARE(client.read().status, 200);
    QCOMPARE(server.requestTargets(), (QStringList{"/form", "/yes"}));
}

void TestTestHttpServer::waitForRequestSeesEarlierRequests()
{
    TestHttpServer server;
    Client client(server.port());
    QVERIFY(client.connected());
    QVERIFY(client.get("/early").complete);
    // The request was recorded before the wait began, and part of the target, "/ear", is enough to
    // find it.
    QVERIFY(server.waitForRequest(QStringLiteral("/ear"), 1000));
    // A target that never comes gives false after 300 ms.
    QVERIFY(!server.waitForRequest(QStringLiteral("/never"), 300));
}

QTEST_GUILESS_MAIN(TestTestHttpServer)
#include "tst_testhttpserver.moc"
