/*
 * Gets Ctrl+Shift+F12 from the global shortcuts portal when the session is Wayland or the X11 grab
 * is not held. Key presses come out as activated with the portal's token; unavailable is emitted
 * only when the grab is not held.
 */
#include "platform/DesktopShortcut.h"

#include "platform/PortalGlobalShortcuts.h"

#include <QDBusConnection>
#include <QTimer>

DesktopShortcut::DesktopShortcut(QObject* parent) : QObject(parent)
{
}

bool DesktopShortcut::waylandSession()
{
    // Either variable being set counts as Wayland.
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void DesktopShortcut::start(bool grabbed)
{
    const bool wanted = waylandSession() || !grabbed;
    if (!wanted)
        return;
    if (!PortalGlobalShortcuts::sessionBusAvailable()) {
        // Queued, so unavailable arrives from the event loop after start has returned.
        if (!grabbed)
            QTimer::singleShot(0, this, &DesktopShortcut::unavailable);
        return;
    }
    m_portal = new PortalGlobalShortcuts(QDBusConnection::sessionBus(), this);
    connect(m_portal, &PortalGlobalShortcuts::activated, this,
            [this](const QString&, const QString& token) { Q_EMIT activated(token); });
    // When the grab is held, a portal failure stays silent, since the grab still delivers the key.
    connect(m_portal, &PortalGlobalShortcuts::unavailable, this, [this, grabbed] {
        if (!grabbed)
            Q_EMIT unavailable();
    });
    m_portal->bind(
        {{QStringLiteral("search-clipboard"), QStringLiteral("Search For Text From Clipboard"),
          QStringLiteral("CTRL+SHIFT+F12")}});
}
