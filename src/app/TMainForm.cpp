#include "app/TMainForm.h"

#include "app/ClipboardSearch.h"
#include "app/HotKeyHint.h"
#include "app/TSplashForm.h"
#include "app/TavrilonApplication.h"
#include "app/TrayWatch.h"
#include "browser/BrowserCommands.h"
#include "browser/EngineFigures.h"
#include "browser/FindInPagesBar.h"
#include "browser/QueryHighlighter.h"
#include "browser/RunAccounting.h"
#include "browser/RunDetailsCommand.h"
#include "browser/SideBySideView.h"
#include "browser/SlotPool.h"
#include "browser/StatusDisplay.h"
#include "browser/WebBrowser.h"
#include "browser/WindowPlacementKeeper.h"
#include "catalogue/DataModule.h"
#include "editing/EngineImportPlan.h"
#include "editing/OpenSearchDescription.h"
#include "editing/TEngForm.h"
#include "editing/TEngOrganizeForm.h"
#include "editing/TImportForm.h"
#include "editing/UrlTemplate.h"
#include "platform/AppError.h"
#include "platform/DesktopShortcut.h"
#include "platform/ErrorGuard.h"
#include "platform/GlobalHotKeys.h"
#include "platform/KeyState.h"
#include "platform/MessageBoxes.h"
#include "platform/SchemeColours.h"
#include "platform/ProgramFolder.h"
#include "platform/SoundPlayer.h"
#include "search/SearchCategoriesPane.h"
#include "search/SearchEntryPoints.h"
#include "search/SearchRun.h"
#include "settings/SettingsStore.h"
#include "settings/TOptionsForm.h"
#include "shell/AppIcons.h"
#include "shell/CounterPing.h"
#include "shell/HelpFile.h"
#include "shell/LauncherEntry.h"
#include "shell/OutsideLinks.h"
#include "shell/TAboutForm.h"
#include "websets/WebSetCommands.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>

TMainForm::TMainForm(TavrilonApplication& application, TDM& dm, TSplashForm* splash)
    : QMainWindow(nullptr), m_application(application), m_dm(dm), m_splash(splash)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tavrilon 2000"));
    setWindowIcon(AppIcons::programIcon());
    resize(752, 480);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_accounting = std::make_unique<RunAccounting>(*this);
    buildCentralArea();
    m_commands = new BrowserCommands(*m_pool, *m_accounting, this);
    m_runDetails =
        new RunDetailsCommand({*m_pool, *m_accounting, m_status->StatusMemo(),
                               ProgramFolder::file(EngineFigures::fileName()),
                               [this](const QString& engine) {
                                   return m_pane->disableEngine(m_currentProfile, engine) > 0;
                               },
                               this},
                              this);
    m_highlighter = new QueryHighlighter(*m_pool, *m_accounting, this);
    m_findInPages = new FindInPagesBar(*m_pool);
    m_sideBySide = new SideBySideView(*m_pool);
    buildActions();
    buildMenus();
    buildToolBars();
    buildTray();
    buildSearch();
    buildWebSets();
    m_hotKeys = new GlobalHotKeys(this);
    connect(m_hotKeys, &GlobalHotKeys::hotKeyPressed, this,
            [this](int) { ErrorGuard::run(this, [this] { HotKeyPressed(); }); });
    m_clipboardSearch = new ClipboardSearch(
        this, [this] { ShowExecute(); },
        [this] { ErrorGuard::run(this, [this] { SearchTheWebExecute(); }); }, this);
    m_desktopShortcut = new DesktopShortcut(this);
    connect(m_desktopShortcut, &DesktopShortcut::activated, this,
            &TMainForm::searchClipboardFromOutside);
    connect(m_desktopShortcut, &DesktopShortcut::unavailable, this,
            [this] { ErrorGuard::run(this, [this] { explainMissingHotKey(); }); });
    connect(m_pool, &SlotPool::statusTextChange, m_status, &StatusDisplay::W1StatusTextChange);
    connect(qApp, &QCoreApplication::aboutToQuit, this,
            [this] { ErrorGuard::run(this, [&] { WindowPlacementKeeper::save(*this); }); });
}

TMainForm::~TMainForm()
{
    // FormDestroy: the hot keys go back to the system.
    m_hotKeys->unregisterAll();
}

bool TMainForm::terminating() const
{
    return m_application.terminating();
}

QAction* TMainForm::makeAction(const char* objectName, const QString& caption, bool enabled)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setEnabled(enabled);
    return action;
}

