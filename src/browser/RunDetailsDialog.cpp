/*
 * Lists the pages of a RunDetails in a sortable tree, one PageRow per page, each carrying its page
 * and, for a search run, its engine's recent figures read from the figures file. Rows sort through
 * RunDetails::lessThan on the run's own columns and through EngineFigures::compare on the two
 * figure columns, with the engine name breaking ties. Disable Engine passes the selected engine to
 * the disableEngine action and reports the outcome in the note. Open Page, or activating a row,
 * accepts the dialog and then calls openPage with the row's slot.
 */
#include "browser/RunDetailsDialog.h"

#include "browser/EngineFigures.h"
#include "browser/RunDetails.h"
#include "platform/ErrorGuard.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// One page of the run; sorts through the rules of RunDetails.
class PageRow : public QTreeWidgetItem
{
public:
    // The row keeps its own copy of the page and figures, so sorting needs nothing from the
    // RunDetails afterwards.
    PageRow(const RunDetails::Page& page, const EngineFigures::Summary& recent)
        : m_page(page), m_recent(recent)
    {
        setText(RunDetailsDialog::EngineColumn, page.engine);
        setText(RunDetailsDialog::ResultColumn, RunDetails::resultText(page));
        setText(RunDetailsDialog::StatusColumn, RunDetails::statusText(page));
        setText(RunDetailsDialog::FirstByteColumn, RunDetails::timeText(page.firstByteMs));
        setText(RunDetailsDialog::LoadedColumn, RunDetails::timeText(page.loadedMs));
        setText(RunDetailsDialog::RecentColumn, EngineFigures::summaryText(recent));
        setText(RunDetailsDialog::MedianColumn, RunDetails::timeText(recent.medianMs));
        // The numeric columns are right-aligned.
        for (int column : {RunDetailsDialog::StatusColumn, RunDetailsDialog::FirstByteColumn,
                           RunDetailsDialog::LoadedColumn, RunDetailsDialog::MedianColumn})
            setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }

    const RunDetails::Page& page() const { return m_page; }

    bool operator<(const QTreeWidgetItem& other) const override
    {
        // The cast holds because fill adds nothing but PageRows to the list.
        const auto& row = static_cast<const PageRow&>(other);
        // A row not yet in a tree sorts as on column 0, the engine name.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        switch (column) {
        case RunDetailsDialog::RecentColumn:
        case RunDetailsDialog::MedianColumn: {
            // The third argument makes the comparison use the median instead of the recent
            // summary.
            const int order = EngineFigures::compare(m_recent, row.m_recent,
                                                     column == RunDetailsDialog::MedianColumn);
            if (order != 0)
                return order < 0;
            // Rows with equal figures fall back to the order of their engine names.
            return RunDetails::lessThan(RunDetails::EngineColumn, m_page, row.m_page);
        }
        default:
            // The dialog's column number is converted directly, so the dialog columns before the
            // figure columns must number as RunDetails::Column does.
            return RunDetails::lessThan(RunDetails::Column(column), m_page, row.m_page);
        }
    }

private:
    RunDetails::Page m_page;
    EngineFigures::Summary m_recent;
};

} // namespace

