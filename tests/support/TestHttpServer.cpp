/*
 * Serves HTTP to tests from a thread of its own: the constructor moves a QTcpServer into m_thread
 * and, through a blocking queued call, waits until it listens on a port the system picks on
 * 127.0.0.1. Test-thread setters and readers share the rules and the recorded requests under
 * m_mutex, while m_connections is touched only in the server thread. There, onReadyRead appends
 * bytes to the connection's buffer and processBuffer cuts whole requests out of it, records each
 * one and hands it to respond, which looks up the rule for the path and answers at once, after a
 * delay, or never. A connection's busy flag keeps later requests on it waiting until the earlier
 * answer has been written.
 */
#include "support/TestHttpServer.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace
{

// Larger heads are garbage or an attack on the server, not a test's page.
constexpr qsizetype MaxHeadSize = 1024 * 1024;

// Codes without a case still get a reason, so 403 goes out as "403 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Backslashes are doubled first so that the backslashes added for quotes are not doubled again;
// "<" becomes \x3c so a target holding "</script>" cannot end the script element. Example: a"b
// becomes "a\"b".
QString jsString(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    out.replace(QLatin1Char('<'), QLatin1String("\\x3c"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Only the title is escaped; head and body go in as given. The page icon points at an empty data
// URL rather than at this server.
QString pageWithHead(const QString& title, const QString& head, const QString& body)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                          "<link rel=\"icon\" href=\"data:,\"><title>%1</title>%2</head>"
                          "<body>%3</body></html>")
        .arg(title.toHtmlEscaped(), head, body);
}

} // namespace

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("TestHttpServer"));
    // Created without a parent because Qt cannot move an object that has a parent to another
    // thread.
    m_server = new QTcpServer;
    // Thirty browsers open several connections each at once.
    m_server->setMaxPendingConnections(512);
    m_server->moveToThread(&m_thread);
    // Deleting the server this way also deletes the sockets it handed out, which are its children.
    connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
    // With m_server as context the slot runs in the server thread, where m_connections lives.
    connect(m_server, &QTcpServer::newConnection, m_server, [this] { onNewConnection(); });
    m_thread.start();

    quint16 port = 0;
    // The caller blocks until listen has run in the server thread; on failure port stays 0, so
    // isListening() is false.
    QMetaObject::invokeMethod(
        m_server,
        [this, &port] {
            if (m_server->listen(QHostAddress::LocalHost, 0))
                port = m_server->serverPort();
            else
                qWarning("TestHttpServer: cannot listen: %s", qPrintable(m_server->errorString()));
        },
        Qt::BlockingQueuedConnection);
    // Written once, before any other method can run, so the readers of m_port need no lock.
    m_port = port;
}

TestHttpServer::~TestHttpServer()
{
    // The server and its sockets are deleted in their own thread as it ends.
    m_thread.quit();
    m_thread.wait();
}

QUrl TestHttpServer::url(const QString& path) const
{
    return QUrl(urlText(path));
}

QString TestHttpServer::urlText(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + path;
}

// operator[] adds a default Rule for a new path; callers hold m_mutex. A default rule serves the
// default page, so setDelay alone only delays that page.
TestHttpServer::Rule& TestHttpServer::ruleFor(const QString& path)
{
    return m_rules[path];
}

// Clearing location drops the Location header of an earlier setRedirect; a delay or never-answer
// set before stays in force.
void TestHttpServer::setPage(const QString& path, const QString& html, int status)
{
    QMutexLocker lock(&m_mutex);
    Rule& rule = ruleFor(path);
    rule.hasPage = true;
    rule.status = status;
    rule.body = html.toUtf8();
    rule.location.clear();
}

void TestHttpServer::setDelay(const QString& path, int ms)
{
    QMutexLocker lock(&m_mutex);
    ruleFor(path).delayMs = ms;
}

void TestHttpServer::setNeverAnswer(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    ruleFor(path).neverAnswer = true;
}

