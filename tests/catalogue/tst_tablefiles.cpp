/*
 * Checks the engine table's two file forms against exact bytes: the quoted, comma-separated text
 * form of TableTextFormat and the tagged binary stream of TableBinaryFormat. It also checks the
 * UTF-8 scan that decides how text bytes are decoded. Each test builds a fresh TDM, fills or reads
 * its SearchEnginesT (or SetsT) table, then compares the written bytes or dumpTable's rows, where
 * "~" marks a null field and T/F the booleans. Data-driven slots get their rows from the matching
 * _data function through QTest's columns. Read failures arrive as AppError, which readError turns
 * into message text.
 */
#include "catalogue/CatalogueText.h"
#include "catalogue/DataModule.h"
#include "catalogue/TableBinaryFormat.h"
#include "catalogue/TableTextFormat.h"
#include "platform/AppError.h"
#include "support/TableDump.h"

#include <QTest>

namespace
{

// The first line of every text file written here; like every record line but the last it ends in a
// comma and CRLF. The reader takes the first line as this header and skips it.
const QByteArray Header =
    "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n";

// Builds a record with all six engine fields set but does not post it; callers add it with
// AppendAndPost. An empty string is stored as empty text, not null, and is written as two quotes.
MemTable::Record engine(const MemTable& t, const QString& profile, const QString& category,
                        const QString& name, const QString& url, bool priv, bool enabled)
{
    MemTable::Record r = t.NewRecord();
    t.SetText(r, EngineField::Profile, profile);
    t.SetText(r, EngineField::Category, category);
    t.SetText(r, EngineField::Engine, name);
    t.SetText(r, EngineField::URL, url);
    t.SetBoolean(r, EngineField::Private, priv);
    t.SetBoolean(r, EngineField::Enabled, enabled);
    return r;
}

// Runs one read and returns the AppError message, or a null QString when the read succeeds, which
// binaryRead's success rows match with QString(). Records read before an error stay in the table
// for the caller to inspect.
QString readError(MemTable& table, const QByteArray& data, bool binary)
{
    try {
        binary ? TableBinaryFormat::Read(table, data) : TableTextFormat::Read(table, data);
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestTableFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textWriteExact_data();
    void textWriteExact();
    void textRead_data();
    void textRead();
    void textRoundTrip();
    void textBooleanError();
    void binaryWriteExact_data();
    void binaryWriteExact();
    void binaryRead_data();
    void binaryRead();
    void binaryRoundTripSets();
    void fileScan_data();
    void fileScan();
    void binaryReadsWindows1252_data();
    void binaryReadsWindows1252();
};

// The writer escapes % as %%, line feed as %n and carriage return as %c, and doubles a quote. A
// null field is written as nothing between commas and empty text as two quotes. Records are joined
// by a comma and CRLF, so only the last line lacks the comma.
void TestTableFiles::textWriteExact_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty table: header only") << 0 << Header;
    QTest::newRow("one record: no trailing comma")
        << 1
        << Header +
               "\"THE WEB\",\"\",\"Go\"\"o,g%%le\",\"http://g/?q=+&a=%%n\",\"False\",\"True\"\r\n";
    QTest::newRow("two records: comma on all but the last")
        << 2
        << Header +
               "\"THE WEB\",\"\",\"Go\"\"o,g%%le\",\"http://g/?q=+&a=%%n\",\"False\",\"True\",\r\n"
               "\"THE WEB\",,,\"a%nb%cc\",,\"False\"\r\n";
}

void TestTableFiles::textWriteExact()
{
    QFETCH(int, records);
    QFETCH(QByteArray, expected);
    TDM dm;
    MemTable& t = dm.SearchEnginesT;
    if (records >= 1)
        t.AppendAndPost(engine(t, "THE WEB", "", "Go\"o,g%le", "http://g/?q=+&a=%n", false, true));
    // Record two sets only Profile, URL and Enabled, leaving Category, Engine and Private null,
    // which is why its line has bare commas where record one has quotes.
    if (records >= 2) {
        MemTable::Record r = t.NewRecord();
        t.SetText(r, EngineField::Profile, "THE WEB");
        t.SetText(r, EngineField::URL, "a\nb\rc");
        t.SetBoolean(r, EngineField::Enabled, false);
        t.AppendAndPost(r);
    }
    // Write returns the whole file as bytes, header included, so one comparison covers layout,
    // quoting and escaping.
    QCOMPARE(TableTextFormat::Write(t), expected);
}

// Each row is a whole file and the rows dumpTable should show afterwards, in the field order
// Profile, Category, Engine, URL, Private, Enabled.
void TestTableFiles::textRead_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");
    const QByteArray rec = "\"P\",\"C\",\"E\",\"U+\",\"False\",\"True\"";
    QTest::newRow("header only") << Header << QStringList{};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("one record") << Header + rec + "\r\n" << QStringList{"P|C|E|U+|F|T"};
    QTest::newRow("no final line break") << Header + rec << QStringList{"P|C|E|U+|F|T"};
    // Bare line feeds, empty lines, NUL bytes and stray carriage returns between records are
    // passed over. The comma ending a record line starts no seventh item.
    QTest::newRow("LF only, blank lines, NULs between lines")
        << "\n\n" + Header.chopped(2) + "\n\n\n" + rec + ",\n" + QByteArray("\0\0\r\r\n", 5) + rec
        << QStringList{"P|C|E|U+|F|T", "P|C|E|U+|F|T"};
    // The reader takes the first non-empty line as the header whatever it holds, so a file without
    // one loses its first record.
    QTest::newRow("missing header loses the first record") << rec + "\r\n" + rec + "\r\n"
                                                           << QStringList{"P|C|E|U+|F|T"};
    // An unquoted empty item reads as null and a pair of quotes as empty text: Category and URL
    // come out empty, the other four null.
    QTest::newRow("null versus empty text") << Header + ",\"\",,\"\",," << QStringList{"~||~||~|~"};
    QTest::newRow("fewer items: trailing fields stay null")
        << Header + "\"P\",\"C\",\"E\"" << QStringList{"P|C|E|~|~|~"};
    // Only quoted items give values: P, E and True have no quotes and stay null, and the quoted t
    // reads as true.
    QTest::newRow("unquoted items are passed over")
        << Header + "P,\"C\",E,\"U\",True,\"t\"" << QStringList{"~|C|~|U|~|T"};
    // Characters before an opening quote are dropped, so xx"P" still reads as P.
    QTest::newRow("text outside quotes is skipped")
        << Header + "xx\"P\",yy\"C\"" << QStringList{"P|C|~|~|~|~"};
    // A boolean is true or false when its text is a prefix of True or False in any case: t, Tr and
    // TRUE read as true, f, fA and FALSE as false, and an empty quoted value as null.
    QTest::newRow("boolean prefixes in any case")
        << Header +
               ",,,,\"t\",\"TRUE\"\r\n,,,,\"Tr\",\"f\"\r\n,,,,\"FALSE\",\"fA\"\r\n,,,,\"\",\"true\""
        << QStringList{"~|~|~|~|T|T", "~|~|~|~|T|F", "~|~|~|~|F|F", "~|~|~|~|~|T"};
    QTest::newRow("quoted empty booleans are null")
        << Header + "\"P\",,,,\"\",\"\"" << QStringList{"P|~|~|~|~|~"};
    // Bytes that are no UTF-8 make the whole file Windows-1252: the valid-looking C3 A9 too.
    QTest::newRow("a file that is not UTF-8 is Windows-1252")
        << Header + "\"\xFF\xFE\xC3(\xE9\",\"\x80\x81\x8D\x8F\x90\x9D\x9F\",\"\xC3\xA9\x93q\x94\""
        << QStringList{QStringLiteral("\u00FF\u00FE\u00C3(\u00E9|\u20AC\u0081\u008D\u008F\u0090"
                                      "\u009D\u0178|\u00C3\u00A9\u201Cq\u201D|~|~|~")};
    QTest::newRow("a UTF-8 file stays UTF-8")
        << Header + "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""
        << QStringList{QStringLiteral("\u00E9\u20AC\U0001F600|~|~|~|~|~")};
    // Inside quotes a doubled quote gives one quote and commas are kept. %% gives %, %n a line
    // feed and %c a carriage return, while %0 ends the value there, so the z after it is lost.
    QTest::newRow("doubled quotes, commas, escapes")
        << Header + "\"a\"\"b\",\"c,d\",\"50%% %n\",\"x%cy%0z\""
        << QStringList{"a\"b|c,d|50% \n|x\ry|~|~"};
    // When the closing quote never comes, the value keeps ab and the quote from the doubled pair,
    // and the unterminated cd is dropped.
    QTest::newRow("unclosed quote keeps what came before")
        << Header + "\"P\",\"ab\"\"cd" << QStringList{"P|ab\"|~|~|~|~"};
    // An item with no quote that runs to the line's end behaves differently by position: xy before
    // CRLF gives an empty Category, while x as the file's last bytes leaves Category null.
    QTest::newRow("text running into the last character gives a zero-length value")
        << Header + "\"P\",xy\r\n\"Q\",x" << QStringList{"P||~|~|~|~", "Q|~|~|~|~|~"};
    QTest::newRow("items after the last field are ignored")
        << Header + rec + ",\"extra\",\"more\"" << QStringList{"P|C|E|U+|F|T"};
    QTest::newRow("unknown escapes stay as they are")
        << Header + "\"a%xb%\"" << QStringList{"a%xb%|~|~|~|~|~"};
    // 9000 URL characters carry the line past one 8192-byte read chunk. The next record still
    // reads intact, and only the first 1000 characters of the URL are kept.
    QByteArray longUrl(9000, 'u');
    QTest::newRow("a line across the 8192-byte chunk boundary")
        << Header + "\"P\",\"C\",\"E\",\"" + longUrl + "\"\r\n" + rec
        << QStringList{"P|C|E|" + QString(1000, u'u') + "|~|~", "P|C|E|U+|F|T"};
    // Loading sorts the rows: both a rows come before the b rows, the empty Category before y, and
    // the two b|x rows keep their file order, 1 then 3.
    QTest::newRow("sorted on load, equal keys keep file order")
        << Header +
               "\"b\",\"x\",\"1\"\r\n\"a\",\"y\",\"2\"\r\n\"b\",\"x\",\"3\"\r\n\"a\",\"\",\"4\"\r\n"
        << QStringList{"a||4|~|~|~", "a|y|2|~|~|~", "b|x|1|~|~|~", "b|x|3|~|~|~"};
}

