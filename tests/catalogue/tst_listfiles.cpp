/*
 * Tests the list-file layer. It covers CommaCount and CommaItem splitting comma lists, RowList
 * lookup and sorting, ShowSetSites pairing a set's names with its addresses, and the readers and
 * writers of the public and private site and set lists. init makes a fresh QTemporaryDir the
 * program folder for each case, so siteListPath and setListPath point into it. cleanup clears the
 * override and restores write access before the folder is removed. A site file holds a name line
 * and an address line per entry; a set file holds a name, a comma list of site names and a comma
 * list of addresses. The last two cases check the data files shipped with the program.
 */
#include "catalogue/Collation.h"
#include "catalogue/ListFiles.h"
#include "catalogue/RowList.h"
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>

namespace
{

using Rows = QList<QStringList>;

// A row as one list: the caption first, then its sub-items.
Rows rowsOf(const RowList& list)
{
    Rows rows;
    for (const RowList::Row& row : list)
        rows.append(QStringList{row.caption} + row.subItems);
    return rows;
}

// The inverse of rowsOf: the first item becomes the caption and the rest the sub-items. Every row
// needs at least one item for first() to work.
RowList listOf(const Rows& rows)
{
    RowList list;
    for (const QStringList& row : rows)
        list.append(row.first(), row.mid(1));
    return list;
}

// A missing or unreadable file reads as empty instead of failing the test.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Edition names passed as status. Each row's last sub-item is its edition.
const QString pub = QStringLiteral("public");
const QString priv = QStringLiteral("private");

} // namespace

class TestListFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void commaCount_data();
    void commaCount();
    void commaItem_data();
    void commaItem();
    void commaItemsRebuildTheList_data();
    void commaItemsRebuildTheList();

    void findLastCaption_data();
    void findLastCaption();
    void sortByCaptionIsStable();

    void showSetSites_data();
    void showSetSites();

    void loadSites_data();
    void loadSites();
    void loadSets_data();
    void loadSets();
    void missingOrUnreadableFileReadsAsEmpty_data();
    void missingOrUnreadableFileReadsAsEmpty();

    void saveSites_data();
    void saveSites();
    void saveSets_data();
    void saveSets();
    void savedListsReadBackUnchanged();
    void windows1252ListIsSavedAsUtf8();
    void writersRefuseControlCharacters_data();
    void writersRefuseControlCharacters();
    void entryInBothEditionsIsReadOnce();
    void saveFailureKeepsTheOldFile_data();
    void saveFailureKeepsTheOldFile();
    void removalFailureIsReported();

    void shippedSitesAndSets();
    void shippedCatalogue();

private:
    std::optional<QTemporaryDir> m_dir;
};

void TestListFiles::init()
{
    // emplace destroys any folder left from an earlier case and makes a new one.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    ProgramFolder::setOverride(m_dir->path());
}

void TestListFiles::cleanup()
{
    ProgramFolder::setOverride(QString());
    // Some cases leave the folder read-only, which would stop its removal, so write access is
    // restored first.
    if (m_dir)
        QFile::setPermissions(m_dir->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
}

void TestListFiles::commaCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one item") << "a" << 1;
    QTest::newRow("two items") << "a,b" << 2;
    // The count is the number of commas plus one for any nonempty text, and 0 only for empty text.
    // "," therefore holds two empty items.
    QTest::newRow("only a comma") << "," << 2;
    QTest::newRow("leading comma") << ",a" << 2;
    QTest::newRow("trailing comma") << "a," << 2;
    QTest::newRow("empty middle item") << "a,,b" << 3;
    QTest::newRow("space is an item") << " " << 1;
}

void TestListFiles::commaCount()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(CommaCount(text), count);
}

void TestListFiles::commaItem_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("item");
    QTest::newRow("first") << 0 << "a,b,c"
                           << "a";
    QTest::newRow("middle") << 1 << "a,b,c"
                            << "b";
    QTest::newRow("last") << 2 << "a,b,c"
                          << "c";
    // The index is clamped instead of rejected: past the end gives the last item and a negative
    // index gives the first. Empty text gives an empty item for any index.
    QTest::newRow("past the end gives the last") << 5 << "a,b,c"
                                                 << "c";
    QTest::newRow("negative gives the first") << -1 << "a,b,c"
                                              << "a";
    QTest::newRow("empty middle item") << 1 << "a,,b"
                                       << "";
    QTest::newRow("after the empty item") << 2 << "a,,b"
                                          << "b";
    QTest::newRow("empty text, index 0") << 0 << ""
                                         << "";
    QTest::newRow("empty text, index 3") << 3 << ""
                                         << "";
    QTest::newRow("no comma") << 0 << "abc"
                              << "abc";
    QTest::newRow("no comma, past the end") << 4 << "abc"
                                            << "abc";
    QTest::newRow("only a comma, first") << 0 << ","
                                         << "";
    QTest::newRow("only a comma, second") << 1 << ","
                                          << "";
    QTest::newRow("trailing comma, past the end") << 7 << "a,b,"
                                                  << "";
    // Items are not trimmed, so surrounding spaces stay.
    QTest::newRow("spaces kept") << 1 << "a, b ,c"
                                 << " b ";
}

