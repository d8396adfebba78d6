// Any bytes as an engines.dat: read, write back, read again; the second reading must give the
// same records as the first.
#include "catalogue/DataModule.h"
#include "catalogue/TableTextFormat.h"
#include "platform/AppError.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDM dm;
    try {
        TableTextFormat::Read(dm.SearchEnginesT,
                              QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const AppError&) {
    }
    const QByteArray written = TableTextFormat::Write(dm.SearchEnginesT);
    TDM again;
    TableTextFormat::Read(again.SearchEnginesT, written);
    if (again.SearchEnginesT.RecordCount() != dm.SearchEnginesT.RecordCount() ||
        TableTextFormat::Write(again.SearchEnginesT) != written)
        abort();
    return 0;
}
