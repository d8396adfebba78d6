#include "browser/RunAccounting.h"

#include "browser/EngineFigures.h"
#include "browser/PageFailure.h"
#include "browser/RunStatusView.h"
#include "platform/ErrorGuard.h"
#include "settings/OptionsSettings.h"
#include "settings/SettingsStore.h"

RunAccounting::RunAccounting(RunStatusView& view) : m_view(view)
{
}

TabImage RunAccounting::tabImage(int slot) const
{
    return validSlot(slot) ? m_tabImage[slot] : TabImage::Loading;
}

bool RunAccounting::awaitingPage(int slot) const
{
    return validSlot(slot) && m_awaiting[slot];
}

QString RunAccounting::failure(int slot) const
{
    return validSlot(slot) ? m_failure[slot] : QString();
}

void RunAccounting::startRun(RunType kind)
{
    m_runKind = kind;
    m_details.startRun(kind);
    m_view.clearStatusMemo();
    m_view.hideAllTabs();
    for (int slot = 1; slot <= SlotCount; ++slot) {
        m_tabImage[slot] = TabImage::Loading;
        m_awaiting[slot] = false;
        m_inRun[slot] = false;
        m_failure[slot].clear();
        m_view.setTabImage(slot, TabImage::Loading);
    }
    m_downloaded = 0;
    m_currentSlot = 0;
    m_expected = 0;
    m_opened = 0;
    m_notOpened.clear();
    m_singlePageSlot = 0;
}

int RunAccounting::addPage()
{
    ++m_currentSlot;
    if (validSlot(m_currentSlot)) {
        ++m_expected;
        ++m_opened;
        if (m_runKind == RunType::Search)
            m_view.setGaugeMaximum(m_expected);
    }
    return m_currentSlot;
}

void RunAccounting::takeBackPage()
{
    if (validSlot(m_currentSlot)) {
        m_details.pageTakenBack(m_currentSlot);
        m_awaiting[m_currentSlot] = false;
        m_inRun[m_currentSlot] = false;
        --m_expected;
        --m_opened;
        if (m_runKind == RunType::Search)
            m_view.setGaugeMaximum(m_expected);
    }
    --m_currentSlot;
}

void RunAccounting::showGauge()
{
    m_view.setGaugePosition(0);
    m_view.setGaugeVisible(true);
}

int RunAccounting::beginSinglePage(int activeSlot, const QString& address)
{
    int slot = 1;
    if (m_newWindowBase != 0)
        slot = m_newWindowBase + 1;
    else if (activeSlot > 0)
        slot = activeSlot;
    m_currentSlot = slot;
    // With all 30 tabs in use a new-window page opens nothing, so nothing is expected of it.
    if (validSlot(slot)) {
        m_expected = 1;
        // The page is a run of its own: only it can fail in it.
        m_inRun.fill(false);
        m_singlePageSlot = slot;
    }
    m_view.setTrayHint(QStringLiteral("Tavrilon-Opening ") + address);
    return slot;
}

void RunAccounting::reportNoFreeSlot()
{
    m_view.setStatusText(StatusPanel::Message,
                         QStringLiteral("All 30 tabs are in use: close one to open the link."));
}

void RunAccounting::slotOpened(int slot, const QString& caption)
{
    if (!validSlot(slot))
        return;
    m_tabImage[slot] = TabImage::Loading;
    m_awaiting[slot] = true;
    m_inRun[slot] = true;
    m_failure[slot].clear();
    m_caption[slot] = caption;
    m_view.setTabImage(slot, TabImage::Loading);
    // A single page is no engine of the run: the run's page in the slot is gone.
    if (slot == m_singlePageSlot)
        m_details.pageClosed(slot);
    else
        m_details.pageOpened(slot, caption);
}

void RunAccounting::pageNotOpened(const QString& caption)
{
    m_notOpened << caption;
    m_details.pageNotOpened(caption);
}

QString RunAccounting::pagesNotOpenedLine(const QString& what) const
{
    if (m_notOpened.isEmpty())
        return QString();
    return QStringLiteral("%1 %2; %3 opened; not opened: %4")
        .arg(m_opened + m_notOpened.size())
        .arg(what)
        .arg(m_opened)
        .arg(m_notOpened.join(QStringLiteral(", ")));
}

void RunAccounting::NavigateComplete(int slot, const QString& failure)
{
    if (!validSlot(slot))
        return;
    // The details keep what became of the page, also one the counts no longer wait for.
    m_details.pageFinished(slot, failure);
    const bool counted = counts(slot);
    if (!counted && m_awaiting[slot] && slot == m_singlePageSlot && failure.isEmpty()) {
        // A single page opened beside other tabs is beyond the count of 1, yet its tab still
        // shows that it arrived.
        m_awaiting[slot] = false;
        m_failure[slot].clear();
        m_tabImage[slot] = TabImage::Finished;
        m_view.setTabImage(slot, TabImage::Finished);
        return;
    }
    if (!failure.isEmpty()) {
        m_failure[slot] = failure;
        if (!counted)
            markFailed(slot, failure);
    } else if (!m_failure[slot].isEmpty()) {
        // A good page replaced the failed one (a link followed from an error page).
        m_failure[slot].clear();
        if (!counted && m_tabImage[slot] == TabImage::Failed) {
            m_tabImage[slot] = TabImage::Finished;
            m_view.setTabImage(slot, TabImage::Finished);
        }
    }
    if (counted)
        PageDownloaded(slot);
}

