#include "search/SearchCategoriesPane.h"

#include "browser/SlotPool.h"
#include "catalogue/Collation.h"
#include "catalogue/DataModule.h"
#include "platform/ErrorGuard.h"
#include "platform/ReadableColours.h"
#include "platform/SchemeColours.h"
#include "search/CurrentProfileHost.h"
#include "search/SetEngineEnabled.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <vector>

const QString SearchCategoriesPane::LoadingText = QStringLiteral("Loading...");

namespace
{

enum Level { ProfileLevel = 0, CategoryLevel = 1, EngineLevel = 2 };

int levelOf(const QTreeWidgetItem* row)
{
    int level = 0;
    for (const QTreeWidgetItem* up = row->parent(); up; up = up->parent())
        ++level;
    return level;
}

QTreeWidgetItem* newRow(const QString& text, bool checkable)
{
    auto* row = new QTreeWidgetItem(QStringList{text});
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (checkable)
        flags |= Qt::ItemIsUserCheckable;
    row->setFlags(flags);
    // The pane is narrow: long names are cut, the tool tip shows them whole.
    row->setToolTip(0, text);
    return row;
}

bool isChecked(const QTreeWidgetItem* row)
{
    return row->checkState(0) == Qt::Checked;
}

void setChecked(QTreeWidgetItem* row, bool checked)
{
    row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// QTreeWidget's own sorting is not the locale's collation, so the rows are ordered here. Equal
// texts (a duplicated engine) keep the catalogue's order.
void sortRows(QList<QTreeWidgetItem*>& rows)
{
    // Each text is read once: reading it from a row copies it out of a variant every time.
    std::vector<std::pair<QString, QTreeWidgetItem*>> keyed;
    keyed.reserve(size_t(rows.size()));
    for (QTreeWidgetItem* row : rows)
        keyed.emplace_back(row->text(0), row);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return collateCompare(a.first, b.first) < 0;
    });
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i] = keyed[size_t(i)].second;
    for (QTreeWidgetItem* row : rows) {
        if (row->childCount() == 0)
            continue;
        QList<QTreeWidgetItem*> children = row->takeChildren();
        sortRows(children);
        row->addChildren(children);
    }
}

// The texts of a row and its parents, from the top.
QStringList pathOf(const QTreeWidgetItem* row)
{
    QStringList path;
    for (; row; row = row->parent())
        path.prepend(row->text(0));
    return path;
}

QTreeWidgetItem* rowAt(QTreeWidget* tree, const QStringList& path)
{
    QTreeWidgetItem* parent = tree->invisibleRootItem();
    for (const QString& text : path) {
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < parent->childCount() && !found; ++i) {
            if (parent->child(i)->text(0) == text)
                found = parent->child(i);
        }
        if (!found)
            return nullptr;
        parent = found;
    }
    return parent;
}

// The engine names of one category of one profile, in catalogue order.
QStringList engineNames(const MemTable& table, const QString& profile, const QString& category)
{
    QStringList names;
    for (int row = 0; row < table.RecordCount(); ++row) {
        if (table.AsString(row, EngineField::Profile) == profile &&
            table.AsString(row, EngineField::Category) == category)
            names << table.AsString(row, EngineField::Engine);
    }
    return names;
}

const char* const SitesStyle = R"(
QTreeWidget {
    background-color: rgb(0, 86, 149);
    color: white;
}
QTreeWidget::item {
    height: 20px;
}
QTreeWidget::item:hover:!selected {
    background-color: rgb(0, 106, 184);
}
QTreeWidget::item:selected {
    background-color: %1;
    color: white;
}
)";

// The selected row's colour; under a dark scheme a darker shade of it, on which the white text
// is readable.
const QColor SelectedRow(255, 0, 128);

} // namespace

