#include "app/CommandRunner.h"

#include "app/TMainForm.h"
#include "browser/BrowserCommands.h"
#include "platform/AppError.h"
#include "platform/MessageBoxes.h"
#include "search/SearchEntryPoints.h"
#include "search/SearchRun.h"

#include <QTimer>

CommandRunner::CommandRunner(QObject* parent) : QObject(parent)
{
}

void CommandRunner::setMainForm(TMainForm* form)
{
    m_form = form;
    if (m_form && !m_waiting.isEmpty())
        QTimer::singleShot(0, this, &CommandRunner::runWaiting);
}

void CommandRunner::post(const AppCommand& command)
{
    m_waiting.append(command);
    if (m_form && m_waiting.size() == 1)
        QTimer::singleShot(0, this, &CommandRunner::runWaiting);
}

void CommandRunner::runWaiting()
{
    while (m_form && !m_waiting.isEmpty()) {
        const AppCommand command = m_waiting.takeFirst();
        try {
            run(*m_form, command);
        } catch (const AppError& e) {
            MessageBoxes::showError(m_form, e.message());
        } catch (const std::exception& e) {
            MessageBoxes::showError(m_form, QString::fromLocal8Bit(e.what()));
        }
    }
}

void CommandRunner::run(TMainForm& form, const AppCommand& command)
{
    switch (command.kind()) {
    case AppCommand::Kind::Show:
        form.ShowExecute();
        break;
    case AppCommand::Kind::SearchClipboard:
        form.SearchTheWebExecute();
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
        form.searchEntryPoints()->handOver(command.text());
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