QAction* TMainForm::action(const QString& objectName) const
{
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

void TMainForm::buildActions()
{
    // Entries of features that are not part of this program yet are shown disabled.
    makeAction("NewSearch", QStringLiteral("&New Search..."));
    QAction* search = makeAction("SearchTheWeb", QStringLiteral("Search For Text From Clipboard"));
    search->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    search->setShortcutContext(Qt::WindowShortcut);
    connect(search, &QAction::triggered, this,
            ErrorGuard::slot(this, &TMainForm::SearchTheWebExecute));
    QAction* organize =
        makeAction("CustomizeSitesSets1", QStringLiteral("Organize Sites && Sets..."));
    organize->setIconText(QStringLiteral("Web Sets"));
    connect(organize, &QAction::triggered, this,
            [this, organize] { CustomizeSitesSets1Execute(organize); });
    connect(makeAction("Options", QStringLiteral("&Options...")), &QAction::triggered, this,
            ErrorGuard::slot(this, &TMainForm::OptionsExecute));
    connect(makeAction("CheckUpdate", QStringLiteral("Check For Updates...")), &QAction::triggered,
            this, ErrorGuard::slot(this, &TMainForm::CheckUpdateExecute));
    connect(makeAction("CustomizeSearch", QStringLiteral("Organize Search Categories...")),
            &QAction::triggered, this, ErrorGuard::slot(this, &TMainForm::CustomizeSearchExecute));
    connect(makeAction("ImportEngines", QStringLiteral("Import Engines...")), &QAction::triggered,
            this, [this] { ErrorGuard::run(this, [this] { ImportEnginesExecute(); }); });
    // Enabled while the page in front advertises an OpenSearch description.
    connect(makeAction("AddSiteEngine", QStringLiteral("Add This Site's Search Engine..."), false),
            &QAction::triggered, this,
            [this] { ErrorGuard::run(this, [this] { AddSiteEngineExecute(); }); });
    for (int slot = 1; slot <= SlotPool::SlotCount; ++slot)
        connect(m_pool->browser(slot), &WebBrowser::openSearchChange, this,
                &TMainForm::updateAddSiteEngine);
    connect(m_pool, &QTabWidget::currentChanged, this, &TMainForm::updateAddSiteEngine);
    // F1 belongs to the help entry; the about box keeps only its menu entry.
    QAction* help = makeAction("Help2", QStringLiteral("&Help"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, ErrorGuard::slot(this, &TMainForm::Help2Click));
    connect(makeAction("Visitwebsite1", QStringLiteral("Send Us Comments...")), &QAction::triggered,
            this, ErrorGuard::slot(this, &TMainForm::Visitwebsite1Click));
    connect(makeAction("About", QStringLiteral("&About Tavrilon 2000...")), &QAction::triggered,
            this, ErrorGuard::slot(this, &TMainForm::AboutExecute));
    QAction* setButton = makeAction("aa1", QStringLiteral("Set IE Button"));
    setButton->setVisible(false);
    connect(setButton, &QAction::triggered, this, ErrorGuard::slot(this, &TMainForm::aa1Click));

    connect(makeAction("Hide", QStringLiteral("&Hide In Tray")), &QAction::triggered, this,
            ErrorGuard::slot(this, &TMainForm::HideExecute));
    connect(makeAction("Show", QStringLiteral("&Show Application")), &QAction::triggered, this,
            ErrorGuard::slot(this, &TMainForm::bringToFront));
    // The tray menu's way into hiding, there while the window is shown.
    connect(makeAction("TrayHide", QStringLiteral("&Hide In Tray")), &QAction::triggered, this,
            ErrorGuard::slot(this, &TMainForm::HideExecute));
    // Where the typing goes, as in browsers: Ctrl+L, Alt+D and F6 go to the "Search for" field.
    QAction* focusSearch = makeAction("FocusSearchField", QStringLiteral("Search Field"));
    focusSearch->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_L),
                               QKeySequence(Qt::ALT | Qt::Key_D), QKeySequence(Qt::Key_F6)});
    focusSearch->setShortcutContext(Qt::WindowShortcut);
    connect(focusSearch, &QAction::triggered, this,
            ErrorGuard::slot(this, &TMainForm::focusSearchField));
    addAction(focusSearch);
    connect(makeAction("Exit", QStringLiteral("Exit")), &QAction::triggered, this,
            ErrorGuard::slot(this, &TMainForm::ExitExecute));
    QAction* viewCategories =
        makeAction("ViewSearchCategories", QStringLiteral("&Search Categories"));
    viewCategories->setCheckable(true);
    viewCategories->setChecked(true);
    connect(viewCategories, &QAction::triggered, this,
            ErrorGuard::slot(this, &TMainForm::ViewSearchCategoriesExecute));
    QAction* viewBar = makeAction("ViewAddressBar", QStringLiteral("&Quick SearchBar"));
    viewBar->setCheckable(true);
    viewBar->setChecked(true);
    connect(viewBar, &QAction::triggered, this,
            ErrorGuard::slot(this, &TMainForm::ViewAddressBarExecute));

    QAction* cut = makeAction("EditCut1", QStringLiteral("Cu&t"));
    cut->setShortcut(QKeySequence::Cut);
    connect(cut, &QAction::triggered, this, [this] { editCommand("cut"); });
    QAction* copy = makeAction("EditCopy1", QStringLiteral("&Copy"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [this] { editCommand("copy"); });
    QAction* paste = makeAction("EditPaste1", QStringLiteral("&Paste"));
    paste->setShortcut(QKeySequence::Paste);
    connect(paste, &QAction::triggered, this, [this] { editCommand("paste"); });
    for (QAction* a : {cut, copy, paste})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

void TMainForm::editCommand(const char* slot)
{
    // The platform's edit commands on whichever edit control has the focus.
    QWidget* focus = QApplication::focusWidget();
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit())
        focus = combo->lineEdit();
    if (focus)
        QMetaObject::invokeMethod(focus, slot);
}

