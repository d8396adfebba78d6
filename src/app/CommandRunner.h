#pragma once

#include "app/AppCommand.h"

#include <QList>
#include <QObject>

class TMainForm;

// Carries out the commands of the command line in the running copy: its own at start and those
// handed over by later starts. Commands that arrive while the program is still starting wait
// until its start-up is done. Each command is an entry point: an error shows its message and
// the program goes on.
class CommandRunner : public QObject
{
    Q_OBJECT
public:
    explicit CommandRunner(QObject* parent = nullptr);

    // Start-up is done: the waiting commands run on the next turn of the message loop.
    void setMainForm(TMainForm* form);
    void post(const AppCommand& command);

    // Carries out one command at once.
    static void run(TMainForm& form, const AppCommand& command);

private:
    void runWaiting();

    TMainForm* m_form = nullptr;
    QList<AppCommand> m_waiting;
};