void TestListFiles::commaItem()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, item);
    QCOMPARE(CommaItem(index, text), item);
}

void TestListFiles::commaItemsRebuildTheList_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("three") << "a,b,c";
    QTest::newRow("empty items") << ",a,,b,";
    QTest::newRow("addresses") << "https://one.example/?q=1,http://two.example/x y,ftp://three";
    QTest::newRow("non-ASCII") << QStringLiteral("Zürich,東京,Łódź");
}

void TestListFiles::commaItemsRebuildTheList()
{
    QFETCH(QString, text);
    QStringList items;
    // Joining the items with commas must rebuild the text exactly, including empty items and
    // non-ASCII text.
    for (int i = 0; i < CommaCount(text); ++i)
        items.append(CommaItem(i, text));
    QCOMPARE(items.join(u','), text);
}

void TestListFiles::findLastCaption_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("index");
    const QStringList captions{"b", "a", "b", "c", ""};
    QTest::newRow("last of two") << captions << "b" << 2;
    QTest::newRow("single") << captions << "a" << 1;
    // The match is exact and case-sensitive. The highest index wins, -1 means no match, and an
    // empty caption is found like any other.
    QTest::newRow("at the end") << captions << "" << 4;
    QTest::newRow("case differs") << captions << "B" << -1;
    QTest::newRow("prefix only") << QStringList{"abc"} << "ab" << -1;
    QTest::newRow("empty list") << QStringList{} << "a" << -1;
}

void TestListFiles::findLastCaption()
{
    QFETCH(QStringList, captions);
    QFETCH(QString, caption);
    QFETCH(int, index);
    RowList list;
    for (const QString& c : captions)
        list.append(c, {});
    QCOMPARE(list.findLastCaption(caption), index);
}

void TestListFiles::sortByCaptionIsStable()
{
    RowList list;
    const QStringList captions{"pear", "apple", "pear", "fig", "apple", "pear"};
    // Each row's sub-item is its input position, so the result shows that equal captions keep
    // their input order.
    for (int i = 0; i < captions.size(); ++i)
        list.append(captions.at(i), {QString::number(i)});
    list.sortByCaption();
    QCOMPARE(rowsOf(list), (Rows{{"apple", "1"},
                                 {"apple", "4"},
                                 {"fig", "3"},
                                 {"pear", "0"},
                                 {"pear", "2"},
                                 {"pear", "5"}}));
    // Neighbouring captions must also be in collation order.
    for (int i = 1; i < list.count(); ++i)
        QVERIFY(collateCompare(list.at(i - 1).caption, list.at(i).caption) <= 0);
}

void TestListFiles::showSetSites_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("addresses");
    QTest::addColumn<Rows>("rows");
    QTest::newRow("fewer addresses than names")
        << "a,b,c"
        << "x,y" << Rows{{"a", "x", pub}, {"b", "y", pub}, {"c", "y", pub}};
    QTest::newRow("sorted by name")
        << "cherry,apple,banana"
        << "1,2,3" << Rows{{"apple", "2", pub}, {"banana", "3", pub}, {"cherry", "1", pub}};
    QTest::newRow("equal names keep their order")
        << "b,a,b"
        << "1,2,3" << Rows{{"a", "2", pub}, {"b", "1", pub}, {"b", "3", pub}};
    QTest::newRow("no addresses") << "a,b"
                                  << "" << Rows{{"a", "", pub}, {"b", "", pub}};
    QTest::newRow("more addresses than names") << "a"
                                               << "x,y,z" << Rows{{"a", "x", pub}};
    // The address of A held a comma: B gets its tail, every later site its predecessor's address.
    QTest::newRow("address with a comma")
        << "a,b,c,d"
        << "u1,tail,u2,u3,u4"
        << Rows{{"a", "u1", pub}, {"b", "tail", pub}, {"c", "u2", pub}, {"d", "u3", pub}};
    QTest::newRow("no names") << ""
                              << "x" << Rows{};
}

void TestListFiles::showSetSites()
{
    QFETCH(QString, names);
    QFETCH(QString, addresses);
    QFETCH(Rows, rows);
    RowList list;
    // ShowSetSites clears the list first, so the old row never appears in the result.
    list.append("old row", {"old address", priv});
    ShowSetSites(pub, names, addresses, list);
    QCOMPARE(rowsOf(list), rows);
}

