// The engine properties beside engines.dat: the side table's layout, how the organizer carries
// the properties through renames, moves and deletes, and a side table that is missing or damaged.
#include "catalogue/DataModule.h"
#include "editing/CatalogueFixture.h"
#include "editing/EngineOrganizer.h"
#include "editing/EnginePicker.h"
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace
{

// Four engines in two profiles. The category Web is in both profiles, which the category rename
// relies on to reach both at once. Disco and Beta have no row in Properties, so they read back as
// default properties.
const QStringList Catalogue = {"MUSIC|Shops|Disco|T", "MUSIC|Web|Tune|T", "THE WEB|Web|Alpha|T",
                               "THE WEB|Web|Beta|F"};

// Tune is a POST engine in Windows-1251 with a keyword; Alpha has a keyword and an icon.
const QByteArray Properties =
    "\"Profile\",\"Category\",\"Engine\",\"Method\",\"Parameters\",\"InputEncoding\","
    "\"Keyword\",\"Icon\",\r\n"
    "\"MUSIC\",\"Web\",\"Tune\",\"POST\",\"q=%%7BsearchTerms%%7D&lang=ru\",\"windows-1251\","
    "\"tu\",\"\",\r\n"
    "\"THE WEB\",\"Web\",\"Alpha\",\"GET\",\"\",\"UTF-8\",\"al\","
    "\"http://alpha.example/a.ico\"\r\n";

// The properties that Tune's row in Properties must read as. Fields not set here stay at the
// EngineProperties defaults, and the comparisons check those too.
EngineProperties tune()
{
    EngineProperties p;
    p.method = "POST";
    p.parameters = {{"q", "{searchTerms}"}, {"lang", "ru"}};
    p.inputEncoding = "windows-1251";
    p.keyword = "tu";
    return p;
}

// Alpha's row in Properties says GET and UTF-8, yet neither is set here. A default
// EngineProperties must therefore read as those two values, and write() must put them back, for
// the byte-for-byte round trip to hold.
EngineProperties alpha()
{
    EngineProperties p;
    p.keyword = "al";
    p.iconAddress = "http://alpha.example/a.ico";
    return p;
}

} // namespace

class TestEngineProperties : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void tableReadsAndWritesTheSameBytes();
    void formFieldsWithSignsRoundTrip();
    void organizerChanges_data();
    void organizerChanges();
    void engineRenamedInTheManagerKeepsItsProperties();
    void failedCatalogueWriteKeepsThePropertiesOfBothNames();
    void missingSideTableIsNoError();
    void damagedSideTable_data();
    void damagedSideTable();
    void sideTableChangedOutsideIsTaken();

private:
    // Resolves a name inside the temporary folder that init makes the program folder, so every
    // read and write in a test stays in that folder.
    QString file(const QString& name) const { return m_program->filePath(name); }
    void open(const QByteArray& properties);

    // init rebuilds all three for each test, and cleanup takes them down in a fixed order.
    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<EngineOrganizer> m_org;
};

void TestEngineProperties::init()
{
    m_program = std::make_unique<QTemporaryDir>();
    // The override is set before TDM and the organizer are made, so the file paths they use
    // resolve to the temporary folder.
    ProgramFolder::setOverride(m_program->path());
    m_dm = std::make_unique<TDM>();
    // The organizer is built from *m_dm, so it must not outlive m_dm; cleanup resets it first.
    m_org = std::make_unique<EngineOrganizer>(*m_dm);
}

void TestEngineProperties::cleanup()
{
    m_org.reset();
    m_dm.reset();
    // The override is cleared before the folder is removed, and the next init sets it to that
    // test's own folder.
    ProgramFolder::setOverride(QString());
    m_program.reset();
}

// A null array writes no engprops.dat at all, as missingSideTableIsNoError needs. An empty but
// non-null array would still write an empty file. engines.dat is always written from Catalogue
// before the load.
void TestEngineProperties::open(const QByteArray& properties)
{
    writeFile(file("engines.dat"), catalogueFile(Catalogue));
    if (!properties.isNull())
        writeFile(file("engprops.dat"), properties);
    m_org->loadCatalogue();
}

void TestEngineProperties::tableReadsAndWritesTheSameBytes()
{
    EnginePropertyTable table;
    // Parsing and writing are checked on the same bytes. Equal output shows the row order, the
    // quoting and the trailing comma on every row but the last all survive a round trip.
    table.read(Properties);
    QCOMPARE(table.count(), 2);
    QCOMPARE(table.value("MUSIC", "Web", "Tune"), tune());
    QCOMPARE(table.value("THE WEB", "Web", "Alpha"), alpha());
    // Beta has no row, and an engine without a row yields default properties rather than a
    // failure.
    QCOMPARE(table.value("THE WEB", "Web", "Beta"), EngineProperties());
    QVERIFY(table.value("THE WEB", "Web", "Beta").isDefault());
    QCOMPARE(table.write(), Properties);
}

