// Loading and saving a large engines.dat, next to a plain read of the same file (the limit).
#include "catalogue/DataModule.h"
#include "catalogue/TableTextFormat.h"
#include "platform/FileIO.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

// One temporary folder serves the whole run. As a function-local static it is made on first use
// and removed only when the program ends, so every benchmark reads the same engines.dat.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// 100,000 engine records of about 200 bytes each, in shuffled order so that loading sorts.
std::vector<MemTable::Record> makeRecords(const MemTable& t, int count)
{
    // A fixed seed makes every call produce the same profile and category values, so timings stay
    // comparable from run to run.
    QRandomGenerator random(1539);
    std::vector<MemTable::Record> records;
    records.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        MemTable::Record r = t.NewRecord();
        // Profile is drawn from 0..11 and category from 0..39, so 100,000 records share at most 12
        // profiles and 480 profile/category pairs.
        const int profile = int(random.bounded(12));
        t.SetText(r, EngineField::Profile, QStringLiteral("Profile %1 Ünïcode").arg(profile));
        t.SetText(r, EngineField::Category,
                  QStringLiteral("Category %1 of %2").arg(random.bounded(40)).arg(profile));
        t.SetText(r, EngineField::Engine, QStringLiteral("Engine number %1 \"quoted\"").arg(i));
        t.SetText(r, EngineField::URL,
                  QStringLiteral("https://search%1.example.org/results/find?lang=en&safe=off&"
                                 "source=tavrilon&count=50&q=+&format=html&page=1&sort=rank")
                      .arg(i));
        // Private is set on i = 0, 3, 6, … and Enabled is cleared on i = 0, 5, 10, …, so a third
        // of the records are private and a fifth are off.
        t.SetBoolean(r, EngineField::Private, i % 3 == 0);
        t.SetBoolean(r, EngineField::Enabled, i % 5 != 0);
        records.push_back(std::move(r));
    }
    return records;
}

const QString& enginesFile()
{
    // The lambda runs once, on the first call. Every later call reuses the path, so a benchmark
    // that calls this before its loop never times the writing.
    static const QString path = [] {
        // Set before SaveEngines and EnginesFile, so the file is written to, and named from, the
        // temporary folder.
        ProgramFolder::setOverride(folder().path());
        TDM dm;
        dm.SearchEnginesT.AppendWithAllValues(dm.SearchEnginesT.NewRecord());
        dm.SearchEnginesT.EmptyTable();
        for (MemTable::Record& r : makeRecords(dm.SearchEnginesT, 100000))
            dm.SearchEnginesT.AppendWithAllValues(std::move(r));
        dm.SaveEngines();
        return TDM::EnginesFile();
    }();
    return path;
}

qint64 fileSize()
{
    return QFile(enginesFile()).size();
}

void BM_PlainRead(benchmark::State& state)
{
    // On the first call the file is also written here, outside the timed loop.
    const QString path = enginesFile();
    for (auto _ : state) {
        QByteArray data = FileIO::readAll(path);
        benchmark::DoNotOptimize(data.data());
    }
    // Bytes are counted as iterations × file size, so the read's throughput sits beside that of
    // loading and saving the same file.
    state.SetBytesProcessed(state.iterations() * fileSize());
}

void BM_LoadEngines(benchmark::State& state)
{
    // Called only for its effect: the file exists and the program folder points at it before the
    // TDM is made.
    enginesFile();
    TDM dm;
    for (auto _ : state) {
        dm.LoadEngines();
        benchmark::DoNotOptimize(dm.SearchEnginesT.RecordCount());
    }
    state.counters["records"] = dm.SearchEnginesT.RecordCount();
    state.SetBytesProcessed(state.iterations() * fileSize());
}

void BM_SaveEngines(benchmark::State& state)
{
    enginesFile();
    TDM dm;
    // Loaded once outside the loop, so each iteration saves the same 100,000 records.
    dm.LoadEngines();
    for (auto _ : state)
        dm.SaveEngines();
    state.SetBytesProcessed(state.iterations() * fileSize());
}

// Posting records one at a time into a sorted table moves half the table on each insert:
// quadratic, which is why loading sorts once instead.
void BM_PostOneByOne(benchmark::State& state)
{
    TDM dm;
    // The records are made before the loop, so only emptying and posting are timed. range(0) is
    // 10,000, 20,000 or 40,000.
    const std::vector<MemTable::Record> records =
        makeRecords(dm.SearchEnginesT, int(state.range(0)));
    for (auto _ : state) {
        // Emptying inside the loop makes each iteration start from an empty table, and its cost is
        // timed with the posting.
        dm.SearchEnginesT.EmptyTable();
        for (const MemTable::Record& r : records)
            dm.SearchEnginesT.AppendAndPost(r);
    }
    // Items are counted per record, so the per-record rate can be compared across sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PostAllAtOnce(benchmark::State& state)
{
    TDM dm;
    const std::vector<MemTable::Record> records =
        makeRecords(dm.SearchEnginesT, int(state.range(0)));
    for (auto _ : state) {
        dm.SearchEnginesT.EmptyTable();
        dm.SearchEnginesT.AppendAndPostMany(records);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadEngines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveEngines)->Unit(benchmark::kMillisecond)->UseRealTime();
// The sizes double. A quadratic cost shows as about four times the time for each doubling, a
// linear one as about twice.
BENCHMARK(BM_PostOneByOne)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PostAllAtOnce)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    // Made before any benchmark runs and kept until every benchmark has finished.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