void TestTableFiles::textRead()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    TDM dm;
    TableTextFormat::Read(dm.SearchEnginesT, file);
    QCOMPARE(dumpTable(dm.SearchEnginesT), expected);
}

// Writes values that need every quoting and escape rule, reads them into a second TDM and expects
// identical rows, so writer and reader must stay exact inverses.
void TestTableFiles::textRoundTrip()
{
    TDM dm;
    MemTable& t = dm.SearchEnginesT;
    QString url = "https://x/?a=+&b=+";
    // The 18-character start plus 982 plus signs makes exactly 1000 characters, the length the
    // chunk-boundary row of textRead cuts longer URLs to.
    url += QString(1000 - url.size(), u'+');
    t.AppendAndPost(engine(t, "Ünï \"cödé\"", "Ca,t", "50% \"off\", now", url, true, false));
    // The second record has an empty, not null, Profile and four null fields, so the round trip
    // must keep null and empty apart.
    MemTable::Record partial = t.NewRecord();
    t.SetText(partial, EngineField::Profile, "");
    t.SetText(partial, EngineField::Engine, "x\r\ny");
    t.AppendAndPost(partial);
    const QStringList before = dumpTable(t);
    TDM other;
    TableTextFormat::Read(other.SearchEnginesT, TableTextFormat::Write(t));
    QCOMPARE(dumpTable(other.SearchEnginesT), before);
    // Row 1 holds the long URL; its size shows that exactly 1000 characters come back uncut.
    QCOMPARE(other.SearchEnginesT.AsString(1, EngineField::URL).size(), 1000);
}

