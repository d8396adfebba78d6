#include "editing/EngineOrganizer.h"

#include "catalogue/Collation.h"
#include "catalogue/DataModule.h"

#include <algorithm>

namespace
{

template <typename Node> void sortByName(QList<Node>& nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) {
        return collateCompare(a.name, b.name) < 0;
    });
}

} // namespace

EngineOrganizer::EngineOrganizer(TDM& dm) : m_dm(dm)
{
}

QList<EngineOrganizer::ProfileNode> EngineOrganizer::FormCreate()
{
    m_list.clear();
    m_applyEnabled = false;
    m_dm.LoadEngines();
    const MemTable& table = m_dm.SearchEnginesT;
    m_list.load(table);

    // The loader's walk: a new profile node when the profile changes, a new category node when
    // the profile or the category changes; a category shows its last record's Enabled.
    QList<ProfileNode> profiles;
    for (int r = 0; r < table.RecordCount(); ++r) {
        const QString profile = table.AsString(r, EngineField::Profile);
        const QString category = table.AsString(r, EngineField::Category);
        const bool enabled = table.AsBoolean(r, EngineField::Enabled);
        const bool newProfile = profiles.isEmpty() || profile != profiles.last().name;
        if (newProfile)
            profiles.append(ProfileNode{profile, {}});
        QList<CategoryNode>& categories = profiles.last().categories;
        if (newProfile || category != categories.last().name)
            categories.append(CategoryNode{category, enabled});
        categories.last().checked = enabled;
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
    m_applyEnabled = true;
}

bool EngineOrganizer::renameProfile(const QString& oldName, const QString& newName)
{
    if (newName == oldName)
        return false;
    m_list.renameProfile(oldName, newName);
    m_applyEnabled = true;
    return true;
}

bool EngineOrganizer::renameCategory(const QString& oldName, const QString& newName)
{
    if (newName == oldName)
        return false;
    m_list.renameCategory(oldName, newName);
    m_applyEnabled = true;
    return true;
}

bool EngineOrganizer::deleteProfile(const QString& profile, const QStringList& categories,
                                    const Confirm& confirm)
{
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

void EngineOrganizer::addCategory(const QString& profile, const QString& category,
                                  const QList<EngineWorkList::Row>& picks)
{
    SitesChecked(category, true);
    m_list.appendToCategory(profile, category, picks);
}

void EngineOrganizer::modifyCategory(const QString& profile, const QString& category,
                                     const QList<EngineWorkList::Row>& picks)
{
    m_list.replaceCategory(profile, category, picks);
    m_applyEnabled = true;
}

void EngineOrganizer::ApplyBClick()
{
    m_list.writeTo(m_dm.SearchEnginesT);
    m_dm.SaveEngines();
    m_applyEnabled = false;
}

void EngineOrganizer::okClicked()
{
    if (m_applyEnabled)
        ApplyBClick();
}
