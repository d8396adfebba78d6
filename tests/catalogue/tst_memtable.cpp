/*
 * Exercises the in-memory table of TDM's search engines and sets: field lookup by name, null
 * versus empty values, cutting text to each field's size, and the order records take when posted.
 * Posted records are kept sorted by Profile, then Category, and records with equal keys keep the
 * order they were posted in. The two helpers post a record with the key fields and the Engine name
 * set, then list the Engine names row by row, so each comparison checks the table's order. Every
 * test starts from a fresh TDM, so rows begin at 0.
 */
#include "catalogue/DataModule.h"
#include "support/TableDump.h"

#include <QTest>

namespace
{

// Appends-and-posts a record with Profile, Category and Engine set.
int post(MemTable& t, const QString& p, const QString& c, const QString& e)
{
    MemTable::Record r = t.NewRecord();
    t.SetText(r, EngineField::Profile, p);
    t.SetText(r, EngineField::Category, c);
    t.SetText(r, EngineField::Engine, e);
    return t.AppendAndPost(r);
}

QStringList engines(const MemTable& t)
{
    // Rows are read from 0 to RecordCount, so the list shows the table's current sorted order.
    QStringList names;
    for (int row = 0; row < t.RecordCount(); ++row)
        names << t.AsString(row, EngineField::Engine);
    return names;
}

} // namespace

class TestMemTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fieldLookupIgnoresCase();
    void nullVersusEmpty();
    void cutToSize_data();
    void cutToSize();
    void postKeepsEqualKeysInOrder();
    void editMovesButNeverPastEqualKeys();
    void appendWithAllValuesStaysPut();
    void bulkLoadMatchesOneByOne();
    void categoriesCompareCaseSensitively();
};

void TestMemTable::fieldLookupIgnoresCase()
{
    TDM dm;
    // The lookup ignores case, so "Url" and "enabled" both find their fields; an unknown name
    // gives -1.
    QCOMPARE(dm.SearchEnginesT.FieldIndex(u"Url"), int(EngineField::URL));
    QCOMPARE(dm.SearchEnginesT.FieldIndex(u"enabled"), int(EngineField::Enabled));
    QCOMPARE(dm.SearchEnginesT.FieldIndex(u"Nothing"), -1);
    QCOMPARE(dm.SetsT.FieldIndex(u"SITE"), int(SetField::Site));
}

void TestMemTable::nullVersusEmpty()
{
    TDM dm;
    MemTable& t = dm.SearchEnginesT;
    MemTable::Record r = t.NewRecord();
    // Category is set to an empty string and Profile is never set, so only Profile is null. A null
    // field still reads back as an empty QString and as false.
    t.SetText(r, EngineField::Category, "");
    t.AppendAndPost(r);
    QVERIFY(t.IsNull(0, EngineField::Profile));
    QVERIFY(!t.IsNull(0, EngineField::Category));
    QCOMPARE(t.AsString(0, EngineField::Profile), QString());
    QCOMPARE(t.AsBoolean(0, EngineField::Enabled), false);
}

void TestMemTable::cutToSize_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    QTest::newRow("65 characters cut to 64")
        << int(EngineField::Engine) << QString(65, u'e') << QString(64, u'e');
    QTest::newRow("64 characters kept")
        << int(EngineField::Engine) << QString(64, u'e') << QString(64, u'e');
    // Here 63 'e' plus one grin is 65 UTF-16 units but 64 characters, so the first grin is kept
    // whole. The second grin would be the 65th character and is dropped. The limit therefore
    // counts characters, not UTF-16 units.
    QTest::newRow("a character outside the BMP is never split")
        << int(EngineField::Engine) << QString(63, u'e') + grin + grin << QString(63, u'e') + grin;
    // Each 'ü' takes two bytes in UTF-8, yet 64 of them are kept, so the limit is not a count of
    // bytes.
    QTest::newRow("64 accented letters")
        << int(EngineField::Profile) << QString(70, u'ü') << QString(64, u'ü');
    QTest::newRow("URL of 1001 cut to 1000")
        << int(EngineField::URL) << QString(1001, u'+') << QString(1000, u'+');
    QTest::newRow("a NUL ends the value")
        << int(EngineField::URL) << QString("ab") + QChar(0) + "cd" << QString("ab");
}

void TestMemTable::cutToSize()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    TDM dm;
    MemTable::Record r = dm.SearchEnginesT.NewRecord();
    dm.SearchEnginesT.SetText(r, field, value);
    dm.SearchEnginesT.AppendAndPost(r);
    QCOMPARE(dm.SearchEnginesT.AsString(0, field), stored);
}

void TestMemTable::postKeepsEqualKeysInOrder()
{
    TDM dm;
    MemTable& t = dm.SearchEnginesT;
    post(t, "B", "x", "1");
    post(t, "A", "y", "2");
    post(t, "B", "x", "3");
    post(t, "A", "", "4"); // an empty value sorts before any other
    post(t, "B", "x", "5");
    post(t, "A", "y", "6");
    // Traced by key: (A,"") gives "4"; (A,y) gives "2","6"; (B,x) gives "1","3","5". Within each
    // key the posting order is kept.
    QCOMPARE(engines(t), (QStringList{"4", "2", "6", "1", "3", "5"}));
}

