// The catalogue the program ships: a first search in any profile opens every enabled engine.
#include "catalogue/DataModule.h"
#include "catalogue/TableTextFormat.h"

#include <QMap>
#include <QTest>

class TestShippedCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void atMostTwelveEnginesEnabledPerProfile();
};

void TestShippedCatalogue::atMostTwelveEnginesEnabledPerProfile()
{
    const QString source = qEnvironmentVariable("TAVRILON_SOURCE_DIR");
    QVERIFY2(!source.isEmpty(), "TAVRILON_SOURCE_DIR names the source tree");
    TDM dm;
    TableTextFormat::LoadFromFile(dm.SearchEnginesT, source + QStringLiteral("/data/engines.dat"));
    const MemTable& engines = dm.SearchEnginesT;

    QMap<QString, int> enabled;
    QMap<QString, int> present;
    for (int row = 0; row < engines.RecordCount(); ++row) {
        const QString profile = engines.AsString(row, EngineField::Profile);
        ++present[profile];
        if (engines.AsBoolean(row, EngineField::Enabled))
            ++enabled[profile];
    }
    QCOMPARE(present.keys(), (QStringList{"DEVELOPER", "SCIENCE", "THE WEB"}));
    for (auto it = present.cbegin(); it != present.cend(); ++it) {
        QVERIFY2(enabled.value(it.key()) >= 1, qPrintable(it.key()));
        QVERIFY2(enabled.value(it.key()) <= 12, qPrintable(it.key()));
    }
    // The profile of a first start: a full dozen, the rest kept but switched off.
    QCOMPARE(enabled.value("THE WEB"), 12);
    QCOMPARE(present.value("THE WEB"), 41);
}

QTEST_GUILESS_MAIN(TestShippedCatalogue)
#include "tst_shippedcatalogue.moc"
