#pragma once

#include <QApplication>

// The application object of the program. Every event passes its guard: an error that escapes an
// event handler (a menu command, a button, a shortcut) is shown once and the program goes on.
// It also tells apart the request to end that comes from outside (the end of the desktop
// session) from the program's own.
class GuardedApplication : public QApplication
{
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

Q_SIGNALS:
    // The session manager ends the program (its quit request, not the program's own Exit).
    void quitRequestedFromOutside();

protected:
    bool event(QEvent* event) override;
};
