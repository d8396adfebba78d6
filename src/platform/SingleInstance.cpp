/*
 * Makes sure only one copy per user serves commands. A later copy either hands its message to the
 * running one over a local socket or becomes the primary. claim first tries to connect and send;
 * when nobody listens, an exclusive flock on a ".lock" file beside the socket decides which copy
 * becomes primary, and that copy then calls listen. On the listening side, newConnection checks
 * and queues each peer and admitWaiting reads at most MaxOpenConnections at once. readFrom answers
 * each connection's one line with "ok" or "refused" and emits messageReceived for the lines it
 * accepts.
 */
#include "platform/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// At most this many hand-overs are read at a time; later ones wait for a slot.
constexpr int MaxOpenConnections = 8;
// More than this many waiting are turned away.
constexpr int MaxWaitingConnections = 64;
// A peer that has not sent its line by then is dropped.
constexpr int ConnectionTimeoutMs = 10000;
// While others wait, a peer that has said nothing for this long gives up its slot.
constexpr int SilentSlotMs = 2000;

// The user at the other end of a connected local socket.
bool peerIsThisUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == geteuid();
}

void setTimeouts(int fd, int ms)
{
    timeval time{};
    // Splits the milliseconds into seconds and microseconds: 2500 ms becomes 2 s and 500000 µs.
    time.tv_sec = ms / 1000;
    time.tv_usec = (ms % 1000) * 1000;
    // These timeouts make the blocking send and recv in handOver fail with an error instead of
    // hanging on a copy that stopped reading.
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &time, sizeof time);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &time, sizeof time);
}

// Closes the descriptor on every return path of handOver. It cannot be copied, so it is closed
// exactly once.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};
} // namespace

SingleInstance::SingleInstance(const QString& socketPath, QObject* parent)
    : QObject(parent), m_socketPath(socketPath)
{
}

SingleInstance::~SingleInstance()
{
    stopListening();
    // Listening stops before the lock is released, so a copy that takes the lock next never finds
    // this one still answering. Closing the descriptor releases the flock.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString SingleInstance::defaultSocketPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // An empty path makes claim fail with its own message.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/tavrilon.socket");
}

SingleInstance::Role SingleInstance::claim(const QByteArray& message, int timeoutMs)
{
    m_error.clear();
    if (m_socketPath.isEmpty()) {
        m_error = QStringLiteral("No private runtime folder ($XDG_RUNTIME_DIR) for the socket.");
        return Role::Failed;
    }
    const QByteArray path = QFile::encodeName(m_socketPath);
    // sun_path needs room for a terminating zero, so a path exactly its size is already too long.
    if (path.size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
        m_error = QStringLiteral("The socket path %1 is too long.").arg(m_socketPath);
        return Role::Failed;
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Each attempt gets the time left in timeoutMs, but never less than one second. With
        // timeoutMs 3000 and 2600 ms gone, the attempt still gets 1000.
        const int left = int(qMax<qint64>(1000, timeoutMs - clock.elapsed()));
        switch (handOver(message, left)) {
        case HandOver::Taken:
            return Role::HandedOver;
        case HandOver::Refused:
            m_error = QStringLiteral("The running copy of Tavrilon 2000 refused the command.");
            return Role::Refused;
        case HandOver::WrongOwner:
            m_error = QStringLiteral("%1 belongs to another user.").arg(m_socketPath);
            return Role::Failed;
        case HandOver::NoAnswer:
            m_error = QStringLiteral("The running copy of Tavrilon 2000 does not answer.");
            return Role::Failed;
        case HandOver::Failed:
            return Role::Failed;
        case HandOver::NotListening:
            break;
        }
        // Nobody listens: the lock decides who starts. Its holder is starting (it listens in a
        // moment) or ending (it lets go once its files are written).
        if (tryLock())
            return Role::Primary;
        // tryLock sets m_error only when the lock file cannot be opened. A lock held by another
        // copy just returns false, and the loop tries again every 50 ms.
        if (!m_error.isEmpty())
            return Role::Failed;
        if (clock.elapsed() > timeoutMs) {
            m_error = QStringLiteral("Another copy of Tavrilon 2000 is starting or ending but "
                                     "does not answer.");
            return Role::Failed;
        }
        QThread::msleep(50);
    }
}

