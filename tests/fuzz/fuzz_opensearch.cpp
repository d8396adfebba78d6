// Feeds any bytes to the OpenSearch reader; an engine it takes must fit the catalogue and come
// back unchanged from the description the program writes for it.
#include "editing/OpenSearchDescription.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    ImportedEngine engine;
    try {
        engine = OpenSearchDescription::parse(bytes, QStringLiteral("fuzz"));
    } catch (const AppError&) {
        return 0;
    }
    require(!engine.name.isEmpty() && engine.name.size() <= ImportRules::NameSize);
    require(engine.urlTemplate.size() <= ImportRules::UrlSize);
    require(engine.method == u"POST" || engine.urlTemplate.contains(u'+'));

    const QByteArray written = OpenSearchDescription::write(engine);
    require(OpenSearchDescription::parse(written, QStringLiteral("written")) == engine);
    return 0;
}
