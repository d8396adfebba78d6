#pragma once

#include <QString>

// The desktop launcher entry that starts the program from the desktop's menus and launchers:
// $XDG_DATA_HOME/applications/tavrilon.desktop.

// Writes the launcher entry for the running program, replacing what is there. Rewritten at every
// start; when it cannot be written nothing is written and nothing is reported.
void RegisterIEButton();
// The full path of the launcher entry.
QString LauncherEntryPath();
