/*
 * Assembles the main window and runs its life: the constructor builds the slot pool, status
 * display, menus, tray icon, search pane, search run and web-set commands, and wires them to one
 * RunAccounting and to this window. The other parts reach the window through the RunStatusView and
 * CurrentProfileHost interfaces and through lambdas that read m_currentProfile when called, so
 * they see later profile changes. FormCreate must follow construction: it restores placement,
 * grabs the global hot key or starts the desktop shortcut, settles the profile, loads the engine
 * tree and web sets, and applies settings. Hiding depends on the tray: without a notification area
 * the window is never hidden and closing it exits.
 */
#include "app/TMainForm.h"

#include "app/ClipboardSearch.h"
#include "app/HotKeyHint.h"
#include "app/MainArea.h"
#include "app/MainMenus.h"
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
#include "platform/ProgramFolder.h"
#include "platform/SoundPlayer.h"
#include "search/SearchCategoriesPane.h"
#include "search/SearchEntryPoints.h"
#include "search/SearchRun.h"
#include "settings/SettingsStore.h"
#include "settings/TOptionsForm.h"
#include "shell/AppIcons.h"
#include "settings/CounterPing.h"
#include "shell/HelpFile.h"
#include "shell/LauncherEntry.h"
#include "shell/OutsideLinks.h"
#include "shell/TAboutForm.h"
#include "websets/WebSetCommands.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>
#include <memory>

// Only builds and wires; the profile, settings and engine tree are loaded later by FormCreate. The
// order matters: m_accounting exists before MainArea::build and RunDetailsCommand take a reference
// to it, m_pool before the commands and page tools, and m_menus before connectActions, connectTray
// and buildSearch, which look actions up through it.
TMainForm::TMainForm(TavrilonApplication& application, TDM& dm, TSplashForm* splash)
    : QMainWindow(nullptr), m_application(application), m_dm(dm), m_splash(splash)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tavrilon 2000"));
    setWindowIcon(AppIcons::programIcon());
    resize(752, 480);
    // Centring uses the size just set, so it comes after resize; with no primary screen the window
    // stays where it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_accounting = std::make_unique<RunAccounting>(*this);
    // The widgets MainArea builds are copied into plain fields, so later code needs no MainArea
    // value.
    const MainArea area = MainArea::build(*this, *m_accounting);
    m_panelWWWLeft = area.PanelWWWLeft;
    m_sites = area.Sites;
    m_panelStatus = area.PanelStatus;
    m_hits = area.HITS;
    m_pool = area.PageControl1;
    m_status = area.status;
    m_commands = new BrowserCommands(*m_pool, *m_accounting, this);
    m_runDetails =
        new RunDetailsCommand({*m_pool, *m_accounting, m_status->StatusMemo(),
                               ProgramFolder::file(EngineFigures::fileName()),
                               [this](const QString& engine) {
                                   // Disables the engine in the profile current at the time of the
                                   // call, and reports success only when at least one entry
                                   // changed (a count above zero).
                                   return m_pane->disableEngine(m_currentProfile, engine) > 0;
                               },
                               this},
                              this);
    m_highlighter = new QueryHighlighter(*m_pool, *m_accounting, this);
    m_findInPages = new FindInPagesBar(*m_pool);
    m_sideBySide = new SideBySideView(*m_pool);
    // MainMenus receives the page tools' actions to place them; the tray icon, quick-search bar,
    // search field and profile combo it makes are taken back below, before connectTray and
    // buildSearch use them.
    m_menus = new MainMenus(*this, {*m_commands, m_findInPages->action(), m_highlighter->action(),
                                    m_sideBySide->action(), m_runDetails->action()});
    m_tray = m_menus->Tray();
    m_quickSearchBar = m_menus->QuickSearchBar();
    m_edit1 = m_menus->Edit1();
    m_combo = m_menus->Combo();
    connectActions();
    connectTray();
    buildSearch();
    buildWebSets();
    m_hotKeys = new GlobalHotKeys(this);
    // The hot key id is ignored: registerHotKeys registers only one key, and HotKeyPressed checks
    // the keys itself.
    connect(m_hotKeys, &GlobalHotKeys::hotKeyPressed, this,
            [this](int) { ErrorGuard::run(this, [this] { HotKeyPressed(); }); });
    // The clipboard search gets two callbacks, one to show the window and one to run the search;
    // only the search is wrapped in ErrorGuard.
    m_clipboardSearch = new ClipboardSearch(
        this, [this] { ShowExecute(); },
        [this] { ErrorGuard::run(this, [this] { SearchTheWebExecute(); }); }, this);
    m_desktopShortcut = new DesktopShortcut(this);
    // activated carries the desktop's activation token, which searchClipboardFromOutside passes
    // on; unavailable leads to the hint on binding the key by hand.
    connect(m_desktopShortcut, &DesktopShortcut::activated, this,
            &TMainForm::searchClipboardFromOutside);
    connect(m_desktopShortcut, &DesktopShortcut::unavailable, this,
            [this] { ErrorGuard::run(this, [this] { explainMissingHotKey(); }); });
    // Status texts of the pages are written into the status display.
    connect(m_pool, &SlotPool::statusTextChange, m_status, &StatusDisplay::W1StatusTextChange);
    // Placement is saved when the application quits rather than in closeEvent, since closing with
    // a tray only hides the window.
    connect(qApp, &QCoreApplication::aboutToQuit, this,
            [this] { ErrorGuard::run(this, [&] { WindowPlacementKeeper::save(*this); }); });
}

