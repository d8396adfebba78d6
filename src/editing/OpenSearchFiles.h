#pragma once

#include "editing/ImportedEngine.h"

#include <QList>
#include <QString>
#include <QStringList>

// A category or a profile as OpenSearch description files, one per engine, in a folder, and
// such a folder read back.
class EnginePropertyTable;
class MemTable;

namespace OpenSearchFiles
{
// The engines of a category of a profile, or of the whole profile when category is empty, with
// their properties; an engine name that stands in several categories is taken once.
QList<ImportedEngine> catalogueEngines(const MemTable& catalogue,
                                       const EnginePropertyTable& properties,
                                       const QString& profile, const QString& category);
// Writes each engine's description as "<name>.xml" (characters a file name cannot hold become
// "_"); a file that is there already is never written over: the new one is numbered
// ("<name> (2).xml"). Each file is written atomically. Returns the files written. Throws
// AppError ("Cannot create file %s") when one cannot be written, or when an engine's address has
// no place for the query; the files written before stay.
QStringList exportTo(const QString& folder, const QList<ImportedEngine>& engines);
// The engines of every ".xml" file of the folder, in file name order; a file that is not a
// usable description is left out, with its message.
EngineImportResult readFolder(const QString& folder);
// The file name an engine's description gets, before numbering.
QString fileNameOf(const QString& engineName);
} // namespace OpenSearchFiles
