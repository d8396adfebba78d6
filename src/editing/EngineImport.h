#pragma once

#include "editing/ImportedEngine.h"

// Engines from any file the program can import, recognised by its contents (and, for a
// compressed Firefox file, its name): a Chromium-family "Web Data", a Firefox
// search.json.mozlz4 or an OpenSearch description.
namespace EngineImport
{
// Throws AppError naming the file and what is wrong with it.
EngineImportResult readFile(const QString& path);
} // namespace EngineImport
