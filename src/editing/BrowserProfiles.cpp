/*
 * Finds the browser profiles under a home folder whose engine files exist, and names the browser
 * behind a chosen file. Both functions share the Chromiums table. find joins home, "/.config/" and
 * each family's folder, and keeps the sub-folders that hold a regular "Web Data" file. It then
 * reads Firefox's profiles.ini and keeps the profile folders that hold search.json.mozlz4.
 * browserOfFile matches a path against the same folders.
 */
#include "editing/BrowserProfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace
{

struct Family {
    const char* browser;
    const char* folder; // below ~/.config
};

// The order here sets the order of Chromium-family profiles in find's result, and the order in
// which browserOfFile tries the families.
constexpr Family Chromiums[] = {{"Chromium", "chromium"},
                                {"Google Chrome", "google-chrome"},
                                {"Brave", "BraveSoftware/Brave-Browser"},
                                {"Vivaldi", "vivaldi"}};

} // namespace

QList<BrowserProfiles::Profile> BrowserProfiles::find(const QString& home)
{
    QList<Profile> found;
    for (const Family& family : Chromiums) {
        const QDir root(home + QStringLiteral("/.config/") + QString::fromLatin1(family.folder));
        // A folder that does not exist gives an empty list. Sorting puts each family's profiles in
        // folder-name order, e.g. "Default" before "Profile 1".
        QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(names.begin(), names.end());
        for (const QString& name : names) {
            const QString file = root.filePath(name + QStringLiteral("/Web Data"));
            if (QFileInfo(file).isFile())
                found << Profile{QString::fromLatin1(family.browser), name, file};
        }
    }

    const QString firefox = home + QStringLiteral("/.mozilla/firefox");
    const QString ini = firefox + QStringLiteral("/profiles.ini");
    if (!QFileInfo(ini).isFile())
        return found;
    QSettings profiles(ini, QSettings::IniFormat);
    QStringList groups = profiles.childGroups();
    std::sort(groups.begin(), groups.end());
    QList<Profile> firefoxProfiles;
    for (const QString& group : groups) {
        // Groups whose name does not start with "Profile" are skipped, as are groups without a
        // Path.
        if (!group.startsWith(QStringLiteral("Profile")))
            continue;
        profiles.beginGroup(group);
        const QString path = profiles.value(QStringLiteral("Path")).toString();
        // IsRelative defaults to 1 when absent, so a Path is taken below ~/.mozilla/firefox unless
        // the group sets it to 0.
        const bool relative = profiles.value(QStringLiteral("IsRelative"), 1).toInt() != 0;
        QString name = profiles.value(QStringLiteral("Name")).toString();
        profiles.endGroup();
        if (path.isEmpty())
            continue;
        const QString folder = relative ? firefox + u'/' + path : path;
        const QString file = folder + QStringLiteral("/search.json.mozlz4");
        if (!QFileInfo(file).isFile())
            continue;
        // A profile without a Name is shown by its Path.
        firefoxProfiles << Profile{QStringLiteral("Firefox"), name.isEmpty() ? path : name, file};
    }
    // Firefox profiles are sorted by the name they show, not by group, and always come after all
    // the Chromium-family ones.
    std::sort(firefoxProfiles.begin(), firefoxProfiles.end(),
              [](const Profile& a, const Profile& b) { return a.name < b.name; });
    return found + firefoxProfiles;
}

QString BrowserProfiles::browserOfFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Firefox is checked first: any path ending in .mozlz4, or running through /.mozilla/, counts
    // whatever its folder.
    if (absolute.endsWith(QStringLiteral(".mozlz4")) || absolute.contains(u"/.mozilla/"))
        return QStringLiteral("Firefox");
    for (const Family& family : Chromiums) {
        if (absolute.contains(QStringLiteral("/.config/") + QString::fromLatin1(family.folder) +
                              u'/'))
            return QString::fromLatin1(family.browser);
    }
    // A "Web Data" outside the known folders is still credited to Chromium, e.g. /tmp/Web Data
    // gives "Chromium"; any other file gives "Imported".
    if (QFileInfo(path).fileName() == u"Web Data")
        return QStringLiteral("Chromium");
    return QStringLiteral("Imported");
}
