#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The counts of a find over every visible page: how many matches each page has (as the browser
// engine counted them), the line that sums them up, each tab's caption with its count, and where
// Enter and Shift+Enter go from the match in front.
class FindInPagesTally
{
public:
    // Where a step goes: the same page's next (or previous) match, or another page's first (or
    // last) match; slot 0 when no page has a match.
    struct Step {
        int slot = 0;
        bool samePage = false;
    };

    // A new find over the slots, in tab order; no count is known yet.
    void start(const QList<int>& slots);
    void setCount(int slot, int matches);
    // The slot's count, or -1 while it is not known (or the slot is not searched).
    int count(int slot) const;
    QList<int> slots() const { return m_slots; }
    // "37 matches in 9 of 12 pages", of the counts known so far.
    QString summary() const;
    // The tab's text with the count after it: "Engine One (12)".
    static QString caption(const QString& tabText, int count);

    // From match `active` (1-based, 0 for none) of the page in `slot`.
    Step next(int slot, int active) const;
    Step previous(int slot, int active) const;

private:
    Step otherPage(int slot, int direction) const;

    QList<int> m_slots;
    QMap<int, int> m_counts;
};
