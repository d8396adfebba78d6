/*
 * Tests the settings store, which reads and writes named keys in an INI file under the test home
 * and interprets stored text through the Setting::All table of SettingKey entries. ReadSetting and
 * WriteSetting handle raw text. SettingIsYes and SettingText give a key's meaning, falling back to
 * its default when the stored text does not decide it. The default-profile accessors and a store
 * that cannot be created are checked separately. Every test gets a fresh TestHome from init(), so
 * no value carries over between tests.
 */
#include "platform/AppError.h"
#include "settings/SettingsStore.h"
#include "support/TestHome.h"

#include <QFile>
#include <QTest>

class TestSettingsStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void defaultsOfAFreshStore_data();
    void defaultsOfAFreshStore();
    void everyKeyIsInTheDefaultsTable();
    void literalsCompareExactly_data();
    void literalsCompareExactly();
    void valuesComeBackExactly_data();
    void valuesComeBackExactly();
    void defaultProfileDirectAccess();
    void storeThatCannotBeCreated();

private:
    std::unique_ptr<TestHome> m_home;
};

void TestSettingsStore::init()
{
    m_home = std::make_unique<TestHome>();
}

namespace
{

// Searches the table in order for a key with this name and returns nullptr when there is none, so
// a misspelled row fails with its name printed.
const SettingKey* keyNamed(const QString& name)
{
    for (const SettingKey& key : Setting::All)
        if (name == key.name)
            return &key;
    return nullptr;
}

} // namespace

void TestSettingsStore::defaultsOfAFreshStore_data()
{
    // Every key with what a missing value, or a text that is neither "true" nor "false", means:
    // yes or no for the yes/no keys, the stand-in text for the others.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("meaning");
    QTest::newRow("HideInTray") << "HideInTray" << QVariant(true);
    QTest::newRow("OpenMax") << "OpenMax" << QVariant(false);
    QTest::newRow("StayTop") << "StayTop" << QVariant(false);
    QTest::newRow("QuickSearchBar") << "QuickSearchBar" << QVariant(true);
    QTest::newRow("SearchCategories") << "SearchCategories" << QVariant(true);
    QTest::newRow("EnableSounds") << "EnableSounds" << QVariant(false);
    QTest::newRow("SearchCompWave") << "SearchCompWave" << QVariant(QString());
    QTest::newRow("SetCompWave") << "SetCompWave" << QVariant(QString());
    QTest::newRow("SetLaunch") << "SetLaunch" << QVariant(false);
    QTest::newRow("SetName") << "SetName" << QVariant(QString());
    QTest::newRow("AutoStart") << "AutoStart" << QVariant(true);
    QTest::newRow("AutoUpdates") << "AutoUpdates" << QVariant(true);
    QTest::newRow("StartWith") << "StartWith" << QVariant(QString("START PAGE"));
    QTest::newRow("Default Profile") << "Default Profile" << QVariant(QString("THE WEB"));
    QTest::newRow("CounterServer") << "CounterServer" << QVariant(QString());
    QTest::newRow("SiteIsolation") << "SiteIsolation" << QVariant(false);
    QTest::newRow("WindowGeometry") << "WindowGeometry" << QVariant(QString());
    QTest::newRow("WindowMaximized") << "WindowMaximized" << QVariant(false);
    QTest::newRow("Splitter1Sizes") << "Splitter1Sizes" << QVariant(QString());
    QTest::newRow("PaneSplitterSizes") << "PaneSplitterSizes" << QVariant(QString());
    QTest::newRow("FirstStartMessageShown") << "FirstStartMessageShown" << QVariant(false);
    QTest::newRow("PageTimeout") << "PageTimeout" << QVariant(QString("30"));
    QTest::newRow("HotKeyHintShown") << "HotKeyHintShown" << QVariant(false);
    QTest::newRow("HighlightSearchWords") << "HighlightSearchWords" << QVariant(true);
}

void TestSettingsStore::defaultsOfAFreshStore()
{
    QFETCH(QString, key);
    QFETCH(QVariant, meaning);
    const SettingKey* k = keyNamed(key);
    QVERIFY2(k, qPrintable(key));
    // Nothing has been written yet, so the raw text is empty and any meaning comes from the key's
    // default.
    QCOMPARE(ReadSetting(key), QString());
    if (meaning.typeId() == QMetaType::Bool) {
        // A yes/no key carries a tested literal, while a text key has none and goes through
        // SettingText instead.
        QVERIFY(k->testedLiteral);
        QCOMPARE(SettingIsYes(*k), meaning.toBool());
        WriteSetting(key, "TRUE"); // not one of the two literals: the default again
        QCOMPARE(SettingIsYes(*k), meaning.toBool());
    } else {
        QCOMPARE(k->testedLiteral, nullptr);
        QCOMPARE(SettingText(*k), meaning.toString());
    }
}

