/*
 * Builds the site list dialog in three modes. All its work goes through a SiteListEditor it owns,
 * which is built on the caller's full site list and the set's sites. The mode decides the title,
 * whether the name row is shown, the Ok caption, and whether rows can be ticked. New, Modify and
 * Delete each run a TSiteForm or a confirmation, call the editor, then reload the model.
 * ListChange keeps Modify and Delete enabled only while a row is selected. The caller reads Edit1
 * and editor().List() after exec returns Accepted.
 */
#include "websets/TSetActionFrm.h"
#include "platform/ErrorGuard.h"
#include "platform/DialogKeys.h"

#include "editing/EntryTextValidator.h"
#include "platform/MessageBoxes.h"
#include "websets/RowListModel.h"
#include "websets/RowListView.h"
#include "websets/TSiteForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The editor is created in the initializer list, before the body, because the model below reads
// its List(). fullSiteList is handed on by reference, and applyChanged goes to the editor. A mode
// equal to neither NewMode nor SitesMode takes the modify branch.
TSetActionFrm::TSetActionFrm(QWidget* owner, std::function<void()> applyChanged,
                             const QString& setName, const RowList& setSites, RowList& fullSiteList,
                             const QString& mode)
    : QDialog(owner), m_editor(std::make_unique<SiteListEditor>(
                          fullSiteList, std::move(applyChanged), mode, setSites))
{
    setObjectName(QStringLiteral("SetActionFrm"));
    const bool sitesMode = mode == SiteListEditor::SitesMode;
    const bool newMode = mode == SiteListEditor::NewMode;

    m_nameRow = new QWidget(this);
    m_label1 = new QLabel(m_nameRow);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_edit1 = new QLineEdit(m_nameRow);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    // The name entry gets the same validator as the site fields of TSiteForm.
    EntryTextValidator::attachTo(m_edit1);
    m_label1->setBuddy(m_edit1);
    auto* nameLayout = new QHBoxLayout(m_nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->addWidget(m_label1);
    nameLayout->addWidget(m_edit1, 1);

    m_model = new RowListModel(
        m_editor->List(), {QStringLiteral("Name"), QStringLiteral("URL"), QStringLiteral("Status")},
        this);
    // Rows can be ticked only in new and modify mode; in sites mode there is no set to tick sites
    // for.
    m_model->setCheckable(!sitesMode);
    m_list = new RowListView(m_model, this);
    m_list->setObjectName(QStringLiteral("List"));
    m_list->setAccessibleName(QStringLiteral("Sites"));
    // The last column does not stretch, so the fixed widths of 200, 180 and 70 (450 in all) stay
    // within the minimum width of 480.
    m_list->header()->setStretchLastSection(false);
    m_list->setColumnWidth(0, 200);
    m_list->setColumnWidth(1, 180);
    m_list->setColumnWidth(2, 70);
    m_list->setMinimumSize(480, 300);
    connect(m_list, &RowListView::rowSelectionChanged, this, &TSetActionFrm::ListChange);

    m_newB = new QPushButton(QStringLiteral("New..."), this);
    m_newB->setObjectName(QStringLiteral("NewB"));
    m_modifyB = new QPushButton(QStringLiteral("Modify..."), this);
    m_modifyB->setObjectName(QStringLiteral("ModifyB"));
    m_deleteB = new QPushButton(QStringLiteral("Delete"), this);
    m_deleteB->setObjectName(QStringLiteral("DeleteB"));
    m_modifyB->setEnabled(false);
    // Both start disabled because no row is selected yet; ListChange enables them.
    m_deleteB->setEnabled(false);
    m_bitBtn3 = new QPushButton(QStringLiteral("&Ok"), this);
    m_bitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    m_bitBtn2 = new QPushButton(QStringLiteral("&Cancel"), this);
    m_bitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {m_newB, m_modifyB, m_deleteB, m_bitBtn3, m_bitBtn2})
        b->setAutoDefault(false);
    connect(m_newB, &QPushButton::clicked, this, ErrorGuard::slot(this, &TSetActionFrm::NewBClick));
    connect(m_modifyB, &QPushButton::clicked, this, ErrorGuard::slot(this, &TSetActionFrm::ModifyBClick));
    connect(m_deleteB, &QPushButton::clicked, this, ErrorGuard::slot(this, &TSetActionFrm::DeleteBClick));
    // Ok only accepts. The caller reads the name and the ticked list afterwards.
    connect(m_bitBtn3, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_bitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* siteButtons = new QHBoxLayout;
    siteButtons->addWidget(m_newB);
    siteButtons->addWidget(m_modifyB);
    siteButtons->addWidget(m_deleteB);
    siteButtons->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_bitBtn3);
    bottom->addWidget(m_bitBtn2);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_nameRow);
    outer->addWidget(m_list, 1);
    outer->addLayout(siteButtons);
    outer->addLayout(bottom);

    if (newMode) {
        setWindowTitle(QStringLiteral("New set..."));
        m_label1->setText(QStringLiteral("New set"));
        m_bitBtn3->setText(QStringLiteral("&Add"));
    } else if (sitesMode) {
        setWindowTitle(QStringLiteral("Organize Sites..."));
        // The name row is hidden, so the label and the edit stay in the layout but are not shown.
        m_nameRow->hide();
    } else {
        setWindowTitle(QStringLiteral("Modify set..."));
        m_label1->setText(QStringLiteral("Set name"));
        m_edit1->setText(setName);
    }
    // The edit's accessible name follows the label text chosen for the mode above.
    m_edit1->setAccessibleName(m_label1->text());
    setFixedSize(sizeHint());
    DialogKeys::apply(this, m_bitBtn3);
}

