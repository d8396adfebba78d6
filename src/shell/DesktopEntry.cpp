#include "shell/DesktopEntry.h"

#include "platform/AppError.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>

namespace
{

// The value of key, with the string escapes undone; empty when the entry has no such key.
QString unescapedValue(const QByteArray& entry, const QByteArray& key)
{
    for (const QByteArray& line : entry.split('\n')) {
        if (!line.startsWith(key + '='))
            continue;
        const QString raw = QString::fromUtf8(line.mid(key.size() + 1));
        QString out;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != u'\\' || i + 1 == raw.size()) {
                out += raw[i];
                continue;
            }
            switch (raw[++i].unicode()) {
            case 's':
                out += u' ';
                break;
            case 'n':
                out += u'\n';
                break;
            case 't':
                out += u'\t';
                break;
            case 'r':
                out += u'\r';
                break;
            default:
                out += raw[i];
            }
        }
        return out;
    }
    return {};
}

} // namespace

namespace DesktopEntry
{

QString stringValue(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    // A leading space would be dropped by readers.
    if (out.startsWith(u' '))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

QString execValue(const QString& execPath)
{
    // '%' starts a field code everywhere in Exec; the reserved characters need quotes, inside
    // which '"', '`', '$' and '\' are escaped with a backslash.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString program = execPath;
    program.replace(u'%', QStringLiteral("%%"));
    bool quote = false;
    for (const QChar c : program)
        quote = quote || reserved.contains(c);
    if (quote) {
        QString quoted = QStringLiteral("\"");
        for (const QChar c : program) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                quoted += u'\\';
            quoted += c;
        }
        program = quoted + u'"';
    }
    return stringValue(program);
}

QString execProgram(const QByteArray& entry)
{
    const QString exec = unescapedValue(entry, "Exec");
    QString program;
    if (exec.startsWith(u'"')) {
        for (qsizetype i = 1; i < exec.size() && exec[i] != u'"'; ++i) {
            if (exec[i] == u'\\' && i + 1 < exec.size())
                ++i;
            program += exec[i];
        }
    } else {
        program = exec.section(u' ', 0, 0);
    }
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

bool isFilledTemplate(const QByteArray& entry)
{
    return filled(execProgram(entry), unescapedValue(entry, "Icon")) == entry;
}

QByteArray filled(const QString& execPath, const QString& iconPath)
{
    QFile file(QStringLiteral(":/tavrilon/tavrilon.desktop.in"));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file %1").arg(file.fileName()));
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QLatin1String("@EXEC@"), execValue(execPath));
    text.replace(QLatin1String("@ICON@"), stringValue(iconPath));
    return text.toUtf8();
}

QString iconPath()
{
    return ProgramFolder::file(QStringLiteral("tavrilon.svg"));
}

QByteArray forThisProgram()
{
    // Installed, the entry is the one the package puts in the menus (same file name, same
    // content), so the menus list the program once; its icon then comes from the icon theme.
    return filled(QCoreApplication::applicationFilePath(),
                  ProgramFolder::installed() ? QStringLiteral("tavrilon") : iconPath());
}

} // namespace DesktopEntry
