/*
 * Holds the organizer's pending edits of the engine catalogue and writes them on apply. m_list is
 * the working copy the user edits, m_base holds the rows as last loaded or written, and
 * m_applyEnabled marks unsaved edits. loadCatalogue must run first. The tree is built from the
 * table itself, while the edit methods only touch m_list. apply merges in changes another program
 * made since m_base, then writes records and properties through ChangeEngines.
 */
#include "editing/EngineOrganizer.h"

#include "catalogue/Collation.h"
#include "catalogue/DataModule.h"
#include "catalogue/EntryText.h"

#include <QHash>
#include <algorithm>

namespace
{

template <typename Node> void sortByName(QList<Node>& nodes)
{
    // stable_sort keeps names that collate equal in their table order.
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) {
        return collateCompare(a.name, b.name) < 0;
    });
}

} // namespace

EngineOrganizer::EngineOrganizer(TDM& dm) : m_dm(dm)
{
}

QList<EngineOrganizer::ProfileNode> EngineOrganizer::loadCatalogue()
{
    // Cleared before loading, so that a load which throws leaves no stale edits marked for apply.
    m_list.clear();
    m_applyEnabled = false;
    m_base.clear();
    m_dm.LoadEngines();
    m_list.load(m_dm.SearchEnginesT, m_dm.EngineProps);
    // m_base keeps the loaded rows, so that later the user's edits can be told apart from outside
    // changes.
    m_base = m_list.rows();
    return treeNodes();
}

QList<EngineOrganizer::ProfileNode> EngineOrganizer::treeNodes() const
{
    const MemTable& table = m_dm.SearchEnginesT;
    // The loader's walk: a node per profile and per category of a profile; a category shows its
    // last record's Enabled. A table just written by Apply is grouped by profile only, so a
    // category's records need not stand together.
    QList<ProfileNode> profiles;
    for (int r = 0; r < table.RecordCount(); ++r) {
        const QString profile = table.AsString(r, EngineField::Profile);
        const QString category = table.AsString(r, EngineField::Category);
        const bool enabled = table.AsBoolean(r, EngineField::Enabled);
        // A new profile node starts only when the profile differs from the previous record's.
        // Categories are looked up within the current profile, since their records may be
        // scattered.
        if (profiles.isEmpty() || profile != profiles.last().name)
            profiles.append(ProfileNode{profile, {}});
        QList<CategoryNode>& categories = profiles.last().categories;
        auto node = std::find_if(categories.begin(), categories.end(),
                                 [&](const CategoryNode& c) { return c.name == category; });
        if (node == categories.end())
            node = categories.insert(categories.end(), CategoryNode{category, enabled});
        // Overwritten on every record, so the category's last record sets the check: records with
        // Enabled true then false leave it unchecked.
        node->checked = enabled;
    }
    sortByName(profiles);
    for (ProfileNode& profile : profiles)
        sortByName(profile.categories);
    return profiles;
}

QList<EngineWorkList::Row> EngineOrganizer::categoryEngines(const QString& profile,
                                                            const QString& category) const
{
    return m_list.categoryRows(profile, category);
}

void EngineOrganizer::SitesChecked(const QString& category, bool checked)
{
    m_list.setCategoryChecked(category, checked);
    // Marks an edit pending even when the check did not change.
    m_applyEnabled = true;
}

bool EngineOrganizer::renameProfile(const QString& oldName, const QString& typed)
{
    const QString newName = EntryText::cleaned(typed);
    // When the cleaned text equals the old name, nothing is edited and apply stays off.
    if (newName == oldName)
        return false;
    m_list.renameProfile(oldName, newName);
    m_applyEnabled = true;
    return true;
}

bool EngineOrganizer::renameCategory(const QString& oldName, const QString& typed)
{
    const QString newName = EntryText::cleaned(typed);
    if (newName == oldName)
        return false;
    m_list.renameCategory(oldName, newName);
    m_applyEnabled = true;
    return true;
}

bool EngineOrganizer::deleteProfile(const QString& profile, const QStringList& categories,
                                    const Confirm& confirm)
{
    // Nothing changes if the user declines. Otherwise only the listed categories of the profile
    // are removed.
    if (!confirm(QStringLiteral("Confirm Profile Delete"),
                 QStringLiteral("Are you sure you want to delete ") + profile +
                     QStringLiteral(" profile ?")))
        return false;
    for (const QString& category : categories)
        m_list.removeCategory(profile, category);
    m_applyEnabled = true;
    return true;
}

