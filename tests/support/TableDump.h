#pragma once

#include "catalogue/MemTable.h"

#include <QStringList>

// One line per record, fields joined by "|", a null field as "~", booleans as T/F: compact
// expected values for table-driven tests.
inline QStringList dumpTable(const MemTable& table)
{
    QStringList lines;
    for (int row = 0; row < table.RecordCount(); ++row) {
        QStringList fields;
        for (int f = 0; f < table.FieldCount(); ++f) {
            if (table.Field(f).calculated)
                continue;
            if (table.IsNull(row, f))
                fields << QStringLiteral("~");
            else if (table.Field(f).type == MemTable::FieldType::Boolean)
                fields << (table.AsBoolean(row, f) ? QStringLiteral("T") : QStringLiteral("F"));
            else
                fields << table.AsString(row, f);
        }
        lines << fields.join(u'|');
    }
    return lines;
}
