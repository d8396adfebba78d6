#pragma once

#include "browser/ClosedTabs.h"
#include "browser/RunAccounting.h"

#include <QIcon>
#include <QTabWidget>
#include <array>
#include <functional>
#include <optional>

class QAction;
class QTimer;
class WebBrowser;
class WrappingTabBar;

// PageControl1: the 30 browser slots of the main window. Slot N is the tab at position N - 1 with
// the browser WN; the tabs and browsers exist for the pool's whole life, and a hidden tab keeps
// whatever page its browser last held. Which slot a page goes to is decided by the caller through
// RunAccounting::CurrentSlot.
class SlotPool : public QTabWidget
{
    Q_OBJECT
public:
    static constexpr int SlotCount = RunAccounting::SlotCount;

    explicit SlotPool(RunAccounting& accounting, QWidget* parent = nullptr);
    ~SlotPool() override;

    // The slot's browser. A page opened for the slot but not yet handed to it (see openSlot) is
    // handed over first, so every caller sees the browser as the opening left it.
    WebBrowser* browser(int slot) const;

    // Opens the address in slot CurrentSlot and shows its tab with the caption. A slot outside
    // 1..30 opens nothing. Never throws: a failure is reported as "Cannot open search engine.".
    void OpenInSlot(const QString& address, const QString& caption);
    // The same for a page asked for with a POST of the form.
    void OpenFormInSlot(const QString& address, const QByteArray& form, const QString& caption);

    bool isSlotVisible(int slot) const;
    // The caption exactly as given to OpenInSlot.
    QString slotCaption(int slot) const;
    // 0 = loading, 1 = finished, 2 = failed; -1 before the slot's first opening.
    // TabImage::None for a slot out of 1..30.
    TabImage tabImage(int slot) const;
    void setTabImage(int slot, TabImage image);
    void hideAllTabs();
    int visibleTabCount() const;
    // The slot of the page in front, or 0 when no tab is visible.
    int activeSlot() const;
    // Brings the slot's page forward, also when its tab is hidden.
    void activateSlot(int slot);
    // Brings forward each slot in turn whose caption equals the text, so the last one stays in
    // front; hidden tabs are not skipped.
    void activateCaption(const QString& caption);
    // The visible tab under a point in the pool's coordinates, or 0.
    int slotAt(const QPoint& pos) const;
    // Where the slot's tab lies in the tab bar (its rows wrap), or an empty rectangle when the
    // tab is hidden.
    QRect slotTabRect(int slot) const;

    // Close All: hides the pool and every tab. Loading pages go on loading out of sight.
    void CloseAll();
    void stopAllBrowsers();
    // A mouse button released over the pool (pos in its coordinates): the right or middle button
    // closes the tab under it; then, if no tab is left visible, allTabsClosed is emitted.
    void PageControl1MouseUp(Qt::MouseButton button, const QPoint& pos);
    // Closes the tab in front as a right click on it would; nothing when no tab is in front.
    void closeCurrentTab();
    // Closes the slot's tab as a right click on it would (its close button).
    void closeTab(int slot);
    // The tabs closed one by one or by Close All since the program started, for reopening.
    ClosedTabs& closedTabs() { return m_closedTabs; }
    // The first slot whose tab is hidden, or 0 when all 30 are in use.
    int firstHiddenSlot() const;
    // The slots of the visible tabs, in tab order.
    QList<int> visibleSlots() const;
    // Ctrl+1 .. Ctrl+9: brings the Nth visible tab (9: the last) forward.
    void showTabNumber(int digit);
    // Entries every page's own menu shows below the browser engine's.
    void setPageMenuActions(const QList<QAction*>& actions);
    // Brings the next (step 1) or previous (step -1) visible tab forward, round the ends.
    void showNeighbourTab(int step);
    // The address of the page in the slot (shown or on its way); empty before its first page.
    QUrl slotAddress(int slot) const;
    // The slot holds a single page: once it has a title, its tab shows that instead of the
    // caption. The next opening of the slot ends this.
    void showTitleInTab(int slot);

    // Gets every slot's browser ready for its first page, one slot per turn of the event loop, so
    // that a search opens all its pages at once instead of paying for 30 new views first.
    void prepareSlots();

    // Where "Cannot open search engine." goes; by default a message box over the window.
    void setErrorReporter(std::function<void(const QString&)> reporter);

Q_SIGNALS:
    // The status text of any of the 30 browsers.
    void statusTextChange(const QString& text);
    // A mouse release found no visible tab: the run's remaining pages are abandoned.
    void allTabsClosed();
    // A page asked for a link to be opened in a new tab or window.
    void linkToNewTab(const QUrl& url, bool background);

protected:
    // Hands the address to the slot's browser; a seam for tests that need a failing navigation.
    virtual void navigateSlot(int slot, const QString& address);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void openSlot(const QString& address, const QByteArray* form, const QString& caption);
    // The first page opened in a turn of the event loop goes to its browser at once, the others
    // of the same turn once the loop has turned: the engine starts the first page's request
    // before it is busy with the rest of a 30-page run.
    void navigateNow(int slot, const QString& address, const std::optional<QByteArray>& form);
    void startWaitingNavigation(int slot);
    void startWaitingNavigations();    void WNavigateComplete(int slot);
    void closeSlot(int slot);
    void rememberClosed(int slot);
    void prepareFrom(int slot);
    // A page that has not arrived in the time "PageTimeout" allows is stopped as timed out.
    void startTimeout(int slot);
    void pageTimedOut(int slot);
    void titleChanged(int slot, const QString& title);
    void updateToolTip(int slot);
    static bool validSlot(int slot) { return slot >= 1 && slot <= SlotCount; }

    RunAccounting& m_accounting;
    WrappingTabBar* m_tabBar;
    QIcon m_images[3]; // ImageList2: loading, finished, failed
    std::array<QString, SlotCount> m_captions;
    std::array<TabImage, SlotCount> m_imageIndex;
    std::array<QTimer*, SlotCount> m_timeouts{};
    std::array<int, SlotCount> m_timeoutSeconds{};
    // Why the slot's browser is being stopped, when not by the user.
    std::array<QString, SlotCount> m_stopReason;
    std::array<bool, SlotCount> m_showsTitle{};
    std::function<void(const QString&)> m_reportError;
    ClosedTabs m_closedTabs;
    struct WaitingNavigation {
        QString address;
        std::optional<QByteArray> form;
    };
    std::array<std::optional<WaitingNavigation>, SlotCount> m_waiting;
    bool m_navigatedThisTurn = false;
};
