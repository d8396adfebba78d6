/*
 * Tests how OptionsSettings reads and writes the options-page values inside a temporary home made
 * fresh for each test. Most tests store raw text through WriteSetting, call OptionsSettings::read,
 * and compare the parsed fields. Other tests call OptionsSettings::write and inspect the stored
 * text or the autostart entry file. The cases cover the untouched defaults, how text becomes a
 * ticked or cleared box, the SetName filter, the StartWith fallback, and creating and removing the
 * entry. The last test makes the autostart folder unwritable and runs the write unprivileged.
 */
#include "settings/AutoStartEntry.h"
#include "settings/OptionsSettings.h"
#include "settings/SettingsStore.h"
#include "support/TestFiles.h"
#include "support/TestHome.h"
#include "support/Unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

namespace
{

// Every value in the settings file, as the file holds it.
QMap<QString, QString> storedValues(const QString& file)
{
    // The file is opened directly in INI format rather than through OptionsSettings, so the map
    // holds the stored text exactly as written. toString turns each value into the text that
    // writeStoresEveryValue compares.
    QSettings store(file, QSettings::IniFormat);
    QMap<QString, QString> values;
    for (const QString& key : store.allKeys())
        values.insert(key, store.value(key).toString());
    return values;
}

} // namespace

// Each slot runs against its own TestHome, so no settings file or autostart entry carries over
// from one test to the next.
class TestOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before every test function, and each call replaces the previous home with
    // an empty one.
    void init();
    void freshStoreShowsTheDesignState();
    void bothLiteralBoxes_data();
    void bothLiteralBoxes();
    void falseOnlyBoxes_data();
    void falseOnlyBoxes();
    void autoStartBoxShowsTheEntry_data();
    void autoStartBoxShowsTheEntry();
    void setNameKeptOnlyWhenOffered_data();
    void setNameKeptOnlyWhenOffered();
    void writeStoresEveryValue();
    void emptyStartWithIsStoredAsStartPage();
    void autoStartEntryWrittenAndRemoved();
    void removingAMissingEntryIsNoError();
    void readOnlyAutoStartFolder();

private:
    // These paths are built from the temporary home. settingsFile and entryFile are where the
    // tests expect the code under test to put its two files.
    QString configHome() const { return m_home->filePath("config"); }
    QString settingsFile() const { return configHome() + "/tavrilon/tavrilon.conf"; }
    QString entryFile() const { return configHome() + "/autostart/tavrilon.desktop"; }

    // Owned here and replaced, not reused, on every init.
    std::unique_ptr<TestHome> m_home;
};

void TestOptions::init()
{
    m_home = std::make_unique<TestHome>();
}

void TestOptions::freshStoreShowsTheDesignState()
{
    // With nothing stored, read returns the untouched defaults. The offered name list does not
    // supply a SetName on its own.
    const OptionsSettings::Values v = OptionsSettings::read({"Morning", "News"});
    QCOMPARE(v.hideInTray, true);
    QCOMPARE(v.autoUpdates, true);
    QCOMPARE(v.setLaunch, false);
    QCOMPARE(v.openMax, false);
    QCOMPARE(v.stayTop, false);
    QCOMPARE(v.enableSounds, false);
    QCOMPARE(v.quickSearchBar, true);
    QCOMPARE(v.searchCategories, true);
    QCOMPARE(v.searchCompWave, QString());
    QCOMPARE(v.setCompWave, QString());
    QCOMPARE(v.setName, QString());
    QCOMPARE(v.startWith, QString("START PAGE"));
    // No autostart entry in a fresh home.
    QCOMPARE(v.autoStart, false);
}