// A value that starts like neither True nor False stops the read with an AppError naming the value
// and its field.
void TestTableFiles::textBooleanError()
{
    TDM dm;
    const QByteArray file =
        Header + "\"A\",,,,\"t\",\"t\"\r\n\"B\",,,,\"Yes\",\"t\"\r\n\"C\",,,,\"t\",\"t\"\r\n";
    QCOMPARE(readError(dm.SearchEnginesT, file, false),
             QString("'Yes' is not a valid boolean value for field 'Private'"));
    // The records before the bad line stay; the bad record itself is dropped, not half-filled.
    QCOMPARE(dumpTable(dm.SearchEnginesT), QStringList{"A|~|~|~|T|T"});
}

// Only the URL's length changes between rows. Up to 255 bytes it is written as one tag byte and a
// one-byte length. From 256 on it takes another tag and a four-byte length, lowest byte first: 00
// 01 00 00 for 256.
void TestTableFiles::binaryWriteExact_data()
{
    QTest::addColumn<int>("urlLength");
    QTest::addColumn<QByteArray>("urlBytes");
    QTest::newRow("short URL") << 3 << QByteArray("\x06\x03uuu", 5);
    QTest::newRow("255 characters: short tag")
        << 255 << QByteArray("\x06\xff", 2) + QByteArray(255, 'u');
    QTest::newRow("256 characters: long tag")
        << 256 << QByteArray("\x0c\x00\x01\x00\x00", 5) + QByteArray(256, 'u');
}