void TMainForm::buildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(action("NewSearch"));
    file->addSeparator();
    m_organizeSitesSets1 = file->addMenu(QStringLiteral("&Open Web Set"));
    m_organizeSitesSets1->setObjectName(QStringLiteral("OrganizeSitesSets1"));
    QMenu* openPage = file->addMenu(QStringLiteral("&Open Web Page"));
    QMenu* inNew = openPage->addMenu(QStringLiteral("in &New Window"));
    inNew->addAction(m_commands->NewWndOpenWebPage());
    inNew->addAction(m_commands->NewWndOpenFile());
    QMenu* inCurrent = openPage->addMenu(QStringLiteral("in Current Window"));
    inCurrent->addAction(m_commands->OpenWebPage());
    inCurrent->addAction(m_commands->OpenFile());
    file->addSeparator();
    file->addAction(action("Hide"));
    file->addAction(action("Exit"));

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addAction(action("EditCut1"));
    edit->addAction(action("EditCopy1"));
    edit->addAction(action("EditPaste1"));
    edit->addSeparator();
    edit->addAction(m_commands->CopyPageAddress());
    edit->addAction(m_commands->FindInPage());
    edit->addAction(m_findInPages->action());
    edit->addAction(m_commands->FindNext());
    edit->addAction(m_commands->FindPrevious());

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->addAction(action("ViewSearchCategories"));
    view->addAction(action("ViewAddressBar"));
    view->addSeparator();
    view->addAction(m_highlighter->action());
    view->addAction(m_sideBySide->action());

    QMenu* act = bar->addMenu(QStringLiteral("&Action"));
    for (QAction* a : {m_commands->GoBack(), m_commands->GoForward(), m_commands->Refresh(),
                       m_commands->Stop(), m_commands->StopAll(), m_commands->CloseAll()})
        act->addAction(a);
    act->addSeparator();
    act->addAction(action("AddSiteEngine"));
    act->addSeparator();
    for (QAction* a : {m_commands->CloseTab(), m_commands->ReopenClosedTab(), m_commands->NextTab(),
                       m_commands->PreviousTab()})
        act->addAction(a);
    act->addSeparator();
    for (QAction* a : {m_commands->ZoomIn(), m_commands->ZoomOut(), m_commands->ZoomReset()})
        act->addAction(a);
    act->addSeparator();
    act->addAction(m_commands->OpenInDefaultBrowser());
    act->addSeparator();
    act->addAction(m_runDetails->action());

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->addAction(action("CheckUpdate"));
    tools->addSeparator();
    tools->addAction(action("CustomizeSitesSets1"));
    tools->addAction(action("CustomizeSearch"));
    tools->addAction(action("ImportEngines"));
    tools->addAction(action("AddSiteEngine"));
    tools->addSeparator();
    tools->addAction(action("Options"));
    tools->addAction(action("aa1"));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(action("Help2"));
    help->addAction(action("Visitwebsite1"));
    help->addSeparator();
    help->addAction(action("About"));

    m_webSetsMenu = new QMenu(this);
    m_webSetsMenu->setObjectName(QStringLiteral("WebSetsMenu"));

    m_searchPopup = new QMenu(this);
    m_searchPopup->setObjectName(QStringLiteral("SearchPopup"));
    m_searchPopup->addAction(action("NewSearch"));
    m_searchPopup->addAction(action("SearchTheWeb"));
    addAction(action("SearchTheWeb")); // its shortcut works anywhere in the window
}

void TMainForm::buildToolBars()
{
    m_toolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    m_toolBar1->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar1->setMovable(false);
    SchemeColours::follow(m_toolBar1, [this] { setToolBarIcons(); });

    auto addWithMenu = [this](QAction* a, QMenu* menu) {
        m_toolBar1->addAction(a);
        if (auto* button = qobject_cast<QToolButton*>(m_toolBar1->widgetForAction(a))) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
    addWithMenu(action("NewSearch"), m_searchPopup);
    addWithMenu(action("CustomizeSitesSets1"), m_webSetsMenu);
    m_toolBar1->addSeparator();
    for (QAction* a : {m_commands->GoBack(), m_commands->GoForward(), m_commands->Refresh(),
                       m_commands->Stop(), m_commands->StopAll(), m_commands->CloseAll()})
        m_toolBar1->addAction(a);
    m_toolBar1->addSeparator();
    m_toolBar1->addSeparator();
    m_toolBar1->addAction(action("Options"));

    addToolBarBreak();
    m_quickSearchBar = addToolBar(QStringLiteral("QuickSearchBar"));
    m_quickSearchBar->setObjectName(QStringLiteral("QuickSearchBar"));
    m_quickSearchBar->setMovable(false);
    m_quickSearchBar->addWidget(new QLabel(QStringLiteral(" Quick SearchBar  "), this));
    auto* searchFor = new QLabel(QStringLiteral("Search for "), this);
    m_quickSearchBar->addWidget(searchFor);
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    // Screen readers name the bar's fields after the words beside them.
    m_edit1->setAccessibleName(QStringLiteral("Search for"));
    searchFor->setBuddy(m_edit1);
    m_edit1->setMinimumWidth(220);
    m_quickSearchBar->addWidget(m_edit1);
    auto* in = new QLabel(QStringLiteral(" in "), this);
    m_quickSearchBar->addWidget(in);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("Combo"));
    m_combo->setAccessibleName(QStringLiteral("Profile"));
    in->setBuddy(m_combo);
    m_combo->setEditable(true);
    m_combo->setEditText(QStringLiteral("THE WEB"));
    m_combo->setMinimumWidth(140);
    m_quickSearchBar->addWidget(m_combo);
    m_bitBtn1 = new QPushButton(QStringLiteral("Search"), this);
    m_bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    m_quickSearchBar->addWidget(m_bitBtn1);
}

