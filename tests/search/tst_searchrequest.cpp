// What an engine is asked for a query: the query in the engine's charset, percent-encoded where
// the template puts it, or sent in a POST form; and the "!kw words" form of a query.
#include "platform/AppError.h"
#include "search/SearchRequest.h"

#include <QTest>

namespace
{

// Builds the engine properties that compose reads here: the request method, the input charset and,
// for POST, the form fields. Every other field keeps its default.
EngineProperties properties(const QString& method, const QString& charset,
                            const QList<FormParameter>& parameters = {})
{
    EngineProperties p;
    p.method = method;
    p.inputEncoding = charset;
    p.parameters = parameters;
    return p;
}

} // namespace

class TestSearchRequest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void getAddress_data();
    void getAddress();
    void postForm_data();
    void postForm();
    void unknownCharsetIsNamed();
    void keywordQueries_data();
    void keywordQueries();
};

// Each row gives a charset, a query and the full address getAddress expects once that query fills
// the template's "+". Every address keeps the template's "&n=1" tail, so only the placeholder is
// replaced.
void TestSearchRequest::getAddress_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("address");
    const QString before = "http://s.example/find?q=";
    QTest::newRow("UTF-8") << "UTF-8" << QString::fromUtf8("Привет мир")
                           << before + "%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82%20%D0%BC%D0%B8%D1%80"
                                       "&n=1";
    // An empty charset name must give the same kind of bytes as the UTF-8 row: an unnamed charset
    // is taken as UTF-8.
    QTest::newRow("no charset named is UTF-8")
        << "" << QString::fromUtf8("zürich") << before + "z%C3%BCrich&n=1";
    QTest::newRow("windows-1251") << "windows-1251" << QString::fromUtf8("Привет мир")
                                  << before + "%CF%F0%E8%E2%E5%F2%20%EC%E8%F0&n=1";
    QTest::newRow("Shift_JIS") << "Shift_JIS" << QString::fromUtf8("日本")
                               << before + "%93%FA%96%7B&n=1";
    QTest::newRow("EUC-KR") << "EUC-KR" << QString::fromUtf8("한국") << before + "%C7%D1%B1%B9&n=1";
    QTest::newRow("ISO-8859-2") << "ISO-8859-2" << QString::fromUtf8("Łódź")
                                << before + "%A3%F3d%BC&n=1";
    // The query mixes a character windows-1251 has with one it lacks. The row pins the exact bytes
    // sent, so the missing character is neither dropped nor treated as an error.
    QTest::newRow("a character the charset lacks")
        << "windows-1251" << QString::fromUtf8("Я日") << before + "%DF%26%2326085%3B&n=1";
    // "#", "&" and "+" are all percent-encoded, so none of them can end the query, start a new
    // parameter or be read as a space. Spaces in a GET address become %20.
    QTest::newRow("signs") << "windows-1251"
                           << "C# & a+b" << before + "C%23%20%26%20a%2Bb&n=1";
}

void TestSearchRequest::getAddress()
{
    QFETCH(QString, charset);
    QFETCH(QString, query);
    QFETCH(QString, address);
    // The template's "+" marks where the encoded query goes. A GET request carries everything in
    // the address, so post stays false and the body stays empty.
    const SearchRequest request =
        SearchRequests::compose("http://s.example/find?q=+&n=1", properties("GET", charset), query);
    QCOMPARE(request.address, address);
    QVERIFY(!request.post);
    QCOMPARE(request.body, QByteArray());
}

void TestSearchRequest::postForm_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");
    // In the form body, spaces become "+" rather than %20, and the fixed field value "my tool" is
    // encoded as well.
    QTest::newRow("UTF-8") << "UTF-8" << QString::fromUtf8("C# & zürich")
                           << QByteArray("q=C%23+%26+z%C3%BCrich&lang=ru&src=my+tool");
    QTest::newRow("windows-1251") << "windows-1251" << QString::fromUtf8("Привет мир")
                                  << QByteArray(
                                         "q=%CF%F0%E8%E2%E5%F2+%EC%E8%F0&lang=ru&src=my+tool");
}

void TestSearchRequest::postForm()
{
    QFETCH(QString, charset);
    QFETCH(QString, query);
    QFETCH(QByteArray, body);
    // The "{searchTerms}" field value is replaced by the encoded query, and the other fields keep
    // their order and values. The address is used unchanged as the POST target.
    const SearchRequest request = SearchRequests::compose(
        "http://s.example/post",
        properties("POST", charset, {{"q", "{searchTerms}"}, {"lang", "ru"}, {"src", "my tool"}}),
        query);
    QVERIFY(request.post);
    QCOMPARE(request.address, QString("http://s.example/post"));
    QCOMPARE(request.body, body);
}

void TestSearchRequest::unknownCharsetIsNamed()
{
    // compose must throw AppError rather than fall back to a default charset. Reaching QFAIL means
    // it returned normally.
    try {
        SearchRequests::compose("http://s.example/?q=+", properties("GET", "x-no-such-charset"),
                                "a");
        QFAIL("an unknown charset was taken");
    } catch (const AppError& e) {
        QCOMPARE(e.message(), QString("The input encoding \"x-no-such-charset\" is not known"));
    }
}

// The keyword form needs "!" as the very first character, a keyword straight after it and at least
// one word after that. Any other shape yields no value.
void TestSearchRequest::keywordQueries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("isKeyword");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("words");
    QTest::newRow("keyword and words") << "!w rust lang" << true << "w"
                                       << "rust lang";
    // Extra spaces between the keyword and the words, and trailing spaces, are dropped from words.
    QTest::newRow("spaces after the keyword") << "!wiki   tea  " << true << "wiki"
                                              << "tea";
    // A keyword with no words after it yields no value.
    QTest::newRow("keyword alone") << "!w" << false << ""
                                   << "";
    QTest::newRow("space after the sign") << "! w tea" << false << ""
                                          << "";
    QTest::newRow("sign later") << "tea !w" << false << ""
                                << "";
    QTest::newRow("plain query") << "tea" << false << ""
                                 << "";
}

void TestSearchRequest::keywordQueries()
{
    QFETCH(QString, query);
    QFETCH(bool, isKeyword);
    QFETCH(QString, keyword);
    QFETCH(QString, words);
    // splitKeyword gives std::nullopt for a query that is not in keyword form, so keyword and
    // words are compared only when a value came back.
    const std::optional<KeywordQuery> split = SearchRequests::splitKeyword(query);
    QCOMPARE(split.has_value(), isKeyword);
    if (split) {
        QCOMPARE(split->keyword, keyword);
        QCOMPARE(split->words, words);
    }
}

QTEST_GUILESS_MAIN(TestSearchRequest)
#include "tst_searchrequest.moc"
