/*
 * Shows a bar that searches one text in every tab that was open when the bar opened. It writes
 * each tab's match count into its caption, shows the total in a summary line, and steps through
 * matches across tabs. open snapshots the captions and text colours into m_captions and m_colors.
 * findEverywhere restarts m_tally with those slots and asks each page to search, and each answer
 * updates the tally, the tab's caption and the summary. Next and previous ask the tally where to
 * go. Reaching another tab repeats finds there until its first or last match is selected, and
 * steps asked for meanwhile wait in m_queuedStep while m_busySlot is set. m_generation drops
 * answers to searches that were replaced, and closeBar puts back only the captions a tab still
 * shows as written here.
 */
#include "browser/FindInPagesBar.h"

#include "browser/FindBar.h"
#include "browser/SlotPool.h"
#include "browser/WebBrowser.h"
#include "platform/ErrorGuard.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <utility>

namespace
{
// Builds an auto-raised, icon-only button whose tooltip and accessible name share one text.
QToolButton* makeButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    return button;
}
} // namespace

// The bar owns the Ctrl+Shift+F action that opens it; the action goes through open, so its checks
// apply.
FindInPagesBar::FindInPagesBar(SlotPool& pool)
    : QFrame(&pool), m_pool(pool),
      m_action(new QAction(QStringLiteral("Find in All Pages..."), this))
{
    m_action->setObjectName(QStringLiteral("FindInAllPages"));
    m_action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    connect(m_action, &QAction::triggered, this,
            [this] { ErrorGuard::run(window(), [this] { open(); }); });
    setObjectName(QStringLiteral("FindInPagesBar"));
    setAccessibleName(QStringLiteral("Find in all pages"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 2, 2);
    layout->setSpacing(2);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("FindInPagesText"));
    m_edit->setAccessibleName(QStringLiteral("Find in all pages"));
    m_edit->setPlaceholderText(QStringLiteral("Find in all pages"));
    m_edit->setMinimumWidth(200);
    m_edit->installEventFilter(this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("FindInPagesSummary"));
    m_summary->setAccessibleName(QStringLiteral("Matches in all pages"));
    m_previous = makeButton(this, QStyle::SP_ArrowUp, QStringLiteral("Previous match"));
    m_next = makeButton(this, QStyle::SP_ArrowDown, QStringLiteral("Next match"));
    m_close = makeButton(this, QStyle::SP_TitleBarCloseButton, QStringLiteral("Close"));
    layout->addWidget(m_edit, 0, 0);
    layout->addWidget(m_previous, 0, 1);
    layout->addWidget(m_next, 0, 2);
    layout->addWidget(m_close, 0, 3);
    // The summary spans all four columns of the second row, under the field and buttons.
    layout->addWidget(m_summary, 1, 0, 1, 4);

    // Every edit restarts the search in all snapshotted pages.
    connect(m_edit, &QLineEdit::textEdited, this,
            [this] { ErrorGuard::run(window(), [this] { findEverywhere(); }); });
    connect(m_previous, &QToolButton::clicked, this, ErrorGuard::slot(this, &FindInPagesBar::findPrevious));
    connect(m_next, &QToolButton::clicked, this, ErrorGuard::slot(this, &FindInPagesBar::findNext));
    connect(m_close, &QToolButton::clicked, this, ErrorGuard::slot(this, &FindInPagesBar::closeBar));
    // Pool resizes are watched to keep the bar at the page's top right corner.
    m_pool.installEventFilter(this);
    hide();
}

QWebEnginePage* FindInPagesBar::page(int slot) const
{
    WebBrowser* browser = m_pool.browser(slot);
    // Gives null for a slot without a browser or view; callers skip those slots.
    return browser && browser->view() ? browser->view()->page() : nullptr;
}

QString FindInPagesBar::summary() const
{
    return m_summary->text();
}

void FindInPagesBar::open()
{
    // Does nothing when no tab is shown.
    if (m_pool.isHidden() || m_pool.visibleTabCount() == 0)
        return;
    // The snapshot is taken only when the bar opens from hidden. Reopening while it is open would
    // otherwise record the count captions as the originals.
    if (isHidden()) {
        m_captions.clear();
        m_colors.clear();
        // Slots are numbered from 1, and a slot's tab index is slot - 1.
        for (int slot = 1; slot <= SlotPool::SlotCount; ++slot) {
            if (!m_pool.isSlotVisible(slot))
                continue;
            m_captions[slot] = m_pool.tabText(slot - 1);
            m_colors[slot] = m_pool.tabBar()->tabTextColor(slot - 1);
        }
    }
    adjustSize();
    place();
    show();
    raise();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
    // Every open searches again, even with unchanged text.
    findEverywhere();
}

