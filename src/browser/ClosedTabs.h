#pragma once

#include <QList>
#include <QString>

// The tabs the user closed since the program started, newest last, for Ctrl+Shift+T. Only the
// last Capacity are kept; a tab that held no page yet is not worth keeping.
class ClosedTabs
{
public:
    static constexpr int Capacity = 10;

    struct Tab {
        QString address;
        QString caption;
        // The tab showed its page's title rather than the caption (a single page).
        bool showsTitle = false;
        bool operator==(const Tab&) const = default;
    };

    // Remembers a closed tab; the oldest goes when more than Capacity are kept. A tab without an
    // address is not remembered.
    void closed(const Tab& tab);
    bool isEmpty() const { return m_tabs.isEmpty(); }
    int size() const { return int(m_tabs.size()); }
    // The tab closed last, taken out of the list; an empty Tab when none is left.
    Tab takeLast();
    // The kept tabs, oldest first.
    const QList<Tab>& tabs() const { return m_tabs; }

private:
    QList<Tab> m_tabs;
};
