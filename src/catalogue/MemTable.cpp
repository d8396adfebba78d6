/*
 * Holds a fixed-field table in memory as a vector of records. Each record allocates value storage
 * only once one of its fields is edited. The posting methods append or replace a record and then
 * rotate it into place by the sort fields: binary search while m_sorted holds, a linear walk
 * otherwise. AppendWithAllValues skips that step and may clear m_sorted until Sort runs again;
 * Sort ranks each sort field's distinct texts once and permutes the records in place. SetActive
 * ties this to the persistent file: opening loads and sorts, closing saves and then always empties
 * the table.
 */
#include "catalogue/MemTable.h"

#include "catalogue/Collation.h"
#include "catalogue/TableBinaryFormat.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <numeric>

namespace
{

// Cuts text at its first NUL and to at most size characters (code points).
QString cutText(const QString& text, int size)
{
    // Example: "ab\0cd" with size 0 gives "ab"; a size of 0 or less sets no length limit.
    qsizetype end = text.indexOf(QChar(u'\0'));
    if (end < 0)
        end = text.size();
    if (size > 0 && end > size) {
        qsizetype units = 0;
        // Counts code points, stepping two units over a surrogate pair, so a cut never splits one;
        // with size 1, a surrogate pair followed by "x" keeps both units of the pair.
        for (int chars = 0; chars < size && units < end; ++chars)
            units += (text.at(units).isHighSurrogate() && units + 1 < end &&
                      text.at(units + 1).isLowSurrogate())
                         ? 2
                         : 1;
        end = units;
    }
    // When nothing is cut, the same string is returned rather than a left() slice.
    return end == text.size() ? text : text.left(end);
}

} // namespace

MemTable::Record::Record(const Record& other) : m_size(other.m_size)
{
    // Allocates only as many slots as the source has storage for, so a sparse record stays sparse
    // in its copy.
    store(other.m_stored);
    std::copy_n(other.m_values.get(), m_stored, m_values.get());
}

MemTable::Record& MemTable::Record::operator=(const Record& other)
{
    // Copies into a temporary and moves it in, so a copy that throws leaves this record unchanged.
    if (this != &other)
        *this = Record(other);
    return *this;
}

// Storage for the first count fields, keeping the values of those that had it.
void MemTable::Record::store(quint32 count)
{
    if (count == m_stored)
        return;
    std::unique_ptr<Value[]> values;
    // A count of zero frees the array entirely.
    if (count > 0) {
        values = std::make_unique<Value[]>(count);
        // Slots past the old storage start as default values, which are null.
        std::move(m_values.get(), m_values.get() + std::min(count, m_stored), values.get());
    }
    m_values = std::move(values);
    m_stored = count;
}

void MemTable::Record::resize(size_t fieldCount)
{
    // Shrinking cuts storage to the new size; growing only changes m_size, so fields past the
    // stored ones read as null until edited.
    if (m_stored > fieldCount)
        store(quint32(fieldCount));
    m_size = quint32(fieldCount);
}

MemTable::Value& MemTable::Record::edit(size_t field)
{
    // The first edit of an unstored field allocates all m_size slots at once; field must be below
    // size().
    if (field >= m_stored)
        store(m_size);
    return m_values[field];
}

void MemTable::Record::squeeze()
{
    quint32 used = m_stored;
    // Example: with three stored fields whose last two are null, storage shrinks to one; a record
    // that is all null frees its storage.
    while (used > 0 && m_values[used - 1].isNull)
        --used;
    store(used);
}

const MemTable::Value& MemTable::Record::nullValue()
{
    // Shared by every record's operator[] for fields without storage, so reads never allocate.
    static const Value null;
    return null;
}

MemTable::MemTable(std::vector<FieldDef> fields, const QString& sortFields)
    : m_fields(std::move(fields))
{
    // Names are trimmed and matched case-insensitively; names that match no field are dropped
    // without an error.
    for (const QString& name : sortFields.split(u';', Qt::SkipEmptyParts)) {
        const int index = FieldIndex(name.trimmed());
        if (index >= 0)
            m_sortFields.push_back(index);
    }
}

