/*
 * Holds the search engine and set tables and the files behind them. Each table is saved in a
 * binary persistent file, while the engines also live in the text file engines.dat and their extra
 * properties in engprops.dat. A content stamp is kept for each text file, taken from the bytes
 * read or written, so that changes made by another program can be detected. Writes go through
 * FileIO::writeAtomically. The first overwrite of each text file by this object first copies the
 * old file to its .bak.
 */
#include "catalogue/DataModule.h"

#include "catalogue/TableBinaryFormat.h"
#include "catalogue/TableTextFormat.h"
#include "platform/ErrorGuard.h"
#include "platform/FileIO.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>

#include <exception>

const QString TDM::EnginesReloadedText =
    QStringLiteral("engines.dat was changed by another program and has been reloaded.");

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

QString TDM::EnginesBackupFile()
{
    return ProgramFolder::file(QStringLiteral("engines.dat.bak"));
}

QString TDM::EnginesPersistentFile()
{
    return ProgramFolder::file(QStringLiteral("engpriv.qmt"));
}

QString TDM::EnginePropertiesFile()
{
    return ProgramFolder::file(QStringLiteral("engprops.dat"));
}

QString TDM::EnginePropertiesBackupFile()
{
    return ProgramFolder::file(QStringLiteral("engprops.dat.bak"));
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
    // Both tables are deactivated even when the first throws. The first failure is rethrown
    // afterwards, and later ones are dropped.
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

void TDM::SaveTables()
{
    std::exception_ptr first;
    for (MemTable* table : {&SearchEnginesT, &SetsT}) {
        // Tables that are not active or have no persistent file are skipped. As in DMDestroy, a
        // failure on one table does not stop the other.
        if (!table->Active() || table->PersistentFile().isEmpty())
            continue;
        try {
            TableBinaryFormat::SaveToFile(*table, table->PersistentFile());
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
    // The stamp is cleared before reading. If reading or parsing throws, the table stays empty
    // with no stamp, and the properties are not reloaded.
    m_enginesStamp = FileStamp();
    const QByteArray data = FileIO::readAll(EnginesFile());
    TableTextFormat::Read(SearchEnginesT, data);
    m_enginesStamp = FileStamp::ofContents(data);
    loadEngineProperties();
}

void TDM::loadEngineProperties()
{
    EngineProps.clear();
    const QString path = EnginePropertiesFile();
    m_propertiesStamp = FileStamp();
    if (!QFileInfo::exists(path))
        return;
    QString error;
    const bool read = ErrorGuard::attempt(
        [&] {
            const QByteArray data = FileIO::readAll(path);
            // The stamp is taken before parsing, so a file that then fails to parse is still
            // stamped. A failed readAll leaves the empty stamp.
            m_propertiesStamp = FileStamp::ofContents(data);
            EngineProps.read(data);
        },
        &error);
    if (!read) {
        // A failed parse may leave some properties read, and they are all dropped. The warning is
        // stored only if none is waiting and none was ever taken, so it is reported at most once
        // per object.
        EngineProps.clear();
        if (m_propertiesWarning.isEmpty() && !m_propertiesWarned)
            m_propertiesWarning =
                QStringLiteral("The engine properties in %1 cannot be read: %2. Every engine is "
                               "kept; methods, form fields, input encodings, keywords and icons "
                               "are empty until they are set again.")
                    .arg(path, error);
    }
}

bool TDM::ReloadEnginePropertiesIfChanged()
{
    if (!m_propertiesStamp.changedOnDisk(EnginePropertiesFile()))
        return false;
    loadEngineProperties();
    return true;
}

QString TDM::takeEnginePropertiesWarning()
{
    // Once a warning has been taken, this returns empty from then on, and loadEngineProperties
    // stores no new one.
    if (m_propertiesWarned || m_propertiesWarning.isEmpty())
        return {};
    m_propertiesWarned = true;
    return std::exchange(m_propertiesWarning, QString());
}

void TDM::SaveEngineProperties()
{
    const QString path = EnginePropertiesFile();
    const QByteArray data = EngineProps.write();
    // A catalogue without properties needs no side table, and one that says the same is not
    // written again.
    const bool exists = QFileInfo(path).isFile();
    // With no file and no properties, nothing is written. A file whose stamp matches the new data
    // is left alone unless another program has changed it.
    if ((!exists && EngineProps.count() == 0) ||
        (exists && m_propertiesStamp == FileStamp::ofContents(data) &&
         !m_propertiesStamp.changedOnDisk(path)))
        return;
    FileIO::writeAtomically(path, data, [&] {
        // The backup is made at most once per object, of the file as it was before this object
        // first overwrote it.
        if (m_propertiesBackedUp)
            return;
        if (QFileInfo(path).isFile())
            FileIO::writeAtomically(EnginePropertiesBackupFile(), FileIO::readAll(path));
        m_propertiesBackedUp = true;
    });
    // This runs only after writeAtomically returns. If the write throws, the old stamp stays.
    m_propertiesStamp = FileStamp::ofContents(data);
}

bool TDM::EnginesChangedOnDisk() const
{
    return m_enginesStamp.changedOnDisk(EnginesFile());
}

bool TDM::ChangeEngines(const EnginesChange& change)
{
    const QString path = EnginesFile();
    bool reloaded = false;
    // A file that another program removed holds nothing to keep.
    if (m_enginesStamp.changedOnDisk(path) && QFileInfo(path).isFile()) {
        const QByteArray data = FileIO::readAll(path);
        // The reload goes into a separate table built from SearchEnginesT. A file that fails to
        // parse therefore throws before SearchEnginesT is touched.
        MemTable fresh = SearchEnginesT;
        fresh.EmptyTable();
        TableTextFormat::Read(fresh, data);
        SearchEnginesT = std::move(fresh);
        m_enginesStamp = FileStamp::ofContents(data);
        reloaded = true;
    }
    // When the file had changed, the change is applied to the reloaded table, so edits by another
    // program are kept. The result is then written back whether or not it was reloaded.
    change(SearchEnginesT, reloaded);
    SaveEngines();
    return reloaded;
}

void TDM::SaveEngines()
{
    const QString path = EnginesFile();
    const QByteArray data = TableTextFormat::Write(SearchEnginesT);
    // The copy is made only once the new contents are ready to replace the file, so a folder
    // that cannot take the new file reports that, not the copy.
    FileIO::writeAtomically(path, data, [&] {
        if (m_enginesBackedUp)
            return;
        if (QFileInfo(path).isFile())
            FileIO::writeAtomically(EnginesBackupFile(), FileIO::readAll(path));
        m_enginesBackedUp = true;
    });
    // The stamp is taken from the bytes just written, not from a new read of the file.
    m_enginesStamp = FileStamp::ofContents(data);
}
