/*
 * Builds the main window's actions, menu bar, two tool bars and tray icon, all parented to the
 * window. The subsystems' actions arrive through Commands and are placed beside the window's own,
 * so one QAction can appear in several menus and bars. Apart from the edit commands, the tray's
 * Open Web Page and the tray menu's refresh, connecting actions to handlers is left to the window.
 */
#include "app/MainMenus.h"

#include "browser/BrowserCommands.h"
#include "platform/SchemeColours.h"
#include "shell/AppIcons.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>

namespace
{
// The platform's edit command on whichever edit control has the focus.
void editCommand(const char* slot)
{
    // A combo's typing goes into its line edit, so the slot is invoked on that line edit rather
    // than on the combo itself.
    QWidget* focus = QApplication::focusWidget();
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit())
        focus = combo->lineEdit();
    // With no focus widget, nothing happens. invokeMethod looks the slot up by name, so on a
    // focused widget that lacks cut, copy or paste the call fails and nothing is edited.
    if (focus)
        QMetaObject::invokeMethod(focus, slot);
}
} // namespace

MainMenus::MainMenus(QMainWindow& window, const Commands& commands)
    : QObject(&window), m_window(window), m_commands(commands)
{
    // The order is required. Every later step looks actions up through action(), which returns
    // null until createActions has filled the array. buildMenuBar creates the search popup and web
    // sets menus that buildToolBars attaches to buttons.
    createActions();
    buildMenuBar();
    buildToolBars();
    buildTray();
}

void MainMenus::createActions()
{
    // One action per MainAction value. Each is owned by the window, not by this object.
    for (int id = 0; id < MainActionCount; ++id)
        m_actions[id] = createMainAction(static_cast<MainAction>(id), &m_window);
    const std::pair<MainAction, const char*> edits[] = {{MainAction::EditCut1, "cut"},
                                                        {MainAction::EditCopy1, "copy"},
                                                        {MainAction::EditPaste1, "paste"}};
    // The lambda keeps the slot name, a string literal, so it stays valid after the loop.
    for (const auto& [id, slot] : edits)
        connect(action(id), &QAction::triggered, this, [slot] { editCommand(slot); });
    // Their keys work anywhere in the window.
    m_window.addAction(action(MainAction::FocusSearchField));
}

void MainMenus::buildMenuBar()
{
    BrowserCommands& browser = m_commands.browser;
    QMenuBar* bar = m_window.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(action(MainAction::NewSearch));
    file->addSeparator();
    // Kept as a member because the web set menus fill it later; it is left empty here.
    m_organizeSitesSets1 = file->addMenu(QStringLiteral("&Open Web Set"));
    m_organizeSitesSets1->setObjectName(QStringLiteral("OrganizeSitesSets1"));
    QMenu* openPage = file->addMenu(QStringLiteral("&Open Web Page"));
    QMenu* inNew = openPage->addMenu(QStringLiteral("in &New Window"));
    inNew->addAction(browser.NewWndOpenWebPage());
    inNew->addAction(browser.NewWndOpenFile());
    QMenu* inCurrent = openPage->addMenu(QStringLiteral("in Current Window"));
    inCurrent->addAction(browser.OpenWebPage());
    inCurrent->addAction(browser.OpenFile());
    file->addSeparator();
    file->addAction(action(MainAction::Hide));
    file->addAction(action(MainAction::Exit));

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addAction(action(MainAction::EditCut1));
    edit->addAction(action(MainAction::EditCopy1));
    edit->addAction(action(MainAction::EditPaste1));
    edit->addSeparator();
    edit->addAction(browser.CopyPageAddress());
    edit->addAction(browser.FindInPage());
    edit->addAction(m_commands.findInPages);
    edit->addAction(browser.FindNext());
    edit->addAction(browser.FindPrevious());

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->addAction(action(MainAction::ViewSearchCategories));
    view->addAction(action(MainAction::ViewAddressBar));
    view->addSeparator();
    view->addAction(m_commands.highlightSearchWords);
    view->addAction(m_commands.sideBySide);

    QMenu* act = bar->addMenu(QStringLiteral("&Action"));
    // These six browser actions also go on ToolBar1. A QAction shown in several places keeps one
    // state, so disabling one greys it in the menu and on the tool bar alike.
    for (QAction* a : {browser.GoBack(), browser.GoForward(), browser.Refresh(), browser.Stop(),
                       browser.StopAll(), browser.CloseAll()})
        act->addAction(a);
    act->addSeparator();
    // AddSiteEngine sits in both the Action and Tools menus and starts disabled from
    // createMainAction.
    act->addAction(action(MainAction::AddSiteEngine));
    act->addSeparator();
    for (QAction* a :
         {browser.CloseTab(), browser.ReopenClosedTab(), browser.NextTab(), browser.PreviousTab()})
        act->addAction(a);
    act->addSeparator();
    for (QAction* a : {browser.ZoomIn(), browser.ZoomOut(), browser.ZoomReset()})
        act->addAction(a);
    act->addSeparator();
    act->addAction(browser.OpenInDefaultBrowser());
    act->addSeparator();
    act->addAction(m_commands.runDetails);

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->addAction(action(MainAction::CheckUpdate));
    tools->addSeparator();
    tools->addAction(action(MainAction::CustomizeSitesSets1));
    tools->addAction(action(MainAction::CustomizeSearch));
    tools->addAction(action(MainAction::ImportEngines));
    tools->addAction(action(MainAction::AddSiteEngine));
    tools->addSeparator();
    tools->addAction(action(MainAction::Options));
    // aa1 is placed in the menu but was made invisible at creation, so it does not show.
    tools->addAction(action(MainAction::aa1));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(action(MainAction::Help2));
    help->addAction(action(MainAction::Visitwebsite1));
    help->addSeparator();
    help->addAction(action(MainAction::About));

    // Parented to the window but kept out of the menu bar. They open from tool bar buttons and
    // must exist before buildToolBars attaches them.
    m_webSetsMenu = new QMenu(&m_window);
    m_webSetsMenu->setObjectName(QStringLiteral("WebSetsMenu"));

    m_searchPopup = new QMenu(&m_window);
    m_searchPopup->setObjectName(QStringLiteral("SearchPopup"));
    m_searchPopup->addAction(action(MainAction::NewSearch));
    m_searchPopup->addAction(action(MainAction::SearchTheWeb));
    // Its shortcut works anywhere in the window.
    m_window.addAction(action(MainAction::SearchTheWeb));
}