int MemTable::FieldIndex(QStringView name) const
{
    // Returns the first match, so of two fields whose names differ only in case the earlier one
    // wins.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (name.compare(m_fields[i].name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString MemTable::AsString(int row, int field) const
{
    const Value& v = m_records[size_t(row)][size_t(field)];
    if (v.isNull)
        return {};
    // A null value gives an empty string before the type is checked, so a null boolean reads as ""
    // rather than "False".
    if (m_fields[size_t(field)].type == FieldType::Boolean)
        return v.flag ? QStringLiteral("True") : QStringLiteral("False");
    return v.text;
}

bool MemTable::AsBoolean(int row, int field) const
{
    const Value& v = m_records[size_t(row)][size_t(field)];
    return !v.isNull && v.flag;
}

void MemTable::SetText(Record& record, int field, const QString& text) const
{
    Value& v = record.edit(size_t(field));
    // Clearing flag keeps a text field from ever reading as true through AsBoolean.
    v.text = cutText(text, m_fields[size_t(field)].size);
    v.isNull = false;
    v.flag = false;
}

void MemTable::SetBoolean(Record& record, int field, bool value) const
{
    Value& v = record.edit(size_t(field));
    v.text.clear();
    v.isNull = false;
    v.flag = value;
}

void MemTable::SetNull(Record& record, int field)
{
    // A field without storage already reads as null, so this never allocates.
    if (record.hasStorage(size_t(field)))
        record.edit(size_t(field)) = Value{};
}

int MemTable::CompareKeys(const Record& a, const Record& b) const
{
    for (int field : m_sortFields) {
        // Only the texts are compared; fields without storage read as empty text.
        const int c = collateCompare(a[size_t(field)].text, b[size_t(field)].text);
        if (c != 0)
            return c;
    }
    return 0;
}

int MemTable::moveIntoPlace(int row)
{
    // Without sort fields, records keep the order they were posted in.
    if (m_sortFields.empty())
        return row;
    const auto begin = m_records.begin();
    const Record& rec = m_records[size_t(row)];
    int target = row;
    if (m_sorted) {
        // The rest of the table is in order: find the place by halving, which lands exactly where
        // the step-by-step move would stop.
        if (row > 0 && CompareKeys(m_records[size_t(row - 1)], rec) > 0) {
            // upper_bound over the rows before finds the first one greater than the record, so the
            // record goes after its equals.
            target = int(std::upper_bound(begin, begin + row, rec,
                                          [this](const Record& r, const Record& x) {
                                              return CompareKeys(r, x) < 0;
                                          }) -
                         begin);
        } else if (row + 1 < RecordCount() && CompareKeys(m_records[size_t(row + 1)], rec) < 0) {
            // lower_bound over the rows after finds the first one not less than the record; one is
            // subtracted because the record's own slot closes up when it moves. Example: row 0,
            // with rows 1 and 2 smaller and row 3 greater, gives 3 - 1 = 2.
            target = int(std::lower_bound(begin + row + 1, m_records.end(), rec,
                                          [this](const Record& r, const Record& x) {
                                              return CompareKeys(r, x) < 0;
                                          }) -
                         begin) -
                     1;
        }
    } else {
        // The linear walk goes backward past greater keys, or else forward past smaller ones, and
        // stops at any equal key.
        while (target > 0 && CompareKeys(m_records[size_t(target - 1)], rec) > 0)
            --target;
        if (target == row)
            while (target + 1 < RecordCount() &&
                   CompareKeys(m_records[size_t(target + 1)], rec) < 0)
                ++target;
    }
    // Rotation shifts the rows in between by one place and drops the record into the gap.
    if (target < row)
        std::rotate(begin + target, begin + row, begin + row + 1);
    else if (target > row)
        std::rotate(begin + row, begin + row + 1, begin + target + 1);
    return target;
}

int MemTable::AppendAndPost(Record record)
{
    record.resize(m_fields.size());
    m_records.push_back(std::move(record));
    // The returned row is the record's place after any move.
    return moveIntoPlace(RecordCount() - 1);
}

void MemTable::AppendAndPostMany(std::vector<Record> records)
{
    if (!m_sorted || m_sortFields.empty()) {
        for (Record& r : records)
            AppendAndPost(std::move(r));
        return;
    }
    // Posting one by one into a sorted table puts each record after every record whose key is not
    // greater: exactly a stable sort of the old records followed by the new ones.
    for (Record& r : records)
        r.resize(m_fields.size());
    if (m_records.empty()) {
        m_records = std::move(records); // a load into an emptied table: no second copy
    } else {
        m_records.reserve(m_records.size() + records.size());
        for (Record& r : records)
            m_records.push_back(std::move(r));
    }
    // The sort is stable, so among equal keys the old records stay first and the new ones keep
    // their given order.
    Sort();
}

int MemTable::EditAndPost(int row, Record record)
{
    record.resize(m_fields.size());
    // An unchanged key leaves the record where it is, even among equal keys.
    const bool keyChanged = CompareKeys(m_records[size_t(row)], record) != 0;
    m_records[size_t(row)] = std::move(record);
    return keyChanged ? moveIntoPlace(row) : row;
}

void MemTable::AppendWithAllValues(Record record)
{
    record.resize(m_fields.size());
    m_records.push_back(std::move(record));
    // Only the preceding record is checked; a new record whose key is greater or equal keeps
    // m_sorted true.
    if (m_records.size() > 1 && !m_sortFields.empty() &&
        CompareKeys(m_records[m_records.size() - 2], m_records.back()) > 0)
        m_sorted = false;
}

void MemTable::EmptyTable()
{
    m_records.clear();
    // An empty table counts as sorted, so the next posts may use binary search.
    m_sorted = true;
}

void MemTable::Sort()
{
    // Set first so that the early returns also leave the table marked sorted.
    m_sorted = true;
    if (m_sortFields.empty() || m_records.size() < 2)
        return;
    // Rank the distinct values of each sort field once, so that sorting compares integers and
    // the collator runs only over the few distinct names. A field whose values are all equal
    // orders nothing and gets no ranks.
    const size_t n = m_records.size();
    std::vector<std::vector<int>> ranks;
    for (const int sortField : m_sortFields) {
        const size_t field = size_t(sortField);
        QHash<QString, int> distinctIndex;
        std::vector<QString> distinct;
        std::vector<int> rank(n); // first the value's distinct number, then its rank
        for (size_t i = 0; i < n; ++i) {
            const QString& text = std::as_const(m_records[i])[field].text;
            auto it = distinctIndex.constFind(text);
            // Values are told apart by exact text here; collation is applied only to the distinct
            // values.
            if (it == distinctIndex.cend()) {
                it = distinctIndex.insert(text, int(distinct.size()));
                distinct.push_back(text);
            }
            rank[i] = *it;
        }
        if (distinct.size() < 2)
            continue;
        // Frees the hash early; the distinct numbers already written into rank stay valid.
        distinctIndex = {};
        std::vector<int> order(distinct.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return collateCompare(distinct[size_t(a)], distinct[size_t(b)]) < 0;
        });
        std::vector<int> rankOf(distinct.size());
        int next = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            // Distinct texts that collate as equal share one rank, so the final order agrees with
            // CompareKeys. Example: if the first two sorted texts collate equal and the third
            // differs, they get ranks 0, 0 and 1.
            if (i > 0 &&
                collateCompare(distinct[size_t(order[i - 1])], distinct[size_t(order[i])]) != 0)
                ++next;
            rankOf[size_t(order[i])] = next;
        }
        for (int& r : rank)
            r = rankOf[size_t(r)];
        ranks.push_back(std::move(rank));
    }
    if (ranks.empty())
        return;
    std::vector<int> index(n);
    std::iota(index.begin(), index.end(), 0);
    // Compares ranks in sort-field order; the stable sort keeps the current order among records
    // with equal keys.
    std::stable_sort(index.begin(), index.end(), [&](int a, int b) {
        for (const auto& r : ranks)
            if (r[size_t(a)] != r[size_t(b)])
                return r[size_t(a)] < r[size_t(b)];
        return false;
    });
    ranks = {};
    // Move the records into their places cycle by cycle (place i takes record index[i]), without
    // a second copy of the table.
    for (size_t i = 0; i < n; ++i) {
        // Example: index [2, 0, 1] sets record 0 aside, fills place 0 from record 2 and place 2
        // from record 1, then puts record 0 in place 1. Marking each visited place as done stops
        // later iterations from walking the same cycle again.
        if (size_t(index[i]) == i)
            continue;
        Record moving = std::move(m_records[i]);
        size_t place = i;
        for (;;) {
            const size_t from = size_t(index[place]);
            index[place] = int(place);
            if (from == i) {
                m_records[place] = std::move(moving);
                break;
            }
            m_records[place] = std::move(m_records[from]);
            place = from;
        }
    }
}

void MemTable::SetActive(bool active)
{
    if (active == m_active)
        return;
    if (active) {
        m_active = true;
        // A missing file just opens an empty table; if the load throws, the table stays active
        // with the records read so far and Sort is skipped.
        if (!m_persistentFile.isEmpty() && QFileInfo::exists(m_persistentFile))
            TableBinaryFormat::LoadFromFile(*this, m_persistentFile);
        Sort();
        return;
    }
    // The old file is replaced only once the new one is completely written.
    struct Release {
        MemTable* table;
        // Runs both on a normal return and when SaveToFile throws, so closing always empties the
        // table and clears m_active.
        ~Release()
        {
            table->m_records.clear();
            table->m_sorted = true;
            table->m_active = false;
        }
    } release{this};
    if (!m_persistentFile.isEmpty())
        TableBinaryFormat::SaveToFile(*this, m_persistentFile);
}
