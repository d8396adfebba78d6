/*
 * Builds the short failure texts a tab keeps and shows: HTTP statuses, engine network error names
 * turned into plain words, and stop and timeout texts, plus the tool tip and summary entry that
 * carry them. statusOf reads back the status that httpStatus wrote.
 */
#include "browser/PageFailure.h"

#include <QRegularExpression>

QString PageFailure::httpStatus(int status)
{
    return QStringLiteral("HTTP %1").arg(status);
}

int PageFailure::statusOf(const QString& failure)
{
    // Only the whole text "HTTP" plus a three-digit status from 100 to 999 matches, so "HTTP 500"
    // gives 500, while "HTTP 5000" or "error 500" give 0.
    static const QRegularExpression status(QStringLiteral("^HTTP ([1-9][0-9]{2})$"));
    const QRegularExpressionMatch match = status.match(failure);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString PageFailure::networkError(const QString& engineName, int code)
{
    // Example: "net::ERR_CONNECTION_REFUSED" captures "CONNECTION_REFUSED", which becomes
    // "connection refused"; the "net::" prefix may be absent.
    static const QRegularExpression named(QStringLiteral("^(?:net::)?ERR_([A-Z0-9_]+)$"));
    const QRegularExpressionMatch match = named.match(engineName.trimmed());
    if (match.hasMatch())
        return match.captured(1).toLower().replace(u'_', u' ');
    // A name the pattern does not fit is shown as given, only trimmed.
    if (!engineName.trimmed().isEmpty())
        return engineName.trimmed();
    // Reached only when the name is blank: code 0 gives "load failed", code 7 gives "error 7".
    return code == 0 ? QStringLiteral("load failed") : QStringLiteral("error %1").arg(code);
}

QString PageFailure::stopped()
{
    return QStringLiteral("stopped");
}

QString PageFailure::timedOut(int seconds)
{
    return QStringLiteral("timed out after %1 s").arg(seconds);
}

QString PageFailure::toolTip(const QString& caption, const QString& address, const QString& failure)
{
    QString tip = caption;
    // An empty address or failure adds no line, so the tip of a page that arrived is just its
    // caption and address.
    if (!address.isEmpty())
        tip += u'\n' + address;
    if (!failure.isEmpty())
        tip += QStringLiteral("\nFailed: ") + failure;
    return tip;
}

QString PageFailure::summaryEntry(const QString& caption, const QString& failure)
{
    return caption + QStringLiteral(" (") + failure + u')';
}
