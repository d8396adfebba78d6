#include "catalogue/RowList.h"

#include "catalogue/Collation.h"

#include <algorithm>

void RowList::append(const Row& row)
{
    m_rows.append(row);
}

void RowList::append(const QString& caption, const QStringList& subItems)
{
    m_rows.append(Row{caption, subItems});
}

void RowList::reserveMore(int count)
{
    m_rows.reserve(m_rows.size() + count);
}

void RowList::clear()
{
    m_rows.clear();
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
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) {
        return collateCompare(a.caption, b.caption) < 0;
    });
}

int RowList::findLastCaption(const QString& caption) const
{
    for (int i = count() - 1; i >= 0; --i) {
        if (m_rows.at(i).caption == caption)
            return i;
    }
    return -1;
}
