/*
 * Keeps the dialog's own caption-sorted copy of the site rows, holding only the address and status
 * of each. Every new, modify and delete command is applied to that copy and to the shared full
 * list at once, and the changed callback runs after each. Rows of the two lists are matched by
 * caption only, so a dialog row finds its full-list row by name.
 */
#include "websets/SiteListEditor.h"

#include "websets/SitesSetsOrganizer.h"

const QString SiteListEditor::NewMode = QStringLiteral("new");
const QString SiteListEditor::ModifyMode = QStringLiteral("modify");
const QString SiteListEditor::SitesMode = QStringLiteral("sites");

namespace
{
// The status sub-item of a site row.
constexpr int siteStatusItem = 1;
} // namespace

SiteListEditor::SiteListEditor(RowList& fullSiteList, std::function<void()> changed,
                               const QString& mode, const RowList& setSites)
    : m_full(fullSiteList), m_changed(std::move(changed)), m_mode(mode)
{
    for (const RowList::Row& site : m_full)
        m_list.append(site.caption, {site.subItems.value(0), site.subItems.value(siteStatusItem)});
    m_list.sortByCaption();
    // Only modify mode ticks rows here; the other modes tick none.
    if (mode != ModifyMode)
        return;
    // Ties between a set and the sites are by name only.
    for (int i = 0; i < m_list.count(); ++i)
        m_list.setChecked(i, setSites.findFirstCaption(m_list.at(i).caption) >= 0);
}

void SiteListEditor::newSite(const QString& name, const QString& address)
{
    m_full.append(name, {address, SitesSetsOrganizer::Private});
    m_list.append(name, {address, SitesSetsOrganizer::Private});
    m_changed();
}

void SiteListEditor::modifySite(int row, const QString& name, const QString& address)
{
    const QString oldName = m_list.at(row).caption;
    const QStringList values{address, SitesSetsOrganizer::Private};
    // The last full-list row of that name is the one rewritten, and earlier rows of the same name
    // keep their values.
    const int fullRow = m_full.findLastCaption(oldName);
    if (fullRow >= 0)
        m_full[fullRow] = RowList::Row{name, values};
    else
        // Its name was deleted from the full list through a twin row: keep the change.
        m_full.append(name, values);
    m_list[row] = RowList::Row{name, values};
    m_changed();
}

bool SiteListEditor::isPublic(int row) const
{
    // A row without a status sub-item compares as an empty string, so it counts as not public.
    return m_list.at(row).subItems.value(siteStatusItem) == SitesSetsOrganizer::Public;
}

QString SiteListEditor::publicSiteMessage()
{
    return QStringLiteral("This is a public site. \nThis site is managed by HALVORAN and cannot "
                          "be deleted.");
}

QString SiteListEditor::deleteSiteCaption()
{
    return QStringLiteral("Confirm Site Delete");
}

QString SiteListEditor::deleteSiteQuestion(int row) const
{
    return QStringLiteral("Are you sure you want to delete ") + m_list.at(row).caption +
           QStringLiteral(" ?");
}

void SiteListEditor::deleteSite(int row)
{
    m_full.removeCaption(m_list.at(row).caption);
    m_changed();
    m_list.removeAt(row);
}