// m_hotKeys is still alive here: the children of a QObject are deleted only after the derived
// destructor body has run.
TMainForm::~TMainForm()
{
    // FormDestroy: the hot keys go back to the system.
    m_hotKeys->unregisterAll();
}

bool TMainForm::terminating() const
{
    return m_application.terminating();
}

void TMainForm::connectActions()
{
    using Handler = void (TMainForm::*)();
    // Plain handlers, each wrapped by ErrorGuard::slot. Show reuses bringToFront, and TrayHide
    // reuses HideExecute. Actions whose handler takes an argument or wraps itself are connected
    // one by one below.
    const std::pair<MainAction, Handler> handlers[] = {
        {MainAction::SearchTheWeb, &TMainForm::SearchTheWebExecute},
        {MainAction::Options, &TMainForm::OptionsExecute},
        {MainAction::CheckUpdate, &TMainForm::CheckUpdateExecute},
        {MainAction::CustomizeSearch, &TMainForm::CustomizeSearchExecute},
        {MainAction::Help2, &TMainForm::Help2Click},
        {MainAction::Visitwebsite1, &TMainForm::Visitwebsite1Click},
        {MainAction::About, &TMainForm::AboutExecute},
        {MainAction::aa1, &TMainForm::aa1Click},
        {MainAction::Hide, &TMainForm::HideExecute},
        {MainAction::Show, &TMainForm::bringToFront},
        {MainAction::TrayHide, &TMainForm::HideExecute},
        {MainAction::FocusSearchField, &TMainForm::focusSearchField},
        {MainAction::Exit, &TMainForm::ExitExecute},
        {MainAction::ViewSearchCategories, &TMainForm::ViewSearchCategoriesExecute},
        {MainAction::ViewAddressBar, &TMainForm::ViewAddressBarExecute},
    };
    for (const auto& [id, handler] : handlers)
        connect(action(id), &QAction::triggered, this, ErrorGuard::slot(this, handler));
    QAction* organize = action(MainAction::CustomizeSitesSets1);
    // The action is passed as sender so WebSetCommands can tell it from a set menu entry;
    // CustomizeSitesSets1Execute runs its own ErrorGuard, so none is added here.
    connect(organize, &QAction::triggered, this,
            [this, organize] { CustomizeSitesSets1Execute(organize); });
    connect(action(MainAction::ImportEngines), &QAction::triggered, this,
            [this] { ErrorGuard::run(this, [this] { ImportEnginesExecute(); }); });
    connect(action(MainAction::AddSiteEngine), &QAction::triggered, this,
            [this] { ErrorGuard::run(this, [this] { AddSiteEngineExecute(); }); });
    // Slots run from 1 to SlotCount inclusive. An OpenSearch change on any page, or a tab switch,
    // re-evaluates the Add Site Engine action against the page now in front.
    for (int slot = 1; slot <= SlotPool::SlotCount; ++slot)
        connect(m_pool->browser(slot), &WebBrowser::openSearchChange, this,
                &TMainForm::updateAddSiteEngine);
    connect(m_pool, &QTabWidget::currentChanged, this, &TMainForm::updateAddSiteEngine);
}

