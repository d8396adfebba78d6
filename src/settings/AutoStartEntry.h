#pragma once

#include <QString>

// Starting with the desktop session: the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/tavrilon.desktop. Present means the program starts at log-in.
namespace AutoStartEntry
{
QString path();
// Whether the entry is there, that is whether the program starts at log-in.
bool exists();
// Writes the entry for the running program (atomically); throws AppError when it cannot.
void write();
// Removes the entry. An entry that is not there is no error, and a folder that does not let it
// go is left alone without a word, as the options dialog asks.
void remove();
} // namespace AutoStartEntry
