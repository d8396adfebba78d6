#pragma once

#include "catalogue/RowList.h"

#include <QStringList>

// The two lists of the main window that hold the web sets for launching, read from both set list
// files at start and again after each Apply of the organizer.
class WebSetLists
{
public:
    // Columns of a set entry of Sets(): caption set name, then these sub-items.
    static constexpr int SetSiteName = 0;
    static constexpr int SetSiteURL = 1;

    // Reads setspub.inf, then setspriv.inf, in place of what the lists held; a missing file adds
    // nothing, and a set found in both files is taken from setspriv.inf only.
    void build();

    // One name per set, public and private mixed, in the locale's order of set names.
    const QStringList& SetsForMenu() const { return m_setsForMenu; }
    // One set entry per site of every set, in reading order: public sets first, then private
    // ones, each set's sites in the order of its comma lists.
    const RowList& Sets() const { return m_sets; }

private:
    QStringList m_setsForMenu;
    RowList m_sets;
};
