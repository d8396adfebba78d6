#pragma once

#include "app/MainActions.h"

#include <QObject>
#include <array>

class BrowserCommands;
class QComboBox;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QToolBar;

// The main window's commands as the user reaches them: its own actions, the menu bar, the two
// tool bars (ToolBar1 and the quick search bar with its fields) and the tray icon with its menu.
// It only builds and places; the window connects the actions to their handlers.
class MainMenus : public QObject
{
    Q_OBJECT
public:
    // The subsystems' actions that the menus and tool bars show beside the window's own.
    struct Commands {
        BrowserCommands& browser;
        QAction* findInPages;
        QAction* highlightSearchWords;
        QAction* sideBySide;
        QAction* runDetails;
    };

    MainMenus(QMainWindow& window, const Commands& commands);

    QAction* action(MainAction id) const { return m_actions[static_cast<int>(id)]; }

    // File > "&Open Web Set", the web sets button's menu and the tray's "&Open Web Set": the
    // web set menus fill them.
    QMenu* OrganizeSitesSets1() const { return m_organizeSitesSets1; }
    QMenu* WebSetsMenu() const { return m_webSetsMenu; }
    QMenu* OpenWebSet1() const { return m_openWebSet1; }
    // The "&New Search..." button's menu.
    QMenu* SearchPopup() const { return m_searchPopup; }
    QMenu* TrayPopup() const { return m_trayPopup; }
    QSystemTrayIcon* Tray() const { return m_tray; }
    QToolBar* QuickSearchBar() const { return m_quickSearchBar; }
    QLineEdit* Edit1() const { return m_edit1; }
    QComboBox* Combo() const { return m_combo; }
    QPushButton* BitBtn1() const { return m_bitBtn1; }

    // "&Hide In Tray" is in the tray menu while the window is shown.
    void updateTrayPopup();

private:
    void createActions();
    void buildMenuBar();
    void buildToolBars();
    void setToolBarIcons();
    void buildTray();

    QMainWindow& m_window;
    Commands m_commands;
    std::array<QAction*, MainActionCount> m_actions{};
    QMenu* m_organizeSitesSets1 = nullptr;
    QMenu* m_webSetsMenu = nullptr;
    QMenu* m_openWebSet1 = nullptr;
    QMenu* m_searchPopup = nullptr;
    QMenu* m_trayPopup = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QToolBar* m_toolBar1 = nullptr;
    QToolBar* m_quickSearchBar = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QComboBox* m_combo = nullptr;
    QPushButton* m_bitBtn1 = nullptr;
};
