#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "catalogue/EngineProperties.h"

class MemTable;

// The engine organizer's working copy of the catalogue: one row per engine record, in the layout
// of the organizer's engine list (name, URL template, engine status, category, profile, check
// mark). Nothing here touches the catalogue table until writeTo.
class EngineWorkList
{
public:
    struct Row {
        QString name;     // caption
        QString url;      // sub-item 0, the URL template
        QString status;   // sub-item 1, "public" or "private"
        QString category; // sub-item 2
        QString profile;  // sub-item 3 ("Set")
        bool checked = false;
        // Kept beside engines.dat; they go wherever the row goes.
        EngineProperties properties = {};

        bool operator==(const Row&) const = default;
    };

    static const QString PublicStatus;
    static const QString PrivateStatus;
    // Profile and category of an engine that no category holds yet.
    static const QString NotDefined;

    // One row per record, in table order; every row starts "public", checked as Enabled.
    void load(const MemTable& table);
    // The same, each row with its properties from the side table.
    void load(const MemTable& table, const EnginePropertyTable& properties);
    void clear() { m_rows.clear(); }
    int count() const { return int(m_rows.size()); }
    const Row& at(int index) const { return m_rows.at(index); }
    Row& operator[](int index) { return m_rows[index]; }
    const QList<Row>& rows() const { return m_rows; }
    void append(const Row& row) { m_rows.append(row); }

    // Stable sorts by the locale's collation: by engine name (caption), by profile ("Set").
    void sortByName();
    void sortByProfile();
    // The index of the last row with exactly this engine name, or -1.
    int findLastName(const QString& name) const;

    // The rows of one category of one profile, in list order.
    QList<Row> categoryRows(const QString& profile, const QString& category) const;
    // Check marks go by the category's name alone, in every profile.
    void setCategoryChecked(const QString& category, bool checked);
    // Renames go by the old name alone: a category name in every profile.
    void renameProfile(const QString& oldName, const QString& newName);
    void renameCategory(const QString& oldName, const QString& newName);
    // Removes the rows of one category of one profile.
    void removeCategory(const QString& profile, const QString& category);
    // Removes every row of the engine name, in every category and profile.
    void removeEngine(const QString& name);
    // Puts the picked engines (name, template, status each) into the category, checked; picks of
    // the same name and template count once.
    void appendToCategory(const QString& profile, const QString& category, const QList<Row>& picks);
    // Makes the category's rows exactly the picked engines, in the picks' order, where the
    // category's first row stood (at the end for an empty category). A picked engine that the
    // category held keeps that row's check mark; one new to it comes checked.
    // Picks of the same name and template count once.
    void replaceCategory(const QString& profile, const QString& category, const QList<Row>& picks);

    // Brings what another program changed in the catalogue, from base (the catalogue that these
    // rows were made from) to theirs (the catalogue as it is now), into the rows, so that the
    // user's changes and the other program's stand together. A row is its profile, category,
    // engine name and address: one the other program added comes after the rows of its category
    // (of its profile, or at the end), one it removed goes unless the user renamed or moved it,
    // and a mark it changed is taken where the user left the row's mark as it was.
    void takeOutsideChanges(const QList<Row>& base, const QList<Row>& theirs);

    // Replaces the table's records with the rows: the list is sorted by profile first (and stays
    // so), then each row is appended in list order, unsorted.
    void writeTo(MemTable& table);
    // The rows' properties, as the side table holds them.
    EnginePropertyTable propertyTable() const;

private:
    QList<Row> m_rows;
};