void TMainForm::connectTray()
{
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // Only a plain click toggles the window; other activation reasons, such as a double click
        // or the context request, do nothing here.
        if (r == QSystemTrayIcon::Trigger)
            ErrorGuard::run(this, [this] { TrayClick(); });
    });
    m_trayWatch = new TrayWatch(this);
    connect(m_trayWatch, &TrayWatch::trayLost, this,
            [this] { ErrorGuard::run(this, [this] { trayLost(); }); });
    // Hiding in a tray is offered only while there is one to come back from.
    action(MainAction::Hide)->setEnabled(trayAvailable());
    // A returning tray only makes Hide available again; the window's visibility is left as it is.
    connect(m_trayWatch, &TrayWatch::trayFound, this,
            [this] { action(MainAction::Hide)->setEnabled(true); });
}

void TMainForm::buildSearch()
{
    // The pane fills the engine tree and the profile combo; it comes before SearchRun and the
    // entry points, which read the profile through lambdas.
    m_pane = new SearchCategoriesPane({m_sites, m_panelStatus, m_combo, m_pool},
                                      {action(MainAction::NewSearch),
                                       action(MainAction::CustomizeSearch),
                                       action(MainAction::CheckUpdate)},
                                      *this, m_dm, this);
    m_searchRun = std::make_unique<SearchRun>(
        SearchRun::Parts{*m_accounting, *this, *m_pool, *m_commands, *m_hits, *m_edit1, this,
                         [this] { return m_currentProfile; }, m_dm});
    SearchEntryPoints::Host host;
    host.searchTheWeb = [this] { SearchTheWebExecute(); };
    host.barProfileText = [this] { return m_combo->currentText(); };
    host.profiles = [this] {
        QStringList names;
        // Profile names are the texts in column 0 of the tree's top-level items, in tree order; an
        // empty tree gives an empty list.
        for (int i = 0; i < m_sites->topLevelItemCount(); ++i)
            names << m_sites->topLevelItem(i)->text(0);
        return names;
    };
    host.useProfile = [this](const QString& profile) { m_currentProfile = profile; };
    host.status = [this](StatusPanel panel, const QString& text) { setStatusText(panel, text); };
    m_entryPoints = new SearchEntryPoints(m_edit1, m_menus->BitBtn1(), m_menus->SearchPopup(),
                                          action(MainAction::SearchTheWeb), this, std::move(host));
    // NewSearch is connected here because the entry points exist only from this function on; with
    // m_entryPoints as context the connection goes when they do.
    connect(action(MainAction::NewSearch), &QAction::triggered, m_entryPoints,
            [this] { ErrorGuard::run(this, [this] { m_entryPoints->NewSearchExecute(); }); });
}

