#pragma once

#include <QString>

// An engine's URL template: the address text before the query, the query marker "+", and the
// text after the query. The first "+" is the marker.
namespace UrlTemplate
{
struct Parts {
    QString before;
    QString after;
};
// The parts as the editor takes them: where "%s" or "{searchTerms}" stands in either part (the
// first one, in the parts put together), that is the query's place and the marker goes; else
// the query goes between the parts.
Parts recognised(const QString& before, const QString& after);
// Before + "+" + after of the recognised parts, also when either part is empty.
QString make(const QString& before, const QString& after);
// False when the query would stand before the address: nothing before its place.
bool hasQueryPlace(const QString& before, const QString& after);
// What the editor says when hasQueryPlace is false.
QString noQueryPlaceMessage();
// A template without "+" is all "after": its before part is empty.
Parts split(const QString& urlTemplate);
// The engine editor's example line: the address of a search for "music+software", the query
// where the recognised parts put it.
QString example(const QString& before, const QString& after);
} // namespace UrlTemplate
