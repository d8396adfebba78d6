#include "websets/SitesSetsOrganizer.h"

#include "catalogue/ListFiles.h"
#include "platform/FileIO.h"

#include <QFileInfo>

#include <algorithm>

const QString SitesSetsOrganizer::Public = QStringLiteral("public");
const QString SitesSetsOrganizer::Private = QStringLiteral("private");

namespace
{
// The status sub-item of a site row and of a set row.
constexpr int siteStatusItem = 1;
constexpr int setStatusItem = 2;

using Rows = QList<RowList::Row>;

// The rows of a that are not in b, each row of b matching one row of a.
Rows withoutRows(const RowList& a, const RowList& b)
{
    Rows rest(b.begin(), b.end());
    Rows out;
    for (const RowList::Row& row : a) {
        const qsizetype match = rest.indexOf(row);
        if (match >= 0)
            rest.removeAt(match);
        else
            out.append(row);
    }
    return out;
}

int copiesOf(const RowList& list, const RowList::Row& row)
{
    return int(std::count(list.begin(), list.end(), row));
}

// The file as another program left it, with the user's changes since base on top: a row the user
// deleted or changed leaves (a changed row takes its old place), a row the user added joins at the
// end. Where both changed the same entry, both versions stay: nothing of either is lost.
RowList mergeOnto(const RowList& disk, const RowList& base, const RowList& mine)
{
    Rows gone = withoutRows(base, mine);
    Rows added = withoutRows(mine, base);
    RowList merged;
    auto place = [&](const RowList::Row& row) {
        // Another program may have made the same change already.
        if (copiesOf(merged, row) < copiesOf(mine, row))
            merged.append(row);
    };
    for (const RowList::Row& row : disk) {
        const qsizetype old = gone.indexOf(row);
        if (old < 0) {
            merged.append(row);
            continue;
        }
        gone.removeAt(old);
        const auto renewed = std::find_if(added.begin(), added.end(), [&](const RowList::Row& r) {
            return r.caption == row.caption;
        });
        if (renewed != added.end()) {
            place(*renewed);
            added.erase(renewed);
        }
    }
    for (const RowList::Row& row : added)
        place(row);
    return merged;
}

// The file as it is now; a file that is there but cannot be read must not be written over.
QByteArray readAgain(const QString& path)
{
    return QFileInfo(path).isFile() ? FileIO::readAll(path) : QByteArray();
}

} // namespace

SitesSetsOrganizer::SitesSetsOrganizer()
{
    m_files[0].status = Private;
    m_files[1].status = Private;
    m_files[1].sets = true;
    m_files[2].status = Public;
    m_files[3].status = Public;
    m_files[3].sets = true;
}

QString SitesSetsOrganizer::pathOf(const ListFile& file) const
{
    return file.sets ? setListPath(file.status) : siteListPath(file.status);
}

void SitesSetsOrganizer::parse(const ListFile& file, const QByteArray& bytes, RowList& rows) const
{
    if (file.sets)
        parseSetList(bytes, file.status, rows, nullptr);
    else
        parseSiteList(bytes, file.status, rows);
}

RowList SitesSetsOrganizer::rowsFor(const ListFile& file) const
{
    const RowList& all = file.sets ? m_setsList : m_sitesList;
    const int statusItem = file.sets ? setStatusItem : siteStatusItem;
    RowList rows;
    for (const RowList::Row& row : all)
        if (row.subItems.value(statusItem) == file.status)
            rows.append(row);
    return rows;
}

void SitesSetsOrganizer::loadLists()
{
    for (ListFile& file : m_files) {
        const ListFileContents contents = readListFile(pathOf(file));
        file.rows.clear();
        parse(file, contents.bytes, file.rows);
        file.stamp = contents.stamp;
    }
    showFiles();
}

void SitesSetsOrganizer::showFiles()
{
    // Public rows first, as the files are read.
    m_sitesList.clear();
    m_setsList.clear();
    for (int i : {2, 0, 3, 1}) {
        RowList& list = m_files[i].sets ? m_setsList : m_sitesList;
        for (const RowList::Row& row : m_files[i].rows)
            list.append(row);
    }
    resolveSiteTwins(m_sitesList);
    resolveSetTwins(m_setsList);
    fillChooser();
    m_sitesList.sortByCaption();
    m_setsList.sortByCaption();
}

void SitesSetsOrganizer::fillChooser()
{
    m_combo.clear();
    for (const RowList::Row& set : m_setsList)
        m_combo.append(set.caption, {});
    m_combo.sortByCaption();
}

void SitesSetsOrganizer::chooseSet(const QString& text)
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

void SitesSetsOrganizer::reloadChanged(ListFile& file)
{
    const QString path = pathOf(file);
    const QByteArray now = readAgain(path);
    RowList disk;
    parse(file, now, disk);
    const RowList merged = mergeOnto(disk, file.rows, rowsFor(file));
    // What is on disk now is what the user's changes are counted from at the next Apply.
    file.rows = disk;
    file.stamp = QFileInfo(path).isFile() ? FileStamp::ofContents(now) : FileStamp();
    RowList& list = file.sets ? m_setsList : m_sitesList;
    const int statusItem = file.sets ? setStatusItem : siteStatusItem;
    RowList kept;
    for (const RowList::Row& row : list)
        if (row.subItems.value(statusItem) != file.status)
            kept.append(row);
    for (const RowList::Row& row : merged)
        kept.append(row);
    list = kept;
    m_reloadNotices << QFileInfo(path).fileName() +
                           QStringLiteral(" was changed by another program and has been reloaded.");
}

void SitesSetsOrganizer::apply()
{
    m_reloadNotices.clear();
    for (ListFile& file : m_files)
        if (file.stamp.changedOnDisk(pathOf(file)))
            reloadChanged(file);
    if (!m_reloadNotices.isEmpty()) {
        resolveSiteTwins(m_sitesList);
        resolveSetTwins(m_setsList);
        fillChooser();
        const QString chosen = m_chosen;
        chooseSet(m_combo.findFirstCaption(chosen) >= 0 ? chosen : QString());
        if (m_chosen.isEmpty())
            m_tempList.clear();
    }

    // Every file's contents are made before the first write, so that an entry the writers refuse
    // leaves all four files as they were.
    std::array<QByteArray, 4> bytes;
    std::array<RowList, 4> rows;
    for (size_t i = 0; i < m_files.size(); ++i) {
        const ListFile& file = m_files[i];
        rows[i] = rowsFor(file);
        bytes[i] =
            file.sets ? setListBytes(file.status, rows[i]) : siteListBytes(file.status, rows[i]);
    }
    for (size_t i = 0; i < m_files.size(); ++i) {
        ListFile& file = m_files[i];
        const QString path = pathOf(file);
        std::function<void()> beforeCommit;
        if (m_beforeEachWrite)
            beforeCommit = [this, path] { m_beforeEachWrite(path); };
        writeListFile(path, bytes[i], beforeCommit);
        // Our own write is no outside change at the next Apply.
        file.rows = rows[i];
        file.stamp = bytes[i].isEmpty() ? FileStamp() : FileStamp::ofContents(bytes[i]);
    }
    m_applyEnabled = false;
}