SearchCategoriesPane::SearchCategoriesPane(const Widgets& widgets, const Actions& actions,
                                           CurrentProfileHost& host, TDM& dm, QObject* parent)
    : QObject(parent), m_sites(widgets.Sites), m_panelStatus(widgets.PanelStatus),
      m_combo(widgets.Combo), m_host(host), m_dm(dm), m_newSearch(actions.NewSearch)
{
    if (SlotPool* pool = widgets.PageControl1)
        m_activateTabs = [pool](const QString& caption) { pool->activateCaption(caption); };
    styleTree();
    buildPopup(actions);
    connectHandlers();
}

void SearchCategoriesPane::styleTree()
{
    m_sites->setHeaderHidden(true);
    m_sites->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sites->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sites->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sites->setAllColumnsShowFocus(true);
    m_sites->setRootIsDecorated(true);
    m_sites->setIndentation(19);
    m_sites->setUniformRowHeights(true);
    m_sites->setSortingEnabled(false);
    // Hot tracking: the row under the pointer lights up.
    m_sites->setMouseTracking(true);
    SchemeColours::follow(m_sites, [this] {
        const QColor selected =
            ReadableColours::forScheme(SelectedRow, Qt::white, SchemeColours::darkScheme());
        m_sites->setStyleSheet(QString::fromLatin1(SitesStyle).arg(selected.name()));
    });
    m_sites->setContextMenuPolicy(Qt::CustomContextMenu);
}

void SearchCategoriesPane::buildPopup(const Actions& actions)
{
    m_sitesPopup = new QMenu(m_sites);
    m_sitesPopup->setObjectName(QStringLiteral("SitesPopup"));
    if (actions.NewSearch)
        m_sitesPopup->addAction(actions.NewSearch);
    m_sitesPopup->addSeparator();
    m_enable1 = m_sitesPopup->addAction(QStringLiteral("Enable"));
    m_enable1->setObjectName(QStringLiteral("Enable1"));
    m_disable1 = m_sitesPopup->addAction(QStringLiteral("Disable"));
    m_disable1->setObjectName(QStringLiteral("Disable1"));
    m_n10 = m_sitesPopup->addSeparator();
    m_n10->setObjectName(QStringLiteral("N10"));
    m_expandAll1 = m_sitesPopup->addAction(QStringLiteral("Expand All"));
    m_expandAll1->setObjectName(QStringLiteral("ExpandAll1"));
    m_collapseAll1 = m_sitesPopup->addAction(QStringLiteral("Collapse All"));
    m_collapseAll1->setObjectName(QStringLiteral("CollapseAll1"));
    m_n12 = m_sitesPopup->addSeparator();
    m_n12->setObjectName(QStringLiteral("N12"));
    m_switchToThisProfile1 = m_sitesPopup->addAction(QStringLiteral("Switch To This Profile"));
    m_switchToThisProfile1->setObjectName(QStringLiteral("SwitchToThisProfile1"));
    m_sitesPopup->addSeparator();
    if (actions.CustomizeSearch)
        m_sitesPopup->addAction(actions.CustomizeSearch);
    if (actions.CheckUpdate)
        m_sitesPopup->addAction(actions.CheckUpdate);
    // Enable and Disable act on a selected category or engine row only; nothing is selected yet.
    m_enable1->setVisible(false);
    m_disable1->setVisible(false);
    m_n10->setVisible(false);
}

