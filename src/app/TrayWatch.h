#pragma once

#include <QObject>

class QTimer;

// Watches whether a notification area is there. Qt tells no change of it, so it is asked once a
// second; trayLost is emitted when one that was there goes away, trayFound when one comes.
class TrayWatch : public QObject
{
    Q_OBJECT
public:
    explicit TrayWatch(QObject* parent = nullptr);

Q_SIGNALS:
    void trayLost();
    void trayFound();

private:
    void check();

    QTimer* m_timer;
    bool m_available;
};
