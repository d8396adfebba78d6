/*
 * Holds the organizer's rows between the catalogue table and the dialogs: loaded from the table
 * (optionally with the property side table), edited per category or per engine name, and written
 * back by writeTo. Sorting goes through sortRows, a stable sort that collates each distinct text
 * only once. takeOutsideChanges is a three-way merge. It compares the catalogue as first read with
 * the catalogue as it is now, and brings the differences into rows the user may already have
 * edited. Properties travel inside each row and leave through propertyTable, not through writeTo.
 */
#include "editing/EngineWorkList.h"

#include "catalogue/Collation.h"
#include "catalogue/DataModule.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

// writeTo sets the Private field from a comparison with PrivateStatus, so any other status text
// counts as not private.
const QString EngineWorkList::PublicStatus = QStringLiteral("public");
const QString EngineWorkList::PrivateStatus = QStringLiteral("private");
const QString EngineWorkList::NotDefined = QStringLiteral("<Not defined>");

namespace
{

// The picker lists an engine once for every profile that holds it; a category takes it once. An
// engine is its name and address: rows of one name with other addresses are other engines.
QList<EngineWorkList::Row> distinctEngines(const QList<EngineWorkList::Row>& picks)
{
    // The first pick of each name and address wins, so its status and properties are used: picks
    // A/u1 in profile P, A/u1 in profile Q and A/u2 give two engines, A/u1 and A/u2.
    QSet<std::pair<QString, QString>> seen;
    QList<EngineWorkList::Row> engines;
    engines.reserve(picks.size());
    for (const EngineWorkList::Row& pick : picks) {
        if (!seen.contains({pick.name, pick.url})) {
            seen.insert({pick.name, pick.url});
            engines.append(pick);
        }
    }
    return engines;
}

// A stable sort by one text column. The collator runs only over the distinct texts, so that a
// large list with few profiles sorts in integer comparisons.
template <typename Key> void sortRows(QList<EngineWorkList::Row>& rows, Key key)
{
    // Each row gets the index of its key among the distinct keys, and only those keys are
    // collated. For keys [b, a, b], distinct is [b, a], valueOf is [0, 1, 0], the order of the
    // distinct keys is [1, 0], the ranks are b=1 and a=0, and the rows sort to [1, 0, 2].
    QHash<QString, int> indexOf;
    QStringList distinct;
    std::vector<int> valueOf(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString& text = key(rows.at(i));
        auto it = indexOf.constFind(text);
        if (it == indexOf.cend()) {
            it = indexOf.insert(text, int(distinct.size()));
            distinct.append(text);
        }
        valueOf[size_t(i)] = *it;
    }
    std::vector<int> order(size_t(distinct.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return collateCompare(distinct.at(a), distinct.at(b)) < 0;
    });
    // Texts that collateCompare calls equal share one rank, so their rows keep their list order
    // instead of being grouped by whichever text was seen first.
    std::vector<int> rankOf(order.size());
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && collateCompare(distinct.at(order[i - 1]), distinct.at(order[i])) != 0)
            ++rank;
        rankOf[size_t(order[i])] = rank;
    }
    std::vector<int> index(size_t(rows.size()));
    std::iota(index.begin(), index.end(), 0);
    std::stable_sort(index.begin(), index.end(), [&](int a, int b) {
        return rankOf[size_t(valueOf[size_t(a)])] < rankOf[size_t(valueOf[size_t(b)])];
    });
    QList<EngineWorkList::Row> sorted;
    sorted.reserve(rows.size());
    for (int i : index)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

} // namespace

void EngineWorkList::load(const MemTable& table)
{
    m_rows.clear();
    // The Private field is not read here: every loaded row is marked public.
    m_rows.reserve(table.RecordCount());
    for (int r = 0; r < table.RecordCount(); ++r) {
        m_rows.append(
            Row{table.AsString(r, EngineField::Engine), table.AsString(r, EngineField::URL),
                PublicStatus, table.AsString(r, EngineField::Category),
                table.AsString(r, EngineField::Profile), table.AsBoolean(r, EngineField::Enabled)});
    }
}

void EngineWorkList::load(const MemTable& table, const EnginePropertyTable& properties)
{
    load(table);
    // With an empty side table every row keeps its default properties and no lookups are made.
    if (properties.count() == 0)
        return;
    for (Row& row : m_rows)
        row.properties = properties.value(row.profile, row.category, row.name);
}

