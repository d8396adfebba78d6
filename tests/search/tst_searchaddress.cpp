#include "search/SearchAddress.h"

#include <QTest>

class TestSearchAddress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compose_data();
    void compose();
};

void TestSearchAddress::compose_data()
{
    QTest::addColumn<QString>("urlTemplate");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("address");
    QTest::newRow("marker in the middle") << "http://s/find?query=+&maxhits=100"
                                          << "used cars"
                                          << "http://s/find?query=used%20cars&maxhits=100";
    QTest::newRow("no +: query before the whole template") << "http://s/find?q="
                                                           << "x"
                                                           << "xhttp://s/find?q=";
    QTest::newRow("several +: only the first is the marker") << "http://s/?q=+&a=b+c+d"
                                                             << "x"
                                                             << "http://s/?q=x&a=b+c+d";
    QTest::newRow("+ typed before the query moves it there") << "http://s/a+b?q=+"
                                                             << "x"
                                                             << "http://s/axb?q=+";
    QTest::newRow("+ at the start") << "+http://s"
                                    << "x"
                                    << "xhttp://s";
    QTest::newRow("empty template") << ""
                                    << "x"
                                    << "x";
    QTest::newRow("C#") << "http://s/?q=+"
                        << "C#"
                        << "http://s/?q=C%23";
    QTest::newRow("AT&T") << "http://s/?q=+"
                          << "AT&T"
                          << "http://s/?q=AT%26T";
    QTest::newRow("percent and plus") << "http://s/?q=+"
                                      << "50% + 1"
                                      << "http://s/?q=50%25%20%2B%201";
    QTest::newRow("unreserved characters stay") << "http://s/?q=+"
                                                << "a-b.c_d~e"
                                                << "http://s/?q=a-b.c_d~e";
    QTest::newRow("non-ASCII letters as UTF-8") << "http://s/?q=+"
                                                << "Zürich ß"
                                                << "http://s/?q=Z%C3%BCrich%20%C3%9F";
    QTest::newRow("line breaks") << "http://s/?q=+"
                                 << "a\r\nb"
                                 << "http://s/?q=a%0D%0Ab";
    QTest::newRow("slash, question mark, quote") << "http://s/?q=+"
                                                 << "/?\"'"
                                                 << "http://s/?q=%2F%3F%22%27";
    QTest::newRow("empty query") << "http://s/?q=+&x"
                                 << ""
                                 << "http://s/?q=&x";
}

void TestSearchAddress::compose()
{
    QFETCH(QString, urlTemplate);
    QFETCH(QString, query);
    QFETCH(QString, address);
    QCOMPARE(ComposeSearchAddress(urlTemplate, query), address);
}

QTEST_GUILESS_MAIN(TestSearchAddress)
#include "tst_searchaddress.moc"
