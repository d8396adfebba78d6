#pragma once

#include "browser/RunStatusView.h"

#include <QString>

// What the search pane needs from the window that owns the current profile: the profile every
// search run uses, the status bar panels that show it, and the status memo that tells what the
// pane read again after another program changed the catalogue.
class CurrentProfileHost
{
public:
    virtual ~CurrentProfileHost() = default;

    virtual QString currentProfile() const = 0;
    virtual void setCurrentProfile(const QString& profile) = 0;
    virtual void setStatusText(StatusPanel panel, const QString& text) = 0;
    virtual void addStatusMemoLine(const QString& line) = 0;
};
