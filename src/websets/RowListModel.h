#pragma once

#include "catalogue/RowList.h"

#include <QAbstractTableModel>
#include <QStringList>

// Shows a row list in a view: column 0 the caption, column k the sub-item k - 1. The rows stay in
// the row list (the model holds no copy), so sorting by a column header reorders the list itself
// and the list's order is always the order the user sees.
class RowListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    RowListModel(RowList& rows, const QStringList& headers, QObject* parent = nullptr);

    // Rows with a check box in front of their caption, kept in RowList::Row::checked.
    void setCheckable(bool checkable);
    bool isCheckable() const { return m_checkable; }
    // The row list was changed behind the model's back: views read it again.
    void reload();
    RowList& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    RowList& m_rows;
    QStringList m_headers;
    bool m_checkable = false;
};
