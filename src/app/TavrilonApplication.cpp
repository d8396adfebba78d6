#include "app/TavrilonApplication.h"

#include "app/FirstStartMessage.h"
#include "app/TMainForm.h"
#include "app/TSplashForm.h"
#include "browser/SlotPool.h"
#include "catalogue/DataModule.h"
#include "platform/AppError.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/UnixSignals.h"
#include "settings/SettingsStore.h"
#include "shell/AppIcons.h"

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

void TavrilonApplication::start()
{
    // The session manager must not start the program again at the next log-in: starting with
    // the session is the autostart entry's job, and both would start it twice. Connected first,
    // as the manager may ask as soon as events are processed.
    static bool restartHintHooked = false;
    if (!std::exchange(restartHintHooked, true))
        QObject::connect(
            qApp, &QGuiApplication::saveStateRequest, qApp,
            [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); },
            Qt::DirectConnection);
    QApplication::setQuitOnLastWindowClosed(false);
    m_splash = std::make_unique<TSplashForm>();
    m_splash->show();
    m_splash->repaint();
    QApplication::processEvents();
    QApplication::setApplicationDisplayName(QStringLiteral("Tavrilon 2000"));

    try {
        ProgramFolder::prepare();
    } catch (const AppError& e) {
        MessageBoxes::showError(m_splash.get(), e.message());
    }
    DM = new TDM;
    try {
        DM->DMCreate();
    } catch (const AppError& e) {
        MessageBoxes::showError(m_splash.get(), e.message());
    }

    m_mainForm = std::make_unique<TMainForm>(m_splash.get());
    m_mainForm->FormCreate();

    // Without a notification area there is nothing to live in: the window shows.
    const bool inTray = SettingIsYes(Setting::HideInTray) && m_mainForm->trayAvailable();
    if (!inTray)
        m_mainForm->show();
    else if (FirstStartMessage::due(inTray)) {
        m_mainForm->Tray()->showMessage(FirstStartMessage::Title, FirstStartMessage::Text,
                                        AppIcons::programIcon());
        try {
            FirstStartMessage::markShown();
        } catch (const AppError& e) {
            MessageBoxes::showError(m_mainForm.get(), e.message());
        }
    }

    m_signals = std::make_unique<UnixSignals>();
    TMainForm* form = m_mainForm.get();
    QObject::connect(m_signals.get(), &UnixSignals::terminationRequested, form,
                     [form] { form->ExitExecute(); });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, form,
                     [form] { form->ExitExecute(); });
    // Once the window is up, the slots get ready for the first search while the user looks.
    QTimer::singleShot(300, form->PageControl1(), &SlotPool::prepareSlots);
}

void TavrilonApplication::shutdown()
{
    m_signals.reset();
    m_mainForm.reset();
    m_splash.reset();
    if (!DM)
        return;
    try {
        DM->DMDestroy();
    } catch (const AppError& e) {
        MessageBoxes::showError(nullptr, e.message());
    }
    delete DM;
    DM = nullptr;
}