RunDetailsDialog::RunDetailsDialog(const RunDetails& details, const QString& figuresFile,
                                   Actions actions, QWidget* parent)
    : QDialog(parent), m_actions(std::move(actions)), m_list(new QTreeWidget(this)),
      m_note(new QLabel(this)), m_disable(new QPushButton(QStringLiteral("&Disable Engine"), this)),
      m_open(new QPushButton(QStringLiteral("&Open Page"), this))
{
    setObjectName(QStringLiteral("RunDetailsForm"));
    setWindowTitle(QStringLiteral("Run Details"));
    resize(860, 420);

    m_list->setObjectName(QStringLiteral("RunDetailsList"));
    m_list->setAccessibleName(QStringLiteral("Pages of the last run"));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("Engine"), QStringLiteral("Result"),
                             QStringLiteral("HTTP Status"), QStringLiteral("First Byte"),
                             QStringLiteral("Loaded"), QStringLiteral("Last Searches"),
                             QStringLiteral("Median")});
    m_list->header()->setSectionsClickable(true);
    // Run order until the user sorts on a column.
    m_list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_list->setSortingEnabled(true);

    m_note->setObjectName(QStringLiteral("RunDetailsNote"));
    m_note->setWordWrap(true);
    m_disable->setObjectName(QStringLiteral("DisableEngine"));
    m_disable->setAccessibleName(QStringLiteral("Disable Engine"));
    m_open->setObjectName(QStringLiteral("OpenPage"));
    m_open->setAccessibleName(QStringLiteral("Open Page"));

    // The Close button rejects the dialog through the rejected signal.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(m_disable, QDialogButtonBox::ActionRole);
    buttons->addButton(m_open, QDialogButtonBox::ActionRole);
    buttons->button(QDialogButtonBox::Close)->setAccessibleName(QStringLiteral("Close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_disable, &QPushButton::clicked, this, ErrorGuard::slot(this, &RunDetailsDialog::disableSelected));
    connect(m_open, &QPushButton::clicked, this, ErrorGuard::slot(this, &RunDetailsDialog::openSelected));
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &RunDetailsDialog::selectionChanged);
    // Activating a row, by double-click or Enter, opens it like the Open Page button.
    connect(m_list, &QTreeWidget::itemActivated, this, ErrorGuard::slot(this, &RunDetailsDialog::openSelected));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_note);
    layout->addWidget(buttons);

    // Fill runs last because it sets the buttons and focus, which must already exist.
    fill(details, figuresFile);
}

void RunDetailsDialog::fill(const RunDetails& details, const QString& figuresFile)
{
    // With no figures file nothing is read and an empty EngineFigures is used.
    const EngineFigures figures =
        figuresFile.isEmpty() ? EngineFigures() : EngineFigures::read(figuresFile);
    // Figures are of searches: the sites of a web set have none.
    const bool search = details.runKind() == RunType::Search;
    for (const RunDetails::Page& page : details.pages())
        m_list->addTopLevelItem(
            new PageRow(page, search ? figures.summary(page.engine) : EngineFigures::Summary()));
    for (int column = 0; column < ColumnCount; ++column)
        m_list->resizeColumnToContents(column);
    // The note stays visible only for an empty run or damaged figures; otherwise it is hidden
    // until Disable Engine shows it.
    if (m_list->topLevelItemCount() == 0)
        m_note->setText(QStringLiteral("No run yet."));
    else if (figures.wasDamaged())
        m_note->setText(QStringLiteral("The figures of earlier searches could not be read; they "
                                       "start again with the next search."));
    else
        m_note->hide();
    // The first row is made current so both buttons act on a page without a click.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    // Disabling applies only to search engines, so a web set run, or an empty run, leaves the
    // button off.
    m_disable->setEnabled(search && m_list->topLevelItemCount() > 0);
    m_list->setFocus();
    // Called directly so Open Page is also set when the list is empty and no selection signal
    // comes.
    selectionChanged();
}

void RunDetailsDialog::selectionChanged()
{
    const auto* row = static_cast<PageRow*>(m_list->currentItem());
    // A page that was never opened has slot 0 and cannot be shown.
    m_open->setEnabled(row && row->page().slot > 0);
}

void RunDetailsDialog::disableSelected()
{
    const auto* row = static_cast<PageRow*>(m_list->currentItem());
    // With no current row or no disable action, nothing happens and the note stays as it was.
    if (!row || !m_actions.disableEngine)
        return;
    const QString engine = row->page().engine;
    const bool changed = m_actions.disableEngine(engine);
    // The action's answer chooses between a message that the engine was switched off and one that
    // it was off already.
    m_note->setText(changed ? QStringLiteral("\"%1\" is switched off for searching.").arg(engine)
                            : QStringLiteral("\"%1\" was switched off already.").arg(engine));
    m_note->show();
}

void RunDetailsDialog::openSelected()
{
    const auto* row = static_cast<PageRow*>(m_list->currentItem());
    // Activation of a row without a slot, a never-opened page, also ends here without closing the
    // dialog.
    if (!row || row->page().slot <= 0 || !m_actions.openPage)
        return;
    const int slot = row->page().slot;
    // The dialog is accepted first so it is already hidden when openPage shows the slot's browser.
    accept();
    m_actions.openPage(slot);
}
