/*
 * Lays the browser views of two to four slots in a row of captioned columns over the pool's pages,
 * moving each view out of its browser's layout and back again. The checkable action calls
 * setActive, which asks SideBySideGroup for the group and calls showGroup or putBack. A non-empty
 * m_group is what active() means. A change of the tab in front picks the group again, and event
 * filters keep the overlay placed on resize and turn Ctrl+left clicks on tabs into picks.
 */
#include "browser/SideBySideView.h"

#include "browser/SideBySideGroup.h"
#include "browser/SlotPool.h"
#include "browser/WebBrowser.h"
#include "platform/ErrorGuard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWebEngineView>

SideBySideView::SideBySideView(SlotPool& pool)
    : QWidget(&pool), m_pool(pool), m_action(new QAction(QStringLiteral("Side by Side"), this)),
      m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("SideBySide"));
    setAccessibleName(QStringLiteral("Pages side by side"));
    setAutoFillBackground(true);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(4);
    m_action->setObjectName(QStringLiteral("SideBySide"));
    m_action->setCheckable(true);
    connect(m_action, &QAction::toggled, this,
            [this](bool on) { ErrorGuard::run(window(), [this, on] { setActive(on); }); });
    connect(&m_pool, &QTabWidget::currentChanged, this,
            [this] { ErrorGuard::run(window(), [this] { frontChanged(); }); });
    m_pool.installEventFilter(this);
    m_tabBar = m_pool.tabBar();
    m_tabBar->installEventFilter(this);
    // Stays hidden until showGroup has at least two views to show.
    hide();
}

QList<int> SideBySideView::visibleSlots() const
{
    QList<int> slots;
    for (int slot = 1; slot <= SlotPool::SlotCount; ++slot) {
        if (m_pool.isSlotVisible(slot))
            slots << slot;
    }
    return slots;
}

void SideBySideView::setActive(bool on)
{
    if (on) {
        const QList<int> group =
            SideBySideGroup::choose(visibleSlots(), m_pool.activeSlot(), m_picked);
        showGroup(group);
    } else {
        putBack();
    }
    // The blocker keeps setChecked from emitting toggled and calling setActive again. The action
    // ends checked only if a group was really shown.
    const QSignalBlocker blocker(m_action);
    m_action->setChecked(active());
}

void SideBySideView::togglePick(int slot)
{
    m_picked = SideBySideGroup::togglePick(m_picked, slot);
    // While inactive, a pick only changes the list that the next setActive(true) uses.
    if (active())
        showGroup(SideBySideGroup::choose(visibleSlots(), m_pool.activeSlot(), m_picked));
}

void SideBySideView::showGroup(const QList<int>& group)
{
    // The earlier columns go first, so the row starts empty.
    putBack();
    for (int slot : group) {
        WebBrowser* browser = m_pool.browser(slot);
        // A slot without a browser or view is skipped, so the group can come out shorter than
        // chosen.
        if (!browser || !browser->view())
            continue;
        auto* column = new QWidget(this);
        column->setObjectName(QStringLiteral("SideBySide%1").arg(slot));
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        auto* caption = new QLabel(m_pool.slotCaption(slot), column);
        caption->setObjectName(QStringLiteral("SideBySideCaption"));
        caption->setTextFormat(Qt::PlainText);
        caption->setAlignment(Qt::AlignCenter);
        caption->setAccessibleName(m_pool.slotCaption(slot));
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        layout->addWidget(caption);
        // The view itself moves over; its page stays as it is.
        QWebEngineView* view = browser->view();
        // Stretch 1 gives the view all the column's height below the caption.
        layout->addWidget(view, 1);
        view->show();
        m_row->addWidget(column, 1);
        m_columns << column;
        m_group << slot;
    }
    // With fewer than two views moved, they go back and the overlay stays hidden, so active()
    // stays false.
    if (m_group.size() < SideBySideGroup::MinPages) {
        putBack();
        return;
    }
    place();
    QWidget::show();
    // Puts the overlay above the pool's other children, the page stack among them.
    raise();
}

void SideBySideView::putBack()
{
    for (int i = 0; i < m_group.size(); ++i) {
        WebBrowser* browser = m_pool.browser(m_group[i]);
        if (QWebEngineView* view = browser ? browser->view() : nullptr) {
            // The view returns to its own browser's layout and is shown again.
            browser->layout()->addWidget(view);
            view->show();
        }
    }
    // The views left the columns in the loop above, so deleting the columns deletes only the
    // columns and their captions.
    qDeleteAll(m_columns);
    m_columns.clear();
    m_group.clear();
    hide();
}

void SideBySideView::frontChanged()
{
    if (!active())
        return;
    const int front = m_pool.activeSlot();
    // activeSlot is 0 when no visible tab is in front, and then the view ends.
    if (front == 0) {
        setActive(false);
        return;
    }
    // A tab of a picked group in front keeps the group; otherwise the group moves along to start
    // at the tab in front.
    if (m_group == SideBySideGroup::choose(visibleSlots(), front, m_picked) &&
        m_group.contains(front))
        return;
    // A front outside the group drops the picks, so that choose falls back to the tabs from the
    // front on.
    if (!m_group.contains(front))
        m_picked.clear();
    // Keeps the column count. With group [2,3,4], front 6 and visible [2,3,4,5,6]: size 3, at 4,
    // first min(4, 2) = 2, giving [4,5,6].
    showGroup(SideBySideGroup::choose(visibleSlots(), front, {}, int(m_group.size())));
}

// Maps the current page's origin into pool coordinates. Without a current page, the overlay covers
// the whole pool.
void SideBySideView::place()
{
    // Over the whole page area, below the tabs.
    if (QWidget* current = m_pool.currentWidget())
        setGeometry(QRect(current->mapTo(&m_pool, QPoint(0, 0)), current->size()));
    else
        setGeometry(m_pool.rect());
}

bool SideBySideView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_pool && event->type() == QEvent::Resize && active())
        place();
    // The pool is not asked for its tab bar here: events reach the filter while it is being
    // destroyed.
    if (watched == m_tabBar && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier)) {
            const int slot =
                m_pool.slotAt(m_pool.tabBar()->mapTo(&m_pool, mouse->position().toPoint()));
            // Off any visible tab, slotAt gives 0 and the press goes on to the tab bar.
            if (slot > 0) {
                ErrorGuard::run(window(), [this, slot] { togglePick(slot); });
                // A pick does not bring the tab forward.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
