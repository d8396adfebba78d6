/*
 * Converts the main window's rectangle and splitter sizes to and from comma-separated text, and
 * works out where the window goes. fitToScreens adjusts a saved rectangle to the screens there are
 * now, firstPlacement sizes and centres a first window, and keepInside clamps a rectangle into an
 * area for both. The parsers give nullopt or an empty list rather than partial values.
 */
#include "browser/WindowPlacement.h"

#include <QStringList>
#include <cmath>

namespace
{

qint64 area(const QRect& rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

} // namespace

QString WindowPlacement::formatRect(const QRect& rect)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

std::optional<QRect> WindowPlacement::parseRect(const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // trimmed() accepts text such as "10, 20, 800, 600". toInt fails on anything that is not
        // an integer in int's range. Negative left and top values pass.
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[2] < 1 || values[3] < 1)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

QString WindowPlacement::formatSizes(const QList<int>& sizes)
{
    QStringList parts;
    for (int size : sizes)
        parts << QString::number(size);
    return parts.join(u',');
}

QList<int> WindowPlacement::parseSizes(const QString& text, int count)
{
    const QStringList parts = text.split(u',');
    // With count 0 nothing passes, because split yields at least one part, even from empty text.
    if (parts.size() != count)
        return {};
    QList<int> sizes;
    for (const QString& part : parts) {
        bool ok = false;
        const int size = part.trimmed().toInt(&ok);
        if (!ok || size < 1)
            return {};
        sizes << size;
    }
    return sizes;
}

std::optional<QRect> WindowPlacement::fitToScreens(const QRect& saved, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return std::nullopt;
    QRect screen = screens.first();
    // Starting below zero lets a screen win with no overlap at all. Ties never replace the best,
    // so a rectangle on no screen goes to the first screen.
    qint64 bestArea = -1;
    for (const QRect& candidate : screens) {
        const QRect common = candidate.intersected(saved);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            screen = candidate;
        }
    }
    QRect fitted = saved;
    fitted.setWidth(qMin(saved.width(), screen.width()));
    fitted.setHeight(qMin(saved.height(), screen.height()));
    // Screens do not overlap, so the window is wholly on them when their shares add up to it.
    qint64 onScreens = 0;
    for (const QRect& candidate : screens)
        onScreens += area(candidate.intersected(fitted));
    // Example: two 1920-wide screens of equal height side by side, and a window at x 1800 that is
    // 400 wide. The widths 120 and 280 on each screen sum to its area, so it stays across both.
    if (onScreens < area(fitted))
        fitted = keepInside(fitted, screen);
    return fitted;
}

QRect WindowPlacement::firstPlacement(const QSize& design, const QRect& available,
                                      const QMargins& frame)
{
    // Scaling each side by the root takes the share of the area while keeping the screen's
    // proportions. On 1920x1080 that gives 1567x881.
    const double side = std::sqrt(FirstShare);
    QSize size(qMax(design.width(), int(available.width() * side)),
               qMax(design.height(), int(available.height() * side)));
    // On a small screen (or a large scale) being wholly visible counts for more than the design
    // size.
    size = size.boundedTo(available.marginsRemoved(frame).size());
    QRect outside(QPoint(), size.grownBy(frame));
    outside.moveCenter(available.center());
    return keepInside(outside, available).marginsRemoved(frame);
}

QRect WindowPlacement::keepInside(const QRect& frame, const QRect& available)
{
    QRect inside = frame;
    inside.setWidth(qMin(frame.width(), available.width()));
    inside.setHeight(qMin(frame.height(), available.height()));
    // As near to where it was as it fits.
    inside.moveLeft(
        qBound(available.left(), inside.left(), available.right() + 1 - inside.width()));
    // bottom() is top + height - 1, hence the + 1. In an area 1080 high, a 300-high frame at top
    // 900 moves up to 780.
    inside.moveTop(qBound(available.top(), inside.top(), available.bottom() + 1 - inside.height()));
    return inside;
}
