/*
 * Drives TDM through its cycle in a fresh temporary program folder. DMCreate opens the catalogue
 * and sets tables from engpriv.qmt and setspriv.qmt, and DMDestroy writes them back and closes
 * them. LoadEngines replaces the catalogue with engines.dat, and SaveEngines writes it out. init
 * points ProgramFolder at a new QTemporaryDir before each case, and cleanup restores write access
 * and clears the override, so files and permissions never carry over between cases. The cases
 * cover damaged and missing files, failed saves that must keep old contents, the engines.dat.bak
 * copy made once per session, and ChangeEngines rereading engines.dat after another program
 * changed it.
 */
#include "catalogue/DataModule.h"
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"
#include "support/TableDump.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace
{

const QByteArray Catalogue =
    "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
    "\"THE WEB\",\"General\",\"One\",\"http://one/?q=+\",\"False\",\"True\",\r\n"
    "\"THE WEB\",\"General\",\"Two\",\"http://two/?q=+\",\"False\",\"False\"\r\n";
const QByteArray Header =
    "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n";

// Runs code and returns the message of the AppError it throws, or an empty string if it throws
// none. Other exceptions pass through to the test.
QString message(const std::function<void()>& code)
{
    try {
        code();
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestDataModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void freshFolderOpensEmptyAndWritesBothFiles();
    void loadEnginesReplacesStoredRecords();
    void missingCatalogue();
    void damagedPersistentFile_data();
    void damagedPersistentFile();
    void failedSavesKeepTheOldFile_data();
    void failedSavesKeepTheOldFile();
    void windows1252CatalogueIsSavedAsUtf8();
    void firstSaveOfASessionKeepsThePreviousCatalogue();
    void noBackupWithoutAPreviousCatalogue();
    void backupFailureLeavesTheCatalogue();
    void outsideChangeIsReadBeforeTheUsersChange_data();
    void outsideChangeIsReadBeforeTheUsersChange();
    void unreadableOutsideChangeIsNotOverwritten();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Full path of a file in this case's temporary folder.
    QString path(const char* name) const { return m_dir->filePath(name); }
};

void TestDataModule::init()
{
    // A new folder for each case. The override makes TDM read and write its files there.
    m_dir = std::make_unique<QTemporaryDir>();
    ProgramFolder::setOverride(m_dir->path());
}

void TestDataModule::cleanup()
{
    // Some cases make the folder read-only, so write access is given back first to let
    // QTemporaryDir delete it.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ProgramFolder::setOverride(QString());
    // Destroying the QTemporaryDir removes the folder and everything the case left in it.
    m_dir.reset();
}

void TestDataModule::freshFolderOpensEmptyAndWritesBothFiles()
{
    TDM dm;
    dm.DMCreate();
    QVERIFY(dm.SearchEnginesT.Active() && dm.SetsT.Active());
    QCOMPARE(dm.SearchEnginesT.RecordCount(), 0);
    dm.DMDestroy();
    // After a session with no records, each persistent file holds exactly these eight bytes.
    QCOMPARE(readFile(path("setspriv.qmt")), QByteArray("TPF0\x01\x00\x01\x00", 8));
    QCOMPARE(readFile(path("engpriv.qmt")), QByteArray("TPF0\x01\x00\x01\x00", 8));
    QVERIFY(!dm.SearchEnginesT.Active());
}

void TestDataModule::loadEnginesReplacesStoredRecords()
{
    {
        TDM dm;
        dm.DMCreate();
        MemTable::Record r = dm.SearchEnginesT.NewRecord();
        dm.SearchEnginesT.SetText(r, EngineField::Profile, "OLD");
        dm.SearchEnginesT.AppendAndPost(r);
        dm.DMDestroy();
    }
    writeFile(path("engines.dat"), Catalogue);
    TDM dm;
    dm.DMCreate();
    // DMCreate reads engpriv.qmt but not engines.dat, so the stored OLD record is still there
    // until LoadEngines. Its unset texts dump empty and its booleans as F.
    QCOMPARE(dumpTable(dm.SearchEnginesT), QStringList{"OLD||||F|F"});
    dm.LoadEngines();
    const QStringList loaded{"THE WEB|General|One|http://one/?q=+|F|T",
                             "THE WEB|General|Two|http://two/?q=+|F|F"};
    // LoadEngines drops the OLD record rather than adding to it.
    QCOMPARE(dumpTable(dm.SearchEnginesT), loaded);
    dm.SaveEngines();
    // The catalogue is written back byte for byte as it was loaded, including the trailing comma
    // on every line but the last.
    QCOMPARE(readFile(path("engines.dat")), Catalogue);
    dm.DMDestroy();
    // engpriv.qmt holds what engines.dat held, and reads back into the same records.
    TDM again;
    again.DMCreate();
    QCOMPARE(dumpTable(again.SearchEnginesT), loaded);
    again.DMDestroy();
}

void TestDataModule::missingCatalogue()
{
    TDM dm;
    dm.DMCreate();
    MemTable::Record r = dm.SearchEnginesT.NewRecord();
    dm.SearchEnginesT.AppendAndPost(r);
    // A missing engines.dat throws, and the table is emptied anyway: the record appended just
    // before is gone.
    QCOMPARE(message([&] { dm.LoadEngines(); }), "Cannot open file " + path("engines.dat"));
    QCOMPARE(dm.SearchEnginesT.RecordCount(), 0);
    dm.DMDestroy();
}

void TestDataModule::damagedPersistentFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("kept");
    QTest::newRow("bad signature") << QByteArray("XXXX") << "Invalid stream format" << 0;
    QTest::newRow("cut after a record")
        << QByteArray("TPF0\x01\x00\x01\x06\x01P\x06\x00\x06\x00\x06\x00\x08\x09", 18)
        << "Stream read error" << 1;
}

void TestDataModule::damagedPersistentFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    QFETCH(int, kept);
    writeFile(path("engpriv.qmt"), file);
    TDM dm;
    // DMCreate throws the stream error instead of returning. The sets table never opens, so
    // DMDestroy writes no setspriv.qmt.
    QCOMPARE(message([&] { dm.DMCreate(); }), error);
    // The catalogue table stays open with what was read; the sets table was never opened.
    QVERIFY(dm.SearchEnginesT.Active());
    QCOMPARE(dm.SearchEnginesT.RecordCount(), kept);
    QVERIFY(!dm.SetsT.Active());
    dm.DMDestroy();
    // DMDestroy rewrites the damaged file, which then starts with the same prefix as a valid one.
    QVERIFY(readFile(path("engpriv.qmt")).startsWith("TPF0\x01\x00\x01"));
    QVERIFY(!QFile::exists(path("setspriv.qmt")));
}

void TestDataModule::failedSavesKeepTheOldFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("engines.dat") << "engines.dat";
    QTest::newRow("engpriv.qmt") << "engpriv.qmt";
    QTest::newRow("setspriv.qmt") << "setspriv.qmt";
}

void TestDataModule::failedSavesKeepTheOldFile()
{
    QFETCH(QString, file);
    const QString target = m_dir->filePath(file);
    writeFile(target, "old contents");
    TDM dm;
    // The tables are activated directly, without DMCreate, so nothing is read. With their
    // persistent files set, making a table inactive writes its file.
    dm.SearchEnginesT.SetActive(true);
    dm.SetsT.SetActive(true);
    dm.SearchEnginesT.SetPersistentFile(TDM::EnginesPersistentFile());
    dm.SetsT.SetPersistentFile(TDM::SetsPersistentFile());
    // Read and execute for everyone but write for no one, so no file can be created in the folder.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                             QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    // runUnprivileged runs the save as an ordinary user, because root ignores folder permissions.
    // It reports whether the code threw and with what message.
    const UnprivilegedOutcome outcome = runUnprivileged([&] {
        if (file == "engines.dat")
            dm.SaveEngines();
        else if (file == "engpriv.qmt")
            dm.SearchEnginesT.SetActive(false);
        else
            dm.SetsT.SetActive(false);
    });
    QVERIFY(outcome.threw);
    QCOMPARE(outcome.message, "Cannot create file " + target + ": Permission denied");
    // The failed save left the old contents in place.
    QCOMPARE(readFile(target), QByteArray("old contents"));
}

