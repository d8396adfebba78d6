#include "browser/WindowPlacementKeeper.h"

#include "browser/WindowPlacement.h"
#include "settings/SettingsStore.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace
{

struct SplitterKey {
    const char* objectName;
    const SettingKey& key;
};

const SplitterKey Splitters[] = {{"Splitter1", Setting::Splitter1Sizes},
                                 {"PaneSplitter", Setting::PaneSplitterSizes}};

// A splitter gives a hidden widget no room and forgets the size meant for it; the sizes are put
// in place when the widget is first shown (the pages are hidden until the first search).
class SizesOnShow : public QObject
{
public:
    SizesOnShow(QSplitter* splitter, QWidget* hidden, QList<int> sizes)
        : QObject(splitter), m_splitter(splitter), m_sizes(std::move(sizes))
    {
        hidden->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            // After the splitter itself has made room for the widget.
            QTimer::singleShot(0, this, [this] {
                m_splitter->setSizes(m_sizes);
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QSplitter* m_splitter;
    QList<int> m_sizes;
};

// The window manager's frame is known only some time after the window is shown (and some window
// managers put the frame, not the window, where the window was asked to go): for a short while
// after the first showing, the window is moved (and made smaller where it must be) whenever its
// frame is not wholly on its screen. After that the user moves it where he likes.
class FrameOnScreen : public QObject
{
public:
    explicit FrameOnScreen(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (!m_watching) {
                m_watching = true;
                for (int ms : {0, 250, 1000, 2500})
                    QTimer::singleShot(ms, this, &FrameOnScreen::fit);
                QTimer::singleShot(WatchMs, this, [this] { deleteLater(); });
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            if (m_watching)
                QTimer::singleShot(0, this, &FrameOnScreen::fit);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int WatchMs = 3000;

    void fit()
    {
        if (!m_window->isVisible() || m_window->isMaximized() || m_window->isFullScreen())
            return;
        const QScreen* screen = m_window->screen();
        if (!screen)
            return;
        const QRect frame = m_window->frameGeometry();
        const QRect fitted = WindowPlacement::keepInside(frame, screen->availableGeometry());
        if (fitted == frame)
            return;
        const QRect inside = m_window->geometry();
        const QMargins margins(inside.left() - frame.left(), inside.top() - frame.top(),
                               frame.right() - inside.right(), frame.bottom() - inside.bottom());
        m_window->setGeometry(fitted.marginsRemoved(margins));
    }

    QWidget* m_window;
    bool m_watching = false;
};

// Until the window manager has framed the window, a guess at its frame: a title bar and thin
// borders.
QMargins guessedFrame(const QWidget& window)
{
    const int border = 4;
    return QMargins(border, window.fontMetrics().height() * 2 + border, border, border);
}

} // namespace

void WindowPlacementKeeper::restore(QMainWindow& window)
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const auto saved = WindowPlacement::parseRect(ReadSetting(Setting::WindowGeometry));
    if (saved) {
        if (const auto fitted = WindowPlacement::fitToScreens(*saved, screens))
            window.setGeometry(*fitted);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The design size is what the window has before anything is stored.
        window.setGeometry(WindowPlacement::firstPlacement(
            window.size(), screen->availableGeometry(), guessedFrame(window)));
    }
    new FrameOnScreen(&window);
    if (SettingIsYes(Setting::WindowMaximized) && !SettingIsYes(Setting::OpenMax))
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    for (const SplitterKey& splitter : Splitters) {
        auto* widget = window.findChild<QSplitter*>(QString::fromLatin1(splitter.objectName));
        if (!widget)
            continue;
        const QList<int> sizes =
            WindowPlacement::parseSizes(ReadSetting(splitter.key), widget->count());
        if (sizes.isEmpty())
            continue;
        widget->setSizes(sizes);
        for (int index = 0; index < widget->count(); ++index) {
            if (widget->widget(index)->isHidden())
                new SizesOnShow(widget, widget->widget(index), sizes);
        }
    }
}

void WindowPlacementKeeper::save(const QMainWindow& window)
{
    // The normal geometry is what a maximized window goes back to.
    const QRect normal = window.isMaximized() ? window.normalGeometry() : window.geometry();
    if (normal.isValid())
        WriteSetting(Setting::WindowGeometry, WindowPlacement::formatRect(normal));
    WriteSetting(Setting::WindowMaximized,
                 window.isMaximized() ? QStringLiteral("true") : QStringLiteral("false"));
    for (const SplitterKey& splitter : Splitters) {
        const auto* widget = window.findChild<QSplitter*>(QString::fromLatin1(splitter.objectName));
        if (!widget)
            continue;
        // A hidden pane has size 0; its last real size is worth more.
        const QList<int> sizes = widget->sizes();
        if (!sizes.isEmpty() &&
            std::all_of(sizes.begin(), sizes.end(), [](int size) { return size > 0; }))
            WriteSetting(splitter.key, WindowPlacement::formatSizes(sizes));
    }
}