bool EngineOrganizer::deleteCategory(const QString& profile, const QString& category,
                                     const Confirm& confirm)
{
    if (!confirm(QStringLiteral("Confirm Category Delete"),
                 QStringLiteral("Are you sure you want to delete ") + category +
                     QStringLiteral(" category ?")))
        return false;
    m_list.removeCategory(profile, category);
    m_applyEnabled = true;
    return true;
}

void EngineOrganizer::addCategory(const QString& profile, const QString& typed,
                                  const QList<EngineWorkList::Row>& picks)
{
    const QString category = EntryText::cleaned(typed);
    // SitesChecked marks the new category checked and the edit pending before its rows are
    // appended.
    SitesChecked(category, true);
    m_list.appendToCategory(profile, category, picks);
}

void EngineOrganizer::modifyCategory(const QString& profile, const QString& category,
                                     const QList<EngineWorkList::Row>& picks)
{
    m_list.replaceCategory(profile, category, picks);
    m_applyEnabled = true;
}

void EngineOrganizer::takeOutsidePropertyChanges()
{
    // A row whose properties the user left as they were takes what the other program wrote.
    QHash<EnginePropertyTable::Key, EngineProperties> base;
    // base maps each key to its properties as last loaded; a key missing from it gives default
    // EngineProperties.
    for (const EngineWorkList::Row& row : m_base)
        base.insert({row.profile, row.category, row.name}, row.properties);
    for (int i = 0; i < m_list.count(); ++i) {
        EngineWorkList::Row& row = m_list[i];
        const EnginePropertyTable::Key key{row.profile, row.category, row.name};
        // An unchanged row was not edited by the user, so the reloaded value wins; an edited row
        // keeps the user's properties.
        if (row.properties == base.value(key))
            row.properties = m_dm.EngineProps.value(row.profile, row.category, row.name);
    }
    // m_base takes the reloaded values, so that the next comparison starts from what is on file.
    for (EngineWorkList::Row& row : m_base)
        row.properties = m_dm.EngineProps.value(row.profile, row.category, row.name);
}

bool EngineOrganizer::apply()
{
    bool propertiesReloaded = false;
    if (m_dm.ReloadEnginePropertiesIfChanged()) {
        takeOutsidePropertyChanges();
        propertiesReloaded = true;
    }
    EnginePropertyTable wanted;
    const bool reloaded = m_dm.ChangeEngines([this, &wanted](MemTable& table, bool fromFile) {
        // fromFile means the table was read again from engines.dat. The other program's rows are
        // merged into m_list against m_base, and they become the new base.
        if (fromFile) {
            EngineWorkList theirs;
            theirs.load(table, m_dm.EngineProps);
            m_list.takeOutsideChanges(m_base, theirs.rows());
            m_base = theirs.rows();
        }
        // Taken after any merge, so wanted holds the properties of exactly the rows about to be
        // written.
        wanted = m_list.propertyTable();
        m_list.writeTo(table);
        // The properties go first, and for the old names as well as the new ones: a property
        // without its engine is never used, while an engine left without its properties by a
        // failure or kill before engines.dat is written would search the wrong way.
        EnginePropertyTable both = m_dm.EngineProps;
        for (auto it = wanted.entries().cbegin(); it != wanted.entries().cend(); ++it)
            both.set(it.key(), it.value());
        m_dm.EngineProps = both;
        m_dm.SaveEngineProperties();
    });
    // engines.dat is written: the properties of names it no longer holds go.
    if (m_dm.EngineProps.entries() != wanted.entries()) {
        m_dm.EngineProps = wanted;
        m_dm.SaveEngineProperties();
    }
    // The written rows become the base for the next outside merge.
    m_base = m_list.rows();
    m_applyEnabled = false;
    // True when the engines or their properties were read again from file during this apply.
    return reloaded || propertiesReloaded;
}

bool EngineOrganizer::okClicked()
{
    // apply runs only when edits are pending. Without them, OK returns false and nothing is
    // written.
    return m_applyEnabled && apply();
}
