/*
 * Shows the catalogue as a tree: profiles at the top level with checkable categories beneath them,
 * and a list of the selected category's engines beside it. Renames, check marks and popup menu
 * commands go to EngineOrganizer, which holds the pending changes and decides when Apply is
 * enabled. Each node keeps its last accepted text and mark in data roles, so nodeChanged can tell
 * a rename from a toggle. m_building stays set while the code itself fills or moves nodes, so
 * those itemChanged signals are ignored. Most handlers run through ErrorGuard, and after an Apply
 * or Ok that took in outside changes, the tree is rebuilt from the organizer and the selection is
 * restored by its text path.
 */
#include "editing/TEngOrganizeForm.h"
#include "platform/DialogKeys.h"

#include "catalogue/Collation.h"
#include "catalogue/DataModule.h"
#include "catalogue/EntryText.h"
#include "editing/EntryTextValidator.h"
#include "editing/OpenSearchFiles.h"
#include "editing/TEnginesForm.h"
#include "platform/ErrorGuard.h"
#include "platform/MessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace
{

// The text a node had before an in-place edit, and the mark it showed before a change.
constexpr int OldTextRole = Qt::UserRole;
// A category's mark as last given to the organizer, compared in nodeChanged with the current one.
constexpr int OldCheckRole = Qt::UserRole + 1;

// The tree has two levels only, so any node with a parent is a category and a top-level node is a
// profile.
bool isCategory(const QTreeWidgetItem* node)
{
    return node->parent() != nullptr;
}

// Any state other than Qt::Checked, including partial, counts as unchecked.
bool isChecked(const QTreeWidgetItem* node)
{
    return node->checkState(0) == Qt::Checked;
}

// The in-place editor of a profile or category name keeps control characters out as the user
// types or pastes.
class NodeNameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The default editor for text data is a QLineEdit; any other editor is returned unchanged,
    // without the validator.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            EntryTextValidator::attachTo(line);
        return editor;
    }
};

// Wraps the message box into the organizer's Confirm callback, so the organizer can ask before a
// deletion without holding widgets.
EngineOrganizer::Confirm confirmer(QWidget* parent)
{
    return [parent](const QString& caption, const QString& question) {
        return MessageBoxes::confirm(parent, caption, question);
    };
}

} // namespace

// buildControls runs first because buildPopup attaches the Delete action to m_sites, and
// FormCreate fills the tree both build. The Ok button goes to DialogKeys.
TEngOrganizeForm::TEngOrganizeForm(TDM& dm, QWidget* parent) : QDialog(parent), m_organizer(dm)
{
    setObjectName(QStringLiteral("EngOrganizeForm"));
    setWindowTitle(QStringLiteral("Organize Search Engines..."));
    resize(600, 420);
    buildControls();
    buildPopup();
    FormCreate();
    DialogKeys::apply(this, m_bitBtn3);
}

