/*
 * Creates the browsing actions, all owned by this object, and wires each to a handler here or to
 * the SlotPool or FindBar. The keyboard actions are registered on the dialog parent with
 * window-wide context. The handlers act on the front slot, where 0 means no page is in front.
 * Single-page opens go through RunAccounting: requestNewWindow first when a new tab is wanted,
 * then beginSinglePage, then endSinglePage once the page is opened or the dialog is dismissed. The
 * pool's allTabsClosed and linkToNewTab signals lead back into this class.
 */
#include "browser/BrowserCommands.h"

#include "browser/FindBar.h"
#include "browser/PageKeys.h"
#include "browser/RunAccounting.h"
#include "browser/SlotPool.h"
#include "browser/TFileForm.h"
#include "browser/TWForm.h"
#include "browser/WebBrowser.h"
#include "platform/MessageBoxes.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

BrowserCommands::BrowserCommands(SlotPool& pool, RunAccounting& accounting, QWidget* dialogParent)
    : QObject(dialogParent), m_pool(pool), m_accounting(accounting), m_dialogParent(dialogParent)
{
    // makeAction gives each action its object name and caption, and connects triggered to the
    // handler when one is passed.
    m_stop = makeAction("Stop", QStringLiteral("&Stop"), &BrowserCommands::StopExecute);
    m_stopAll =
        makeAction("StopAll", QStringLiteral("Stop &All"), &BrowserCommands::StopAllExecute);
    m_closeAll =
        makeAction("CloseAll", QStringLiteral("&Close All"), &BrowserCommands::CloseAllExecute);
    m_goBack = makeAction("GoBack", QStringLiteral("&Back"), &BrowserCommands::GoBackExecute);
    m_goForward =
        makeAction("GoForward", QStringLiteral("&Forward"), &BrowserCommands::GoForwardExecute);
    m_refresh = makeAction("Refresh", QStringLiteral("&Refresh"), &BrowserCommands::RefreshExecute);
    // The keys of every browser. They act while their entries are enabled, as the entries do.
    m_refresh->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    m_goBack->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    m_goForward->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    m_stop->setShortcut(QKeySequence(Qt::Key_Escape));
    m_openWebPage =
        makeAction("OpenWebPage", QStringLiteral("Web Page"), &BrowserCommands::OpenWebPageExecute);
    m_openFile =
        makeAction("OpenFile", QStringLiteral("Local Page"), &BrowserCommands::OpenFileExecute);
    m_newWndOpenWebPage = makeAction("NewWndOpenWebPage", QStringLiteral("Web Page"),
                                     &BrowserCommands::NewWndOpenWebPageExecute);
    m_newWndOpenWebPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_newWndOpenFile = makeAction("NewWndOpenFile", QStringLiteral("Local Page"),
                                  &BrowserCommands::NewWndOpenFileExecute);

    // Nothing to act on before a run has opened pages.
    EnableBrowserActions(false);

    // The find bar is given the pool whose pages it searches.
    m_findBar = new FindBar(m_pool);
    // A null handler leaves triggered unconnected; the line after it connects the action straight
    // to the pool.
    m_closeTab = makeAction("CloseTab", QStringLiteral("Close &Tab"), nullptr);
    m_closeTab->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(m_closeTab, &QAction::triggered, &m_pool, &SlotPool::closeCurrentTab);
    m_nextTab = makeAction("NextTab", QStringLiteral("&Next Tab"), nullptr);
    m_nextTab->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    connect(m_nextTab, &QAction::triggered, this, [this] { m_pool.showNeighbourTab(1); });
    m_previousTab = makeAction("PreviousTab", QStringLiteral("&Previous Tab"), nullptr);
    // Shift+Tab reaches the program as Backtab.
    m_previousTab->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                 QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
    connect(m_previousTab, &QAction::triggered, this, [this] { m_pool.showNeighbourTab(-1); });
    m_findInPage = makeAction("FindInPage", QStringLiteral("&Find in Page..."), nullptr);
    m_findInPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(m_findInPage, &QAction::triggered, m_findBar, &FindBar::open);
    m_copyPageAddress = makeAction("CopyPageAddress", QStringLiteral("Copy Page Address"),
                                   &BrowserCommands::CopyPageAddressExecute);
    m_findNext = makeAction("FindNext", QStringLiteral("Find Ne&xt"), nullptr);
    m_findNext->setShortcut(QKeySequence(Qt::Key_F3));
    connect(m_findNext, &QAction::triggered, this, [this] { m_findBar->findAgain(false); });
    m_findPrevious = makeAction("FindPrevious", QStringLiteral("Find Pre&vious"), nullptr);
    m_findPrevious->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(m_findPrevious, &QAction::triggered, this, [this] { m_findBar->findAgain(true); });
    m_reopenClosedTab = makeAction("ReopenClosedTab", QStringLiteral("Reopen C&losed Tab"),
                                   &BrowserCommands::ReopenClosedTabExecute);
    m_reopenClosedTab->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    m_zoomIn = makeAction("ZoomIn", QStringLiteral("Zoom &In"), nullptr);
    // Ctrl+Plus is Ctrl+= on most keyboards, where "+" needs Shift.
    m_zoomIn->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(m_zoomIn, &QAction::triggered, this, [this] { zoomPage(1); });
    m_zoomOut = makeAction("ZoomOut", QStringLiteral("Zoom &Out"), nullptr);
    m_zoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(m_zoomOut, &QAction::triggered, this, [this] { zoomPage(-1); });
    m_zoomReset = makeAction("ZoomReset", QStringLiteral("Reset &Zoom"), nullptr);
    m_zoomReset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(m_zoomReset, &QAction::triggered, this, [this] { zoomPage(0); });
    m_openInDefaultBrowser =
        makeAction("OpenInDefaultBrowser", QStringLiteral("Open in &Default Browser"),
                   &BrowserCommands::OpenInDefaultBrowserExecute);
    // This action becomes the pool's entry for its page menus.
    m_pool.setPageMenuActions({m_openInDefaultBrowser});
    QList<QAction*> windowKeys{m_closeTab, m_nextTab,      m_previousTab,     m_findInPage,
                               m_findNext, m_findPrevious, m_reopenClosedTab, m_zoomIn,
                               m_zoomOut,  m_zoomReset};
    // Ctrl+1 .. Ctrl+8 bring the Nth tab forward, Ctrl+9 the last.
    for (int digit = 1; digit <= 9; ++digit) {
        // Yields the names ShowTab1 to ShowTab9. The temporary QByteArray lives until the end of
        // the full expression, which covers makeAction copying the name.
        QAction* tabKey = makeAction(QStringLiteral("ShowTab%1").arg(digit).toLatin1().constData(),
                                     QStringLiteral("Tab %1").arg(digit), nullptr);
        // Qt's digit key codes are consecutive, so Key_0 + digit gives Key_1 to Key_9, e.g. digit
        // 4 gives Ctrl+4.
        tabKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + digit)));
        // digit is captured by value, so each action keeps its own number.
        connect(tabKey, &QAction::triggered, this, [this, digit] { m_pool.showTabNumber(digit); });
        windowKeys << tabKey;
    }
    // The page keys work wherever the focus is in the window, also while the menus that show
    // them are closed.
    windowKeys << QList<QAction*>{m_refresh, m_goBack, m_goForward, m_stop};
    // With WindowShortcut a key fires while any widget in the dialog parent's window has the
    // focus.
    for (QAction* action : windowKeys)
        action->setShortcutContext(Qt::WindowShortcut);
    // An action's shortcut works only once the action is added to a widget; adding them to the
    // window keeps them active while no menu holding them is open.
    m_dialogParent->addActions(windowKeys);

    connect(&m_pool, &SlotPool::allTabsClosed, this, &BrowserCommands::allTabsClosed);
    connect(&m_pool, &SlotPool::linkToNewTab, this, &BrowserCommands::openLinkInNewTab);
}