SingleInstance::HandOver SingleInstance::handOver(const QByteArray& message, int timeoutMs)
{
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) {
        m_error = QStringLiteral("Cannot create a local socket: %1").arg(qt_error_string(errno));
        return HandOver::Failed;
    }
    setTimeouts(fd.get(), timeoutMs);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(m_socketPath);
    // address starts zeroed, so the copied path is followed by the terminating zero that claim's
    // length check left room for.
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return HandOver::NotListening; // no file, or a file nobody listens on (a killed copy)

    // The socket file and the process behind it must both be this user's.
    struct stat info {
    };
    // stat checks the owner of the socket file; peerIsThisUser checks the process listening on it.
    if (::stat(path.constData(), &info) != 0 || info.st_uid != geteuid() ||
        !peerIsThisUser(fd.get()))
        return HandOver::WrongOwner;

    QByteArray line = message;
    // Newlines inside message become spaces so the running copy reads exactly one line.
    line.replace('\n', ' ');
    line += '\n';
    for (qsizetype sent = 0; sent < line.size();) {
        const ssize_t n =
            ::send(fd.get(), line.constData() + sent, size_t(line.size() - sent), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The running copy stopped listening while we wrote: it is ending.
            return errno == EPIPE || errno == ECONNRESET ? HandOver::NotListening
                                                         : HandOver::NoAnswer;
        }
        sent += n;
    }

    QByteArray answer;
    char buffer[64];
    // Reads until a newline arrives or 64 bytes have come, which is enough for "ok\n" or
    // "refused\n". Any answer that does not start with "ok\n" counts as a refusal.
    while (!answer.contains('\n') && answer.size() < 64) {
        const ssize_t n = ::recv(fd.get(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == ECONNRESET ? HandOver::NotListening : HandOver::NoAnswer;
        if (n == 0)
            return HandOver::NotListening; // closed without an answer: it is ending
        answer.append(buffer, n);
    }
    if (answer.startsWith("ok\n"))
        return HandOver::Taken;
    return HandOver::Refused;
}

bool SingleInstance::tryLock()
{
    if (m_lockFd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_socketPath + QStringLiteral(".lock"));
    // The lock file is created with mode 0600. With LOCK_NB, flock returns at once when another
    // process holds the lock.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = QStringLiteral("Cannot open %1: %2")
                      .arg(QFile::decodeName(path), qt_error_string(errno));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // Keeping fd open holds the lock until the destructor closes it or the process ends.
    m_lockFd = fd;
    return true;
}

bool SingleInstance::listen(std::function<bool(const QByteArray&)> accept)
{
    // listen works whether or not claim was called first.
    if (m_lockFd < 0 && !tryLock()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Another copy of Tavrilon 2000 is running.");
        return false;
    }
    m_accept = std::move(accept);
    // Holding the lock, any socket file there is a stale one.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    // UserAccessOption limits access to the socket file to this user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::newConnection);
    if (!m_server->listen(m_socketPath)) {
        m_error =
            QStringLiteral("Cannot listen on %1: %2").arg(m_socketPath, m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return false;
    }
    return true;
}

void SingleInstance::stopListening()
{
    if (!m_server)
        return;
    m_server->close();
    // The queues are emptied first, so the destroyed handlers that run as the sockets go find no
    // one to admit.
    m_open.clear();
    m_waiting.clear();
    // Hand-overs not answered yet see the connection close and wait for the lock instead.
    for (QLocalSocket* socket : m_server->findChildren<QLocalSocket*>())
        socket->abort();
    delete m_server;
    m_server = nullptr;
}

void SingleInstance::newConnection()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        // A peer of another user, or one beyond the waiting limit, is cut off at once.
        if (!peerIsThisUser(int(socket->socketDescriptor())) ||
            m_waiting.size() >= MaxWaitingConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The read buffer holds at most one line's worth of bytes.
        socket->setReadBufferSize(MaxLineSize);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // However the socket ends (a disconnect, a timeout abort or being dropped from a slot),
        // its destruction removes it from both lists and lets the next waiting peer in.
        connect(socket, &QObject::destroyed, this, [this, socket] {
            m_open.removeIf([socket](const OpenConnection& c) { return c.socket == socket; });
            m_waiting.removeAll(socket);
            admitWaiting();
        });
        m_waiting.append(socket);
    }
    admitWaiting();
}

void SingleInstance::admitWaiting()
{
    while (m_server && !m_waiting.isEmpty()) {
        if (m_open.size() >= MaxOpenConnections) {
            // The oldest peer has had its time to speak; a silent one makes room for the others.
            OpenConnection& oldest = m_open.first();
            const qint64 left = SilentSlotMs - oldest.since.elapsed();
            if (left > 0) {
                if (!m_admitTimer) {
                    m_admitTimer = new QTimer(this);
                    m_admitTimer->setSingleShot(true);
                    connect(m_admitTimer, &QTimer::timeout, this, &SingleInstance::admitWaiting);
                }
                // The timer is set for the moment the oldest slot reaches SilentSlotMs;
                // admitWaiting then runs again.
                m_admitTimer->start(int(left));
                return;
            }
            QLocalSocket* silent = oldest.socket;
            m_open.removeFirst();
            // abort leads to disconnected, then deleteLater, then the destroyed handler, which
            // finds the socket already gone from m_open.
            silent->abort();
            continue;
        }
        // A peer that has sent its line already goes first: it is a real hand-over.
        qsizetype next = 0;
        for (qsizetype i = 0; i < m_waiting.size(); ++i)
            if (m_waiting.at(i)->bytesAvailable() > 0) {
                next = i;
                break;
            }
        QLocalSocket* socket = m_waiting.takeAt(next);
        OpenConnection connection{socket, {}};
        connection.since.start();
        m_open.append(connection);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // With the socket as context, the timer is dropped if the socket goes first.
        QTimer::singleShot(ConnectionTimeoutMs, socket, [socket] { socket->abort(); });
        // Data that arrived while the peer waited has no readyRead connected to it yet, so it is
        // read here.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket)
{
    // The "answered" property ensures each connection gets one answer; data that arrives later is
    // ignored.
    if (socket->property("answered").toBool())
        return;
    if (!socket->canReadLine()) {
        // A full buffer with no newline can never hold a line, since the read buffer is capped at
        // MaxLineSize, so the peer is refused at once.
        if (socket->bytesAvailable() >= MaxLineSize) {
            socket->setProperty("answered", true);
            socket->write("refused\n");
            socket->disconnectFromServer();
        }
        return;
    }
    QByteArray line = socket->readLine(MaxLineSize + 1);
    // whole guards against a line cut short by the length limit. chop then removes either the
    // newline or the last byte of a cut line, and a cut line is refused anyway.
    const bool whole = line.endsWith('\n');
    line.chop(1);
    // When no accept function is set, every line is refused.
    const bool taken = whole && m_accept && m_accept(line);
    socket->setProperty("answered", true);
    socket->write(taken ? "ok\n" : "refused\n");
    socket->flush();
    socket->disconnectFromServer();
    // The signal is emitted only after the answer has been written and the disconnect begun.
    if (taken)
        Q_EMIT messageReceived(line);
}
