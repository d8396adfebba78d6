#pragma once

#include <QString>

// The three panels of the status bar: what the program is doing ("Idle", "Searching..."), its
// latest message ("Downloaded 3/8", "Actual profile is THE WEB."), and one the program leaves
// empty.
enum class StatusPanel { State = 0, Message = 1, Spare = 2 };

// The image a slot's tab shows (ImageList2); None before the slot's first page.
enum class TabImage { None = -1, Loading = 0, Finished = 1, Failed = 2 };

// What download accounting needs from the main window. The window implements it by handing each
// call to its status bar, tray icon, slot pool and actions; tests implement it with recorders.
class RunStatusView
{
public:
    virtual ~RunStatusView() = default;

    // The text shows at once, also while a run is being opened.
    virtual void setStatusText(StatusPanel panel, const QString& text) = 0;
    virtual void setTrayHint(const QString& text) = 0;
    // The tray icon goes back to the program's idle picture.
    virtual void resetTrayIcon() = 0;
    // The Show command: taskbar entry, maximized when "OpenMax" is "true", window visible.
    virtual void showMainWindow() = 0;

    // Slot 1..30.
    virtual void setTabImage(int slot, TabImage image) = 0;
    // Hides the tab of every slot; the page control itself stays as it is.
    virtual void hideAllTabs() = 0;
    virtual void clearStatusMemo() = 0;
    // A line of the run's own at the top of the status memo, as the browsers' status texts go.
    virtual void addStatusMemoLine(const QString& line) = 0;

    virtual void setGaugeMaximum(int maximum) = 0;
    virtual void setGaugePosition(int position) = 0;
    virtual void setGaugeVisible(bool visible) = 0;

    // The actions Stop and StopAll together.
    virtual void setStopActionsEnabled(bool enabled) = 0;
    // May throw; the caller swallows every error of the completion sound.
    virtual void playSound(const QString& path) = 0;
};