void TMainForm::setToolBarIcons()
{
    const QStyle* s = style();
    // A style's pictures are drawn for a light tool bar; on a dark one, a dark picture is turned
    // light.
    const QColor background = m_toolBar1->palette().color(m_toolBar1->backgroundRole());
    const std::pair<QAction*, QStyle::StandardPixmap> icons[] = {
        {action("NewSearch"), QStyle::SP_FileDialogContentsView},
        {action("CustomizeSitesSets1"), QStyle::SP_DirHomeIcon},
        {m_commands->GoBack(), QStyle::SP_ArrowBack},
        {m_commands->GoForward(), QStyle::SP_ArrowForward},
        {m_commands->Refresh(), QStyle::SP_BrowserReload},
        {m_commands->Stop(), QStyle::SP_BrowserStop},
        {m_commands->StopAll(), QStyle::SP_MediaStop},
        {m_commands->CloseAll(), QStyle::SP_DialogCloseButton},
        {action("Options"), QStyle::SP_FileDialogDetailedView}};
    for (const auto& [a, picture] : icons)
        a->setIcon(SchemeColours::visibleOn(s->standardIcon(picture), background));
}

void TMainForm::buildCentralArea()
{
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    m_splitter1 = new QSplitter(Qt::Vertical, central);
    m_splitter1->setObjectName(QStringLiteral("Splitter1"));
    outer->addWidget(m_splitter1);

    // While the page area is hidden, a splitter takes the left pane's width limit as its own and
    // hands it on to the splitter around it; a plain holder stops it there, so the status memo
    // below keeps the window's width.
    auto* paneHolder = new QWidget(m_splitter1);
    auto* holderLayout = new QHBoxLayout(paneHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    auto* middle = new QSplitter(Qt::Horizontal, paneHolder);
    holderLayout->addWidget(middle, 1);
    // The stretch takes only what the splitter cannot, keeping the pane on the left.
    holderLayout->addStretch(0);
    middle->setObjectName(QStringLiteral("PaneSplitter"));
    m_panelWWWLeft = new QWidget(middle);
    m_panelWWWLeft->setObjectName(QStringLiteral("PanelWWWLeft"));
    m_panelWWWLeft->setMinimumWidth(105);
    m_panelWWWLeft->setMaximumWidth(300);
    auto* left = new QVBoxLayout(m_panelWWWLeft);
    left->setContentsMargins(2, 2, 2, 2);
    auto* heading = new QLabel(QStringLiteral("Search engines"), m_panelWWWLeft);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    left->addWidget(heading);
    m_sites = new QTreeWidget(m_panelWWWLeft);
    m_sites->setObjectName(QStringLiteral("Sites"));
    m_sites->setAccessibleName(QStringLiteral("Search engines"));
    heading->setBuddy(m_sites);
    m_sites->setHeaderHidden(true);
    left->addWidget(m_sites, 1);
    m_panelStatus = new QLabel(QStringLiteral("Loading..."), m_panelWWWLeft);
    m_panelStatus->setObjectName(QStringLiteral("PanelStatus"));
    m_panelStatus->setFrameShape(QFrame::Panel);
    m_panelStatus->setFrameShadow(QFrame::Sunken);
    left->addWidget(m_panelStatus);
    // The counter pings go through a browser nobody sees.
    m_hits = new WebBrowser(m_panelWWWLeft);
    m_hits->setObjectName(QStringLiteral("HITS"));
    m_hits->setFixedSize(0, 0);
    m_hits->hide();

    m_pool = new SlotPool(*m_accounting, middle);
    m_pool->setObjectName(QStringLiteral("PageControl1"));
    m_pool->setAccessibleName(QStringLiteral("Result pages"));
    middle->addWidget(m_panelWWWLeft);
    middle->addWidget(m_pool);
    middle->setStretchFactor(1, 1);
    middle->setSizes({146, 600});
    middle->setCollapsible(0, false);

    m_statsPanel = new QWidget(m_splitter1);
    m_statsPanel->setObjectName(QStringLiteral("StatsPanel"));
    m_statsPanel->setMinimumHeight(25);
    m_splitter1->addWidget(paneHolder);
    m_splitter1->addWidget(m_statsPanel);
    m_splitter1->setStretchFactor(0, 1);
    m_splitter1->setSizes({330, 60});
    m_splitter1->setCollapsible(1, false);
    setCentralWidget(central);

    m_status = new StatusDisplay(statusBar(), m_statsPanel);
    auto* stats = new QVBoxLayout(m_statsPanel);
    stats->setContentsMargins(0, 0, 0, 0);
    stats->addWidget(m_status->StatusMemo());
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
}

void TMainForm::buildTray()
{
    m_tray = new QSystemTrayIcon(AppIcons::programIcon(), this);
    m_tray->setObjectName(QStringLiteral("Tray"));
    m_tray->setToolTip(QStringLiteral("tavrilon-Idle"));
    m_trayPopup = new QMenu(this);
    m_trayPopup->setObjectName(QStringLiteral("TrayPopup"));
    // What people reach for from the tray first; its key is shown beside it.
    m_trayPopup->addAction(action("SearchTheWeb"));
    m_trayPopup->addAction(action("NewSearch"));
    QAction* openPage = makeAction("TrayOpenWebPage", QStringLiteral("Open Web Page..."));
    connect(openPage, &QAction::triggered, m_commands->OpenWebPage(), &QAction::trigger);
    m_trayPopup->addAction(openPage);
    m_openWebSet1 = m_trayPopup->addMenu(QStringLiteral("&Open Web Set"));
    m_openWebSet1->setObjectName(QStringLiteral("OpenWebSet1"));
    m_trayPopup->addSeparator();
    m_trayPopup->addAction(m_commands->StopAll());
    m_trayPopup->addAction(m_commands->CloseAll());
    m_trayPopup->addSeparator();
    m_trayPopup->addAction(action("Options"));
    m_trayPopup->addAction(action("TrayHide"));
    m_trayPopup->addAction(action("Show"));
    m_trayPopup->addAction(action("CheckUpdate"));
    m_trayPopup->addAction(action("Exit"));
    connect(m_trayPopup, &QMenu::aboutToShow, this, &TMainForm::updateTrayPopup);
    updateTrayPopup();
    m_tray->setContextMenu(m_trayPopup);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            ErrorGuard::run(this, [this] { TrayClick(); });
    });
    m_tray->show();
    m_trayWatch = new TrayWatch(this);
    connect(m_trayWatch, &TrayWatch::trayLost, this,
            [this] { ErrorGuard::run(this, [this] { trayLost(); }); });
    // Hiding in a tray is offered only while there is one to come back from.
    action("Hide")->setEnabled(trayAvailable());
    connect(m_trayWatch, &TrayWatch::trayFound, this, [this] { action("Hide")->setEnabled(true); });
}

