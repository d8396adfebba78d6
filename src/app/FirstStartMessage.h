#pragma once

#include <QString>

// The one tray message that tells a new user where the program went when it starts in the
// notification area with no window. Said at the first start in the tray only: a settings key
// remembers that it was said.
class FirstStartMessage
{
public:
    static const QString Title;
    static const QString Text;

    // True when the program starts in the tray and the message was never shown.
    static bool due(bool startsInTray);
    // Remembers that the message was shown. Throws AppError when the settings cannot be written.
    static void markShown();
};
