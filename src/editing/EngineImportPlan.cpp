/*
 * Works out which picked engines are new to a profile's category, and adds them to the engine
 * catalogue. plan collects the names the category already holds and splits the picks into added
 * and doubles. apply cleans the typed names and reloads the engine properties if they changed. It
 * then runs plan again inside ChangeEngines, on the table it is handed, so that records and
 * properties are written as one change.
 */
#include "editing/EngineImportPlan.h"

#include "catalogue/DataModule.h"
#include "catalogue/EntryText.h"

#include <QSet>

EngineImportPlan::Plan EngineImportPlan::plan(const MemTable& catalogue, const QString& profile,
                                              const QString& category,
                                              const QList<ImportedEngine>& picks)
{
    // Only an exact match on both profile and category counts, so the same name in another
    // category is not a double.
    QSet<QString> taken;
    for (int r = 0; r < catalogue.RecordCount(); ++r) {
        if (catalogue.AsString(r, EngineField::Profile) == profile &&
            catalogue.AsString(r, EngineField::Category) == category)
            taken.insert(catalogue.AsString(r, EngineField::Engine));
    }
    Plan result;
    for (const ImportedEngine& pick : picks) {
        if (taken.contains(pick.name)) {
            result.doubles << pick.name;
            continue;
        }
        // Each added name is inserted, so a second pick of it becomes a double: picks A, B, A give
        // added A, B and doubles A.
        taken.insert(pick.name);
        result.added << pick;
    }
    return result;
}

EngineImportPlan::Plan EngineImportPlan::apply(TDM& dm, const QString& typedProfile,
                                               const QString& typedCategory,
                                               const QList<ImportedEngine>& picks)
{
    const QString profile = EntryText::cleaned(typedProfile);
    const QString category = EntryText::cleaned(typedCategory);
    // Reloaded before the change, so the properties set below join the ones on file.
    dm.ReloadEnginePropertiesIfChanged();
    Plan done;
    dm.ChangeEngines([&](MemTable& table, bool) {
        done = plan(table, profile, category, picks);
        // With nothing to add, no record or property is written.
        if (done.added.isEmpty())
            return;
        for (const ImportedEngine& engine : done.added) {
            MemTable::Record record = table.NewRecord();
            table.SetText(record, EngineField::Profile, profile);
            table.SetText(record, EngineField::Category, category);
            table.SetText(record, EngineField::Engine, engine.name);
            table.SetText(record, EngineField::URL, engine.urlTemplate);
            table.SetBoolean(record, EngineField::Private, true);
            table.SetBoolean(record, EngineField::Enabled, true);
            table.AppendAndPost(std::move(record));
            // The key uses the cleaned profile and category, the same text the record's fields
            // hold.
            dm.EngineProps.set({profile, category, engine.name}, engine.properties());
        }
        // The properties first: without them an engine would be searched the wrong way.
        dm.SaveEngineProperties();
    });
    return done;
}