void TestMemTable::editMovesButNeverPastEqualKeys()
{
    TDM dm;
    MemTable& t = dm.SearchEnginesT;
    for (const char* e : {"1", "2", "3"})
        post(t, "A", "a", e);
    for (const char* e : {"4", "5"})
        post(t, "B", "b", e);
    for (const char* e : {"6", "7"})
        post(t, "C", "c", e);

    // Only Enabled changes: the record stays where it is.
    MemTable::Record r = t.RecordAt(1);
    t.SetBoolean(r, EngineField::Enabled, true);
    // EditAndPost returns the row the record ends up in. The key is unchanged here, so the record
    // stays at 1.
    QCOMPARE(t.EditAndPost(1, r), 1);
    QCOMPARE(engines(t), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));

    // "1" moves forwards past the smaller keys and stops before the equal ones ("4", "5").
    r = t.RecordAt(0);
    t.SetText(r, EngineField::Profile, "B");
    t.SetText(r, EngineField::Category, "b");
    // Without "1", the order is 2,3 (A,a) then 4,5 (B,b). The new key (B,b) goes before the equal
    // keys, so "1" lands at row 2.
    QCOMPARE(t.EditAndPost(0, r), 2);
    QCOMPARE(engines(t), (QStringList{"2", "3", "1", "4", "5", "6", "7"}));

    // "7" moves backwards past the greater keys and stops after the equal ones.
    r = t.RecordAt(6);
    t.SetText(r, EngineField::Profile, "B");
    t.SetText(r, EngineField::Category, "b");
    // "7" gets key (B,b) and goes after the last equal key "5", so it lands at row 5. That puts it
    // before "6".
    QCOMPARE(t.EditAndPost(6, r), 5);
    QCOMPARE(engines(t), (QStringList{"2", "3", "1", "4", "5", "7", "6"}));
}

void TestMemTable::appendWithAllValuesStaysPut()
{
    TDM dm;
    MemTable& t = dm.SearchEnginesT;
    for (const char* p : {"C", "A", "B"}) {
        MemTable::Record r = t.NewRecord();
        t.SetText(r, EngineField::Profile, p);
        t.SetText(r, EngineField::Category, "k");
        t.SetText(r, EngineField::Engine, p);
        t.SetText(r, EngineField::URL, "u+");
        t.SetBoolean(r, EngineField::Private, false);
        t.SetBoolean(r, EngineField::Enabled, true);
        // AppendWithAllValues appends without sorting, so the rows stay in the order C, A, B.
        t.AppendWithAllValues(r);
    }
    QCOMPARE(engines(t), (QStringList{"C", "A", "B"}));
    // An edit that keeps the key leaves the unsorted order alone.
    MemTable::Record r = t.RecordAt(0);
    t.SetBoolean(r, EngineField::Enabled, false);
    t.EditAndPost(0, r);
    QCOMPARE(engines(t), (QStringList{"C", "A", "B"}));
    // Until the table is next loaded.
    TDM other;
    // Loading the same records through AppendAndPostMany sorts them by Profile.
    other.SearchEnginesT.AppendAndPostMany({t.RecordAt(0), t.RecordAt(1), t.RecordAt(2)});
    QCOMPARE(engines(other.SearchEnginesT), (QStringList{"A", "B", "C"}));
}

void TestMemTable::bulkLoadMatchesOneByOne()
{
    TDM one, many;
    std::vector<MemTable::Record> records;
    const QStringList profiles{"b", "B", "a", "", "ä", "A"};
    for (int i = 0; i < 200; ++i) {
        MemTable::Record r = one.SearchEnginesT.NewRecord();
        // The indices (i*7)%6 and (i*5)%6 cycle through every profile, including an empty one,
        // mixed case and an umlaut. Over 200 records this gives many equal keys, so any difference
        // in stable order between bulk and single posting would show.
        one.SearchEnginesT.SetText(r, EngineField::Profile, profiles[(i * 7) % profiles.size()]);
        one.SearchEnginesT.SetText(r, EngineField::Category, profiles[(i * 5) % profiles.size()]);
        one.SearchEnginesT.SetText(r, EngineField::Engine, QString::number(i));
        records.push_back(r);
        one.SearchEnginesT.AppendAndPost(r);
    }
    many.SearchEnginesT.AppendAndPostMany(records);
    QCOMPARE(engines(many.SearchEnginesT), engines(one.SearchEnginesT));
}

void TestMemTable::categoriesCompareCaseSensitively()
{
    TDM dm;
    MemTable& t = dm.SearchEnginesT;
    post(t, "P", "news", "1");
    post(t, "P", "News", "2");
    post(t, "P", "news", "3");
    // Two categories that differ only in case stay apart: each group keeps together.
    const QStringList order = engines(t);
    // "1" and "3" share the category "news" and must sit side by side, so "News" is never placed
    // between them.
    QCOMPARE(order.indexOf("3") - order.indexOf("1"), 1);
    QCOMPARE(order.size(), 3);
}

QTEST_GUILESS_MAIN(TestMemTable)
#include "tst_memtable.moc"
