/*
 * Chooses the reader for a file to import, by its first 64 bytes and then by its name, and passes
 * the path on. Each reader's AppError reaches the caller unchanged.
 */
#include "editing/EngineImport.h"

#include "editing/ChromiumEngines.h"
#include "editing/FirefoxEngines.h"
#include "editing/OpenSearchDescription.h"
#include "platform/AppError.h"

#include <QFile>
#include <QFileInfo>

EngineImportResult EngineImport::readFile(const QString& path)
{
    QFile file(path);
    // A folder is refused with the same message as a file that cannot be opened.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file %1").arg(path));
    const QByteArray start = file.read(64);
    file.close();
    const QString name = QFileInfo(path).fileName();

    // The SQLite header is tested first, so a renamed "Web Data" still goes to the Chromium
    // reader. The mozLz4 magic comes next, then text starting with '<', after whitespace or a
    // UTF-8 byte order mark.
    if (start.startsWith(QByteArray("SQLite format 3\0", 16)) || name == u"Web Data")
        return ChromiumEngines::read(path);
    if (start.startsWith("mozLz4") || name.endsWith(u".mozlz4", Qt::CaseInsensitive) ||
        name.endsWith(u".jsonlz4", Qt::CaseInsensitive))
        return FirefoxEngines::read(path);
    // An OpenSearch description yields a single engine and nothing left out.
    if (start.trimmed().startsWith('<') || start.startsWith("\xEF\xBB\xBF<") ||
        name.endsWith(u".xml", Qt::CaseInsensitive) || name.endsWith(u".osdx", Qt::CaseInsensitive))
        return {{OpenSearchDescription::read(path)}, {}};
    throw AppError(QStringLiteral("%1: not a browser's \"Web Data\", a \"search.json.mozlz4\" or "
                                  "an OpenSearch description")
                       .arg(path));
}
