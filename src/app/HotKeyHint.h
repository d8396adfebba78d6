#pragma once

#include <QString>

// What the user is told where Ctrl+Shift+F12 cannot be had (a Wayland desktop without the
// shortcuts portal, or another program holds the key): the command to bind to the key in the
// desktop's own keyboard settings, with the program's full path so that it can be used as it
// is. Said whole once; it stays in the status log of each start.
class HotKeyHint
{
public:
    static const QString Title;
    // executable: the program's full path.
    static QString text(const QString& executable);
    // True when the message was never shown.
    static bool due();
    // Remembers that the message was shown. Throws AppError when the settings cannot be written.
    static void markShown();
};