void SearchCategoriesPane::connectHandlers()
{
    connect(m_sites, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* row, int) { SitesChecked(row); });
    connect(m_sites, &QTreeWidget::itemClicked, this,
            [this] { ErrorGuard::run(m_sites->window(), [this] { SitesClick(); }); });
    connect(m_sites, &QTreeWidget::itemExpanded, this, &SearchCategoriesPane::collapseSiblings);
    connect(m_sites, &QWidget::customContextMenuRequested, this,
            &SearchCategoriesPane::SitesPopupRequested);
    connect(m_sitesPopup, &QMenu::aboutToShow, this, &SearchCategoriesPane::SitesPopupPopup);
    connect(m_enable1, &QAction::triggered, this,
            [this] { ErrorGuard::run(m_sites->window(), [this] { Enable1Click(); }); });
    connect(m_disable1, &QAction::triggered, this,
            [this] { ErrorGuard::run(m_sites->window(), [this] { Disable1Click(); }); });
    connect(m_expandAll1, &QAction::triggered, this, &SearchCategoriesPane::ExpandAll1Click);
    connect(m_collapseAll1, &QAction::triggered, this, &SearchCategoriesPane::CollapseAll1Click);
    connect(m_switchToThisProfile1, &QAction::triggered, this, [this] {
        ErrorGuard::run(m_sites->window(), [this] { SwitchToThisProfile1Click(); });
    });
    // Each text as typed is the profile: no completion may fill in or change its case.
    m_combo->setCompleter(nullptr);
    connect(m_combo, &QComboBox::editTextChanged, this,
            [this] { ErrorGuard::run(m_sites->window(), [this] { ComboChange(); }); });
    // The combo box has no signal before its list opens, and a double click on the tree counts
    // also outside the rows.
    m_combo->installEventFilter(this);
    m_sitesViewport = m_sites->viewport();
    m_sitesViewport->installEventFilter(this);
    // Enter on a row does what a click on it does; Shift+F10 opens the menu as the Menu key does.
    m_sites->installEventFilter(this);
}

void SearchCategoriesPane::LoadEngineTree()
{
    // Also a missing file is watched for: its folder tells when it comes.
    watchEnginesFile();
    // Seen now, so that a file that cannot be read is reported here and not again when idle.
    m_lastSeen = FileStamp::ofFile(TDM::EnginesFile());
    {
        const QScopedValueRollback<bool> filling(m_loading, true);
        LoadEngineTree(m_dm, m_sites, m_panelStatus);
    }
    const QString propertiesWarning = m_dm.takeEnginePropertiesWarning();
    if (!propertiesWarning.isEmpty())
        m_host.addStatusMemoLine(propertiesWarning);
}

void SearchCategoriesPane::reloadTree()
{
    QList<QStringList> expanded;
    for (QTreeWidgetItemIterator it(m_sites); *it; ++it) {
        if ((*it)->isExpanded())
            expanded << pathOf(*it);
    }
    const QStringList current = pathOf(m_sites->currentItem());
    LoadEngineTree();
    {
        const QScopedValueRollback expanding(m_expandingAll, true);
        for (const QStringList& path : expanded) {
            if (QTreeWidgetItem* row = rowAt(m_sites, path))
                row->setExpanded(true);
        }
    }
    if (QTreeWidgetItem* row = current.isEmpty() ? nullptr : rowAt(m_sites, current))
        m_sites->setCurrentItem(row);
}

void SearchCategoriesPane::outsideChangeReloaded()
{
    m_host.addStatusMemoLine(TDM::EnginesReloadedText);
    // The row whose check led here must outlive its own change event.
    QMetaObject::invokeMethod(
        this, [this] { ErrorGuard::run(m_sites->window(), [this] { reloadTree(); }); },
        Qt::QueuedConnection);
}

void SearchCategoriesPane::watchEnginesFile()
{
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this,
                &SearchCategoriesPane::enginesFileTouched);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
                &SearchCategoriesPane::enginesFileTouched);
        m_recheck = new QTimer(this);
        m_recheck->setSingleShot(true);
        m_recheck->setInterval(250);
        connect(m_recheck, &QTimer::timeout, this, &SearchCategoriesPane::checkEnginesFile);
    }
    const QString file = TDM::EnginesFile();
    const QString folder = QFileInfo(file).absolutePath();
    // Editors and sync tools replace the file by a rename, which ends the watch on the file
    // itself; the folder's watch sees the new one come.
    if (!m_watcher->directories().contains(folder)) {
        if (!m_watcher->directories().isEmpty())
            m_watcher->removePaths(m_watcher->directories());
        m_watcher->addPath(folder);
    }
    if (!m_watcher->files().contains(file)) {
        if (!m_watcher->files().isEmpty())
            m_watcher->removePaths(m_watcher->files());
        if (QFileInfo::exists(file))
            m_watcher->addPath(file);
    }
}

