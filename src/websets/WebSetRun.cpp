#include "websets/WebSetRun.h"

#include "browser/RunAccounting.h"
#include "browser/RunStatusView.h"
#include "catalogue/RowList.h"
#include "search/SearchAddress.h"
#include "websets/WebSetLists.h"

WebSetRun::WebSetRun(Parts parts) : m_parts(std::move(parts))
{
}

void WebSetRun::LaunchWebSet(const QString& name, const RowList& sets)
{
    RunAccounting& run = m_parts.accounting;
    RunStatusView& view = m_parts.view;

    // Empties the memo, hides every tab, sets RunKind and zeroes CurrentSlot and both counts.
    run.startRun(RunType::Set);
    view.setTrayHint(QStringLiteral("Tavrilon-Setting up ") + name);
    view.setStatusText(StatusPanel::Message, QString());
    view.setStatusText(StatusPanel::State, QStringLiteral("Opening set..."));
    for (const RowList::Row& entry : sets) {
        if (entry.caption != name)
            continue;
        const QString address = entry.subItems.value(WebSetLists::SetSiteURL);
        const QString site = entry.subItems.value(WebSetLists::SetSiteName);
        run.setCurrentSlot(run.addPage());
        if (!IsRunAddress(address)) {
            // Left out like a page whose address could not be prepared, and named.
            run.takeBackPage();
            view.addStatusMemoLine(NotRunAddressMemoLine(site, address));
            continue;
        }
        m_parts.openInSlot(address, site);
    }
    // More sites than slots: the ones left out are named, not dropped in silence.
    const QString notOpened = run.pagesNotOpenedLine(QStringLiteral("sites in the set"));
    if (!notOpened.isEmpty())
        view.addStatusMemoLine(notOpened);
    if (run.expectedCount() == 0) {
        // No page will ever report back: a run left open would say "Opening set..." for ever.
        run.endEmptyRun(QStringLiteral("No sites to open in the set ") + name);
        return;
    }
    m_parts.showPages();
    view.setTrayHint(QStringLiteral("Tavrilon-Opening set ") + name);
    m_parts.enableBrowserActions(true);
}