void TestListFiles::loadSites_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("rows");
    const Rows two{{"N1", "U1"}, {"N2", "U2"}};
    QTest::newRow("CR LF after every line") << QByteArray("N1\r\nU1\r\nN2\r\nU2\r\n") << two;
    QTest::newRow("no line break at the end") << QByteArray("N1\r\nU1\r\nN2\r\nU2") << two;
    QTest::newRow("LF only") << QByteArray("N1\nU1\nN2\nU2\n") << two;
    QTest::newRow("mixed line ends") << QByteArray("N1\r\nU1\nN2\nU2\r\n") << two;
    // A site record needs both a name and an address line. A name with no address line after it is
    // dropped, but the final line break may be missing.
    QTest::newRow("last name without line break")
        << QByteArray("N1\r\nU1\r\nN2") << Rows{{"N1", "U1"}};
    QTest::newRow("record cut off after its name")
        << QByteArray("N1\r\nU1\r\nN2\r\n") << Rows{{"N1", "U1"}};
    QTest::newRow("empty file") << QByteArray() << Rows{};
    // A single line break is one empty name with no address, so there is no record. Two line
    // breaks make one record with both texts empty.
    QTest::newRow("only a line break") << QByteArray("\r\n") << Rows{};
    QTest::newRow("empty name and address") << QByteArray("\r\n\r\n") << Rows{{"", ""}};
    // The writers refuse control characters, so the readers give none: a row read can be saved.
    QTest::newRow("lone CR reads as a space")
        << QByteArray("N\r1\r\nU\r\r\n") << Rows{{"N 1", "U "}};
    // Each control character reads as one space. The bytes C2 85 are the UTF-8 form of U+0085, a
    // C1 control.
    QTest::newRow("tab and other control characters read as spaces")
        << QByteArray("N\t1\x01\r\nU\x7f\xc2\x85\r\n") << Rows{{"N 1 ", "U  "}};
    QTest::newRow("UTF-8")
        << QByteArray("Caf\xc3\xa9 \xe2\x9c\x93\r\nhttps://example.org/\xc3\xbc\r\n")
        << Rows{{QStringLiteral("Café ✓"), QStringLiteral("https://example.org/ü")}};
    // One line that is not UTF-8 makes the whole file Windows-1252, its first line too. 0x8D has
    // no character there: it stays the control character U+008D, which reads as a space.
    QTest::newRow("Windows-1252") << QByteArray("\xC3\xA9\r\nhttps://example.org/\xFC\r\n\x93"
                                                "Caf\xE9\x94 \x80\x8D\r\nx\r\n")
                                  << Rows{{QStringLiteral("\u00C3\u00A9"),
                                           QStringLiteral("https://example.org/\u00FC")},
                                          {QStringLiteral("\u201CCaf\u00E9\u201D \u20AC "), "x"}};
    const QByteArray longName(5000, 'x');
    // Long lines are read whole, and the records after them are not shifted.
    QTest::newRow("5000-character line")
        << longName + "\r\nU1\r\nN2\r\nU2\r\n"
        << Rows{{QString::fromLatin1(longName), "U1"}, {"N2", "U2"}};
    const QByteArray line999(999, 'y');
    QTest::newRow("999-character address")
        << "N1\r\n" + line999 + "\r\nN2\r\nU2\r\n"
        << Rows{{"N1", QString::fromLatin1(line999)}, {"N2", "U2"}};
}

void TestListFiles::loadSites()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    // Both editions read the same way. LoadSites keeps the rows already in the list, adds after
    // them and tags each new row with the status.
    for (const QString& status : {pub, priv}) {
        QVERIFY(writeFile(siteListPath(status), bytes));
        RowList list;
        list.append("kept", {"kept address", "other"});
        LoadSites(status, list);
        Rows expected{{"kept", "kept address", "other"}};
        for (const QStringList& row : rows)
            expected.append(row + QStringList{status});
        QCOMPARE(rowsOf(list), expected);
    }
    QCOMPARE(QFileInfo(siteListPath(priv)).fileName(), QStringLiteral("sitespriv.inf"));
    QCOMPARE(QFileInfo(siteListPath(pub)).fileName(), QStringLiteral("sitespub.inf"));
}

