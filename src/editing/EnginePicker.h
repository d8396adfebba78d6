#pragma once

#include "editing/EngineWorkList.h"
#include "editing/UrlTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What the engine list dialog does, apart from its window: in the "sites" mode the engine
// manager, in "addsubcat" and "modifycat" the picker of a category's engines. It keeps its own
// copy of the working list (its List) and changes the organizer's working list directly, so a
// Cancel undoes nothing there.
class EnginePicker
{
public:
    enum class Mode { Sites, AddSubcat, ModifyCat };
    using Confirm = std::function<bool(const QString&, const QString&)>;
    using Inform = std::function<void(const QString&)>;

    // categoryName, categoryProfile: the selected category; "modifycat" ticks exactly its own
    // rows, so that an engine of the same name elsewhere (perhaps with another address) is not
    // taken for one of them. enableApply: called after every change of the working list.
    EnginePicker(EngineWorkList& working, std::function<void()> enableApply,
                 const QString& categoryName, const QString& categoryProfile, Mode mode);

    Mode mode() const { return m_mode; }
    QString caption() const;
    // The category name row shows in the picker modes only.
    bool showsCategory() const { return m_mode != Mode::Sites; }
    bool checkable() const { return m_mode != Mode::Sites; }
    // The category name edit's first text.
    QString categoryName() const { return m_categoryName; }

    // The dialog's list; a row's check mark is its checked member.
    const QList<EngineWorkList::Row>& List() const { return m_rows; }
    void setChecked(int index, bool checked) { m_rows[index].checked = checked; }
    // The checked rows, in list order.
    QList<EngineWorkList::Row> checkedRows() const;

    // "New...": an unchecked private engine under "<Not defined>" in both lists. Returns the new
    // row's index in List. Names and addresses lose their control characters here and in
    // modifyEngine.
    int newEngine(const QString& name, const QString& before, const QString& after);
    // The parts that "Modify..." shows for a row.
    UrlTemplate::Parts templateOf(int index) const;
    // "Modify...": the last working-list row of the row's name and the row itself get the new
    // name and template and become private. Returns the row's new index in List.
    int modifyEngine(int index, const QString& name, const QString& before, const QString& after);
    // "Delete": refuses a public row with a message; after a Yes removes every working-list row of
    // the name and the row from List. True when deleted.
    bool deleteEngine(int index, const Confirm& confirm, const Inform& inform);

private:
    // Stable by name; returns where the row that stood at index went.
    int sortList(int index);

    EngineWorkList& m_working;
    std::function<void()> m_enableApply;
    QString m_categoryName;
    Mode m_mode;
    QList<EngineWorkList::Row> m_rows;
};
