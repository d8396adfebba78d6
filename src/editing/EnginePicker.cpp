/*
 * Gives the engine list dialog its own list, a copy of the organizer's working list sorted by
 * name, and keeps it in step with that working list as engines are made, changed or deleted. Each
 * edit changes the shared working list first, re-sorts it by name, then makes the same change in
 * the picker's list, re-sorts that too, and calls the enableApply callback. The edit methods
 * return where the edited row now stands, so the dialog can select it again. Check marks live only
 * in the picker's list until checkedRows hands them to the organizer.
 */
#include "editing/EnginePicker.h"

#include "catalogue/Collation.h"
#include "catalogue/EntryText.h"

#include <algorithm>
#include <numeric>

EnginePicker::EnginePicker(EngineWorkList& working, std::function<void()> enableApply,
                           const QString& categoryName, const QString& categoryProfile, Mode mode)
    : m_working(working), m_enableApply(std::move(enableApply)), m_mode(mode)
{
    switch (mode) {
    case Mode::Sites:
        break;
    case Mode::AddSubcat:
        m_categoryName = QStringLiteral("New Search Subcategory");
        break;
    case Mode::ModifyCat:
        m_categoryName = categoryName;
        break;
    }
    // The copy goes through EngineWorkList::sortByName so the dialog uses the catalogue's
    // collation, while the shared working list keeps its own order.
    EngineWorkList copy;
    for (const EngineWorkList::Row& row : working.rows())
        copy.append(row);
    copy.sortByName();
    m_rows = copy.rows();
    // A row starts checked only in ModifyCat and only when both its category and its profile
    // match; in the other modes every row starts unchecked.
    for (EngineWorkList::Row& row : m_rows)
        row.checked = mode == Mode::ModifyCat && row.category == categoryName &&
                      row.profile == categoryProfile;
}

QString EnginePicker::caption() const
{
    switch (m_mode) {
    case Mode::AddSubcat:
        return QStringLiteral("Add New Search Subcategory...");
    case Mode::ModifyCat:
        return QStringLiteral("Modify Engines List In This Set...");
    case Mode::Sites:
        break;
    }
    return QStringLiteral("Organize Engines...");
}

QList<EngineWorkList::Row> EnginePicker::checkedRows() const
{
    QList<EngineWorkList::Row> rows;
    for (const EngineWorkList::Row& row : m_rows) {
        if (row.checked)
            rows.append(row);
    }
    return rows;
}

int EnginePicker::sortList(int index)
{
    // Indices are sorted instead of rows so the row that stood at index can be followed: for names
    // [B, A, C] and index 0, order is [1, 0, 2] and B's new place, 1, is returned; an index
    // outside the list gives -1.
    std::vector<int> order(size_t(m_rows.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return collateCompare(m_rows.at(a).name, m_rows.at(b).name) < 0;
    });
    QList<EngineWorkList::Row> sorted;
    sorted.reserve(m_rows.size());
    int moved = -1;
    for (int i : order) {
        if (i == index)
            moved = int(sorted.size());
        sorted.append(std::move(m_rows[i]));
    }
    m_rows = std::move(sorted);
    return moved;
}

int EnginePicker::newEngine(const QString& name, const QString& before, const QString& after)
{
    // A new engine is private, unchecked, and has NotDefined as both category and profile until a
    // category takes it.
    const EngineWorkList::Row row{
        EntryText::cleaned(name),
        UrlTemplate::make(EntryText::cleaned(before), EntryText::cleaned(after)),
        EngineWorkList::PrivateStatus,
        EngineWorkList::NotDefined,
        EngineWorkList::NotDefined,
        false};
    m_working.append(row);
    m_working.sortByName();
    m_rows.append(row);
    const int index = sortList(int(m_rows.size()) - 1);
    m_enableApply();
    return index;
}

UrlTemplate::Parts EnginePicker::templateOf(int index) const
{
    return UrlTemplate::split(m_rows.at(index).url);
}

int EnginePicker::modifyEngine(int index, const QString& newName, const QString& before,
                               const QString& after)
{
    const QString oldName = m_rows.at(index).name;
    const QString name = EntryText::cleaned(newName);
    const QString url = UrlTemplate::make(EntryText::cleaned(before), EntryText::cleaned(after));
    // Only the last working-list row of the old name is changed; rows of that name in other
    // categories keep their name and address. When no row has the name, only the picker's row
    // changes.
    const int last = m_working.findLastName(oldName);
    if (last >= 0) {
        EngineWorkList::Row& row = m_working[last];
        row.name = name;
        row.url = url;
        row.status = EngineWorkList::PrivateStatus;
        m_working.sortByName();
    }
    EngineWorkList::Row& own = m_rows[index];
    own.name = name;
    own.url = url;
    own.status = EngineWorkList::PrivateStatus;
    const int moved = sortList(index);
    m_enableApply();
    return moved;
}

bool EnginePicker::deleteEngine(int index, const Confirm& confirm, const Inform& inform)
{
    const EngineWorkList::Row& row = m_rows.at(index);
    // Public rows are refused before the Yes/No question is asked.
    if (row.status == EngineWorkList::PublicStatus) {
        inform(QStringLiteral("This is a public search engine. \nThis search engine is managed by "
                              "HALVORAN and cannot be deleted."));
        return false;
    }
    if (!confirm(QStringLiteral("Confirm Engine Delete"),
                 QStringLiteral("Are you sure you want to delete ") + row.name +
                     QStringLiteral(" ?")))
        return false;
    // The name is read through row before removeAt, since removing the entry invalidates that
    // reference.
    m_working.removeEngine(row.name);
    m_enableApply();
    m_rows.removeAt(index);
    return true;
}
