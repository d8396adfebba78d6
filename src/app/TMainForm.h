#pragma once

#include "app/MainMenus.h"
#include "browser/RunStatusView.h"
#include "search/CurrentProfileHost.h"

#include <QMainWindow>
#include <memory>

class BrowserCommands;
class ClipboardSearch;
class DesktopShortcut;
class GlobalHotKeys;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSystemTrayIcon;
class QToolBar;
class QToolButton;
class QTreeWidget;
class RunAccounting;
class RunDetailsCommand;
class QueryHighlighter;
class FindInPagesBar;
class SideBySideView;
class SearchCategoriesPane;
class SearchEntryPoints;
class SearchRun;
class SlotPool;
class QPushButton;
class StatusDisplay;
class TDM;
class TSplashForm;
class TavrilonApplication;
class WebSetCommands;
class TrayWatch;
class WebBrowser;

// The main window "Tavrilon 2000": a frame that places the subsystems' widgets and actions and
// owns the state they share (current profile, run state). Each subsystem keeps its own logic.
class TMainForm : public QMainWindow, public RunStatusView, public CurrentProfileHost
{
    Q_OBJECT
public:
    TMainForm(TavrilonApplication& application, TDM& dm, TSplashForm* splash = nullptr);
    ~TMainForm() override;

    // The creation steps; an error shows its message and skips the remaining steps.
    void FormCreate();
    void InitialSetup();
    void ApplyStartupSettings();

    // Window visibility and the tray.
    void TrayClick();
    void HideExecute();
    void ShowExecute();
    // Show asked for by the user (tray, "&Show Application", a second start): the window comes
    // to the front with the "Search for" field ready for typing.
    void bringToFront();
    // Ctrl+L, Alt+D, F6: the focus goes to the "Search for" field, its text selected.
    void focusSearchField();
    // The first-start message, given once the notification area has placed the icon.
    void showFirstStartMessage(const QString& title, const QString& text);
    void ViewSearchCategoriesExecute();
    void ViewAddressBarExecute();
    // A global hot key arrived: searches the clipboard when F12, Ctrl and Shift are all down.
    void HotKeyPressed();
    void SearchTheWebExecute();
    // A clipboard search asked for from outside (--search-clipboard, the portal's key): on
    // Wayland the window takes the focus first, with the desktop's activation token.
    void searchClipboardFromOutside(const QString& activationToken);
    // Searches the text as it is given (the command line), leaving the clipboard alone.
    void searchFor(const QString& text);
    // Opens the engine organizer, then rebuilds the tree from engines.dat.
    void CustomizeSearchExecute();
    // Tools > "Import Engines...".
    void ImportEnginesExecute();
    // "Add This Site's Search Engine...": the page in front's OpenSearch description, fetched
    // with the page's profile, in the engine editor.
    void AddSiteEngineExecute();
    void updateAddSiteEngine();
    // Opens the web set of that name, as its menu entry does (the command line's --open-set).
    void openWebSet(const QString& name);
    // Web sets: a click on an entry of the set menus or the organizer action; opening a set.
    void CustomizeSitesSets1Execute(QObject* sender);
    void LaunchWebSet(const QString& name);
    // The set names read at start, in menu order; sets made later are known from the next start.
    QStringList SetsForMenu() const;
    // Stop All, Close All, then the program ends.
    void ExitExecute();

    // The options dialog, help, the maker's page and mail, the about box, the launcher entry.
    void OptionsExecute();
    void Help2Click();
    void CheckUpdateExecute();
    void Visitwebsite1Click();
    void AboutExecute();
    void aa1Click();
    // True from the moment the program has been asked to end.
    bool terminating() const;
    // Ends the program without Exit's steps, for an end that must not fail.
    void terminate();

    // Whether a notification area is there to hide in; without one the window never hides.
    bool trayAvailable() const;
    // Whether minimizing hides the window in the tray ("HideInTray" not "false").
    bool minimizeToTray() const { return m_minimizeToTray; }

    // CurrentProfileHost
    QString currentProfile() const override { return m_currentProfile; }
    void setCurrentProfile(const QString& profile) override { m_currentProfile = profile; }
    QString trayHint() const;

