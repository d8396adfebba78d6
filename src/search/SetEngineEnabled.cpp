#include "search/SetEngineEnabled.h"

#include "catalogue/DataModule.h"

void SetEngineEnabled(MemTable& table, const QString& profile, const QString& category, bool value,
                      const QString& engine)
{
    for (int row = 0; row < table.RecordCount(); ++row) {
        if (table.AsString(row, EngineField::Profile) == profile &&
            table.AsString(row, EngineField::Category) == category &&
            table.AsString(row, EngineField::Engine) == engine) {
            MemTable::Record record = table.RecordAt(row);
            table.SetBoolean(record, EngineField::Enabled, value);
            table.EditAndPost(row, std::move(record));
            return;
        }
    }
}

void SetEngineEnabled(const QString& profile, const QString& category, bool value,
                      const QString& engine)
{
    SetEngineEnabled(DM->SearchEnginesT, profile, category, value, engine);
}
