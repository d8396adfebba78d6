/*
 * Answers whether a key is held by asking the X server, and maps the Qt keys the program uses to X
 * key codes. keySymbols turns a Qt key into keysyms, keyCodes looks them up in the current
 * keyboard mapping, and isDown tests those codes in the server's key map. EventScope fills a
 * file-wide record of the key event being handled, which isDown checks before asking the server.
 */
#include "KeyState.h"

#include <QGuiApplication>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace
{

QList<xcb_keysym_t> keySymbols(Qt::Key key)
{
    // These Qt key ranges and their keysyms are both contiguous, so the offset carries over:
    // Qt::Key_C gives XK_a + 2, the lower-case c.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return {xcb_keysym_t(XK_F1 + (key - Qt::Key_F1))};
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return {xcb_keysym_t(XK_a + (key - Qt::Key_A))};
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return {xcb_keysym_t(XK_0 + (key - Qt::Key_0))};
    switch (key) {
    // Modifier keys yield both the left and the right keysym, so either one being held counts.
    case Qt::Key_Control:
        return {XK_Control_L, XK_Control_R};
    case Qt::Key_Shift:
        return {XK_Shift_L, XK_Shift_R};
    case Qt::Key_Alt:
        return {XK_Alt_L, XK_Alt_R};
    case Qt::Key_Meta:
        return {XK_Super_L, XK_Super_R};
    case Qt::Key_Space:
        return {XK_space};
    case Qt::Key_Escape:
        return {XK_Escape};
    case Qt::Key_Tab:
        return {XK_Tab};
    case Qt::Key_Backspace:
        return {XK_BackSpace};
    case Qt::Key_Return:
        return {XK_Return};
    case Qt::Key_Enter:
        return {XK_KP_Enter};
    case Qt::Key_Insert:
        return {XK_Insert};
    case Qt::Key_Delete:
        return {XK_Delete};
    case Qt::Key_Home:
        return {XK_Home};
    case Qt::Key_End:
        return {XK_End};
    case Qt::Key_PageUp:
        return {XK_Prior};
    case Qt::Key_PageDown:
        return {XK_Next};
    case Qt::Key_Left:
        return {XK_Left};
    case Qt::Key_Up:
        return {XK_Up};
    case Qt::Key_Right:
        return {XK_Right};
    case Qt::Key_Down:
        return {XK_Down};
    case Qt::Key_Pause:
        return {XK_Pause};
    case Qt::Key_Print:
        return {XK_Print};
    default:
        return {};
    }
}

} // namespace

xcb_connection_t* KeyState::x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

QList<quint8> KeyState::keyCodes(xcb_connection_t* connection, Qt::Key key)
{
    QList<quint8> codes;
    const QList<xcb_keysym_t> symbols = keySymbols(key);
    if (!connection || symbols.isEmpty())
        return codes;
    xcb_key_symbols_t* table = xcb_key_symbols_alloc(connection);
    if (!table)
        return codes;
    for (const xcb_keysym_t symbol : symbols) {
        xcb_keycode_t* found = xcb_key_symbols_get_keycode(table, symbol);
        // The returned array is ended by XCB_NO_SYMBOL, or is null when the keysym is not mapped;
        // a code reached through several keysyms is kept once.
        for (xcb_keycode_t* code = found; code && *code != XCB_NO_SYMBOL; ++code) {
            if (!codes.contains(*code))
                codes.append(*code);
        }
        std::free(found);
    }
    xcb_key_symbols_free(table);
    return codes;
}

namespace
{

struct HeldByEvent {
    bool active = false;
    quint8 keyCode = 0;
    quint16 modifiers = 0;
};

HeldByEvent g_heldByEvent;

} // namespace

// A single record is kept: a nested scope overwrites the outer one, and the end of either clears
// it.
KeyState::EventScope::EventScope(quint8 keyCode, quint16 modifierState)
{
    g_heldByEvent = {true, keyCode, modifierState};
}

KeyState::EventScope::~EventScope()
{
    g_heldByEvent = {};
}

bool KeyState::isDown(Qt::Key key)
{
    xcb_connection_t* connection = x11Connection();
    const QList<quint8> codes = keyCodes(connection, key);
    if (codes.isEmpty())
        return false;
    // Control and Shift are also read from the event's modifier bits; Alt and Meta count only
    // through the key code itself or the server.
    if (g_heldByEvent.active) {
        if ((key == Qt::Key_Control && (g_heldByEvent.modifiers & XCB_MOD_MASK_CONTROL)) ||
            (key == Qt::Key_Shift && (g_heldByEvent.modifiers & XCB_MOD_MASK_SHIFT)) ||
            codes.contains(g_heldByEvent.keyCode))
            return true;
    }
    xcb_query_keymap_reply_t* keymap =
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!keymap)
        return false;
    bool down = false;
    for (const quint8 code : codes) {
        // The key map holds one bit per key code; code 38, for one, is bit 6 of byte 4.
        if (keymap->keys[code / 8] & (1 << (code % 8)))
            down = true;
    }
    std::free(keymap);
    return down;
}
