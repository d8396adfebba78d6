#pragma once

#include <QString>
#include <optional>

struct SettingKey;

// The per-user settings: named text values in one INI file,
// $XDG_CONFIG_HOME/tavrilon/tavrilon.conf. Nothing is cached: every call opens the store afresh,
// so a value written anywhere is seen by the next reader at once.

// The value of name, or the empty text when the value or the store is missing or cannot be read.
QString ReadSetting(const QString& name);
// Stores value under name, replacing any earlier value. Throws AppError when the store cannot be
// created or written.
void WriteSetting(const QString& name, const QString& value);

// The same by the key of the table below, for the keys whose raw value is wanted.
QString ReadSetting(const SettingKey& key);
void WriteSetting(const SettingKey& key, const QString& value);

// Direct access to "Default Profile" (the current profile between runs). The reader does not
// create the store: it gives nullopt when the store cannot be opened, so that callers fall back
// to their own text.
std::optional<QString> ReadDefaultProfile();
void WriteDefaultProfile(const QString& profile);

// The full path of the settings file.
QString SettingsFilePath();

// Every key with the one literal its readers compare with. A reader that tests "true" treats any
// other text as no; a reader that tests "false" treats any other text as yes.
struct SettingKey {
    const char* name;
    const char* testedLiteral; // "true", "false", or nullptr for text values
    const char* emptyMeans;    // what an empty value stands for, for text values
};

namespace Setting
{
inline constexpr SettingKey HideInTray{"HideInTray", "false", nullptr};
inline constexpr SettingKey OpenMax{"OpenMax", "true", nullptr};
inline constexpr SettingKey StayTop{"StayTop", "true", nullptr};
inline constexpr SettingKey QuickSearchBar{"QuickSearchBar", "false", nullptr};
inline constexpr SettingKey SearchCategories{"SearchCategories", "false", nullptr};
inline constexpr SettingKey EnableSounds{"EnableSounds", "true", nullptr};
inline constexpr SettingKey SearchCompWave{"SearchCompWave", nullptr, ""};
inline constexpr SettingKey SetCompWave{"SetCompWave", nullptr, ""};
inline constexpr SettingKey SetLaunch{"SetLaunch", "true", nullptr};
inline constexpr SettingKey SetName{"SetName", nullptr, ""};
inline constexpr SettingKey AutoStart{"AutoStart", "false", nullptr};
inline constexpr SettingKey AutoUpdates{"AutoUpdates", "false", nullptr};
inline constexpr SettingKey StartWith{"StartWith", nullptr, "START PAGE"};
inline constexpr SettingKey DefaultProfile{"Default Profile", nullptr, "THE WEB"};
// Scheme and host of the usage-counter server; empty means no counter ping is sent.
inline constexpr SettingKey CounterServer{"CounterServer", nullptr, ""};
// "true" gives every site its own browser process; otherwise the pages share a few.
inline constexpr SettingKey SiteIsolation{"SiteIsolation", "true", nullptr};
// The main window's place ("left,top,width,height" of its normal size), whether it was maximized,
// and the splitter sizes ("146,600"), saved at exit and restored at start.
inline constexpr SettingKey WindowGeometry{"WindowGeometry", nullptr, ""};
inline constexpr SettingKey WindowMaximized{"WindowMaximized", "true", nullptr};
inline constexpr SettingKey Splitter1Sizes{"Splitter1Sizes", nullptr, ""};
inline constexpr SettingKey PaneSplitterSizes{"PaneSplitterSizes", nullptr, ""};
// "true" once the first start in the tray has said where the program went.
inline constexpr SettingKey FirstStartMessageShown{"FirstStartMessageShown", "true", nullptr};
// Seconds a page may take to arrive before it is stopped and counted as failed; "0" is never.
inline constexpr SettingKey PageTimeout{"PageTimeout", nullptr, "30"};
// Whether the user was told how to bind the hot key where the program cannot have it.
inline constexpr SettingKey HotKeyHintShown{"HotKeyHintShown", "true", nullptr};
// Whether the words of a search are marked in its result pages.
inline constexpr SettingKey HighlightSearchWords{"HighlightSearchWords", "false", nullptr};

inline constexpr SettingKey All[] = {
    HideInTray,   OpenMax,        StayTop,     QuickSearchBar, SearchCategories,
    EnableSounds, SearchCompWave, SetCompWave, SetLaunch,      SetName,
    AutoStart,    AutoUpdates,    StartWith,   DefaultProfile, CounterServer,
    SiteIsolation, WindowGeometry, WindowMaximized, Splitter1Sizes, PaneSplitterSizes,
    FirstStartMessageShown, PageTimeout, HotKeyHintShown,
    HighlightSearchWords};
} // namespace Setting

// Reads a yes/no key and compares with its one literal: for a key tested against "true" only
// "true" is yes; for a key tested against "false" everything but "false" is yes.
bool SettingIsYes(const SettingKey& key);
// Reads a text key; an empty value gives the key's stand-in text ("START PAGE", "THE WEB", or "").
QString SettingText(const SettingKey& key);
