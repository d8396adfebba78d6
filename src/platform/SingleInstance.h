#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;
class QTimer;

// One running copy per user and session. The copy that holds the lock file beside the socket owns
// the program's files and listens on the socket; a later start hands its message over through the
// socket and ends. The lock is the kernel's (flock), so a killed copy leaves nothing that blocks
// the next start, and two starts at the same moment cannot both win.
//
// Hand-over: the starting copy writes one line (the message and "\n"), the running copy answers
// "ok\n" when it takes the message or "refused\n" when it does not. A peer of another user is
// refused before anything is read. A few peers are read at a time; while others wait, one that
// stays silent loses its place after two seconds, so idle connections cannot hold up a start.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        Primary,    // this copy owns the lock and listens: start the program
        HandedOver, // the running copy took the message: end with status 0
        Refused,    // the running copy refused the message
        Failed,     // no socket or lock could be used, or no answer: see errorText()
    };

    // socketPath: the socket's full path; the lock file is socketPath + ".lock".
    explicit SingleInstance(const QString& socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // "$XDG_RUNTIME_DIR/tavrilon.socket" (a private runtime folder when the variable is unset).
    static QString defaultSocketPath();

    // Becomes the running copy or hands the message to it. Needs no application object, so a
    // second start does nothing else before it ends. Waits at most timeoutMs for a copy that is
    // starting or ending.
    Role claim(const QByteArray& message, int timeoutMs = 30000);
    QString errorText() const { return m_error; }

    // The running copy: listens on the socket (replacing a stale one). accept decides about each
    // message received; an accepted one is also emitted as messageReceived.
    bool listen(std::function<bool(const QByteArray&)> accept);
    // No more hand-overs are taken (the program is ending); the lock is still held, so a new
    // start waits until this copy has written its files and ended.
    void stopListening();

    static constexpr qsizetype MaxLineSize = 64 * 1024 + 1;

Q_SIGNALS:
    void messageReceived(const QByteArray& message);

private:
    enum class HandOver { Taken, Refused, NoAnswer, NotListening, WrongOwner, Failed };
    HandOver handOver(const QByteArray& message, int timeoutMs);
    bool tryLock();
    void newConnection();
    // Gives waiting peers a slot, making room when silent ones have held theirs long enough.
    void admitWaiting();
    void readFrom(QLocalSocket* socket);

    struct OpenConnection {
        QLocalSocket* socket;
        QElapsedTimer since;
    };

    QString m_socketPath;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
    QList<OpenConnection> m_open;   // being read, oldest first
    QList<QLocalSocket*> m_waiting; // accepted, waiting for a slot
    QTimer* m_admitTimer = nullptr;
    std::function<bool(const QByteArray&)> m_accept;
    QString m_error;
};
