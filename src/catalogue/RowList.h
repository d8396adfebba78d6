#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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
    int count() const;
    const Row& at(int index) const;
    Row& operator[](int index);
    const Row& operator[](int index) const;

    // Ascending by the locale's case-sensitive collation; rows with equal captions keep their
    // order.
    void sortByCaption();
    // The index of the last row whose caption equals the text exactly, or -1.
    int findLastCaption(const QString& caption) const;

    bool operator==(const RowList&) const = default;

    QList<Row>::const_iterator begin() const { return m_rows.cbegin(); }
    QList<Row>::const_iterator end() const { return m_rows.cend(); }

private:
    QList<Row> m_rows;
};
