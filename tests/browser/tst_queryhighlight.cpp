/*
 * Tests QueryHighlight. words splits a search query into the distinct words to highlight. It drops
 * quotes, search operators and punctuation, and treats words that differ only in case as
 * duplicates. markScript builds the page script from those words. Its test checks that the words
 * enter the script only as a JSON array passed to a fixed function body.
 */
#include "browser/QueryHighlight.h"

#include <QTest>

class TestQueryHighlight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void words_data();
    void words();
    void wordsReachTheScriptOnlyAsJsonData_data();
    void wordsReachTheScriptOnlyAsJsonData();
};

void TestQueryHighlight::words_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("plain") << "red apple pie" << QStringList{"red", "apple", "pie"};
    // Quotes and the leading minus and plus signs are dropped, and "site:example.com" splits at
    // the colon and the dots.
    QTest::newRow("quotes and operators")
        << "\"red apple\" -pie +tart site:example.com"
        << QStringList{"red", "apple", "pie", "tart", "site", "example", "com"};
    // Duplicates are found without regard to case, and the spelling seen first is the one kept.
    QTest::newRow("each once, first spelling kept")
        << "Apple apple APPLE pie" << QStringList{"Apple", "pie"};
    // Accents are not folded, so the accented word and "cafe" stay two words.
    QTest::newRow("accents kept") << "caf\u00e9 cafe Stra\u00dfe"
                                  << QStringList{"caf\u00e9", "cafe", "Stra\u00dfe"};
    QTest::newRow("other scripts")
        << "\u6771\u4eac \u043c\u043e\u0441\u043a\u0432\u0430 2026"
        << QStringList{"\u6771\u4eac", "\u043c\u043e\u0441\u043a\u0432\u0430", "2026"};
    // A query made only of signs yields no words at all.
    QTest::newRow("nothing but signs") << "\"'); -- */" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestQueryHighlight::words()
{
    QFETCH(QString, query);
    QTEST(QueryHighlight::words(query), "words");
}

void TestQueryHighlight::wordsReachTheScriptOnlyAsJsonData_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("argument");

    QTest::newRow("plain") << QStringList{"apple", "pie"} << "([\"apple\",\"pie\"])";
    QTest::newRow("quote and backslash")
        << QStringList{"a\"b", "c\\d", "'e'"} << "([\"a\\\"b\",\"c\\\\d\",\"'e'\"])";
    QTest::newRow("end of script")
        << QStringList{"</script><script>alert(1)//"} << "([\"</script><script>alert(1)//\"])";
    QTest::newRow("line ends") << QStringList{QString("x\ny") + QChar(0x2028) + "z"}
                               << "([\"x\\ny\\u2028z\"])";
    QTest::newRow("none") << QStringList{} << "([])";
}

void TestQueryHighlight::wordsReachTheScriptOnlyAsJsonData()
{
    QFETCH(QStringList, words);
    QFETCH(QString, argument);
    const QString script = QueryHighlight::markScript(words);
    // The script is the same fixed function for every query; only its one argument differs.
    const QString fixed = QueryHighlight::markScript({});
    QVERIFY(fixed.endsWith(QStringLiteral("([])")));
    // chopped(4) strips the four characters "([])", leaving the fixed part that every script must
    // begin with.
    QVERIFY(script.startsWith(fixed.chopped(4)));
    // Whatever follows the fixed part must equal the expected argument, so nothing else in the
    // script depends on the words.
    QCOMPARE(script.mid(fixed.size() - 4), argument);
}

QTEST_GUILESS_MAIN(TestQueryHighlight)
#include "tst_queryhighlight.moc"
