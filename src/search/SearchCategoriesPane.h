#pragma once

#include "catalogue/FileStamp.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class CurrentProfileHost;
class QAction;
class QFileSystemWatcher;
class QTimer;
class QComboBox;
class QLabel;
class QMenu;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class TDM;
class SlotPool;

// The search categories pane: the engine catalogue as a tree of profiles, categories and engines
// whose check marks switch engines on and off for searching, and the choice of the current profile
// from the tree and from the quick search bar's profile box. The widgets belong to the main
// window; this class gives them their behaviour.
class SearchCategoriesPane : public QObject
{
    Q_OBJECT
public:
    struct Widgets {
        QTreeWidget* Sites = nullptr;
        QLabel* PanelStatus = nullptr;
        QComboBox* Combo = nullptr;
        // May be null when a tab activator is set instead.
        SlotPool* PageControl1 = nullptr;
    };
    // The window's actions that the context menu offers; a null one is left out.
    struct Actions {
        QAction* NewSearch = nullptr;
        QAction* CustomizeSearch = nullptr;
        QAction* CheckUpdate = nullptr;
    };
    // Brings forward every tab whose caption equals the text, the last one staying in front.
    using TabActivator = std::function<void(const QString& caption)>;

    // The status line's text while the tree is being filled.
    static const QString LoadingText;

    SearchCategoriesPane(const Widgets& widgets, const Actions& actions, CurrentProfileHost& host,
                         TDM& dm, QObject* parent = nullptr);

    // Reloads the catalogue from engines.dat and rebuilds Sites with PanelStatus. A failing load
    // raises its error before the tree or the status line change. From then on the pane watches
    // engines.dat and, while the window is idle, rebuilds the tree when another program changes
    // it, saying so in the status memo.
    void LoadEngineTree();
    // The loading routine with the engines as tree rows, for any tree; statusLine may be null.
    static void LoadEngineTree(TDM& dm, QTreeWidget* tree, QLabel* statusLine);

    // Handlers of the tree, its context menu and the profile box. Only SitesChecked catches the
    // errors of the catalogue file itself; the other handlers raise theirs to the caller (the
    // connections made here show them).
    void SitesChecked(QTreeWidgetItem* row);
    void SitesClick();
    void SitesPopupPopup();
    void Enable1Click();
    void Disable1Click();
    void ExpandAll1Click();
    void CollapseAll1Click();
    void SwitchToThisProfile1Click();
    void ComboDropDown();
    void ComboChange();

    // Unticks every row of the engine in the profile, as the user's click would, and saves.
    // Returns how many rows were ticked before.
    int disableEngine(const QString& profile, const QString& engine);

    // The texts of the profile rows, in tree order.
    QStringList profileNames() const;

    QMenu* SitesPopup() const { return m_sitesPopup; }
    QAction* Enable1() const { return m_enable1; }
    QAction* Disable1() const { return m_disable1; }
    QAction* N10() const { return m_n10; }
    QAction* ExpandAll1() const { return m_expandAll1; }
    QAction* CollapseAll1() const { return m_collapseAll1; }
    QAction* N12() const { return m_n12; }
    QAction* SwitchToThisProfile1() const { return m_switchToThisProfile1; }

    // Replaces the slot pool as the target of an engine row's click.
    void setTabActivator(TabActivator activator) { m_activateTabs = std::move(activator); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void styleTree();
    void buildPopup(const Actions& actions);
    void connectHandlers();
    QTreeWidgetItem* selectedRow() const;
    bool loading() const { return m_loading; }
    // What a new mark of the row means for the catalogue; raises the save's error.
    void applyCheck(QTreeWidgetItem* row);
    // Sets a row's mark the way a click does, so its change is applied even when the mark stays
    // the same.
    void checkRow(QTreeWidgetItem* row, bool checked);
    void SitesPopupRequested(const QPoint& pos);
    void collapseSiblings(QTreeWidgetItem* expanded);
    void switchProfile(const QString& profile);
    // Rebuilds the tree from engines.dat, keeping the rows that were open and the selected one.
    void reloadTree();
    // After a change that had to read engines.dat again: the memo says so, and the tree shows
    // the file once the check event that led here is over.
    void outsideChangeReloaded();
    void watchEnginesFile();
    void enginesFileTouched();
    void checkEnginesFile();

    QTreeWidget* m_sites;
    // The tree's viewport, kept for the event filter: events still reach it while the tree is
    // being destroyed, when the tree can no longer be asked for it.
    QWidget* m_sitesViewport = nullptr;
    QLabel* m_panelStatus;
    QComboBox* m_combo;
    CurrentProfileHost& m_host;
    TDM& m_dm;
    TabActivator m_activateTabs;
    QAction* m_newSearch = nullptr;
    QMenu* m_sitesPopup = nullptr;
    QAction* m_enable1 = nullptr;
    QAction* m_disable1 = nullptr;
    QAction* m_n10 = nullptr;
    QAction* m_expandAll1 = nullptr;
    QAction* m_collapseAll1 = nullptr;
    QAction* m_n12 = nullptr;
    QAction* m_switchToThisProfile1 = nullptr;
    bool m_expandingAll = false;
    // The pane itself is setting marks (filling the tree, a category following its only engine):
    // the tree's check changes are not the user's.
    bool m_loading = false;
    QFileSystemWatcher* m_watcher = nullptr;
    // Lets a burst of changes (a new file, then its rename) settle before the file is read, and
    // waits for a dialog to close.
    QTimer* m_recheck = nullptr;
    // The file as the last idle check found it, so that a file that cannot be read is reported
    // once, not at every change in its folder.
    FileStamp m_lastSeen;
};
