#pragma once

#include <QApplication>

// The application object of the program. Each entry point stops its own errors (ErrorGuard);
// one that escapes an event handler all the same is logged and shown here, as a last resort.
// It also tells when a request to end reaches the application (the end of the desktop session,
// or the program's own Exit).
class GuardedApplication : public QApplication
{
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

Q_SIGNALS:
    // A request to end reached the application: the session manager's, or the program's own Exit
    // (which has said so before it asks).
    void quitRequested();

protected:
    bool event(QEvent* event) override;
};
