#pragma once

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QKeyCombination>
#include <QList>
#include <QObject>

struct xcb_connection_t;

// System-wide hot keys on X11: each combination is grabbed on the root window, so it reaches this
// program whichever window has the focus and no other program receives it.
class GlobalHotKeys : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit GlobalHotKeys(QObject* parent = nullptr);
    ~GlobalHotKeys() override;

    // Grabs the combination (Ctrl, Shift, Alt and Meta with one key) under the identifier; an
    // identifier registered before is released first. False, silently, outside X11, for a key
    // that has no key code, or when another program already holds the combination.
    bool registerHotKey(int id, QKeyCombination keys);
    void unregisterHotKey(int id);
    void unregisterAll();
    bool isRegistered(int id) const { return m_grabs.contains(id); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void hotKeyPressed(int id);

private:
    struct Grab {
        quint16 modifiers = 0;
        QList<quint8> keyCodes;
    };

    void ungrab(const Grab& grab);

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    QHash<int, Grab> m_grabs;
};
