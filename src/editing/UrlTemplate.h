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
// Before + "+" + after, also when either part is empty.
QString make(const QString& before, const QString& after);
// A template without "+" is all "after": its before part is empty.
Parts split(const QString& urlTemplate);
// The engine editor's example line: the address of a search for "music+software".
QString example(const QString& before, const QString& after);
} // namespace UrlTemplate
