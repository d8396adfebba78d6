#include "app/TavrilonApplication.h"

#include "app/FirstStartMessage.h"
#include "app/GuardedApplication.h"
#include "app/TMainForm.h"
#include "app/TSplashForm.h"
#include "browser/SlotPool.h"
#include "catalogue/DataModule.h"
#include "platform/ErrorGuard.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/UnixSignals.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>
#include <utility>

TavrilonApplication::TavrilonApplication() = default;

TavrilonApplication::~TavrilonApplication()
{
    shutdown();
}

bool TavrilonApplication::start()
{
    // First of all, so that a signal during start-up still ends the program in order.
    m_signals = std::make_unique<UnixSignals>();
    QObject::connect(m_signals.get(), &UnixSignals::terminationRequested, m_signals.get(),
                     [this] { endFromOutside(); });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, m_signals.get(),
                     [this](QSessionManager& manager) { commitData(manager); });
    if (auto* guarded = qobject_cast<GuardedApplication*>(qApp))
        QObject::connect(guarded, &GuardedApplication::quitRequested, m_signals.get(), [this] {
            // The program's own Exit sends it as well, after it has begun to end.
            if (!m_terminating)
                endFromOutside();
        });
    // The session manager must not start the program again at the next log-in: starting with
    // the session is the autostart entry's job, and both would start it twice. Connected first,
    // as the manager may ask as soon as events are processed.
    static bool restartHintHooked = false;
    if (!std::exchange(restartHintHooked, true))
        QObject::connect(
            qApp, &QGuiApplication::saveStateRequest, qApp,
            [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); },
            Qt::DirectConnection);
    m_started = false;
    m_endRequested = false;
    m_terminating = false;
    MessageBoxes::setUnattended(false);

    QApplication::setQuitOnLastWindowClosed(false);
    // An error that escapes the start-up sequence ends the program after its one message.
    QString error;
    if (!ErrorGuard::attempt([this] { startWindows(); }, &error)) {
        MessageBoxes::showError(m_splash.get(), error);
        return false;
    }
    m_started = !m_endRequested;
    return m_started;
}

void TavrilonApplication::startWindows()
{
    m_splash = std::make_unique<TSplashForm>();
    m_splash->show();
    m_splash->repaint();
    QApplication::processEvents();

    ErrorGuard::run(m_splash.get(), [] { ProgramFolder::prepare(); });
    m_dataModule = std::make_unique<TDM>();
    ErrorGuard::run(m_splash.get(), [this] { m_dataModule->DMCreate(); });
    if (m_endRequested)
        return;

    m_mainForm = std::make_unique<TMainForm>(*this, *m_dataModule, m_splash.get());
    m_mainForm->FormCreate();
    if (m_endRequested)
        return;

    // Without a notification area there is nothing to live in: the window shows.
    const bool inTray = SettingIsYes(Setting::HideInTray) && m_mainForm->trayAvailable();
    if (!inTray)
        m_mainForm->show();
    else if (FirstStartMessage::due(inTray)) {
        m_mainForm->showFirstStartMessage(FirstStartMessage::Title, FirstStartMessage::Text);
        ErrorGuard::run(m_mainForm.get(), [] { FirstStartMessage::markShown(); });
    }
    // Once the window is up, the slots get ready for the first search while the user looks.
    QTimer::singleShot(300, m_mainForm->PageControl1(), &SlotPool::prepareSlots);
}

void TavrilonApplication::endFromOutside()
{
    MessageBoxes::setUnattended(true);
    m_endRequested = true;
    MessageBoxes::dismissOpenBoxes();
    if (!m_started || !m_mainForm)
        return; // start-up sees the request and goes no further
    m_mainForm->ExitExecute();
    if (!m_terminating)
        m_mainForm->terminate(); // Exit failed: this end must not
}

void TavrilonApplication::commitData(QSessionManager&)
{
    if (!m_dataModule)
        return;
    // A box could hold up the logout: a failed save is told on stderr; Exit tries again.
    const bool wasUnattended = MessageBoxes::unattended();
    MessageBoxes::setUnattended(true);
    ErrorGuard::run(nullptr, [this] { m_dataModule->SaveTables(); });
    MessageBoxes::setUnattended(wasUnattended);
}

void TavrilonApplication::shutdown()
{
    m_mainForm.reset();
    m_splash.reset();
    if (m_dataModule) {
        ErrorGuard::run(nullptr, [this] { m_dataModule->DMDestroy(); });
        m_dataModule.reset();
    }
    m_started = false;
    // Signals are caught until the tables are written.
    m_signals.reset();
}