// The body is a small page with a link to the target alongside the 302 status.
void TestHttpServer::setRedirect(const QString& path, const QString& target)
{
    QMutexLocker lock(&m_mutex);
    Rule& rule = ruleFor(path);
    rule.hasPage = true;
    rule.status = 302;
    rule.location = target.toUtf8();
    rule.body = pageWithHead(QStringLiteral("Moved"), QString(),
                             QStringLiteral("<a href=\"%1\">moved</a>").arg(target.toHtmlEscaped()))
                    .toUtf8();
}

// Goes through setPage, so the status is 200 and setPage takes the lock.
void TestHttpServer::setMetaRefresh(const QString& path, const QString& target)
{
    setPage(path, pageWithHead(path,
                               QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=%1\">")
                                   .arg(target.toHtmlEscaped()),
                               QStringLiteral("<p>refresh</p>")));
}

void TestHttpServer::setScriptRedirect(const QString& path, const QString& target)
{
    // After the load event, so that the first page finishes before the second navigation starts.
    setPage(path,
            pageWithHead(path,
                         QStringLiteral("<script>window.addEventListener(\"load\", function() "
                                        "{ setTimeout(function() { window.location.href = "
                                        "%1; }, 0); });</script>")
                             .arg(jsString(target)),
                         QStringLiteral("<p>script</p>")));
}

// With no margins the 300 by 200 pixel link block starts at the page's top-left pixel.
void TestHttpServer::setLinkPage(const QString& path, const QString& target)
{
    setPage(path,
            pageWithHead(
                path,
                QStringLiteral("<style>html, body { margin: 0; padding: 0; } "
                               "a { display: block; width: 300px; height: 200px; "
                               "background: #ccd; }</style>"),
                QStringLiteral("<a id=\"link\" href=\"%1\">link</a>").arg(target.toHtmlEscaped())));
}

// Requests already being answered are unaffected, since respond works on a copy of the rule.
void TestHttpServer::clearRules()
{
    QMutexLocker lock(&m_mutex);
    m_rules.clear();
}

QStringList TestHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QStringList TestHttpServer::requestTargets() const
{
    QMutexLocker lock(&m_mutex);
    return m_targets;
}

// Plain prefix match: "/a" also counts "/about", and an empty prefix counts every request.
int TestHttpServer::requestCount(const QString& targetPrefix) const
{
    QMutexLocker lock(&m_mutex);
    int count = 0;
    for (const QString& target : m_targets) {
        if (target.startsWith(targetPrefix))
            ++count;
    }
    return count;
}

// The three lists are cleared together so their indexes stay aligned; held connections and their
// count are kept.
void TestHttpServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
    m_targets.clear();
    m_raw.clear();
}

QList<QByteArray> TestHttpServer::rawRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_raw;
}

// Relies on m_targets and m_raw sharing indexes, as recordRequest keeps them.
QByteArray TestHttpServer::rawRequest(const QString& targetPrefix) const
{
    QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_targets.size(); ++i)
        if (m_targets.at(i).startsWith(targetPrefix))
            return m_raw.at(i);
    return {};
}

// Looks for a CRLF blank line first, then a bare LF one: "GET / HTTP/1.1\r\n\r\nabc" gives "abc";
// a request with no blank line gives an empty body.
QByteArray TestHttpServer::requestBody(const QByteArray& raw)
{
    qsizetype end = raw.indexOf("\r\n\r\n");
    if (end >= 0)
        return raw.mid(end + 4);
    end = raw.indexOf("\n\n");
    return end < 0 ? QByteArray() : raw.mid(end + 2);
}

bool TestHttpServer::waitForRequest(const QString& targetPrefix, int timeoutMs) const
{
    // Short steps: QTest::qWaitFor would only look again once the event queue has run dry,
    // which a busy browser engine keeps from happening for a long time.
    const QDeadlineTimer deadline(timeoutMs);
    while (requestCount(targetPrefix) == 0) {
        if (deadline.hasExpired())
            return false;
        // qWait runs the caller's event loop, so queued requestReceived signals are delivered
        // meanwhile.
        QTest::qWait(10);
    }
    return true;
}

