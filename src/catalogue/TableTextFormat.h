#pragma once

#include <QByteArray>
#include <QString>

class MemTable;

// The comma-separated, quoted table text layout of engines.dat.
namespace TableTextFormat
{
QByteArray Write(const MemTable& table);
// Appends the records of data to the table, each posted into its sort position. Throws AppError
// ("'%s' is not a valid boolean value for field '%s'"); the records read before the failing one
// stay in the table, the failing record is dropped.
void Read(MemTable& table, const QByteArray& data);
// Writes atomically; throws "Cannot create file %s" and leaves the old file when that fails.
void SaveToFile(const MemTable& table, const QString& path);
// Throws "Cannot open file %s" when the file cannot be read.
void LoadFromFile(MemTable& table, const QString& path);
} // namespace TableTextFormat
