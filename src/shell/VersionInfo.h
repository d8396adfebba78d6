#pragma once

#include <QString>

// The program's version string ("1.70.0.1539"), trimmed of blanks and control characters.
QString FileVersionText();
// "version " followed by the major and minor parts of a version text: "1.70.0.1539" gives
// "version 1.70", "2..5" gives "version 2.5", a text without "." gives "version ".
QString VersionCaption(const QString& version);
QString VersionCaption();
