#include "SoundPlayer.h"

#include "platform/ErrorGuard.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>

namespace
{

SoundPlayer* g_replacement = nullptr;

// Larger files are no completion sounds.
constexpr qint64 MaxWaveSize = 64 * 1024 * 1024;

// True when the bytes hold a complete RIFF wave: a format chunk, then a data chunk with all its
// bytes present. The wave loader of Qt 6.4 waits forever for the missing rest of a cut file, and
// the next sound, or the program's exit, then hangs waiting for it; such files are never handed on.
bool isCompleteWave(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    if (size < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return false;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    bool hasFormat = false;
    qsizetype pos = 12;
    while (pos + 8 <= size) {
        const QByteArray id = bytes.mid(pos, 4);
        const qint64 chunkSize = qFromLittleEndian<quint32>(data + pos + 4);
        const qint64 body = pos + 8;
        if (body + chunkSize > size)
            return false;
        if (id == "fmt ") {
            if (chunkSize < 16)
                return false;
            hasFormat = true;
        } else if (id == "data") {
            return hasFormat;
        }
        // Chunks are padded to an even length.
        pos = body + chunkSize + (chunkSize & 1);
    }
    return false;
}

} // namespace

bool SoundPlayer::isPlayable(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxWaveSize)
        return false;
    QFile file(info.absoluteFilePath());
    return file.open(QIODevice::ReadOnly) && isCompleteWave(file.readAll());
}

void SoundPlayer::play(const QString& path)
{
    // A sound is a nicety: nothing about it may disturb the program, so its errors are dropped.
    ErrorGuard::attempt([&] {
        if (!QCoreApplication::instance() || !isPlayable(path))
            return;
        const QFileInfo info(path);
        if (!m_effect)
            m_effect = new QSoundEffect(QCoreApplication::instance());
        m_effect->stop();
        m_effect->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
        m_effect->play();
    });
}

SoundPlayer* SoundPlayer::instance()
{
    static SoundPlayer real;
    return g_replacement ? g_replacement : &real;
}

void SoundPlayer::setInstance(SoundPlayer* player)
{
    g_replacement = player;
}
