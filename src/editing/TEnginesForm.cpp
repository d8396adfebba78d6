/*
 * Shows the working engine list through an EnginePicker in the mode it was opened with: a manager,
 * or a picker for adding or changing a category. Each row holds its index in the picker's list,
 * and selection, check marks and the New, Modify and Delete buttons map back through that index.
 * New and Modify open TEngForm, then refill the list and select the index the picker returns.
 * m_filling stops itemChanged from being passed on while the list is rebuilt. Edits reach the
 * shared list through the picker, which also holds the callback that enables the organizer's
 * Apply.
 */
#include "editing/TEnginesForm.h"
#include "platform/DialogKeys.h"

#include "editing/EntryTextValidator.h"
#include "editing/TEngForm.h"
#include "platform/ErrorGuard.h"
#include "platform/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace
{

// Column indexes of m_list; the URL column exists but is hidden.
enum Column { NameColumn = 0, UrlColumn, StatusColumn };

QPushButton* button(const QString& text, const char* objectName, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    return b;
}

} // namespace

// The Apply callback and the category's name and profile go into the picker, which also supplies
// the window title.
TEnginesForm::TEnginesForm(QWidget* owner, std::function<void()> applyB,
                           const QString& categoryName, const QString& categoryProfile,
                           EngineWorkList& working, EnginePicker::Mode mode)
    : QDialog(owner), m_picker(working, std::move(applyB), categoryName, categoryProfile, mode)
{
    setObjectName(QStringLiteral("EnginesForm"));
    setWindowTitle(m_picker.caption());
    resize(480, 420);
    auto* layout = new QVBoxLayout(this);

    m_panel5 = new QWidget(this);
    m_panel5->setObjectName(QStringLiteral("Panel5"));
    auto* top = new QHBoxLayout(m_panel5);
    top->setContentsMargins(0, 0, 0, 0);
    auto* label1 = new QLabel(QStringLiteral("Subcategory"), m_panel5);
    label1->setObjectName(QStringLiteral("Label1"));
    m_edit1 = new QLineEdit(m_picker.categoryName(), m_panel5);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setAccessibleName(QStringLiteral("Subcategory"));
    EntryTextValidator::attachTo(m_edit1);
    label1->setBuddy(m_edit1);
    top->addWidget(label1);
    top->addWidget(m_edit1, 1);
    // The category name row appears only in modes where the picker shows a category.
    m_panel5->setVisible(m_picker.showsCategory());
    layout->addWidget(m_panel5);

    auto* middle = new QHBoxLayout;
    layout->addLayout(middle, 1);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("List"));
    m_list->setAccessibleName(QStringLiteral("Engines"));
    m_list->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("URL"), QStringLiteral("Status")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(false);
    m_list->setColumnWidth(NameColumn, 300);
    m_list->setColumnHidden(UrlColumn, true);
    m_list->setColumnWidth(StatusColumn, 70);
    // The manager has no check boxes: a row lights up under the pointer instead.
    m_list->setMouseTracking(!m_picker.checkable());
    middle->addWidget(m_list, 1);

    auto* side = new QVBoxLayout;
    middle->addLayout(side);
    m_newB = button(QStringLiteral("New..."), "NewB", this);
    m_modifyB = button(QStringLiteral("Modify..."), "ModifyB", this);
    m_deleteB = button(QStringLiteral("Delete"), "DeleteB", this);
    side->addWidget(m_newB);
    side->addWidget(m_modifyB);
    side->addWidget(m_deleteB);
    side->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    m_bitBtn3 = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    m_bitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    m_bitBtn2 = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    m_bitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TEnginesForm::ListChange);
    // Marks reach the picker only in checkable modes and outside a refill. The row's stored index
    // says which engine changed.
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (!m_filling && m_picker.checkable())
            m_picker.setChecked(item->data(NameColumn, Qt::UserRole).toInt(),
                                item->checkState(NameColumn) == Qt::Checked);
    });
    connect(m_newB, &QPushButton::clicked, this, [this] { guarded([this] { NewBClick(); }); });
    connect(m_modifyB, &QPushButton::clicked, this,
            [this] { guarded([this] { ModifyBClick(); }); });
    connect(m_deleteB, &QPushButton::clicked, this,
            [this] { guarded([this] { DeleteBClick(); }); });

    fillList(-1);
    ListChange();
    DialogKeys::apply(this, m_bitBtn3);
}

