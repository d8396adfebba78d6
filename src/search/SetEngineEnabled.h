#pragma once

#include <QString>

class MemTable;

// Switches one engine placement on or off for searching: the first record whose Profile, Category
// and Engine equal the texts exactly gets Enabled = value and nothing else changes. No match: no
// change. The file is not written here; callers save.
void SetEngineEnabled(MemTable& table, const QString& profile, const QString& category, bool value,
                      const QString& engine);
// The same on the catalogue of the data module DM.
void SetEngineEnabled(const QString& profile, const QString& category, bool value,
                      const QString& engine);
