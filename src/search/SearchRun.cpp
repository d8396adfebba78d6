#include "search/SearchRun.h"

#include "browser/BrowserCommands.h"
#include "browser/RunAccounting.h"
#include "browser/RunStatusView.h"
#include "browser/SlotPool.h"
#include "browser/WebBrowser.h"
#include "catalogue/DataModule.h"
#include "platform/MessageBoxes.h"
#include "search/QueryText.h"
#include "search/SearchAddress.h"
#include "shell/CounterPing.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

SearchRun::SearchRun(Parts parts) : m_parts(std::move(parts))
{
}

QString SearchRun::emptyQueryMessage()
{
    return QStringLiteral("Searched string is empty.\n\n"
                          "Please enter a word or phrase to search in the search box or \n"
                          "copy it to your clipboard.");
}

void SearchRun::SearchTheWebExecute()
{
    searchFor(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

void SearchRun::searchFor(const QString& query)
{
    RunAccounting& run = m_parts.accounting;
    RunStatusView& view = m_parts.view;

    const QString ping = CounterPing::address(CounterPing::SearchPath);
    if (!ping.isEmpty())
        m_parts.hits.Navigate(ping);
    run.setRunKind(QStringLiteral("Search"));
    view.clearStatusMemo();
    m_parts.searchBox.setText(query);
    if (query.isEmpty()) {
        MessageBoxes::showInformation(m_parts.messageParent, emptyQueryMessage());
        return;
    }
    if (QueryText::isTooLong(query)) {
        MessageBoxes::showInformation(m_parts.messageParent, QueryText::tooLongMessage());
        return;
    }

    view.setTrayHint(QStringLiteral("Tavrilon-Preparing to search"));
    view.setStatusText(1, QString());
    view.setStatusText(0, QStringLiteral("Processing search..."));
    run.showGauge();
    m_parts.pool.hide();
    run.startRun(QStringLiteral("Search"));
    run.details().setQuery(query);

    const QString profile = m_parts.currentProfile();
    const MemTable& engines = DM->SearchEnginesT;
    for (int row = 0; row < engines.RecordCount(); ++row) {
        if (engines.AsString(row, EngineField::Profile) != profile ||
            !engines.AsBoolean(row, EngineField::Enabled))
            continue;
        run.setCurrentSlot(run.addPage());
        try {
            const QString address =
                ComposeSearchAddress(engines.AsString(row, EngineField::URL), query);
            const QString engine = engines.AsString(row, EngineField::Engine);
            if (!IsRunAddress(address)) {
                // Counted as an address that could not be prepared, and named.
                run.takeBackPage();
                view.addStatusMemoLine(NotRunAddressMemoLine(engine, address));
                continue;
            }
            m_parts.pool.OpenInSlot(address, engine);
        } catch (const std::exception&) {
            run.takeBackPage();
        }
    }

    // More engines than slots: the ones left out are named, not dropped in silence.
    const QString notOpened = run.pagesNotOpenedLine(QStringLiteral("engines enabled"));
    if (!notOpened.isEmpty())
        view.addStatusMemoLine(notOpened);
    view.setStatusText(0, QStringLiteral("Searching..."));
    view.setTrayHint(QStringLiteral("Tavrilon-Searching"));
    if (run.expectedCount() != 0) {
        m_parts.pool.show();
        m_parts.commands.EnableBrowserActions(true);
        return;
    }
    view.setStatusText(0, QStringLiteral("Idle"));
    view.setTrayHint(QStringLiteral("Tavrilon-Idle"));
    view.resetTrayIcon();
    view.showMainWindow();
    view.setGaugeVisible(false);
    view.setStopActionsEnabled(false);
    view.setStatusText(1, QStringLiteral("No search engines in this profile."));
}
