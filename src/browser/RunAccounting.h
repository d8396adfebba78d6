#pragma once

#include "browser/RunDetails.h"
#include "browser/RunStatusView.h"

#include <QString>
#include <QStringList>
#include <array>

// The run state of the browser slots and the counting of finished pages.
//
// A run is one batch of pages opened together (a search or a web set; a single page is a run of
// one). Its starter zeroes the counts, then adds its pages one by one; each browser reports its
// finished page here, and when the downloaded count reaches the expected count the run completes:
// idle texts, the main window shown, the completion sound.
//
// Two rules keep the counts honest: only pages that were really opened (slots 1..30) are
// expected, and a slot's page counts once per opening, so a redirect or a followed link in one
// tab cannot complete a run early. Stop All forces completion and always counts.
//
// A page that fails (an error status, a network error, stopped by the user) counts as finished
// like any other, but its tab shows the failure image and keeps the reason; a run that completes
// with failures names them in the status memo.
class RunAccounting
{
public:
    static constexpr int SlotCount = 30;

    explicit RunAccounting(RunStatusView& view);

    int downloadedCount() const { return m_downloaded; }
    int expectedCount() const { return m_expected; }
    bool runInProgress() const { return m_expected > 0; }
    // None before the first run; only chooses the completion sound.
    RunType RunKind() const { return m_runKind; }
    void setRunKind(RunType kind) { m_runKind = kind; }
    // The slot the next OpenInSlot uses; 0 means none.
    int CurrentSlot() const { return m_currentSlot; }
    void setCurrentSlot(int slot) { m_currentSlot = slot; }
    // The number of visible tabs captured by an "in New Window" command, or 0.
    int NewWindowBase() const { return m_newWindowBase; }
    void setNewWindowBase(int base) { m_newWindowBase = base; }
    // The image the slot's tab shows; Loading before its first page.
    TabImage tabImage(int slot) const;
    // Why the slot's page failed, or empty while it has not.
    QString failure(int slot) const;
    // The slot's page is opened and not yet counted in the current run.
    bool awaitingPage(int slot) const;

    // Starts a run of the given kind: empties the status memo, hides every tab, zeroes both counts
    // and CurrentSlot, forgets every page still outstanding.
    void startRun(RunType kind);
    // Takes the next slot for a page of the run and returns it for OpenInSlot. A slot above 30
    // opens nothing, so it is not expected.
    int addPage();
    // Gives the last page's slot back (and takes it out of the count) when its address could not
    // be prepared.
    void takeBackPage();
    // Search runs show their progress in the gauge, starting at 0.
    void showGauge();

    // Asks for the next single page to open in a new tab: the one after the visibleTabs visible.
    void requestNewWindow(int visibleTabs) { m_newWindowBase = visibleTabs; }
    // Prepares a single page: chooses its slot (after the new-window base when one is pending,
    // else activeSlot, else slot 1), puts it in CurrentSlot and expects one page. Returns the slot.
    int beginSinglePage(int activeSlot, const QString& address);
    // A link for a new tab found every slot in use: says so in status bar panel 1.
    void reportNoFreeSlot();
    // Called after every single-page command, also a cancelled one.
    void endSinglePage() { m_newWindowBase = 0; }

    // OpenInSlot has opened a page in the slot: its tab shows loading and the page is awaited.
    // The caption names the page in the run's failure summary.
    void slotOpened(int slot, const QString& caption = QString());
    // OpenInSlot was given a page of the run beyond the last slot.
    void pageNotOpened(const QString& caption);
    // "34 engines enabled; 30 opened; not opened: A, B, C, D" after a run was given more pages
    // than there are slots (what: "engines enabled"); empty when every page was opened.
    QString pagesNotOpenedLine(const QString& what) const;
    // The slot's browser finished a navigation, failed when failure is not empty. Counts it when
    // it is the awaited page of a slot the current run expects; a failure marks the tab whatever
    // the counts.
    void NavigateComplete(int slot, const QString& failure = QString());
    // The slot's page was stopped before it arrived, by the user ("stopped") or because it took
    // longer than "PageTimeout" allows: the tab shows the failure image, and a page the current
    // run awaits is done, so the run still completes and names it.
    void pageStopped(int slot, const QString& reason = QString());
    // The seconds a page may take before it is stopped as timed out, from "PageTimeout": 30 when
    // missing or not a number, 0 for never.
    static int pageTimeoutSeconds();
    // One page of the current run finished in the slot; counts whatever the slot's state.
    void PageDownloaded(int slot);
    // Ends the run: idle texts, tray, main window shown, counts 0, completion sound; the pages
    // that failed are named in the status memo ("3 of 8 pages failed: ...").
    void CompleteRun();
    // Ends a run that opened no page, so that none will ever report back: idle texts, tray, main
    // window shown, gauge hidden, stop commands off, and the message in the status bar.
    void endEmptyRun(const QString& message);
    // Forces the run to its end after the browsers were stopped: counts pages for slots 1, 2, ...
    // until the run completes, then shows "Stopped.".
    void StopAll();
    // The slot's tab was closed by the user: its page leaves the run.
    void closeSlot(int slot);

    // What became of each page of the last run.
    RunDetails& details() { return m_details; }
    const RunDetails& details() const { return m_details; }
    // Where each completed search adds its engines' figures (EngineFigures); none when empty.
    void setFiguresFile(const QString& path) { m_figuresPath = path; }

private:
    static bool validSlot(int slot) { return slot >= 1 && slot <= SlotCount; }
    void playCompletionSound();
    void markFailed(int slot, const QString& failure);
    void reportFailures();
    void recordFigures();
    TabImage finishedImage(int slot) const
    {
        return m_failure[slot].isEmpty() ? TabImage::Finished : TabImage::Failed;
    }
    // The slot's page is the one the current run waits for.
    bool counts(int slot) const { return m_expected >= slot && m_awaiting[slot]; }

    RunStatusView& m_view;
    int m_downloaded = 0;
    int m_expected = 0;
    RunType m_runKind = RunType::None;
    int m_currentSlot = 0;
    int m_newWindowBase = 0;
    // Indexed by slot number; element 0 is unused.
    std::array<TabImage, SlotCount + 1> m_tabImage{};
    std::array<bool, SlotCount + 1> m_awaiting{};
    std::array<QString, SlotCount + 1> m_failure;
    std::array<QString, SlotCount + 1> m_caption;
    // The slot's page belongs to the current run (opened since it began, not closed).
    std::array<bool, SlotCount + 1> m_inRun{};
    // Pages of the run given a slot in 1..30, and the names of those given none.
    int m_opened = 0;
    QStringList m_notOpened;
    // The slot of the last single page, 0 once a run has started since.
    int m_singlePageSlot = 0;
    RunDetails m_details;
    QString m_figuresPath;
    // The run whose figures have been added to the file.
    quint64 m_figuresRun = 0;
};
