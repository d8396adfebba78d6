/*
 * Binds global shortcuts through the desktop portal's GlobalShortcuts D-Bus interface and relays
 * their activations. bind subscribes to Activated and calls CreateSession; every call goes through
 * request, which listens for Response on the expected request path. onResponse moves m_step from
 * CreatingSession to Binding, sending BindShortcuts with the session handle, then to Done,
 * emitting bound. Failures go through fail, which emits unavailable. onActivated passes on an
 * activation only once bound, only from the portal's current owner, and only for this session and
 * a known id.
 */
#include "platform/PortalGlobalShortcuts.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QFile>
#include <QTimer>

namespace
{
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One entry of the portal's a(sa{sv}) shortcut list.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
} // namespace

// Declaring and registering the struct and its list lets QVariant and QDBusArgument carry them as
// a(sa{sv}).
Q_DECLARE_METATYPE(PortalShortcut)

namespace
{
// Marshals one entry as an id string followed by a string-to-variant map inside a D-Bus structure.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}
} // namespace

PortalGlobalShortcuts::PortalGlobalShortcuts(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus)
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

bool PortalGlobalShortcuts::sessionBusAvailable()
{
    // Asking for the session bus without one would make the D-Bus library launch one.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    // Without an address, the per-user socket at $XDG_RUNTIME_DIR/bus counts as a session bus.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFile::exists(runtime + QStringLiteral("/bus"));
}

void PortalGlobalShortcuts::bind(const QList<Shortcut>& shortcuts)
{
    m_shortcuts = shortcuts;
    m_bound = false;
    if (!m_bus.isConnected()) {
        // The failure is reported from the event loop, after bind has returned, so a caller that
        // connects to unavailable once bind returns still hears it.
        QTimer::singleShot(0, this, &PortalGlobalShortcuts::fail);
        return;
    }
    // The sender is checked on arrival (see onActivated) rather than by the bus's filter.
    const bool listening =
        m_bus.connect(QString(), PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
                      SLOT(onActivated(QDBusMessage)));
    if (!listening) {
        QTimer::singleShot(0, this, &PortalGlobalShortcuts::fail);
        return;
    }
    m_step = Step::CreatingSession;
    // Each request gets a fresh handle_token from the counter; the session token stays the same.
    const QString token = QStringLiteral("tavrilon%1").arg(++m_tokens);
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("session_handle_token"), QStringLiteral("tavrilon"));
    request(QStringLiteral("CreateSession"), {options}, token);
}

void PortalGlobalShortcuts::request(const QString& method, const QList<QVariant>& arguments,
                                    const QString& token)
{
    // The portal answers on a request object whose path it derives from our bus name and the
    // token; listening there before the call means no answer can be missed.
    QString sender = m_bus.baseService();
    // The unique name loses its leading ':' and has '.' turned into '_': name :1.42 with token T
    // gives .../request/1_42/T under the portal path.
    sender.remove(0, sender.startsWith(u':') ? 1 : 0).replace(u'.', u'_');
    expectResponseOn(PortalPath + QStringLiteral("/request/") + sender + u'/' + token);

    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The path is captured so the reply handler can tell whether a later request has since moved
    // m_requestPath on.
    const QString expected = m_requestPath;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, expected](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *w;
                if (reply.isError()) {
                    fail();
                    return;
                }
                // An older portal may pick another request path: follow it, unless the answer
                // came already and the next request is under way.
                if (m_requestPath == expected && reply.value().path() != expected)
                    expectResponseOn(reply.value().path());
            });
}

void PortalGlobalShortcuts::expectResponseOn(const QString& path)
{
    // Only one Response subscription is held at a time: the previous request path is dropped
    // before the new one is listened to.
    if (!m_requestPath.isEmpty())
        m_bus.disconnect(PortalService, m_requestPath, RequestInterface, QStringLiteral("Response"),
                         this, SLOT(onResponse(QDBusMessage)));
    m_requestPath = path;
    m_bus.connect(PortalService, m_requestPath, RequestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(QDBusMessage)));
}

void PortalGlobalShortcuts::onResponse(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // A response on any other path is stale and ignored, as is one too short to carry a code and
    // results; a code other than 0 ends the attempt.
    if (message.path() != m_requestPath || arguments.size() < 2)
        return;
    const uint response = arguments.at(0).toUInt();
    const QVariantMap results = qdbus_cast<QVariantMap>(arguments.at(1));
    if (response != 0) {
        fail();
        return;
    }
    if (m_step == Step::CreatingSession) {
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        // The handle is accepted as an object path or as a plain string, but it must begin with
        // '/'.
        m_session = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                         : handle.toString();
        if (!m_session.startsWith(u'/')) {
            fail();
            return;
        }
        QList<PortalShortcut> list;
        for (const Shortcut& s : m_shortcuts) {
            QVariantMap properties;
            properties.insert(QStringLiteral("description"), s.description);
            properties.insert(QStringLiteral("preferred_trigger"), s.preferredTrigger);
            // The id is what onActivated later compares with the id an activation reports.
            list.append({s.id, properties});
        }
        m_step = Step::Binding;
        const QString token = QStringLiteral("tavrilon%1").arg(++m_tokens);
        QVariantMap options;
        options.insert(QStringLiteral("handle_token"), token);
        request(QStringLiteral("BindShortcuts"),
                {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(list),
                 QString(), options},
                token);
    } else if (m_step == Step::Binding) {
        m_step = Step::Done;
        m_bound = true;
        Q_EMIT bound();
    }
}

void PortalGlobalShortcuts::onActivated(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signature check fixes the argument types read below: session path, shortcut id,
    // timestamp and options.
    if (!m_bound || arguments.size() < 2 || message.signature() != QLatin1String("osta{sv}"))
        return;
    // Only the portal itself may press our keys.
    const QDBusReply<QString> owner = m_bus.interface()->serviceOwner(PortalService);
    if (!owner.isValid() || owner.value() != message.service())
        return;
    if (arguments.at(0).value<QDBusObjectPath>().path() != m_session)
        return;
    const QString id = arguments.at(1).toString();
    const QVariantMap options =
        arguments.size() > 3 ? qdbus_cast<QVariantMap>(arguments.at(3)) : QVariantMap();
    const QString token = options.value(QStringLiteral("activation_token")).toString();
    // Ids outside the bound list are dropped; an id listed twice emits once per copy.
    for (const Shortcut& s : m_shortcuts)
        if (s.id == id)
            Q_EMIT activated(id, token);
}

void PortalGlobalShortcuts::fail()
{
    // Done with m_bound false means unavailable was already sent, so a repeated failure, such as a
    // second error for the same request, stays silent; a failure after a successful bind still
    // emits.
    if (m_step == Step::Done && !m_bound)
        return;
    m_step = Step::Done;
    m_bound = false;
    Q_EMIT unavailable();
}