QAction* BrowserCommands::makeAction(const char* name, const QString& caption,
                                     void (BrowserCommands::*handler)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    return action;
}

void BrowserCommands::EnableBrowserActions(bool enabled)
{
    // Only these six are toggled here; the open and new-window actions are never disabled by this
    // method.
    for (QAction* action : {m_stop, m_stopAll, m_closeAll, m_goBack, m_goForward, m_refresh})
        action->setEnabled(enabled);
}

void BrowserCommands::setStopActionsEnabled(bool enabled)
{
    m_stopAll->setEnabled(enabled);
    m_stop->setEnabled(enabled);
}

int BrowserCommands::frontSlot() const
{
    // A hidden pool gives 0 even when it still has an active slot, so the commands do nothing
    // while no page is shown.
    return m_pool.isHidden() ? 0 : m_pool.activeSlot();
}

void BrowserCommands::StopExecute()
{
    // Slot 0 converts to false, so the command does nothing.
    if (const int slot = frontSlot())
        m_pool.browser(slot)->Stop();
}

void BrowserCommands::RefreshExecute()
{
    if (const int slot = frontSlot())
        m_pool.browser(slot)->Refresh();
}

void BrowserCommands::GoBackExecute()
{
    if (const int slot = frontSlot())
        m_pool.browser(slot)->GoBack();
}

void BrowserCommands::GoForwardExecute()
{
    if (const int slot = frontSlot())
        m_pool.browser(slot)->GoForward();
}

void BrowserCommands::openSinglePage(const QString& address, const QString& caption, bool showTitle,
                                     bool background, int intoSlot)
{
    // beginSinglePage decides and returns the slot. An explicit intoSlot takes the place of the
    // active slot, e.g. intoSlot 3 passes 3, while intoSlot 0 with active slot 2 passes 2.
    const int slot =
        m_accounting.beginSinglePage(intoSlot > 0 ? intoSlot : m_pool.activeSlot(), address);
    m_pool.OpenInSlot(address, caption);
    // The title and activation use the slot returned by beginSinglePage, not the one passed in.
    if (showTitle)
        m_pool.showTitleInTab(slot);
    m_pool.show();
    // The page the user asked for is the one in front.
    if (!background && m_pool.isSlotVisible(slot))
        m_pool.activateSlot(slot);
}