void TMainForm::buildSearch()
{
    m_pane = new SearchCategoriesPane(
        {m_sites, m_panelStatus, m_combo, m_pool},
        {action("NewSearch"), action("CustomizeSearch"), action("CheckUpdate")}, *this, m_dm, this);
    m_searchRun = std::make_unique<SearchRun>(
        SearchRun::Parts{*m_accounting, *this, *m_pool, *m_commands, *m_hits, *m_edit1, this,
                         [this] { return m_currentProfile; }, m_dm});
    SearchEntryPoints::Host host;
    host.searchTheWeb = [this] { SearchTheWebExecute(); };
    host.barProfileText = [this] { return m_combo->currentText(); };
    host.profiles = [this] {
        QStringList names;
        for (int i = 0; i < m_sites->topLevelItemCount(); ++i)
            names << m_sites->topLevelItem(i)->text(0);
        return names;
    };
    host.useProfile = [this](const QString& profile) { m_currentProfile = profile; };
    host.status = [this](int panel, const QString& text) { setStatusText(panel, text); };
    m_entryPoints = new SearchEntryPoints(m_edit1, m_bitBtn1, m_searchPopup, action("SearchTheWeb"),
                                          this, std::move(host));
    connect(action("NewSearch"), &QAction::triggered, m_entryPoints,
            [this] { ErrorGuard::run(this, [this] { m_entryPoints->NewSearchExecute(); }); });
}

void TMainForm::buildWebSets()
{
    WebSetRun::Parts run{*m_accounting, *this,
                         [this](const QString& address, const QString& caption) {
                             m_pool->OpenInSlot(address, caption);
                         },
                         [this] { m_pool->show(); },
                         [this](bool on) { m_commands->EnableBrowserActions(on); }};
    m_webSets = new WebSetCommands(
        {m_organizeSitesSets1, m_webSetsMenu, m_openWebSet1, action("CustomizeSitesSets1")},
        std::move(run), [this](QObject* sender) { CustomizeSitesSets1Execute(sender); },
        [this](const QString& name) { LaunchWebSet(name); }, this);
}

bool TMainForm::registerHotKeys()
{
    // Only the key that searches is taken from the other programs. Another program may hold it
    // already: it then never reaches us, and that is all.
    return m_hotKeys->registerHotKey(3, Qt::CTRL | Qt::SHIFT | Qt::Key_F12);
}