EnginePropertyTable EngineWorkList::propertyTable() const
{
    EnginePropertyTable table;
    for (const Row& row : m_rows) {
        // Only rows whose properties differ from the default go into the side table.
        if (!row.properties.isDefault())
            table.set({row.profile, row.category, row.name}, row.properties);
    }
    return table;
}

void EngineWorkList::sortByName()
{
    sortRows(m_rows, [](const Row& row) -> const QString& { return row.name; });
}

void EngineWorkList::sortByProfile()
{
    sortRows(m_rows, [](const Row& row) -> const QString& { return row.profile; });
}

int EngineWorkList::findLastName(const QString& name) const
{
    // The scan runs from the end, so the highest index of the name is found first.
    for (int i = count() - 1; i >= 0; --i) {
        if (m_rows.at(i).name == name)
            return i;
    }
    return -1;
}

QList<EngineWorkList::Row> EngineWorkList::categoryRows(const QString& profile,
                                                        const QString& category) const
{
    QList<Row> found;
    for (const Row& row : m_rows) {
        if (row.category == category && row.profile == profile)
            found.append(row);
    }
    return found;
}

void EngineWorkList::setCategoryChecked(const QString& category, bool checked)
{
    for (Row& row : m_rows) {
        // Only the category name is compared, so the same category name in every profile takes the
        // mark.
        if (row.category == category)
            row.checked = checked;
    }
}

void EngineWorkList::renameProfile(const QString& oldName, const QString& newName)
{
    for (Row& row : m_rows) {
        if (row.profile == oldName)
            row.profile = newName;
    }
}

void EngineWorkList::renameCategory(const QString& oldName, const QString& newName)
{
    for (Row& row : m_rows) {
        if (row.category == oldName)
            row.category = newName;
    }
}

void EngineWorkList::removeCategory(const QString& profile, const QString& category)
{
    m_rows.removeIf(
        [&](const Row& row) { return row.category == category && row.profile == profile; });
}

void EngineWorkList::removeEngine(const QString& name)
{
    m_rows.removeIf([&](const Row& row) { return row.name == name; });
}

void EngineWorkList::appendToCategory(const QString& profile, const QString& category,
                                      const QList<Row>& picks)
{
    // The picks' own category, profile and check mark are dropped: each engine is appended at the
    // end, checked, under the given profile and category.
    for (const Row& pick : distinctEngines(picks))
        m_rows.append(
            Row{pick.name, pick.url, pick.status, category, profile, true, pick.properties});
}

void EngineWorkList::replaceCategory(const QString& profile, const QString& category,
                                     const QList<Row>& picks)
{
    // The marks the category's engines carry now, by name, first row first.
    QHash<QString, QList<bool>> marks;
    // One pass drops the category's rows and notes where the first of them would have stood among
    // the kept rows. For rows [X, C1, Y, C2], where the C rows belong to the category, kept is [X,
    // Y], place is 1, and the new rows go between X and Y.
    qsizetype place = -1;
    QList<Row> kept;
    kept.reserve(m_rows.size());
    for (Row& row : m_rows) {
        if (row.category == category && row.profile == profile) {
            if (place < 0)
                place = kept.size();
            marks[row.name].append(row.checked);
        } else {
            kept.append(std::move(row));
        }
    }
    if (place < 0)
        place = kept.size();
    QList<Row> added;
    added.reserve(picks.size());
    for (const Row& pick : distinctEngines(picks)) {
        bool checked = true;
        // The old marks of a name are used first-in-first-out, so two picks of one name with
        // different addresses take the old rows' marks in order; when none are left, the pick is
        // checked.
        auto it = marks.find(pick.name);
        if (it != marks.end() && !it->isEmpty())
            checked = it->takeFirst();
        added.append(
            Row{pick.name, pick.url, pick.status, category, profile, checked, pick.properties});
    }
    // Placeholder rows are inserted first and then overwritten by moving the new rows in, which
    // puts the whole block in at place in one go.
    kept.insert(place, added.size(), Row{});
    std::move(added.begin(), added.end(), kept.begin() + place);
    m_rows = std::move(kept);
}

