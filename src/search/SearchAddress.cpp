#include "search/SearchAddress.h"

#include "browser/BrowserAddress.h"

QString EncodeQuery(const QString& query)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = query.toUtf8();
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const uchar b = uchar(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '.' || b == '_' || b == '~') {
            out += QLatin1Char(c);
        } else {
            out += u'%';
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0x0F]);
        }
    }
    return out;
}

QString ComposeSearchAddress(const QString& urlTemplate, const QString& query)
{
    const qsizetype plus = urlTemplate.indexOf(u'+');
    const QString before = plus < 0 ? QString() : urlTemplate.left(plus);
    const QString after = plus < 0 ? urlTemplate : urlTemplate.mid(plus + 1);
    return before + EncodeQuery(query) + after;
}

bool IsRunAddress(const QString& address)
{
    const QString scheme = BrowserAddressUrl(address).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString NotRunAddressMemoLine(const QString& caption, const QString& address)
{
    return QStringLiteral("%1 not opened: only http and https addresses open here (%2)")
        .arg(caption, address);
}