void TMainForm::FormCreate()
{
    ErrorGuard::run(this, [&] {
        WindowPlacementKeeper::restore(*this);
        m_helpFile = HelpFile::path();
        if (m_splash) {
            m_splash->setProgress(50);
            m_splash->setStep(QStringLiteral("Registering Ctrl+Shift+F12 hotkey..."));
        }
        m_pool->hide();
        m_pool->hideAllTabs();
        // Without the grab (Wayland, or the key is taken) the desktop may still give us the key.
        m_desktopShortcut->start(registerHotKeys());
        if (m_splash)
            m_splash->setProgress(85);
        m_status->setGaugeVisible(false);
        InitialSetup();
        loadEngineTree();
        m_webSets->BuildWebSetMenus();
        ApplyStartupSettings();
        if (m_splash) {
            m_splash->setProgress(99);
            m_splash->setProgress(100);
            m_splash->hide();
        }
        m_combo->setEditText(m_currentProfile);
        // The window opens with the typing going to the "Search for" field.
        m_focusFieldWhenActive = true;
        focusSearchField();
        sendLaunchPing();
    });
}

void TMainForm::InitialSetup()
{
    if (const std::optional<QString> stored = ReadDefaultProfile())
        m_currentProfile = *stored;
    if (m_currentProfile.isEmpty())
        m_currentProfile = QString::fromLatin1(Setting::DefaultProfile.emptyMeans);
    setStatusText(1, QStringLiteral("Actual profile is ") + m_currentProfile + u'.');
    WriteDefaultProfile(m_currentProfile);
    m_combo->setEditText(m_currentProfile);
    RegisterIEButton();
}

void TMainForm::loadEngineTree()
{
    m_pane->LoadEngineTree();
}

void TMainForm::ImportEnginesExecute()
{
    int result = QDialog::Rejected;
    {
        TImportForm dialog(m_dm, QDir::homePath(), m_currentProfile, this);
        result = dialog.exec();
    }
    if (result == QDialog::Accepted)
        loadEngineTree();
}

void TMainForm::updateAddSiteEngine()
{
    const WebBrowser* page = m_pool->browser(m_pool->activeSlot());
    action("AddSiteEngine")->setEnabled(page && !page->openSearchUrl().isEmpty());
}

void TMainForm::AddSiteEngineExecute()
{
    WebBrowser* page = m_pool->browser(m_pool->activeSlot());
    if (!page || page->openSearchUrl().isEmpty())
        return;
    const QUrl url = page->openSearchUrl();
    page->fetchText(url, [this, url](const QByteArray& text, const QString& failure) {
        ErrorGuard::run(this, [&] { addSiteEngine(url, text, failure); });
    });
}

void TMainForm::addSiteEngine(const QUrl& url, const QByteArray& text, const QString& failure)
{
    const QString address = url.toString();
    if (!failure.isEmpty())
        throw AppError(QStringLiteral("Cannot read the search engine description %1: %2")
                           .arg(address, failure));
    const ImportedEngine engine = OpenSearchDescription::parse(text, address);
    const bool post = engine.method == u"POST";
    TEngForm form(this);
    form.setWindowTitle(QStringLiteral("Add This Site's Search Engine..."));
    form.BitBtn3()->setText(QStringLiteral("&Add"));
    form.Edit1()->setText(engine.name);
    const UrlTemplate::Parts parts = UrlTemplate::split(engine.urlTemplate);
    form.Edit2()->setText(parts.before);
    form.Edit3()->setText(parts.after);
    form.setQueryInForm(post);
    QStringList profiles;
    for (int r = 0; r < m_dm.SearchEnginesT.RecordCount(); ++r)
        profiles << m_dm.SearchEnginesT.AsString(r, EngineField::Profile);
    profiles.removeDuplicates();
    form.showPlacement(profiles, m_currentProfile, QStringLiteral("Added Engines"));
    if (form.exec() != QDialog::Accepted)
        return;
    ImportedEngine added = engine;
    added.name = ImportRules::engineName(form.Edit1()->text());
    added.urlTemplate = post ? form.Edit2()->text() + form.Edit3()->text()
                             : UrlTemplate::make(form.Edit2()->text(), form.Edit3()->text());
    const QString profile = form.ProfileBox()->currentText();
    const QString category = form.CategoryEdit()->text();
    const EngineImportPlan::Plan done = EngineImportPlan::apply(m_dm, profile, category, {added});
    loadEngineTree();
    if (!done.doubles.isEmpty())
        MessageBoxes::showInformation(
            this, QStringLiteral("%1 is already in the category %2 of the profile %3.")
                      .arg(added.name, category, profile));
}

void TMainForm::CustomizeSearchExecute()
{
    {
        TEngOrganizeForm organizer(m_dm, this);
        organizer.setStatusMemo([this](const QString& line) { addStatusMemoLine(line); });
        organizer.exec();
    }
    // However the organizer closed, the tree shows what engines.dat holds now.
    ErrorGuard::run(this, [&] { loadEngineTree(); });
}