int TestHttpServer::heldConnectionCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_heldCount;
}

// Runs in the server thread because m_connections belongs to it; the keys are copied first so the
// loop does not walk the hash while the disconnected handler erases entries. That handler also
// lowers m_heldCount.
void TestHttpServer::dropHeldConnections()
{
    QMetaObject::invokeMethod(
        m_server,
        [this] {
            const QList<QTcpSocket*> sockets = m_connections.keys();
            for (QTcpSocket* socket : sockets) {
                if (m_connections.value(socket).held)
                    socket->abort();
            }
        },
        Qt::BlockingQueuedConnection);
}

// The target, with its query, is the title and the text of the page, both escaped.
QString TestHttpServer::defaultPage(const QString& target)
{
    return pageWithHead(target, QString(), QStringLiteral("<p>%1</p>").arg(target.toHtmlEscaped()));
}

void TestHttpServer::recordRequest(const QString& line, const QString& target,
                                   const QByteArray& raw)
{
    {
        // All three lists grow under one lock, so a reader never sees them at different lengths.
        QMutexLocker lock(&m_mutex);
        m_requests.append(line);
        m_targets.append(target);
        m_raw.append(raw);
    }
    // The object itself lives in the creating thread, so the queued call emits the signal there,
    // in the order of recording.
    QMetaObject::invokeMethod(
        this, [this, line] { Q_EMIT requestReceived(line); }, Qt::QueuedConnection);
}

void TestHttpServer::onNewConnection()
{
    // Drains every pending connection, since one newConnection signal can stand for several.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_connections.insert(socket, Connection());
        // With the socket as context the handlers go away with the socket.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onReadyRead(socket); });
        // An entry is erased here only; held connections give back their count under the lock.
        connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            const auto it = m_connections.constFind(socket);
            if (it != m_connections.constEnd()) {
                if (it->held) {
                    QMutexLocker lock(&m_mutex);
                    --m_heldCount;
                }
                m_connections.erase(it);
            }
            socket->deleteLater();
        });
    }
}

void TestHttpServer::onReadyRead(QTcpSocket* socket)
{
    const auto it = m_connections.find(socket);
    // Data on a socket whose entry is gone is read and thrown away.
    if (it == m_connections.end()) {
        socket->readAll();
        return;
    }
    it->buffer += socket->readAll();
    processBuffer(socket);
}

void TestHttpServer::processBuffer(QTcpSocket* socket)
{
    // Loops so that several pipelined requests in one buffer are all answered; it stops when the
    // connection is busy, the buffer is empty or a request is incomplete.
    for (;;) {
        // Responding can close the socket and drop its entry: look it up afresh every round.
        auto it = m_connections.find(socket);
        if (it == m_connections.end() || it->busy)
            return;
        QByteArray& buffer = it->buffer;
        // Clients may send empty lines between requests.
        while (buffer.startsWith("\r\n") || buffer.startsWith("\n"))
            buffer.remove(0, buffer.startsWith("\r\n") ? 2 : 1);
        if (buffer.isEmpty())
            return;

        qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        qsizetype separator = 4;
        const qsizetype lfEnd = buffer.indexOf("\n\n");
        // Whichever blank line comes first ends the head: with "\n\n" before "\r\n\r\n" the head
        // ends there and the separator is two bytes.
        if (lfEnd >= 0 && (headEnd < 0 || lfEnd < headEnd)) {
            headEnd = lfEnd;
            separator = 2;
        }
        if (headEnd < 0) {
            // An unfinished head waits for more data unless it has outgrown MaxHeadSize; the 400
            // then closes the connection.
            if (buffer.size() > MaxHeadSize) {
                buffer.clear();
                writeResponse(socket, "GET", 400, "bad request", QByteArray(), false);
            }
            return;
        }

        // Split on LF only; the trimming below removes any CR.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> parts = lines.first().trimmed().split(' ');
        const bool valid = parts.size() == 3 && !parts[0].isEmpty() && !parts[1].isEmpty() &&
                           parts[2].startsWith("HTTP/");
        if (!valid) {
            buffer.clear();
            writeResponse(socket, "GET", 400, "bad request", QByteArray(), false);
            return;
        }

        qsizetype contentLength = 0;
        QByteArray connectionHeader;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                contentLength = qMax<qsizetype>(0, value.toLongLong());
            else if (name == "connection")
                connectionHeader = value.toLower();
        }
        if (contentLength > MaxHeadSize) {
            buffer.clear();
            writeResponse(socket, "GET", 400, "bad request", QByteArray(), false);
            return;
        }
        // Example: a 100-byte head, a 4-byte separator and Content-Length 10 make a 114-byte
        // request.
        const qsizetype requestSize = headEnd + separator + contentLength;
        if (buffer.size() < requestSize)
            return; // the body is still on its way
        const QByteArray raw = buffer.left(requestSize);
        buffer.remove(0, requestSize);

        const QByteArray method = parts[0];
        const QByteArray target = parts[1];
        // HTTP/1.0 stays open only when asked to; later versions stay open unless asked to close.
        const bool keepAlive = parts[2] == "HTTP/1.0" ? connectionHeader.contains("keep-alive")
                                                      : !connectionHeader.contains("close");
        // Recorded before answering, so requests that are delayed or never answered are recorded
        // too.
        recordRequest(QString::fromLatin1(lines.first().trimmed()), QString::fromLatin1(target),
                      raw);
        respond(socket, method, target, keepAlive);
    }
}

