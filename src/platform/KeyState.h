#pragma once

#include <QList>
#include <Qt>

struct xcb_connection_t;

// "Is this key down now", asked of the X server rather than taken from the events this program saw,
// so that it also holds for keys pressed while another program had the focus. While a grabbed key
// event is being handled, the keys that event reports as held count as down too (EventScope).
class KeyState
{
public:
    // Control, Shift, Alt and Meta count when either the left or the right key is down. Always
    // false outside X11.
    static bool isDown(Qt::Key key);

    // The X11 connection of the application; null outside X11.
    static xcb_connection_t* x11Connection();
    // The key codes of the current keyboard mapping that produce the key; empty for keys this
    // program has no use for.
    static QList<quint8> keyCodes(xcb_connection_t* connection, Qt::Key key);

    // While a key event is being handled, the keys it reports as held also count as down: a
    // quick press (a keyboard macro, xdotool) may be released before the server is asked, yet
    // the event itself proves the keys were down when it was made.
    class EventScope
    {
    public:
        EventScope(quint8 keyCode, quint16 modifierState);
        ~EventScope();
        EventScope(const EventScope&) = delete;
        EventScope& operator=(const EventScope&) = delete;
    };
};
