#include "catalogue/DataModule.h"

#include "catalogue/TableTextFormat.h"
#include "platform/ProgramFolder.h"

#include <exception>

TDM* DM = nullptr;

namespace
{

using Type = MemTable::FieldType;

std::vector<MemTable::FieldDef> engineFields()
{
    return {{QStringLiteral("Profile"), Type::Text, 64},
            {QStringLiteral("Category"), Type::Text, 64},
            {QStringLiteral("Engine"), Type::Text, 64},
            {QStringLiteral("URL"), Type::Text, 1000},
            {QStringLiteral("Private"), Type::Boolean, 0},
            {QStringLiteral("Enabled"), Type::Boolean, 0}};
}

std::vector<MemTable::FieldDef> setFields()
{
    return {{QStringLiteral("Set"), Type::Text, 64},
            {QStringLiteral("Site"), Type::Text, 64},
            {QStringLiteral("URL"), Type::Text, 1000},
            {QStringLiteral("Private"), Type::Boolean, 0, true},
            {QStringLiteral("Enabled"), Type::Boolean, 0}};
}

} // namespace

TDM::TDM()
    : SearchEnginesT(engineFields(), QStringLiteral("Profile;Category")),
      SetsT(setFields(), QString())
{
}

TDM::~TDM() = default;

QString TDM::EnginesFile()
{
    return ProgramFolder::file(QStringLiteral("engines.dat"));
}

QString TDM::EnginesPersistentFile()
{
    return ProgramFolder::file(QStringLiteral("engpriv.qmt"));
}

QString TDM::SetsPersistentFile()
{
    return ProgramFolder::file(QStringLiteral("setspriv.qmt"));
}

void TDM::DMCreate()
{
    SearchEnginesT.SetPersistentFile(EnginesPersistentFile());
    SearchEnginesT.SetActive(true);
    SetsT.SetPersistentFile(SetsPersistentFile());
    SetsT.SetActive(true);
}

void TDM::DMDestroy()
{
    std::exception_ptr first;
    for (MemTable* table : {&SearchEnginesT, &SetsT}) {
        try {
            table->SetActive(false);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void TDM::LoadEngines()
{
    SearchEnginesT.EmptyTable();
    TableTextFormat::LoadFromFile(SearchEnginesT, EnginesFile());
}

void TDM::SaveEngines()
{
    TableTextFormat::SaveToFile(SearchEnginesT, EnginesFile());
}