void TEngOrganizeForm::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* label3 = new QLabel(QStringLiteral("Search engines"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(label3);

    auto* panes = new QHBoxLayout;
    layout->addLayout(panes, 1);
    m_sites = new QTreeWidget(this);
    m_sites->setObjectName(QStringLiteral("Sites"));
    m_sites->setAccessibleName(QStringLiteral("Search engines"));
    label3->setBuddy(m_sites);
    m_sites->setHeaderHidden(true);
    m_sites->setSelectionMode(QAbstractItemView::SingleSelection);
    // Renaming starts with the edit key or a click on the already selected node; a double-click
    // does not start it.
    m_sites->setEditTriggers(QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
    m_sites->setItemDelegate(new NodeNameDelegate(m_sites));
    // Order comes from placeNode, which inserts by collateCompare, rather than from the view's own
    // sorting.
    m_sites->setSortingEnabled(false);
    m_sites->setContextMenuPolicy(Qt::CustomContextMenu);
    panes->addWidget(m_sites, 1);

    m_tempList = new QTreeWidget(this);
    m_tempList->setObjectName(QStringLiteral("TempList"));
    m_tempList->setAccessibleName(QStringLiteral("Engines of the category"));
    m_tempList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Status")});
    m_tempList->setRootIsDecorated(false);
    m_tempList->setUniformRowHeights(true);
    m_tempList->header()->setStretchLastSection(false);
    m_tempList->setColumnWidth(0, 220);
    m_tempList->setColumnWidth(1, 80);
    panes->addWidget(m_tempList, 1);

    auto* legend = new QHBoxLayout;
    layout->addLayout(legend);
    m_flatCheckBox1 = new QCheckBox(QStringLiteral("Enabled while searching"), this);
    m_flatCheckBox1->setObjectName(QStringLiteral("FlatCheckBox1"));
    m_flatCheckBox1->setChecked(true);
    // The two boxes are disabled and serve only as a legend for the tree's check marks.
    m_flatCheckBox1->setEnabled(false);
    m_flatCheckBox2 = new QCheckBox(QStringLiteral("Disabled while searching"), this);
    m_flatCheckBox2->setObjectName(QStringLiteral("FlatCheckBox2"));
    m_flatCheckBox2->setChecked(false);
    m_flatCheckBox2->setEnabled(false);
    legend->addWidget(m_flatCheckBox1);
    legend->addWidget(m_flatCheckBox2);
    legend->addStretch(1);
    auto* label1 = new QLabel(QStringLiteral("Note: Use right-mouse button to configure"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label1);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    m_flatButton6 = new QPushButton(QStringLiteral("Engines..."), this);
    m_flatButton6->setObjectName(QStringLiteral("FlatButton6"));
    m_applyB = new QPushButton(QStringLiteral("&Apply"), this);
    m_applyB->setObjectName(QStringLiteral("ApplyB"));
    m_bitBtn3 = new QPushButton(QStringLiteral("&Ok"), this);
    m_bitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    m_bitBtn3->setDefault(true);
    m_bitBtn2 = new QPushButton(QStringLiteral("&Cancel"), this);
    m_bitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(m_flatButton6);
    buttons->addStretch(1);
    buttons->addWidget(m_applyB);
    buttons->addWidget(m_bitBtn3);
    buttons->addWidget(m_bitBtn2);

    connect(m_sites, &QTreeWidget::itemSelectionChanged, this, &TEngOrganizeForm::SitesChange);
    connect(m_sites, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* node, int) { nodeChanged(node); });
    // A right-click on a node selects it first, so the menu acts on it. Over empty space the
    // selection stays as it was.
    connect(m_sites, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* node = m_sites->itemAt(pos))
            m_sites->setCurrentItem(node);
        m_popupMenu1->popup(m_sites->viewport()->mapToGlobal(pos));
    });
    connect(m_applyB, &QPushButton::clicked, this, ErrorGuard::slot(this, &TEngOrganizeForm::ApplyBClick));
    connect(m_flatButton6, &QPushButton::clicked, this,
            [this] { guarded([this] { FlatButton6Click(); }); });
    // Ok does not close directly: BitBtn3Click closes only after the pending changes are written.
    connect(m_bitBtn3, &QPushButton::clicked, this, &TEngOrganizeForm::BitBtn3Click);
    connect(m_bitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TEngOrganizeForm::buildPopup()
{
    m_popupMenu1 = new QMenu(this);
    m_popupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    m_addCat = m_popupMenu1->addAction(QStringLiteral("Add Profile..."));
    m_addCat->setObjectName(QStringLiteral("AddCat"));
    m_addSubcat = m_popupMenu1->addAction(QStringLiteral("Add Category In This Profile..."));
    m_addSubcat->setObjectName(QStringLiteral("AddSubcat"));
    m_n2 = m_popupMenu1->addSeparator();
    m_n2->setObjectName(QStringLiteral("N2"));
    m_modify = m_popupMenu1->addAction(QStringLiteral("Modify engines list in this category..."));
    m_modify->setObjectName(QStringLiteral("Modify"));
    m_export = m_popupMenu1->addAction(QStringLiteral("Export As OpenSearch Files..."));
    m_export->setObjectName(QStringLiteral("Export"));
    m_delete = m_popupMenu1->addAction(QStringLiteral("Delete"));
    m_delete->setObjectName(QStringLiteral("Delete"));
    m_delete->setShortcut(QKeySequence(Qt::Key_Delete));
    // Del acts on the tree only, so that it still deletes text in the rename editor.
    m_delete->setShortcutContext(Qt::WidgetShortcut);
    // The action must belong to the tree for its WidgetShortcut to fire, which happens only while
    // the tree has focus.
    m_sites->addAction(m_delete);

    // Visibility of the commands is set on each opening, for the node selected at that moment.
    connect(m_popupMenu1, &QMenu::aboutToShow, this, &TEngOrganizeForm::PopupMenu1Popup);
    connect(m_addCat, &QAction::triggered, this, [this] { guarded([this] { AddCatClick(); }); });
    connect(m_addSubcat, &QAction::triggered, this,
            [this] { guarded([this] { AddSubcatClick(); }); });
    connect(m_modify, &QAction::triggered, this, [this] { guarded([this] { ModifyClick(); }); });
    connect(m_delete, &QAction::triggered, this, [this] { guarded([this] { DeleteClick(); }); });
    connect(m_export, &QAction::triggered, this, [this] { guarded([this] { exportClick(); }); });
}

// Only categories get a check box. Both old-value roles are seeded from the starting text and
// mark, so the first user change has something to compare with. The node is not in a tree yet, so
// these calls emit no itemChanged.
QTreeWidgetItem* TEngOrganizeForm::newNode(const QString& text, bool category, bool checked)
{
    auto* node = new QTreeWidgetItem(QStringList{text});
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
    if (category) {
        flags |= Qt::ItemIsUserCheckable;
        node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        node->setData(0, OldCheckRole, checked);
    }
    node->setFlags(flags);
    node->setData(0, OldTextRole, text);
    return node;
}

// Both views are cleared before the load. If loadCatalogue fails, ErrorGuard::run shows its
// message and the tree stays empty. syncApply runs after the building scope either way.
void TEngOrganizeForm::FormCreate()
{
    {
        const QScopedValueRollback building(m_building, true);
        m_sites->clear();
        m_tempList->clear();
        ErrorGuard::run(this, [this] { showNodes(m_organizer.loadCatalogue()); });
    }
    syncApply();
}

// selected is a text path: one text picks a profile, two pick a profile and a category. For
// example, {"Work", "News"} selects News under Work. A path no longer present selects nothing; if
// names repeat, the last match wins, because current is overwritten.
void TEngOrganizeForm::showNodes(const QList<EngineOrganizer::ProfileNode>& profiles,
                                 const QStringList& selected)
{
    // The loader's own marks only show the catalogue: they are not the user's changes, so they
    // do not run the check-mark rule.
    const QScopedValueRollback building(m_building, true);
    m_sites->clear();
    QList<QTreeWidgetItem*> nodes;
    QTreeWidgetItem* current = nullptr;
    for (const EngineOrganizer::ProfileNode& profile : profiles) {
        QTreeWidgetItem* profileNode = newNode(profile.name, false, false);
        if (selected == QStringList{profile.name})
            current = profileNode;
        for (const EngineOrganizer::CategoryNode& category : profile.categories) {
            QTreeWidgetItem* categoryNode = newNode(category.name, true, category.checked);
            profileNode->addChild(categoryNode);
            if (selected == QStringList{profile.name, category.name})
                current = categoryNode;
        }
        nodes.append(profileNode);
    }
    // All profiles are added in one call once their children are in place.
    m_sites->addTopLevelItems(nodes);
    if (current) {
        m_sites->setCurrentItem(current);
        m_sites->scrollToItem(current);
    }
}

// Records the selected node as a path from the root (category last) before showNodes clears the
// tree, so the same node can be found again in the rebuilt one.
void TEngOrganizeForm::outsideChangeTaken()
{
    QStringList selected;
    for (QTreeWidgetItem* node = selectedNode(); node; node = node->parent())
        selected.prepend(node->text(0));
    showNodes(m_organizer.treeNodes(), selected);
    // Refreshes the engine list for whatever is selected now, which may be nothing if the old path
    // is gone.
    SitesChange();
    // The memo is optional; without one, the reload is not reported.
    if (m_statusMemo)
        m_statusMemo(TDM::EnginesReloadedText);
}

QTreeWidgetItem* TEngOrganizeForm::selectedNode() const
{
    const QList<QTreeWidgetItem*> selected = m_sites->selectedItems();
    // The tree is single-selection, so the first item is the only one.
    return selected.isEmpty() ? nullptr : selected.first();
}

// Moves the node behind every sibling that collates before or equal to it. For example, with
// siblings "A" and "C", "B" lands at 1. A node not yet under root has index -1 and is only
// inserted. Taking the node out loses its current status, so that status is restored after.
void TEngOrganizeForm::placeNode(QTreeWidgetItem* parent, QTreeWidgetItem* node)
{
    const bool wasCurrent = m_sites->currentItem() == node;
    const QScopedValueRollback building(m_building, true);
    QTreeWidgetItem* root = parent ? parent : m_sites->invisibleRootItem();
    const int at = root->indexOfChild(node);
    if (at >= 0)
        root->takeChild(at);
    int place = 0;
    while (place < root->childCount() &&
           collateCompare(root->child(place)->text(0), node->text(0)) <= 0)
        ++place;
    root->insertChild(place, node);
    if (wasCurrent)
        m_sites->setCurrentItem(node);
}

// A text change is handled as a rename and ends the call, so a rename never also counts as a
// toggle. The itemChanged that follows from storing the new roles finds both old values equal and
// does nothing.
void TEngOrganizeForm::nodeChanged(QTreeWidgetItem* node)
{
    if (m_building)
        return;
    guarded([this, node] {
        const QString oldText = node->data(0, OldTextRole).toString();
        if (node->text(0) != oldText) {
            SitesEdited(node, oldText, node->text(0));
            return;
        }
        if (isCategory(node) && node->data(0, OldCheckRole).toBool() != isChecked(node))
            SitesChecked(node);
    });
}

// A profile node or no selection empties the engine list.
void TEngOrganizeForm::SitesChange()
{
    QTreeWidgetItem* node = selectedNode();
    if (node && isCategory(node))
        fillTempList(m_organizer.categoryEngines(node->parent()->text(0), node->text(0)));
    else
        fillTempList({});
}

void TEngOrganizeForm::fillTempList(const QList<EngineWorkList::Row>& rows)
{
    // Updates are off while the list is refilled, and the rows are added in one call.
    m_tempList->setUpdatesEnabled(false);
    m_tempList->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const EngineWorkList::Row& row : rows)
        items.append(new QTreeWidgetItem(QStringList{row.name, row.status}));
    m_tempList->addTopLevelItems(items);
    m_tempList->setUpdatesEnabled(true);
}

void TEngOrganizeForm::SitesChecked(QTreeWidgetItem* node)
{
    // The new mark is stored before the organizer hears of it, so a later itemChanged on this node
    // is not taken as another toggle. The organizer is given only the category text, not its
    // profile.
    node->setData(0, OldCheckRole, isChecked(node));
    m_organizer.SitesChecked(node->text(0), isChecked(node));
    syncApply();
}

void TEngOrganizeForm::SitesEdited(QTreeWidgetItem* node, const QString& oldText,
                                   const QString& typed)
{
    // The typed name is cleaned before the organizer sees it, and the node is set to the cleaned
    // text under m_building so that the change causes no nested nodeChanged.
    const QString newText = EntryText::cleaned(typed);
    const bool renamed = isCategory(node) ? m_organizer.renameCategory(oldText, newText)
                                          : m_organizer.renameProfile(oldText, newText);
    {
        const QScopedValueRollback building(m_building, true);
        node->setText(0, newText);
        node->setData(0, OldTextRole, newText);
    }
    // Only a rename the organizer accepted re-sorts the node, updates Apply and refreshes the
    // engine list.
    if (!renamed)
        return;
    placeNode(node->parent(), node);
    syncApply();
    SitesChange();
}

void TEngOrganizeForm::PopupMenu1Popup()
{
    // With no selection, the menu keeps the visibility from its last opening. Export and Delete
    // show for both kinds of node; Add Profile only on a profile and Modify only on a category.
    QTreeWidgetItem* node = selectedNode();
    if (!node)
        return;
    const bool category = isCategory(node);
    m_addCat->setVisible(!category);
    m_addSubcat->setVisible(true);
    m_modify->setVisible(category);
}

void TEngOrganizeForm::exportClick()
{
    QTreeWidgetItem* node = selectedNode();
    if (!node)
        return;
    const bool category = isCategory(node);
    // A profile node exports all its categories; a category node exports only its own, matched by
    // profile and category text.
    const QString profile = category ? node->parent()->text(0) : node->text(0);
    QList<ImportedEngine> engines;
    QSet<QString> names;
    // The engines as the organizer holds them now, applied or not.
    for (const EngineWorkList::Row& row : m_organizer.EnginesList().rows()) {
        if (row.profile != profile || (category && row.category != node->text(0)) ||
            names.contains(row.name))
            continue;
        // A name met twice is exported once, keeping the first row. For example, an engine in two
        // categories of the profile gives one file.
        names.insert(row.name);
        const EngineProperties& p = row.properties;
        engines << ImportedEngine{row.name,        row.url,   p.method,     p.parameters,
                                  p.inputEncoding, p.keyword, p.iconAddress};
    }
    // Nothing to export means no folder is asked for. An empty folder means the user cancelled.
    if (engines.isEmpty())
        return;
    const QString folder =
        FileDialogs::getExistingDirectory(this, QStringLiteral("Export As OpenSearch Files into"));
    if (folder.isEmpty())
        return;
    // Errors thrown by exportTo reach the guarded wrapper this handler is connected through, so
    // the message box below is skipped.
    const QStringList written = OpenSearchFiles::exportTo(folder, engines);
    MessageBoxes::showInformation(this, QStringLiteral("%1 OpenSearch files written to %2.")
                                            .arg(QString::number(written.size()), folder));
}

// The organizer is not told here. The editor opens on the new node at once, and the name the user
// types arrives through nodeChanged as a rename.
void TEngOrganizeForm::AddCatClick()
{
    QTreeWidgetItem* node = newNode(QStringLiteral("New Profile"), false, false);
    {
        const QScopedValueRollback building(m_building, true);
        m_sites->addTopLevelItem(node);
    }
    placeNode(nullptr, node);
    m_sites->setCurrentItem(node);
    m_sites->editItem(node);
}

void TEngOrganizeForm::AddSubcatClick()
{
    QTreeWidgetItem* node = selectedNode();
    if (!node)
        return;
    // Works from a profile or a category node and always adds under that profile. The selected
    // node's own text is given to the picker as the starting category name.
    QTreeWidgetItem* profileNode = isCategory(node) ? node->parent() : node;
    auto picker = std::make_unique<TEnginesForm>(
        this, [this] { enableApply(); }, node->text(0), profileNode->text(0),
        m_organizer.EnginesList(), EnginePicker::Mode::AddSubcat);
    if (picker->exec() != QDialog::Accepted)
        return;
    const QString name = EntryText::cleaned(picker->Edit1()->text());
    const QList<EngineWorkList::Row> picks = picker->picker().checkedRows();
    // The new category starts checked. Its node is placed in the tree before the organizer records
    // it with the picked engines, which the engine list then shows.
    QTreeWidgetItem* category = newNode(name, true, true);
    {
        const QScopedValueRollback building(m_building, true);
        profileNode->addChild(category);
    }
    placeNode(profileNode, category);
    m_organizer.addCategory(profileNode->text(0), name, picks);
    fillTempList(picks);
    syncApply();
}

void TEngOrganizeForm::ModifyClick()
{
    QTreeWidgetItem* node = selectedNode();
    // Works on categories only; a profile node does nothing.
    if (!node || !isCategory(node))
        return;
    auto picker = std::make_unique<TEnginesForm>(
        this, [this] { enableApply(); }, node->text(0), node->parent()->text(0),
        m_organizer.EnginesList(), EnginePicker::Mode::ModifyCat);
    if (picker->exec() != QDialog::Accepted)
        return;
    const QList<EngineWorkList::Row> picks = picker->picker().checkedRows();
    fillTempList(picks);
    m_organizer.modifyCategory(node->parent()->text(0), node->text(0), picks);
    syncApply();
}

void TEngOrganizeForm::DeleteClick()
{
    QTreeWidgetItem* node = selectedNode();
    if (!node)
        return;
    // The organizer asks through confirmer and returns false when the user declines. A profile
    // deletion is given the names of all its child categories.
    bool deleted = false;
    if (isCategory(node)) {
        deleted =
            m_organizer.deleteCategory(node->parent()->text(0), node->text(0), confirmer(this));
    } else {
        QStringList categories;
        for (int i = 0; i < node->childCount(); ++i)
            categories << node->child(i)->text(0);
        deleted = m_organizer.deleteProfile(node->text(0), categories, confirmer(this));
    }
    if (!deleted)
        return;
    syncApply();
    SitesChange();
    // Repaints the tree so it shows the organizer's new state.
    m_sites->viewport()->update();
}

void TEngOrganizeForm::ApplyBClick()
{
    guarded([this] {
        // apply returns true when it took in another program's changes; only then is the tree
        // rebuilt. syncApply runs outside the guard, so it runs even after a failure.
        if (m_organizer.apply())
            outsideChangeTaken();
    });
    syncApply();
}

void TEngOrganizeForm::FlatButton6Click()
{
    // The manager edits the organizer's working list directly. Each change calls enableApply, so
    // Apply lights up while the manager is open.
    auto manager = std::make_unique<TEnginesForm>(
        this, [this] { enableApply(); }, QString(), QString(), m_organizer.EnginesList(),
        EnginePicker::Mode::Sites);
    manager->exec();
}

void TEngOrganizeForm::BitBtn3Click()
{
    QString error;
    // attempt returns false and fills error instead of showing the message itself. On failure, the
    // dialog stays open and Apply reflects what is still pending.
    const bool written = ErrorGuard::attempt(
        [this] {
            if (m_organizer.okClicked())
                outsideChangeTaken();
        },
        &error);
    if (!written) {
        syncApply();
        MessageBoxes::showError(this, error);
        return;
    }
    accept();
}

void TEngOrganizeForm::enableApply()
{
    // The callback given to each engine dialog: it marks changes as pending in the organizer and
    // updates the button.
    m_organizer.enableApply();
    syncApply();
}

void TEngOrganizeForm::syncApply()
{
    // The button follows the organizer's state, never a flag of its own.
    m_applyB->setEnabled(m_organizer.applyEnabled());
}

void TEngOrganizeForm::guarded(const std::function<void()>& handler)
{
    // Every menu and button handler goes through here, so an error shows its message against this
    // dialog rather than leaving the slot.
    ErrorGuard::run(this, handler);
}
