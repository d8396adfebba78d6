#pragma once

#include <QString>
#include <functional>

class BrowserCommands;
class QLineEdit;
class QWidget;
class RunAccounting;
class RunStatusView;
class SlotPool;
class TDM;
class WebBrowser;

// One query to every enabled engine of the current profile: each engine's search address opens
// in its own slot, captioned with the engine's name, in catalogue order. The hot key and the
// clipboard entries search the clipboard's text; a text given from outside (the command line)
// is searched as it is, leaving the clipboard alone.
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
        TDM& dm;
    };

    explicit SearchRun(Parts parts);

    static QString emptyQueryMessage();

    // Starts a search run for the clipboard's text.
    void SearchTheWebExecute();
    // Starts a search run for the query.
    void searchFor(const QString& query);

private:
    Parts m_parts;
};
