#include "catalogue/DataModule.h"
#include "catalogue/ListFiles.h"
#include "catalogue/RowList.h"
#include "platform/ProgramFolder.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The readers of the catalogue files take at most ten times a file's size at their peak, also
// for a file of the smallest records there are: one character a line.
namespace
{

constexpr qint64 FileSize = 10 * 1024 * 1024;
constexpr int Factor = 10;

long residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Runs the reading in a child process, whose peak starts where this process stands, and gives
// how far its resident set grew above what it was just before the reading (-1 on failure).
long peakGrowth(const std::function<int()>& reading, int& count)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        const long before = residentBytes();
        const int n = reading();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long result[2] = {usage.ru_maxrss * 1024L - before, n};
        const bool written = write(out[1], result, sizeof result) == sizeof result;
        _exit(written ? 0 : 1);
    }
    close(out[1]);
    long result[2] = {-1, 0};
    const bool complete = read(out[0], result, sizeof result) == sizeof result;
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    count = int(result[1]);
    return complete && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result[0] : -1;
}

} // namespace

class TestReaderMemory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void oneCharacterLines_data();
    void oneCharacterLines();
};

void TestReaderMemory::initTestCase()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer's allocator changes the memory this test measures");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("AddressSanitizer's allocator changes the memory this test measures");
#endif
#endif
}

void TestReaderMemory::oneCharacterLines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("records"); // a line of "x" each, 3 bytes with CR LF
    QTest::newRow("engines.dat") << "engines.dat" << 3495252; // all but the header line
    QTest::newRow("sitespub.inf") << "sitespub.inf" << 1747626;
    QTest::newRow("setspub.inf") << "setspub.inf" << 1165084;
}

void TestReaderMemory::oneCharacterLines()
{
    QFETCH(QString, file);
    QFETCH(int, records);
    QTemporaryDir dir;
    ProgramFolder::setOverride(dir.path());
    QByteArray bytes;
    bytes.reserve(FileSize);
    while (bytes.size() + 3 <= FileSize)
        bytes += "x\r\n";
    writeFile(dir.filePath(file), bytes);
    bytes = {};

    int count = 0;
    const long growth = peakGrowth(
        [&] {
            if (file == "engines.dat") {
                TDM dm;
                dm.LoadEngines();
                return dm.SearchEnginesT.RecordCount();
            }
            RowList list;
            if (file == "sitespub.inf")
                LoadSites("public", list);
            else
                LoadSets("public", list, nullptr);
            return list.count();
        },
        count);
    ProgramFolder::setOverride(QString());
    QCOMPARE(count, records);
    QVERIFY(growth > 0);
    QVERIFY2(growth <= Factor * FileSize,
             qPrintable(QStringLiteral("%1 bytes at the peak").arg(growth)));
}

QTEST_GUILESS_MAIN(TestReaderMemory)
#include "tst_readermemory.moc"
