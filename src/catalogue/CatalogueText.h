#pragma once

#include <QByteArrayView>
#include <QString>

// Texts of the catalogue files. Files made on the original platform hold their texts in its 8-bit
// code page, Windows-1252; ours are UTF-8. A file is read as UTF-8 when all of it is valid UTF-8,
// else as Windows-1252, so that no byte of an old file is lost; it is always written as UTF-8.
namespace CatalogueText
{
enum class Encoding { Utf8, Windows1252 };

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
bool isValidUtf8(QByteArrayView bytes);
// What a reader learns from one pass over a whole file: its encoding and its number of LF bytes
// (a bound on its lines, so that a reader can make room for them at once).
struct FileScan {
    Encoding encoding;
    qsizetype lineFeeds;
};
FileScan scan(QByteArrayView file);
// Every byte is one character; the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the C1 control characters of the same value.
QString fromWindows1252(QByteArrayView bytes);
QString decode(QByteArrayView bytes, Encoding encoding);
} // namespace CatalogueText
