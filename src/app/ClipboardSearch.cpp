/*
 * Runs a clipboard search asked for from outside, and on Wayland waits until the window is active.
 * start sets m_pending and shows the window. Then either the focus-window signal, through
 * searchIfActive, or the single-shot give-up timer calls searchNow, which clears the flag, so each
 * start searches once.
 */
#include "app/ClipboardSearch.h"

#include "platform/DesktopShortcut.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

ClipboardSearch::ClipboardSearch(QWidget* window, std::function<void()> show,
                                 std::function<void()> search, QObject* parent)
    : QObject(parent), m_window(window), m_show(std::move(show)), m_search(std::move(search)),
      m_giveUp(new QTimer(this))
{
    m_giveUp->setSingleShot(true);
    m_giveUp->setInterval(FocusWaitMs);
    connect(m_giveUp, &QTimer::timeout, this, &ClipboardSearch::searchNow);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &ClipboardSearch::searchIfActive);
}

void ClipboardSearch::start(const QString& activationToken)
{
    if (!DesktopShortcut::waylandSession()) {
        m_search();
        return;
    }
    // The Wayland platform takes the token from here when the window asks for the focus.
    if (!activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    m_pending = true;
    m_show();
    // The window may already be active; then the search runs at once and the timer is not started.
    searchIfActive();
    if (m_pending)
        m_giveUp->start();
}

void ClipboardSearch::searchIfActive()
{
    if (m_pending && m_window && m_window->isActiveWindow())
        searchNow();
}

void ClipboardSearch::searchNow()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_giveUp->stop();
    m_search();
}
