#pragma once

#include "browser/FindInPagesTally.h"

#include <QColor>
#include <QFrame>
#include <QMap>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;
class QWebEngineFindTextResult;
class QWebEnginePage;
class SlotPool;

// Edit > "Find in All Pages...": one field that finds its text in the page of every visible tab
// as it is typed. Each tab's caption shows its page's count ("Engine One (12)"), tabs without a
// match are dimmed, and a line under the field sums up ("37 matches in 9 of 12 pages"). Enter
// goes to the next match, on to the next tab with a match after the last one of the tab in front;
// Shift+Enter goes back. Escape closes the bar and gives every tab back its caption as it was.
// The counting is the browser engine's own find, page by page, answering as it goes.
class FindInPagesBar : public QFrame
{
    Q_OBJECT
public:
    explicit FindInPagesBar(SlotPool& pool);

    // Edit > "Find in All Pages..." (Ctrl+Shift+F).
    QAction* action() const { return m_action; }
    void open();
    void closeBar();
    void findNext();
    void findPrevious();

    QLineEdit* edit() const { return m_edit; }
    QString summary() const;
    const FindInPagesTally& tally() const { return m_tally; }
    // The match in front of the slot's page (1-based), 0 when none.
    int activeMatch(int slot) const { return m_active.value(slot, 0); }

Q_SIGNALS:
    // A page's count or match in front changed.
    void updated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void findEverywhere();
    void step(bool backward);
    // Finds in the slot's page; fresh starts over from its first (or last, backward) match.
    void findIn(int slot, bool backward, bool fresh);
    // Where a find should end: the match after the one in front, or the page's first or last.
    enum Target { Any, First, Last };
    void find(int slot, int generation, bool backward, Target target, int stepsLeft);
    void answered(int slot, Target target, int stepsLeft, const QWebEngineFindTextResult& result);
    void showCount(int slot);
    void restoreCaptions();
    void place();
    QWebEnginePage* page(int slot) const;

    SlotPool& m_pool;
    QAction* m_action;
    QLineEdit* m_edit;
    QLabel* m_summary;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_close;
    FindInPagesTally m_tally;
    QMap<int, int> m_active;
    // The captions and text colours the tabs had when the bar opened.
    QMap<int, QString> m_captions;
    QMap<int, QColor> m_colors;
    // The captions with counts the bar gave the tabs.
    QMap<int, QString> m_shown;
    // Answers of finds overtaken by a newer one are dropped.
    int m_generation = 0;
    // The slot whose page is still answering a step, and a step asked for meanwhile (1 next,
    // -1 previous), taken once the answer is in.
    int m_busySlot = 0;
    int m_queuedStep = 0;
};
