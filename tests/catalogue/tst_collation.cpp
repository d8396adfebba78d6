/*
 * Checks that collateCompare orders text by the en_US collation rather than by character codes,
 * both directly and through code that sorts with it: a catalogue table read by TableTextFormat,
 * RowList::sortByCaption and ShowSetSites. runsUnderEnglishLocale confirms that the default
 * QLocale is en_US, which the order cases depend on. Names is the shared input, and EnglishOrder
 * and CodePointOrder are its expected sorts under en_US and under the C fallback. The last case
 * switches the default locale, sorts on a fresh thread and puts en_US back before it compares.
 */
#include "catalogue/Collation.h"
#include "catalogue/DataModule.h"
#include "catalogue/ListFiles.h"
#include "catalogue/RowList.h"
#include "catalogue/TableTextFormat.h"
#include "support/TableDump.h"
#include "support/TestMain.h"

#include <QLocale>
#include <QTest>

#include <clocale>
#include <cstdlib>
#include <thread>

// Every sorted list and table of the program follows the user's locale. The order tests run under
// en_US.UTF-8, which sorts letter case, accents and digits differently from plain character
// order, so an order by character codes fails them; one case checks the C.UTF-8 fallback.
namespace
{

// Name of the locale that codePointOrderUnderC sets as the default again after its switch to C.
const char* const TestLocale = "en_US.UTF-8";

// Names whose en_US order differs from their character order at every kind of difference.
const QStringList Names{"b",     "B",  "a", "A",           "\u00E4", "Zed",    "apple",
                        "Apple", "10", "9", "\u00E9clair", "eclair", "Eclair", "z"};
// Names sorted under en_US. Digits compare character by character, so "10" precedes "9". Lower
// case precedes upper case of the same letters. An accented letter follows its plain forms but
// precedes the next letter.
const QStringList EnglishOrder{"10", "9", "a",      "A",      "\u00E4",      "apple", "Apple",
                               "b",  "B", "eclair", "Eclair", "\u00E9clair", "z",     "Zed"};
// Names sorted by UTF-16 code unit: every upper-case ASCII name comes before every lower-case one,
// and the two non-ASCII names come after z.
const QStringList CodePointOrder{"10", "9",     "A", "Apple",  "B", "Eclair", "Zed",
                                 "a",  "apple", "b", "eclair", "z", "\u00E4", "\u00E9clair"};

QStringList sortedByCollation(QStringList names)
{
    // Only the sign of collateCompare is used. The sort is stable, so names that compare equal
    // keep their input order and the expected lists stay fixed.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return collateCompare(a, b) < 0; });
    return names;
}

} // namespace

class TestCollation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runsUnderEnglishLocale();
    void compare_data();
    void compare();
    void sortedNames();
    void catalogueTableOrder();
    void rowListOrder();
    void setSitesOrder();
    void codePointOrderUnderC();
};

void TestCollation::runsUnderEnglishLocale()
{
    QCOMPARE(QLocale().name(), QString("en_US"));
}

void TestCollation::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    QTest::newRow("lower case first") << "a"
                                      << "A" << -1;
    QTest::newRow("letter case after the letters") << "B"
                                                   << "a" << 1;
    QTest::newRow("accent after case") << "\u00E4"
                                       << "A" << 1;
    QTest::newRow("accent before the next letter") << "\u00E4"
                                                   << "b" << -1;
    QTest::newRow("digits by character, not by number") << "10"
                                                        << "9" << -1;
    QTest::newRow("equal") << "Web"
                           << "Web" << 0;
    QTest::newRow("empty before anything") << ""
                                           << "0" << -1;
    QTest::newRow("empty equals empty") << ""
                                        << "" << 0;
}

void TestCollation::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int c = collateCompare(a, b);
    // (c > 0) - (c < 0) reduces any result to -1, 0 or 1, so collateCompare may return any
    // magnitude. The swapped call must give the opposite sign.
    QCOMPARE((c > 0) - (c < 0), sign);
    const int reverse = collateCompare(b, a);
    QCOMPARE((reverse > 0) - (reverse < 0), -sign);
}

void TestCollation::sortedNames()
{
    QCOMPARE(sortedByCollation(Names), EnglishOrder);
}

void TestCollation::catalogueTableOrder()
{
    TDM dm;
    // Each row fills only three of the six fields, and dumpTable shows the missing ones as ~. The
    // expected dump is ordered by Profile, then Category, in collation order: a, A, then the b
    // rows as ä, apple, Apple, Zed, then B. The bytes C3 A4 are the UTF-8 form of ä.
    TableTextFormat::Read(dm.SearchEnginesT,
                          "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n"
                          "\"b\",\"Zed\",\"1\"\r\n"
                          "\"B\",\"x\",\"2\"\r\n"
                          "\"b\",\"apple\",\"3\"\r\n"
                          "\"a\",\"x\",\"4\"\r\n"
                          "\"b\",\"Apple\",\"5\"\r\n"
                          "\"A\",\"x\",\"6\"\r\n"
                          "\"b\",\"\xC3\xA4\",\"7\"\r\n");
    QCOMPARE(dumpTable(dm.SearchEnginesT),
             (QStringList{"a|x|4|~|~|~", "A|x|6|~|~|~", "b|\u00E4|7|~|~|~", "b|apple|3|~|~|~",
                          "b|Apple|5|~|~|~", "b|Zed|1|~|~|~", "B|x|2|~|~|~"}));
}

void TestCollation::rowListOrder()
{
    RowList list;
    for (const QString& name : Names)
        list.append(name, {});
    // The captions must come out in the same en_US order that sortedByCollation gives.
    list.sortByCaption();
    QStringList captions;
    for (const RowList::Row& row : list)
        captions << row.caption;
    QCOMPARE(captions, EnglishOrder);
}

void TestCollation::setSitesOrder()
{
    RowList list;
    // Names and addresses are paired by position before sorting by name, so each address stays
    // with its name: Zed, first in the input, ends last with address 1.
    ShowSetSites("public", "Zed,apple,Apple,a,\u00E4", "1,2,3,4,5", list);
    QStringList rows;
    for (const RowList::Row& row : list)
        rows << row.caption + u'=' + row.subItems.value(0);
    QCOMPARE(rows, (QStringList{"a=4", "\u00E4=5", "apple=2", "Apple=3", "Zed=1"}));
}

void TestCollation::codePointOrderUnderC()
{
    // The collator of a thread follows the default locale when the thread first compares: a fresh
    // thread under C.UTF-8 shows the fallback to character order.
    QLocale::setDefault(QLocale::c());
    QStringList sorted;
    // A new thread is needed because this thread's collator was already set up under en_US by the
    // earlier cases. join() finishes before sorted is read.
    std::thread([&] { sorted = sortedByCollation(Names); }).join();
    // The default is restored before QCOMPARE, because a failed comparison returns from the slot
    // and would otherwise leave C as the default.
    QLocale::setDefault(QLocale(QString::fromLatin1(TestLocale)));
    QCOMPARE(sorted, CodePointOrder);
}

TAV_TEST_MAIN(TestCollation, QCoreApplication, TestMain::CollatingLocale)

#include "tst_collation.moc"
