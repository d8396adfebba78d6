#pragma once

class QAction;
class QObject;

// The main window's own commands, each known by its action's name in the window's action list.
// The commands of the subsystems (the browser commands, find in pages, highlighting) are theirs.
enum class MainAction {
    NewSearch,
    SearchTheWeb,
    CustomizeSitesSets1,
    Options,
    CheckUpdate,
    CustomizeSearch,
    ImportEngines,
    AddSiteEngine,
    Help2,
    Visitwebsite1,
    About,
    aa1,
    Hide,
    Show,
    TrayHide,
    FocusSearchField,
    Exit,
    ViewSearchCategories,
    ViewAddressBar,
    EditCut1,
    EditCopy1,
    EditPaste1,
    TrayOpenWebPage,
};
inline constexpr int MainActionCount = static_cast<int>(MainAction::TrayOpenWebPage) + 1;

// Makes the command's action, owned by parent: its object name, caption, keys and first state.
// Connecting it is left to the caller.
QAction* createMainAction(MainAction id, QObject* parent);