// Each row stores one raw value and gives the box state read should then show. For example,
// HideInTray defaults to ticked, so "FALSE" leaves it ticked, and SetLaunch defaults to clear, so
// "True" leaves it clear. Only the exact lowercase words change a box.
void TestOptions::bothLiteralBoxes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ticked");
    // "true" ticks, "false" clears, any other text leaves the design state.
    QTest::newRow("HideInTray true") << "HideInTray"
                                     << "true" << true;
    QTest::newRow("HideInTray false") << "HideInTray"
                                      << "false" << false;
    QTest::newRow("HideInTray FALSE") << "HideInTray"
                                      << "FALSE" << true;
    QTest::newRow("AutoUpdates false") << "AutoUpdates"
                                       << "false" << false;
    QTest::newRow("AutoUpdates yes") << "AutoUpdates"
                                     << "yes" << true;
    QTest::newRow("SetLaunch true") << "SetLaunch"
                                    << "true" << true;
    QTest::newRow("SetLaunch True") << "SetLaunch"
                                    << "True" << false;
    QTest::newRow("OpenMax true") << "OpenMax"
                                  << "true" << true;
    QTest::newRow("OpenMax false") << "OpenMax"
                                   << "false" << false;
    QTest::newRow("StayTop true") << "StayTop"
                                  << "true" << true;
    QTest::newRow("StayTop 1") << "StayTop"
                               << "1" << false;
    QTest::newRow("EnableSounds true") << "EnableSounds"
                                       << "true" << true;
    QTest::newRow("EnableSounds empty") << "EnableSounds"
                                        << "" << false;
}

// Maps a settings key to the matching field. qFatal stops the whole run on a key with no field, so
// a misspelt data row fails loudly instead of comparing the wrong box.
static bool boxOf(const OptionsSettings::Values& v, const QString& key)
{
    if (key == "HideInTray")
        return v.hideInTray;
    if (key == "AutoUpdates")
        return v.autoUpdates;
    if (key == "SetLaunch")
        return v.setLaunch;
    if (key == "OpenMax")
        return v.openMax;
    if (key == "StayTop")
        return v.stayTop;
    if (key == "EnableSounds")
        return v.enableSounds;
    if (key == "QuickSearchBar")
        return v.quickSearchBar;
    if (key == "SearchCategories")
        return v.searchCategories;
    if (key == "AutoStart")
        return v.autoStart;
    qFatal("unknown key");
}

void TestOptions::bothLiteralBoxes()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, ticked);
    // Raw text goes straight into the store, so read sees exactly the row's value. The empty
    // offered list plays no part for these boxes.
    WriteSetting(key, value);
    QCOMPARE(boxOf(OptionsSettings::read({}), key), ticked);
}

// Both boxes default to ticked. Only the exact text "false" clears them, so "False" and "true"
// both leave them ticked.
void TestOptions::falseOnlyBoxes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("QuickSearchBar false") << "QuickSearchBar"
                                          << "false" << false;
    QTest::newRow("QuickSearchBar False") << "QuickSearchBar"
                                          << "False" << true;
    QTest::newRow("SearchCategories false") << "SearchCategories"
                                            << "false" << false;
    QTest::newRow("SearchCategories true") << "SearchCategories"
                                           << "true" << true;
}

void TestOptions::falseOnlyBoxes()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, ticked);
    WriteSetting(key, value);
    QCOMPARE(boxOf(OptionsSettings::read({}), key), ticked);
}

// A setting of "<missing>" means the AutoStart key is never written. The rows show that the box
// follows whether the entry file exists, whatever the stored key says.
void TestOptions::autoStartBoxShowsTheEntry_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<bool>("ticked");
    // The setting says nothing about log-in; only the entry starts the program.
    QTest::newRow("fresh home") << "<missing>" << false << false;
    QTest::newRow("true, entry removed by hand") << "true" << false << false;
    QTest::newRow("empty, no entry") << "" << false << false;
    QTest::newRow("true, entry") << "true" << true << true;
    QTest::newRow("false, entry made elsewhere") << "false" << true << true;
    QTest::newRow("missing, entry") << "<missing>" << true << true;
}