void TestHttpServer::respond(QTcpSocket* socket, const QByteArray& method, const QByteArray& target,
                             bool keepAlive)
{
    const QString targetText = QString::fromLatin1(target);
    const QString path = targetText.section(QLatin1Char('?'), 0, 0);
    Rule rule;
    bool hasRule = false;
    {
        // The rule is copied under the lock, so setters called meanwhile do not change this
        // answer.
        QMutexLocker lock(&m_mutex);
        const auto it = m_rules.constFind(path);
        if (it != m_rules.constEnd()) {
            rule = *it;
            hasRule = true;
        }
    }

    auto it = m_connections.find(socket);
    // Never answering wins over a page and a delay; busy keeps every later request on this
    // connection unanswered too.
    if (hasRule && rule.neverAnswer) {
        it->busy = true;
        it->held = true;
        QMutexLocker lock(&m_mutex);
        ++m_heldCount;
        return;
    }

    int status = 200;
    QByteArray body;
    QByteArray location;
    if (hasRule && rule.hasPage) {
        status = rule.status;
        body = rule.body;
        location = rule.location;
    } else if (path == QLatin1String("/favicon.ico")) {
        status = 404;
    } else {
        body = defaultPage(targetText).toUtf8();
    }

    if (hasRule && rule.delayMs > 0) {
        it->busy = true;
        // The socket is the timer's context, so the timer never fires for a deleted socket; the
        // entry is looked up again in case it was erased on disconnect. After writing,
        // processBuffer answers the requests that queued up meanwhile.
        QTimer::singleShot(rule.delayMs, socket, [=, this] {
            auto again = m_connections.find(socket);
            if (again == m_connections.end())
                return;
            again->busy = false;
            writeResponse(socket, method, status, body, location, keepAlive);
            processBuffer(socket);
        });
        return;
    }
    writeResponse(socket, method, status, body, location, keepAlive);
}

void TestHttpServer::writeResponse(QTcpSocket* socket, const QByteArray& method, int status,
                                   const QByteArray& body, const QByteArray& location,
                                   bool keepAlive)
{
    // Content-Length is the full body size even for HEAD, whose body is left out; no-store makes
    // clients ask again every time.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                      "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nCache-Control: no-store\r\n";
    if (!location.isEmpty())
        head += "Location: " + location + "\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    socket->write(head);
    if (method != "HEAD")
        socket->write(body);
    if (!keepAlive) {
        // No more requests are read from a connection that is closing.
        const auto it = m_connections.find(socket);
        if (it != m_connections.end())
            it->busy = true;
        // disconnectFromHost closes only after the data written above has been sent.
        socket->disconnectFromHost();
    }
}
