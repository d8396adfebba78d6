// Engines taken from browser profiles and OpenSearch descriptions: files made by the real
// browsers (fixtures/), hand-made bad files, and the catalogue tool that lists them.
#include "catalogue/DataModule.h"
#include "editing/BrowserProfiles.h"
#include "editing/CatalogueFixture.h"
#include "editing/ChromiumEngines.h"
#include "editing/EngineImport.h"
#include "editing/EngineImportPlan.h"
#include "editing/FirefoxEngines.h"
#include "editing/ImportedEngine.h"
#include "editing/MozLz4.h"
#include "editing/OpenSearchDescription.h"
#include "editing/OpenSearchFiles.h"
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <lz4.h>

namespace
{

// Fixture files are found through TAVRILON_SOURCE_DIR, so the tests need it set to the source
// tree.
QString fixture(const QString& name)
{
    return qEnvironmentVariable("TAVRILON_SOURCE_DIR") + "/tests/editing/fixtures/" + name;
}

// One engine as "name|address|method|encoding|keyword|icon|param=value&param=value".
QString line(const ImportedEngine& e)
{
    // Form parameters become name=value pairs joined by &, in their stored order, so an engine
    // without any ends its line with an empty field.
    QStringList form;
    for (const FormParameter& p : e.parameters)
        form << p.name + u'=' + p.value;
    return QStringList{e.name,    e.urlTemplate, e.method,       e.inputEncoding,
                       e.keyword, e.iconAddress, form.join(u'&')}
        .join(u'|');
}

// Keeps the engines' order, so every comparison of lines also checks the order a reader returns.
QStringList lines(const QList<ImportedEngine>& engines)
{
    QStringList list;
    for (const ImportedEngine& e : engines)
        list << line(e);
    return list;
}

// A Mozilla compressed file around contents; statedSize replaces the true size when >= 0.
QByteArray mozLz4(const QByteArray& contents, qint64 statedSize = -1)
{
    // Compresses contents as one LZ4 block in a buffer sized by LZ4_compressBound, then shrinks
    // the buffer to the bytes actually produced.
    QByteArray block(LZ4_compressBound(int(contents.size())), Qt::Uninitialized);
    block.resize(LZ4_compress_default(contents.constData(), block.data(), int(contents.size()),
                                      int(block.size())));
    // The stated size is cut to 32 bits, which holds the 0xFFFFFFF0 and 0xFFFFFFFF values of the
    // bad-size tests as they are.
    const quint32 size = quint32(statedSize >= 0 ? statedSize : contents.size());
    // The header is the eight bytes mozLz40 plus a zero, then the size in four bytes, lowest
    // first. The block therefore starts at byte 12, which is why the tests subtract 12 for the
    // compressed size.
    QByteArray header("mozLz40\0", 8);
    for (int i = 0; i < 4; ++i)
        header += char((size >> (8 * i)) & 0xFF);
    return header + block;
}

// Returns the AppError message of action, or the marker <no error>, so a read that succeeds shows
// up as readable text in the comparison.
QString message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// Wraps the given Url element, with any extra elements from more placed before it, in a
// description named Site, the name the placeholder rows expect.
QByteArray openSearch(const QByteArray& url, const QByteArray& more = {})
{
    return "<?xml version=\"1.0\"?>\n"
           "<OpenSearchDescription xmlns=\"http://a9.com/-/spec/opensearch/1.1/\">\n"
           "<ShortName>Site</ShortName>\n" +
           more + url + "\n</OpenSearchDescription>\n";
}

// What the Web Data fixture gives, as line() writes it and in the order the reader returns it; the
// last two keywords begin with @.
const QStringList ChromiumEnginesExpected = {
    "DuckDuckGo|https://duckduckgo.com/?q=+|GET|UTF-8|duckduckgo.com|"
    "https://duckduckgo.com/favicon.ico|",
    "Google|https://www.google.com/search?q=+&ie=UTF-8|GET|UTF-8|google.com|"
    "https://www.google.com/images/branding/product/ico/googleg_alldp.ico|",
    "Microsoft Bing|https://www.bing.com/search?q=+|GET|UTF-8|bing.com|"
    "https://www.bing.com/favicon.ico|",
    "Brave|https://search.brave.com/search?q=+|GET|UTF-8|search.brave.com|"
    "https://cdn.search.brave.com/serp/favicon.ico|",
    "Ecosia|https://www.ecosia.org/search?q=+|GET|UTF-8|ecosia.org|"
    "https://cdn.ecosia.org/assets/images/ico/favicon.ico|",
    "Mojeek|https://www.mojeek.com/search?q=+|GET|UTF-8|mojeek.com|"
    "https://www.mojeek.com/favicon.ico|",
    "PrivacyWall|https://www.privacywall.org/search/secure/?q=+|GET|UTF-8|privacywall.org|"
    "https://www.privacywall.org/images/favicon_32x32.ico|",
    "Qwant|https://www.qwant.com/?q=+|GET|UTF-8|qwant.com|https://www.qwant.com/favicon.ico|",
    "Startpage|https://www.startpage.com/sp/search?q=+|GET|UTF-8|startpage.com|"
    "https://www.startpage.com/favicon.ico|",
    "Yahoo!|https://search.yahoo.com/search?ei=UTF-8&fr=crmas_sfp&p=+|GET|UTF-8|yahoo.com|"
    "https://search.yahoo.com/favicon.ico|",
    "Gemini|https://gemini.google.com/app?q=+|GET|UTF-8|@gemini||",
    "Google AI Mode|https://www.google.com/search?sourceid=chrome&udm=50&aep=48&q=+|GET|UTF-8|"
    "@aimode||",
};

// Fixture entries whose addresses use the chrome scheme are reported by name and address instead
// of imported.
const QStringList ChromiumLeftOut = {
    "Bookmarks: \"chrome://bookmarks/?q={searchTerms}\" is not an http or https address",
    "History: \"chrome://history/?q={searchTerms}\" is not an http or https address",
    "Tabs: \"chrome://tabs/?q={searchTerms}\" is not an http or https address",
    "Page: \"chrome://page/?q={searchTerms}\" is not an http or https address",
};

} // namespace

class TestEngineImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chromiumWebData();
    void chromiumWebDataHeldByTheBrowser();
    void chromiumHandMade_data();
    void chromiumHandMade();
    void firefoxSearchFile();
    void openSearchPostEngine();
    void addressRules_data();
    void addressRules();
    void openSearchRoundTrip_data();
    void openSearchRoundTrip();
    void placeholdersLeftBehind_data();
    void placeholdersLeftBehind();
    void enginesLeftOut_data();
    void enginesLeftOut();
    void badFiles_data();
    void badFiles();
    void lyingSizeAllocatesNothingLarge();
    void catalogueToolLists_data();
    void catalogueToolLists();
    void catalogueToolRefusesBadFile();
    void profilesInTheUsualPlaces();
    void importIntoACategory();
    void openSearchFolderRoundTrip();
};

// Reads the fixture through ChromiumEngines directly; the passed-over entries are listed while the
// rest still come through.
void TestEngineImport::chromiumWebData()
{
    const EngineImportResult result = ChromiumEngines::read(fixture("Web Data"));
    QCOMPARE(lines(result.engines), ChromiumEnginesExpected);
    QCOMPARE(result.leftOut, ChromiumLeftOut);
}

// The browser keeps its file locked while it runs; the copy is read instead.
void TestEngineImport::chromiumWebDataHeldByTheBrowser()
{
    // Works on a copy, so the fixture itself is never locked or changed.
    QTemporaryDir dir;
    const QString path = dir.filePath("Web Data");
    QVERIFY(QFile::copy(fixture("Web Data"), path));
    {
        // A second SQLite connection plays the browser: exclusive locking mode and an open write
        // transaction hold the file while ChromiumEngines reads it.
        QSqlDatabase browser = QSqlDatabase::addDatabase("QSQLITE", "browser");
        browser.setDatabaseName(path);
        QVERIFY(browser.open());
        QSqlQuery lock(browser);
        QVERIFY(lock.exec("PRAGMA locking_mode=EXCLUSIVE"));
        QVERIFY(lock.exec("BEGIN EXCLUSIVE"));
        QVERIFY(lock.exec("UPDATE keywords SET usage_count = usage_count + 1"));

        // Read under the lock, the engines are still the fixture's, untouched by the pending
        // usage_count update.
        const EngineImportResult result = ChromiumEngines::read(path);
        QCOMPARE(lines(result.engines), ChromiumEnginesExpected);

        QVERIFY(lock.exec("ROLLBACK"));
        browser.close();
    }
    // Called after the block has destroyed the QSqlDatabase and QSqlQuery objects, since Qt
    // expects no live handle to a connection being removed.
    QSqlDatabase::removeDatabase("browser");
}

// "Web Data" files made here with SQL: an older browser's table, a POST engine, other databases.
void TestEngineImport::chromiumHandMade_data()
{
    // Each row is SQL run on a new file, then the engines expected, or else the error message with
    // the file's path cut out.
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QStringList>("expected"); // engines, or the message after "<path>"

    // A table as an older browser made it, without search_url_post_params or other later columns.
    const QString old = "CREATE TABLE keywords (id INTEGER PRIMARY KEY, short_name VARCHAR, "
                        "keyword VARCHAR, favicon_url VARCHAR, url VARCHAR, "
                        "input_encodings VARCHAR)";
    // Rows come back in id order, Wiki first though inserted second. The first of the
    // semicolon-separated encodings is taken and fills {inputEncoding}, and an empty list gives
    // UTF-8.
    QTest::newRow("older browser without the later columns")
        << QStringList{old,
                       "INSERT INTO keywords VALUES (2, 'Яндекс', 'ya', "
                       "'https://ya.example/f.ico', "
                       "'https://ya.example/?text={searchTerms}&ie={inputEncoding}', "
                       "'windows-1251;UTF-8')",
                       "INSERT INTO keywords VALUES (1, 'Wiki', 'w', '', "
                       "'http://wiki.example/w/{searchTerms}', '')"}
        << QStringList{"Wiki|http://wiki.example/w/+|GET|UTF-8|w||",
                       "Яндекс|https://ya.example/?text=+&ie=windows-1251|GET|windows-1251|ya|"
                       "https://ya.example/f.ico|"};
    // POST parameters are comma-separated name=value pairs. {searchTerms} stays in its form value,
    // and the from pair, whose value is a google: placeholder, is dropped with its name.
    QTest::newRow("POST engine")
        << QStringList{"CREATE TABLE keywords (id INTEGER PRIMARY KEY, short_name VARCHAR, "
                       "keyword VARCHAR, favicon_url VARCHAR, url VARCHAR, input_encodings "
                       "VARCHAR, search_url_post_params VARCHAR)",
                       "INSERT INTO keywords VALUES (1, 'Form', 'f', '', 'https://f.example/find', "
                       "'', 'q={searchTerms},from={google:searchClient},lang=ru')"}
        << QStringList{"Form|https://f.example/find|POST|UTF-8|f||q={searchTerms}&lang=ru"};
    // A SQLite file without a keywords table is refused, with the driver's own error text inside
    // the message.
    QTest::newRow("another program's database")
        << QStringList{"CREATE TABLE notes (id INTEGER, text VARCHAR)"}
        << QStringList{": cannot be read as a browser's \"Web Data\" file (no such table: keywords "
                       "Unable to execute statement)"};
    // A keywords table needs name and address columns, and this one has neither.
    QTest::newRow("keywords without addresses")
        << QStringList{"CREATE TABLE keywords (id INTEGER, keyword VARCHAR)"}
        << QStringList{": cannot be read as a browser's \"Web Data\" file (its keywords table "
                       "has no names or addresses)"};
}

void TestEngineImport::chromiumHandMade()
{
    QFETCH(QStringList, sql);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("Web Data");
    {
        // Connection name maker keeps this connection apart from the default one. It is closed and
        // removed before EngineImport opens the file.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "maker");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString& statement : sql)
            QVERIFY2(query.exec(statement), qPrintable(statement));
        db.close();
    }
    QSqlDatabase::removeDatabase("maker");
    QStringList got;
    try {
        got = lines(EngineImport::readFile(path).engines);
    } catch (const AppError& e) {
        // The path is cut out of the message, so the expected text does not depend on the
        // temporary folder.
        got = QStringList{e.message().replace(path, QString())};
    }
    QCOMPARE(got, expected);
}

