/*
 * Builds a search address by putting the encoded query in place of a template's first "+", and
 * tells which addresses a run may open.
 */
#include "search/SearchAddress.h"

#include "browser/BrowserAddress.h"
#include "search/SearchRequest.h"

QString EncodeQuery(const QString& query)
{
    return SearchRequests::percentEncoded(query.toUtf8());
}

QString ComposeSearchAddress(const QString& urlTemplate, const QString& query)
{
    // Only the first "+" is replaced. For example, template "q=+&r=+" with query "ab" gives
    // "q=ab&r=+".
    const qsizetype plus = urlTemplate.indexOf(u'+');
    const QString before = plus < 0 ? QString() : urlTemplate.left(plus);
    const QString after = plus < 0 ? urlTemplate : urlTemplate.mid(plus + 1);
    return before + EncodeQuery(query) + after;
}

bool IsRunAddress(const QString& address)
{
    // The scheme is compared exactly with the lowercase names.
    const QString scheme = BrowserAddressUrl(address).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString NotRunAddressMemoLine(const QString& caption, const QString& address)
{
    return QStringLiteral("%1 not opened: only http and https addresses open here (%2)")
        .arg(caption, address);
}
