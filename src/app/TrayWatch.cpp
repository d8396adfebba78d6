/*
 * Polls the notification area once a second from construction and emits a signal only when the
 * answer differs from the last one seen, starting from the answer at construction.
 */
#include "app/TrayWatch.h"

#include <QSystemTrayIcon>
#include <QTimer>

TrayWatch::TrayWatch(QObject* parent)
    : QObject(parent), m_timer(new QTimer(this)),
      m_available(QSystemTrayIcon::isSystemTrayAvailable())
{
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TrayWatch::check);
    m_timer->start();
}

void TrayWatch::check()
{
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    if (available == m_available)
        return;
    m_available = available;
    if (available)
        Q_EMIT trayFound();
    else
        Q_EMIT trayLost();
}