void TMainForm::ApplyStartupSettings()
{
    if (SettingIsYes(Setting::SetLaunch)) {
        const QString setName = SettingText(Setting::SetName);
        if (!setName.isEmpty())
            LaunchWebSet(setName);
    }
    if (SettingIsYes(Setting::StayTop))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (!SettingIsYes(Setting::HideInTray))
        m_minimizeToTray = false;
    if (SettingIsYes(Setting::OpenMax))
        setWindowState(windowState() | Qt::WindowMaximized);
    const bool bar = SettingIsYes(Setting::QuickSearchBar);
    m_quickSearchBar->setVisible(bar);
    action("ViewAddressBar")->setChecked(bar);
    const bool categories = SettingIsYes(Setting::SearchCategories);
    m_panelWWWLeft->setVisible(categories);
    action("ViewSearchCategories")->setChecked(categories);
    update();
}

void TMainForm::sendLaunchPing()
{
    const QString address = CounterPing::address(CounterPing::LaunchPath);
    if (!address.isEmpty())
        m_hits->Navigate(address);
}

bool TMainForm::trayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TMainForm::explainMissingTray()
{
    if (m_missingTrayExplained)
        return;
    m_missingTrayExplained = true;
    setStatusText(1, QStringLiteral("No notification area: the window stays on the taskbar."));
}

void TMainForm::explainMissingHotKey()
{
    // A status bar panel is too narrow for the command to bind: the log shows it whole.
    const QString hint = HotKeyHint::text(QCoreApplication::applicationFilePath());
    addStatusMemoLine(hint);
    if (!HotKeyHint::due())
        return;
    if (trayAvailable())
        m_tray->showMessage(HotKeyHint::Title, hint, AppIcons::programIcon());
    else
        MessageBoxes::showInformationWithoutWaiting(this, hint);
    HotKeyHint::markShown();
}

void TMainForm::trayLost()
{
    action("Hide")->setEnabled(false);
    // A window hidden in a tray that went away would have no way back.
    if (!isVisible() && !terminating())
        ShowExecute();
}

void TMainForm::TrayClick()
{
    if (isVisible() && !isMinimized())
        HideExecute();
    else
        bringToFront();
}

void TMainForm::bringToFront()
{
    m_focusFieldWhenActive = true;
    ShowExecute();
    focusSearchField();
    // A window hidden and shown again may keep the keyboard in the display's eyes while the
    // widgets count it as inactive (no focus news came between); it is made active for them too.
    for (const int ms : {0, 250}) {
        QTimer::singleShot(ms, this, [this] {
            if (QApplication::focusWidget() || !windowHandle() || !windowHandle()->isActive())
                return;
            if (QApplication::activeWindow() != this)
                QApplication::setActiveWindow(this);
            focusSearchField();
        });
    }
}

void TMainForm::focusSearchField()
{
    if (m_quickSearchBar->isHidden())
        return;
    // The text is selected, so that typing replaces it.
    m_edit1->setFocus(Qt::ShortcutFocusReason);
    m_edit1->selectAll();
}

void TMainForm::updateTrayPopup()
{
    const bool shown = isVisible() && !isMinimized();
    action("TrayHide")->setVisible(shown && trayAvailable());
}

void TMainForm::showFirstStartMessage(const QString& title, const QString& text)
{
    // The notification area takes the icon in a moment after it is shown; until then the icon
    // lies at the screen's corner, and a message given then points there instead of at the icon.
    // A tray that never tells where its icon is (a desktop's own notifications) gets the message
    // after a short wait all the same.
    auto* wait = new QTimer(this);
    wait->setInterval(100);
    auto tries = std::make_shared<int>(0);
    connect(wait, &QTimer::timeout, this, [this, wait, tries, title, text] {
        const QRect icon = m_tray->geometry();
        const bool placed = !icon.isEmpty() && icon.topLeft() != QPoint(0, 0);
        if (!placed && ++*tries < 30)
            return;
        wait->stop();
        wait->deleteLater();
        m_tray->showMessage(title, text, AppIcons::programIcon());
    });
    wait->start();
}

void TMainForm::HideExecute()
{
    if (terminating())
        return;
    if (!trayAvailable()) {
        // Hiding without a tray would leave no way back.
        explainMissingTray();
        return;
    }
    hide();
}

void TMainForm::ShowExecute()
{
    const bool maximize = SettingIsYes(Setting::OpenMax);
    Qt::WindowStates state = windowState() & ~Qt::WindowMinimized;
    if (maximize)
        state |= Qt::WindowMaximized;
    setWindowState(state);
    show();
    raise();
    activateWindow();
}

void TMainForm::ViewSearchCategoriesExecute()
{
    m_panelWWWLeft->setVisible(!m_panelWWWLeft->isVisible());
    action("ViewSearchCategories")->setChecked(m_panelWWWLeft->isVisible());
}

void TMainForm::ViewAddressBarExecute()
{
    m_quickSearchBar->setVisible(!m_quickSearchBar->isVisible());
    action("ViewAddressBar")->setChecked(m_quickSearchBar->isVisible());
}

