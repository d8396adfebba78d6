#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class SlotPool;

// View > "Side by Side": the pages of two to four tabs next to each other over the page area,
// each under its tab's caption: the tabs picked with Ctrl+click on their captions, else the tab
// in front and the ones after it. The tab keys move the group along. The pages themselves are
// moved, not loaded again: leaving the view puts every page back in its tab as it was.
class SideBySideView : public QWidget
{
    Q_OBJECT
public:
    explicit SideBySideView(SlotPool& pool);

    QAction* action() const { return m_action; }
    bool active() const { return !m_group.isEmpty(); }
    // The slots shown, left to right.
    QList<int> group() const { return m_group; }
    QList<int> picked() const { return m_picked; }
    void setActive(bool on);
    // As Ctrl+click on the slot's caption.
    void togglePick(int slot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showGroup(const QList<int>& group);
    void putBack();
    void frontChanged();
    void place();
    QList<int> visibleSlots() const;

    SlotPool& m_pool;
    QAction* m_action;
    QHBoxLayout* m_row;
    QList<int> m_group;
    QList<int> m_picked;
    QList<QWidget*> m_columns;
    QObject* m_tabBar = nullptr;
};
