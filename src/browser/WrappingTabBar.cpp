#include "browser/WrappingTabBar.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolTip>
#include <algorithm>

WrappingTabBar::WrappingTabBar(QWidget* parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("PageControl1Tabs"));
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

int WrappingTabBar::rowWidth() const
{
    // The tab widget gives its bar the width the bar asks for, so the rows are laid out for the
    // tab widget's width, not for the bar's present one.
    const QWidget* tabWidget = parentWidget();
    const int width = tabWidget ? tabWidget->width() : this->width();
    return qMax(1, width);
}

QList<QRect> WrappingTabBar::layoutRows(int width, int* height, int* rows) const
{
    QList<QRect> rects(count());
    int rowHeight = 0;
    for (int index = 0; index < count(); ++index) {
        if (isTabVisible(index))
            rowHeight = qMax(rowHeight, tabSizeHint(index).height());
    }
    int x = 0;
    int y = 0;
    int rowsUsed = 0;
    for (int index = 0; index < count(); ++index) {
        if (!isTabVisible(index))
            continue;
        const int tabWidth = qMin(tabSizeHint(index).width(), width);
        if (rowsUsed == 0) {
            rowsUsed = 1;
        } else if (x + tabWidth > width) {
            x = 0;
            y += rowHeight;
            ++rowsUsed;
        }
        rects[index] = QRect(x, y, tabWidth, rowHeight);
        x += tabWidth;
    }
    if (height)
        *height = rowsUsed * rowHeight;
    if (rows)
        *rows = rowsUsed;
    return rects;
}

QRect WrappingTabBar::rowTabRect(int index) const
{
    if (index < 0 || index >= count() || !isTabVisible(index))
        return QRect();
    return layoutRows(width(), nullptr, nullptr).at(index);
}

int WrappingTabBar::rowTabAt(const QPoint& pos) const
{
    const QList<QRect> rects = layoutRows(width(), nullptr, nullptr);
    for (int index = 0; index < rects.size(); ++index) {
        if (isTabVisible(index) && rects[index].contains(pos))
            return index;
    }
    return -1;
}

int WrappingTabBar::rowCount() const
{
    int rows = 0;
    layoutRows(width(), nullptr, &rows);
    return rows;
}

QSize WrappingTabBar::sizeHint() const
{
    int height = 0;
    layoutRows(rowWidth(), &height, nullptr);
    if (height == 0)
        return QTabBar::sizeHint();
    return QSize(rowWidth(), height);
}

QSize WrappingTabBar::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

bool WrappingTabBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = rowTabAt(help->pos());
        const QString tip = index >= 0 ? tabToolTip(index) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this, rowTabRect(index));
        return true;
    }
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
        // QTabBar would track the hovered tab by its own single row.
        update();
        return true;
    default:
        return QTabBar::event(event);
    }
}

void WrappingTabBar::paintEvent(QPaintEvent*)
{
    // QTabBar moves the buttons back to its own row whenever it lays itself out.
    placeTabButtons();
    QStylePainter painter(this);
    const QList<QRect> rects = layoutRows(width(), nullptr, nullptr);
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    const bool hovered = underMouse();
    auto drawTab = [&](int index) {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        option.rect = rects[index];
        const bool first = option.rect.left() == 0;
        const bool last = std::none_of(rects.begin() + index + 1, rects.end(), [&](const QRect& r) {
            return !r.isNull() && r.top() == option.rect.top();
        });
        option.position = first && last ? QStyleOptionTab::OnlyOneTab
                          : first       ? QStyleOptionTab::Beginning
                          : last        ? QStyleOptionTab::End
                                        : QStyleOptionTab::Middle;
        option.selectedPosition = QStyleOptionTab::NotAdjacent;
        option.state.setFlag(QStyle::State_Selected, index == currentIndex());
        option.state.setFlag(QStyle::State_MouseOver,
                             hovered && option.rect.contains(mouse) && isTabEnabled(index));
        // A style draws the tab in front taller, to join the page under it; with rows of tabs
        // that would cover the tab below it.
        painter.setClipRect(option.rect);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    };
    // The tab in front is drawn last, so that its shape lies over its neighbours' in its row.
    for (int index = 0; index < count(); ++index) {
        if (isTabVisible(index) && index != currentIndex())
            drawTab(index);
    }
    if (currentIndex() >= 0 && isTabVisible(currentIndex()))
        drawTab(currentIndex());
}

void WrappingTabBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int index = rowTabAt(event->position().toPoint());
        if (index >= 0 && isTabEnabled(index))
            setCurrentIndex(index);
    }
    event->accept();
}

void WrappingTabBar::mouseMoveEvent(QMouseEvent* event)
{
    // Tabs are not movable; a move only changes which tab is hovered.
    update();
    event->accept();
}

void WrappingTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void WrappingTabBar::resizeEvent(QResizeEvent* event)
{
    QTabBar::resizeEvent(event);
    placeTabButtons();
    update();
}

void WrappingTabBar::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    placeTabButtons();
    updateGeometry();
    update();
}

void WrappingTabBar::placeTabButtons()
{
    // QTabBar puts the close buttons on its own single row; they go on the wrapped tabs instead.
    // Only what changed is touched: this runs on every paint.
    const QList<QRect> rects = layoutRows(width(), nullptr, nullptr);
    for (int index = 0; index < count(); ++index) {
        for (const ButtonPosition side : {LeftSide, RightSide}) {
            QWidget* button = tabButton(index, side);
            if (!button)
                continue;
            if (button->accessibleName().isEmpty())
                button->setAccessibleName(QStringLiteral("Close Tab"));
            if (!isTabVisible(index)) {
                if (!button->isHidden())
                    button->hide();
                continue;
            }
            QStyleOptionTab option;
            initStyleOption(&option, index);
            // Styles place a tab's buttons as if every tab lay in the top row (at the height of
            // the tab, not below its top): the tab is asked for in the top row and its buttons
            // are moved down to its own row.
            const int top = rects[index].top();
            option.rect = rects[index].translated(0, -top);
            const QRect place =
                style()
                    ->subElementRect(side == RightSide ? QStyle::SE_TabBarTabRightButton
                                                       : QStyle::SE_TabBarTabLeftButton,
                                     &option, this)
                    .translated(0, top);
            if (button->geometry() != place)
                button->setGeometry(place);
            if (button->isHidden())
                button->show();
        }
    }
}
