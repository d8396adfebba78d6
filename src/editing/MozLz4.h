#pragma once

#include <QByteArray>
#include <QString>

// Mozilla's compressed JSON files (search.json.mozlz4): the magic "mozLz40\0", the size of the
// contents as a 32-bit little-endian number, then one LZ4 block.
namespace MozLz4
{
// Contents larger than this are refused: a real search file is far smaller, and a size that lies
// must not make us allocate gigabytes.
constexpr qsizetype MaxSize = 64 * 1024 * 1024;
// The contents; throws AppError naming source and what is wrong: wrong magic, a size that the
// block cannot hold or that is too large, a damaged or cut block.
QByteArray decompress(const QByteArray& bytes, const QString& source);
} // namespace MozLz4
