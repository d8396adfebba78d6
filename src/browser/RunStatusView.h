#pragma once

#include <QString>

// What download accounting needs from the main window. The window implements it by handing each
// call to its status bar, tray icon, slot pool and actions; tests implement it with recorders.
class RunStatusView
{
public:
    virtual ~RunStatusView() = default;

    // Panel 0, 1 or 2 of the status bar; the text shows at once, also while a run is being opened.
    virtual void setStatusText(int panel, const QString& text) = 0;
    virtual void setTrayHint(const QString& text) = 0;
    // The tray icon goes back to the program's idle picture.
    virtual void resetTrayIcon() = 0;
    // The Show command: taskbar entry, maximized when "OpenMax" is "true", window visible.
    virtual void showMainWindow() = 0;

    // Slot 1..30; index 0 = loading, 1 = finished, 2 = failed.
    virtual void setTabImage(int slot, int index) = 0;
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
