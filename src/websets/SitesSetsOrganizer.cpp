#include "websets/SitesSetsOrganizer.h"

#include "catalogue/ListFiles.h"

const QString SitesSetsOrganizer::Public = QStringLiteral("public");
const QString SitesSetsOrganizer::Private = QStringLiteral("private");

namespace
{
// The status sub-item of a set row.
constexpr int setStatusItem = 2;
} // namespace

void SitesSetsOrganizer::FormCreate()
{
    LoadSites(Public, m_sitesList);
    LoadSites(Private, m_sitesList);
    QStringList names;
    LoadSets(Public, m_setsList, &names);
    LoadSets(Private, m_setsList, &names);
    for (const QString& name : names)
        m_combo.append(name, {});
    m_combo.sortByCaption();
    m_sitesList.sortByCaption();
    m_setsList.sortByCaption();
}

void SitesSetsOrganizer::ComboChange(const QString& text)
{
    m_chosen = text;
    QString status = Public;
    for (const RowList::Row& set : m_setsList) {
        if (set.caption != text)
            continue;
        status = set.subItems.value(setStatusItem);
        ShowSetSites(status, set.subItems.value(0), set.subItems.value(1), m_tempList);
    }
    setChoiceButtons(!text.isEmpty(), status == Private);
}

void SitesSetsOrganizer::setChoiceButtons(bool chosen, bool isPrivate)
{
    m_launchEnabled = chosen;
    m_modifyEnabled = chosen;
    m_deleteEnabled = chosen && isPrivate;
}

std::pair<QString, QString> SitesSetsOrganizer::tickedSites(const RowList& list)
{
    QStringList names;
    QStringList addresses;
    for (int i = 0; i < list.count(); ++i) {
        if (!list.isChecked(i))
            continue;
        names.append(list.at(i).caption);
        addresses.append(list.at(i).subItems.value(0));
    }
    return {names.join(u','), addresses.join(u',')};
}

void SitesSetsOrganizer::newSet(const QString& name, const RowList& siteList)
{
    const auto [names, addresses] = tickedSites(siteList);
    m_setsList.append(name, {names, addresses, Private});
    m_combo.insertSorted(name);
    changed();
}

void SitesSetsOrganizer::modifySet(const QString& oldName, const QString& newName,
                                   const RowList& siteList)
{
    const auto [names, addresses] = tickedSites(siteList);
    const int row = m_setsList.findLastCaption(oldName);
    if (row < 0)
        return; // the chooser offers only names of rows
    if (newName != oldName) {
        m_combo.replaceCaption(oldName, newName);
        // The renamed item is no longer the chosen one.
        m_chosen.clear();
        setChoiceButtons(false, false);
    }
    RowList::Row& set = m_setsList[row];
    set.caption = newName;
    set.subItems = {names, addresses, Private};
    ShowSetSites(Private, names, addresses, m_tempList);
    changed();
}

bool SitesSetsOrganizer::chosenSetIsPrivate() const
{
    const int row = m_setsList.findLastCaption(m_chosen);
    return row >= 0 && m_setsList.at(row).subItems.value(setStatusItem) == Private;
}

QString SitesSetsOrganizer::publicSetMessage()
{
    return QStringLiteral("This is a public set. \nThis set is managed by HALVORAN and cannot be "
                          "deleted.");
}

QString SitesSetsOrganizer::deleteSetCaption()
{
    return QStringLiteral("Confirm Site Set Delete");
}

QString SitesSetsOrganizer::deleteSetQuestion() const
{
    return QStringLiteral("Are you sure you want to delete ") + m_chosen + QStringLiteral(" ?");
}

void SitesSetsOrganizer::deleteChosenSet()
{
    const int row = m_setsList.findLastCaption(m_chosen);
    if (row >= 0)
        m_setsList.removeAt(row);
    const int item = m_combo.findFirstCaption(m_chosen);
    if (item >= 0)
        m_combo.removeAt(item);
    m_chosen.clear();
    setChoiceButtons(false, false);
    changed();
    m_tempList.clear();
}

void SitesSetsOrganizer::apply()
{
    SaveSites(Public, m_sitesList);
    SaveSites(Private, m_sitesList);
    SaveSets(Public, m_setsList);
    SaveSets(Private, m_setsList);
    m_applyEnabled = false;
}
