/*
 * Keeps closed tabs newest last, dropping address-less ones and the oldest beyond Capacity.
 */
#include "browser/ClosedTabs.h"

void ClosedTabs::closed(const Tab& tab)
{
    if (tab.address.isEmpty())
        return;
    m_tabs << tab;
    while (m_tabs.size() > Capacity)
        m_tabs.removeFirst();
}

ClosedTabs::Tab ClosedTabs::takeLast()
{
    return m_tabs.isEmpty() ? Tab() : m_tabs.takeLast();
}