void RunAccounting::pageStopped(int slot, const QString& reason)
{
    if (!validSlot(slot))
        return;
    const bool counted = counts(slot);
    markFailed(slot, reason.isEmpty() ? PageFailure::stopped() : reason);
    m_details.pageStopped(slot, reason);
    if (counted)
        PageDownloaded(slot);
}

int RunAccounting::pageTimeoutSeconds()
{
    return OptionsSettings::pageTimeoutSeconds();
}

void RunAccounting::markFailed(int slot, const QString& failure)
{
    m_failure[slot] = failure;
    m_tabImage[slot] = TabImage::Failed;
    m_view.setTabImage(slot, TabImage::Failed);
}

void RunAccounting::PageDownloaded(int slot)
{
    ++m_downloaded;
    const QString counts = QString::number(m_downloaded) + u'/' + QString::number(m_expected);
    m_view.setStatusText(StatusPanel::Message, QStringLiteral("Downloaded ") + counts);
    m_view.setTrayHint(QStringLiteral("Tavrilon-Downloaded (") + counts);
    if (validSlot(slot)) {
        m_tabImage[slot] = finishedImage(slot);
        m_awaiting[slot] = false;
        m_view.setTabImage(slot, m_tabImage[slot]);
    }
    if (m_downloaded > m_expected)
        m_downloaded = m_expected;
    m_view.setGaugePosition(m_downloaded);
    if (m_downloaded == m_expected)
        CompleteRun();
}

void RunAccounting::endEmptyRun(const QString& message)
{
    m_view.setStatusText(StatusPanel::State, QStringLiteral("Idle"));
    m_view.setTrayHint(QStringLiteral("Tavrilon-Idle"));
    m_view.resetTrayIcon();
    m_view.showMainWindow();
    m_view.setGaugeVisible(false);
    m_view.setStopActionsEnabled(false);
    m_view.setStatusText(StatusPanel::Message, message);
}

void RunAccounting::CompleteRun()
{
    m_view.setStatusText(StatusPanel::State, QStringLiteral("Idle"));
    m_view.setTrayHint(QStringLiteral("Tavrilon-Idle"));
    m_view.resetTrayIcon();
    m_view.showMainWindow();
    reportFailures();
    recordFigures();
    m_downloaded = 0;
    m_expected = 0;
    // Pages of the ended run that finish later belong to no run.
    m_awaiting.fill(false);
    m_inRun.fill(false);
    m_view.setGaugeVisible(false);
    m_view.setStopActionsEnabled(false);
    playCompletionSound();
}

void RunAccounting::reportFailures()
{
    int pages = 0;
    QStringList failed;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (!m_inRun[slot])
            continue;
        ++pages;
        if (!m_failure[slot].isEmpty())
            failed << PageFailure::summaryEntry(m_caption[slot], m_failure[slot]);
    }
    if (failed.isEmpty())
        return;
    m_view.addStatusMemoLine(QStringLiteral("%1 of %2 pages failed: %3")
                             .arg(failed.size())
                             .arg(pages)
                             .arg(failed.join(QStringLiteral(", "))));
}

void RunAccounting::recordFigures()
{
    // Only searches tell about engines, and each once, however often the run is completed.
    if (m_figuresPath.isEmpty() || m_details.runKind() != RunType::Search ||
        m_figuresRun == m_details.runNumber())
        return;
    m_figuresRun = m_details.runNumber();
    QList<QPair<QString, EngineFigures::Entry>> outcomes;
    for (const RunDetails::Page& page : m_details.pages()) {
        if (page.result == RunDetails::Result::Loaded)
            outcomes.append({page.engine, {true, page.loadedMs}});
        else if (page.result == RunDetails::Result::Failed)
            outcomes.append({page.engine, {false, -1}});
    }
    // The figures are a convenience: the run completes all the same.
    QString error;
    if (!ErrorGuard::attempt([&] { EngineFigures::recordSearch(m_figuresPath, outcomes); }, &error))
        m_view.addStatusMemoLine(error);
}

void RunAccounting::playCompletionSound()
{
    // A missing sound device or file must never spoil the end of a run: its errors are dropped.
    ErrorGuard::attempt([this] {
        if (!SettingIsYes(Setting::EnableSounds))
            return;
        QString path;
        if (m_runKind == RunType::Set)
            path = ReadSetting(Setting::SetCompWave);
        else if (m_runKind == RunType::Search)
            path = ReadSetting(Setting::SearchCompWave);
        if (!path.isEmpty())
            m_view.playSound(path);
    });
}

void RunAccounting::StopAll()
{
    m_details.stopAll();
    // The expected count is read afresh: the call that completes the run sets it to 0.
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (m_expected >= slot)
            PageDownloaded(slot);
    }
    m_view.resetTrayIcon();
    m_view.setStatusText(StatusPanel::Message, QStringLiteral("Stopped."));
    m_view.setStopActionsEnabled(false);
}

void RunAccounting::closeSlot(int slot)
{
    if (!validSlot(slot))
        return;
    const bool inRun = runInProgress();
    // The counts never drop below 0, which would leave every later run unable to complete.
    if (m_tabImage[slot] == TabImage::Finished && m_downloaded > 0)
        --m_downloaded;
    if (m_expected > 0)
        --m_expected;
    m_awaiting[slot] = false;
    m_inRun[slot] = false;
    m_details.pageClosed(slot);
    m_view.setStatusText(StatusPanel::Message, QString());
    // Closing the last outstanding page leaves nothing to wait for: the run is complete.
    if (inRun && m_expected > 0 && m_downloaded >= m_expected)
        CompleteRun();
}
