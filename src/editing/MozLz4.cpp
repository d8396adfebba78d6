/*
 * Checks a Mozilla compressed file's header and unpacks its one LZ4 block into a buffer of exactly
 * the size the header states. The stated size is tested against MaxSize and against what the
 * compressed bytes could expand to before anything is allocated, and every failure throws AppError
 * led by source.
 */
#include "editing/MozLz4.h"

#include "platform/AppError.h"

#include <lz4.h>

namespace
{
const QByteArray Magic("mozLz40\0", 8);
constexpr qsizetype HeaderSize = 12;
// LZ4 cannot expand a block by more than this factor (a run of one byte), so a larger stated size
// is a lie that need not be believed.
constexpr qint64 MaxRatio = 255;
} // namespace

QByteArray MozLz4::decompress(const QByteArray& bytes, const QString& source)
{
    if (!bytes.startsWith(Magic))
        throw AppError(QStringLiteral("%1: not a Mozilla compressed file (it does not begin with "
                                      "\"mozLz40\")")
                           .arg(source));
    // A file that holds the magic but not the four size bytes after it.
    if (bytes.size() < HeaderSize)
        throw AppError(
            QStringLiteral("%1: the file ends before the size of its contents").arg(source));
    // byte(i) is the i-th size byte after the magic; going through quint8 keeps a negative char
    // from filling the high bits.
    const auto byte = [&](int i) { return quint32(quint8(bytes.at(8 + i))); };
    // Little-endian: the bytes 0x10 0x27 0x00 0x00 give 0x2710, that is 10000.
    const qint64 size = qint64(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
    const qint64 compressed = bytes.size() - HeaderSize;
    if (size > MaxSize)
        throw AppError(QStringLiteral("%1: states a size of %2 bytes, more than a search file may "
                                      "have (%3 bytes)")
                           .arg(source, QString::number(size), QString::number(MaxSize)));
    // For example, 100 compressed bytes allow at most 100 * 255 + 16 = 25516 bytes of contents.
    if (size > compressed * MaxRatio + 16)
        throw AppError(QStringLiteral("%1: states a size of %2 bytes, more than its %3 compressed "
                                      "bytes can hold")
                           .arg(source, QString::number(size), QString::number(compressed)));
    QByteArray contents(qsizetype(size), Qt::Uninitialized);
    // The buffer is uninitialised; the checks on written below stop it from being returned unless
    // the block filled it to the stated size.
    const int written = LZ4_decompress_safe(bytes.constData() + HeaderSize, contents.data(),
                                            int(compressed), int(size));
    if (written < 0)
        throw AppError(QStringLiteral("%1: the compressed contents are damaged, cut short or "
                                      "larger than the %2 bytes it states")
                           .arg(source, QString::number(size)));
    if (written != size)
        throw AppError(QStringLiteral("%1: holds %2 bytes, not the %3 bytes it states")
                           .arg(source, QString::number(written), QString::number(size)));
    return contents;
}