void SearchCategoriesPane::enginesFileTouched()
{
    watchEnginesFile();
    m_recheck->start();
}

void SearchCategoriesPane::checkEnginesFile()
{
    // Not while the tree is being filled, a menu is open, or a dialog (the engine organizer,
    // which rebuilds the tree when it closes) has the catalogue.
    if (loading() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        m_recheck->start();
        return;
    }
    const FileStamp seen = FileStamp::ofFile(TDM::EnginesFile());
    if (seen == m_lastSeen)
        return;
    m_lastSeen = seen;
    // The program's own saves change the file too.
    if (!m_dm.EnginesChangedOnDisk())
        return;
    ErrorGuard::run(m_sites->window(), [this] {
        reloadTree();
        m_host.addStatusMemoLine(TDM::EnginesReloadedText);
    });
}

void SearchCategoriesPane::LoadEngineTree(TDM& dm, QTreeWidget* tree, QLabel* statusLine)
{
    // A missing engines.dat ends here, before anything on screen changes.
    dm.LoadEngines();
    if (statusLine)
        statusLine->setText(LoadingText);
    tree->setUpdatesEnabled(false);
    tree->clear();

    // The rows are built apart from the tree and put in at once, already sorted.
    const MemTable& table = dm.SearchEnginesT;
    QList<QTreeWidgetItem*> profileRows;
    QTreeWidgetItem* profileRow = nullptr;
    QTreeWidgetItem* categoryRow = nullptr;
    QString previousProfile;
    QString previousCategory;
    int count = 0;
    for (int record = 0; record < table.RecordCount(); ++record) {
        const QString profile = table.AsString(record, EngineField::Profile);
        const QString category = table.AsString(record, EngineField::Category);
        const QString engine = table.AsString(record, EngineField::Engine);
        const bool enabled = table.AsBoolean(record, EngineField::Enabled);
        const bool newProfile = record == 0 || profile != previousProfile;
        if (newProfile) {
            profileRow = newRow(profile, false);
            profileRows.append(profileRow);
        }
        // A category name that the previous profile ended with still starts a row of its own.
        if (newProfile || category != previousCategory) {
            categoryRow = newRow(category, true);
            profileRow->addChild(categoryRow);
        }
        // The category shows the mark of its last engine in catalogue order.
        setChecked(categoryRow, enabled);
        // The organizer's list mode, which puts the engines into an engine list instead, is
        // the other branch here.
        QTreeWidgetItem* engineRow = newRow(engine, true);
        setChecked(engineRow, enabled);
        categoryRow->addChild(engineRow);
        ++count;
        previousProfile = profile;
        previousCategory = category;
    }
    sortRows(profileRows);
    tree->addTopLevelItems(profileRows);
    tree->setUpdatesEnabled(true);
    if (statusLine)
        statusLine->setText(QString::number(count) + QStringLiteral(" engines."));
}

void SearchCategoriesPane::SitesChecked(QTreeWidgetItem* row)
{
    if (!row || loading())
        return;
    // A failed save leaves the mark and the catalogue in memory as they are now; the message says
    // the file was not written.
    ErrorGuard::run(m_sites->window(), [this, row] { applyCheck(row); });
}

