/*
 * Binds fixed colours to widgets so that they track the application's palette. follow runs an
 * apply function at once and parents a SchemeWatch to the widget, which runs it again after every
 * application palette change. keepBackground and keepText build such apply functions on top of
 * ReadableColours. visibleOn works on an icon alone and does not watch for later changes.
 */
#include "platform/SchemeColours.h"

#include "platform/ReadableColours.h"

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace SchemeColours
{

namespace
{

class SchemeWatch : public QObject
{
public:
    // Lives as long as the widget; the application object is told of every change of its colours.
    SchemeWatch(QWidget* widget, std::function<void()> apply)
        : QObject(widget), m_apply(std::move(apply))
    {
        // The filter on qApp sees events sent to the application object itself. Because the watch
        // is a child of the widget, it is deleted with the widget, and its filtering ends with it.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The widgets take in the new palette after the application has been told.
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            QTimer::singleShot(0, this, [this] { m_apply(); });
        // The event is always passed on and never consumed.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_apply;
};

} // namespace

bool darkScheme()
{
    const QPalette palette = QApplication::palette();
    return ReadableColours::isDarkScheme(palette.color(QPalette::Window),
                                         palette.color(QPalette::WindowText));
}

void follow(QWidget* widget, std::function<void()> apply)
{
    // Running apply at once makes the widget right before any change arrives.
    apply();
    new SchemeWatch(widget, std::move(apply));
}

void keepBackground(QWidget* widget, QPalette::ColorRole backgroundRole,
                    QPalette::ColorRole textRole, const QColor& background, const QColor& lightText)
{
    follow(widget, [=] {
        // QApplication::palette(widget) is the application's palette for the widget's class, not
        // the widget's own, so this widget's earlier override does not feed into the next choice.
        const QPalette scheme = QApplication::palette(widget);
        const bool dark = darkScheme();
        const QColor text = dark ? scheme.color(textRole) : lightText;
        QPalette palette = widget->palette();
        // For example, a fixed white background under a dark scheme with light text becomes a grey
        // dark enough for 4.5:1 against that text.
        palette.setColor(backgroundRole, ReadableColours::forScheme(background, text, dark));
        palette.setColor(textRole, text);
        widget->setPalette(palette);
    });
}

void keepText(QWidget* widget, QPalette::ColorRole textRole, QPalette::ColorRole backgroundRole,
              const QColor& text)
{
    follow(widget, [=] {
        const QPalette scheme = QApplication::palette(widget);
        QPalette palette = widget->palette();
        palette.setColor(
            textRole, ReadableColours::forScheme(text, scheme.color(backgroundRole), darkScheme()));
        widget->setPalette(palette);
    });
}

QIcon visibleOn(const QIcon& icon, const QColor& background)
{
    const QList<QSize> sizes =
        icon.availableSizes().isEmpty() ? QList<QSize>{QSize(32, 32)} : icon.availableSizes();
    // Only the Normal 32×32 rendering is tested, and its result decides for every size and mode.
    const QImage probe = icon.pixmap(QSize(32, 32)).toImage();
    if (ReadableColours::pictureContrast(probe, background) >= ReadableColours::MinimumIconContrast)
        return icon;
    QIcon turned;
    for (const QSize& size : sizes) {
        // Each listed mode is rendered and inverted separately; Selected is not added.
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
            const QImage image = icon.pixmap(size, mode).toImage();
            turned.addPixmap(QPixmap::fromImage(ReadableColours::withLightnessInverted(image)),
                             mode);
        }
    }
    return turned;
}

} // namespace SchemeColours
