/*
 * Keeps rows of a caption and its sub-items in a QList, with an optional parallel list of check
 * states that each insert, removal and sort below updates in step. Sorting and sorted insertion
 * use the locale collation through collateCompare. Caption lookup, removal and renaming compare
 * captions exactly.
 */
#include "catalogue/RowList.h"

#include "catalogue/Collation.h"

#include <algorithm>
#include <numeric>

void RowList::append(const Row& row)
{
    m_rows.append(row);
    // New rows start unticked once ticks exist; a list with no ticks keeps m_checked empty.
    if (!m_checked.isEmpty())
        m_checked.append(false);
}

void RowList::append(const QString& caption, const QStringList& subItems)
{
    append(Row{caption, subItems});
}

void RowList::reserveMore(int count)
{
    m_rows.reserve(m_rows.size() + count);
}

void RowList::clear()
{
    m_rows.clear();
    m_checked.clear();
}

void RowList::removeAt(int index)
{
    m_rows.removeAt(index);
    if (!m_checked.isEmpty())
        m_checked.removeAt(index);
}

int RowList::removeCaption(const QString& caption)
{
    int removed = 0;
    // Walks backward so that removing a row does not shift the rows still to be checked.
    for (int i = count() - 1; i >= 0; --i) {
        if (m_rows.at(i).caption == caption) {
            removeAt(i);
            ++removed;
        }
    }
    return removed;
}

bool RowList::isChecked(int index) const
{
    // An index out of range, including any index in a never-ticked list, reads as unticked.
    return index >= 0 && index < m_checked.size() && m_checked.at(index);
}

void RowList::setChecked(int index, bool checked)
{
    // Unticking in a never-ticked list changes nothing, so no room is taken for ticks.
    if (!checked && m_checked.isEmpty())
        return;
    if (m_checked.isEmpty())
        m_checked.resize(m_rows.size(), false);
    // index must lie within the rows; it is not checked here.
    m_checked[index] = checked;
}

int RowList::insertSorted(const QString& caption)
{
    // upper_bound stops at the first row whose caption sorts after the text, so the new row goes
    // after its equals.
    const auto at = std::upper_bound(
        m_rows.begin(), m_rows.end(), caption,
        [](const QString& text, const Row& row) { return collateCompare(text, row.caption) < 0; });
    const int index = int(at - m_rows.begin());
    m_rows.insert(index, Row{caption, {}});
    if (!m_checked.isEmpty())
        m_checked.insert(index, false);
    return index;
}

int RowList::replaceCaption(const QString& from, const QString& to)
{
    int renamed = 0;
    for (Row& row : m_rows) {
        if (row.caption == from) {
            row.caption = to;
            ++renamed;
        }
    }
    // The whole list is re-sorted, so a list that was unsorted before ends up sorted.
    if (renamed > 0)
        sortByCaption();
    return renamed;
}

int RowList::count() const
{
    return int(m_rows.size());
}

const RowList::Row& RowList::at(int index) const
{
    return m_rows.at(index);
}

RowList::Row& RowList::operator[](int index)
{
    return m_rows[index];
}

const RowList::Row& RowList::operator[](int index) const
{
    return m_rows.at(index);
}

void RowList::sortByCaption()
{
    // With ticks present, sorting by column 0 carries them along in the same order the plain sort
    // gives.
    if (!m_checked.isEmpty()) {
        sortByColumn(0, Qt::AscendingOrder);
        return;
    }
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) {
        return collateCompare(a.caption, b.caption) < 0;
    });
}

QString RowList::columnText(const Row& row, int column)
{
    // A missing sub-item reads as an empty string, since QStringList::value returns one for an
    // index out of range.
    return column == 0 ? row.caption : row.subItems.value(column - 1);
}

QList<int> RowList::sortByColumn(int column, Qt::SortOrder order)
{
    QList<int> oldAt(m_rows.size());
    std::iota(oldAt.begin(), oldAt.end(), 0);
    std::stable_sort(oldAt.begin(), oldAt.end(), [&](int a, int b) {
        const int c =
            collateCompare(columnText(m_rows.at(a), column), columnText(m_rows.at(b), column));
        // Descending order flips the test rather than the sorted result, so equal rows still keep
        // their order.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    QList<Row> sorted;
    sorted.reserve(m_rows.size());
    // Example: rows B, A give oldAt [1, 0], meaning the new row 0 was row 1.
    for (int old : oldAt)
        sorted.append(m_rows.at(old));
    m_rows = std::move(sorted);
    if (!m_checked.isEmpty()) {
        QList<bool> checked;
        checked.reserve(m_checked.size());
        for (int old : oldAt)
            checked.append(m_checked.at(old));
        m_checked = std::move(checked);
    }
    return oldAt;
}

int RowList::findFirstCaption(const QString& caption) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_rows.at(i).caption == caption)
            return i;
    }
    return -1;
}

int RowList::findLastCaption(const QString& caption) const
{
    for (int i = count() - 1; i >= 0; --i) {
        if (m_rows.at(i).caption == caption)
            return i;
    }
    return -1;
}
