#pragma once

#include <QString>

// The desktop launcher entry that starts the program from the desktop's menus and launchers:
// $XDG_DATA_HOME/applications/tavrilon.desktop.

// The launcher entry for the running program, at every start: UpdateLauncherEntry for its
// executable and its layout.
void RegisterIEButton();
// Run from its folder (a build folder, an unpacked copy), the program writes its launcher entry
// for executable, replacing what is there, so that an entry left by a copy that is gone starts
// this one. Installed, the package's own entry is the launcher: nothing is written, and an entry
// that the program wrote earlier for the installed executable, or for one that is gone, is
// removed, so that it neither hides the package's entry nor outlives the package. Whatever
// cannot be done is left without a word.
void UpdateLauncherEntry(const QString& executable, bool installed);
// The full path of the launcher entry.
QString LauncherEntryPath();