void TestEngineProperties::formFieldsWithSignsRoundTrip()
{
    // The names and values hold &, =, %, a space, an empty value and non-ASCII text, which a
    // joined text form must keep apart. Only the round trip is checked, not the text in between.
    const QList<FormParameter> fields = {
        {"a&b", "x=y"}, {"q", "{searchTerms} 100%"}, {"empty", ""}, {"ü", "日本"}};
    QCOMPARE(EnginePropertyTable::parametersFromText(EnginePropertyTable::parametersText(fields)),
             fields);
}

void TestEngineProperties::organizerChanges_data()
{
    // Each row names the organizer change to make, the engines.dat records expected after apply,
    // and the side table bytes expected after apply.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QByteArray>("properties");
    const QByteArray header = "\"Profile\",\"Category\",\"Engine\",\"Method\",\"Parameters\","
                              "\"InputEncoding\",\"Keyword\",\"Icon\",\r\n";
    // The property columns follow the three key columns, so the expected tables differ only in
    // profile, category and engine. As in Properties, each row but the last ends with a comma
    // before the line break.
    const QByteArray tuneFields =
        "\"POST\",\"q=%%7BsearchTerms%%7D&lang=ru\",\"windows-1251\",\"tu\",\"\"";
    const QByteArray alphaFields = "\"GET\",\"\",\"UTF-8\",\"al\",\"http://alpha.example/a.ico\"";
    QTest::newRow("nothing changed") << "none" << Catalogue << Properties;
    // Web is renamed once, and both profiles follow. The key columns of Tune's and Alpha's rows
    // both change from Web to Sites.
    QTest::newRow("category renamed in every profile")
        << "rename category"
        << QStringList{"MUSIC|Shops|Disco|T", "MUSIC|Sites|Tune|T", "THE WEB|Sites|Alpha|T",
                       "THE WEB|Sites|Beta|F"}
        << header + "\"MUSIC\",\"Sites\",\"Tune\"," + tuneFields +
               ",\r\n\"THE WEB\",\"Sites\","
               "\"Alpha\"," +
               alphaFields + "\r\n";
    QTest::newRow("profile renamed")
        << "rename profile"
        << QStringList{"MUSIC|Shops|Disco|T", "MUSIC|Web|Tune|T", "WEB|Web|Alpha|T",
                       "WEB|Web|Beta|F"}
        << header + "\"MUSIC\",\"Web\",\"Tune\"," + tuneFields + ",\r\n\"WEB\",\"Web\",\"Alpha\"," +
               alphaFields + "\r\n";
    // Tune moves from MUSIC/Web into MUSIC/Shops, and its properties row follows it into the new
    // category.
    QTest::newRow("engine moved to another category")
        << "move"
        << QStringList{"MUSIC|Shops|Disco|T", "MUSIC|Shops|Tune|T", "THE WEB|Web|Alpha|T",
                       "THE WEB|Web|Beta|F"}
        << header + "\"MUSIC\",\"Shops\",\"Tune\"," + tuneFields +
               ",\r\n\"THE WEB\",\"Web\","
               "\"Alpha\"," +
               alphaFields + "\r\n";
    // Deleting THE WEB/Web drops Alpha and Beta from engines.dat and Alpha's row from the side
    // table. Tune becomes the only and last row, so its line has no trailing comma.
    QTest::newRow("category deleted")
        << "delete" << QStringList{"MUSIC|Shops|Disco|T", "MUSIC|Web|Tune|T"}
        << header + "\"MUSIC\",\"Web\",\"Tune\"," + tuneFields + "\r\n";
}

