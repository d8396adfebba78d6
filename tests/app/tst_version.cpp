/*
 * Checks the caption made from a dotted version string, the version compiled into the program, and
 * the counter address built from the CounterServer setting.
 */
#include "settings/SettingsStore.h"
#include "settings/CounterPing.h"
#include "shell/VersionInfo.h"

#include <QTemporaryDir>
#include <QTest>

class TestVersion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void caption_data();
    void caption();
    void compiledIn();
    void counterAddress();
};

void TestVersion::caption_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("caption");
    QTest::newRow("full") << "1.70.0.1539"
                          << "version 1.70";
    // An empty part between two dots is passed over, so the caption still shows two numbers.
    QTest::newRow("empty parts passed over") << "2..5"
                                             << "version 2.5";
    // A version with no dot leaves only the caption's prefix.
    QTest::newRow("no dot") << "170"
                            << "version ";
    QTest::newRow("empty") << ""
                           << "version ";
    QTest::newRow("one dot") << "3."
                             << "version 3.";
}

void TestVersion::caption()
{
    QFETCH(QString, version);
    QFETCH(QString, caption);
    QCOMPARE(VersionCaption(version), caption);
}

void TestVersion::compiledIn()
{
    QCOMPARE(FileVersionText(), QString("1.70.0.1539"));
    QCOMPARE(VersionCaption(), QString("version 1.70"));
}

void TestVersion::counterAddress()
{
    QTemporaryDir home;
    // Settings live under a fresh, empty config folder, so no CounterServer is set yet and the
    // address comes back empty.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QCOMPARE(CounterPing::address(CounterPing::LaunchPath), QString());
    WriteSetting("CounterServer", "http://127.0.0.1:8080/");
    // The search counter's path is appended after the server address's trailing slash.
    QCOMPARE(CounterPing::address(CounterPing::SearchPath),
             QString("http://127.0.0.1:8080/halvoran/halvoran.nsf/TavrilonSearchCounter"));
}

QTEST_GUILESS_MAIN(TestVersion)
#include "tst_version.moc"
