/*
 * Produces the program's version text with blanks and control characters trimmed from both ends.
 * It also builds a "version" caption from the first two dot-separated parts of a version text; the
 * overload without arguments builds it from the program's own version.
 */
#include "shell/VersionInfo.h"

#include <QStringList>

namespace
{

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
}

} // namespace

QString FileVersionText()
{
    QString text = QStringLiteral(TAVRILON_VERSION_STRING).left(259);
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString VersionCaption(const QString& version)
{
    const qsizetype dot = version.indexOf(u'.');
    // major keeps its dot. For "1.70.0.1539" it is "1." and parts[1] is "70", which gives "version
    // 1.70".
    const QString major = dot < 0 ? QString() : version.left(dot + 1);
    const QStringList parts = version.split(u'.', Qt::SkipEmptyParts);
    const QString minor = parts.size() >= 2 ? parts.at(1) : QString();
    return QStringLiteral("version ") + major + minor;
}

QString VersionCaption()
{
    return VersionCaption(FileVersionText());
}
