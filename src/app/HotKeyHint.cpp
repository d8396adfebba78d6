/*
 * Builds the hint naming the command to bind to the key, with the program's path quoted for a
 * shell-like parser when needed. A settings key records whether the hint was already said.
 */
#include "app/HotKeyHint.h"

#include "settings/SettingsStore.h"

#include <QRegularExpression>

const QString HotKeyHint::Title = QStringLiteral("Tavrilon 2000");

QString HotKeyHint::text(const QString& executable)
{
    // The desktop runs the command through a shell-like parser: a path with spaces or other
    // special characters is quoted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+,:@%-]+$"));
    QString program = executable;
    if (!plain.match(program).hasMatch()) {
        // The backslash is escaped first, so the backslashes added before quotes, dollars and
        // backticks are not doubled again. Example: /opt/my app/x comes out as "/opt/my app/x".
        program.replace(u'\\', QStringLiteral("\\\\"))
            .replace(u'"', QStringLiteral("\\\""))
            .replace(u'$', QStringLiteral("\\$"))
            .replace(u'`', QStringLiteral("\\`"));
        program = u'"' + program + u'"';
    }
    return QStringLiteral("Global hot key unavailable here: bind Ctrl+Shift+F12 to '") + program +
           QStringLiteral(" --search-clipboard' in your desktop's keyboard settings.");
}

bool HotKeyHint::due()
{
    return !SettingIsYes(Setting::HotKeyHintShown);
}

void HotKeyHint::markShown()
{
    WriteSetting(Setting::HotKeyHintShown,
                 QString::fromLatin1(Setting::HotKeyHintShown.testedLiteral));
}