TSetActionFrm::~TSetActionFrm() = default;

void TSetActionFrm::ListChange()
{
    // A negative selected row means nothing is selected.
    const bool selected = m_list->selectedRow() >= 0;
    m_modifyB->setEnabled(selected);
    m_deleteB->setEnabled(selected);
}

void TSetActionFrm::NewBClick()
{
    TSiteForm site(this);
    site.setWindowTitle(QStringLiteral("New Site..."));
    site.BitBtn3()->setText(QStringLiteral("&Add"));
    if (site.exec() != QDialog::Accepted)
        return;
    // The form starts with its own default name and address. The editor is called only when the
    // form was accepted.
    m_editor->newSite(site.Edit1()->text(), site.Edit2()->text());
    m_model->reload();
    // After the reload, ListChange reads the selection again so Modify and Delete match it.
    ListChange();
}

void TSetActionFrm::ModifyBClick()
{
    const int row = m_list->selectedRow();
    if (row < 0)
        return;
    // The row is read before the form opens. subItems.value(0) is the address, or an empty string
    // when the row has none.
    const RowList::Row& current = m_editor->List().at(row);
    TSiteForm site(this);
    site.setWindowTitle(QStringLiteral("Modify Site..."));
    site.Edit1()->setText(current.caption);
    site.Edit2()->setText(current.subItems.value(0));
    if (site.exec() != QDialog::Accepted)
        return;
    m_editor->modifySite(row, site.Edit1()->text(), site.Edit2()->text());
    m_model->reload();
    // The row that was edited is selected again after the reload.
    m_list->selectRow(row);
}

void TSetActionFrm::DeleteBClick()
{
    const int row = m_list->selectedRow();
    if (row < 0)
        return;
    if (m_editor->isPublic(row)) {
        // A public site gets only the message and is never deleted here.
        MessageBoxes::showInformation(this, SiteListEditor::publicSiteMessage());
        return;
    }
    if (!MessageBoxes::confirm(this, SiteListEditor::deleteSiteCaption(),
                               m_editor->deleteSiteQuestion(row)))
        return;
    // The row is deleted only after the user confirms; then the model reloads and the buttons
    // follow the selection.
    m_editor->deleteSite(row);
    m_model->reload();
    ListChange();
}
