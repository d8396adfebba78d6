/*
 * Data-driven QTest cases for the search helpers: ComposeSearchAddress, IsRunAddress,
 * NotRunAddressMemoLine and the QueryText counting and caption functions. Each _data slot fills a
 * table of named rows, and its partner slot fetches the columns and compares the result of one
 * call, so a new case needs only a newRow line. The rows pin down each edge case by exact strings:
 * where the query goes in a template, how it is percent-encoded, which addresses may be opened,
 * and how surrogate pairs are counted against the length limits.
 */
#include "search/QueryText.h"
#include "search/SearchAddress.h"

#include <QTest>

class TestSearchAddress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compose_data();
    void compose();
    void runAddress_data();
    void runAddress();
    void notRunAddressMemoLine();
    void queryTooLong_data();
    void queryTooLong();
    void menuCaptionText_data();
    void menuCaptionText();
};

// The rows expect the query to replace only the first '+' of the template, wherever it stands,
// even inside the path. With no '+' at all the query is put in front of the whole template, and an
// empty template yields the encoded query alone.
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
    // From here the rows fix the encoding. Everything except letters, digits and - . _ ~ becomes
    // %XX of its UTF-8 bytes, so "50% + 1" gives 50, %25, %20, %2B, %20 and 1.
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
    // In UTF-8, ü is the two bytes C3 BC and ß is C3 9F, so each gives two %XX groups. The space
    // between them still becomes %20.
    QTest::newRow("non-ASCII letters as UTF-8") << "http://s/?q=+"
                                                << "Zürich ß"
                                                << "http://s/?q=Z%C3%BCrich%20%C3%9F";
    QTest::newRow("line breaks") << "http://s/?q=+"
                                 << "a\r\nb"
                                 << "http://s/?q=a%0D%0Ab";
    QTest::newRow("slash, question mark, quote") << "http://s/?q=+"
                                                 << "/?\"'"
                                                 << "http://s/?q=%2F%3F%22%27";
    // An empty query still uses up the marker, which leaves "q=&x" behind.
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

// Only http and https open. The scheme is matched in any case and surrounding spaces are ignored.
// An address with no scheme counts as a web address, while other schemes, local paths and the
// empty string do not.
void TestSearchAddress::runAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << "https://s/find?q=x" << true;
    QTest::newRow("http") << "http://s/find?q=x" << true;
    QTest::newRow("scheme in capitals") << "HTTPS://S/" << true;
    QTest::newRow("spaces around") << "  http://s/  " << true;
    QTest::newRow("typed without a scheme: a web address") << "www.example.org/?q=x" << true;
    QTest::newRow("javascript") << "javascript:alert('x')" << false;
    QTest::newRow("javascript in mixed case after spaces") << "  JavaScript:alert(1)" << false;
    QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
    QTest::newRow("file") << "file:///etc/hostname" << false;
    QTest::newRow("absolute path") << "/etc/hostname" << false;
    QTest::newRow("home path") << "~/notes.html" << false;
    QTest::newRow("ftp") << "ftp://s/x" << false;
    QTest::newRow("view-source") << "view-source:http://s/" << false;
    QTest::newRow("about") << "about:blank" << false;
    QTest::newRow("mailto") << "mailto:a@example.org" << false;
    // This is what compose returns for a template without '+' (its "no +" row). The query glued to
    // the front makes the scheme "xhttp", which is refused.
    QTest::newRow("query before a template without +") << "xhttp://s/find?q=" << false;
    QTest::newRow("empty") << "" << false;
}

void TestSearchAddress::runAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    QCOMPARE(IsRunAddress(address), opens);
}

// The memo line puts the caption first and the refused address in parentheses at the end.
void TestSearchAddress::notRunAddressMemoLine()
{
    QCOMPARE(NotRunAddressMemoLine("Script", "javascript:x"),
             QString("Script not opened: only http and https addresses open here (javascript:x)"));
}

// characterCount counts Unicode characters rather than UTF-16 units. isTooLong holds only above
// 2,000 characters, so exactly 2,000 is still allowed.
void TestSearchAddress::queryTooLong_data()
{
    const QString face = QStringLiteral("\U0001F600"); // two UTF-16 units, one character
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("characters");
    QTest::addColumn<bool>("tooLong");
    QTest::newRow("empty") << QString() << 0 << false;
    QTest::newRow("2,000") << QString(2000, u'a') << 2000 << false;
    QTest::newRow("2,001") << QString(2001, u'a') << 2001 << true;
    // 1,999 letters plus one pair make 2,001 UTF-16 units but only 2,000 characters, so the query
    // is not too long.
    QTest::newRow("1,999 and one pair") << QString(1999, u'a') + face << 2000 << false;
    QTest::newRow("2,000 pairs") << face.repeated(2000) << 2000 << false;
    QTest::newRow("2,001 pairs") << face.repeated(2001) << 2001 << true;
    // The 1,001 low surrogates come first and the 1,000 high ones after them. No high surrogate is
    // ever followed by a low one, so no pair forms and each unit counts alone, 2,001 in all.
    QTest::newRow("lone surrogates count one each")
        << QString(1001, QChar(0xDC00)) + QString(1000, QChar(0xD800)) << 2001 << true;
}

void TestSearchAddress::queryTooLong()
{
    QFETCH(QString, query);
    QFETCH(int, characters);
    QFETCH(bool, tooLong);
    QCOMPARE(QueryText::characterCount(query), characters);
    QCOMPARE(QueryText::isTooLong(query), tooLong);
}

// Texts of up to 10 characters pass whole. Longer ones keep their first 7 characters and get "..."
// appended. A surrogate pair counts as one character and is never split.
void TestSearchAddress::menuCaptionText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::newRow("10 whole") << "0123456789"
                              << "0123456789";
    QTest::newRow("11 cut to 7") << "0123456789A"
                                 << "0123456...";
    QTest::newRow("10 characters in 11 units whole")
        << QStringLiteral("012345678\U0001F600") << QStringLiteral("012345678\U0001F600");
    // The pair is the seventh character, so the cut after 7 characters falls just behind it:
    // "012345", then the pair, then "...".
    QTest::newRow("pair as the seventh character kept whole")
        << QStringLiteral("012345\U0001F600789A") << QStringLiteral("012345\U0001F600...");
    QTest::newRow("pairs only") << QStringLiteral("\U0001F600").repeated(11)
                                << QStringLiteral("\U0001F600").repeated(7) + "...";
}

void TestSearchAddress::menuCaptionText()
{
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QCOMPARE(QueryText::menuCaptionText(text), caption);
}

// Runs the tests without a GUI application object. The moc include supplies the meta-object code
// for the Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TestSearchAddress)
#include "tst_searchaddress.moc"
