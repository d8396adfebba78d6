#include "app/CommandRunner.h"

#include "app/TMainForm.h"
#include "browser/BrowserCommands.h"
#include "platform/DesktopShortcut.h"
#include "platform/ErrorGuard.h"
#include "platform/MessageBoxes.h"
#include "search/SearchRun.h"

#include <QApplication>
#include <QDialog>
#include <QScopedValueRollback>
#include <QTimer>
#include <cstdio>

CommandRunner::CommandRunner(QObject* parent) : QObject(parent), m_recheck(new QTimer(this))
{
    // A modal window that is not a dialog tells nothing when it goes: it is looked for again.
    m_recheck->setInterval(250);
    m_recheck->setSingleShot(true);
    connect(m_recheck, &QTimer::timeout, this, &CommandRunner::runWaiting);
}

void CommandRunner::setMainForm(TMainForm* form)
{
    m_form = form;
    if (m_form && !m_waiting.isEmpty())
        schedule();
}

void CommandRunner::post(const AppCommand& command)
{
    if (const std::optional<AppCommand> dropped = m_waiting.push(command)) {
        std::fprintf(stderr, "%s\n", CommandQueue::droppedLine(*dropped).toLocal8Bit().constData());
        std::fflush(stderr);
    }
    if (m_form)
        schedule();
}

void CommandRunner::schedule()
{
    QTimer::singleShot(0, this, &CommandRunner::runWaiting);
}

bool CommandRunner::modalOpen()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        if (m_watched != dialog) {
            m_watched = dialog;
            connect(dialog, &QDialog::finished, this, &CommandRunner::schedule,
                    Qt::QueuedConnection);
            connect(dialog, &QObject::destroyed, this, &CommandRunner::schedule,
                    Qt::QueuedConnection);
        }
    }
    m_recheck->start();
    return true;
}

void CommandRunner::runWaiting()
{
    // A command whose box is open is still running: the ones behind it wait for it, rather
    // than run inside its box's loop.
    if (m_running)
        return;
    while (m_form && !m_waiting.isEmpty() && !modalOpen()) {
        const AppCommand command = m_waiting.take();
        const QScopedValueRollback running(m_running, true);
        ErrorGuard::run(m_form, [&] { run(*m_form, command); });
    }
}

void CommandRunner::run(TMainForm& form, const AppCommand& command)
{
    switch (command.kind()) {
    case AppCommand::Kind::Show:
        // On Wayland the window may come to the front only with the desktop's token.
        if (!command.activationToken().isEmpty() && DesktopShortcut::waylandSession())
            qputenv("XDG_ACTIVATION_TOKEN", command.activationToken().toUtf8());
        form.bringToFront();
        break;
    case AppCommand::Kind::SearchClipboard:
        form.searchClipboardFromOutside(command.activationToken());
        break;
    case AppCommand::Kind::Search: {
        if (command.text().isEmpty()) {
            MessageBoxes::showInformation(&form, SearchRun::emptyQueryMessage());
            break;
        }
        // Another profile counts for this one search only; "Default Profile" stays.
        const QString current = form.currentProfile();
        if (command.profile())
            form.setCurrentProfile(*command.profile());
        struct Restore {
            TMainForm& form;
            QString profile;
            ~Restore() { form.setCurrentProfile(profile); }
        } restore{form, current};
        form.searchFor(command.text());
        break;
    }
    case AppCommand::Kind::OpenSet:
        form.openWebSet(command.text());
        break;
    case AppCommand::Kind::Open:
        if (AppCommand::isOpenableAddress(command.text()))
            form.commands()->openInNewTab(command.text());
        break;
    }
}
