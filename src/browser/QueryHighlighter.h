#pragma once

#include <QObject>
#include <array>

class QAction;
class RunAccounting;
class SlotPool;

// View > "Highlight Search Words": when a page of a search run has loaded, the words of its query
// are marked in it. The choice is the setting "HighlightSearchWords" (on unless "false");
// switching it off takes the marks off every page, switching it on marks the run's pages again.
class QueryHighlighter : public QObject
{
    Q_OBJECT
public:
    QueryHighlighter(SlotPool& pool, RunAccounting& accounting, QObject* parent = nullptr);

    QAction* action() const { return m_action; }
    bool enabled() const;
    void setEnabled(bool on);

Q_SIGNALS:
    // The marks of the slot's page were put in (count > 0 or none found) or taken off (-count).
    void pageMarked(int slot, int count);

private:
    void pageFinished(int slot, quint64 run);
    void mark(int slot);
    void unmark(int slot);

    SlotPool& m_pool;
    RunAccounting& m_accounting;
    QAction* m_action;
    // Indexed by slot: the slot's page has been given marks.
    std::array<bool, 31> m_marked{};
};