void BrowserCommands::OpenWebPageExecute()
{
    {
        TWForm form(m_dialogParent);
        form.Label1()->setText(QStringLiteral("Open URL:"));
        form.setWindowTitle(QStringLiteral("Please specify URL"));
        form.Edit1()->setText(QStringLiteral("http://"));
        // The typed address also serves as the tab caption.
        if (form.exec() == QDialog::Accepted)
            openSinglePage(form.Edit1()->text(), form.Edit1()->text(), true);
    }
    m_accounting.endSinglePage();
}

void BrowserCommands::OpenFileExecute()
{
    {
        TFileForm form(m_dialogParent);
        if (form.exec() == QDialog::Accepted)
            openSinglePage(form.File()->text(), form.File()->text(), true);
    }
    m_accounting.endSinglePage();
}

void BrowserCommands::NewWndOpenWebPageExecute()
{
    // The new-window request is recorded with the current tab count before the dialog opens. The
    // called method ends the single page even on cancel.
    m_accounting.requestNewWindow(m_pool.visibleTabCount());
    OpenWebPageExecute();
}

void BrowserCommands::NewWndOpenFileExecute()
{
    m_accounting.requestNewWindow(m_pool.visibleTabCount());
    OpenFileExecute();
}

void BrowserCommands::openInNewTab(const QString& address)
{
    // Same sequence as the menu variants, with the given address instead of a dialog.
    m_accounting.requestNewWindow(m_pool.visibleTabCount());
    openSinglePage(address, address, true);
    m_accounting.endSinglePage();
}

void BrowserCommands::StopAllExecute()
{
    m_pool.stopAllBrowsers();
    // The browsers are stopped before the accounting records the stop.
    m_accounting.StopAll();
}

void BrowserCommands::CloseAllExecute()
{
    m_pool.CloseAll();
    // No page is left after Close All, so navigation is disabled with it.
    EnableBrowserActions(false);
}

void BrowserCommands::openLinkInNewTab(const QUrl& url, bool background)
{
    const QString address = url.toString();
    m_accounting.requestNewWindow(m_pool.visibleTabCount());
    // When every slot shows a page, nothing is opened. A single page is begun in the active slot
    // only so that reportNoFreeSlot can report it, and endSinglePage closes both branches.
    if (m_pool.visibleTabCount() >= SlotPool::SlotCount) {
        m_accounting.beginSinglePage(m_pool.activeSlot(), address);
        m_accounting.reportNoFreeSlot();
    } else {
        openSinglePage(address, address, true, background);
    }
    m_accounting.endSinglePage();
}

void BrowserCommands::ReopenClosedTabExecute()
{
    // A reference to the pool's own list, so takeLast removes the tab from it.
    ClosedTabs& closed = m_pool.closedTabs();
    if (closed.isEmpty())
        return;
    // The tab comes back in the first free slot, never over a page still shown.
    const int free = m_pool.firstHiddenSlot();
    // 0 means no hidden slot. The closed tab stays in the list for a later attempt.
    if (free == 0) {
        m_accounting.reportNoFreeSlot();
        return;
    }
    const ClosedTabs::Tab tab = closed.takeLast();
    // Ending any pending single page first clears a new-window request, so the explicit slot
    // decides where the tab goes.
    m_accounting.endSinglePage();
    // The tab comes back with its own caption and title setting, and always in front.
    openSinglePage(tab.address, tab.caption, tab.showsTitle, false, free);
}

void BrowserCommands::zoomPage(int direction)
{
    const int slot = frontSlot();
    if (slot == 0)
        return;
    WebBrowser* browser = m_pool.browser(slot);
    // Direction 0 returns the page to factor 1.0. Otherwise PageKeys::nextZoom steps from the
    // current factor in the given direction.
    browser->setZoomFactor(direction == 0 ? 1.0
                                          : PageKeys::nextZoom(browser->zoomFactor(), direction));
}

void BrowserCommands::OpenInDefaultBrowserExecute()
{
    const int slot = frontSlot();
    if (slot == 0)
        return;
    const QUrl address = m_pool.slotAddress(slot);
    // A slot with no address hands nothing to the desktop.
    if (address.isEmpty())
        return;
    // Where the user's logins and bookmarks are. A desktop that cannot open it is said so, with
    // the address to copy.
    if (!QDesktopServices::openUrl(address))
        MessageBoxes::showError(m_dialogParent,
                                QStringLiteral("The desktop could not open the address in a "
                                               "browser:\n") +
                                    address.toString());
}

void BrowserCommands::CopyPageAddressExecute()
{
    if (const int slot = frontSlot())
        QGuiApplication::clipboard()->setText(
            m_pool.slotAddress(slot).toString(QUrl::FullyEncoded));
}

void BrowserCommands::allTabsClosed()
{
    // trigger runs StopAllExecute only while Stop All is still enabled. Stop All and Close All are
    // then disabled together before the run is completed.
    m_stopAll->trigger();
    m_closeAll->setEnabled(false);
    m_stopAll->setEnabled(false);
    m_accounting.CompleteRun();
}