void TestTableFiles::binaryWriteExact()
{
    QFETCH(int, urlLength);
    QFETCH(QByteArray, urlBytes);
    TDM dm;
    MemTable& t = dm.SearchEnginesT;
    // An empty table writes only the seven-byte start and the zero byte that ends the list.
    QCOMPARE(TableBinaryFormat::Write(t), QByteArray("TPF0\x01\x00\x01\x00", 8));
    t.AppendAndPost(engine(t, "THE WEB", "", "Go", QString(urlLength, u'u'), false, true));
    // One record is its four texts in field order, each with tag and length, the empty Category as
    // a zero length. Then comes one byte each for Private and Enabled, 0x08 here for false and
    // 0x09 for true, and a final zero byte.
    const QByteArray expected = QByteArray("TPF0\x01\x00\x01", 7) + "\x06\x07THE WEB" +
                                QByteArray("\x06\x00", 2) + "\x06\x02Go" + urlBytes + "\x08\x09" +
                                QByteArray(1, '\0');
    QCOMPARE(TableBinaryFormat::Write(t), expected);
    TDM other;
    TableBinaryFormat::Read(other.SearchEnginesT, expected);
    // Reading the written bytes back must give the same rows, so writer and reader agree on both
    // length forms.
    QCOMPARE(dumpTable(other.SearchEnginesT), dumpTable(t));
}

// Each row is a file, the message readError should return (null for success) and how many records
// the table holds afterwards.
void TestTableFiles::binaryRead_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("records");
    const QByteArray start("TPF0\x01\x00\x01", 7);
    // One record: the one-character texts P, C, E and U, then the booleans false and true, 14
    // bytes in all.
    const QByteArray rec = QByteArray("\x06\x01P\x06\x01"
                                      "C\x06\x01"
                                      "E\x06\x01U\x08\x09",
                                      14);
    QTest::newRow("empty table") << start + QByteArray(1, '\0') << QString() << 0;
    QTest::newRow("wrong signature")
        << QByteArray("TPF1\x01\x00\x01\x00", 8) << "Invalid stream format" << 0;
    QTest::newRow("too short for a signature") << QByteArray("TP") << "Invalid stream format" << 0;
    QTest::newRow("no list tag") << QByteArray("TPF0\x02", 5) << "Invalid property value" << 0;
    QTest::newRow("field definitions are refused") << QByteArray("TPF0\x01\x06\x03"
                                                                 "abc",
                                                                 10)
                                                   << "Invalid property value" << 0;
    // With the list's closing zero byte missing, both complete records stay in the table and the
    // error still reports the cut.
    QTest::newRow("final end of list missing") << start + rec + rec << "Stream read error" << 2;
    // Seven bytes of the second record reach only into its third text; the first record is kept
    // and the partial one is not.
    QTest::newRow("cut inside a record") << start + rec + rec.left(7) << "Stream read error" << 1;
    QTest::newRow("text without its tag")
        << start + QByteArray("\x09", 1) << "Invalid property value" << 0;
    // A four-byte length near the largest signed 32-bit value, with three bytes behind it, gives
    // the same read error as a cut file and adds no record.
    QTest::newRow("huge length in a small file") << start + QByteArray("\x0c\xff\xff\xff\x7f"
                                                                       "abc",
                                                                       8)
                                                 << "Stream read error" << 0;
    // Private gets the byte 0x01 and reads false, since only 0x09 reads true. After the list's
    // zero byte the trailing junk is not read.
    QTest::newRow("any byte but 0x09 reads false, trailing bytes ignored")
        << start + rec.left(12) + "\x01\x09" + QByteArray(1, '\0') + "junk" << QString() << 1;
}

// Each row gives bytes, whether scan and isValidUtf8 should both call them UTF-8, and how many
// line feeds scan counts over the whole input.
void TestTableFiles::fileScan_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<int>("lineFeeds");
    QTest::newRow("empty") << QByteArray() << true << 0;
    // Six line feeds, the CRLF counting as one, placed so that some fall at the start or end of
    // eight-byte words.
    QTest::newRow("LFs across eight-byte words")
        << QByteArray("ab\ncdefgh\n\n\r\nijklmnop\nq\n") << true << 6;
    QTest::newRow("two to four bytes")
        << QByteArray("\xC3\xA9\n\xE2\x82\xAC\n\xF0\x9F\x98\x80\n") << true << 3;
    // The first invalid byte makes the file Windows-1252, yet counting goes on to the end and
    // finds all four line feeds.
    QTest::newRow("Windows-1252: LFs counted past the first fault")
        << QByteArray("\n\xE9\n\x80\x93\nabcdefghijklmnop\n\xFF") << false << 4;
    // Overlong forms, UTF-16 surrogates and code points above U+10FFFF each make the input not
    // UTF-8, though their bytes have the right lead and continuation shapes.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << false << 0;
    QTest::newRow("overlong of three") << QByteArray("\xE0\x80\xAF") << false << 0;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false << 0;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false << 0;
    // A sequence cut off by the end of the input fails the check, and the line feed before it
    // still counts.
    QTest::newRow("cut off at the end") << QByteArray("x\n\xE2\x82") << false << 1;
    QTest::newRow("continuation byte alone") << QByteArray("\x80\n") << false << 1;
}

