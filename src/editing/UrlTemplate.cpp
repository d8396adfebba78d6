#include "editing/UrlTemplate.h"

namespace UrlTemplate
{

QString make(const QString& before, const QString& after)
{
    return before + u'+' + after;
}

Parts split(const QString& urlTemplate)
{
    const qsizetype marker = urlTemplate.indexOf(u'+');
    if (marker < 0)
        return {QString(), urlTemplate};
    return {urlTemplate.left(marker), urlTemplate.mid(marker + 1)};
}

QString example(const QString& before, const QString& after)
{
    return before + QStringLiteral("music+software") + after;
}

} // namespace UrlTemplate