void TestListFiles::loadSets_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("rows");
    const Rows two{{"S1", "a,b", "x,y"}, {"S2", "", ""}};
    QTest::newRow("CR LF after every line")
        << QByteArray("S1\r\na,b\r\nx,y\r\nS2\r\n\r\n\r\n") << two;
    // Without a final line break, the last set is still kept when all three of its lines are
    // present.
    QTest::newRow("no line break at the end")
        << QByteArray("S1\r\na,b\r\nx,y\r\nS2\r\nn\r\nu") << Rows{two.at(0), {"S2", "n", "u"}};
    QTest::newRow("LF only") << QByteArray("S1\na,b\nx,y\nS2\n\n\n") << two;
    QTest::newRow("last name without line break")
        << QByteArray("S1\r\na,b\r\nx,y\r\nS2") << Rows{two.at(0)};
    // A set needs all three lines. Any shorter tail is dropped, including one cut inside the names
    // line.
    QTest::newRow("cut off after the name")
        << QByteArray("S1\r\na,b\r\nx,y\r\nS2\r\n") << Rows{two.at(0)};
    QTest::newRow("cut off after the names")
        << QByteArray("S1\r\na,b\r\nx,y\r\nS2\r\nn\r\n") << Rows{two.at(0)};
    QTest::newRow("cut off in the names line")
        << QByteArray("S1\r\na,b\r\nx,y\r\nS2\r\nn") << Rows{two.at(0)};
    QTest::newRow("empty file") << QByteArray() << Rows{};
    // 0xE9 and 0xFC are not valid UTF-8 here, so the file reads as Windows-1252.
    QTest::newRow("Windows-1252") << QByteArray("Caf\xE9\r\n\xE9,b\r\nhttp://\xFC,y\r\n")
                                  << Rows{{QStringLiteral("Caf\u00E9"), QStringLiteral("\u00E9,b"),
                                           QStringLiteral("http://\u00FC,y")}};
    const QByteArray longNames(5000, 'n');
    QTest::newRow("5000-character line")
        << "S1\r\n" + longNames + "\r\nx\r\nS2\r\n\r\n\r\n"
        << Rows{{"S1", QString::fromLatin1(longNames), "x"}, two.at(1)};
}

void TestListFiles::loadSets()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    for (const QString& status : {pub, priv}) {
        QVERIFY(writeFile(setListPath(status), bytes));
        RowList list;
        QStringList combo{"kept"};
        // Given a combo, LoadSets adds each set's name after the entries already there. With
        // nullptr it skips that and reads the same rows.
        LoadSets(status, list, &combo);
        Rows expected;
        QStringList expectedCombo{"kept"};
        for (const QStringList& row : rows) {
            expected.append(row + QStringList{status});
            expectedCombo.append(row.first());
        }
        QCOMPARE(rowsOf(list), expected);
        QCOMPARE(combo, expectedCombo);

        RowList withoutCombo;
        LoadSets(status, withoutCombo, nullptr);
        QCOMPARE(rowsOf(withoutCombo), expected);
    }
    QCOMPARE(QFileInfo(setListPath(priv)).fileName(), QStringLiteral("setspriv.inf"));
    QCOMPARE(QFileInfo(setListPath(pub)).fileName(), QStringLiteral("setspub.inf"));
}

void TestListFiles::missingOrUnreadableFileReadsAsEmpty_data()
{
    QTest::addColumn<bool>("asFolder");
    QTest::newRow("missing") << false;
    QTest::newRow("a folder in its place") << true;
}

void TestListFiles::missingOrUnreadableFileReadsAsEmpty()
{
    QFETCH(bool, asFolder);
    for (const QString& status : {pub, priv}) {
        if (asFolder) {
            // Folders made at the files' paths, so opening them as files fails.
            QVERIFY(QDir().mkpath(siteListPath(status)));
            QVERIFY(QDir().mkpath(setListPath(status)));
        }
        RowList sites;
        sites.append("kept", {"u", status});
        LoadSites(status, sites);
        // An unreadable file adds nothing and throws nothing, so existing rows and combo entries
        // stay.
        QCOMPARE(rowsOf(sites), (Rows{{"kept", "u", status}}));

        RowList sets;
        QStringList combo{"kept"};
        LoadSets(status, sets, &combo);
        QCOMPARE(sets.count(), 0);
        QCOMPARE(combo, QStringList{"kept"});
    }
}

void TestListFiles::saveSites_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("status");
    QTest::addColumn<std::optional<QByteArray>>("bytes"); // nullopt: the file is gone
    const Rows mixed{{"P1", "https://p1.example/", priv},
                     {"Q", "https://q.example/", pub},
                     {"P2", "https://p2.example/", priv}};
    // Only rows whose last sub-item matches the status are written, in list order, each as a name
    // line and an address line ending in CR LF.
    QTest::newRow("private rows in list order")
        << mixed << priv
        << std::optional(QByteArray("P1\r\nhttps://p1.example/\r\nP2\r\nhttps://p2.example/\r\n"));
    QTest::newRow("public rows") << mixed << pub
                                 << std::optional(QByteArray("Q\r\nhttps://q.example/\r\n"));
    // When no row belongs to the edition, the file is deleted rather than left empty.
    QTest::newRow("no private row removes the file")
        << Rows{{"Q", "u", pub}} << priv << std::optional<QByteArray>();
    QTest::newRow("no public row removes the file")
        << Rows{{"P", "u", priv}} << pub << std::optional<QByteArray>();
    QTest::newRow("empty list removes the file") << Rows{} << pub << std::optional<QByteArray>();
    // A row with empty texts still writes both of its line breaks.
    QTest::newRow("empty texts still make a record")
        << Rows{{"", "", pub}} << pub << std::optional(QByteArray("\r\n\r\n"));
    QTest::newRow("UTF-8") << Rows{{QStringLiteral("Météo ☀"), QStringLiteral("https://例え.jp/"),
                                    pub}}
                           << pub
                           << std::optional(QByteArray("M\xc3\xa9t\xc3\xa9o \xe2\x98\x80\r\n"
                                                       "https://\xe4\xbe\x8b\xe3\x81\x88.jp/\r\n"));
}

