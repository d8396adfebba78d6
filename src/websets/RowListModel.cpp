/*
 * Presents a RowList, held by reference, as a table for Qt views; the text of every column comes
 * from RowList::columnText. Column 0 can carry a check box whose state lives in the list's checked
 * flags. Sorting reorders the list itself and then moves the persistent indexes so that the
 * selection stays on its rows. Changes made to the list outside the model reach the views only
 * through reload() or setCheckable(), both of which reset the model.
 */
#include "websets/RowListModel.h"

RowListModel::RowListModel(RowList& rows, const QStringList& headers, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows), m_headers(headers)
{
}

void RowListModel::setCheckable(bool checkable)
{
    // A reset is used because the flags and check state of column 0 change for every row at once.
    beginResetModel();
    m_checkable = checkable;
    endResetModel();
}

void RowListModel::reload()
{
    beginResetModel();
    endResetModel();
}

int RowListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.count();
}

int RowListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    // An index beyond the list's current count gives an empty value instead of reading past the
    // end.
    if (!index.isValid() || index.row() >= m_rows.count())
        return {};
    const RowList::Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return RowList::columnText(row, index.column());
    case Qt::CheckStateRole:
        if (m_checkable && index.column() == 0)
            return m_rows.isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool RowListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_checkable || role != Qt::CheckStateRole || !index.isValid() || index.column() != 0 ||
        index.row() >= m_rows.count())
        return false;
    // Any state other than Checked, including PartiallyChecked, clears the tick.
    m_rows.setChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags RowListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_checkable && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant RowListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void RowListModel::sort(int column, Qt::SortOrder order)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // sortByColumn gives, for each new position, the row's old position, and newRowOf inverts
    // that. Example: oldRowAt {2,0,1} gives newRowOf {1,2,0}, so an index on old row 0 moves to
    // row 1.
    const QList<int> oldRowAt = m_rows.sortByColumn(column, order);
    QList<int> newRowOf(oldRowAt.size());
    for (int i = 0; i < int(oldRowAt.size()); ++i)
        newRowOf[oldRowAt.at(i)] = i;
    // The persistent indexes (the selection) follow their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& i : before)
        after.append(index(newRowOf.value(i.row()), i.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
