/*
 * Reads the engines of a Chromium-family "Web Data" SQLite file and turns each row of its keywords
 * table into an imported engine. read first checks that the file opens, then copies it into a
 * temporary folder and hands the copy to readRows. readRows opens the copy read-only under a
 * connection of its own and returns plain rows, or throws a single AppError. Each row then goes
 * through ImportRules with its encoding, base address and POST form. A row that throws is left out
 * of the result with its error and does not stop the import.
 */
#include "editing/ChromiumEngines.h"

#include "platform/AppError.h"
#include "platform/ErrorGuard.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

namespace
{

struct Row {
    QString name, keyword, url, encodings, icon, postParams;
    QStringList otherAddresses;
};

QList<Row> readRows(const QString& copy, const QString& path)
{
    // A unique connection name lets reads run side by side. The connection must be removed only
    // after every QSqlDatabase handle to it is gone.
    const QString connection = QStringLiteral("webdata-") + QUuid::createUuid().toString();
    QList<Row> rows;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        if (!db.isValid())
            failure = QStringLiteral("the SQLite driver of Qt SQL is missing");
        else {
            db.setDatabaseName(copy);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!db.open())
                failure = db.lastError().text();
            else {
                // Older browsers lack some of the later columns, so they are taken by name.
                QSqlQuery query(db);
                if (!query.exec(QStringLiteral("SELECT * FROM keywords ORDER BY id")))
                    failure = query.lastError().text();
                const QSqlRecord record = query.record();
                // text gives an empty string for a column this file lacks, so only short_name and
                // url are required.
                const auto text = [&](const char* column) {
                    const int i = record.indexOf(QLatin1String(column));
                    return i < 0 ? QString() : query.value(i).toString();
                };
                if (failure.isEmpty() && (record.indexOf(QLatin1String("short_name")) < 0 ||
                                          record.indexOf(QLatin1String("url")) < 0))
                    failure = QStringLiteral("its keywords table has no names or addresses");
                // Rows are read only while no failure is recorded. A later failure throws, so rows
                // already read are discarded. favicon_url serves as the icon and also as the first
                // of the other addresses, so the icon's site can supply the base address.
                while (failure.isEmpty() && query.next())
                    rows << Row{text("short_name"),
                                text("keyword"),
                                text("url"),
                                text("input_encodings"),
                                text("favicon_url"),
                                text("search_url_post_params"),
                                {text("favicon_url"), text("suggest_url"), text("new_tab_url"),
                                 text("image_url")}};
                // next() also returns false on an error, and lastError tells that apart from the
                // end of the rows.
                if (failure.isEmpty() && query.lastError().isValid())
                    failure = query.lastError().text();
            }
            db.close();
        }
    }
    // Called after the block has closed, so that db is destroyed before its connection is removed.
    QSqlDatabase::removeDatabase(connection);
    // The message names the original path, not the temporary copy, with the driver's text trimmed.
    if (!failure.isEmpty())
        throw AppError(QStringLiteral("%1: cannot be read as a browser's \"Web Data\" file (%2)")
                           .arg(path, failure.trimmed()));
    return rows;
}

// "name=value,name=value", Chromium's way of storing a POST form.
QList<FormParameter> postParameters(const QString& text)
{
    QList<FormParameter> parameters;
    // Empty pairs are skipped, and a pair without '=' or with an empty name (eq of -1 or 0) is
    // dropped. For example, "q={searchTerms},,=x,ie" gives only q. A value keeps any later '=':
    // "a=b=c" gives a and "b=c".
    for (const QString& pair : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq > 0)
            parameters << FormParameter{pair.left(eq), pair.mid(eq + 1)};
    }
    return parameters;
}

} // namespace

QString ChromiumEngines::baseAddress(const QStringList& otherAddresses)
{
    for (const QString& address : otherAddresses) {
        const QUrl url(address);
        const QString scheme = url.scheme().toLower();
        if ((scheme == u"http" || scheme == u"https") && !url.host().isEmpty())
            return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                QUrl::RemoveUserInfo)
                       .toString() +
                   u'/';
    }
    // The fallback when no address qualifies, including an empty list.
    return QStringLiteral("https://www.google.com/");
}

EngineImportResult ChromiumEngines::read(const QString& path)
{
    QFile original(path);
    // Opened only to report an unreadable file with a plain message before any copy is tried.
    if (!original.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file %1").arg(path));
    original.close();
    // The folder and the copy in it are removed when dir goes out of scope, after readRows has
    // closed its connection.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("Web Data"));
    // dir is checked before the copy is tried; either failure throws with the original path.
    if (!dir.isValid() || !original.copy(copy))
        throw AppError(QStringLiteral("%1: cannot be copied to read it (%2)")
                           .arg(path, original.errorString()));

    EngineImportResult result;
    for (const Row& row : readRows(copy, path)) {
        QString error;
        const bool made = ErrorGuard::attempt(
            [&] {
                ImportRules::Fill fill;
                // Each row gets a fresh Fill, so one engine's encoding or base address never
                // carries over to the next.
                fill.inputEncoding = ImportRules::inputEncoding(row.encodings);
                fill.baseAddress = baseAddress(row.otherAddresses);
                const QList<FormParameter> form = postParameters(row.postParams);
                // An empty form makes a GET engine; any valid parameter makes it POST.
                result.engines << ImportRules::makeEngine(row.name, row.url,
                                                          form.isEmpty() ? QStringLiteral("GET")
                                                                         : QStringLiteral("POST"),
                                                          form, fill, row.keyword, row.icon);
            },
            &error);
        // The row's name and the error text go to leaveOut, and the loop goes on with the next
        // row.
        if (!made)
            ImportRules::leaveOut(result, row.name, error);
    }
    return result;
}
