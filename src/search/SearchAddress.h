#pragma once

#include <QString>

// A query as it goes into an address: UTF-8, every byte but the unreserved characters
// A-Z a-z 0-9 - . _ ~ written as %XX (a space as %20, line breaks too).
QString EncodeQuery(const QString& query);
// The address of a search: the template's text before its first "+", the encoded query, then the
// text after that "+". A template without "+" puts the query before the whole template.
QString ComposeSearchAddress(const QString& urlTemplate, const QString& query);

// True when a run (a search or a web set) may open the address: only web pages, http: and https:,
// judged by the rules the browser reads the address with. Single pages are not held to this.
bool IsRunAddress(const QString& address);
// The status memo's line for a page that a run leaves out because its address is not one of them.
QString NotRunAddressMemoLine(const QString& caption, const QString& address);