void TestSettingsStore::everyKeyIsInTheDefaultsTable()
{
    QStringList names;
    for (const SettingKey& key : Setting::All)
        names << key.name;
    // The comparison keeps order, so this also pins the order of Setting::All, not just its
    // contents.
    QCOMPARE(names, (QStringList{"HideInTray",     "OpenMax",           "StayTop",
                                 "QuickSearchBar", "SearchCategories",  "EnableSounds",
                                 "SearchCompWave", "SetCompWave",       "SetLaunch",
                                 "SetName",        "AutoStart",         "AutoUpdates",
                                 "StartWith",      "Default Profile",   "CounterServer",
                                 "SiteIsolation",  "WindowGeometry",    "WindowMaximized",
                                 "Splitter1Sizes", "PaneSplitterSizes", "FirstStartMessageShown",
                                 "PageTimeout",    "HotKeyHintShown",   "HighlightSearchWords"}));
}

void TestSettingsStore::literalsCompareExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("hideInTray"); // yes unless exactly "false"
    // Together with hideInTray this shows the default decides: HideInTray defaults to yes and only
    // "false" turns it off, while OpenMax defaults to no and only "true" turns it on. Case, spaces
    // and empty text all leave the default.
    QTest::addColumn<bool>("openMax");    // yes only when exactly "true"
    QTest::newRow("true") << "true" << true << true;
    QTest::newRow("false") << "false" << false << false;
    QTest::newRow("TRUE") << "TRUE" << true << false;
    QTest::newRow("False") << "False" << true << false;
    QTest::newRow("empty") << "" << true << false;
    QTest::newRow(" true") << " true" << true << false;
}

void TestSettingsStore::literalsCompareExactly()
{
    QFETCH(QString, value);
    QFETCH(bool, hideInTray);
    QFETCH(bool, openMax);
    WriteSetting("HideInTray", value);
    WriteSetting("OpenMax", value);
    QCOMPARE(SettingIsYes(Setting::HideInTray), hideInTray);
    QCOMPARE(SettingIsYes(Setting::OpenMax), openMax);
}

void TestSettingsStore::valuesComeBackExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("true") << "true";
    // Leading and trailing spaces, commas, INI special characters, non-ASCII text and a line break
    // must all survive the round trip unchanged.
    QTest::newRow("spaces around") << "  two  spaces  ";
    QTest::newRow("backslashes") << "C:\\Sounds\\done.wav";
    QTest::newRow("commas") << "a,b, c,";
    QTest::newRow("INI specials") << "x=y;z #[s] \"q\" @Variant(1)";
    QTest::newRow("non-ASCII") << "Ünïcödé ümlaut 日本";
    QTest::newRow("line break") << "one\ntwo";
}

void TestSettingsStore::valuesComeBackExactly()
{
    QFETCH(QString, value);
    WriteSetting("SearchCompWave", value);
    // "Default Profile" contains a space, so this also checks a key name that needs quoting in
    // INI.
    WriteSetting("Default Profile", value);
    QCOMPARE(ReadSetting("SearchCompWave"), value);
    QCOMPARE(ReadSetting("Default Profile"), value);
    // A fresh reader sees the latest write: nothing is cached.
    WriteSetting("SearchCompWave", value + "2");
    QCOMPARE(ReadSetting("SearchCompWave"), value + "2");
}

void TestSettingsStore::defaultProfileDirectAccess()
{
    // A missing value comes back as nullopt rather than an empty string, so callers can tell
    // absent from empty.
    QCOMPARE(ReadDefaultProfile(), std::nullopt);
    WriteDefaultProfile("MY PROFILE");
    QCOMPARE(ReadDefaultProfile(), std::optional<QString>("MY PROFILE"));
    QCOMPARE(ReadSetting("Default Profile"), QString("MY PROFILE"));
    // The first write creates the file at config/tavrilon/tavrilon.conf inside the home.
    QVERIFY(QFile::exists(m_home->filePath("config/tavrilon/tavrilon.conf")));
}

void TestSettingsStore::storeThatCannotBeCreated()
{
    // A regular file where the configuration folder should be: even root cannot create it.
    QFile blocker(m_home->filePath("config"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // With the folder blocked, reads quietly return empty or nullopt, and only the write reports
    // failure by throwing AppError.
    QCOMPARE(ReadSetting("HideInTray"), QString());
    QCOMPARE(ReadDefaultProfile(), std::nullopt);
    bool threw = false;
    try {
        WriteSetting("HideInTray", "false");
    } catch (const AppError&) {
        threw = true;
    }
    QVERIFY(threw);
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
