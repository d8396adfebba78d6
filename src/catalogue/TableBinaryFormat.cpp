#include "catalogue/TableBinaryFormat.h"

#include "catalogue/CatalogueText.h"
#include "catalogue/MemTable.h"
#include "platform/AppError.h"
#include "platform/FileIO.h"

#include <QtEndian>

namespace
{

enum Tag : char {
    EndOfList = 0x00,
    BeginOfList = 0x01,
    ShortText = 0x06,
    LongText = 0x0C,
    False = 0x08,
    True = 0x09
};

const char Signature[] = "TPF0";

class Reader
{
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}

    uchar byte()
    {
        need(1);
        return uchar(m_data[m_pos++]);
    }
    uchar peek()
    {
        need(1);
        return uchar(m_data[m_pos]);
    }
    QByteArray bytes(qsizetype n)
    {
        need(n);
        QByteArray out = m_data.mid(m_pos, n);
        m_pos += n;
        return out;
    }
    quint32 uint32()
    {
        need(4);
        const quint32 v = qFromLittleEndian<quint32>(m_data.constData() + m_pos);
        m_pos += 4;
        return v;
    }

private:
    // Checked before every read, so a length in a damaged file can never make us allocate more
    // than the file holds.
    void need(qint64 n)
    {
        if (n < 0 || n > m_data.size() - m_pos)
            throw AppError(QStringLiteral("Stream read error"));
    }

    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

// Raised by a UTF-8 reading that meets a text which is not UTF-8.
struct NotUtf8 {
};

// The records of data into records, each text decoded as encoding; a UTF-8 reading throws NotUtf8
// at the first text that is not valid UTF-8. Throws AppError on a damaged file, after the records
// read before the damage.
void readRecords(const MemTable& table, const QByteArray& data, CatalogueText::Encoding encoding,
                 std::vector<MemTable::Record>& records)
{
    Reader in(data);
    if (data.size() < 4 || !data.startsWith(QByteArray::fromRawData(Signature, 4)))
        throw AppError(QStringLiteral("Invalid stream format"));
    in.bytes(4);
    if (in.byte() != BeginOfList)
        throw AppError(QStringLiteral("Invalid property value"));
    // Our tables have fixed fields: a file that brings field definitions is not one of ours.
    if (in.peek() != EndOfList)
        throw AppError(QStringLiteral("Invalid property value"));
    in.byte();
    if (in.byte() != BeginOfList)
        throw AppError(QStringLiteral("Invalid property value"));

    while (in.peek() != EndOfList) {
        MemTable::Record record = table.NewRecord();
        for (int f = 0; f < table.FieldCount(); ++f) {
            const MemTable::FieldDef& def = table.Field(f);
            if (def.calculated)
                continue;
            if (def.type == MemTable::FieldType::Boolean) {
                table.SetBoolean(record, f, in.byte() == uchar(True));
                continue;
            }
            const uchar tag = in.byte();
            qint64 length = 0;
            if (tag == uchar(ShortText))
                length = in.byte();
            else if (tag == uchar(LongText))
                length = in.uint32();
            else
                throw AppError(QStringLiteral("Invalid property value"));
            const QByteArray text = in.bytes(length);
            if (encoding == CatalogueText::Encoding::Utf8 && !CatalogueText::isValidUtf8(text))
                throw NotUtf8{};
            table.SetText(record, f, CatalogueText::decode(text, encoding));
        }
        records.push_back(std::move(record));
    }
    in.byte();
}

} // namespace

namespace TableBinaryFormat
{

QByteArray Write(const MemTable& table)
{
    QByteArray out;
    out.append(Signature, 4);
    out.append(BeginOfList).append(EndOfList).append(BeginOfList);
    for (int row = 0; row < table.RecordCount(); ++row) {
        const MemTable::Record& record = table.RecordAt(row);
        for (int f = 0; f < table.FieldCount(); ++f) {
            const MemTable::FieldDef& def = table.Field(f);
            if (def.calculated)
                continue;
            const MemTable::Value& v = record[size_t(f)];
            if (def.type == MemTable::FieldType::Boolean) {
                out.append(!v.isNull && v.flag ? True : False);
                continue;
            }
            const QByteArray text = v.text.toUtf8();
            if (text.size() <= 255) {
                out.append(ShortText).append(char(text.size()));
            } else {
                char length[4];
                qToLittleEndian<quint32>(quint32(text.size()), length);
                out.append(LongText).append(length, 4);
            }
            out.append(text);
        }
    }
    out.append(EndOfList);
    return out;
}

void Read(MemTable& table, const QByteArray& data)
{
    std::vector<MemTable::Record> records;
    try {
        try {
            readRecords(table, data, CatalogueText::Encoding::Utf8, records);
        } catch (const NotUtf8&) {
            // A file of the old platform: every text is read again in its code page.
            records.clear();
            readRecords(table, data, CatalogueText::Encoding::Windows1252, records);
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

} // namespace TableBinaryFormat