void EngineWorkList::takeOutsideChanges(const QList<Row>& base, const QList<Row>& theirs)
{
    using Key = std::tuple<QString, QString, QString, QString>;
    // The rows of each key, in list order; equal rows count by their place among themselves.
    struct Places {
        QList<qsizetype> base, theirs, mine;
    };
    std::map<Key, Places> places;
    auto keyOf = [](const Row& row) { return Key{row.profile, row.category, row.name, row.url}; };
    for (qsizetype i = 0; i < base.size(); ++i)
        places[keyOf(base.at(i))].base.append(i);
    for (qsizetype i = 0; i < theirs.size(); ++i)
        places[keyOf(theirs.at(i))].theirs.append(i);
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        places[keyOf(m_rows.at(i))].mine.append(i);

    QList<bool> removed(m_rows.size(), false);
    QList<qsizetype> added; // places in theirs
    for (const auto& [key, at] : places) {
        // The i-th row of a key in base, theirs and mine are paired. A mark the user left as in
        // base takes theirs: base true, mine true, theirs false makes mine false, but if mine is
        // false it stays false.
        const qsizetype kept = std::min({at.base.size(), at.theirs.size(), at.mine.size()});
        for (qsizetype i = 0; i < kept; ++i) {
            Row& mine = m_rows[at.mine.at(i)];
            if (mine.checked == base.at(at.base.at(i)).checked)
                mine.checked = theirs.at(at.theirs.at(i)).checked;
        }
        // What the other program removed goes from the rows the user still has of it.
        const qsizetype gone = at.base.size() - at.theirs.size();
        // When theirs has fewer rows of a key than base, that many of the user's rows of the key
        // are dropped, starting from the last. A row the user renamed has another key and is not
        // touched; when gone is zero or negative, nothing is dropped.
        for (qsizetype i = 0; i < std::min(gone, at.mine.size()); ++i)
            removed[at.mine.at(at.mine.size() - 1 - i)] = true;
        // Rows of theirs beyond base's count are new: base 1 and theirs 3 add theirs' second and
        // third rows of the key, whatever mine holds.
        for (qsizetype i = at.base.size(); i < at.theirs.size(); ++i)
            added.append(at.theirs.at(i));
    }
    // Mark changes were already made in place, so when nothing was added or removed the order is
    // left as it is.
    if (added.isEmpty() && !removed.contains(true))
        return;

    // Each added row follows the last kept row of its category, else of its profile.
    auto anchorOf = [&](const Row& row) {
        // The scan runs from the end and skips dropped rows. The last row of the same profile and
        // category wins at once; otherwise the last row of the profile is used; -1 means the
        // profile has no kept rows, and the added row goes at the end.
        qsizetype ofProfile = -1;
        for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
            if (removed.at(i) || m_rows.at(i).profile != row.profile)
                continue;
            if (m_rows.at(i).category == row.category)
                return i;
            if (ofProfile < 0)
                ofProfile = i;
        }
        return ofProfile;
    };
    // The added rows keep the order they have in the file.
    std::sort(added.begin(), added.end());
    std::multimap<qsizetype, Row> inserts;
    for (qsizetype at : added)
        inserts.emplace(anchorOf(theirs.at(at)), theirs.at(at));
    QList<Row> merged;
    merged.reserve(m_rows.size() + added.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (!removed.at(i))
            merged.append(m_rows.at(i));
        // Inserts follow position i even when row i itself is dropped, though anchorOf never picks
        // a dropped row.
        const auto [from, to] = inserts.equal_range(i);
        for (auto it = from; it != to; ++it)
            merged.append(it->second);
    }
    const auto [from, to] = inserts.equal_range(-1);
    for (auto it = from; it != to; ++it)
        merged.append(it->second);
    m_rows = std::move(merged);
}

void EngineWorkList::writeTo(MemTable& table)
{
    // The sort by profile reorders m_rows itself, so the working list stays in that order after
    // the write.
    table.EmptyTable();
    sortByProfile();
    for (const Row& row : m_rows) {
        MemTable::Record record = table.NewRecord();
        table.SetText(record, EngineField::Profile, row.profile);
        table.SetText(record, EngineField::Category, row.category);
        table.SetText(record, EngineField::Engine, row.name);
        table.SetText(record, EngineField::URL, row.url);
        table.SetBoolean(record, EngineField::Private, row.status == PrivateStatus);
        table.SetBoolean(record, EngineField::Enabled, row.checked);
        table.AppendWithAllValues(std::move(record));
    }
}
