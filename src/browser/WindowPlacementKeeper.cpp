#include "browser/WindowPlacementKeeper.h"

#include "browser/WindowPlacement.h"
#include "settings/SettingsStore.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <algorithm>

namespace
{

struct SplitterKey {
    const char* objectName;
    const SettingKey& key;
};

const SplitterKey Splitters[] = {{"Splitter1", Setting::Splitter1Sizes},
                                 {"PaneSplitter", Setting::PaneSplitterSizes}};

QString name(const SettingKey& key)
{
    return QString::fromLatin1(key.name);
}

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

} // namespace

void WindowPlacementKeeper::restore(QMainWindow& window)
{
    if (const auto saved = WindowPlacement::parseRect(ReadSetting(name(Setting::WindowGeometry)))) {
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens << screen->availableGeometry();
        if (const auto fitted = WindowPlacement::fitToScreens(*saved, screens))
            window.setGeometry(*fitted);
    }
    if (SettingIsYes(Setting::WindowMaximized) && !SettingIsYes(Setting::OpenMax))
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    for (const SplitterKey& splitter : Splitters) {
        auto* widget = window.findChild<QSplitter*>(QString::fromLatin1(splitter.objectName));
        if (!widget)
            continue;
        const QList<int> sizes =
            WindowPlacement::parseSizes(ReadSetting(name(splitter.key)), widget->count());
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
        WriteSetting(name(Setting::WindowGeometry), WindowPlacement::formatRect(normal));
    WriteSetting(name(Setting::WindowMaximized),
                 window.isMaximized() ? QStringLiteral("true") : QStringLiteral("false"));
    for (const SplitterKey& splitter : Splitters) {
        const auto* widget = window.findChild<QSplitter*>(QString::fromLatin1(splitter.objectName));
        if (!widget)
            continue;
        // A hidden pane has size 0; its last real size is worth more.
        const QList<int> sizes = widget->sizes();
        if (!sizes.isEmpty() &&
            std::all_of(sizes.begin(), sizes.end(), [](int size) { return size > 0; }))
            WriteSetting(name(splitter.key), WindowPlacement::formatSizes(sizes));
    }
}