void FindInPagesBar::closeBar()
{
    // A second close does nothing, which also keeps captions from being restored twice.
    if (isHidden())
        return;
    // The generation bump drops pending answers, and a step that was in progress or queued is
    // abandoned.
    ++m_generation;
    m_busySlot = 0;
    m_queuedStep = 0;
    // Clears the marks only in the slots the tally was counting.
    for (int slot : m_tally.slots()) {
        if (QWebEnginePage* p = page(slot))
            p->findText(QString());
    }
    m_tally.start({});
    m_active.clear();
    // Runs before the snapshot is cleared, because restoring reads it.
    restoreCaptions();
    m_captions.clear();
    m_colors.clear();
    hide();
    m_summary->clear();
    if (const int slot = m_pool.activeSlot())
        m_pool.browser(slot)->setFocus(Qt::OtherFocusReason);
}

void FindInPagesBar::restoreCaptions()
{
    for (auto it = m_captions.cbegin(); it != m_captions.cend(); ++it) {
        // A tab that was given another caption meanwhile (a new run, a page's title) keeps it.
        const auto shown = m_shown.constFind(it.key());
        // Restores only where the tab still shows exactly what showCount wrote.
        if (shown == m_shown.cend() || m_pool.tabText(it.key() - 1) != *shown)
            continue;
        m_pool.setTabText(it.key() - 1, it.value());
        // The tab's colour is restored along with its caption, since showCount may have dimmed it.
        m_pool.tabBar()->setTabTextColor(it.key() - 1, m_colors.value(it.key()));
    }
    // Tabs not restored because their text changed are forgotten too, so a later restore never
    // touches them.
    m_shown.clear();
}

void FindInPagesBar::findEverywhere()
{
    // The new generation makes every answer from the previous round of searches stale.
    const int generation = ++m_generation;
    const QString text = m_edit->text();
    // A step waiting on the previous search no longer applies to the new text.
    m_busySlot = 0;
    m_queuedStep = 0;
    QList<int> slots;
    for (int slot = 1; slot <= SlotPool::SlotCount; ++slot) {
        // Tabs opened while the bar is open are left out until it opens again.
        if (m_pool.isSlotVisible(slot) && m_captions.contains(slot) && page(slot))
            slots << slot;
    }
    // An empty text starts the tally with no slots, so nothing is counted.
    m_tally.start(text.isEmpty() ? QList<int>() : slots);
    m_active.clear();
    // Earlier counts are taken off the captions before the new answers write their own.
    restoreCaptions();
    if (text.isEmpty()) {
        for (int slot : slots)
            page(slot)->findText(QString());
        m_summary->clear();
        Q_EMIT updated();
        return;
    }
    // The summary is shown before any page answers and is refreshed by each answer.
    m_summary->setText(m_tally.summary());
    QPointer<FindInPagesBar> self(this);
    for (int slot : slots) {
        // Pages are searched concurrently and may answer in any order; each answer updates only
        // its own slot.
        page(slot)->findText(text, {}, [self, generation, slot](const QWebEngineFindTextResult& r) {
            if (!self || generation != self->m_generation)
                return;
            self->m_tally.setCount(slot, r.numberOfMatches());
            self->m_active[slot] = r.activeMatch();
            self->showCount(slot);
        });
    }
}

void FindInPagesBar::showCount(int slot)
{
    const int count = m_tally.count(slot);
    // The caption is built from the snapshot rather than the tab's current text, so counts never
    // pile up on a caption.
    const QString caption = FindInPagesTally::caption(m_captions.value(slot), count);
    m_pool.setTabText(slot - 1, caption);
    // m_shown records what was written, so restoreCaptions can tell whether the tab has changed
    // since.
    m_shown[slot] = caption;
    QColor dimmed = m_pool.palette().color(QPalette::Disabled, QPalette::WindowText);
    // A tab with no match gets the disabled text colour; a tab with matches keeps its original
    // colour.
    m_pool.tabBar()->setTabTextColor(slot - 1, count > 0 ? m_colors.value(slot) : dimmed);
    m_summary->setText(m_tally.summary());
    Q_EMIT updated();
}

