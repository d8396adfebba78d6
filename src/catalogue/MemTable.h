#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// A small in-memory table with fixed fields, kept in the sort order of its sort fields, with an
// optional persistent file in the binary table layout that is read when the table opens and
// written when it closes.
class MemTable
{
public:
    enum class FieldType { Text, Boolean };

    struct FieldDef {
        QString name;
        FieldType type = FieldType::Text;
        int size = 0;            // characters, for text fields
        bool calculated = false; // never stored in a file
    };

    // A field is null until it is set; null text reads as "", null boolean as false.
    struct Value {
        QString text;
        bool isNull = true;
        bool flag = false;
    };
    // The values of one record, one per field. Only the fields up to the last one that was set
    // have storage; a record whose fields are all null holds none, so that a table of many
    // sparse records stays small.
    class Record
    {
    public:
        Record() = default;
        explicit Record(size_t fieldCount) : m_size(quint32(fieldCount)) {}
        Record(const Record& other);
        Record(Record&& other) noexcept
            : m_values(std::move(other.m_values)), m_size(other.m_size),
              m_stored(std::exchange(other.m_stored, 0))
        {
        }
        Record& operator=(const Record& other);
        Record& operator=(Record&& other) noexcept
        {
            m_values = std::move(other.m_values);
            m_size = other.m_size;
            m_stored = std::exchange(other.m_stored, 0);
            return *this;
        }

        size_t size() const { return m_size; }
        void resize(size_t fieldCount);
        // A null value for a field without storage.
        const Value& operator[](size_t field) const
        {
            return field < m_stored ? m_values[field] : nullValue();
        }
        // The field's value for changing it; gives every field storage.
        Value& edit(size_t field);
        bool hasStorage(size_t field) const { return field < m_stored; }
        // Gives back the storage of the null fields after the last field that is not null.
        void squeeze();

    private:
        static const Value& nullValue();
        void store(quint32 count);

        std::unique_ptr<Value[]> m_values;
        quint32 m_size = 0;
        quint32 m_stored = 0; // fields with storage: 0 or m_size, fewer after squeeze()
    };

    // sortFields: field names separated by ";" (empty: the table keeps insertion order).
    MemTable(std::vector<FieldDef> fields, const QString& sortFields);

    int FieldCount() const { return int(m_fields.size()); }
    const FieldDef& Field(int index) const { return m_fields[size_t(index)]; }
    // Case-insensitive lookup by name; -1 when there is no such field.
    int FieldIndex(QStringView name) const;

    int RecordCount() const { return int(m_records.size()); }
    const Record& RecordAt(int row) const { return m_records[size_t(row)]; }
    bool IsNull(int row, int field) const { return m_records[size_t(row)][size_t(field)].isNull; }
    QString AsString(int row, int field) const;
    bool AsBoolean(int row, int field) const;

    // A record with every field null, to be filled with Set* and posted.
    Record NewRecord() const { return Record(m_fields.size()); }
    // Stores text cut at a NUL character and to the field's size in characters (never
    // splitting a character).
    void SetText(Record& record, int field, const QString& text) const;
    void SetBoolean(Record& record, int field, bool value) const;
    static void SetNull(Record& record, int field);

    // Appends the record and moves it into its sort position. Returns its row.
    int AppendAndPost(Record record);
    // Appends the records as if each were posted in turn, in O(n log n) when the table is sorted.
    void AppendAndPostMany(std::vector<Record> records);
    // Replaces the record at row and moves it to its sort position, never past records with an
    // equal key. Returns its new row.
    int EditAndPost(int row, Record record);
    // Appends a record whose every value is given, without moving it: it stays where it was added
    // until the table is next sorted or loaded.
    void AppendWithAllValues(Record record);
    void EmptyTable();
    // Stable sort on the sort fields.
    void Sort();

    // Persistence.
    void SetPersistentFile(const QString& path) { m_persistentFile = path; }
    QString PersistentFile() const { return m_persistentFile; }
    bool Active() const { return m_active; }
    // Opening reads the persistent file if it exists (records read before a failure stay, and the
    // table stays open) and sorts; closing writes the persistent file and releases the records.
    void SetActive(bool active);

    bool IsSortField(int field) const
    {
        return std::find(m_sortFields.begin(), m_sortFields.end(), field) != m_sortFields.end();
    }
    // < 0, 0, > 0 on the sort fields, with the locale's collation.
    int CompareKeys(const Record& a, const Record& b) const;

private:
    int moveIntoPlace(int row);

    std::vector<FieldDef> m_fields;
    std::vector<int> m_sortFields;
    std::vector<Record> m_records;
    QString m_persistentFile;
    bool m_active = false;
    // True while every record stands in sort order (false after AppendWithAllValues).
    bool m_sorted = true;
};
