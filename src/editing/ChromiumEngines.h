#pragma once

#include "editing/ImportedEngine.h"

// The search engines of a Chromium-family browser (Chromium, Chrome, Brave, Vivaldi): the
// "keywords" table of the profile's "Web Data" SQLite file.
namespace ChromiumEngines
{
// Reads a copy of the file, since the running browser may hold it locked. The browser's own
// searches (chrome:// addresses) and engines that do not fit are left out with the reason.
// Throws AppError naming the file when it cannot be read as a "Web Data" file.
EngineImportResult read(const QString& path);
// The engine's base address for {google:baseURL}: the site of its first web address among the
// other addresses it names, else Google's.
QString baseAddress(const QStringList& otherAddresses);
} // namespace ChromiumEngines
