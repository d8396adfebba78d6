#pragma once

#include <QString>

// The folder that holds every data file of the program: the catalogue, the site and set lists,
// the binary tables, the help and the icons. It is the folder of the executable when that folder
// can hold the files the program writes (a build folder or an unpacked copy); an installed
// program keeps them in a folder of each user's own, seeded from the copies the package ships.
namespace ProgramFolder
{
// Where the data files of a program whose executable lies in executableFolder live.
struct Layout {
    QString folder;        // the program folder
    QString shippedFolder; // the shipped copies it is seeded from; empty beside the executable
};

// The one rule. Beside the executable when its folder is writable and holds engines.dat, or
// when no shipped data folder is installed beside it (nothing could seed a folder elsewhere);
// otherwise the program is installed and perUserFolder is its program folder.
Layout decide(const QString& executableFolder, const QString& perUserFolder);

// The program folder without a trailing "/" (the root keeps its "/").
QString path();
// path() + "/" + fileName.
QString file(const QString& fileName);
// True when the program runs installed, with its data files in the user's own folder.
bool installed();
// In the installed layout: makes the user's program folder and brings the shipped copies into
// it (see ShippedCopies). Beside the executable there is nothing to do. Throws AppError.
void prepare();

// Tests point the program at a temporary copy of the folder; an empty text restores the default.
void setOverride(const QString& folder);
} // namespace ProgramFolder
