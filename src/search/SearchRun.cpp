/*
 * Runs one search over the current profile. The query, taken from the clipboard by
 * SearchTheWebExecute, is put in the search box and checked. Then every enabled engine of the
 * profile, or only the engine named by a "!kw" keyword, gets a pool slot opened with its composed
 * request. RunAccounting adds a page for each engine and takes it back when the request cannot be
 * composed or opened; the status memo names each such engine. If no page is left the run ends
 * empty, otherwise the pool is shown and the browser actions are enabled.
 */
#include "search/SearchRun.h"

#include "browser/BrowserCommands.h"
#include "browser/RunAccounting.h"
#include "browser/RunStatusView.h"
#include "browser/SlotPool.h"
#include "browser/WebBrowser.h"
#include "catalogue/DataModule.h"
#include "platform/ErrorGuard.h"
#include "platform/MessageBoxes.h"
#include "search/QueryText.h"
#include "search/SearchAddress.h"
#include "search/SearchRequest.h"
#include "settings/CounterPing.h"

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
    // The counter ping goes through the hits browser, not through a search slot, and only when its
    // address is not empty.
    if (!ping.isEmpty())
        m_parts.hits.Navigate(ping);
    // The run kind is set and the memo cleared before either early return below, so a rejected
    // query still clears the previous run's memo.
    run.setRunKind(RunType::Search);
    view.clearStatusMemo();
    m_parts.searchBox.setText(query);
    const QString profile = m_parts.currentProfile();
    const MemTable& engines = m_parts.dm.SearchEnginesT;
    // "!kw words" searches the one engine of the profile with that keyword, enabled or not.
    QString words = query;
    int keywordRow = -1;
    if (const std::optional<KeywordQuery> keyword = SearchRequests::splitKeyword(query)) {
        // Only rows of the current profile are compared, whether enabled or not, and the first
        // match stops the search.
        for (int row = 0; row < engines.RecordCount() && keywordRow < 0; ++row) {
            if (engines.AsString(row, EngineField::Profile) == profile &&
                m_parts.dm.EngineProps
                        .value(profile, engines.AsString(row, EngineField::Category),
                               engines.AsString(row, EngineField::Engine))
                        .keyword == keyword->keyword)
                keywordRow = row;
        }
        // When no engine has the keyword, the whole query, "!kw" included, is searched on the
        // profile's enabled engines.
        if (keywordRow >= 0)
            words = keyword->words;
    }
    // For example, "!kw " with a matching keyword leaves empty words and shows the empty-query
    // message.
    if (words.isEmpty()) {
        MessageBoxes::showInformation(m_parts.messageParent, emptyQueryMessage());
        return;
    }
    // The length check uses the whole query, not only the words after the keyword.
    if (QueryText::isTooLong(query)) {
        MessageBoxes::showInformation(m_parts.messageParent, QueryText::tooLongMessage());
        return;
    }

    view.setTrayHint(QStringLiteral("Tavrilon-Preparing to search"));
    view.setStatusText(StatusPanel::Message, QString());
    view.setStatusText(StatusPanel::State, QStringLiteral("Processing search..."));
    run.showGauge();
    // The pool stays hidden while it is being filled and is shown again only if some page is
    // expected.
    m_parts.pool.hide();
    run.startRun(RunType::Search);
    run.details().setQuery(query);

    for (int row = 0; row < engines.RecordCount(); ++row) {
        if (keywordRow >= 0 ? row != keywordRow
                            : (engines.AsString(row, EngineField::Profile) != profile ||
                               !engines.AsBoolean(row, EngineField::Enabled)))
            continue;
        // The page is added before its request is composed; each failure path below takes it back,
        // so expectedCount counts only the pages that were opened.
        run.setCurrentSlot(run.addPage());
        const QString engine = engines.AsString(row, EngineField::Engine);
        QString error;
        // compose throws AppError for an unknown charset; attempt catches it into error, the
        // engine is named in the memo, and the loop moves on to the next row.
        const bool opened = ErrorGuard::attempt(
            [&] {
                const EngineProperties properties = m_parts.dm.EngineProps.value(
                    profile, engines.AsString(row, EngineField::Category), engine);
                const SearchRequest request = SearchRequests::compose(
                    engines.AsString(row, EngineField::URL), properties, words);
                // An address that fails IsRunAddress has its page taken back inside the attempt,
                // and the engine is named with its address.
                if (!IsRunAddress(request.address)) {
                    // Counted as an address that could not be prepared, and named.
                    run.takeBackPage();
                    view.addStatusMemoLine(NotRunAddressMemoLine(engine, request.address));
                    return;
                }
                if (request.post)
                    m_parts.pool.OpenFormInSlot(request.address, request.body, engine);
                else
                    m_parts.pool.OpenInSlot(request.address, engine);
            },
            &error);
        if (!opened) {
            run.takeBackPage();
            view.addStatusMemoLine(QStringLiteral("%1 not opened: %2").arg(engine, error));
        }
    }

    // More engines than slots: the ones left out are named, not dropped in silence.
    const QString notOpened = run.pagesNotOpenedLine(QStringLiteral("engines enabled"));
    // When there are more engines than slots, the ones left out are named in the memo rather than
    // dropped in silence.
    if (!notOpened.isEmpty())
        view.addStatusMemoLine(notOpened);
    view.setStatusText(StatusPanel::State, QStringLiteral("Searching..."));
    view.setTrayHint(QStringLiteral("Tavrilon-Searching"));
    // A count of zero means no enabled engine, no keyword engine, or every open failed; in that
    // case the run ends empty and the pool stays hidden.
    if (run.expectedCount() != 0) {
        m_parts.pool.show();
        m_parts.commands.EnableBrowserActions(true);
        return;
    }
    run.endEmptyRun(QStringLiteral("No search engines in this profile."));
}