void TestListFiles::saveSites()
{
    QFETCH(Rows, rows);
    QFETCH(QString, status);
    QFETCH(std::optional<QByteArray>, bytes);
    const QString other = status == pub ? priv : pub;
    QVERIFY(writeFile(siteListPath(status), "OLD\r\nold\r\n"));
    QVERIFY(writeFile(siteListPath(other), "OTHER\r\nother\r\n"));

    SaveSites(status, listOf(rows));

    QCOMPARE(QFile::exists(siteListPath(status)), bytes.has_value());
    if (bytes)
        QCOMPARE(readFile(siteListPath(status)), *bytes);
    // The other edition's file is never touched.
    QCOMPARE(readFile(siteListPath(other)), QByteArray("OTHER\r\nother\r\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(),
             bytes ? 2 : 1); // no temporary file left behind
}

void TestListFiles::saveSets_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("status");
    QTest::addColumn<std::optional<QByteArray>>("bytes");
    const Rows mixed{{"Mine", "a,b", "https://a/,https://b/", priv},
                     {"Theirs", "c", "https://c/", pub},
                     {"Empty", "", "", priv}};
    QTest::newRow("private rows in list order")
        << mixed << priv
        << std::optional(QByteArray("Mine\r\na,b\r\nhttps://a/,https://b/\r\nEmpty\r\n\r\n\r\n"));
    QTest::newRow("public rows") << mixed << pub
                                 << std::optional(QByteArray("Theirs\r\nc\r\nhttps://c/\r\n"));
    QTest::newRow("no private row removes the file")
        << Rows{{"S", "a", "u", pub}} << priv << std::optional<QByteArray>();
    QTest::newRow("no public row removes the file")
        << Rows{{"S", "a", "u", priv}} << pub << std::optional<QByteArray>();
    QTest::newRow("UTF-8") << Rows{{QStringLiteral("Ñews"), QStringLiteral("Ä,Ö"), "u,v", pub}}
                           << pub
                           << std::optional(QByteArray("\xc3\x91"
                                                       "ews\r\n\xc3\x84,\xc3\x96\r\nu,v\r\n"));
}

