#pragma once

#include <QString>

// A query as it goes into an address: UTF-8, every byte but the unreserved characters
// A-Z a-z 0-9 - . _ ~ written as %XX (a space as %20, line breaks too).
QString EncodeQuery(const QString& query);
// The address of a search: the template's text before its first "+", the encoded query, then the
// text after that "+". A template without "+" puts the query before the whole template.
QString ComposeSearchAddress(const QString& urlTemplate, const QString& query);