// The Firefox fixture's own engines come through with their POST fields and encodings. Engines
// Firefox keeps only by name go to leftOut, all with the same reason.
void TestEngineImport::firefoxSearchFile()
{
    const EngineImportResult result = FirefoxEngines::read(fixture("search.json.mozlz4"));
    QCOMPARE(lines(result.engines),
             QStringList({
                 "Loopback Books|http://127.0.0.1:8/books?q=+&sort=new|GET|UTF-8|lb||",
                 "Loopback Forms|http://127.0.0.1:8/form|POST|ISO-8859-2|lf||"
                 "query={searchTerms}&src=ff",
                 "Loopback Library|http://127.0.0.1:8/library?lang=ru&find=+&page=1|GET|"
                 "windows-1251|||",
             }));
    const QString byName = "Firefox keeps only the name of this engine, not its address";
    QCOMPARE(result.leftOut,
             QStringList({"Google: " + byName, "Bing: " + byName, "DuckDuckGo: " + byName,
                          "Perplexity: " + byName, "Wikipedia (en): " + byName}));
}

// An OpenSearch POST engine read from a file keeps its form fields with {searchTerms} in them, and
// its icon address.
void TestEngineImport::openSearchPostEngine()
{
    QCOMPARE(line(OpenSearchDescription::read(fixture("loopback-catalogue.xml"))),
             "Loopback Catalogue|http://127.0.0.1:8/find|POST|windows-1251||"
             "http://127.0.0.1:8/favicon.ico|text={searchTerms}&where=titles");
}

// How a browser's address becomes a URL template.
void TestEngineImport::addressRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QString>("expected"); // "name|template|encoding", or the error message

    // {searchTerms} becomes +, which marks the query's place in a template.
    QTest::newRow("query at the end")
        << "A"
        << "https://a.example/s?q={searchTerms}"
        << "UTF-8" << QStringList{} << "A|https://a.example/s?q=+|UTF-8";
    // {inputEncoding} takes the engine's encoding, and {outputEncoding} becomes UTF-8.
    QTest::newRow("charset filled in")
        << "B"
        << "http://b.example/?q={searchTerms}&ie={inputEncoding}&oe={outputEncoding}"
        << "windows-1251" << QStringList{}
        << "B|http://b.example/?q=+&ie=windows-1251&oe=UTF-8|windows-1251";
    QTest::newRow("Chromium base address from the engine's other addresses")
        << "G"
        << "{google:baseURL}search?q={searchTerms}&{google:RLZ}ie={inputEncoding}"
        << "UTF-8" << QStringList{"chrome://x/", "https://www.google.de/favicon.ico"}
        << "G|https://www.google.de/search?q=+&ie=UTF-8|UTF-8";
    // Each unknown placeholder, optional ({count?}) or prefixed ({moz:x}), is dropped together
    // with its parameter name and its &, leaving only q.
    QTest::newRow("unknown parameters dropped with their names")
        << "C"
        << "https://c.example/s?lang={language}&q={searchTerms}&n={count?}&x={moz:x}"
        << "UTF-8" << QStringList{} << "C|https://c.example/s?q=+|UTF-8";
    // {startPage} is required and filled with 1, while {startIndex?} is optional and dropped.
    QTest::newRow("required first page filled, optional one dropped")
        << "D"
        << "https://d.example/s?q={searchTerms}&p={startPage}&i={startIndex?}"
        << "UTF-8" << QStringList{} << "D|https://d.example/s?q=+&p=1|UTF-8";
    // In the query part, a literal + before the query's place is rewritten as %20, because + marks
    // that place. After the query a + stays, so {searchTerms}+more becomes ++more.
    QTest::newRow("plus before the query in the query part means a space")
        << "E"
        << "https://e.example/s?f=a+b&q={searchTerms}+more"
        << "UTF-8" << QStringList{} << "E|https://e.example/s?f=a%20b&q=++more|UTF-8";
    // A + in the path is not rewritten, so an address with one before the query's place is
    // refused.
    QTest::newRow("plus in the path before the query")
        << "F"
        << "https://f.example/a+b/{searchTerms}"
        << "UTF-8" << QStringList{}
        << "\"https://f.example/a+b/{searchTerms}\" has a \"+\" before the place of the query, "
           "which an engine's address cannot hold";
    // The line break becomes a space and the name is cut to 64 characters: Line break and its
    // space are 11, leaving 53 of the 70 n. An empty encoding gives UTF-8.
    QTest::newRow("name with a line break, cut to 64 characters")
        << QString("Line\nbreak ") + QString(70, u'n') << "https://g.example/?q={searchTerms}"
        << "" << QStringList{}
        << "Line break " + QString(53, u'n') + "|https://g.example/?q=+|UTF-8";
    // Cut at 64, the name would end in a space, which is removed, leaving the 63 n.
    QTest::newRow("no space left at the end of a cut name")
        << QString(63, u'n') + " x"
        << "https://g.example/?q={searchTerms}"
        << "" << QStringList{} << QString(63, u'n') + "|https://g.example/?q=+|UTF-8";
    // Exactly one {searchTerms} is needed; none or two is an error naming the address.
    QTest::newRow("no place for the query")
        << "H"
        << "https://h.example/search"
        << "UTF-8" << QStringList{} << "\"https://h.example/search\" has no place for the query";
    QTest::newRow("two places for the query")
        << "I"
        << "https://i.example/?q={searchTerms}&r={searchTerms}"
        << "UTF-8" << QStringList{}
        << "\"https://i.example/?q={searchTerms}&r={searchTerms}\" has more than one place for "
           "the query";
    // Only http and https addresses with a host are accepted; this row and the next are refused
    // the same way.
    QTest::newRow("not http")
        << "J"
        << "javascript:alert('{searchTerms}')"
        << "UTF-8" << QStringList{}
        << "\"javascript:alert('{searchTerms}')\" is not an http or https address";
    QTest::newRow("no host") << "K"
                             << "http:///?q={searchTerms}"
                             << "UTF-8" << QStringList{}
                             << "\"http:///?q={searchTerms}\" is not an http or https address";
    // A CR LF pair inside the address is refused, and the message quotes the address with it.
    QTest::newRow("control character in the address")
        << "L"
        << "https://l.example/?q={searchTerms}\r\nX: y"
        << "UTF-8" << QStringList{}
        << "\"https://l.example/?q={searchTerms}\r\nX: y\" holds a line break or another control "
           "character";
    // The limit counts the address with {searchTerms} replaced by +: the 39-character start plus
    // 974 p is 1013, less 12 for the placeholder, giving 1001. The message quotes the first 80
    // characters as given.
    const QString longAddress = "https://m.example/?q={searchTerms}&pad=" + QString(974, u'p');
    QTest::newRow("1001 characters")
        << "M" << longAddress << "UTF-8" << QStringList{}
        << "\"" + longAddress.left(80) +
               "...\" is 1001 characters long; an engine's address may have at most 1000";
    // 973 p make exactly 1000, which is still accepted.
    const QString longest = "https://m.example/?q={searchTerms}&pad=" + QString(973, u'p');
    // With %2F%3 in the path the start is 44 characters, and 969 p again give 1001, so percent
    // signs count as written.
    const QString encoded = "https://m.example/%2F%3?q={searchTerms}&pad=" + QString(969, u'p');
    QTest::newRow("1001 characters with percent signs")
        << "M" << encoded << "UTF-8" << QStringList{}
        << "\"" + encoded.left(80) +
               "...\" is 1001 characters long; an engine's address may have at most 1000";
    QTest::newRow("1000 characters")
        << "M" << longest << "UTF-8" << QStringList{}
        << "M|https://m.example/?q=+&pad=" + QString(973, u'p') + "|UTF-8";
    // A name of only whitespace counts as no name.
    QTest::newRow("empty name") << " \t"
                                << "https://n.example/?q={searchTerms}"
                                << "UTF-8" << QStringList{} << "an engine has no name";
}

