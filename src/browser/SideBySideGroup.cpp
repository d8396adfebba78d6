/*
 * Chooses the slots shown side by side and keeps the Ctrl+click picks. Both functions work only on
 * the lists passed in and keep no state.
 */
#include "browser/SideBySideGroup.h"

#include <algorithm>

QList<int> SideBySideGroup::choose(const QList<int>& visible, int front, const QList<int>& picked,
                                   int pages)
{
    if (visible.size() < MinPages)
        return {};
    QList<int> stillVisible;
    for (int slot : picked) {
        if (visible.contains(slot) && !stillVisible.contains(slot))
            stillVisible << slot;
    }
    if (stillVisible.size() >= MinPages) {
        // Shown in tab order, as the tabs stand.
        std::sort(stillVisible.begin(), stillVisible.end(),
                  [&visible](int a, int b) { return visible.indexOf(a) < visible.indexOf(b); });
        return stillVisible.mid(0, MaxPages);
    }
    // Example: visible [1,3,5,7,9], front 7, pages 3 gives size 3, at 3 and first min(3, 2) = 2,
    // so [5,7,9]. A front that is not visible has index -1, raised to 0.
    const int size = std::clamp(pages, MinPages, std::min<int>(MaxPages, int(visible.size())));
    const int at = std::max<int>(0, int(visible.indexOf(front)));
    const int first = std::min<int>(at, int(visible.size()) - size);
    return visible.mid(first, size);
}

QList<int> SideBySideGroup::togglePick(QList<int> picked, int slot)
{
    // A slot picked already is unpicked by removing all its copies.
    if (picked.removeAll(slot) > 0)
        return picked;
    picked << slot;
    while (picked.size() > MaxPages)
        picked.removeFirst();
    return picked;
}
