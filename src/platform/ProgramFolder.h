#pragma once

#include <QString>

// The folder that holds the executable; every data file of the program lies there.
namespace ProgramFolder
{
// The folder without a trailing "/" (the root keeps its "/").
QString path();
// path() + "/" + fileName.
QString file(const QString& fileName);
// Tests point the program at a temporary copy of the folder; an empty text restores the default.
void setOverride(const QString& folder);
} // namespace ProgramFolder
