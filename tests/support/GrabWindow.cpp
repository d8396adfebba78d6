// tav_grabwindow WINDOW-ID OUT.png [WIDTH] [--text NAME:X,Y,W,H]...: saves what the X server shows
// of a window as a PNG, scaled down to WIDTH pixels (default 800) so that pictures for the
// documentation stay small.
// Each --text names a rectangle of the window (in its own pixels, before scaling) that holds text
// on a plain background: the most frequent colour there is taken as the background, the pixel
// that stands out most from it as the text, and their contrast is printed. The exit status is 3
// when a contrast is below 4.5:1 (also when the rectangle holds no text at all).
#include "platform/ReadableColours.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <cstdio>

namespace
{

struct TextCheck {
    QString name;
    QRect area;
};

bool parseCheck(const QString& text, TextCheck& check)
{
    const int colon = text.indexOf(u':');
    const QStringList numbers = text.mid(colon + 1).split(u',');
    if (colon < 1 || numbers.size() != 4)
        return false;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = numbers[i].toInt(&ok);
        if (!ok)
            return false;
    }
    check = {text.left(colon), QRect(values[0], values[1], values[2], values[3])};
    return check.area.isValid();
}

// The contrast of the text in area to its background.
double textContrast(const QImage& image, const QRect& area, QRgb& background, QRgb& text)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    if (counts.isEmpty())
        return 0;
    background = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    text = background;
    double best = 1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        const double c = ReadableColours::contrast(QColor(it.key()), QColor(background));
        if (c > best) {
            best = c;
            text = it.key();
        }
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    QList<TextCheck> checks;
    for (int i = 1; i < args.size();) {
        if (args[i] != QLatin1String("--text")) {
            ++i;
            continue;
        }
        TextCheck check;
        if (i + 1 >= args.size() || !parseCheck(args[i + 1], check)) {
            std::fprintf(stderr, "tav_grabwindow: --text wants NAME:X,Y,W,H\n");
            return 2;
        }
        checks << check;
        args.remove(i, 2);
    }
    if (args.size() < 3) {
        std::fprintf(stderr,
                     "usage: tav_grabwindow WINDOW-ID OUT.png [WIDTH] [--text NAME:X,Y,W,H]...\n");
        return 2;
    }
    bool ok = false;
    const WId window = args[1].toULongLong(&ok, 0);
    const int width = args.size() > 3 ? args[3].toInt() : 800;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!ok || !screen || width < 1) {
        std::fprintf(stderr, "tav_grabwindow: bad window id or width\n");
        return 2;
    }
    QImage image = screen->grabWindow(window).toImage();
    if (image.isNull()) {
        std::fprintf(stderr, "tav_grabwindow: the window could not be read\n");
        return 1;
    }
    bool readable = true;
    for (const TextCheck& check : checks) {
        QRgb background = 0;
        QRgb text = 0;
        const double contrast = textContrast(image, check.area, background, text);
        const bool enough = contrast >= ReadableColours::MinimumContrast;
        readable = readable && enough;
        std::printf("%s: text %s on %s, contrast %.2f:1%s\n", qPrintable(check.name),
                    qPrintable(QColor(text).name()), qPrintable(QColor(background).name()),
                    contrast, enough ? "" : " (below 4.5:1)");
    }
    if (image.width() > width)
        image = image.scaledToWidth(width, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_RGB888);
    if (!image.save(args[2], "PNG", 0))
        return 1;
    return readable ? 0 : 3;
}
