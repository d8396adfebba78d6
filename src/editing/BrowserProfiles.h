#pragma once

#include <QList>
#include <QString>

// The browser profiles of the user whose engines can be imported, found where the browsers keep
// them: the Chromium family's "Web Data" under ~/.config, Firefox's search.json.mozlz4 in the
// profiles that ~/.mozilla/firefox/profiles.ini names.
namespace BrowserProfiles
{
struct Profile {
    QString browser; // "Chromium", "Google Chrome", "Brave", "Vivaldi", "Firefox"
    QString name;    // the profile's folder name ("Default", "Profile 1") or Firefox's Name
    QString file;    // the file that holds its engines
    // "Chromium (Default)"
    QString caption() const { return browser + QStringLiteral(" (") + name + u')'; }
    friend bool operator==(const Profile&, const Profile&) = default;
};

// The profiles under home, in the order above, each browser's by name.
QList<Profile> find(const QString& home);
// The browser that made a chosen file, by its name: "Firefox" for a search.json.mozlz4, the
// Chromium family's folder name for a "Web Data" below one, else "Imported".
QString browserOfFile(const QString& path);
} // namespace BrowserProfiles
