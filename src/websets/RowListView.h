#pragma once

#include <QTreeView>

class RowListModel;

// A report-style list of a row list: one line per row, a column per sub-item, sorted by clicking
// a column header (clicking the column it is sorted by reverses the direction).
class RowListView : public QTreeView
{
    Q_OBJECT
public:
    explicit RowListView(RowListModel* model, QWidget* parent = nullptr);

    RowListModel* rowModel() const { return m_model; }
    // The row the user selected, or -1.
    int selectedRow() const;
    void selectRow(int row);
    // The rows were filled anew in caption order (the order they are shown in now).
    void rowsReloaded();
    // What a click on the header of the column does.
    void headerClicked(int column);

Q_SIGNALS:
    // The selection changed, also when it went with the rows.
    void rowSelectionChanged();

private:
    RowListModel* m_model;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
