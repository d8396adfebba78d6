#pragma once

#include <QString>
#include <functional>

class BrowserCommands;
class QLineEdit;
class QWidget;
class RunAccounting;
class RunStatusView;
class SlotPool;
class WebBrowser;

// One query to every enabled engine of the current profile: each engine's search address opens
// in its own slot, captioned with the engine's name, in catalogue order. The query is always the
// clipboard's text; every way of starting a search puts its text there first.
class SearchRun
{
public:
    struct Parts {
        RunAccounting& accounting;
        RunStatusView& view;
        SlotPool& pool;
        BrowserCommands& commands;
        WebBrowser& hits;
        QLineEdit& searchBox;
        QWidget* messageParent;
        std::function<QString()> currentProfile;
    };

    explicit SearchRun(Parts parts);

    static QString emptyQueryMessage();

    // Starts a search run for the clipboard's text.
    void SearchTheWebExecute();

private:
    Parts m_parts;
};
