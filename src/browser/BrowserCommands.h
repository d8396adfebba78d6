#pragma once

#include <QObject>

class FindBar;
class QAction;
class QUrl;
class QWidget;
class RunAccounting;
class SlotPool;

// The browsing commands of the main window: navigation in the tab in front, Stop All, Close All,
// and opening a single web page or local file in the current or a new tab; closing and switching
// tabs from the keyboard, finding in the page, copying its address, and the links a page opens in
// a new tab. The window puts the actions into its menus, toolbar and tray menu; the keyboard ones
// are added to the window itself, so that their shortcuts work wherever the focus is. An action
// executed from code (trigger()) runs its handler only while it is enabled.
class BrowserCommands : public QObject
{
    Q_OBJECT
public:
    // dialogParent owns the address and file dialogs while they are open.
    BrowserCommands(SlotPool& pool, RunAccounting& accounting, QWidget* dialogParent);

    QAction* Stop() const { return m_stop; }
    QAction* StopAll() const { return m_stopAll; }
    QAction* CloseAll() const { return m_closeAll; }
    QAction* GoBack() const { return m_goBack; }
    QAction* GoForward() const { return m_goForward; }
    QAction* Refresh() const { return m_refresh; }
    QAction* OpenWebPage() const { return m_openWebPage; }
    QAction* OpenFile() const { return m_openFile; }
    QAction* NewWndOpenWebPage() const { return m_newWndOpenWebPage; }
    QAction* NewWndOpenFile() const { return m_newWndOpenFile; }
    // Ctrl+W, Ctrl+Tab / Ctrl+PgDown, Ctrl+Shift+Tab / Ctrl+PgUp, Ctrl+F.
    QAction* CloseTab() const { return m_closeTab; }
    QAction* NextTab() const { return m_nextTab; }
    QAction* PreviousTab() const { return m_previousTab; }
    QAction* FindInPage() const { return m_findInPage; }
    // F3 and Shift+F3.
    QAction* FindNext() const { return m_findNext; }
    QAction* FindPrevious() const { return m_findPrevious; }
    QAction* CopyPageAddress() const { return m_copyPageAddress; }
    // Ctrl+Shift+T: the tab closed last comes back with its address and caption.
    QAction* ReopenClosedTab() const { return m_reopenClosedTab; }
    // Ctrl+Plus (also Ctrl+=), Ctrl+Minus, Ctrl+0 on the page in front.
    QAction* ZoomIn() const { return m_zoomIn; }
    QAction* ZoomOut() const { return m_zoomOut; }
    QAction* ZoomReset() const { return m_zoomReset; }
    // Hands the address of the page in front to the desktop's browser.
    QAction* OpenInDefaultBrowser() const { return m_openInDefaultBrowser; }
    FindBar* findBar() const { return m_findBar; }

    // Stop, StopAll, CloseAll, GoBack, GoForward and Refresh together.
    void EnableBrowserActions(bool enabled);
    // Stop and StopAll together, as a run's end leaves them.
    void setStopActionsEnabled(bool enabled);

    void StopExecute();
    void RefreshExecute();
    void GoBackExecute();
    void GoForwardExecute();
    void OpenWebPageExecute();
    void OpenFileExecute();
    void NewWndOpenWebPageExecute();
    void NewWndOpenFileExecute();
    // "in New Window" without the dialog: the address goes to a new tab as given.
    void openInNewTab(const QString& address);
    void StopAllExecute();
    void CloseAllExecute();
    // Opens a link as a single page in the next free slot, as "in New Window" does, and brings it
    // forward unless the page asked for a tab in the background; with every slot in use, says so
    // in the status bar.
    void openLinkInNewTab(const QUrl& url, bool background = false);
    void CopyPageAddressExecute();
    void ReopenClosedTabExecute();
    // Zooms the page in front one step in (1) or out (-1), or back to its own size (0).
    void zoomPage(int direction);
    void OpenInDefaultBrowserExecute();

private:
    QAction* makeAction(const char* name, const QString& caption,
                        void (BrowserCommands::*handler)());
    // The slot whose browser the navigation commands act on, or 0 when no page is in front.
    int frontSlot() const;
    // Opens the page in the slot the single-page rule chooses (or intoSlot, when given, with no
    // new-window request pending) and brings that tab forward unless background.
    void openSinglePage(const QString& address, const QString& caption, bool showTitle,
                        bool background = false, int intoSlot = 0);
    // The last visible tab was closed: the run's remaining pages are given up.
    void allTabsClosed();

    SlotPool& m_pool;
    RunAccounting& m_accounting;
    QWidget* m_dialogParent;
    QAction* m_stop;
    QAction* m_stopAll;
    QAction* m_closeAll;
    QAction* m_goBack;
    QAction* m_goForward;
    QAction* m_refresh;
    QAction* m_openWebPage;
    QAction* m_openFile;
    QAction* m_newWndOpenWebPage;
    QAction* m_newWndOpenFile;
    QAction* m_closeTab;
    QAction* m_nextTab;
    QAction* m_previousTab;
    QAction* m_findInPage;
    QAction* m_copyPageAddress;
    QAction* m_findNext;
    QAction* m_findPrevious;
    QAction* m_reopenClosedTab;
    QAction* m_zoomIn;
    QAction* m_zoomOut;
    QAction* m_zoomReset;
    QAction* m_openInDefaultBrowser;
    FindBar* m_findBar;
};
