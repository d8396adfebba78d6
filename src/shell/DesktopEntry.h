#pragma once

#include <QByteArray>
#include <QString>

// The program's desktop entry: the one template (data/tavrilon.desktop.in, compiled in as a
// resource) with the executable and the icon filled in. The launcher entry and the autostart
// entry are both made from it, so they start the program the same way.
namespace DesktopEntry
{
// The template filled with execPath for @EXEC@ and iconPath for @ICON@. Both are escaped as the
// desktop entry format asks, so that no path can add a key, an argument or a field code.
QByteArray filled(const QString& execPath, const QString& iconPath);
// The template filled for the running program: its executable and the program folder's icon;
// installed, the icon theme's "tavrilon", as in the desktop entry the package installs.
QByteArray forThisProgram();
// The icon file the program folder holds.
QString iconPath();
// execPath as the program of an Exec key: quoted when it holds a reserved character.
QString execValue(const QString& execPath);
// A string value: backslash, newline, tab and carriage return written as escapes.
QString stringValue(const QString& text);
// The program an entry's Exec starts, its quoting and escapes undone; empty without Exec.
QString execProgram(const QByteArray& entry);
// True when entry is the template filled in, as the program writes it, not an entry of the
// user's own or one edited since.
bool isFilledTemplate(const QByteArray& entry);
} // namespace DesktopEntry
