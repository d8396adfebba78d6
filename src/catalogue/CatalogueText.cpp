#include "catalogue/CatalogueText.h"

#include <cstring>

namespace
{

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isContinuation(uchar b)
{
    return (b & 0xC0) == 0x80;
}

} // namespace

namespace
{

// The number of LF bytes in a word of eight bytes, exactly.
int lineFeedsIn(quint64 word)
{
    const quint64 x = word ^ 0x0A0A0A0A0A0A0A0AULL; // a zero byte where an LF was
    const quint64 nonZero = ((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | x;
    return __builtin_popcountll(~nonZero & 0x8080808080808080ULL);
}

// Checks UTF-8 and counts LF bytes in one pass; with lineFeeds null it stops at the first fault.
bool validate(QByteArrayView bytes, qsizetype* lineFeeds)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const auto* end = p + bytes.size();
    qsizetype feeds = 0;
    bool valid = true;
    while (p < end) {
        // Catalogues are mostly ASCII: pass over it eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            if (lineFeeds)
                feeds += lineFeedsIn(word);
            p += 8;
        }
        if (p == end)
            break;
        const uchar b = *p;
        if (b < 0x80 || !valid) {
            feeds += b == '\n';
            ++p;
            continue;
        }
        qsizetype length = 0;
        uchar min = 0x80, max = 0xBF; // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                min = 0xA0; // overlong
            else if (b == 0xED)
                max = 0x9F; // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                min = 0x90; // overlong
            else if (b == 0xF4)
                max = 0x8F; // above U+10FFFF
        }
        bool ok = length > 0 && end - p >= length && p[1] >= min && p[1] <= max;
        for (qsizetype i = 2; ok && i < length; ++i)
            ok = isContinuation(p[i]);
        if (!ok) {
            if (!lineFeeds)
                return false;
            valid = false; // only counting from here on
            continue;
        }
        p += length;
    }
    if (lineFeeds)
        *lineFeeds = feeds;
    return valid;
}

} // namespace

namespace CatalogueText
{

bool isValidUtf8(QByteArrayView bytes)
{
    return validate(bytes, nullptr);
}

FileScan scan(QByteArrayView file)
{
    qsizetype feeds = 0;
    const bool utf8 = validate(file, &feeds);
    return {utf8 ? Encoding::Utf8 : Encoding::Windows1252, feeds};
}

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char c : bytes) {
        const uchar b = uchar(c);
        *out++ = (b >= 0x80 && b <= 0x9F) ? HighControls[b - 0x80] : char16_t(b);
    }
    return text;
}

QString decode(QByteArrayView bytes, Encoding encoding)
{
    return encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
}

} // namespace CatalogueText
