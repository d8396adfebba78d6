/*
 * Makes each main-window command as a QAction. A table indexed by the MainAction value gives each
 * action its object name and caption, then a switch gives some of them keys, a shortcut context or
 * a starting state. The object name is how the window finds the action in its action list. In the
 * captions, & marks the mnemonic and && stands for a literal ampersand.
 */
#include "app/MainActions.h"

#include <QAction>
#include <QList>

namespace
{
// One table row: the object name, read as Latin-1, and the caption, read as UTF-8.
struct ActionText {
    const char* name;
    const char* caption;
};

// In the order of MainAction.
constexpr ActionText Texts[MainActionCount] = {
    {"NewSearch", "&New Search..."},
    {"SearchTheWeb", "Search For Text From Clipboard"},
    {"CustomizeSitesSets1", "Organize Sites && Sets..."},
    {"Options", "&Options..."},
    {"CheckUpdate", "Check For Updates..."},
    {"CustomizeSearch", "Organize Search Categories..."},
    {"ImportEngines", "Import Engines..."},
    {"AddSiteEngine", "Add This Site's Search Engine..."},
    {"Help2", "&Help"},
    {"Visitwebsite1", "Send Us Comments..."},
    {"About", "&About Tavrilon 2000..."},
    {"aa1", "Set IE Button"},
    {"Hide", "&Hide In Tray"},
    {"Show", "&Show Application"},
    {"TrayHide", "&Hide In Tray"},
    {"FocusSearchField", "Search Field"},
    {"Exit", "Exit"},
    {"ViewSearchCategories", "&Search Categories"},
    {"ViewAddressBar", "&Quick SearchBar"},
    {"EditCut1", "Cu&t"},
    {"EditCopy1", "&Copy"},
    {"EditPaste1", "&Paste"},
    {"TrayOpenWebPage", "Open Web Page..."},
};
} // namespace

QAction* createMainAction(MainAction id, QObject* parent)
{
    // The row is picked by the enum's numeric value. A new MainAction therefore needs its row at
    // the same position, and id must be one of the enum's values.
    const ActionText& text = Texts[static_cast<int>(id)];
    auto* action = new QAction(QString::fromUtf8(text.caption), parent);
    action->setObjectName(QString::fromLatin1(text.name));
    switch (id) {
    case MainAction::SearchTheWeb:
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
        // WindowShortcut: the key fires wherever the focus is inside the window that carries the
        // action. MainMenus adds this action to the window for that reason.
        action->setShortcutContext(Qt::WindowShortcut);
        break;
    case MainAction::CustomizeSitesSets1:
        action->setIconText(QStringLiteral("Web Sets"));
        break;
    case MainAction::AddSiteEngine:
        // Enabled while the page in front advertises an OpenSearch description.
        action->setEnabled(false);
        break;
    case MainAction::Help2:
        // F1 belongs to the help entry; the about box keeps only its menu entry.
        action->setShortcut(QKeySequence(Qt::Key_F1));
        break;
    case MainAction::aa1:
        action->setVisible(false);
        break;
    case MainAction::FocusSearchField:
        // Where the typing goes, as in browsers: Ctrl+L, Alt+D and F6 go to the "Search for"
        // field.
        action->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::ALT | Qt::Key_D),
                              QKeySequence(Qt::Key_F6)});
        action->setShortcutContext(Qt::WindowShortcut);
        break;
    case MainAction::ViewSearchCategories:
    case MainAction::ViewAddressBar:
        // Toggle actions that start in the checked state.
        action->setCheckable(true);
        action->setChecked(true);
        break;
    case MainAction::EditCut1:
    case MainAction::EditCopy1:
    case MainAction::EditPaste1:
        // The platform's standard cut, copy and paste sequences rather than fixed keys.
        action->setShortcut(id == MainAction::EditCut1    ? QKeySequence::Cut
                            : id == MainAction::EditCopy1 ? QKeySequence::Copy
                                                          : QKeySequence::Paste);
        // Narrower than WindowShortcut: the key counts only while the focus is in a widget that
        // carries the action, or in one of its children.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        break;
    // Every other action keeps QAction's defaults: enabled, visible and without a key.
    default:
        break;
    }
    return action;
}