void TestListFiles::saveSets()
{
    QFETCH(Rows, rows);
    QFETCH(QString, status);
    QFETCH(std::optional<QByteArray>, bytes);
    const QString other = status == pub ? priv : pub;
    QVERIFY(writeFile(setListPath(status), "OLD\r\n\r\n\r\n"));
    QVERIFY(writeFile(setListPath(other), "OTHER\r\n\r\n\r\n"));

    SaveSets(status, listOf(rows));

    QCOMPARE(QFile::exists(setListPath(status)), bytes.has_value());
    if (bytes)
        QCOMPARE(readFile(setListPath(status)), *bytes);
    QCOMPARE(readFile(setListPath(other)), QByteArray("OTHER\r\n\r\n\r\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), bytes ? 2 : 1);
}

void TestListFiles::savedListsReadBackUnchanged()
{
    // A long line ending in a non-ASCII character must survive the round trip whole.
    const QString longText = QString(3000, u'w') + QStringLiteral("ü");
    const Rows sites{
        {QStringLiteral("Ünïcødé ✓"), QStringLiteral("https://bücher.example/?q=ä&b=1"), priv},
        {"", "", priv},
        {"Trailing space ", " a b", priv},
        {longText, longText, priv}};
    SaveSites(priv, listOf(sites));
    RowList sitesRead;
    LoadSites(priv, sitesRead);
    QCOMPARE(rowsOf(sitesRead), sites);

    const Rows sets{
        {QStringLiteral("Wetter ☂"), QStringLiteral("Météo,天気"), "https://a/,https://b/", pub},
        {"No sites", "", "", pub},
        {longText, longText, longText, pub}};
    SaveSets(pub, listOf(sets));
    RowList setsRead;
    QStringList combo;
    LoadSets(pub, setsRead, &combo);
    QCOMPARE(rowsOf(setsRead), sets);
    // combo gets the set names in the order they were saved.
    QCOMPARE(combo, (QStringList{sets.at(0).first(), sets.at(1).first(), longText}));
}

void TestListFiles::windows1252ListIsSavedAsUtf8()
{
    // 0xE9 is not valid UTF-8 here, so the file reads as Windows-1252 and is written back as
    // UTF-8.
    QVERIFY(writeFile(siteListPath(priv), QByteArray("Caf\xE9\r\nhttp://x/\x80\r\n")));
    RowList list;
    LoadSites(priv, list);
    SaveSites(priv, list);
    QCOMPARE(readFile(siteListPath(priv)), QByteArray("Caf\xC3\xA9\r\nhttp://x/\xE2\x82\xAC\r\n"));
}

void TestListFiles::writersRefuseControlCharacters_data()
{
    QTest::addColumn<bool>("sets");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("message");
    const QString fine = QStringLiteral("https://fine.example/");
    // Each message shows the name in cleaned form, with the control character replaced by a space,
    // and says which field holds it.
    QTest::newRow("line feed in a site name")
        << false << Rows{{"Good", fine, priv}, {"Evil\nName", fine, priv}}
        << "The site \"Evil Name\" cannot be saved in sitespriv.inf: its name holds a line break "
           "or another control character.";
    QTest::newRow("CR LF in a site address")
        << false << Rows{{"Site", "https://a.example/\r\nInjected", priv}}
        << "The site \"Site\" cannot be saved in sitespriv.inf: its address holds a line break or "
           "another control character.";
    QTest::newRow("line separator in a set name")
        << true << Rows{{QStringLiteral("Evil\u2028Set"), "a", "u", priv}}
        << "The set \"Evil Set\" cannot be saved in setspriv.inf: its name holds a line break or "
           "another control character.";
    QTest::newRow("tab in the site names of a set")
        << true << Rows{{"Set", "a\tb", "u", priv}}
        << "The set \"Set\" cannot be saved in setspriv.inf: its list of site names holds a line "
           "break or another control character.";
    // The first set is fine, so the check goes past it and the error names the second.
    QTest::newRow("CR in the addresses of a set")
        << true << Rows{{"Fine", "a", "u", priv}, {"Set", "a,b", "u\r,v", priv}}
        << "The set \"Set\" cannot be saved in setspriv.inf: its list of site addresses holds a "
           "line break or another control character.";
}

void TestListFiles::writersRefuseControlCharacters()
{
    QFETCH(bool, sets);
    QFETCH(Rows, rows);
    QFETCH(QString, message);
    const QString path = sets ? setListPath(priv) : siteListPath(priv);
    const QByteArray old = sets ? QByteArray("Old\r\na\r\nu\r\n") : QByteArray("Old\r\nu\r\n");
    QVERIFY(writeFile(path, old));
    const RowList list = listOf(rows);

    QString bytesMessage;
    try {
        // siteListBytes and setListBytes build the file contents without writing them. They throw
        // the same error as SaveSites and SaveSets.
        sets ? setListBytes(priv, list) : siteListBytes(priv, list);
    } catch (const AppError& error) {
        bytesMessage = error.message();
    }
    QCOMPARE(bytesMessage, message);

    QString saveMessage;
    try {
        sets ? SaveSets(priv, list) : SaveSites(priv, list);
    } catch (const AppError& error) {
        saveMessage = error.message();
    }
    QCOMPARE(saveMessage, message);
    // A refused save leaves the old file unchanged and no other file in the folder.
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(path).fileName()});
    // Rows of the other edition are not this file's business.
    QVERIFY((sets ? setListBytes(pub, list) : siteListBytes(pub, list)).isEmpty());
}

void TestListFiles::entryInBothEditionsIsReadOnce()
{
    // What an Apply cut off between the private and the public file leaves behind: the moved
    // entries are in both, the private one being the newer.
    QVERIFY(writeFile(siteListPath(pub), "Wiki\r\nhttp://old/\r\nNews\r\nhttp://news/\r\n"
                                         "wiki\r\nhttp://lower/\r\n"));
    QVERIFY(writeFile(siteListPath(priv), "Wiki\r\nhttp://new/\r\nmail\r\nhttp://mail/\r\n"));
    QVERIFY(writeFile(setListPath(pub), "Daily\r\nold\r\nhttp://old/\r\nTwice\r\na\r\nu\r\n"
                                        "Twice\r\nb\r\nv\r\n"));
    QVERIFY(writeFile(setListPath(priv), "Daily\r\nnew\r\nhttp://new/\r\n"));
    RowList sites;
    // LoadAllSites gives the public rows and then the private ones. A public entry whose name is
    // also in the private file is dropped, matched case-sensitively, so lower-case wiki stays. The
    // private Wiki comes after every public row, not in the public one's place.
    LoadAllSites(sites);
    QCOMPARE(rowsOf(sites), (Rows{{"News", "http://news/", pub},
                                  {"wiki", "http://lower/", pub},
                                  {"Wiki", "http://new/", priv},
                                  {"mail", "http://mail/", priv}}));
    RowList sets;
    // As with sites, the private Daily replaces the public one.
    LoadAllSets(sets);
    // Two sets of one name in one file are two sets.
    QCOMPARE(rowsOf(sets), (Rows{{"Twice", "a", "u", pub},
                                 {"Twice", "b", "v", pub},
                                 {"Daily", "new", "http://new/", priv}}));
}