void SearchCategoriesPane::applyCheck(QTreeWidgetItem* row)
{
    if (loading())
        return;
    const bool checked = isChecked(row);
    switch (levelOf(row)) {
    case CategoryLevel: {
        const QString profile = row->parent()->text(0);
        {
            // The category sets every engine below itself and saves once, so the engine rows'
            // own changes need no handling.
            const QSignalBlocker blocker(m_sites);
            for (int i = 0; i < row->childCount(); ++i)
                setChecked(row->child(i), checked);
        }
        QStringList engines;
        engines.reserve(row->childCount());
        for (int i = 0; i < row->childCount(); ++i)
            engines << row->child(i)->text(0);
        const QString category = row->text(0);
        const bool reloaded = m_dm.ChangeEngines([&](MemTable& table, bool fromFile) {
            // Read again, the category holds what the file gives it, also engines added there.
            SetEnginesEnabled(table, profile, category, checked,
                              fromFile ? engineNames(table, profile, category) : engines);
        });
        if (reloaded)
            outsideChangeReloaded();
        break;
    }
    case EngineLevel: {
        QTreeWidgetItem* category = row->parent();
        const bool reloaded = m_dm.ChangeEngines([&](MemTable& table, bool) {
            SetEngineEnabled(table, category->parent()->text(0), category->text(0), checked,
                             row->text(0));
        });
        if (reloaded)
            outsideChangeReloaded();
        if (category->childCount() == 1) {
            // The category of a single engine follows it; the busy mark keeps that change from
            // setting its engines again.
            const QScopedValueRollback<bool> following(m_loading, true);
            setChecked(category, checked);
        }
        break;
    }
    default:
        break;
    }
}

int SearchCategoriesPane::disableEngine(const QString& profile, const QString& engine)
{
    // One row at a time: a save may rebuild the tree under the rows found.
    auto nextTicked = [&]() -> QTreeWidgetItem* {
        for (int p = 0; p < m_sites->topLevelItemCount(); ++p) {
            QTreeWidgetItem* profileRow = m_sites->topLevelItem(p);
            if (profileRow->text(0) != profile)
                continue;
            for (int c = 0; c < profileRow->childCount(); ++c) {
                QTreeWidgetItem* category = profileRow->child(c);
                for (int e = 0; e < category->childCount(); ++e) {
                    QTreeWidgetItem* row = category->child(e);
                    if (row->text(0) == engine && isChecked(row))
                        return row;
                }
            }
        }
        return nullptr;
    };
    int changed = 0;
    while (QTreeWidgetItem* row = nextTicked()) {
        checkRow(row, false);
        ++changed;
    }
    return changed;
}

void SearchCategoriesPane::checkRow(QTreeWidgetItem* row, bool checked)
{
    {
        const QSignalBlocker blocker(m_sites);
        setChecked(row, checked);
    }
    applyCheck(row);
}

QTreeWidgetItem* SearchCategoriesPane::selectedRow() const
{
    const QList<QTreeWidgetItem*> rows = m_sites->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

void SearchCategoriesPane::SitesClick()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    switch (levelOf(row)) {
    case EngineLevel:
        if (m_activateTabs)
            m_activateTabs(row->text(0));
        break;
    case ProfileLevel: {
        const QString profile = row->text(0);
        {
            // The box shows the choice; its own change handler would only store it twice.
            const QSignalBlocker blocker(m_combo);
            m_combo->setEditText(profile);
        }
        switchProfile(profile);
        break;
    }
    default:
        break;
    }
}

void SearchCategoriesPane::switchProfile(const QString& profile)
{
    m_host.setCurrentProfile(profile);
    m_host.setStatusText(StatusPanel::Message,
                         QStringLiteral("Actual profile is ") + profile + u'.');
    WriteDefaultProfile(profile);
}

void SearchCategoriesPane::SitesPopupRequested(const QPoint& pos)
{
    if (QTreeWidgetItem* row = m_sites->itemAt(pos))
        m_sites->setCurrentItem(row);
    m_sitesPopup->popup(m_sites->viewport()->mapToGlobal(pos));
}