void TestDataModule::windows1252CatalogueIsSavedAsUtf8()
{
    // The first field holds bytes that are not valid UTF-8, so the whole file reads as
    // Windows-1252. The expected dump shows each byte as its Windows-1252 character, for example
    // 0xE9 as é and 0x80 as the euro sign.
    const QByteArray old =
        "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
        "\"\xFF\xFE\xC3(\xE9\",\"Caf\xE9\",\"\x80\",\"http://x/?q=+\",\"False\",\"True\"\r\n";
    writeFile(path("engines.dat"), old);
    TDM dm;
    dm.LoadEngines();
    QCOMPARE(dumpTable(dm.SearchEnginesT),
             QStringList{
                 QStringLiteral("\u00FF\u00FE\u00C3(\u00E9|Caf\u00E9|\u20AC|http://x/?q=+|F|T")});
    // SaveEngines writes UTF-8, so one load and save converts the file.
    dm.SaveEngines();
    QCOMPARE(readFile(path("engines.dat")),
             QByteArray("\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
                        "\"\xC3\xBF\xC3\xBE\xC3\x83(\xC3\xA9\",\"Caf\xC3\xA9\",\"\xE2\x82\xAC\","
                        "\"http://x/?q=+\",\"False\",\"True\"\r\n"));
    // Read again, the UTF-8 file gives the same texts.
    TDM again;
    again.LoadEngines();
    // The UTF-8 copy must give the same dump as the texts first read from Windows-1252.
    QCOMPARE(dumpTable(again.SearchEnginesT), dumpTable(dm.SearchEnginesT));
}

void TestDataModule::firstSaveOfASessionKeepsThePreviousCatalogue()
{
    writeFile(path("engines.dat"), Catalogue);
    {
        TDM dm;
        dm.LoadEngines();
        dm.SearchEnginesT.EmptyTable();
        // The session's first save copies engines.dat to engines.dat.bak before writing. The
        // backup therefore holds the full Catalogue although the table is now empty.
        dm.SaveEngines();
        QCOMPARE(readFile(path("engines.dat.bak")), Catalogue);
        QCOMPARE(readFile(path("engines.dat")), Header);
        // Later saves of the same session keep the copy of what the session started with.
        dm.LoadEngines();
        dm.SaveEngines();
        // The second save does not refresh the backup, even though engines.dat held only the
        // header just before it.
        QCOMPARE(readFile(path("engines.dat.bak")), Catalogue);
    }
    // The next session keeps one generation: what the file held when it began.
    TDM next;
    next.LoadEngines();
    // A new TDM starts a new session. Its first save copies the header-only file left by the last
    // session over the older backup.
    next.SaveEngines();
    QCOMPARE(readFile(path("engines.dat.bak")), Header);
    // Exactly one backup exists, and no temporary file is left.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"engines.dat", "engines.dat.bak"}));
}

void TestDataModule::noBackupWithoutAPreviousCatalogue()
{
    TDM dm;
    // With no engines.dat yet, the first save writes only the header and makes no copy.
    dm.SaveEngines();
    QCOMPARE(readFile(path("engines.dat")), Header);
    QVERIFY(!QFile::exists(path("engines.dat.bak")));
    // The session's first save is over: its own file is not copied by the next one.
    dm.SaveEngines();
    QVERIFY(!QFile::exists(path("engines.dat.bak")));
}

void TestDataModule::backupFailureLeavesTheCatalogue()
{
    writeFile(path("engines.dat"), Catalogue);
    QVERIFY(QDir(m_dir->path()).mkdir("engines.dat.bak")); // a copy cannot be written there
    TDM dm;
    // The backup is written before the catalogue, and its failure aborts the save. engines.dat
    // keeps Catalogue, and no new file appears.
    QCOMPARE(message([&] { dm.SaveEngines(); }),
             "Cannot create file " + path("engines.dat.bak") + ": Is a directory");
    QCOMPARE(readFile(path("engines.dat")), Catalogue);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"engines.dat"});
}

namespace
{
// The row that the outside program adds as a new last line.
const QByteArray Outside = "\"THE WEB\",\"General\",\"Three\",\"http://three/?q=+\",\"False\","
                           "\"True\"\r\n";
// The user's change: One is switched off.
void switchOffOne(MemTable& table)
{
    // Edits every row whose Engine is One: the record is copied, changed and posted back at the
    // same row.
    for (int row = 0; row < table.RecordCount(); ++row) {
        if (table.AsString(row, EngineField::Engine) == u"One") {
            MemTable::Record record = table.RecordAt(row);
            table.SetBoolean(record, EngineField::Enabled, false);
            table.EditAndPost(row, std::move(record));
        }
    }
}
} // namespace