// selected is an index into the picker's list; -1 or a value out of range selects nothing. For
// example, 5 selects and scrolls to the sixth row.
void TEnginesForm::fillList(int selected)
{
    {
        const QScopedValueRollback filling(m_filling, true);
        m_list->setUpdatesEnabled(false);
        m_list->clear();
        QList<QTreeWidgetItem*> items;
        const QList<EngineWorkList::Row>& rows = m_picker.List();
        items.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const EngineWorkList::Row& row = rows.at(i);
            auto* item = new QTreeWidgetItem(QStringList{row.name, row.url, row.status});
            // The list index is stored as an int, and selectedIndex reads it back.
            item->setData(NameColumn, Qt::UserRole, int(i));
            // The address column is hidden; engines of one name are told apart by pointing at them.
            item->setToolTip(NameColumn, row.url);
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (m_picker.checkable()) {
                flags |= Qt::ItemIsUserCheckable;
                // Check boxes come only in checkable modes and start from each row's checked flag.
                item->setCheckState(NameColumn, row.checked ? Qt::Checked : Qt::Unchecked);
            }
            item->setFlags(flags);
            items.append(item);
        }
        m_list->addTopLevelItems(items);
        if (selected >= 0 && selected < items.size()) {
            m_list->setCurrentItem(items.at(selected));
            m_list->scrollToItem(items.at(selected));
        }
        m_list->setUpdatesEnabled(true);
    }
    // Called after the refill because clear drops the selection, which the buttons must follow.
    ListChange();
}

int TEnginesForm::selectedIndex() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // -1 means nothing is selected; callers return early on it.
    return selected.isEmpty() ? -1 : selected.first()->data(NameColumn, Qt::UserRole).toInt();
}

void TEnginesForm::ListChange()
{
    const bool any = selectedIndex() >= 0;
    m_modifyB->setEnabled(any);
    m_deleteB->setEnabled(any);
}

// Reuses the engine form with an Add button. The index newEngine returns becomes the selected row
// after the refill.
void TEnginesForm::NewBClick()
{
    auto form = std::make_unique<TEngForm>(this);
    form->setWindowTitle(QStringLiteral("New Search Engine..."));
    form->BitBtn3()->setText(QStringLiteral("&Add"));
    if (form->exec() != QDialog::Accepted)
        return;
    fillList(
        m_picker.newEngine(form->Edit1()->text(), form->Edit2()->text(), form->Edit3()->text()));
}

void TEnginesForm::ModifyBClick()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    auto form = std::make_unique<TEngForm>(this);
    form->setWindowTitle(QStringLiteral("Modify Search Engine..."));
    // The stored address is split back into its parts around the query place, so the form shows
    // them as they were entered.
    const UrlTemplate::Parts parts = m_picker.templateOf(index);
    form->Edit1()->setText(m_picker.List().at(index).name);
    form->Edit2()->setText(parts.before);
    form->Edit3()->setText(parts.after);
    // POST engines carry the query in the form, so the form skips its missing-query-place
    // question.
    form->setQueryInForm(m_picker.List().at(index).properties.isPost());
    if (form->exec() != QDialog::Accepted)
        return;
    fillList(m_picker.modifyEngine(index, form->Edit1()->text(), form->Edit2()->text(),
                                   form->Edit3()->text()));
}

void TEnginesForm::DeleteBClick()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    // The picker asks and reports through these callbacks. The list is refilled, with no
    // selection, only when an engine was actually removed.
    const bool deleted = m_picker.deleteEngine(
        index,
        [this](const QString& caption, const QString& question) {
            return MessageBoxes::confirm(this, caption, question);
        },
        [this](const QString& message) { MessageBoxes::showInformation(this, message); });
    if (deleted)
        fillList(-1);
}

void TEnginesForm::guarded(const std::function<void()>& handler)
{
    // Each button handler runs through here, so an error shows its message against this dialog.
    ErrorGuard::run(this, handler);
}
