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
    const bool lost = m_available && !available;
    m_available = available;
    if (lost)
        Q_EMIT trayLost();
}