void TestOptions::autoStartBoxShowsTheEntry()
{
    QFETCH(QString, setting);
    QFETCH(bool, entry);
    QFETCH(bool, ticked);
    if (setting != "<missing>")
        WriteSetting("AutoStart", setting);
    if (entry) {
        QVERIFY(QDir().mkpath(configHome() + "/autostart"));
        // A minimal entry is enough, because read only needs the file to exist at entryFile.
        writeFile(entryFile(), "[Desktop Entry]\nType=Application\nExec=/usr/bin/true\n");
    }
    QCOMPARE(OptionsSettings::read({}).autoStart, ticked);
}

// The stored name is kept only on an exact, case-sensitive match with the offered list, so "news"
// against "News" reads back empty.
void TestOptions::setNameKeptOnlyWhenOffered_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("offered") << "News"
                             << "News";
    QTest::newRow("unknown") << "Gone"
                             << "";
    QTest::newRow("other case") << "news"
                                << "";
}

void TestOptions::setNameKeptOnlyWhenOffered()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    WriteSetting("SetName", stored);
    OptionsSettings::Values v = OptionsSettings::read({"Morning", "News"});
    QCOMPARE(v.setName, shown);
    // The next Apply stores what the list shows.
    QVERIFY(OptionsSettings::write(v));
    QCOMPARE(ReadSetting("SetName"), shown);
}

void TestOptions::writeStoresEveryValue()
{
    // Every field is set away from its default, so a field that was not written or read would show
    // up. The space and backslashes check that the paths survive INI storage unchanged.
    OptionsSettings::Values v;
    v.hideInTray = false;
    v.autoUpdates = false;
    v.setLaunch = true;
    v.openMax = true;
    v.stayTop = true;
    v.enableSounds = true;
    v.quickSearchBar = false;
    v.searchCategories = false;
    v.searchCompWave = "/home/a b/done.wav";
    v.setCompWave = "C:\\sounds\\set.wav";
    v.setName = "News";
    v.startWith = "WWW";
    v.autoStart = false;
    QVERIFY(OptionsSettings::write(v));
    const QMap<QString, QString> expected{{"HideInTray", "false"},
                                          {"AutoUpdates", "false"},
                                          {"SetLaunch", "true"},
                                          {"OpenMax", "true"},
                                          {"StayTop", "true"},
                                          {"EnableSounds", "true"},
                                          {"QuickSearchBar", "false"},
                                          {"SearchCategories", "false"},
                                          {"SearchCompWave", "/home/a b/done.wav"},
                                          {"SetCompWave", "C:\\sounds\\set.wav"},
                                          {"SetName", "News"},
                                          {"StartWith", "WWW"},
                                          {"AutoStart", "false"}};
    // Comparing the whole map also proves that write stores no key beyond these thirteen.
    QCOMPARE(storedValues(settingsFile()), expected);

    // Read back, everything is as written.
    const OptionsSettings::Values back = OptionsSettings::read({"News"});
    QCOMPARE(back.hideInTray, false);
    QCOMPARE(back.autoUpdates, false);
    QCOMPARE(back.setLaunch, true);
    QCOMPARE(back.openMax, true);
    QCOMPARE(back.stayTop, true);
    QCOMPARE(back.enableSounds, true);
    QCOMPARE(back.quickSearchBar, false);
    QCOMPARE(back.searchCategories, false);
    QCOMPARE(back.searchCompWave, QString("/home/a b/done.wav"));
    QCOMPARE(back.setCompWave, QString("C:\\sounds\\set.wav"));
    QCOMPARE(back.setName, QString("News"));
    QCOMPARE(back.startWith, QString("WWW"));
    QCOMPARE(back.autoStart, false);
}

void TestOptions::emptyStartWithIsStoredAsStartPage()
{
    OptionsSettings::Values v;
    // An empty StartWith is stored as "START PAGE". An empty stored value also reads back as
    // "START PAGE", while any other text is kept as it is.
    v.startWith = "";
    QVERIFY(OptionsSettings::write(v));
    QCOMPARE(ReadSetting("StartWith"), QString("START PAGE"));
    WriteSetting("StartWith", "");
    QCOMPARE(OptionsSettings::read({}).startWith, QString("START PAGE"));
    WriteSetting("StartWith", "my own");
    QCOMPARE(OptionsSettings::read({}).startWith, QString("my own"));
}

