#pragma once

#include "catalogue/RowList.h"

#include <QString>
#include <functional>

// The site list of a set dialog and what its commands do. The dialog's list holds copies of the
// full site list's rows; every site change goes into the full site list at once (also when the
// dialog is cancelled later) and is reported through changed, which enables the organizer's
// Apply.
class SiteListEditor
{
public:
    // "new", "modify" or "sites".
    static const QString NewMode;
    static const QString ModifyMode;
    static const QString SitesMode;

    // Fills List with copies of every row of fullSiteList, sorted by caption; in "modify" mode
    // every row named like a site of setSites is ticked.
    SiteListEditor(RowList& fullSiteList, std::function<void()> changed, const QString& mode,
                   const RowList& setSites);

    QString mode() const { return m_mode; }
    RowList& List() { return m_list; }
    const RowList& fullSiteList() const { return m_full; }

    // A new private site, at the end of both lists, not ticked.
    void newSite(const QString& name, const QString& address);
    // The site at List row takes the new name and address and becomes private, in both lists.
    void modifySite(int row, const QString& name, const QString& address);

    bool isPublic(int row) const;
    static QString publicSiteMessage();
    static QString deleteSiteCaption();
    QString deleteSiteQuestion(int row) const;
    // Removes every row of that name from the full site list, and the row from List.
    void deleteSite(int row);

private:
    RowList& m_full;
    std::function<void()> m_changed;
    QString m_mode;
    RowList m_list;
};
