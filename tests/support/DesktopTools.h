#pragma once

// The X server's command-line tools that tests use as the user's hands and eyes: xdotool for the
// keyboard and the windows, xprop for the window manager.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs xdotool; true when it succeeded.
inline bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// What xdotool printed, trimmed; empty when it failed.
inline QString xdotoolOutput(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    xdotool.waitForFinished(10000);
    return xdotool.exitCode() == 0 ? QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed()
                                   : QString();
}

// Whether a window manager has taken the screen (it names itself on the root window).
inline bool windowManagerRunning()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"),
                                          QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    xprop.waitForFinished();
    return xprop.readAllStandardOutput().contains("window id");
}