void TMainForm::buildWebSets()
{
    // A web set opens its pages in slots, shows the pool, which FormCreate hid, and switches the
    // browser actions on or off.
    WebSetRun::Parts run{*m_accounting, *this,
                         [this](const QString& address, const QString& caption) {
                             m_pool->OpenInSlot(address, caption);
                         },
                         [this] { m_pool->show(); },
                         [this](bool on) { m_commands->EnableBrowserActions(on); }};
    m_webSets = new WebSetCommands(
        {m_menus->OrganizeSitesSets1(), m_menus->WebSetsMenu(), m_menus->OpenWebSet1(),
         action(MainAction::CustomizeSitesSets1)},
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
    // One ErrorGuard covers all steps. InitialSetup settles m_currentProfile before the tree,
    // web-set menus and settings use it, and the web-set menus are built before
    // ApplyStartupSettings, which may launch a set. The combo text is set again after the pane has
    // loaded the tree, so the current profile is what shows.
    ErrorGuard::run(this, [&] {
        WindowPlacementKeeper::restore(*this);
        m_helpFile = HelpFile::path();
        if (m_splash) {
            m_splash->setProgress(50);
            m_splash->setStep(QStringLiteral("Registering Ctrl+Shift+F12 hotkey..."));
        }
        // The pages and their tabs start hidden; a search or a web set shows them.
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
        // An empty counter address means no launch ping is sent.
        sendLaunchPing();
    });
}

void TMainForm::InitialSetup()
{
    // The stored default wins; a missing value and an empty one both fall back to DefaultProfile's
    // emptyMeans. The result is written back, so a first start stores the fallback.
    if (const std::optional<QString> stored = ReadDefaultProfile())
        m_currentProfile = *stored;
    if (m_currentProfile.isEmpty())
        m_currentProfile = QString::fromLatin1(Setting::DefaultProfile.emptyMeans);
    setStatusText(StatusPanel::Message,
                  QStringLiteral("Actual profile is ") + m_currentProfile + u'.');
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
    // activeSlot may name no browser: a null page, or a page with no OpenSearch URL, disables the
    // action.
    const WebBrowser* page = m_pool->browser(m_pool->activeSlot());
    action(MainAction::AddSiteEngine)->setEnabled(page && !page->openSearchUrl().isEmpty());
}

void TMainForm::AddSiteEngineExecute()
{
    WebBrowser* page = m_pool->browser(m_pool->activeSlot());
    // Checked again when triggered; with no page or no description nothing happens.
    if (!page || page->openSearchUrl().isEmpty())
        return;
    const QUrl url = page->openSearchUrl();
    // The callback captures the URL by value, so it does not depend on this frame if it runs
    // later, and it runs in ErrorGuard because addSiteEngine throws AppError when the fetch
    // reported a failure.
    page->fetchText(url, [this, url](const QByteArray& text, const QString& failure) {
        ErrorGuard::run(this, [&] { addSiteEngine(url, text, failure); });
    });
}

void TMainForm::addSiteEngine(const QUrl& url, const QByteArray& text, const QString& failure)
{
    const QString address = url.toString();
    // A failure text wins over any bytes that came with it.
    if (!failure.isEmpty())
        throw AppError(QStringLiteral("Cannot read the search engine description %1: %2")
                           .arg(address, failure));
    const ImportedEngine engine = OpenSearchDescription::parse(text, address);
    const bool post = engine.method == u"POST";
    TEngForm form(this);
    form.setWindowTitle(QStringLiteral("Add This Site's Search Engine..."));
    form.BitBtn3()->setText(QStringLiteral("&Add"));
    form.Edit1()->setText(engine.name);
    // The template is split around the query so the user edits the parts before and after it in
    // two fields.
    const UrlTemplate::Parts parts = UrlTemplate::split(engine.urlTemplate);
    form.Edit2()->setText(parts.before);
    form.Edit3()->setText(parts.after);
    form.setQueryInForm(post);
    QStringList profiles;
    for (int r = 0; r < m_dm.SearchEnginesT.RecordCount(); ++r)
        profiles << m_dm.SearchEnginesT.AsString(r, EngineField::Profile);
    // Each engine record's profile is offered once, in record order; records with profiles A, B, A
    // give A, B. "Added Engines" is the category offered.
    profiles.removeDuplicates();
    form.showPlacement(profiles, m_currentProfile, QStringLiteral("Added Engines"));
    if (form.exec() != QDialog::Accepted)
        return;
    // A copy of the parsed engine with only the name and the template replaced, so other parsed
    // fields, such as the method, are kept.
    ImportedEngine added = engine;
    added.name = ImportRules::engineName(form.Edit1()->text());
    // POST engines send the query in the form, so their two parts are joined as typed; GET
    // templates are rebuilt with UrlTemplate::make.
    added.urlTemplate = post ? form.Edit2()->text() + form.Edit3()->text()
                             : UrlTemplate::make(form.Edit2()->text(), form.Edit3()->text());
    const QString profile = form.ProfileBox()->currentText();
    const QString category = form.CategoryEdit()->text();
    const EngineImportPlan::Plan done = EngineImportPlan::apply(m_dm, profile, category, {added});
    // The tree is reloaded even when nothing new was added; a non-empty doubles list means the
    // engine was already there, and the message comes after the reload.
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
        // The organizer writes its lines into the window's status log while it runs.
        organizer.setStatusMemo([this](const QString& line) { addStatusMemoLine(line); });
        organizer.exec();
    }
    // However the organizer closed, the tree shows what engines.dat holds now.
    ErrorGuard::run(this, [&] { loadEngineTree(); });
}

