#include "catalogue/TableTextFormat.h"

#include "catalogue/CatalogueText.h"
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

// Appends text as UTF-8 with the layout's escapes, straight into out: no buffer per value.
void appendEscaped(QByteArray& out, const QString& text)
{
    const qsizetype start = out.size();
    // At most 3 bytes per UTF-16 unit (an escape takes 2, a surrogate pair 4 for 2 units).
    out.resize(start + 3 * text.size());
    char* p = out.data() + start;
    const char16_t* u = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* end = u + text.size();
    while (u < end) {
        char32_t c = *u++;
        if (c < 0x80) {
            switch (c) {
            case '%':
                *p++ = '%', *p++ = '%';
                break;
            case '"':
                *p++ = '"', *p++ = '"';
                break;
            case '\0':
                *p++ = '%', *p++ = '0';
                break;
            case '\r':
                *p++ = '%', *p++ = 'c';
                break;
            case '\n':
                *p++ = '%', *p++ = 'n';
                break;
            default:
                *p++ = char(c);
            }
            continue;
        }
        if (QChar::isHighSurrogate(c) && u < end && QChar::isLowSurrogate(*u))
            c = QChar::surrogateToUcs4(char16_t(c), *u++);
        else if (QChar::isSurrogate(c))
            c = 0xFFFD;
        if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *p++ = char(0x80 | (c & 0x3F));
    }
    out.resize(p - out.constData());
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
    return value.size() <= qsizetype(std::strlen(word)) &&
           qstrnicmp(value.constData(), word, value.size()) == 0;
}

// Sort fields repeat a few names over and over (profiles, categories): equal values share one
// string instead of each record allocating its own copy.
class SharedNames
{
public:
    explicit SharedNames(CatalogueText::Encoding encoding) : m_encoding(encoding) {}

    QString decode(QByteArrayView bytes) const { return CatalogueText::decode(bytes, m_encoding); }

    QString get(QByteArrayView bytes)
    {
        // A key that borrows the bytes: looking up costs no copy.
        const auto it = m_names.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (it != m_names.cend())
            return *it;
        QString text = decode(bytes);
        if (m_names.size() < 4096)
            m_names.insert(bytes.toByteArray(), text);
        return text;
    }

private:
    CatalogueText::Encoding m_encoding;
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
                table.SetText(record, field, names.decode(unescape(view)));
            else if (table.IsSortField(field))
                table.SetText(record, field, names.get(view));
            else
                table.SetText(record, field, names.decode(view));
        } else if (view.isEmpty()) {
            MemTable::SetNull(record, field); // a value of zero length leaves the field empty
        } else if (isPrefixOf(view, "false")) {
            table.SetBoolean(record, field, false);
        } else if (isPrefixOf(view, "true")) {
            table.SetBoolean(record, field, true);
        } else {
            throw AppError(QStringLiteral("'%1' is not a valid boolean value for field '%2'")
                               .arg(names.decode(view), def.name));
        }
        field = nextField(field + 1);
    }
}

} // namespace

namespace TableTextFormat
{

QByteArray Write(const MemTable& table)
{
    qsizetype estimate = 128;
    for (int row = 0; row < table.RecordCount(); ++row)
        for (int f = 0; f < table.FieldCount(); ++f)
            estimate += table.RecordAt(row)[size_t(f)].text.size() + 12;
    QByteArray out;
    out.reserve(estimate + estimate / 8);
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
                    appendEscaped(out, v.text);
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
    const CatalogueText::FileScan scan = CatalogueText::scan(data);
    std::vector<MemTable::Record> records;
    // At most one record a line: reserved at once, the list never grows by copying.
    records.reserve(size_t(scan.lineFeeds) + 1);
    const char* p = data.constData();
    const char* end = p + data.size();
    bool header = true;
    SharedNames names(scan.encoding);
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
            record.squeeze(); // a line of few items keeps only what it holds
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
