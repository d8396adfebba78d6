#include "catalogue/TableTextFormat.h"

#include "catalogue/MemTable.h"
#include "platform/AppError.h"
#include "platform/FileIO.h"

#include <QHash>
#include <cstring>

namespace
{

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

void appendEscaped(QByteArray& out, const QByteArray& text)
{
    const char* p = text.constData();
    const char* end = p + text.size();
    while (p < end) {
        // Copy runs of plain bytes in one go: most values have nothing to escape.
        const char* run = p;
        while (p < end && *p != '%' && *p != '"' && *p != '\0' && *p != '\r' && *p != '\n')
            ++p;
        out.append(run, p - run);
        if (p == end)
            break;
        switch (*p) {
        case '%':
            out.append("%%", 2);
            break;
        case '"':
            out.append("\"\"", 2);
            break;
        case '\0':
            out.append("%0", 2);
            break;
        case '\r':
            out.append("%c", 2);
            break;
        case '\n':
            out.append("%n", 2);
            break;
        }
        ++p;
    }
}

QByteArray unescape(QByteArrayView value)
{
    if (!value.contains('%'))
        return value.toByteArray();
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != '%' || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        switch (value[i + 1]) {
        case '%':
            out.append('%');
            break;
        case '0':
            out.append('\0');
            break;
        case 'c':
            out.append('\r');
            break;
        case 'n':
            out.append('\n');
            break;
        default:
            out.append(c).append(value[i + 1]);
            break; // not ours: kept as it stands
        }
        ++i;
    }
    return out;
}

bool isPrefixOf(QByteArrayView value, const char* word)
{
    return value.isEmpty() || (value.size() <= qsizetype(std::strlen(word)) &&
                               qstrnicmp(value.constData(), word, value.size()) == 0);
}

// Sort fields repeat a few names over and over (profiles, categories): equal values share one
// string instead of each record allocating its own copy.
class SharedNames
{
public:
    QString get(QByteArrayView bytes)
    {
        const auto it = m_names.constFind(bytes.toByteArray());
        if (it != m_names.cend())
            return *it;
        QString text = QString::fromUtf8(bytes);
        if (m_names.size() < 4096)
            m_names.insert(bytes.toByteArray(), text);
        return text;
    }

private:
    QHash<QByteArray, QString> m_names;
};

// One line's items into record, by the layout's position rules. Throws on a bad boolean.
void readRecord(const MemTable& table, QByteArrayView line, MemTable::Record& record,
                SharedNames& names)
{
    const qsizetype n = line.size();
    const qsizetype last = n - 1;
    qsizetype pos = 0;
    int field = 0;
    // The stored fields in order: every field that is not calculated.
    auto nextField = [&](int from) {
        while (from < table.FieldCount() && table.Field(from).calculated)
            ++from;
        return from;
    };
    field = nextField(0);
    while (pos < last && field < table.FieldCount()) {
        while (pos < last && line[pos] != '"' && line[pos] != ',')
            ++pos;
        const MemTable::FieldDef& def = table.Field(field);
        if (pos >= last) {
            // A value of zero length; a quote or comma as the line's last character is not taken.
            if (def.type == MemTable::FieldType::Text)
                table.SetText(record, field, QString());
            else
                MemTable::SetNull(record, field);
            return;
        }
        if (line[pos] == ',') {
            MemTable::SetNull(record, field);
            ++pos;
            field = nextField(field + 1);
            continue;
        }
        ++pos;
        QByteArray value;
        QByteArrayView view;
        const qsizetype close = line.indexOf('"', pos);
        if (close >= 0 && (close + 1 >= n || line[close + 1] != '"')) {
            // The usual item: no doubled quote inside, so no copy is needed.
            view = line.sliced(pos, close - pos);
            pos = close + 2;
        } else
            for (;;) {
                const qsizetype quote = line.indexOf('"', pos);
                if (quote < 0) {
                    pos = n; // unclosed: the open part is dropped
                    break;
                }
                value.append(line.sliced(pos, quote - pos));
                if (quote + 1 < n && line[quote + 1] == '"') {
                    value.append('"');
                    pos = quote + 2;
                    continue;
                }
                pos = quote + 2; // past the closing quote and the comma after it
                break;
            }
        if (view.isNull())
            view = value;
        if (def.type == MemTable::FieldType::Text) {
            if (view.contains('%'))
                table.SetText(record, field, QString::fromUtf8(unescape(view)));
            else if (table.IsSortField(field))
                table.SetText(record, field, names.get(view));
            else
                table.SetText(record, field, QString::fromUtf8(view));
        } else if (isPrefixOf(view, "false")) {
            table.SetBoolean(record, field, false);
        } else if (isPrefixOf(view, "true")) {
            table.SetBoolean(record, field, true);
        } else {
            throw AppError(QStringLiteral("'%1' is not a valid boolean value for field '%2'")
                               .arg(QString::fromUtf8(view), def.name));
        }
        field = nextField(field + 1);
    }
}

} // namespace

namespace TableTextFormat
{

QByteArray Write(const MemTable& table)
{
    QByteArray out;
    out.reserve(qsizetype(table.RecordCount()) * 128 + 128);
    for (int f = 0; f < table.FieldCount(); ++f) {
        if (table.Field(f).calculated)
            continue;
        out.append('"').append(table.Field(f).name.toUtf8()).append("\",", 2);
    }
    out.append("\r\n", 2);
    for (int row = 0; row < table.RecordCount(); ++row) {
        const MemTable::Record& record = table.RecordAt(row);
        for (int f = 0; f < table.FieldCount(); ++f) {
            const MemTable::FieldDef& def = table.Field(f);
            if (def.calculated)
                continue;
            const MemTable::Value& v = record[size_t(f)];
            if (!v.isNull) {
                if (def.type == MemTable::FieldType::Boolean) {
                    out.append(v.flag ? "\"True\"" : "\"False\"");
                } else {
                    out.append('"');
                    appendEscaped(out, v.text.toUtf8());
                    out.append('"');
                }
            }
            out.append(',');
        }
        if (row == table.RecordCount() - 1)
            out.chop(1);
        out.append("\r\n", 2);
    }
    return out;
}

void Read(MemTable& table, const QByteArray& data)
{
    std::vector<MemTable::Record> records;
    const char* p = data.constData();
    const char* end = p + data.size();
    bool header = true;
    SharedNames names;
    try {
        while (p < end) {
            while (p < end && isLineBreak(*p))
                ++p;
            if (p == end)
                break;
            const char* lineStart = p;
            while (p < end && !isLineBreak(*p))
                ++p;
            if (header) {
                header = false; // matched by position, its names are not looked at
                continue;
            }
            MemTable::Record record = table.NewRecord();
            readRecord(table, QByteArrayView(lineStart, p - lineStart), record, names);
            records.push_back(std::move(record));
        }
    } catch (...) {
        table.AppendAndPostMany(std::move(records));
        throw;
    }
    table.AppendAndPostMany(std::move(records));
}

void SaveToFile(const MemTable& table, const QString& path)
{
    FileIO::writeAtomically(path, Write(table));
}

void LoadFromFile(MemTable& table, const QString& path)
{
    Read(table, FileIO::readAll(path));
}

} // namespace TableTextFormat