void TestTableFiles::fileScan()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, utf8);
    QFETCH(int, lineFeeds);
    const CatalogueText::FileScan scan = CatalogueText::scan(file);
    QCOMPARE(scan.encoding == CatalogueText::Encoding::Utf8, utf8);
    QCOMPARE(scan.lineFeeds, qsizetype(lineFeeds));
    // isValidUtf8 must agree with scan's encoding on every row.
    QCOMPARE(CatalogueText::isValidUtf8(file), utf8);
}

// Each row is the records part of a binary file, the rows expected after reading it, and that
// record's line when the table is then written as text.
void TestTableFiles::binaryReadsWindows1252_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QByteArray>("written"); // the record's line in engines.dat
    // One engine record: Profile, Category, Engine and URL texts, then Private and Enabled.
    QTest::newRow("one text not UTF-8 makes every text Windows-1252")
        << QByteArray("\x06\x02\xC3\xA9\x06\x00\x06\x05\xFF\xFE\xC3(\xE9\x06\x02\x80\x81\x08\x09",
                      19)
        << QStringList{QStringLiteral("\u00C3\u00A9||\u00FF\u00FE\u00C3(\u00E9|\u20AC\u0081|F|T")}
        << QByteArray("\"\xC3\x83\xC2\xA9\",\"\",\"\xC3\xBF\xC3\xBE\xC3\x83(\xC3\xA9\","
                      "\"\xE2\x82\xAC\xC2\x81\",\"False\",\"True\"\r\n");
    QTest::newRow("all texts UTF-8")
        << QByteArray("\x06\x02\xC3\xA9\x06\x00\x06\x00\x06\x03\xE2\x82\xAC\x08\x09", 15)
        << QStringList{QStringLiteral("\u00E9|||\u20AC|F|T")}
        << QByteArray("\"\xC3\xA9\",\"\",\"\",\"\xE2\x82\xAC\",\"False\",\"True\"\r\n");
}

void TestTableFiles::binaryReadsWindows1252()
{
    QFETCH(QByteArray, records);
    QFETCH(QStringList, expected);
    QFETCH(QByteArray, written);
    TDM dm;
    TableBinaryFormat::Read(dm.SearchEnginesT,
                            QByteArray("TPF0\x01\x00\x01", 7) + records + QByteArray(1, '\0'));
    QCOMPARE(dumpTable(dm.SearchEnginesT), expected);
    QCOMPARE(TableTextFormat::Write(dm.SearchEnginesT), Header + written);
}

// Both the message and the record count are checked, so each row also shows what a failed read
// leaves behind.
void TestTableFiles::binaryRead()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    QFETCH(int, records);
    TDM dm;
    QCOMPARE(readError(dm.SearchEnginesT, file, true), error);
    QCOMPARE(dm.SearchEnginesT.RecordCount(), records);
}

// Runs the binary writer and reader on SetsT, a table laid out differently from the engines.
void TestTableFiles::binaryRoundTripSets()
{
    TDM dm;
    MemTable& s = dm.SetsT;
    MemTable::Record r = s.NewRecord();
    s.SetText(r, SetField::Set, "News");
    // 300 copies of é are 600 UTF-8 bytes, past 255, so the URL takes the long length form.
    s.SetText(r, SetField::URL, QString(300, u'é'));
    s.SetBoolean(r, SetField::Enabled, true);
    s.AppendAndPost(r);
    // The expected size is the 7-byte start, News as 2 + 4, an empty text as 2, the URL as a
    // 5-byte prefix plus 600 bytes, one boolean byte and the closing zero byte.
    const QByteArray bytes = TableBinaryFormat::Write(s);
    // The calculated field is not stored: 3 texts and one boolean per record.
    QCOMPARE(bytes.size(), 7 + (2 + 4) + 2 + (5 + 600) + 1 + 1);
    TDM other;
    TableBinaryFormat::Read(other.SetsT, bytes);
    QCOMPARE(dumpTable(other.SetsT), QStringList{"News||" + QString(300, u'é') + "|T"});
}

QTEST_GUILESS_MAIN(TestTableFiles)
#include "tst_tablefiles.moc"