// makeEngine gets GET and no form fields. A success is written name|template|encoding, a failure
// as the AppError text.
void TestEngineImport::addressRules()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, encoding);
    QFETCH(QStringList, others);
    QFETCH(QString, expected);
    ImportRules::Fill fill;
    fill.inputEncoding = encoding;
    // Only the Chromium base row has other addresses; the remaining rows give baseAddress an empty
    // list.
    fill.baseAddress = ChromiumEngines::baseAddress(others);
    QString got;
    try {
        const ImportedEngine e =
            ImportRules::makeEngine(name, address, "GET", {}, fill, QString(), QString());
        got = e.name + u'|' + e.urlTemplate + u'|' + e.inputEncoding;
    } catch (const AppError& e) {
        got = e.message();
    }
    QCOMPARE(got, expected);
}

// Each row is an engine as line() writes it; writing it as a description and parsing that back
// must give the same line.
void TestEngineImport::openSearchRoundTrip_data()
{
    QTest::addColumn<QString>("engine"); // as line() writes it

    QTest::newRow("GET with keyword and icon")
        << "Books|https://books.example/find?q=+&sort=new|GET|UTF-8|bk|"
           "https://books.example/icon.png|";
    // A + after the query's place survives the round trip.
    QTest::newRow("plus after the query") << "Plus|https://plus.example/?q=+&tag=a+b|GET|UTF-8|||";
    QTest::newRow("query in the path")
        << "Path|https://path.example/search/+/all|GET|ISO-8859-2|||";
    // A name with & and < and a Cyrillic keyword test the XML escaping, and the POST form keeps
    // {searchTerms} as written.
    QTest::newRow("POST in a legacy charset")
        << "Форма & <co>|http://forms.example/post?x=1|POST|windows-1251|ф||"
           "text={searchTerms}&mode=all";
    QTest::newRow("Shift_JIS") << "検索|https://jp.example/search?q=+|GET|Shift_JIS|jp||";
}

void TestEngineImport::openSearchRoundTrip()
{
    QFETCH(QString, engine);
    const QStringList f = engine.split(u'|');
    ImportedEngine e;
    e.name = f[0];
    e.urlTemplate = f[1];
    e.method = f[2];
    e.inputEncoding = f[3];
    e.keyword = f[4];
    e.iconAddress = f[5];
    // Form fields split on & and then on the first =, so a value may itself hold =.
    for (const QString& pair : f[6].split(u'&', Qt::SkipEmptyParts))
        e.parameters << FormParameter{pair.section(u'=', 0, 0), pair.section(u'=', 1)};

    const QByteArray xml = OpenSearchDescription::write(e);
    QVERIFY2(xml.contains("<ShortName>"), xml.constData());
    // parse takes the bytes and a name for its messages, here written.
    QCOMPARE(line(OpenSearchDescription::parse(xml, "written")), engine);
}

