#pragma once

#include <memory>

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

    // Runs the start-up sequence up to the message loop.
    void start();
    // Destroys the main window, then the data module, which writes the table files.
    void shutdown();

    TMainForm* mainForm() const { return m_mainForm.get(); }
    TSplashForm* splash() const { return m_splash.get(); }

private:
    std::unique_ptr<TSplashForm> m_splash;
    std::unique_ptr<TMainForm> m_mainForm;
    std::unique_ptr<UnixSignals> m_signals;
};
