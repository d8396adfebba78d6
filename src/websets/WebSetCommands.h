#pragma once

#include "websets/WebSetLists.h"
#include "websets/WebSetRun.h"

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class RunStatusView;

// The web set entries of the main window's three set menus (the File menu's "&Open Web Set", the
// tray menu's "&Open Web Set" and the drop-down of the "Web Sets" button), what a click on them
// does, and the opening of a set. The lists and the entries are made at start and made again
// after each Apply of the organizer, so that they always hold the sets as written.
class WebSetCommands : public QObject
{
    Q_OBJECT
public:
    // Tags of the fixed entries: 1000 opens the organizer, 1010 does nothing.
    static constexpr int OrganizerTag = 1000;
    static constexpr int NothingTag = 1010;

    struct Menus {
        QMenu* OrganizeSitesSets1; // File menu
        QMenu* WebSetsMenu;        // drop-down of the toolbar button
        QMenu* OpenWebSet1;        // tray menu
        // CustomizeSitesSets1: the organizer entry, ending each menu.
        QAction* organize;
    };

    // Puts the separator and the organizer entry into each menu; runs opens the sets.
    // clicked is the main window's CustomizeSitesSets1Execute, launch its LaunchWebSet.
    WebSetCommands(Menus menus, WebSetRun::Parts runParts, std::function<void(QObject*)> clicked,
                   std::function<void(const QString&)> launch, QWidget* dialogParent);

    // Reads both set files and puts one entry per set, in name order, at the top of each menu, in
    // place of the entries made before.
    void BuildWebSetMenus();
    // A click on a set entry or a fixed entry, told apart by the sender.
    void CustomizeSitesSets1Execute(QObject* sender);
    void LaunchWebSet(const QString& name);

    const WebSetLists& lists() const { return m_lists; }

private:
    QAction* addSetEntry(QMenu* menu, const QString& name, int position);
    void removeSetEntries();
    // The organizer wrote the set files: the menus follow them, and the status memo names the
    // files that another program had changed.
    void setsWritten(const QStringList& reloaded);
    // The organizer's Launch: the memo lines of its Apply outlive the run's emptying of the memo.
    void launchFromOrganizer(const QString& name);

    Menus m_menus;
    RunStatusView& m_view;
    WebSetRun m_run;
    QStringList m_reloaded;
    WebSetLists m_lists;
    std::function<void(QObject*)> m_clicked;
    std::function<void(const QString&)> m_launch;
    QWidget* m_dialogParent;
};
