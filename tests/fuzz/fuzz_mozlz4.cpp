// Feeds any bytes to the Firefox search file reader, both as a compressed file and as the JSON
// inside, and checks that every engine it takes fits the catalogue.
#include "editing/FirefoxEngines.h"
#include "editing/MozLz4.h"
#include "platform/AppError.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace
{

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// True for C0 controls below 0x20 and for DEL through the C1 range 0x7F–0x9F; a tab (0x09) counts,
// a space (0x20) does not.
bool hasControl(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return true;
    return false;
}

void check(const EngineImportResult& result)
{
    for (const ImportedEngine& e : result.engines) {
        require(!e.name.isEmpty() && e.name.size() <= ImportRules::NameSize);
        require(e.urlTemplate.size() <= ImportRules::UrlSize);
        // Only the prefix is tested, case-insensitively, so both HTTP and https pass.
        require(e.urlTemplate.startsWith(u"http", Qt::CaseInsensitive));
        require(!hasControl(e.name) && !hasControl(e.urlTemplate) && !hasControl(e.keyword));
        require(e.method == u"GET" || e.method == u"POST");
        // GET engines must hold the '+' that marks where the query goes.
        require(e.method == u"POST" || e.urlTemplate.contains(u'+'));
        require(!e.inputEncoding.isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // The decompressed form is parsed first; an AppError from either step ends only this half.
    try {
        const QByteArray contents = MozLz4::decompress(bytes, QStringLiteral("fuzz"));
        require(contents.size() <= MozLz4::MaxSize);
        check(FirefoxEngines::parseJson(contents, QStringLiteral("fuzz")));
    } catch (const AppError&) {
    }
    // The raw bytes are also parsed as JSON, so uncompressed input reaches the parser too.
    try {
        check(FirefoxEngines::parseJson(bytes, QStringLiteral("fuzz")));
    } catch (const AppError&) {
    }
    return 0;
}