// A dropped placeholder can leave braces that look like another one; the engine read must be the
// one that its own description gives back (found by fuzz_opensearch).
void TestEngineImport::placeholdersLeftBehind_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QString>("engine");

    // Dropping {language} from {a{language}b} leaves {ab}, which is percent-encoded to %7Bab%7D
    // instead of being read as a new placeholder; l= stays.
    QTest::newRow("in the address")
        << QByteArray(
               R"(<Url type="text/html" template="https://a.example/s?q={searchTerms}&amp;l={a{language}b}"/>)")
        << "Site|https://a.example/s?q=+&l=%7Bab%7D|GET|UTF-8|||";
    // In a form value, dropping {count} from x{y{count}} leaves braces around y, and the value
    // ends as x.
    QTest::newRow("in a form value")
        << QByteArray(
               R"(<Url type="text/html" method="post" template="https://a.example/s"><Param name="q" value="{searchTerms}"/><Param name="x" value="x{y{count}}"/></Url>)")
        << "Site|https://a.example/s|POST|UTF-8|||q={searchTerms}&x=x";
}

void TestEngineImport::placeholdersLeftBehind()
{
    QFETCH(QByteArray, url);
    QFETCH(QString, engine);
    const ImportedEngine read = OpenSearchDescription::parse(openSearch(url), "site.xml");
    QCOMPARE(line(read), engine);
    // Writing the engine just read and parsing it again must give the same line, so the leftover
    // braces do not become placeholders on the second pass.
    QCOMPARE(line(OpenSearchDescription::parse(OpenSearchDescription::write(read), "again")),
             engine);
}

// Engines of a browser file that cannot be taken leave the others untouched.
void TestEngineImport::enginesLeftOut_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("engines");
    QTest::addColumn<QStringList>("leftOut");

    // Firefox writes the query's place as %s, read as {searchTerms}.
    const QByteArray good =
        R"({"_name":"Good","_urls":[{"template":"https://good.example/?q=%s","params":[]}]})";
    // The long address is 25 characters plus 1000 p, 1025 once %s counts as +. The message quotes
    // 80 characters: the 37 up to &p= and 43 p.
    QTest::newRow("address too long")
        << (R"({"engines":[)" + good +
            R"(,{"_name":"Long","_urls":[{"template":"https://l.example/?q=%s&p=)" +
            QByteArray(1000, 'p') + R"("}]}]})")
        << QStringList{"Good|https://good.example/?q=+|GET|UTF-8|||"}
        << QStringList{"Long: \"https://l.example/?q={searchTerms}&p=" + QString(43, u'p') +
                       "...\" is 1025 characters long; an engine's address may have at most 1000"};
    // Three engines refused for different reasons: ftp is not http, a suggestions-only Url is no
    // page address, and an engine without _name has no name. Good is still imported.
    QTest::newRow("not http, suggestions only, no name")
        << (R"({"engines":[{"_name":"Ftp","_urls":[{"template":"ftp://f.example/%s"}]},)"
            R"({"_name":"Suggest","_urls":[{"type":"application/x-suggestions+json","template":"https://s.example/?q=%s"}]},)"
            R"({"_urls":[{"template":"https://n.example/?q=%s"}]},)" +
            good + "]}")
        << QStringList{"Good|https://good.example/?q=+|GET|UTF-8|||"}
        << QStringList{"Ftp: \"ftp://f.example/{searchTerms}\" is not an http or https address",
                       "Suggest: Firefox keeps only the name of this engine, not its address",
                       "an engine has no name"};
}

void TestEngineImport::enginesLeftOut()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, engines);
    QFETCH(QStringList, leftOut);
    QTemporaryDir dir;
    const QString path = dir.filePath("search.json.mozlz4");
    // The JSON is packed with mozLz4, so EngineImport::readFile reads it as a Firefox search file.
    writeFile(path, mozLz4(json));
    const EngineImportResult result = EngineImport::readFile(path);
    QCOMPARE(lines(result.engines), engines);
    QCOMPARE(result.leftOut, leftOut);
}

