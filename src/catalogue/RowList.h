#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

// The rows of a report list that only holds data: a caption and its sub-items per row. The lists
// of sites and sets are kept in it between reading and writing their files.
class RowList
{
public:
    struct Row {
        QString caption;
        // subItems[0] is the first sub-item (the column right of the caption).
        QStringList subItems;

        bool operator==(const Row&) const = default;
    };

    void append(const Row& row);
    void append(const QString& caption, const QStringList& subItems);
    void clear();
    // Room for count more rows, so that appending them never copies the list.
    void reserveMore(int count);
    void removeAt(int index);
    // Removes every row whose caption equals the text exactly; returns how many went.
    int removeCaption(const QString& caption);
    // Inserts after every row that does not sort after the caption (a sorted list stays sorted).
    int insertSorted(const QString& caption);
    // Gives every row with the caption the new caption, then sorts (a sorted list takes each
    // renamed row to its sorted place); returns how many were renamed.
    int replaceCaption(const QString& from, const QString& to);
    int count() const;
    const Row& at(int index) const;
    Row& operator[](int index);
    const Row& operator[](int index) const;

    // Ascending by the locale's case-sensitive collation; rows with equal captions keep their
    // order.
    void sortByCaption();
    // By one column (0 the caption, k the sub-item k - 1), with the same collation; stable.
    // Returns, for each new position, the position the row had before.
    QList<int> sortByColumn(int column, Qt::SortOrder order);
    // The text of a column, as sortByColumn sees it.
    static QString columnText(const Row& row, int column);
    // The index of the last row whose caption equals the text exactly, or -1.
    int findLastCaption(const QString& caption) const;
    int findFirstCaption(const QString& caption) const;

    // The check box in front of a row, in lists that show one. The ticks travel with their rows
    // through every change of the list; a list that was never ticked keeps no room for them.
    bool isChecked(int index) const;
    void setChecked(int index, bool checked);

    bool operator==(const RowList&) const = default;

    QList<Row>::const_iterator begin() const { return m_rows.cbegin(); }
    QList<Row>::const_iterator end() const { return m_rows.cend(); }

private:
    QList<Row> m_rows;
    // Empty, or one entry per row.
    QList<bool> m_checked;
};
