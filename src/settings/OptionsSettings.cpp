#include "settings/OptionsSettings.h"

#include "platform/ErrorGuard.h"
#include "settings/AutoStartEntry.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace
{

const QString True = QStringLiteral("true");
const QString False = QStringLiteral("false");

// "true" ticks, "false" clears, anything else leaves the box as designed.
void readBoth(const char* name, bool& box)
{
    const QString value = ReadSetting(QString::fromLatin1(name));
    if (value == True)
        box = true;
    else if (value == False)
        box = false;
}

void writeBox(const char* name, bool ticked)
{
    WriteSetting(QString::fromLatin1(name), ticked ? True : False);
}

} // namespace

OptionsSettings::Values OptionsSettings::read(const QStringList& sets)
{
    Values v;
    const QString storedSet = ReadSetting(QStringLiteral("SetName"));
    v.setName = sets.contains(storedSet) ? storedSet : QString();

    readBoth("HideInTray", v.hideInTray);
    readBoth("AutoUpdates", v.autoUpdates);
    readBoth("SetLaunch", v.setLaunch);
    readBoth("OpenMax", v.openMax);
    readBoth("StayTop", v.stayTop);
    readBoth("EnableSounds", v.enableSounds);

    v.quickSearchBar = ReadSetting(QStringLiteral("QuickSearchBar")) != False;
    v.searchCategories = ReadSetting(QStringLiteral("SearchCategories")) != False;

    v.searchCompWave = ReadSetting(QStringLiteral("SearchCompWave"));
    v.setCompWave = ReadSetting(QStringLiteral("SetCompWave"));

    const QString startWith = ReadSetting(QStringLiteral("StartWith"));
    v.startWith = startWith.isEmpty() ? QStringLiteral("START PAGE") : startWith;

    // The box shows what the session will do at log-in: whether the entry is there. The
    // setting can disagree (an entry removed by hand, a fresh home).
    v.autoStart = AutoStartEntry::exists();
    return v;
}

bool OptionsSettings::write(const Values& v)
{
    writeBox("HideInTray", v.hideInTray);
    writeBox("AutoUpdates", v.autoUpdates);
    writeBox("SetLaunch", v.setLaunch);
    writeBox("OpenMax", v.openMax);
    writeBox("StayTop", v.stayTop);
    writeBox("EnableSounds", v.enableSounds);
    writeBox("QuickSearchBar", v.quickSearchBar);
    writeBox("SearchCategories", v.searchCategories);

    WriteSetting(QStringLiteral("SearchCompWave"), v.searchCompWave);
    WriteSetting(QStringLiteral("SetCompWave"), v.setCompWave);
    WriteSetting(QStringLiteral("SetName"), v.setName);

    WriteSetting(QStringLiteral("StartWith"),
                 v.startWith.isEmpty() ? QStringLiteral("START PAGE") : v.startWith);

    // The autostart folder is made when missing; whether that worked shows when the entry is
    // written.
    QDir().mkpath(QFileInfo(AutoStartEntry::path()).absolutePath());
    if (v.autoStart) {
        writeBox("AutoStart", true);
        if (!ErrorGuard::attempt([] { AutoStartEntry::write(); }))
            return false;
    } else {
        writeBox("AutoStart", false);
        AutoStartEntry::remove();
    }
    return true;
}
