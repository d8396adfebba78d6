#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace
{
QString& overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

namespace ProgramFolder
{

QString path()
{
    QString folder = overrideFolder();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    folder = QDir::cleanPath(folder);
    if (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString file(const QString& fileName)
{
    const QString folder = path();
    return folder.endsWith(u'/') ? folder + fileName : folder + u'/' + fileName;
}

void setOverride(const QString& folder)
{
    overrideFolder() = folder;
}

} // namespace ProgramFolder
