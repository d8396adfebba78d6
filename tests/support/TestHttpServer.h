#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests: it records every request line, serves small HTML
// pages, and can delay, redirect or never answer.
//
// The server runs in a thread of its own, so it keeps answering while the test blocks (for example
// in QProcess::waitForFinished on the program under test). The setters and readers may be called
// from the thread that created the server at any time.
//
// Rules are keyed by the path of the request without its query ("/search" matches
// "/search?q=abc"). A path without a rule gets a page whose title is the request's path and query.
class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    explicit TestHttpServer(QObject* parent = nullptr);
    ~TestHttpServer() override;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by the path (which may carry a query), unchanged.
    QUrl url(const QString& path = QStringLiteral("/")) const;
    QString urlText(const QString& path = QStringLiteral("/")) const;

    // The page served for the path; status 200 unless given.
    void setPage(const QString& path, const QString& html, int status = 200);
    // Holds the response for the path back by the given time.
    void setDelay(const QString& path, int ms);
    // Reads the request but never answers: the connection stays open until the client drops it.
    void setNeverAnswer(const QString& path);
    // Answers with "302 Found" and a Location header (a path on this server or a full address).
    void setRedirect(const QString& path, const QString& target);
    // A page that sends the browser on to the target by itself, once loaded.
    void setMetaRefresh(const QString& path, const QString& target);
    void setScriptRedirect(const QString& path, const QString& target);
    // A page with one link filling the top-left corner of the page, for hovering and clicking.
    void setLinkPage(const QString& path, const QString& target);
    // Drops every rule set so far.
    void clearRules();

    // Request lines as received ("GET /path?query HTTP/1.1"), oldest first.
    QStringList requests() const;
    // The request targets (path and query) of requests(), in the same order.
    QStringList requestTargets() const;
    // How many requests have a target starting with the prefix.
    int requestCount(const QString& targetPrefix) const;
    void clearRequests();
    // Each request as it came, head and body, byte for byte, in the order of requests().
    QList<QByteArray> rawRequests() const;
    // The first recorded request whose target starts with the prefix; empty when none.
    QByteArray rawRequest(const QString& targetPrefix) const;
    // The body of a raw request (what follows the empty line after the head).
    static QByteArray requestBody(const QByteArray& raw);
    // True as soon as a recorded request has a target starting with the prefix (also one recorded
    // before the call); keeps the caller's event loop running while it waits.
    bool waitForRequest(const QString& targetPrefix, int timeoutMs = 15000) const;

    // Connections held open by setNeverAnswer paths.
    int heldConnectionCount() const;
    // Closes the held connections, as a server that gives up would.
    void dropHeldConnections();

    // The page served for a path without a rule.
    static QString defaultPage(const QString& target);

Q_SIGNALS:
    // Emitted in the thread that created the server, once per request, in order.
    void requestReceived(const QString& requestLine);

private:
    struct Rule {
        int status = 200;
        QByteArray body;
        QByteArray location;
        int delayMs = 0;
        bool neverAnswer = false;
        bool hasPage = false;
    };
    struct Connection {
        QByteArray buffer;
        bool busy = false; // a response is pending; later requests on it wait their turn
        bool held = false;
    };

    Rule& ruleFor(const QString& path);
    // The rest run in the server thread.
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void processBuffer(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const QByteArray& method, const QByteArray& target,
                 bool keepAlive);
    void writeResponse(QTcpSocket* socket, const QByteArray& method, int status,
                       const QByteArray& body, const QByteArray& location, bool keepAlive);
    void recordRequest(const QString& line, const QString& target, const QByteArray& raw);

    QThread m_thread;
    QTcpServer* m_server = nullptr; // lives in m_thread
    quint16 m_port = 0;

    mutable QMutex m_mutex; // guards m_rules, m_requests, m_targets, m_raw and m_heldCount
    QHash<QString, Rule> m_rules;
    QStringList m_requests;
    QStringList m_targets;
    QList<QByteArray> m_raw;
    int m_heldCount = 0;

    QHash<QTcpSocket*, Connection> m_connections; // server thread only
};
