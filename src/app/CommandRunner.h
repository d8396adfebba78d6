#pragma once

#include "app/AppCommand.h"
#include "app/CommandQueue.h"

#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;
class TMainForm;

// Carries out the commands of the command line in the running copy: its own at start and those
// handed over by later starts. Commands wait while the program is still starting and while a
// modal box or dialog waits for the user, so that a command's own message never opens inside
// another one's: the user sees one box at a time, and any number of commands cannot pile up
// nested boxes. Each command is an entry point: an error shows its message and the program goes
// on.
class CommandRunner : public QObject
{
    Q_OBJECT
public:
    explicit CommandRunner(QObject* parent = nullptr);

    // Start-up is done: the waiting commands run on the next turn of the message loop.
    void setMainForm(TMainForm* form);
    // Queues the command; when too many wait, the oldest is dropped and named on stderr.
    void post(const AppCommand& command);

    // Carries out one command at once.
    static void run(TMainForm& form, const AppCommand& command);

private:
    void runWaiting();
    void schedule();
    // A modal box or dialog is open (ours or one the user opened): commands wait for it.
    bool modalOpen();

    TMainForm* m_form = nullptr;
    CommandQueue m_waiting;
    bool m_running = false;
    QPointer<QWidget> m_watched;
    QTimer* m_recheck;
};
