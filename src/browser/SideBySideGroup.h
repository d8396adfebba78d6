#pragma once

#include <QList>

// Which tabs' pages the side-by-side view shows: the tabs the user picked (two to four of them),
// else the tab in front and the ones after it.
class SideBySideGroup
{
public:
    static constexpr int MinPages = 2;
    static constexpr int MaxPages = 4;
    static constexpr int DefaultPages = 3;

    // visible: the visible slots in tab order; front: the slot in front; picked: the slots picked
    // with Ctrl+click, in the order picked. Without two picks still visible: `pages` tabs from the
    // one in front on, filled up with the ones before it at the end of the row. Empty when fewer
    // than two tabs are visible.
    static QList<int> choose(const QList<int>& visible, int front, const QList<int>& picked,
                             int pages = DefaultPages);
    // A pick toggled: added at the end, or taken out; never more than MaxPages (the oldest goes).
    static QList<int> togglePick(QList<int> picked, int slot);
};
