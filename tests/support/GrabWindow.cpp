// tav_grabwindow WINDOW-ID OUT.png [WIDTH]: saves what the X server shows of a window as a PNG,
// scaled down to WIDTH pixels (default 800) so that pictures for the documentation stay small.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: tav_grabwindow WINDOW-ID OUT.png [WIDTH]\n");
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
    if (image.width() > width)
        image = image.scaledToWidth(width, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_RGB888);
    return image.save(args[2], "PNG", 0) ? 0 : 1;
}
