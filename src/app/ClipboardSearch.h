#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QTimer;
class QWidget;

// A clipboard search asked for from outside the window: the hot key through the desktop's
// portal, or --search-clipboard. On Wayland a program may read the clipboard only while it has
// the focus, so there the window is activated first (with the activation token the desktop gave)
// and the clipboard is read once it is active; elsewhere it is read at once.
class ClipboardSearch : public QObject
{
    Q_OBJECT
public:
    // show brings the window up and asks for the focus; search runs the clipboard search.
    ClipboardSearch(QWidget* window, std::function<void()> show, std::function<void()> search,
                    QObject* parent = nullptr);

    void start(const QString& activationToken);

    // The longest wait for the focus; a desktop that never gives it still gets its search.
    static constexpr int FocusWaitMs = 3000;

private:
    void searchIfActive();
    void searchNow();

    QPointer<QWidget> m_window;
    std::function<void()> m_show;
    std::function<void()> m_search;
    QTimer* m_giveUp;
    bool m_pending = false;
};
