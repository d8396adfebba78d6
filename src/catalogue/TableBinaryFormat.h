#pragma once

#include <QByteArray>
#include <QString>

class MemTable;

// The tagged binary table layout of the persistent table files (engpriv.qmt, setspriv.qmt):
// "TPF0", an empty field definition list, then the records' values, each with a one-byte tag.
namespace TableBinaryFormat
{
QByteArray Write(const MemTable& table);
// Appends the records of data to the table, each posted into its sort position. Throws AppError
// ("Invalid stream format", "Invalid property value", "Stream read error"); the records read
// before the failure stay in the table.
void Read(MemTable& table, const QByteArray& data);
// Writes atomically; throws "Cannot create file %s" and leaves the old file when that fails.
void SaveToFile(const MemTable& table, const QString& path);
// Throws "Cannot open file %s" when the file cannot be read.
void LoadFromFile(MemTable& table, const QString& path);
} // namespace TableBinaryFormat
