#pragma once

#include <QString>

// What the search pane needs from the window that owns the current profile: the profile every
// search run uses, and the status bar panels that show it.
class CurrentProfileHost
{
public:
    virtual ~CurrentProfileHost() = default;

    virtual QString currentProfile() const = 0;
    virtual void setCurrentProfile(const QString& profile) = 0;
    virtual void setStatusText(int panel, const QString& text) = 0;
};
