/*
 * Switches the Enabled field of engine records in the in-memory engine table, matching exact
 * Profile, Category and Engine texts. The single-name form changes the first match and stops. The
 * list form walks the table once, crossing off each name as its first matching record is changed.
 * Nothing is saved to disk here.
 */
#include "search/SetEngineEnabled.h"

#include "catalogue/DataModule.h"

#include <QSet>

void SetEngineEnabled(MemTable& table, const QString& profile, const QString& category, bool value,
                      const QString& engine)
{
    // Rows are scanned in table order, so with duplicate placements the lowest matching row is the
    // one changed.
    for (int row = 0; row < table.RecordCount(); ++row) {
        if (table.AsString(row, EngineField::Profile) == profile &&
            table.AsString(row, EngineField::Category) == category &&
            table.AsString(row, EngineField::Engine) == engine) {
            // The record is copied out, changed, and posted back whole at the same row.
            MemTable::Record record = table.RecordAt(row);
            table.SetBoolean(record, EngineField::Enabled, value);
            table.EditAndPost(row, std::move(record));
            return;
        }
    }
}

void SetEngineEnabled(TDM& dm, const QString& profile, const QString& category, bool value,
                      const QString& engine)
{
    SetEngineEnabled(dm.SearchEnginesT, profile, category, value, engine);
}

void SetEnginesEnabled(MemTable& table, const QString& profile, const QString& category, bool value,
                       const QStringList& engines)
{
    // Names still waiting for their first record; a name listed twice still changes one record.
    QSet<QString> waiting(engines.begin(), engines.end());
    // The scan ends once every name is served. Example: names {a, b}; row 2 matches a and row 5
    // matches b, so rows after 5 are never read.
    for (int row = 0; row < table.RecordCount() && !waiting.isEmpty(); ++row) {
        // remove() is false for a name already served or never listed, so a later record with the
        // same engine name is skipped.
        if (table.AsString(row, EngineField::Profile) != profile ||
            table.AsString(row, EngineField::Category) != category ||
            !waiting.remove(table.AsString(row, EngineField::Engine)))
            continue;
        MemTable::Record record = table.RecordAt(row);
        table.SetBoolean(record, EngineField::Enabled, value);
        // Profile and category stay, so the record keeps its row.
        table.EditAndPost(row, std::move(record));
    }
}