void TestOptions::autoStartEntryWrittenAndRemoved()
{
    // This confirms the entry path lies inside the temporary config home, so the entry written
    // below lands there.
    QCOMPARE(AutoStartEntry::path(), entryFile());
    OptionsSettings::Values v;
    v.autoStart = true;
    QVERIFY(OptionsSettings::write(v));
    QCOMPARE(ReadSetting("AutoStart"), QString("true"));
    const QByteArray entry = readFile(entryFile());
    QVERIFY2(entry.startsWith("[Desktop Entry]\n"), entry.constData());
    QVERIFY2(entry.contains("\nName=Tavrilon 2000\n"), entry.constData());
    // Exec must name the running test binary, which the code under test is expected to write as
    // the program path.
    QVERIFY2(entry.contains("\nExec=" + QCoreApplication::applicationFilePath().toUtf8() + "\n"),
             entry.constData());
    QVERIFY(!entry.contains('@'));
    // No temporary file is left beside it.
    QCOMPARE(QDir(configHome() + "/autostart").entryList(QDir::Files | QDir::Hidden),
             QStringList{"tavrilon.desktop"});

    // Clearing the box must store "false" and delete the entry written above.
    v.autoStart = false;
    QVERIFY(OptionsSettings::write(v));
    QCOMPARE(ReadSetting("AutoStart"), QString("false"));
    QVERIFY(!QFile::exists(entryFile()));
}

// Deleting an entry that does not exist still counts as success, both on the first write and on a
// repeated one.
void TestOptions::removingAMissingEntryIsNoError()
{
    OptionsSettings::Values v;
    v.autoStart = false;
    QVERIFY(!QFile::exists(entryFile()));
    QVERIFY(OptionsSettings::write(v));
    QVERIFY(OptionsSettings::write(v));
    QCOMPARE(ReadSetting("AutoStart"), QString("false"));
    QVERIFY(!QFile::exists(entryFile()));
}

void TestOptions::readOnlyAutoStartFolder()
{
    // An ordinary user's read-only autostart folder; the settings stay writable.
    QVERIFY(QDir().mkpath(configHome() + "/autostart"));
    QVERIFY(QDir().mkpath(configHome() + "/tavrilon"));
    // Full permissions on the home, config and tavrilon folders let the unprivileged process write
    // the settings file.
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                     QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                     QFile::ExeOther;
    for (const QString& d : {m_home->path(), configHome(), configHome() + "/tavrilon"})
        QVERIFY(QFile::setPermissions(d, all));
    // The autostart folder is given only read and execute bits, so no entry can be created inside
    // it.
    QVERIFY(QFile::setPermissions(configHome() + "/autostart",
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                      QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    // The lambda reports its result by throwing. It throws "written" if write succeeded, otherwise
    // the AutoStartFailure text, which arrives as outcome.message.
    const UnprivilegedOutcome outcome = runUnprivileged([] {
        OptionsSettings::Values v;
        v.autoStart = true;
        v.stayTop = true;
        if (OptionsSettings::write(v))
            throw AppError("written");
        throw AppError(QString::fromLatin1(OptionsSettings::AutoStartFailure));
    });
    // A message other than "written" shows that write returned false. The text must match the
    // expected wording exactly.
    QCOMPARE(outcome.message, QString("Failed to write settings to Windows AutoStart directory."));
    QVERIFY(!QFile::exists(entryFile()));
    // "AutoStart" and the rest were written all the same.
    QCOMPARE(ReadSetting("AutoStart"), QString("true"));
    QCOMPARE(ReadSetting("StayTop"), QString("true"));
}

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, which applicationFilePath in
// autoStartEntryWrittenAndRemoved needs.
QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
