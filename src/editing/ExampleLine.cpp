/*
 * Draws the label's plain text itself with wrap-anywhere flags and tells layouts its height for a
 * given width. As a result, a long address grows the label downward. sizeHint caps the width at
 * sixty average characters plus the frame, and heightForWidth measures the wrapped text in the
 * room left inside the margins.
 */
#include "editing/ExampleLine.h"

#include <QPainter>

#include <algorithm>
#include <climits>

namespace
{
// Wide enough for a usual address on one line; longer ones wrap.
constexpr int PreferredCharacters = 60;
constexpr int MinimumCharacters = 12;
} // namespace

ExampleLine::ExampleLine(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ExampleLine::textWidth(int width) const
{
    const QMargins m = contentsMargins();
    // At least one pixel, so measuring still works when the margins take all of the width.
    return std::max(1, width - m.left() - m.right() - 2 * margin());
}

int ExampleLine::frameHeight() const
{
    const QMargins m = contentsMargins();
    return m.top() + m.bottom() + 2 * margin();
}

int ExampleLine::heightForWidth(int width) const
{
    const QRect bounds =
        fontMetrics().boundingRect(QRect(0, 0, textWidth(width), INT_MAX / 2), WrapFlags, text());
    return std::max(bounds.height(), fontMetrics().height()) + frameHeight();
}

QSize ExampleLine::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int frame = m.left() + m.right() + 2 * margin();
    const int natural = fontMetrics().horizontalAdvance(text()) + frame;
    // Short text keeps its own width, and longer text is capped: a 300-pixel address with a
    // 420-pixel cap stays 300 wide, while a 900-pixel one gets 420 and wraps.
    const int width =
        std::min(natural, fontMetrics().averageCharWidth() * PreferredCharacters + frame);
    return {width, heightForWidth(width)};
}

QSize ExampleLine::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * MinimumCharacters, fontMetrics().height()};
}

void ExampleLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // The same room that textWidth measures, so the painted wrapping matches the height reported
    // to the layout.
    const QRect room =
        contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    painter.drawText(room, WrapFlags, text());
}