void TestEngineProperties::organizerChanges()
{
    QFETCH(QString, change);
    QFETCH(QStringList, stored);
    QFETCH(QByteArray, properties);
    open(Properties);
    // Answers every confirmation that deleteCategory asks with yes.
    const auto yes = [](const QString&, const QString&) { return true; };
    if (change == u"rename category") {
        m_org->renameCategory("Web", "Sites");
    } else if (change == u"rename profile") {
        m_org->renameProfile("THE WEB", "WEB");
    } else if (change == u"move") {
        // The row read from the organizer already carries Tune's properties. Passing that same row
        // into the Shops list is how the properties travel with the move.
        const EngineWorkList::Row tuneRow = m_org->categoryEngines("MUSIC", "Web").at(0);
        QCOMPARE(tuneRow.properties, tune());
        // Shops' list is set to its own Disco plus Tune. Deleting MUSIC/Web afterwards removes the
        // original entry, which turns the copy into a move.
        m_org->modifyCategory("MUSIC", "Shops",
                              {m_org->categoryEngines("MUSIC", "Shops").at(0), tuneRow});
        QVERIFY(m_org->deleteCategory("MUSIC", "Web", yes));
    } else if (change == u"delete") {
        QVERIFY(m_org->deleteCategory("THE WEB", "Web", yes));
    }
    // Apply is enabled by hand, so the nothing-changed row also goes through a full save.
    m_org->enableApply();
    m_org->apply();
    QCOMPARE(readFile(file("engines.dat")), catalogueFile(stored));
    QCOMPARE(readFile(file("engprops.dat")), properties);
    // The first save kept the side table as it was; a side table that says the same is not
    // written again.
    if (properties == Properties)
        QVERIFY(!QFile::exists(file("engprops.dat.bak")));
    else
        QCOMPARE(readFile(file("engprops.dat.bak")), Properties);
}

void TestEngineProperties::engineRenamedInTheManagerKeepsItsProperties()
{
    open(Properties);
    // The callback is how the picker reports a change. modifyEngine therefore marks the organizer
    // as having something to apply.
    EnginePicker manager(
        m_org->EnginesList(), [this] { m_org->enableApply(); }, {}, {}, EnginePicker::Mode::Sites);
    // Finds Alpha by name, because the picker's row order is not fixed by this test.
    int row = -1;
    for (int i = 0; i < manager.List().size(); ++i)
        if (manager.List().at(i).name == u"Alpha")
            row = i;
    QVERIFY(row >= 0);
    manager.modifyEngine(row, "Alpha Two", "http://alpha.example/?q=", "");
    m_org->apply();
    // A fresh TDM reads the files back from disk. It checks what apply saved, not what the
    // organizer holds in memory.
    TDM fresh;
    fresh.LoadEngines();
    QCOMPARE(fresh.EngineProps.value("THE WEB", "Web", "Alpha Two"), alpha());
    QCOMPARE(fresh.EngineProps.value("THE WEB", "Web", "Alpha"), EngineProperties());
    QCOMPARE(fresh.EngineProps.value("MUSIC", "Web", "Tune"), tune());
}

// The side table is written before engines.dat: when engines.dat then cannot be written (here its
// first backup cannot), the engines it still holds under their old names keep their properties.
void TestEngineProperties::failedCatalogueWriteKeepsThePropertiesOfBothNames()
{
    open(Properties);
    // A directory where the first backup of engines.dat would go makes the save of engines.dat
    // fail after the side table is written.
    QVERIFY(QDir().mkdir(file("engines.dat.bak")));
    m_org->renameProfile("THE WEB", "WEB");
    m_org->enableApply();
    QVERIFY_THROWS_EXCEPTION(AppError, m_org->apply());
    QCOMPARE(readFile(file("engines.dat")), catalogueFile(Catalogue));
    {
        TDM fresh;
        fresh.LoadEngines();
        // The side table already holds Alpha under the new profile name, but it also keeps the old
        // name's row. engines.dat still lists Alpha under THE WEB, so that row is still needed.
        QCOMPARE(fresh.EngineProps.value("THE WEB", "Web", "Alpha"), alpha());
        QCOMPARE(fresh.EngineProps.value("WEB", "Web", "Alpha"), alpha());
        QCOMPARE(fresh.EngineProps.value("MUSIC", "Web", "Tune"), tune());
    }
    // Once engines.dat can be written, the old name's properties go.
    QVERIFY(QDir().rmdir(file("engines.dat.bak")));
    // This apply comes without another enableApply and still saves, dropping the row kept under
    // the old name.
    m_org->apply();
    TDM fresh;
    fresh.LoadEngines();
    QCOMPARE(fresh.EngineProps.value("THE WEB", "Web", "Alpha"), EngineProperties());
    QCOMPARE(fresh.EngineProps.value("WEB", "Web", "Alpha"), alpha());
    QCOMPARE(fresh.EngineProps.value("MUSIC", "Web", "Tune"), tune());
}

