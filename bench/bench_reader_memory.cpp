// Peak memory of the catalogue readers against the size of the file they read.
//   bench_reader_memory make DIR   writes the sample files into DIR
//   bench_reader_memory read DIR CASE
//                                  reads one sample the way the program does and prints
//                                  "CASE FILE_BYTES PEAK_BYTES": the growth of the resident set
//                                  from just before the reading to its peak
// Each reading runs in a process of its own, as the peak of a process never goes down.
#include "catalogue/DataModule.h"
#include "catalogue/ListFiles.h"
#include "catalogue/RowList.h"
#include "catalogue/TableTextFormat.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

constexpr qint64 TenMegabytes = 10 * 1024 * 1024;

struct Sample {
    const char* name;
    const char* file; // in the sample's own folder, named as the program names it
};

const Sample Samples[] = {{"engines-100000-records", "engines.dat"},
                          {"engines-one-character-lines", "engines.dat"},
                          {"sites-100000-records", "sitespub.inf"},
                          {"sites-one-character-lines", "sitespub.inf"},
                          {"sets-one-character-lines", "setspub.inf"}};

QByteArray repeatedLine(const QByteArray& line)
{
    QByteArray out;
    out.reserve(TenMegabytes + line.size());
    while (out.size() < TenMegabytes)
        out += line;
    return out;
}

QByteArray sampleBytes(const QString& name)
{
    if (name.endsWith(QLatin1String("one-character-lines")))
        return repeatedLine("x\r\n");
    QByteArray out;
    if (name.startsWith(QLatin1String("engines"))) {
        // As the load benchmark's catalogue: about 200 bytes a record, few profiles.
        out = "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n";
        for (int i = 0; i < 100000; ++i)
            out += QStringLiteral("\"Profile %1 Ünïcode\",\"Category %2 of %1\",\"Engine number "
                                  "%3 \"\"quoted\"\"\",\"https://search%3.example.org/results/"
                                  "find?lang=en&safe=off&source=tavrilon&count=50&q=+&format="
                                  "html&page=1&sort=rank\",\"False\",\"True\"%4\r\n")
                       .arg((i * 7) % 12)
                       .arg((i * 13) % 40)
                       .arg(i)
                       .arg(i == 99999 ? "" : ",")
                       .toUtf8();
        return out;
    }
    for (int i = 0; i < 100000; ++i)
        out += QStringLiteral("Site number %1\r\nhttps://www%1.example.org/start/index.html\r\n")
                   .arg(i)
                   .toUtf8();
    return out;
}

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

long peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

int make(const QString& dir)
{
    for (const Sample& s : Samples) {
        QDir(dir).mkpath(QLatin1String(s.name));
        QFile file(dir + u'/' + QLatin1String(s.name) + u'/' + QLatin1String(s.file));
        const QByteArray bytes = sampleBytes(QLatin1String(s.name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    return 0;
}

int read(const QString& dir, const QString& name)
{
    const Sample* sample = nullptr;
    for (const Sample& s : Samples)
        if (name == QLatin1String(s.name))
            sample = &s;
    if (!sample)
        return 2;
    ProgramFolder::setOverride(dir + u'/' + name);
    const qint64 size = QFileInfo(ProgramFolder::file(QLatin1String(sample->file))).size();
    TDM dm;
    RowList list;
    const long before = residentBytes();
    int count = 0;
    if (name.startsWith(QLatin1String("engines"))) {
        dm.LoadEngines();
        count = dm.SearchEnginesT.RecordCount();
    } else if (name.startsWith(QLatin1String("sites"))) {
        LoadSites(QStringLiteral("public"), list);
        count = list.count();
    } else {
        LoadSets(QStringLiteral("public"), list, nullptr);
        count = list.count();
    }
    const long peak = peakResidentBytes() - before;
    std::printf("%s %lld %ld %d\n", qPrintable(name), static_cast<long long>(size), peak, count);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("make"))
        return make(args.at(2));
    if (args.size() == 4 && args.at(1) == QLatin1String("read"))
        return read(args.at(2), args.at(3));
    std::fprintf(stderr, "usage: bench_reader_memory make DIR | read DIR CASE\n");
    return 2;
}