void FindInPagesBar::findNext()
{
    step(false);
}

void FindInPagesBar::findPrevious()
{
    step(true);
}

void FindInPagesBar::step(bool backward)
{
    if (m_edit->text().isEmpty())
        return;
    // Only the latest direction is kept: two Enters pressed during one find queue a single step.
    if (m_busySlot != 0) {
        // Where the step goes depends on the match the page is still finding.
        m_queuedStep = backward ? -1 : 1;
        return;
    }
    const int front = m_pool.activeSlot();
    const FindInPagesTally::Step to = backward ? m_tally.previous(front, activeMatch(front))
                                               : m_tally.next(front, activeMatch(front));
    // Slot 0 means the tally has nowhere to step, for example when no page has a match.
    if (to.slot == 0)
        return;
    // A match in another tab brings that tab to the front first.
    if (!to.samePage)
        m_pool.activateSlot(to.slot);
    findIn(to.slot, backward, !to.samePage);
}

void FindInPagesBar::findIn(int slot, bool backward, bool fresh)
{
    QWebEnginePage* p = page(slot);
    if (!p)
        return;
    m_busySlot = slot;
    m_queuedStep = 0;
    // Resetting the active match of a newly reached page keeps an old value from steering the next
    // step.
    if (fresh)
        m_active[slot] = 0;
    // A newly reached page must land on its first match going forward or its last going back,
    // while the same page just moves one match. -1 leaves the step limit for the first answer to
    // set.
    find(slot, m_generation, backward, fresh ? (backward ? Last : First) : Any, -1);
}

// Searches once in the given direction; answers carrying an old generation are dropped before
// answered runs.
void FindInPagesBar::find(int slot, int generation, bool backward, Target target, int stepsLeft)
{
    QWebEnginePage* p = page(slot);
    if (!p)
        return;
    QPointer<FindInPagesBar> self(this);
    p->findText(m_edit->text(),
                backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags(),
                [self, generation, slot, target, stepsLeft](const QWebEngineFindTextResult& r) {
                    if (self && generation == self->m_generation)
                        self->answered(slot, target, stepsLeft, r);
                });
}

void FindInPagesBar::answered(int slot, Target target, int stepsLeft,
                              const QWebEngineFindTextResult& result)
{
    const int count = result.numberOfMatches();
    const int active = result.activeMatch();
    // The engine goes on from the match the page had in front before; a page just reached
    // starts at its first (or last) match, so the find walks there the shorter way round.
    const int wanted = target == First ? 1 : count;
    // A page with no match, or already on the wanted match, is finished at once.
    if (target != Any && count > 0 && active != wanted) {
        if (stepsLeft < 0)
            stepsLeft = count;
        if (stepsLeft > 0) {
            // Both distances are taken round the ring of matches: count 5, active 2, wanted 5
            // gives back 2 and ahead 3, so it steps backward 2 → 1 → 5. A tie goes backward.
            const int back = (active - wanted + count) % count;
            const int ahead = (wanted - active + count) % count;
            find(slot, m_generation, back <= ahead, target, stepsLeft - 1);
            return;
        }
    }
    // The page has settled, so steps are free again and its count and active match are recorded.
    m_busySlot = 0;
    m_tally.setCount(slot, count);
    m_active[slot] = active;
    showCount(slot);
    // The queued step is cleared before it runs, and m_busySlot is already 0, so step acts on it
    // now instead of queueing it again.
    if (const int queued = std::exchange(m_queuedStep, 0))
        step(queued < 0);
}

void FindInPagesBar::place()
{
    FindBar::placeOverPage(this, m_pool);
}

bool FindInPagesBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_pool && event->type() == QEvent::Resize && isVisible())
        place();
    // Escape closes the bar even while a run is on, when it is also the page's Stop key.
    if (watched == m_edit && FindBar::keepsEscape(event))
        return false;
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter steps to the next match across pages; Shift+Enter steps back.
            step(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            closeBar();
            // Consuming the key keeps it from the line edit.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
