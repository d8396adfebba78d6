#include "app/GuardedApplication.h"

#include "platform/ErrorGuard.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    // Every entry point stops its own errors through ErrorGuard. One that gets here has already
    // left its handler, which Qt does not support: the last resort logs it and shows it.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        qCritical("An error escaped an event handler: %s",
                  qUtf8Printable(ErrorGuard::currentMessage()));
        ErrorGuard::showCurrent(activeWindow());
        return false;
    }
}

bool GuardedApplication::event(QEvent* event)
{
    // The session manager's end of the session sends it; so does the program's own Exit.
    if (event->type() == QEvent::Quit)
        Q_EMIT quitRequested();
    return QApplication::event(event);
}