void MainMenus::buildToolBars()
{
    BrowserCommands& browser = m_commands.browser;
    m_toolBar1 = m_window.addToolBar(QStringLiteral("ToolBar1"));
    m_toolBar1->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar1->setMovable(false);
    // The tool bar icons are set only through this callback handed to SchemeColours::follow;
    // nothing in this file calls setToolBarIcons directly.
    SchemeColours::follow(m_toolBar1, [this] { setToolBarIcons(); });

    auto addWithMenu = [this](QAction* a, QMenu* menu) {
        m_toolBar1->addAction(a);
        // widgetForAction gives the widget the tool bar made for the action. When that widget is
        // not a QToolButton, the cast yields null and no menu is attached.
        if (auto* button = qobject_cast<QToolButton*>(m_toolBar1->widgetForAction(a))) {
            button->setMenu(menu);
            // MenuButtonPopup: pressing the button runs the action, and its arrow part opens the
            // menu.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
    addWithMenu(action(MainAction::NewSearch), m_searchPopup);
    addWithMenu(action(MainAction::CustomizeSitesSets1), m_webSetsMenu);
    m_toolBar1->addSeparator();
    for (QAction* a : {browser.GoBack(), browser.GoForward(), browser.Refresh(), browser.Stop(),
                       browser.StopAll(), browser.CloseAll()})
        m_toolBar1->addAction(a);
    m_toolBar1->addSeparator();
    m_toolBar1->addSeparator();
    m_toolBar1->addAction(action(MainAction::Options));

    // The break puts the quick search bar on its own row below ToolBar1.
    m_window.addToolBarBreak();
    m_quickSearchBar = m_window.addToolBar(QStringLiteral("QuickSearchBar"));
    m_quickSearchBar->setObjectName(QStringLiteral("QuickSearchBar"));
    m_quickSearchBar->setMovable(false);
    m_quickSearchBar->addWidget(new QLabel(QStringLiteral(" Quick SearchBar  "), &m_window));
    auto* searchFor = new QLabel(QStringLiteral("Search for "), &m_window);
    m_quickSearchBar->addWidget(searchFor);
    m_edit1 = new QLineEdit(&m_window);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    // Screen readers name the bar's fields after the words beside them.
    m_edit1->setAccessibleName(QStringLiteral("Search for"));
    searchFor->setBuddy(m_edit1);
    m_edit1->setMinimumWidth(220);
    m_quickSearchBar->addWidget(m_edit1);
    auto* in = new QLabel(QStringLiteral(" in "), &m_window);
    m_quickSearchBar->addWidget(in);
    m_combo = new QComboBox(&m_window);
    m_combo->setObjectName(QStringLiteral("Combo"));
    m_combo->setAccessibleName(QStringLiteral("Profile"));
    in->setBuddy(m_combo);
    // The combo starts with no items; setEditText only fills the edit field.
    m_combo->setEditable(true);
    m_combo->setEditText(QStringLiteral("THE WEB"));
    m_combo->setMinimumWidth(140);
    m_quickSearchBar->addWidget(m_combo);
    // Not connected here; the window gives the button its handler.
    m_bitBtn1 = new QPushButton(QStringLiteral("Search"), &m_window);
    m_bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    m_quickSearchBar->addWidget(m_bitBtn1);
}

void MainMenus::setToolBarIcons()
{
    BrowserCommands& browser = m_commands.browser;
    const QStyle* s = m_window.style();
    // A style's pictures are drawn for a light tool bar; on a dark one, a dark picture is turned
    // light.
    const QColor background = m_toolBar1->palette().color(m_toolBar1->backgroundRole());
    const std::pair<QAction*, QStyle::StandardPixmap> icons[] = {
        {action(MainAction::NewSearch), QStyle::SP_FileDialogContentsView},
        {action(MainAction::CustomizeSitesSets1), QStyle::SP_DirHomeIcon},
        {browser.GoBack(), QStyle::SP_ArrowBack},
        {browser.GoForward(), QStyle::SP_ArrowForward},
        {browser.Refresh(), QStyle::SP_BrowserReload},
        {browser.Stop(), QStyle::SP_BrowserStop},
        {browser.StopAll(), QStyle::SP_MediaStop},
        {browser.CloseAll(), QStyle::SP_DialogCloseButton},
        {action(MainAction::Options), QStyle::SP_FileDialogDetailedView}};
    // The style is read on each call, so a rerun picks up its current pictures.
    // SchemeColours::visibleOn then adapts each picture to the background.
    for (const auto& [a, picture] : icons)
        a->setIcon(SchemeColours::visibleOn(s->standardIcon(picture), background));
}

void MainMenus::buildTray()
{
    BrowserCommands& browser = m_commands.browser;
    // The tray icon uses the program's icon and belongs to the window.
    m_tray = new QSystemTrayIcon(AppIcons::programIcon(), &m_window);
    m_tray->setObjectName(QStringLiteral("Tray"));
    m_tray->setToolTip(QStringLiteral("tavrilon-Idle"));
    m_trayPopup = new QMenu(&m_window);
    m_trayPopup->setObjectName(QStringLiteral("TrayPopup"));
    // What people reach for from the tray first; its key is shown beside it.
    m_trayPopup->addAction(action(MainAction::SearchTheWeb));
    m_trayPopup->addAction(action(MainAction::NewSearch));
    QAction* openPage = action(MainAction::TrayOpenWebPage);
    // Chains triggered to trigger, so choosing it runs whatever is connected to the browser's
    // OpenWebPage action.
    connect(openPage, &QAction::triggered, browser.OpenWebPage(), &QAction::trigger);
    m_trayPopup->addAction(openPage);
    m_openWebSet1 = m_trayPopup->addMenu(QStringLiteral("&Open Web Set"));
    m_openWebSet1->setObjectName(QStringLiteral("OpenWebSet1"));
    m_trayPopup->addSeparator();
    m_trayPopup->addAction(browser.StopAll());
    m_trayPopup->addAction(browser.CloseAll());
    m_trayPopup->addSeparator();
    m_trayPopup->addAction(action(MainAction::Options));
    m_trayPopup->addAction(action(MainAction::TrayHide));
    m_trayPopup->addAction(action(MainAction::Show));
    m_trayPopup->addAction(action(MainAction::CheckUpdate));
    m_trayPopup->addAction(action(MainAction::Exit));
    // Refreshed each time the menu opens, because the window may have been hidden, shown or
    // minimised since the last time.
    connect(m_trayPopup, &QMenu::aboutToShow, this, &MainMenus::updateTrayPopup);
    // Called once now, so the entry's state is right even before the menu first opens.
    updateTrayPopup();
    m_tray->setContextMenu(m_trayPopup);
    m_tray->show();
}

void MainMenus::updateTrayPopup()
{
    // A minimised window counts as not shown. Example: window minimised gives shown false, so the
    // entry is hidden. A shown window with no system tray available also hides it.
    const bool shown = m_window.isVisible() && !m_window.isMinimized();
    action(MainAction::TrayHide)->setVisible(shown && QSystemTrayIcon::isSystemTrayAvailable());
}
