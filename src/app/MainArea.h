#pragma once

class QLabel;
class QMainWindow;
class QTreeWidget;
class QWidget;
class RunAccounting;
class SlotPool;
class StatusDisplay;
class WebBrowser;

// The main window's central area and status bar, as the window places them: the search
// categories pane on the left (PanelWWWLeft with the tree Sites and PanelStatus), the result
// pages (PageControl1) beside it, the status memo below both and the status bar's panels.
struct MainArea {
    QWidget* PanelWWWLeft = nullptr;
    QTreeWidget* Sites = nullptr;
    QLabel* PanelStatus = nullptr;
    // The browser nobody sees, for the counter pings.
    WebBrowser* HITS = nullptr;
    SlotPool* PageControl1 = nullptr;
    StatusDisplay* status = nullptr;

    // Builds the area into window; the widgets belong to it.
    static MainArea build(QMainWindow& window, RunAccounting& accounting);
};
