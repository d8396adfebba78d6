#pragma once

#include "catalogue/RowList.h"

#include <QString>
#include <utility>

// The working data of the sites and sets organizer and what its commands do to it. It works on
// copies of the four list files; nothing reaches the files before apply(). Site rows: caption
// name, sub-items address and status; set rows: caption name, sub-items names comma list,
// addresses comma list and status.
class SitesSetsOrganizer
{
public:
    static const QString Public;
    static const QString Private;

    // Loads both site files into SitesList and both set files into SetsList and the chooser, and
    // sorts the three. Nothing is chosen; TempList is empty.
    void FormCreate();

    RowList& SitesList() { return m_sitesList; }
    RowList& SetsList() { return m_setsList; }
    // The chooser's items (captions only), always in the locale's order.
    const RowList& Combo() const { return m_combo; }
    // The sites of the chosen set.
    RowList& TempList() { return m_tempList; }

    // The chooser's text; empty while nothing is chosen.
    QString chosen() const { return m_chosen; }
    // A choice in the chooser: shows the sites of the last set of that name and sets the buttons.
    void ComboChange(const QString& text);

    bool launchEnabled() const { return m_launchEnabled; }
    bool modifyEnabled() const { return m_modifyEnabled; }
    bool deleteEnabled() const { return m_deleteEnabled; }
    bool applyEnabled() const { return m_applyEnabled; }
    // Every change of a set or a site enables Apply.
    void changed() { m_applyEnabled = true; }

    // The ticked rows of a site list, in its order: the names and the addresses comma lists.
    static std::pair<QString, QString> tickedSites(const RowList& list);

    // A new private set of the ticked sites of siteList; nothing is validated.
    void newSet(const QString& name, const RowList& siteList);
    // The set named oldName (its last row) takes the new name and the ticked sites, and becomes
    // private. A new name leaves the chooser without a choice.
    void modifySet(const QString& oldName, const QString& newName, const RowList& siteList);

    // Whether the chosen set may be deleted; public sets are refused with publicSetMessage().
    bool chosenSetIsPrivate() const;
    static QString publicSetMessage();
    static QString deleteSetCaption();
    QString deleteSetQuestion() const;
    // Deletes the chosen set (its last row) and its chooser item; the chooser is left empty.
    void deleteChosenSet();

    // Writes the public and private sites, then the public and private sets. Throws AppError at
    // the first file that cannot be written or removed; what was written before stays, and Apply
    // stays enabled so the user can try again.
    void apply();

private:
    void setChoiceButtons(bool chosen, bool isPrivate);

    RowList m_sitesList;
    RowList m_setsList;
    RowList m_combo;
    RowList m_tempList;
    QString m_chosen;
    bool m_launchEnabled = false;
    bool m_modifyEnabled = false;
    bool m_deleteEnabled = false;
    bool m_applyEnabled = false;
};
