#pragma once

#include <QString>
#include <QStringList>

class MemTable;
class TDM;

// Switches one engine placement on or off for searching: the first record whose Profile, Category
// and Engine equal the texts exactly gets Enabled = value and nothing else changes. No match: no
// change. The file is not written here; callers save.
void SetEngineEnabled(MemTable& table, const QString& profile, const QString& category, bool value,
                      const QString& engine);
// The same on the engine catalogue of the data module.
void SetEngineEnabled(TDM& dm, const QString& profile, const QString& category, bool value,
                      const QString& engine);
// The same for every engine name of one category in one pass: for each name the first matching
// record is the one changed, as SetEngineEnabled would do name by name.
void SetEnginesEnabled(MemTable& table, const QString& profile, const QString& category, bool value,
                       const QStringList& engines);
