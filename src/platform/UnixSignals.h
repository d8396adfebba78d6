#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a Qt signal on the main thread, so that the program can end in
// its orderly way (hot keys released, windows closed, tables written) instead of dying.
class UnixSignals : public QObject
{
    Q_OBJECT
public:
    // Catches the signals from now on; one that arrives before an object of this class exists
    // waits for it. Called first thing in start-up, so that no early signal kills the program.
    static void catchTermination();

    explicit UnixSignals(QObject* parent = nullptr);
    ~UnixSignals() override;

Q_SIGNALS:
    void terminationRequested(int signal);

private:
    QSocketNotifier* m_notifier = nullptr;
};
