#pragma once

#include "editing/ImportedEngine.h"

#include <QByteArray>

// The search engines of a Firefox profile: search.json.mozlz4. Firefox keeps its own and policy
// engines there by name only, so only engines whose entry holds an address (added by the user or
// installed from a site's OpenSearch description) can be taken.
namespace FirefoxEngines
{
// Throws AppError naming the file when it cannot be read or is not a search file.
EngineImportResult read(const QString& path);
// The same for the file's bytes; source names them in messages.
EngineImportResult parse(const QByteArray& bytes, const QString& source);
// The same for the JSON inside.
EngineImportResult parseJson(const QByteArray& json, const QString& source);
} // namespace FirefoxEngines
