#pragma once

#include "catalogue/EngineProperties.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What one engine is asked for a query: a GET of an address, or a POST of a form to an address.
struct SearchRequest {
    QString address;
    bool post = false;
    // The form, application/x-www-form-urlencoded, for a POST.
    QByteArray body;
    friend bool operator==(const SearchRequest&, const SearchRequest&) = default;
};

// "!kw words": a search of the one engine whose keyword is kw.
struct KeywordQuery {
    QString keyword;
    QString words;
};

namespace SearchRequests
{
// The text in the charset (any name glibc's iconv knows: "windows-1251", "Shift_JIS", "EUC-KR",
// "ISO-8859-2"...). A character the charset cannot hold is written "&#N;" (N its code point in
// decimal), as browsers send it. Throws AppError naming a charset that is not known.
QByteArray encodeInCharset(const QString& text, const QString& charset);
// Every byte but A-Z a-z 0-9 - . _ ~ as %XX.
QString percentEncoded(const QByteArray& bytes);
// A form value: every byte but A-Z a-z 0-9 * - . _ as %XX, a space as "+".
QByteArray formEncoded(const QByteArray& bytes);

// The request for the engine's template and properties. A GET puts the query, encoded in the
// engine's input encoding, where the template's first "+" stands (as ComposeSearchAddress does
// for UTF-8); a POST sends the form to the template's address (its "+" left out), the query in
// place of "{searchTerms}" in the form's values. Throws AppError for an unknown charset.
SearchRequest compose(const QString& urlTemplate, const EngineProperties& properties,
                      const QString& query);

// "!kw words" split into its keyword and words; nothing when the query does not start with "!"
// followed by a word and a space.
std::optional<KeywordQuery> splitKeyword(const QString& query);
} // namespace SearchRequests
