#pragma once

#include <QString>

// Whether a start that has to open the program's window has a display to open it on. Without
// one, the windowing system's own start-up aborts the program; a plain message and a status of 1
// are kinder.
class DisplayCheck
{
public:
    // The message for a start with these environment values (QT_QPA_PLATFORM, DISPLAY,
    // WAYLAND_DISPLAY), or the empty text when the window can be shown. A platform chosen
    // explicitly that needs no display (offscreen, for example) needs no check.
    static QString problem(const QString& platform, const QString& display,
                           const QString& waylandDisplay);
    // The same for this process's environment.
    static QString problem();
};
