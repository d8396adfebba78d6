#pragma once

#include <QIcon>

// The program's pictures, drawn once: the program icon (also the tray's idle picture) and the
// splash picture.
namespace AppIcons
{
QIcon programIcon();
QPixmap splashPicture(int size);
} // namespace AppIcons
