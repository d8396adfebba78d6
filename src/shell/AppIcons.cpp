/*
 * Draws the logo at any pixel size and hands it out in two forms. programIcon builds one QIcon
 * from seven sizes on its first call and returns that same icon after that. splashPicture draws
 * afresh at the requested size on every call.
 */
#include "shell/AppIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace
{

QPixmap drawLogo(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(51, 102, 153));
    p.setPen(Qt::NoPen);
    // The background is a rounded square whose corner radius is 18% of the size; at 32 px that is
    // 5.76 px.
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    // Two overlapping lenses: many engines, one search.
    p.setPen(QPen(Qt::white, qMax(1.0, size * 0.08)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(size * 0.16, size * 0.2, size * 0.38, size * 0.38));
    p.drawEllipse(QRectF(size * 0.38, size * 0.2, size * 0.38, size * 0.38));
    p.drawLine(QPointF(size * 0.66, size * 0.56), QPointF(size * 0.84, size * 0.8));
    return pixmap;
}

} // namespace

namespace AppIcons
{

QIcon programIcon()
{
    // A function-local static runs this lambda only once, on the first call.
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 22, 24, 32, 48, 64, 128})
            i.addPixmap(drawLogo(size));
        return i;
    }();
    return icon;
}

QPixmap splashPicture(int size)
{
    return drawLogo(size);
}

} // namespace AppIcons
