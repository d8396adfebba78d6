/*
 * Converts between the editor's two fields and the stored template, whose first "+" marks the
 * query's place. recognised finds the earliest "%s" or "{searchTerms}" in the joined fields; make,
 * hasQueryPlace and example all build on it, and split reverses make.
 */
#include "editing/UrlTemplate.h"

namespace UrlTemplate
{

Parts recognised(const QString& before, const QString& after)
{
    const QString whole = before + after;
    qsizetype place = -1;
    qsizetype length = 0;
    // The earliest marker wins whichever kind it is, and only it is removed.
    for (const QString& marker : {QStringLiteral("%s"), QStringLiteral("{searchTerms}")}) {
        const qsizetype at = whole.indexOf(marker);
        if (at >= 0 && (place < 0 || at < place)) {
            place = at;
            length = marker.size();
        }
    }
    // Without a marker the fields come back unchanged, and the query goes between them.
    if (place < 0)
        return {before, after};
    return {whole.left(place), whole.mid(place + length)};
}

QString make(const QString& before, const QString& after)
{
    const Parts parts = recognised(before, after);
    return parts.before + u'+' + parts.after;
}

bool hasQueryPlace(const QString& before, const QString& after)
{
    // A before part of only spaces counts as no place.
    return !recognised(before, after).before.trimmed().isEmpty();
}

QString noQueryPlaceMessage()
{
    return QStringLiteral("The address has no place for the query: the query would stand before "
                          "it.\n\nPut the address up to the query into \"URL before query\", or "
                          "type %s where the query goes.");
}

Parts split(const QString& urlTemplate)
{
    // Only the first "+" splits; any later "+" stays in after.
    const qsizetype marker = urlTemplate.indexOf(u'+');
    if (marker < 0)
        return {QString(), urlTemplate};
    return {urlTemplate.left(marker), urlTemplate.mid(marker + 1)};
}

QString example(const QString& before, const QString& after)
{
    const Parts parts = recognised(before, after);
    return parts.before + QStringLiteral("music+software") + parts.after;
}

} // namespace UrlTemplate