void TestListFiles::saveFailureKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only folder") << "read-only folder"
                                      << "Permission denied";
    QTest::newRow("writing fails part-way") << "file size limit"
                                            << "File too large";
    QTest::newRow("a folder in the file's place") << "target is a folder"
                                                  << "Is a directory";
    QTest::newRow("program folder is a file") << "folder is a file"
                                              << "Not a directory";
}

void TestListFiles::saveFailureKeepsTheOldFile()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    const QByteArray old("Old site\r\nhttps://old.example/\r\n");
    QVERIFY(writeFile(siteListPath(priv), old));
    RowList list;
    // The 200-character texts make the file larger than 64 bytes, so in the file size limit case
    // the write fails part of the way through.
    list.append(QString(200, u'n'), {QString(200, u'u'), priv});

    // undo reverses this case's setup. The scope guard runs it if a check returns early; otherwise
    // it is run and cleared by hand before the checks.
    std::function<void()> undo = [] {};
    if (how == "read-only folder") {
        // Readable by all, writable by none; the save runs as an ordinary user (see below).
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner |
                                                         QFile::ReadGroup | QFile::ExeGroup |
                                                         QFile::ReadOther | QFile::ExeOther));
        undo = [this] {
            QFile::setPermissions(m_dir->path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
    } else if (how == "file size limit") {
        // Stops root as well: every write past the limit fails with EFBIG.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // SIGXFSZ would end the process at a write past the limit. Ignoring it makes that write
        // fail with EFBIG instead.
        const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // 64 bytes is smaller than the record, so part of the file is written before the limit
        // stops it.
        limited.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        // The saved limit and handler are captured by value because the lambda outlives this
        // block.
        undo = [saved, savedHandler] {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, savedHandler);
        };
    } else if (how == "target is a folder") {
        // A folder takes the file's place, so opening the target for writing fails.
        QVERIFY(QFile::remove(siteListPath(priv)));
        QVERIFY(QDir().mkdir(siteListPath(priv)));
    } else if (how == "folder is a file") {
        const QString plain = m_dir->path() + "/plain";
        QVERIFY(writeFile(plain, "not a folder"));
        // The program folder now points at a plain file, so every path inside it fails with
        // ENOTDIR. path below is computed after this and points under plain.
        ProgramFolder::setOverride(plain);
    }
    auto restore = qScopeGuard([&undo] { undo(); });

    const QString path = siteListPath(priv);
    // The folder's entries before the save, so the check afterwards shows that no temporary or
    // other entry was left.
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden);
    QString message;
    if (how == "read-only folder") {
        // Folder permissions stop nobody when the tests run as root.
        message = runUnprivileged([&] { SaveSites(priv, list); }).message;
    } else {
        try {
            SaveSites(priv, list);
        } catch (const AppError& error) {
            message = error.message();
        }
    }
    // Undo runs before the checks, so a failing QCOMPARE does not leave the file size limit on.
    // Clearing undo stops the guard from running it twice.
    undo();
    undo = [] {};

    // Every failure is reported as Cannot create file with the target path and the system's
    // reason.
    QCOMPARE(message, QStringLiteral("Cannot create file ") + path + ": " + reason);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    // In the folder is a file case, path lies under plain and cannot be read, so only the other
    // cases check the file.
    if (how == "target is a folder")
        QVERIFY(QFileInfo(path).isDir());
    else if (how != "folder is a file")
        QCOMPARE(readFile(path), old);
}

void TestListFiles::removalFailureIsReported()
{
    // A folder in the file's place cannot be removed like a file, even by root.
    QVERIFY(QDir().mkpath(setListPath(priv) + "/inside"));
    RowList onlyPublic;
    onlyPublic.append("S", {"a", "u", pub});
    QString message;
    try {
        SaveSets(priv, onlyPublic);
    } catch (const AppError& error) {
        message = error.message();
    }
    // No row is private, so SaveSets tries to delete the private file. The folder in its way makes
    // it throw Cannot delete file, and the folder stays.
    QCOMPARE(message, QStringLiteral("Cannot delete file ") + setListPath(priv));
    QVERIFY(QFileInfo(setListPath(priv) + "/inside").isDir());
}

