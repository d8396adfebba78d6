#pragma once

#include <QObject>
#include <QString>

class PortalGlobalShortcuts;

// Ctrl+Shift+F12 beyond the X11 grab. On a Wayland desktop, or when the grab failed, the desktop's
// global shortcuts portal is asked for the key; when neither gives the key, the user is told how
// to bind it in the desktop's own keyboard settings.
class DesktopShortcut : public QObject
{
    Q_OBJECT
public:
    explicit DesktopShortcut(QObject* parent = nullptr);

    // grabbed: whether the X11 grab of Ctrl+Shift+F12 is held. Answers come later, as signals.
    void start(bool grabbed);

    static bool waylandSession();
    PortalGlobalShortcuts* portal() const { return m_portal; }

Q_SIGNALS:
    // The key was pressed (through the portal), with the portal's activation token if any.
    void activated(const QString& activationToken);
    // The key cannot reach the program: the user is to be told how to bind it.
    void unavailable();

private:
    PortalGlobalShortcuts* m_portal = nullptr;
};
