/*
 * A read-only, single-selection list view over a RowListModel that keeps its own sort column and
 * direction and sorts the model when a header is clicked. It re-emits both selection changes and
 * model resets as rowSelectionChanged, so listeners also hear when a reset drops the selection.
 */
#include "websets/RowListView.h"

#include "websets/RowListModel.h"

#include <QHeaderView>

RowListView::RowListView(RowListModel* model, QWidget* parent) : QTreeView(parent), m_model(model)
{
    setModel(model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    // The indicator starts on column 0 ascending, the same state that rowsReloaded() restores.
    header()->setSortIndicator(m_sortColumn, m_sortOrder);
    header()->setStretchLastSection(true);
    connect(header(), &QHeaderView::sectionClicked, this, &RowListView::headerClicked);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Q_EMIT rowSelectionChanged(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { Q_EMIT rowSelectionChanged(); });
}

int RowListView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // With single selection there is at most one selected row; with none selected the result is
    // -1.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void RowListView::selectRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    setCurrentIndex(index);
    selectionModel()->select(index,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void RowListView::rowsReloaded()
{
    // Rows refilled in caption order are in column 0 ascending order, so the indicator is reset to
    // match before the views read the list again.
    m_sortColumn = 0;
    m_sortOrder = Qt::AscendingOrder;
    header()->setSortIndicator(m_sortColumn, m_sortOrder);
    m_model->reload();
}

void RowListView::headerClicked(int column)
{
    // Example: clicking column 2 while sorted by column 2 ascending sorts it descending; clicking
    // column 1 next sorts column 1 ascending.
    if (column == m_sortColumn)
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        m_sortOrder = Qt::AscendingOrder;
    m_sortColumn = column;
    header()->setSortIndicator(m_sortColumn, m_sortOrder);
    m_model->sort(m_sortColumn, m_sortOrder);
}
