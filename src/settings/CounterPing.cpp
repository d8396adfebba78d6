/*
 * Builds usage-counter ping addresses from the trimmed CounterServer setting, or an empty text
 * when none is set.
 */
#include "settings/CounterPing.h"

#include "settings/SettingsStore.h"

namespace CounterPing
{

QString address(const char* path)
{
    QString server = SettingText(Setting::CounterServer).trimmed();
    if (server.isEmpty())
        return {};
    while (server.endsWith(u'/'))
        server.chop(1);
    return server + QString::fromLatin1(path);
}

} // namespace CounterPing
