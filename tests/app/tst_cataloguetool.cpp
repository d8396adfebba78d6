// The catalogue tool as its users run it.
#include "support/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// One run of the tool. exitCode is the process's exit code, or -1 when it did not exit normally.
// out and err hold everything it wrote to stdout and stderr.
struct Result {
    int exitCode;
    QByteArray out, err;
};

// Runs tavrilon-catalogue from the folder named by TAVRILON_BUILD_DIR with the given arguments and
// waits at most 30 seconds for it to finish.
Result tool(const QStringList& arguments)
{
    QProcess p;
    p.start(qEnvironmentVariable("TAVRILON_BUILD_DIR") + "/tavrilon-catalogue", arguments);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Header line of an engine catalogue: six quoted column names, each followed by a comma, ended by
// CRLF.
const QByteArray Header =
    "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n";

} // namespace

class TestCatalogueTool : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checkCountsAndReportsErrors();
    void dumpEscapes();
    void convertRoundTrip();
    void badUse_data();
    void badUse();

private:
    QTemporaryDir m_dir;
    QString file(const char* name) const { return m_dir.filePath(name); }
};

void TestCatalogueTool::checkCountsAndReportsErrors()
{
    // The good file has one record and the site list has two name/address pairs, which gives the
    // counts 1 and 2 compared below. bad.dat differs only in its Private value.
    writeFile(file("engines.dat"), Header + "\"P\",\"C\",\"E\",\"u+\",\"False\",\"True\"");
    writeFile(file("bad.dat"), Header + "\"P\",\"C\",\"E\",\"u+\",\"Yes\",\"True\"");
    writeFile(file("sitespub.inf"), "A\r\nhttp://a/\r\nB\r\nhttp://b/\r\n");
    writeFile(file("damaged.qmt"), "XXXX");
    Result r = tool({"check", file("engines.dat"), file("sitespub.inf")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, file("engines.dat").toUtf8() + ": 1 records\n" + file("sitespub.inf").toUtf8() +
                        ": 2 records\n");
    // One good file among three failing ones gives exit code 1. Each failing file gets its own
    // stderr line, in argument order: a bad boolean, a damaged stream and a missing file.
    r = tool(
        {"check", file("engines.dat"), file("bad.dat"), file("damaged.qmt"), file("none.dat")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, file("bad.dat").toUtf8() +
                        ": 'Yes' is not a valid boolean value for field 'Private'\n" +
                        file("damaged.qmt").toUtf8() + ": Invalid stream format\n" +
                        file("none.dat").toUtf8() + ": Cannot open file " +
                        file("none.dat").toUtf8() + "\n");
}

void TestCatalogueTool::dumpEscapes()
{
    // A backslash is doubled. The empty Category and the missing Enabled field both print as \N.
    // %n and %c come out as \n and \r, and "f" prints as False. Fields are joined by tabs.
    writeFile(file("engines.dat"), Header + "\"a\\b\",,\"t%nx\",\"c%cd\",\"f\"");
    const Result r = tool({"dump", file("engines.dat")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("a\\\\b\t\\N\tt\\nx\tc\\rd\tFalse\t\\N\n"));
}

void TestCatalogueTool::convertRoundTrip()
{
    const QByteArray text = Header + "\"B\",\"x\",\"2\",\"u+\",\"False\",\"True\",\r\n"
                                     "\"A\",\"y\",\"1\",\"v+\",\"True\",\"False\"\r\n";
    writeFile(file("in.dat"), text);
    // The output file's extension chooses the stream form. Only the first bytes of the written
    // file are compared.
    QCOMPARE(tool({"convert", file("in.dat"), file("engpriv.qmt")}).exitCode, 0);
    QVERIFY(readFile(file("engpriv.qmt"))
                .startsWith("TPF0\x01\x00\x01\x06\x01"
                            "A"));
    // The same convert command with a .dat target turns the stream back into text.
    QCOMPARE(tool({"convert", file("engpriv.qmt"), file("out.dat")}).exitCode, 0);
    // Records come back in the table's order.
    QCOMPARE(readFile(file("out.dat")), Header + "\"A\",\"y\",\"1\",\"v+\",\"True\",\"False\",\r\n"
                                                 "\"B\",\"x\",\"2\",\"u+\",\"False\",\"True\"\r\n");
    // A stream of engines checked with --sets is refused.
    QCOMPARE(tool({"check", "--sets", file("engpriv.qmt")}).exitCode, 1);
}

void TestCatalogueTool::badUse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"frobnicate", "x.dat"};
    QTest::newRow("dump without a file") << QStringList{"dump"};
    QTest::newRow("convert to a list file") << QStringList{"convert", "a.dat", "sites.inf"};
    QTest::newRow("unknown kind of file") << QStringList{"check", "notes.txt"};
}

// Every bad use must end with a positive exit code and some text on stderr. The wording itself is
// not compared.
void TestCatalogueTool::badUse()
{
    QFETCH(QStringList, arguments);
    const Result r = tool(arguments);
    QVERIFY(r.exitCode > 0);
    QVERIFY(!r.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestCatalogueTool)
#include "tst_cataloguetool.moc"
