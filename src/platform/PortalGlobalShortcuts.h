#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusMessage;
class QDBusObjectPath;

// Global shortcuts through the desktop's org.freedesktop.portal.GlobalShortcuts portal, the way
// a program gets a system-wide key on Wayland: a session is created, the shortcuts are bound
// (the desktop may ask the user), and each press comes back as the portal's Activated signal.
// Only signals from the portal's own bus name and for this program's session are taken.
class PortalGlobalShortcuts : public QObject
{
    Q_OBJECT
public:
    struct Shortcut {
        QString id;
        QString description;
        QString preferredTrigger; // in the portal's notation, for example "CTRL+SHIFT+F12"
    };

    explicit PortalGlobalShortcuts(const QDBusConnection& bus, QObject* parent = nullptr);

    // Whether a session bus is there to ask (never starts one).
    static bool sessionBusAvailable();

    // Asks for the shortcuts; the answer comes as bound() or unavailable().
    void bind(const QList<Shortcut>& shortcuts);

Q_SIGNALS:
    void bound();
    // No portal on the bus, or it refused or failed.
    void unavailable();
    // activationToken: the token that lets the program take the focus, when the portal gives one.
    void activated(const QString& id, const QString& activationToken);

private Q_SLOTS:
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);

private:
    enum class Step { Idle, CreatingSession, Binding, Done };
    // Sends a portal request and waits for its Response on the request object.
    void request(const QString& method, const QList<QVariant>& arguments, const QString& token);
    void expectResponseOn(const QString& path);
    void fail();

    QDBusConnection m_bus;
    Step m_step = Step::Idle;
    QString m_requestPath;
    QString m_session;
    QList<Shortcut> m_shortcuts;
    bool m_bound = false;
    int m_tokens = 0;
};
