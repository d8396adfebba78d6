#pragma once

#include <QString>
#include <QStringList>

// What the options dialog shows and writes, without the dialog: the settings read when it opens
// and the settings (and the autostart entry) written by Apply, in their fixed orders.
class OptionsSettings
{
public:
    struct Values {
        bool hideInTray = true;
        bool autoUpdates = true;
        bool setLaunch = false;
        bool openMax = false;
        bool stayTop = false;
        bool enableSounds = false;
        bool quickSearchBar = true;
        bool searchCategories = true;
        QString searchCompWave;
        QString setCompWave;
        // The chosen web set; empty when none of the offered sets is chosen.
        QString setName;
        QString startWith = QStringLiteral("START PAGE");
        bool autoStart = false;
    };

    // The values as the dialog opens with them. Boxes that test both literals keep their design
    // state (the defaults above) for any other text; "QuickSearchBar" and "SearchCategories" are
    // cleared only by "false". "SetName" is kept only when sets offers it. autoStart is whether
    // the autostart entry exists, whatever "AutoStart" holds.
    static Values read(const QStringList& sets);

    // Writes every value, changed or not, then "AutoStart" and the autostart entry. Returns false
    // when the entry could not be written ("AutoStart" and all else are written by then). Throws
    // AppError when a setting cannot be written.
    static bool write(const Values& values);

    // "PageTimeout": the seconds a page may take before it is stopped as failed, 0 for never;
    // 30 when the setting holds no number of 0 or more.
    static int pageTimeoutSeconds();
    // "SiteIsolation" is "true": every site gets a browser process of its own. An unreadable
    // value is reported by the first reader that can show it; here it means no.
    static bool isolateSites();

    static constexpr char AutoStartFailure[] =
        "Failed to write settings to Windows AutoStart directory.";
};
