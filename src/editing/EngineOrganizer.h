#pragma once

#include "editing/EngineWorkList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDM;

// What the engine organizer does, apart from its window: the working list, the rules that its
// tree's check marks, renames and deletes apply to it, the category changes the engine picker
// makes, and Apply. The dialog shows the tree and forwards each of its events here.
class EngineOrganizer
{
public:
    // A Yes/No question (caption, question); true for Yes.
    using Confirm = std::function<bool(const QString&, const QString&)>;

    struct CategoryNode {
        QString name;
        bool checked = false;
        bool operator==(const CategoryNode&) const = default;
    };
    struct ProfileNode {
        QString name;
        QList<CategoryNode> categories;
        bool operator==(const ProfileNode&) const = default;
    };

    explicit EngineOrganizer(TDM& dm);

    // Opening: reloads the catalogue from engines.dat into the table and the working list, and
    // returns the tree's profiles and categories in text order, each category checked as the last
    // record of its group. The marks are shown, not applied: every row keeps its record's
    // Enabled. A failing load raises its error and leaves the list empty.
    QList<ProfileNode> loadCatalogue();

    EngineWorkList& EnginesList() { return m_list; }
    const EngineWorkList& EnginesList() const { return m_list; }
    bool applyEnabled() const { return m_applyEnabled; }
    void enableApply() { m_applyEnabled = true; }

    // The right pane's engines for a selected category.
    QList<EngineWorkList::Row> categoryEngines(const QString& profile,
                                               const QString& category) const;
    // The user changed a category's check mark: every row of that category name, in every
    // profile, takes it.
    void SitesChecked(const QString& category, bool checked);
    // In-place renames; false when the text did not change (nothing happens then). New names,
    // here and in addCategory, lose their control characters (EntryText::cleaned).
    bool renameProfile(const QString& oldName, const QString& newName);
    bool renameCategory(const QString& oldName, const QString& newName);
    // Deletes after a Yes; categories are the texts of the profile's category nodes. True when
    // the rows were removed.
    bool deleteProfile(const QString& profile, const QStringList& categories,
                       const Confirm& confirm);
    bool deleteCategory(const QString& profile, const QString& category, const Confirm& confirm);
    // After the picker's OK: a new category (its check mark set, which runs the check-mark rule)
    // holding the picked engines, or an existing category made of exactly the picked engines.
    void addCategory(const QString& profile, const QString& category,
                     const QList<EngineWorkList::Row>& picks);
    void modifyCategory(const QString& profile, const QString& category,
                        const QList<EngineWorkList::Row>& picks);

    // Writes the working list to the catalogue and engines.dat. When another program changed
    // engines.dat since it was read, its changes are brought into the working list first and
    // true is returned. A failed save raises its error and leaves Apply enabled; the table then
    // already holds the new records.
    bool apply();
    // "&Ok": pending changes are applied before the dialog closes; true as for Apply.
    bool okClicked();
    // The tree's profiles and categories as the catalogue holds them now, as loadCatalogue gives
    // them.
    QList<ProfileNode> treeNodes() const;

private:
    void takeOutsidePropertyChanges();

    TDM& m_dm;
    EngineWorkList m_list;
    // The catalogue as last read or written, against which an outside change is measured.
    QList<EngineWorkList::Row> m_base;
    bool m_applyEnabled = false;
};
