/*
 * Makes key combinations system-wide on X11 by grabbing them on the root window, and turns the
 * matching native key events into hotKeyPressed signals. The constructor takes the connection from
 * KeyState and installs itself as a native event filter; without a connection or a screen, every
 * registration fails. registerHotKey converts the modifiers and grabs each key code with every
 * lock variant. It keeps the grab in m_grabs only when the server granted all of them.
 * nativeEventFilter matches presses against m_grabs while a KeyState::EventScope marks the event's
 * held keys.
 */
#include "GlobalHotKeys.h"

#include "KeyState.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace
{

// The same combination is grabbed once more with each lock modifier, so that it also works with
// NumLock or CapsLock on.
constexpr quint16 LockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Only these bits are compared with a grab; the lock bits an event carries are masked off, since
// every grab already covers each lock variant.
constexpr quint16 RelevantModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Alt becomes Mod1 and Meta becomes Mod4; any other Qt modifier, such as the keypad flag, is
// dropped.
quint16 x11Modifiers(Qt::KeyboardModifiers modifiers)
{
    quint16 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

} // namespace

GlobalHotKeys::GlobalHotKeys(QObject* parent) : QObject(parent)
{
    m_connection = KeyState::x11Connection();
    if (!m_connection)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    if (!screen) {
        m_connection = nullptr;
        return;
    }
    m_root = screen->root;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalHotKeys::~GlobalHotKeys()
{
    unregisterAll();
    if (m_connection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool GlobalHotKeys::registerHotKey(int id, QKeyCombination keys)
{
    // Releasing first means a failed re-registration leaves the id free rather than still bound to
    // its old combination.
    unregisterHotKey(id);
    if (!m_connection)
        return false;
    Grab grab;
    grab.modifiers = x11Modifiers(keys.keyboardModifiers());
    grab.keyCodes = KeyState::keyCodes(m_connection, keys.key());
    if (grab.keyCodes.isEmpty())
        return false;

    // Every request is queued before any is checked; two key codes give 2 × 4 = 8 checked grabs.
    QList<xcb_void_cookie_t> cookies;
    for (const quint8 code : std::as_const(grab.keyCodes)) {
        for (const quint16 lock : LockVariants) {
            cookies.append(xcb_grab_key_checked(m_connection, 0, m_root, grab.modifiers | lock,
                                                code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    // Checking goes on after a failure so that every error reply is freed.
    bool granted = true;
    for (const xcb_void_cookie_t cookie : std::as_const(cookies)) {
        // Another client holding the combination answers with BadAccess.
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            granted = false;
            std::free(error);
        }
    }
    if (!granted) {
        // Releases only what this client got; the other client's grab stays untouched.
        ungrab(grab);
        return false;
    }
    m_grabs.insert(id, grab);
    return true;
}

void GlobalHotKeys::unregisterHotKey(int id)
{
    const auto it = m_grabs.constFind(id);
    if (it == m_grabs.constEnd())
        return;
    const Grab grab = *it;
    m_grabs.erase(it);
    ungrab(grab);
}

void GlobalHotKeys::unregisterAll()
{
    const QList<int> ids = m_grabs.keys();
    for (const int id : ids)
        unregisterHotKey(id);
}

void GlobalHotKeys::ungrab(const Grab& grab)
{
    if (!m_connection)
        return;
    for (const quint8 code : grab.keyCodes) {
        for (const quint16 lock : LockVariants)
            xcb_ungrab_key(m_connection, code, m_root, grab.modifiers | lock);
    }
    xcb_flush(m_connection);
}

bool GlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_grabs.isEmpty() || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client through SendEvent; clearing it lets such
    // events match too.
    const quint8 type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->event != m_root)
        return false;
    const quint16 modifiers = key->state & RelevantModifiers;
    for (auto it = m_grabs.constBegin(); it != m_grabs.constEnd(); ++it) {
        if (it->modifiers == modifiers && it->keyCodes.contains(key->detail)) {
            // A receiver may change the registrations: the iterator is done with before it runs.
            const int id = it.key();
            if (type == XCB_KEY_PRESS) {
                const KeyState::EventScope held(key->detail, key->state);
                Q_EMIT hotKeyPressed(id);
            }
            // A matching release is consumed as well, but only a press emits.
            return true;
        }
    }
    return false;
}