// Each row is a file name, its bytes and the message expected after the path.
void TestEngineImport::badFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // after "<path>"

    const QByteArray search = readFile(fixture("search.json.mozlz4"));
    const QByteArray json = R"({"version":14,"engines":[]})";
    // A SQLite signature followed by junk pages is rejected by the driver as not a database.
    QTest::newRow("Web Data not a database")
        << "Web Data" << QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x5a')
        << ": cannot be read as a browser's \"Web Data\" file (file is not a database Unable to "
           "execute statement)";
    // The fixture cut at 3000 bytes opens but is reported malformed.
    QTest::newRow("Web Data cut short")
        << "Web Data" << readFile(fixture("Web Data")).left(3000)
        << ": cannot be read as a browser's \"Web Data\" file (database disk image is malformed "
           "Unable to execute statement)";
    // Only the seventh byte differs from the real file, so the magic check has to catch it.
    QTest::newRow("mozlz4 with a wrong magic")
        << "search.json.mozlz4"
        << "mozLz41" + search.mid(7)
        << ": not a Mozilla compressed file (it does not begin with \"mozLz40\")";
    // Nine bytes: the eight-byte magic and one of the four size bytes.
    QTest::newRow("mozlz4 without its size")
        << "search.json.mozlz4" << QByteArray("mozLz40\0\x10", 9)
        << ": the file ends before the size of its contents";
    // Stated sizes above MozLz4::MaxSize, 67108864 bytes, are refused before decompressing.
    QTest::newRow("size beyond any search file")
        << "search.json.mozlz4" << mozLz4(json, 0xFFFFFFF0)
        << ": states a size of 4294967280 bytes, more than a search file may have (67108864 bytes)";
    // The %1%2%3 in the file name must appear in the message exactly as written.
    QTest::newRow("size beyond any search file, signs of placeholders in the path")
        << "search %1%2%3.json.mozlz4" << mozLz4(json, 0xFFFFFFF0)
        << ": states a size of 4294967280 bytes, more than a search file may have (67108864 bytes)";
    // Below the cap but more than the block can expand to; the compressed count is the file size
    // less the 12 header bytes.
    QTest::newRow("size the block cannot hold")
        << "search.json.mozlz4" << mozLz4(json, 20000000)
        << QString(": states a size of 20000000 bytes, more than its %1 compressed bytes can hold")
               .arg(mozLz4(json).size() - 12);
    // The 27-byte JSON stated as 28 decompresses fully but falls short of the stated size.
    QTest::newRow("size one more than the contents")
        << "search.json.mozlz4" << mozLz4(json, json.size() + 1)
        << ": holds 27 bytes, not the 28 bytes it states";
    // Stated one byte short, the block cannot be decompressed into 26 bytes.
    QTest::newRow("size one less than the contents")
        << "search.json.mozlz4" << mozLz4(json, json.size() - 1)
        << ": the compressed contents are damaged, cut short or larger than the 26 bytes it states";
    // The real fixture with 40 bytes cut off its end; its header states 1609 bytes.
    QTest::newRow("block cut") << "search.json.mozlz4" << search.chopped(40)
                               << ": the compressed contents are damaged, cut short or larger "
                                  "than the 1609 bytes it states";
    // JSON errors carry the parser's text and byte offset, 13 here, the end of the input.
    QTest::newRow("not JSON")
        << "search.json.mozlz4" << mozLz4("{\"engines\": [")
        << ": the contents are not valid JSON (unterminated array at byte 13)";
    // Valid JSON, but without an engines array.
    QTest::newRow("no engines") << "search.json.mozlz4" << mozLz4(R"({"version":14})")
                                << ": holds no list of search engines";
    // XML errors give the parser's message and line.
    QTest::newRow("OpenSearch not XML")
        << "site.xml" << QByteArray("<OpenSearchDescription><ShortName>x</Short>")
        << ": not an OpenSearch description: Opening and ending tag mismatch. (line 1)";
    QTest::newRow("OpenSearch of another kind")
        << "site.xml" << QByteArray("<html><body>search</body></html>")
        << ": not an OpenSearch description (it begins with <html>, not <OpenSearchDescription>)";
    // Only a Url of type text/html with a template counts, so an RSS Url is not enough.
    QTest::newRow("OpenSearch without a page address")
        << "site.xml"
        << openSearch(
               R"(<Url type="application/rss+xml" template="https://s.example/?q={searchTerms}"/>)")
        << ": has no Url of type \"text/html\" with a template";
    QTest::newRow("OpenSearch not http")
        << "site.xml"
        << openSearch(R"(<Url type="text/html" template="file:///etc/{searchTerms}"/>)")
        << ": \"file:///etc/{searchTerms}\" is not an http or https address";
    // Counted like the Firefox case: 21 + 1 + 3 + 990 = 1015.
    QTest::newRow("OpenSearch template too long")
        << "site.xml"
        << openSearch(
               R"(<Url type="text/html" template="https://s.example/?q={searchTerms}&amp;p=)" +
               QByteArray(990, 'p') + "\"/>")
        << ": \"https://s.example/?q={searchTerms}&p=" + QString(43, u'p') +
               "...\" is 1015 characters long; an engine's address may have at most 1000";
    // A POST engine needs {searchTerms} in one of its fields, and the only field here lacks it.
    QTest::newRow("OpenSearch POST without the query")
        << "site.xml"
        << openSearch(
               R"(<Url type="text/html" method="post" template="https://s.example/find"><Param name="a" value="b"/></Url>)")
        << ": \"https://s.example/find\" has no place for the query";
    // A file that is none of the three forms gets a message naming all three.
    QTest::newRow("none of the three")
        << "engines.txt" << QByteArray("Name,Address\n")
        << ": not a browser's \"Web Data\", a \"search.json.mozlz4\" or an OpenSearch description";
}

// Each bad file names itself and what is wrong, and gives no engine.
void TestEngineImport::badFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    writeFile(path, bytes);
    // The path is put in front of the row's expectation, so the message can name the temporary
    // file.
    QCOMPARE(message([&] { EngineImport::readFile(path); }), path + error);
}

// A stated size of nearly 4 GB is refused before anything is allocated for it; under a 1 GB
// address-space limit an attempt would fail with bad_alloc instead of the message.
void TestEngineImport::lyingSizeAllocatesNothingLarge()
{
    const QByteArray file = mozLz4(QByteArray(100, 'a'), 0xFFFFFFFF);
    QCOMPARE(message([&] { MozLz4::decompress(file, "f"); }),
             "f: states a size of 4294967295 bytes, more than a search file may have (67108864 "
             "bytes)");
    // Stating exactly MaxSize passes the cap but not the check against the compressed bytes, so a
    // size equal to the cap is not refused by the cap check.
    const QByteArray nearCap = mozLz4(QByteArray(100, 'a'), MozLz4::MaxSize);
    QCOMPARE(message([&] { MozLz4::decompress(nearCap, "f"); }),
             QString("f: states a size of 67108864 bytes, more than its %1 compressed bytes can "
                     "hold")
                 .arg(nearCap.size() - 12));
}

// Each row is a fixture name and the exact output of tavrilon-catalogue import: name, template,
// method, encoding and keyword, tab-separated, one engine per line, without icons or form fields.
void TestEngineImport::catalogueToolLists_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("Chromium")
        << "Web Data"
        << QByteArray("DuckDuckGo\thttps://duckduckgo.com/?q=+\tGET\tUTF-8\tduckduckgo.com\n"
                      "Google\thttps://www.google.com/search?q=+&ie=UTF-8\tGET\tUTF-8\tgoogle.com\n"
                      "Microsoft Bing\thttps://www.bing.com/search?q=+\tGET\tUTF-8\tbing.com\n"
                      "Brave\thttps://search.brave.com/search?q=+\tGET\tUTF-8\tsearch.brave.com\n"
                      "Ecosia\thttps://www.ecosia.org/search?q=+\tGET\tUTF-8\tecosia.org\n"
                      "Mojeek\thttps://www.mojeek.com/search?q=+\tGET\tUTF-8\tmojeek.com\n"
                      "PrivacyWall\thttps://www.privacywall.org/search/secure/?q=+\tGET\tUTF-8\t"
                      "privacywall.org\n"
                      "Qwant\thttps://www.qwant.com/?q=+\tGET\tUTF-8\tqwant.com\n"
                      "Startpage\thttps://www.startpage.com/sp/search?q=+\tGET\tUTF-8\t"
                      "startpage.com\n"
                      "Yahoo!\thttps://search.yahoo.com/search?ei=UTF-8&fr=crmas_sfp&p=+\tGET\t"
                      "UTF-8\tyahoo.com\n"
                      "Gemini\thttps://gemini.google.com/app?q=+\tGET\tUTF-8\t@gemini\n"
                      "Google AI Mode\thttps://www.google.com/search?sourceid=chrome&udm=50&aep=48&"
                      "q=+\tGET\tUTF-8\t@aimode\n");
    QTest::newRow("Firefox")
        << "search.json.mozlz4"
        << QByteArray("Loopback Books\thttp://127.0.0.1:8/books?q=+&sort=new\tGET\tUTF-8\tlb\n"
                      "Loopback Forms\thttp://127.0.0.1:8/form\tPOST\tISO-8859-2\tlf\n"
                      "Loopback Library\thttp://127.0.0.1:8/library?lang=ru&find=+&page=1\tGET\t"
                      "windows-1251\t\n");
    QTest::newRow("OpenSearch")
        << "loopback-catalogue.xml"
        << QByteArray("Loopback Catalogue\thttp://127.0.0.1:8/find\tPOST\twindows-1251\t\n");
}

