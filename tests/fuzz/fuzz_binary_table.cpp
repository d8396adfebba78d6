// Any bytes as an engpriv.qmt or setspriv.qmt: read into both tables, write back, read again.
#include "catalogue/DataModule.h"
#include "catalogue/TableBinaryFormat.h"
#include "platform/AppError.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    TDM dm;
    for (MemTable* table : {&dm.SearchEnginesT, &dm.SetsT}) {
        try {
            // A throw on arbitrary bytes is expected and ignored; the table is still written back
            // in whatever state the read left.
            TableBinaryFormat::Read(*table, input);
        } catch (const AppError&) {
        }
        const QByteArray written = TableBinaryFormat::Write(*table);
        TDM again;
        // A fresh module's table of the same kind reads the written bytes, and writing it again
        // must give the same bytes or the run aborts.
        MemTable& copy = table == &dm.SetsT ? again.SetsT : again.SearchEnginesT;
        TableBinaryFormat::Read(copy, written);
        if (TableBinaryFormat::Write(copy) != written)
            abort();
    }
    return 0;
}
