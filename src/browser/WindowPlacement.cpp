#include "browser/WindowPlacement.h"

#include <QStringList>

namespace
{
// A window with less than this much of itself on a screen cannot be grabbed to move it back.
constexpr int MinimumVisible = 100;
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
    const QRect visible = screen.intersected(fitted);
    if (visible.width() < qMin(MinimumVisible, fitted.width()) ||
        visible.height() < qMin(MinimumVisible, fitted.height())) {
        // Brought fully onto the screen, as near to where it was as it fits.
        fitted.moveLeft(qBound(screen.left(), fitted.left(), screen.right() + 1 - fitted.width()));
        fitted.moveTop(qBound(screen.top(), fitted.top(), screen.bottom() + 1 - fitted.height()));
    }
    return fitted;
}
