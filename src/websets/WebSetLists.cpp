#include "websets/WebSetLists.h"

#include "catalogue/Collation.h"
#include "catalogue/ListFiles.h"

#include <algorithm>

void WebSetLists::build()
{
    m_setsForMenu.clear();
    m_sets.clear();
    RowList sets;
    LoadAllSets(sets);
    for (const RowList::Row& set : sets) {
        m_setsForMenu.append(set.caption);
        const QString& names = set.subItems.value(0);
        const QString& addresses = set.subItems.value(1);
        // A name without an address of its own takes the last address, as CommaItem gives it.
        const int count = CommaCount(names);
        for (int i = 0; i < count; ++i)
            m_sets.append(set.caption, {CommaItem(i, names), CommaItem(i, addresses)});
    }
    std::stable_sort(m_setsForMenu.begin(), m_setsForMenu.end(),
                     [](const QString& a, const QString& b) { return collateCompare(a, b) < 0; });
}
