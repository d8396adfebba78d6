#include "browser/BrowserCommands.h"

#include "browser/FindBar.h"
#include "browser/RunAccounting.h"
#include "browser/SlotPool.h"
#include "browser/TFileForm.h"
#include "browser/TWForm.h"
#include "browser/WebBrowser.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

BrowserCommands::BrowserCommands(SlotPool& pool, RunAccounting& accounting, QWidget* dialogParent)
    : QObject(dialogParent), m_pool(pool), m_accounting(accounting), m_dialogParent(dialogParent)
{
    m_stop = makeAction("Stop", QStringLiteral("&Stop"), &BrowserCommands::StopExecute);
    m_stopAll =
        makeAction("StopAll", QStringLiteral("Stop &All"), &BrowserCommands::StopAllExecute);
    m_closeAll =
        makeAction("CloseAll", QStringLiteral("&Close All"), &BrowserCommands::CloseAllExecute);
    m_goBack = makeAction("GoBack", QStringLiteral("&Back"), &BrowserCommands::GoBackExecute);
    m_goForward =
        makeAction("GoForward", QStringLiteral("&Forward"), &BrowserCommands::GoForwardExecute);
    m_refresh = makeAction("Refresh", QStringLiteral("&Refresh"), &BrowserCommands::RefreshExecute);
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

    m_findBar = new FindBar(m_pool);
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
    for (QAction* action : {m_closeTab, m_nextTab, m_previousTab, m_findInPage})
        action->setShortcutContext(Qt::WindowShortcut);
    m_dialogParent->addActions({m_closeTab, m_nextTab, m_previousTab, m_findInPage});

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
    return m_pool.isHidden() ? 0 : m_pool.activeSlot();
}

void BrowserCommands::StopExecute()
{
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

void BrowserCommands::openSinglePage(const QString& address)
{
    const int slot = m_accounting.beginSinglePage(m_pool.activeSlot(), address);
    m_pool.OpenInSlot(address, address);
    m_pool.showTitleInTab(slot);
    m_pool.show();
}

void BrowserCommands::OpenWebPageExecute()
{
    {
        TWForm form(m_dialogParent);
        form.Label1()->setText(QStringLiteral("Open URL:"));
        form.setWindowTitle(QStringLiteral("Please specify URL"));
        form.Edit1()->setText(QStringLiteral("http://"));
        if (form.exec() == QDialog::Accepted)
            openSinglePage(form.Edit1()->text());
    }
    m_accounting.endSinglePage();
}

void BrowserCommands::OpenFileExecute()
{
    {
        TFileForm form(m_dialogParent);
        if (form.exec() == QDialog::Accepted)
            openSinglePage(form.File()->text());
    }
    m_accounting.endSinglePage();
}

void BrowserCommands::NewWndOpenWebPageExecute()
{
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
    m_accounting.requestNewWindow(m_pool.visibleTabCount());
    openSinglePage(address);
    m_accounting.endSinglePage();
}

void BrowserCommands::StopAllExecute()
{
    m_pool.stopAllBrowsers();
    m_accounting.StopAll();
}

void BrowserCommands::CloseAllExecute()
{
    m_pool.CloseAll();
    EnableBrowserActions(false);
}

void BrowserCommands::openLinkInNewTab(const QUrl& url)
{
    const QString address = url.toString();
    m_accounting.requestNewWindow(m_pool.visibleTabCount());
    const int slot = m_accounting.beginSinglePage(m_pool.activeSlot(), address);
    if (slot > SlotPool::SlotCount) {
        m_accounting.reportNoFreeSlot();
    } else {
        m_pool.OpenInSlot(address, address);
        m_pool.showTitleInTab(slot);
        m_pool.show();
    }
    m_accounting.endSinglePage();
}

void BrowserCommands::CopyPageAddressExecute()
{
    if (const int slot = frontSlot())
        QGuiApplication::clipboard()->setText(
            m_pool.slotAddress(slot).toString(QUrl::FullyEncoded));
}

void BrowserCommands::allTabsClosed()
{
    m_stopAll->trigger();
    m_closeAll->setEnabled(false);
    m_stopAll->setEnabled(false);
    m_accounting.CompleteRun();
}