void TMainForm::ApplyStartupSettings()
{
    // A web set starts only when SetLaunch is yes and a set name is stored.
    if (SettingIsYes(Setting::SetLaunch)) {
        const QString setName = SettingText(Setting::SetName);
        if (!setName.isEmpty())
            LaunchWebSet(setName);
    }
    if (SettingIsYes(Setting::StayTop))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // This only turns minimize-to-tray off; the field starts true, so it stays on unless the
    // setting is not yes.
    if (!SettingIsYes(Setting::HideInTray))
        m_minimizeToTray = false;
    if (SettingIsYes(Setting::OpenMax))
        setWindowState(windowState() | Qt::WindowMaximized);
    // Each View action's check mark is set from the same value as the widget's visibility, so the
    // menu and the window agree.
    const bool bar = SettingIsYes(Setting::QuickSearchBar);
    m_quickSearchBar->setVisible(bar);
    action(MainAction::ViewAddressBar)->setChecked(bar);
    const bool categories = SettingIsYes(Setting::SearchCategories);
    m_panelWWWLeft->setVisible(categories);
    action(MainAction::ViewSearchCategories)->setChecked(categories);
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
    // Told once a run: the flag stops repeats each time hiding is tried again.
    if (m_missingTrayExplained)
        return;
    m_missingTrayExplained = true;
    setStatusText(StatusPanel::Message,
                  QStringLiteral("No notification area: the window stays on the taskbar."));
}

void TMainForm::explainMissingHotKey()
{
    // A status bar panel is too narrow for the command to bind: the log shows it whole.
    const QString hint = HotKeyHint::text(QCoreApplication::applicationFilePath());
    // The hint always goes to the log; HotKeyHint::due decides whether a pop-up is given too, and
    // markShown records that it was.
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
    action(MainAction::Hide)->setEnabled(false);
    // A window hidden in a tray that went away would have no way back.
    if (!isVisible() && !terminating())
        ShowExecute();
}

void TMainForm::TrayClick()
{
    // A visible window that is not minimized is hidden; a hidden or minimized one is brought to
    // the front.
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
            // Each pass does nothing when a widget already has the focus or the native window is
            // not active, so it only repairs the case above and takes no focus from other windows.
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
    // A hidden bar leaves no field to focus, so nothing is done.
    if (m_quickSearchBar->isHidden())
        return;
    // The text is selected, so that typing replaces it.
    m_edit1->setFocus(Qt::ShortcutFocusReason);
    m_edit1->selectAll();
}