void SearchCategoriesPane::SitesPopupPopup()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row) {
        m_enable1->setVisible(false);
        m_disable1->setVisible(false);
        m_n10->setVisible(false);
        return;
    }
    const bool profile = levelOf(row) == ProfileLevel;
    m_switchToThisProfile1->setVisible(profile);
    m_n12->setVisible(profile);
    m_enable1->setVisible(!profile);
    m_disable1->setVisible(!profile);
    m_n10->setVisible(!profile);
}

void SearchCategoriesPane::Enable1Click()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    switch (levelOf(row)) {
    case CategoryLevel:
        checkRow(row, true);
        break;
    case EngineLevel:
        // The category's tick then switches on every engine of the category.
        checkRow(row, true);
        checkRow(row->parent(), true);
        break;
    default:
        break;
    }
    m_sites->viewport()->update();
}

void SearchCategoriesPane::Disable1Click()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    switch (levelOf(row)) {
    case CategoryLevel:
        checkRow(row, false);
        break;
    case EngineLevel: {
        checkRow(row, false);
        QTreeWidgetItem* category = row->parent();
        bool anyTicked = false;
        for (int i = 0; i < category->childCount() && !anyTicked; ++i)
            anyTicked = isChecked(category->child(i));
        if (!anyTicked)
            checkRow(category, false);
        break;
    }
    default:
        break;
    }
    m_sites->viewport()->update();
}

void SearchCategoriesPane::ExpandAll1Click()
{
    const QScopedValueRollback expanding(m_expandingAll, true);
    m_sites->expandAll();
}

void SearchCategoriesPane::CollapseAll1Click()
{
    m_sites->collapseAll();
}

void SearchCategoriesPane::collapseSiblings(QTreeWidgetItem* expanded)
{
    if (m_expandingAll)
        return;
    QTreeWidgetItem* parent =
        expanded->parent() ? expanded->parent() : m_sites->invisibleRootItem();
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* sibling = parent->child(i);
        if (sibling != expanded && sibling->isExpanded())
            sibling->setExpanded(false);
    }
}

void SearchCategoriesPane::SwitchToThisProfile1Click()
{
    // The right click has selected the row.
    SitesClick();
}

QStringList SearchCategoriesPane::profileNames() const
{
    QStringList names;
    for (int i = 0; i < m_sites->topLevelItemCount(); ++i)
        names << m_sites->topLevelItem(i)->text(0);
    return names;
}

void SearchCategoriesPane::ComboDropDown()
{
    // Refilling the list must neither change the typed text nor count as a change of profile.
    const QString text = m_combo->currentText();
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    m_combo->addItems(profileNames());
    m_combo->setCurrentIndex(m_combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_combo->setEditText(text);
}

void SearchCategoriesPane::ComboChange()
{
    switchProfile(m_combo->currentText());
}

bool SearchCategoriesPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_combo) {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            ComboDropDown();
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool alt = key->modifiers().testFlag(Qt::AltModifier);
            if (key->key() == Qt::Key_F4 ||
                (alt && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)))
                ComboDropDown();
        }
    } else if (watched == m_sites && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            modifiers == Qt::NoModifier) {
            if (QTreeWidgetItem* row = m_sites->currentItem()) {
                m_sites->setCurrentItem(row);
                ErrorGuard::run(m_sites->window(), [this] { SitesClick(); });
            }
            return true;
        }
        if (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
            QTreeWidgetItem* row = m_sites->currentItem();
            const QRect rect = row ? m_sites->visualItemRect(row) : QRect();
            SitesPopupRequested(rect.isValid() ? rect.center() : QPoint(0, 0));
            return true;
        }
    } else if (watched == m_sitesViewport && event->type() == QEvent::MouseButtonDblClick) {
        // QAction::trigger does nothing while the action is disabled.
        if (m_newSearch)
            m_newSearch->trigger();
    }
    return QObject::eventFilter(watched, event);
}
