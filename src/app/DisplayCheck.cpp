/*
 * Decides whether the window has somewhere to open, from the platform name and the two display
 * variables. The no-argument form reads those values from this process's environment and passes
 * them to the three-argument form.
 */
#include "app/DisplayCheck.h"

#include <QtGlobal>

QString DisplayCheck::problem(const QString& platform, const QString& display,
                              const QString& waylandDisplay)
{
    // The platform may name several to try in turn ("wayland;xcb") and carry options ("xcb:x").
    const bool needsDisplay = platform.isEmpty() || platform.contains(QLatin1String("xcb")) ||
                              platform.contains(QLatin1String("wayland"));
    // Example: platform "offscreen" returns empty at once. An empty platform with DISPLAY=:0 also
    // returns empty. An empty platform with both variables unset falls through to the message.
    if (!needsDisplay || !display.isEmpty() || !waylandDisplay.isEmpty())
        return {};
    return QStringLiteral(
        "tavrilon: no display to show the window on (DISPLAY or WAYLAND_DISPLAY is not set)");
}

QString DisplayCheck::problem()
{
    return problem(qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
                   qEnvironmentVariable("WAYLAND_DISPLAY"));
}