void TMainForm::HotKeyPressed()
{
    // The key message may arrive after the keys were let go: then nothing is started.
    if (KeyState::isDown(Qt::Key_F12) && KeyState::isDown(Qt::Key_Control) &&
        KeyState::isDown(Qt::Key_Shift))
        SearchTheWebExecute();
}

void TMainForm::SearchTheWebExecute()
{
    m_searchRun->SearchTheWebExecute();
}

void TMainForm::searchClipboardFromOutside(const QString& activationToken)
{
    m_clipboardSearch->start(activationToken);
}

void TMainForm::searchFor(const QString& text)
{
    m_searchRun->searchFor(text);
}

void TMainForm::OptionsExecute()
{
    ErrorGuard::run(this, [&] {
        // The web sets known since the program started.
        TOptionsForm form(this, SetsForMenu());
        form.exec();
    });
}

void TMainForm::Help2Click()
{
    // The guide opens in a tab of its own here, beside the pages, rather than in another program.
    m_commands->openInNewTab(QUrl::fromLocalFile(m_helpFile).toString());
    const int slot = m_accounting->CurrentSlot();
    if (slot >= 1 && slot <= SlotPool::SlotCount)
        m_pool->activateSlot(slot);
    ShowExecute();
}

void TMainForm::CheckUpdateExecute()
{
    OutsideLinks::openMakerPage(this);
}

void TMainForm::Visitwebsite1Click()
{
    OutsideLinks::openCommentsMail(this);
}

void TMainForm::AboutExecute()
{
    TAboutForm form(this);
    form.exec();
}

void TMainForm::aa1Click()
{
    RegisterIEButton();
}

void TMainForm::openWebSet(const QString& name)
{
    if (!SetsForMenu().contains(name)) {
        setStatusText(1, QStringLiteral("Unknown web set: ") + name);
        return;
    }
    LaunchWebSet(name);
}

void TMainForm::CustomizeSitesSets1Execute(QObject* sender)
{
    ErrorGuard::run(this, [&] { m_webSets->CustomizeSitesSets1Execute(sender); });
}

void TMainForm::LaunchWebSet(const QString& name)
{
    m_webSets->LaunchWebSet(name);
}

QStringList TMainForm::SetsForMenu() const
{
    return m_webSets->lists().SetsForMenu();
}

void TMainForm::ExitExecute()
{
    const bool ended = ErrorGuard::attempt([&] {
        m_commands->StopAll()->trigger();
        m_commands->CloseAll()->trigger();
        m_application.setTerminating(true);
        QCoreApplication::quit();
    });
    if (!ended) {
        m_application.setTerminating(false);
        MessageBoxes::showError(this, QStringLiteral("Failed to terminate application."));
    }
}

void TMainForm::terminate()
{
    m_application.setTerminating(true);
    QCoreApplication::quit();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (terminating()) {
        event->accept();
        return;
    }
    event->ignore();
    if (!trayAvailable()) {
        // Nothing to hide in: closing the window ends the program, as it does in any program
        // without a tray.
        ExitExecute();
        if (terminating())
            event->accept();
        return;
    }
    HideExecute();
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The toolbar lays its widgets out again while the window comes up, which takes the focus
    // from the field; it is given back once the window has the keyboard.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_focusFieldWhenActive) {
        m_focusFieldWhenActive = false;
        QTimer::singleShot(0, this, &TMainForm::focusSearchField);
    }
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_minimizeToTray &&
        !terminating() && trayAvailable())
        QTimer::singleShot(0, this, &TMainForm::HideExecute);
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    m_status->FormResize(width());
}

QString TMainForm::trayHint() const
{
    return m_tray->toolTip();
}

void TMainForm::setStatusText(int panel, const QString& text)
{
    m_status->setStatusText(panel, text);
}

void TMainForm::setTrayHint(const QString& text)
{
    m_tray->setToolTip(text);
}

void TMainForm::resetTrayIcon()
{
    m_tray->setIcon(AppIcons::programIcon());
}

void TMainForm::showMainWindow()
{
    ShowExecute();
}

void TMainForm::setTabImage(int slot, int index)
{
    m_pool->setTabImage(slot, index);
}

void TMainForm::hideAllTabs()
{
    m_pool->hideAllTabs();
}

void TMainForm::clearStatusMemo()
{
    m_status->clearStatusMemo();
}

void TMainForm::addStatusMemoLine(const QString& line)
{
    m_status->W1StatusTextChange(line);
}

void TMainForm::setGaugeMaximum(int maximum)
{
    m_status->setGaugeMaximum(maximum);
}

void TMainForm::setGaugePosition(int position)
{
    m_status->setGaugePosition(position);
}

void TMainForm::setGaugeVisible(bool visible)
{
    m_status->setGaugeVisible(visible);
}

void TMainForm::setStopActionsEnabled(bool enabled)
{
    m_commands->setStopActionsEnabled(enabled);
}

void TMainForm::playSound(const QString& path)
{
    SoundPlayer::instance()->play(path);
}