void TestEngineProperties::missingSideTableIsNoError()
{
    // The null array leaves no engprops.dat, and loading without one gives no warning.
    open(QByteArray());
    QCOMPARE(m_dm->takeEnginePropertiesWarning(), QString());
    QCOMPARE(m_org->EnginesList().count(), 4);
    for (const EngineWorkList::Row& row : m_org->EnginesList().rows())
        QVERIFY(row.properties.isDefault());
    // An apply without properties writes engines.dat as it was and no side table.
    m_org->enableApply();
    m_org->apply();
    QCOMPARE(readFile(file("engines.dat")), catalogueFile(Catalogue));
    // With every engine at default properties, apply writes neither a side table nor a backup of
    // one.
    QVERIFY(!QFile::exists(file("engprops.dat")));
    QVERIFY(!QFile::exists(file("engprops.dat.bak")));
}

void TestEngineProperties::damagedSideTable_data()
{
    // Each row pairs damaged side-table bytes with the reason the warning must give for them.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a table") << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 16)
                                 << "it is not a table of engine properties";
    // engines.dat's own contents in the side table's place must be refused as well.
    QTest::newRow("engines.dat copied over it")
        << catalogueFile(Catalogue) << "it is not a table of engine properties";
    // A well-formed table whose one row has a method that is not accepted.
    QTest::newRow("unknown method")
        << QByteArray("\"Profile\",\"Category\",\"Engine\",\"Method\",\"Parameters\","
                      "\"InputEncoding\",\"Keyword\",\"Icon\",\r\n"
                      "\"MUSIC\",\"Web\",\"Tune\",\"PUT\",\"\",\"\",\"\",\"\"\r\n")
        << "the engine \"Tune\" has the unknown method \"PUT\"";
}

void TestEngineProperties::damagedSideTable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // Loading does not fail on damaged bytes; the catalogue still loads in full.
    open(bytes);
    // Every engine is there, without properties.
    QCOMPARE(m_org->EnginesList().count(), 4);
    for (const EngineWorkList::Row& row : m_org->EnginesList().rows())
        QVERIFY(row.properties.isDefault());
    const QString expected =
        QStringLiteral("The engine properties in %1 cannot be read: %2. Every engine is kept; "
                       "methods, form fields, input encodings, keywords and icons are empty until "
                       "they are set again.")
            .arg(file("engprops.dat"), reason);
    // The warning names the full path of the side table and fills in the row's reason.
    QCOMPARE(m_dm->takeEnginePropertiesWarning(), expected);
    // Told once: neither the same warning taken again nor a later load says it again.
    QCOMPARE(m_dm->takeEnginePropertiesWarning(), QString());
    m_dm->LoadEngines();
    QCOMPARE(m_dm->takeEnginePropertiesWarning(), QString());
    // Loading left the damaged file untouched on disk.
    QCOMPARE(readFile(file("engprops.dat")), bytes);
    // An apply keeps the damaged file as the backup.
    m_org->enableApply();
    m_org->apply();
    QCOMPARE(readFile(file("engines.dat")), catalogueFile(Catalogue));
    // After apply, the backup holds the damaged bytes exactly, so nothing the user had is lost.
    QCOMPARE(readFile(file("engprops.dat.bak")), bytes);
}

void TestEngineProperties::sideTableChangedOutsideIsTaken()
{
    open(Properties);
    // Only Disco is in Shops, and Disco has no properties, so this change by itself needs no
    // side-table row.
    m_org->renameCategory("Shops", "Stores");
    // Another program drops Alpha's properties while the organizer is open.
    const QByteArray outside =
        "\"Profile\",\"Category\",\"Engine\",\"Method\",\"Parameters\",\"InputEncoding\","
        "\"Keyword\",\"Icon\",\r\n"
        "\"MUSIC\",\"Web\",\"Tune\",\"POST\",\"q=%%7BsearchTerms%%7D&lang=ru\",\"windows-1251\","
        "\"tu\",\"\"\r\n";
    // The outside copy is the last row alone, so Tune's line has no trailing comma.
    writeFile(file("engprops.dat"), outside);
    QVERIFY(m_org->apply());
    // Apply takes the outside side table as it is. Alpha's row is not written back from the
    // organizer's copy.
    QCOMPARE(readFile(file("engprops.dat")), outside);
    // The organizer's own change, Shops to Stores, is still saved to engines.dat.
    QCOMPARE(readFile(file("engines.dat")),
             catalogueFile({"MUSIC|Stores|Disco|T", "MUSIC|Web|Tune|T", "THE WEB|Web|Alpha|T",
                            "THE WEB|Web|Beta|F"}));
}

// Runs without a GUI application, since these tests open no windows.
QTEST_GUILESS_MAIN(TestEngineProperties)
#include "tst_engineproperties.moc"
