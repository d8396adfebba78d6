/*
 * Reads the options dialog's values from the settings store and writes them back. read starts from
 * the Values defaults, lets only an exact "true" or "false" change a box that tests both, and
 * takes autoStart from the autostart file. write stores every key in a fixed order, then the
 * AutoStart key, then creates or removes the entry. Only a failed entry write makes write return
 * false.
 */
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
void readBoth(const SettingKey& key, bool& box)
{
    // A missing key reads as empty text, which matches neither literal, so the default stays.
    const QString value = ReadSetting(key);
    if (value == True)
        box = true;
    else if (value == False)
        box = false;
}

void writeBox(const SettingKey& key, bool ticked)
{
    WriteSetting(key, ticked ? True : False);
}

} // namespace

OptionsSettings::Values OptionsSettings::read(const QStringList& sets)
{
    Values v;
    const QString storedSet = ReadSetting(Setting::SetName);
    // A stored set that is no longer offered becomes empty, so the dialog opens with no set
    // chosen.
    v.setName = sets.contains(storedSet) ? storedSet : QString();

    readBoth(Setting::HideInTray, v.hideInTray);
    readBoth(Setting::AutoUpdates, v.autoUpdates);
    readBoth(Setting::SetLaunch, v.setLaunch);
    readBoth(Setting::OpenMax, v.openMax);
    readBoth(Setting::StayTop, v.stayTop);
    readBoth(Setting::EnableSounds, v.enableSounds);

    // Both keys test "false", so SettingIsYes counts an empty or unknown value as yes.
    v.quickSearchBar = SettingIsYes(Setting::QuickSearchBar);
    v.searchCategories = SettingIsYes(Setting::SearchCategories);

    v.searchCompWave = ReadSetting(Setting::SearchCompWave);
    v.setCompWave = ReadSetting(Setting::SetCompWave);

    const QString startWith = ReadSetting(Setting::StartWith);
    // Empty means the start page, the same fallback that write applies.
    v.startWith = startWith.isEmpty() ? QStringLiteral("START PAGE") : startWith;

    // The box shows what the session will do at log-in: whether the entry is there. The
    // setting can disagree (an entry removed by hand, a fresh home).
    v.autoStart = AutoStartEntry::exists();
    return v;
}

bool OptionsSettings::write(const Values& v)
{
    writeBox(Setting::HideInTray, v.hideInTray);
    writeBox(Setting::AutoUpdates, v.autoUpdates);
    writeBox(Setting::SetLaunch, v.setLaunch);
    writeBox(Setting::OpenMax, v.openMax);
    writeBox(Setting::StayTop, v.stayTop);
    writeBox(Setting::EnableSounds, v.enableSounds);
    writeBox(Setting::QuickSearchBar, v.quickSearchBar);
    writeBox(Setting::SearchCategories, v.searchCategories);

    WriteSetting(Setting::SearchCompWave, v.searchCompWave);
    WriteSetting(Setting::SetCompWave, v.setCompWave);
    WriteSetting(Setting::SetName, v.setName);

    WriteSetting(Setting::StartWith,
                 v.startWith.isEmpty() ? QStringLiteral("START PAGE") : v.startWith);

    // The autostart folder is made when missing; whether that worked shows when the entry is
    // written.
    QDir().mkpath(QFileInfo(AutoStartEntry::path()).absolutePath());
    // The AutoStart key is written before the entry, so it holds the box's state even when writing
    // the entry then fails.
    if (v.autoStart) {
        writeBox(Setting::AutoStart, true);
        // attempt gives false when the entry cannot be written, and write passes that on so the
        // dialog can show its own message.
        if (!ErrorGuard::attempt([] { AutoStartEntry::write(); }))
            return false;
    } else {
        writeBox(Setting::AutoStart, false);
        AutoStartEntry::remove();
    }
    return true;
}

int OptionsSettings::pageTimeoutSeconds()
{
    bool number = false;
    const int seconds = SettingText(Setting::PageTimeout).trimmed().toInt(&number);
    // Examples: "45" gives 45, " 0 " gives 0 (never), and "-5" or "abc" gives 30. An empty value
    // already reads as "30" through SettingText.
    return number && seconds >= 0 ? seconds : 30;
}

bool OptionsSettings::isolateSites()
{
    bool isolate = false;
    // When reading throws, the assignment never runs and the answer stays no.
    ErrorGuard::attempt([&] { isolate = SettingIsYes(Setting::SiteIsolation); });
    return isolate;
}
