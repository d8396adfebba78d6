#pragma once

#include "editing/ImportedEngine.h"

#include <QList>
#include <QString>
#include <QStringList>

class MemTable;
class TDM;

// Putting imported engines into one category of one profile: names the category already holds
// are not doubled, and the whole import is one change of the catalogue, engines.dat and the
// engine properties beside it, written only when the user has confirmed.
namespace EngineImportPlan
{
struct Plan {
    QList<ImportedEngine> added;
    // Names left out because the category holds them already (or the picks hold them twice).
    QStringList doubles;
};

// What an import of the picks into the category would add to the catalogue as it is.
Plan plan(const MemTable& catalogue, const QString& profile, const QString& category,
          const QList<ImportedEngine>& picks);
// Adds the engines, enabled and private, after the category's other engines, and writes
// engines.dat (its first save of the session keeps the old one as engines.dat.bak) and the
// properties. The plan is made again against the file as it is then, so that an engine another
// program put there meanwhile is not doubled. Returns what was done.
Plan apply(TDM& dm, const QString& profile, const QString& category,
           const QList<ImportedEngine>& picks);
} // namespace EngineImportPlan
