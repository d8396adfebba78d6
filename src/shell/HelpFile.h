#pragma once

#include <QString>

namespace HelpFile
{
inline constexpr char FileName[] = "tavrilon-help.html";
// The user's guide in the program folder.
QString path();
} // namespace HelpFile