    RunAccounting& accounting() const { return *m_accounting; }
    SlotPool* PageControl1() const { return m_pool; }
    BrowserCommands* commands() const { return m_commands; }
    FindInPagesBar* findInPages() const { return m_findInPages; }
    SideBySideView* sideBySide() const { return m_sideBySide; }
    StatusDisplay* status() const { return m_status; }
    QSystemTrayIcon* Tray() const { return m_tray; }
    QWidget* PanelWWWLeft() const { return m_panelWWWLeft; }
    QToolBar* QuickSearchBar() const { return m_quickSearchBar; }
    QLineEdit* Edit1() const { return m_edit1; }
    QComboBox* Combo() const { return m_combo; }
    QTreeWidget* Sites() const { return m_sites; }
    QPushButton* BitBtn1() const { return m_menus->BitBtn1(); }
    SearchEntryPoints* searchEntryPoints() const { return m_entryPoints; }
    QMenu* SearchPopup() const { return m_menus->SearchPopup(); }
    QMenu* TrayPopup() const { return m_menus->TrayPopup(); }
    QMenu* OrganizeSitesSets1() const { return m_menus->OrganizeSitesSets1(); }
    QMenu* WebSetsMenu() const { return m_menus->WebSetsMenu(); }
    QMenu* OpenWebSet1() const { return m_menus->OpenWebSet1(); }
    QAction* action(MainAction id) const { return m_menus->action(id); }

    // RunStatusView
    void setStatusText(StatusPanel panel, const QString& text) override;
    void setTrayHint(const QString& text) override;
    void resetTrayIcon() override;
    void showMainWindow() override;
    void setTabImage(int slot, TabImage image) override;
    void hideAllTabs() override;
    void clearStatusMemo() override;
    void addStatusMemoLine(const QString& line) override;
    void setGaugeMaximum(int maximum) override;
    void setGaugePosition(int position) override;
    void setGaugeVisible(bool visible) override;
    void setStopActionsEnabled(bool enabled) override;
    void playSound(const QString& path) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The window's own actions and the tray icon to their handlers.
    void connectActions();
    void connectTray();
    // True when Ctrl+Shift+F12 was grabbed.
    bool registerHotKeys();
    void loadEngineTree();
    void addSiteEngine(const QUrl& url, const QByteArray& text, const QString& failure);
    void sendLaunchPing();
    void explainMissingTray();
    // Ctrl+Shift+F12 cannot be had: how to bind it, whole, in the status log and once in a
    // message.
    void explainMissingHotKey();
    void trayLost();
    void buildSearch();
    void buildWebSets();

    TavrilonApplication& m_application;
    TDM& m_dm;
    TSplashForm* m_splash;
    std::unique_ptr<RunAccounting> m_accounting;
    SlotPool* m_pool = nullptr;
    BrowserCommands* m_commands = nullptr;
    RunDetailsCommand* m_runDetails = nullptr;
    QueryHighlighter* m_highlighter = nullptr;
    FindInPagesBar* m_findInPages = nullptr;
    SideBySideView* m_sideBySide = nullptr;
    StatusDisplay* m_status = nullptr;
    GlobalHotKeys* m_hotKeys = nullptr;
    DesktopShortcut* m_desktopShortcut = nullptr;
    ClipboardSearch* m_clipboardSearch = nullptr;
    // The actions, menus, tool bars and tray icon; the handlers keep the widgets they use.
    MainMenus* m_menus = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    TrayWatch* m_trayWatch = nullptr;
    WebBrowser* m_hits = nullptr;
    QWidget* m_panelWWWLeft = nullptr;
    QTreeWidget* m_sites = nullptr;
    QLabel* m_panelStatus = nullptr;
    QToolBar* m_quickSearchBar = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QComboBox* m_combo = nullptr;
    SearchCategoriesPane* m_pane = nullptr;
    SearchEntryPoints* m_entryPoints = nullptr;
    std::unique_ptr<SearchRun> m_searchRun;
    WebSetCommands* m_webSets = nullptr;
    QString m_currentProfile;
    QString m_helpFile;
    bool m_minimizeToTray = true;
    bool m_missingTrayExplained = false;
    // Shown by the user or at start: the field gets the focus when the window gets the keyboard.
    bool m_focusFieldWhenActive = false;
};