// The tool lists what it finds and writes nothing: the file stays as it was.
void TestEngineImport::catalogueToolLists()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, out);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    QVERIFY(QFile::copy(fixture(file), path));
    const QByteArray before = readFile(path);

    // The tool is found through TAVRILON_BUILD_DIR and given 30 seconds to finish.
    QProcess tool;
    tool.start(qEnvironmentVariable("TAVRILON_BUILD_DIR") + "/tavrilon-catalogue",
               {"import", path});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(tool.readAllStandardOutput(), out);
    QCOMPARE(readFile(path), before);
    // Only the copied file is in the folder afterwards, so the tool left no backup or other file
    // beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{file});
}

// A file of only the seven magic characters, without the zero, is refused: exit code 1, nothing on
// standard output, and the path-prefixed message on standard error.
void TestEngineImport::catalogueToolRefusesBadFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("search.json.mozlz4");
    writeFile(path, "mozLz40");
    QProcess tool;
    tool.start(qEnvironmentVariable("TAVRILON_BUILD_DIR") + "/tavrilon-catalogue",
               {"import", path});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 1);
    QCOMPARE(tool.readAllStandardOutput(), QByteArray());
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()),
             path + ": not a Mozilla compressed file (it does not begin with \"mozLz40\")\n");
}

// Builds a home folder with Chromium, Brave, Vivaldi and Firefox profiles and checks which ones
// BrowserProfiles::find reports, and in what order.
void TestEngineImport::profilesInTheUsualPlaces()
{
    QTemporaryDir home;
    const QByteArray webData = readFile(fixture("Web Data"));
    for (const QString dir :
         {"/.config/chromium/Default", "/.config/chromium/Profile 2",
          "/.config/BraveSoftware/Brave-Browser/Default", "/.config/vivaldi/Default",
          "/.config/google-chrome/System Profile"}) {
        QVERIFY(QDir().mkpath(home.path() + dir));
        // A folder without "Web Data" is no profile.
        if (!dir.endsWith("System Profile"))
            writeFile(home.path() + dir + "/Web Data", webData);
    }
    // The second Firefox profile has no search.json.mozlz4 and is not reported.
    QVERIFY(QDir().mkpath(home.path() + "/.mozilla/firefox/k2x.default-esr"));
    QVERIFY(QDir().mkpath(home.path() + "/.mozilla/firefox/empty.other"));
    writeFile(home.path() + "/.mozilla/firefox/k2x.default-esr/search.json.mozlz4",
              readFile(fixture("search.json.mozlz4")));
    // The Firefox caption comes from the Name in profiles.ini of the section whose Path is the
    // profile's folder.
    writeFile(home.path() + "/.mozilla/firefox/profiles.ini",
              "[Install4F96D1932A9F858E]\nDefault=k2x.default-esr\n\n"
              "[Profile1]\nName=other\nIsRelative=1\nPath=empty.other\n\n"
              "[Profile0]\nName=default-esr\nIsRelative=1\nPath=k2x.default-esr\nDefault=1\n\n"
              "[General]\nStartWithLastProfile=1\nVersion=2\n");
    QStringList found;
    for (const BrowserProfiles::Profile& p : BrowserProfiles::find(home.path()))
        found << p.caption() + u'|' + QDir(home.path()).relativeFilePath(p.file);
    // Chromium's profiles come first, then Brave, Vivaldi and Firefox; the google-chrome System
    // Profile, lacking Web Data, is absent.
    QCOMPARE(found,
             (QStringList{"Chromium (Default)|.config/chromium/Default/Web Data",
                          "Chromium (Profile 2)|.config/chromium/Profile 2/Web Data",
                          "Brave (Default)|.config/BraveSoftware/Brave-Browser/Default/Web Data",
                          "Vivaldi (Default)|.config/vivaldi/Default/Web Data",
                          "Firefox (default-esr)|.mozilla/firefox/k2x.default-esr/"
                          "search.json.mozlz4"}));
    // The Brave path gives Brave. The Firefox fixture, though outside any profile folder, gives
    // Firefox, and the OpenSearch file gives Imported.
    QCOMPARE(BrowserProfiles::browserOfFile(
                 home.path() + "/.config/BraveSoftware/Brave-Browser/Default/Web Data"),
             QString("Brave"));
    QCOMPARE(BrowserProfiles::browserOfFile(fixture("search.json.mozlz4")), QString("Firefox"));
    QCOMPARE(BrowserProfiles::browserOfFile(fixture("loopback-catalogue.xml")),
             QString("Imported"));
}