void TestListFiles::shippedSitesAndSets()
{
    const QString sitesPath = QFINDTESTDATA("../../data/sitespub.inf");
    const QString setsPath = QFINDTESTDATA("../../data/setspub.inf");
    QVERIFY(!sitesPath.isEmpty());
    QVERIFY(!setsPath.isEmpty());
    const QByteArray sitesBytes = readFile(sitesPath);
    const QByteArray setsBytes = readFile(setsPath);

    RowList sites;
    // parseSiteList and parseSetList read bytes already in memory, so the shipped files are parsed
    // without copying them into the program folder.
    parseSiteList(sitesBytes, pub, sites);
    RowList sets;
    QStringList combo;
    parseSetList(setsBytes, pub, sets, &combo);
    QVERIFY(sites.count() >= 5);
    QVERIFY(sets.count() >= 3 && sets.count() <= 5);
    // Written back they give the same bytes: CR LF line ends, nothing dropped or left over.
    QCOMPARE(siteListBytes(pub, sites), sitesBytes);
    QCOMPARE(setListBytes(pub, sets), setsBytes);

    for (const RowList::Row& site : sites) {
        // The pointer difference gives the row's index, so each caption's last match must be its
        // own row and no name is shipped twice.
        QCOMPARE(sites.findLastCaption(site.caption), int(&site - &sites.at(0)));
        // A comma in a site's name or address would break the comma lists of the sets.
        QVERIFY2(!site.caption.contains(u',') && !site.subItems.at(0).contains(u','),
                 qPrintable(site.caption));
        QVERIFY2(site.subItems.at(0).startsWith("https://"), qPrintable(site.caption));
    }
    for (const RowList::Row& set : sets) {
        QCOMPARE(sets.findLastCaption(set.caption), int(&set - &sets.at(0)));
        const QString& names = set.subItems.at(0);
        const QString& addresses = set.subItems.at(1);
        // Every shipped set names at least two sites and one address per name, and each pair must
        // match a shipped site's name and address.
        QVERIFY2(CommaCount(names) >= 2, qPrintable(set.caption));
        QCOMPARE(CommaCount(addresses), CommaCount(names));
        for (int i = 0; i < CommaCount(names); ++i) {
            const int site = sites.findLastCaption(CommaItem(i, names));
            QVERIFY2(site >= 0, qPrintable(CommaItem(i, names)));
            QCOMPARE(CommaItem(i, addresses), sites.at(site).subItems.at(0));
        }
    }
}

void TestListFiles::shippedCatalogue()
{
    const QString path = QFINDTESTDATA("../../data/engines.dat");
    QVERIFY(!path.isEmpty());
    QByteArray bytes = readFile(path);
    QVERIFY(bytes.endsWith("\r\n"));
    // Splitting on CR LF leaves one empty string after the final line end.
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.takeLast(), QString()); // after the final CR LF
    // Once every CR LF is removed no LF may remain, so lone LF line ends are rejected.
    QVERIFY(!QString::fromUtf8(bytes).remove(QStringLiteral("\r\n")).contains(u'\n'));
    QCOMPARE(lines.takeFirst(),
             QStringLiteral(R"("Profile","Category","Engine","URL","Private","Enabled",)"));
    QVERIFY(lines.size() >= 30);

    QString lastProfile;
    QString lastCategory;
    QSet<QString> profiles;
    for (int l = 0; l < lines.size(); ++l) {
        QString line = lines.at(l);
        const bool last = l == lines.size() - 1;
        // Every line except the last ends with a comma after its sixth value, as the header does.
        QCOMPARE(line.endsWith(u','), !last);
        if (!last)
            line.chop(1);
        // Quoted items separated by commas; a quote inside a value is doubled.
        QStringList items;
        qsizetype pos = 0;
        // Parses the quoted format. Each value opens with a quote, two quotes stand for one, a
        // single quote closes the value, and a comma must follow unless the line ends there.
        while (pos < line.size()) {
            QVERIFY2(line.at(pos) == u'"', qPrintable(line));
            QString value;
            ++pos;
            for (;;) {
                // A line that ends inside a value fails here instead of reading past the end.
                QVERIFY2(pos < line.size(), qPrintable(line));
                if (line.at(pos) == u'"') {
                    if (pos + 1 < line.size() && line.at(pos + 1) == u'"') {
                        value += u'"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value += line.at(pos++);
            }
            // This parser also reads %% in a value as a single %.
            items.append(value.replace(QStringLiteral("%%"), QStringLiteral("%")));
            if (pos < line.size()) {
                QCOMPARE(line.at(pos), u',');
                ++pos;
            }
        }
        QCOMPARE(items.size(), 6);
        const QString& profile = items.at(0);
        const QString& category = items.at(1);
        const QString& url = items.at(3);
        QVERIFY(!profile.isEmpty() && !category.isEmpty() && !items.at(2).isEmpty());
        // Every address must use https and hold a plus sign.
        QVERIFY2(url.startsWith("https://") && url.contains(u'+'), qPrintable(url));
        QCOMPARE(items.at(4), QStringLiteral("False"));
        QVERIFY(items.at(5) == "True" || items.at(5) == "False");
        // Grouped as the table sorts them: by profile, then category.
        const int byProfile = collateCompare(lastProfile, profile);
        QVERIFY2(byProfile < 0 || (byProfile == 0 && collateCompare(lastCategory, category) <= 0),
                 qPrintable(line));
        lastProfile = profile;
        lastCategory = category;
        profiles.insert(profile);
    }
    // THE WEB must be among at least two profiles.
    QVERIFY(profiles.contains(QStringLiteral("THE WEB")));
    QVERIFY(profiles.size() >= 2);
}

QTEST_GUILESS_MAIN(TestListFiles)
#include "tst_listfiles.moc"
