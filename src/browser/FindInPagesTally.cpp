#include "browser/FindInPagesTally.h"

void FindInPagesTally::start(const QList<int>& slots)
{
    m_slots = slots;
    m_counts.clear();
}

void FindInPagesTally::setCount(int slot, int matches)
{
    if (m_slots.contains(slot))
        m_counts[slot] = qMax(0, matches);
}

int FindInPagesTally::count(int slot) const
{
    return m_counts.value(slot, -1);
}

QString FindInPagesTally::summary() const
{
    int matches = 0;
    int pagesWithMatches = 0;
    for (int matchesOfPage : m_counts) {
        matches += matchesOfPage;
        if (matchesOfPage > 0)
            ++pagesWithMatches;
    }
    return QStringLiteral("%1 %2 in %3 of %4 %5")
        .arg(matches)
        .arg(matches == 1 ? QStringLiteral("match") : QStringLiteral("matches"))
        .arg(pagesWithMatches)
        .arg(m_slots.size())
        .arg(m_slots.size() == 1 ? QStringLiteral("page") : QStringLiteral("pages"));
}

QString FindInPagesTally::caption(const QString& tabText, int count)
{
    return tabText + QStringLiteral(" (") + QString::number(count) + u')';
}

FindInPagesTally::Step FindInPagesTally::next(int slot, int active) const
{
    if (count(slot) > 0 && active < count(slot))
        return {slot, true};
    return otherPage(slot, 1);
}

FindInPagesTally::Step FindInPagesTally::previous(int slot, int active) const
{
    if (count(slot) > 0 && (active > 1 || active == 0))
        return {slot, true};
    return otherPage(slot, -1);
}

FindInPagesTally::Step FindInPagesTally::otherPage(int slot, int direction) const
{
    const int size = int(m_slots.size());
    if (size == 0)
        return {};
    // From a page that is not searched, the walk starts just before (or after) the first one.
    const int at = int(m_slots.indexOf(slot));
    const int from = at >= 0 ? at : (direction > 0 ? size - 1 : 0);
    // Round the ends, and back to the page itself last: with one page of matches, the step wraps
    // to its own first (or last) match.
    for (int i = 1; i <= size; ++i) {
        const int candidate = m_slots[((from + direction * i) % size + size) % size];
        if (count(candidate) > 0)
            return {candidate, false};
    }
    return {};
}