void TestEngineImport::importIntoACategory()
{
    QTemporaryDir program;
    ProgramFolder::setOverride(program.path());
    // The category already holds a disabled Google with another address, which must stay as it is.
    const QByteArray before = catalogueFile(
        {"THE WEB|Chromium|Google|http://old.example/?q=+|F|F", "THE WEB|Web|Alpha|T"});
    writeFile(program.filePath("engines.dat"), before);
    TDM dm;
    dm.LoadEngines();
    // The first three Chromium engines are DuckDuckGo, Google and Microsoft Bing.
    QList<ImportedEngine> picks = ChromiumEngines::read(fixture("Web Data")).engines.mid(0, 3);
    picks << OpenSearchDescription::read(fixture("loopback-catalogue.xml"));
    // Nothing is written before the import is applied.
    const EngineImportPlan::Plan planned =
        EngineImportPlan::plan(dm.SearchEnginesT, "THE WEB", "Chromium", picks);
    // Google counts as a double because its name is already in the category, whatever its address.
    QCOMPARE(planned.doubles, QStringList{"Google"});
    QCOMPARE(readFile(program.filePath("engines.dat")), before);
    QVERIFY(!QFile::exists(program.filePath("engprops.dat")));

    // apply writes the files: the double is skipped, and the other three are added after the
    // existing Google with Private and Enabled true. engines.dat.bak keeps the old file.
    const EngineImportPlan::Plan done = EngineImportPlan::apply(dm, "THE WEB", "Chromium", picks);
    QCOMPARE(done.doubles, QStringList{"Google"});
    QCOMPARE(done.added.size(), 3);
    QCOMPARE(readFile(program.filePath("engines.dat")),
             catalogueFile({"THE WEB|Chromium|Google|http://old.example/?q=+|F|F",
                            "THE WEB|Chromium|DuckDuckGo|https://duckduckgo.com/?q=+|T|T",
                            "THE WEB|Chromium|Microsoft Bing|https://www.bing.com/search?q=+|T|T",
                            "THE WEB|Chromium|Loopback Catalogue|http://127.0.0.1:8/find|T|T",
                            "THE WEB|Web|Alpha|T"}));
    QCOMPARE(readFile(program.filePath("engines.dat.bak")), before);
    // engprops.dat gets one line per added engine, ordered by engine name, with empty Parameters
    // for GET engines and the POST braces as %%7B and %%7D.
    QCOMPARE(readFile(program.filePath("engprops.dat")),
             QByteArray("\"Profile\",\"Category\",\"Engine\",\"Method\",\"Parameters\","
                        "\"InputEncoding\",\"Keyword\",\"Icon\",\r\n"
                        "\"THE WEB\",\"Chromium\",\"DuckDuckGo\",\"GET\",\"\",\"UTF-8\","
                        "\"duckduckgo.com\",\"https://duckduckgo.com/favicon.ico\",\r\n"
                        "\"THE WEB\",\"Chromium\",\"Loopback Catalogue\",\"POST\","
                        "\"text=%%7BsearchTerms%%7D&where=titles\",\"windows-1251\",\"\","
                        "\"http://127.0.0.1:8/favicon.ico\",\r\n"
                        "\"THE WEB\",\"Chromium\",\"Microsoft Bing\",\"GET\",\"\",\"UTF-8\","
                        "\"bing.com\",\"https://www.bing.com/favicon.ico\"\r\n"));
    // The same import again doubles nothing and adds nothing.
    const EngineImportPlan::Plan again = EngineImportPlan::apply(dm, "THE WEB", "Chromium", picks);
    // A second apply finds all four names already there and adds none, listing them in pick order.
    QCOMPARE(again.added.size(), 0);
    QCOMPARE(again.doubles,
             (QStringList{"DuckDuckGo", "Google", "Microsoft Bing", "Loopback Catalogue"}));
    // Clears the program folder override for later tests.
    ProgramFolder::setOverride(QString());
}

void TestEngineImport::openSearchFolderRoundTrip()
{
    QTemporaryDir program;
    ProgramFolder::setOverride(program.path());
    // Disco is in two MUSIC categories, and OTHER is another profile; only Shops' Disco and Tune
    // get properties below.
    writeFile(program.filePath("engines.dat"),
              catalogueFile({"MUSIC|Shops|Disco|http://disco.example/?q=+&x=a+b|F|T",
                             "MUSIC|Shops|Tune: best/new|http://tune.example/find|F|T",
                             "MUSIC|Web|Disco|http://disco.example/?q=+&x=a+b|F|T",
                             "MUSIC|Web|Plain|http://plain.example/s?q=+|F|F",
                             "OTHER|Shops|Else|http://else.example/?q=+|F|T"}));
    const QByteArray properties =
        "\"Profile\",\"Category\",\"Engine\",\"Method\",\"Parameters\",\"InputEncoding\","
        "\"Keyword\",\"Icon\",\r\n"
        "\"MUSIC\",\"Shops\",\"Disco\",\"GET\",\"\",\"UTF-8\",\"dd\","
        "\"http://disco.example/d.ico\",\r\n"
        "\"MUSIC\",\"Shops\",\"Tune: best/new\",\"POST\","
        "\"q=%%7BsearchTerms%%7D&lang=ru\",\"windows-1251\",\"tu\",\"\"\r\n";
    writeFile(program.filePath("engprops.dat"), properties);
    TDM dm;
    dm.LoadEngines();

    // The whole profile: Disco once, though two categories hold it.
    const QList<ImportedEngine> profile =
        OpenSearchFiles::catalogueEngines(dm.SearchEnginesT, dm.EngineProps, "MUSIC", QString());
    // Each engine appears once by name, in file order. Disco takes its Shops properties, and
    // Plain, having none, reads as GET with UTF-8.
    QCOMPARE(lines(profile),
             (QStringList{"Disco|http://disco.example/?q=+&x=a+b|GET|UTF-8|dd|"
                          "http://disco.example/d.ico|",
                          "Tune: best/new|http://tune.example/find|POST|windows-1251|tu||"
                          "q={searchTerms}&lang=ru",
                          "Plain|http://plain.example/s?q=+|GET|UTF-8|||"}));
    QTemporaryDir folder;
    writeFile(folder.filePath("Plain.xml"), "an older file of the user's");
    // exportTo writes one description per engine, named after it with : and / turned into _, and
    // adds (2) instead of overwriting a file already there.
    const QStringList written = OpenSearchFiles::exportTo(folder.path(), profile);
    QCOMPARE(written,
             (QStringList{folder.filePath("Disco.xml"), folder.filePath("Tune_ best_new.xml"),
                          folder.filePath("Plain (2).xml")}));
    QCOMPARE(readFile(folder.filePath("Plain.xml")), QByteArray("an older file of the user's"));

    // Read back: every engine as it was; the user's own file is named as not a description.
    const EngineImportResult back = OpenSearchFiles::readFolder(folder.path());
    // readFolder returns engines in file-name order: Disco, Plain (2), then Tune_ best_new.
    QCOMPARE(lines(back.engines),
             (QStringList{lines(profile).at(0), lines(profile).at(2), lines(profile).at(1)}));
    // Plain.xml, the user's file, is the one entry in leftOut, named by its path.
    QCOMPARE(back.leftOut.size(), 1);
    QVERIFY2(back.leftOut.first().startsWith(folder.filePath("Plain.xml") + ": "),
             qPrintable(back.leftOut.first()));

    // Imported into a new category, the engines search exactly as the ones they came from.
    EngineImportPlan::apply(dm, "OTHER", "Back", back.engines);
    // A fresh TDM reads the files apply wrote, so the check covers what is on disk, not what dm
    // holds.
    TDM fresh;
    fresh.LoadEngines();
    // The Back category of OTHER must give the same lines as the engines read from the folder.
    QCOMPARE(lines(OpenSearchFiles::catalogueEngines(fresh.SearchEnginesT, fresh.EngineProps,
                                                     "OTHER", "Back")),
             lines(back.engines));
    ProgramFolder::setOverride(QString());
}

QTEST_GUILESS_MAIN(TestEngineImport)
#include "tst_engineimport.moc"
