#include "app/GuardedApplication.h"

#include "app/TMainForm.h"
#include "platform/ErrorGuard.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorGuard::showCurrent(activeWindow());
        return false;
    }
}

bool GuardedApplication::event(QEvent* event)
{
    // The program's own Exit leaves the loop without this event; the session manager's end of
    // the session sends it.
    if (event->type() == QEvent::Quit && !TMainForm::terminating())
        Q_EMIT quitRequestedFromOutside();
    return QApplication::event(event);
}
