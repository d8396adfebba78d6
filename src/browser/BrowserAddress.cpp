#include "browser/BrowserAddress.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

QUrl BrowserAddressUrl(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    if (text.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(text);
    if (text == QLatin1String("~"))
        return QUrl::fromLocalFile(QDir::homePath());
    if (text.startsWith(QLatin1String("~/")))
        return QUrl::fromLocalFile(QDir::homePath() + text.mid(1));
    if (text.startsWith(QLatin1Char('~')))
        return QUrl::fromLocalFile(text);

    // "host:port/path" also looks like "scheme:rest"; only "scheme://" and the schemes without
    // a host are taken as a scheme, everything else is an address typed without one.
    static const QRegularExpression schemePattern(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(//)?"));
    static const QStringList hostlessSchemes{
        QStringLiteral("about"),  QStringLiteral("data"),   QStringLiteral("javascript"),
        QStringLiteral("mailto"), QStringLiteral("file"),   QStringLiteral("view-source"),
        QStringLiteral("blob"),   QStringLiteral("chrome"), QStringLiteral("qrc")};
    const QRegularExpressionMatch match = schemePattern.match(text);
    const bool hasScheme =
        match.hasMatch() &&
        (match.capturedLength(2) > 0 || hostlessSchemes.contains(match.captured(1).toLower()));
    if (!hasScheme)
        return QUrl::fromUserInput(text);

    QUrl url(text);
    // The engine silently ignores a web address without a host; a blank page at least completes.
    const QString scheme = url.scheme().toLower();
    const bool needsHost = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                           scheme == QLatin1String("ftp") || scheme == QLatin1String("ws") ||
                           scheme == QLatin1String("wss");
    if (!url.isValid() || (needsHost && url.host().isEmpty()))
        return QUrl(QStringLiteral("about:blank"));
    return url;
}
