#pragma once

#include <memory>

class QSessionManager;
class TDM;
class TMainForm;
class TSplashForm;
class UnixSignals;

// The program's life: the start-up sequence (splash, data module, main window, visible or in the
// tray) and the orderly end (hot keys released, windows closed, tables written), whether the end
// comes from Exit, SIGTERM, SIGINT or the end of the desktop session.
class TavrilonApplication
{
public:
    TavrilonApplication();
    ~TavrilonApplication();

    // Runs the start-up sequence up to the message loop. False when the program is to end
    // without entering it: an error escaped start-up (its message has been shown), or the end
    // was asked for from outside while it ran.
    bool start();
    // Destroys the main window, then the data module, which writes the table files.
    void shutdown();

    // A signal or the end of the session asks the program to end. Nobody may be there to answer
    // a box: open boxes are closed, later messages go to stderr, and the end always completes.
    void endFromOutside();
    // The session manager's save request (at logout, and whenever it saves the session): the
    // tables are written and the program goes on. It is not to be restarted by the session.
    void commitData(QSessionManager& manager);

    // True from the moment the program has been asked to end (Exit, a signal, the session's end).
    bool terminating() const { return m_terminating; }
    void setTerminating(bool terminating) { m_terminating = terminating; }

    TMainForm* mainForm() const { return m_mainForm.get(); }
    TSplashForm* splash() const { return m_splash.get(); }

private:
    // The part of start-up that may fail: the data module, the main window and where it lives.
    void startWindows();

    std::unique_ptr<UnixSignals> m_signals;
    std::unique_ptr<TSplashForm> m_splash;
    // The data module: the engine catalogue, its properties and the web sets table, which the
    // windows are given.
    std::unique_ptr<TDM> m_dataModule;
    std::unique_ptr<TMainForm> m_mainForm;
    bool m_started = false;
    bool m_endRequested = false;
    bool m_terminating = false;
};
