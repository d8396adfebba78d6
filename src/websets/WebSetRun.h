#pragma once

#include <QString>
#include <functional>

class RowList;
class RunAccounting;
class RunStatusView;

// Opens a web set: every set entry with the set's name goes into the next slot, as one run whose
// completion plays the set sound. Only http and https addresses open; the others are named in the
// status memo. No usage-counter ping is sent for a set.
class WebSetRun
{
public:
    struct Parts {
        RunAccounting& accounting;
        RunStatusView& view;
        // OpenInSlot of the slot pool: the address into slot CurrentSlot, the tab captioned.
        std::function<void(const QString& address, const QString& caption)> openInSlot;
        // Shows the page control.
        std::function<void()> showPages;
        std::function<void(bool)> enableBrowserActions;
    };

    explicit WebSetRun(Parts parts);

    // Opens the set entries of sets whose set name equals name exactly. When nothing opens (a set
    // without sites or with none that may open, or no set of that name) the run ends at once, idle,
    // and says so in the status bar.
    void LaunchWebSet(const QString& name, const RowList& sets);

private:
    Parts m_parts;
};