void TMainForm::showFirstStartMessage(const QString& title, const QString& text)
{
    // The notification area takes the icon in a moment after it is shown; until then the icon
    // lies at the screen's corner, and a message given then points there instead of at the icon.
    // A tray that never tells where its icon is (a desktop's own notifications) gets the message
    // after a short wait all the same.
    auto* wait = new QTimer(this);
    wait->setInterval(100);
    // The counter is shared by the lambda's copies; with 100 ms steps and 30 tries the message is
    // given after about 3 seconds at most, even if the icon is never placed.
    auto tries = std::make_shared<int>(0);
    connect(wait, &QTimer::timeout, this, [this, wait, tries, title, text] {
        const QRect icon = m_tray->geometry();
        // An empty rectangle, or one at the origin, counts as not yet placed.
        const bool placed = !icon.isEmpty() && icon.topLeft() != QPoint(0, 0);
        if (!placed && ++*tries < 30)
            return;
        wait->stop();
        // deleteLater rather than delete, since the timer is the sender of the slot now running.
        wait->deleteLater();
        m_tray->showMessage(title, text, AppIcons::programIcon());
    });
    wait->start();
}

void TMainForm::HideExecute()
{
    // While the program is ending, hiding is skipped.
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
    // Only the minimized bit is cleared: Minimized plus Maximized comes back Maximized, and with
    // OpenMax set the window is maximized each time it is shown.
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
    action(MainAction::ViewSearchCategories)->setChecked(m_panelWWWLeft->isVisible());
}

void TMainForm::ViewAddressBarExecute()
{
    // The check mark follows the bar's visibility after the toggle.
    m_quickSearchBar->setVisible(!m_quickSearchBar->isVisible());
    action(MainAction::ViewAddressBar)->setChecked(m_quickSearchBar->isVisible());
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
    // The token is passed on unchanged; showing the window goes through the callback given to
    // ClipboardSearch in the constructor.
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
    // The slot is activated only when it lies within 1..SlotCount; an out-of-range value leaves
    // the tabs as they are.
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
    // Names are checked against the set names read at start; an unknown one only shows a status
    // message.
    if (!SetsForMenu().contains(name)) {
        setStatusText(StatusPanel::Message, QStringLiteral("Unknown web set: ") + name);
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
    // Stop All, Close All, then the flag, then quit. The flag comes before quit so that closeEvent
    // accepts and HideExecute and changeEvent no longer hide.
    const bool ended = ErrorGuard::attempt([&] {
        m_commands->StopAll()->trigger();
        m_commands->CloseAll()->trigger();
        m_application.setTerminating(true);
        QCoreApplication::quit();
    });
    // A failed attempt clears the flag again, so the window goes on hiding and closing as before,
    // and an error box says so.
    if (!ended) {
        m_application.setTerminating(false);
        MessageBoxes::showError(this, QStringLiteral("Failed to terminate application."));
    }
}

void TMainForm::terminate()
{
    // Stop All and Close All are skipped; the flag still comes first, for the same reason as in
    // ExitExecute.
    m_application.setTerminating(true);
    QCoreApplication::quit();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (terminating()) {
        event->accept();
        return;
    }
    // Ignored by default: with a tray, closing only hides the window.
    event->ignore();
    if (!trayAvailable()) {
        // Nothing to hide in: closing the window ends the program, as it does in any program
        // without a tray.
        ExitExecute();
        // The close is accepted only when ExitExecute set the flag; a failed exit leaves the
        // window open.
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
    // Minimizing hides only when the setting allows it, a tray exists and the program is not
    // ending; the hide is queued until the state change has been handled.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_minimizeToTray &&
        !terminating() && trayAvailable())
        QTimer::singleShot(0, this, &TMainForm::HideExecute);
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The status panels are laid out for the width the base class has just applied.
    m_status->FormResize(width());
}

QString TMainForm::trayHint() const
{
    return m_tray->toolTip();
}

void TMainForm::setStatusText(StatusPanel panel, const QString& text)
{
    // The RunStatusView methods from here on pass straight to the status display, tray, pool and
    // commands, so searches drive the window without holding its widgets.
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

void TMainForm::setTabImage(int slot, TabImage image)
{
    m_pool->setTabImage(slot, image);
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
    // A log line goes through the same slot as page status texts.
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