void TestDataModule::outsideChangeIsReadBeforeTheUsersChange_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("reloaded");
    QTest::addColumn<QByteArray>("written");
    const QByteArray withThree =
        "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
        "\"THE WEB\",\"General\",\"One\",\"http://one/?q=+\",\"False\",\"False\",\r\n"
        "\"THE WEB\",\"General\",\"Two\",\"http://two/?q=+\",\"False\",\"False\",\r\n"
        "\"THE WEB\",\"General\",\"Three\",\"http://three/?q=+\",\"False\",\"True\"\r\n";
    const QByteArray withoutThree =
        "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
        "\"THE WEB\",\"General\",\"One\",\"http://one/?q=+\",\"False\",\"False\",\r\n"
        "\"THE WEB\",\"General\",\"Two\",\"http://two/?q=+\",\"False\",\"False\"\r\n";
    // An editor appends to the file itself; a sync tool writes a new file and renames it.
    QTest::newRow("appended") << "append" << true << withThree;
    QTest::newRow("renamed over") << "rename" << true << withThree;
    // Rewriting identical bytes is not a change. ChangeEngines does not reload, and only the
    // user's change is saved.
    QTest::newRow("same bytes again") << "same" << false << withoutThree;
    QTest::newRow("untouched") << "none" << false << withoutThree;
    // A removed file counts as changed on disk but gives nothing to reload. The save writes the
    // table held in memory.
    QTest::newRow("removed") << "remove" << false << withoutThree;
}

void TestDataModule::outsideChangeIsReadBeforeTheUsersChange()
{
    QFETCH(QString, how);
    QFETCH(bool, reloaded);
    QFETCH(QByteArray, written);
    writeFile(path("engines.dat"), Catalogue);
    TDM dm;
    dm.LoadEngines();
    QVERIFY(!dm.EnginesChangedOnDisk());
    QByteArray lastLine = Catalogue;
    // Puts a comma before the final CR LF, so the second row ends with a comma like the first and
    // Outside follows as the new last row.
    lastLine.insert(lastLine.size() - 2, ',');
    if (how == u"append") {
        QFile file(path("engines.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Writes through the existing file, while the rename case puts a different file in its
        // place.
        file.write(lastLine + Outside);
    } else if (how == u"rename") {
        writeFile(path("engines.new"), lastLine + Outside);
        QCOMPARE(std::rename(QFile::encodeName(path("engines.new")).constData(),
                             QFile::encodeName(path("engines.dat")).constData()),
                 0);
    } else if (how == u"same") {
        writeFile(path("engines.dat"), Catalogue);
    } else if (how == u"remove") {
        QVERIFY(QFile::remove(path("engines.dat")));
    }
    // Removal counts as a change although nothing is reloaded afterwards. Identical bytes do not
    // count.
    QCOMPARE(dm.EnginesChangedOnDisk(), how == u"append" || how == u"rename" || how == u"remove");
    bool sawReload = false;
    // When the file changed, ChangeEngines rereads it first, tells the callback whether it did,
    // applies the callback and saves. Its result is whether it reloaded, and in the reload cases
    // the saved file holds Three together with One switched off.
    QCOMPARE(dm.ChangeEngines([&](MemTable& table, bool r) {
        sawReload = r;
        switchOffOne(table);
    }),
             reloaded);
    QCOMPARE(sawReload, reloaded);
    QCOMPARE(readFile(path("engines.dat")), written);
    // After the save, the stored stamp matches the file, so no further change is reported.
    QVERIFY(!dm.EnginesChangedOnDisk());
    QCOMPARE(TDM::EnginesReloadedText,
             "engines.dat was changed by another program and has been reloaded.");
}

void TestDataModule::unreadableOutsideChangeIsNotOverwritten()
{
    writeFile(path("engines.dat"), Catalogue);
    TDM dm;
    dm.LoadEngines();
    // Enabled holds Yes, which the reader rejects as a boolean.
    const QByteArray broken = Header + "\"A\",\"B\",\"C\",\"http://c/?q=+\",\"False\",\"Yes\"\r\n";
    writeFile(path("engines.dat"), broken);
    bool changed = false;
    // Rereading the changed file throws before the callback runs, so nothing is saved and the
    // broken file stays on disk.
    QCOMPARE(message([&] { dm.ChangeEngines([&](MemTable&, bool) { changed = true; }); }),
             "'Yes' is not a valid boolean value for field 'Enabled'");
    QVERIFY(!changed);
    QCOMPARE(readFile(path("engines.dat")), broken);
    // The catalogue keeps what it held.
    QCOMPARE(dm.SearchEnginesT.RecordCount(), 2);

    // A catalogue read only in part is never written over the file it came from.
    TDM partial;
    QVERIFY(!message([&] { partial.LoadEngines(); }).isEmpty());
    // ChangeEngines throws the same error instead of saving the partial table.
    QCOMPARE(message([&] { partial.ChangeEngines([](MemTable&, bool) {}); }),
             "'Yes' is not a valid boolean value for field 'Enabled'");
    QCOMPARE(readFile(path("engines.dat")), broken);
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
