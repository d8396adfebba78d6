#pragma once

#include <QPointer>
#include <QString>

class QSoundEffect;

// Plays wave files, such as the sound at the end of a run. Playing never fails for the caller: a
// missing or unreadable file, or a machine without sound output, just stays silent.
class SoundPlayer
{
public:
    SoundPlayer() = default;
    virtual ~SoundPlayer() = default;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Plays the file once; a sound still playing is stopped first. An empty path plays nothing.
    virtual void play(const QString& path);

    // True for a complete wave file, the only kind the real player hands to the sound system.
    static bool isPlayable(const QString& path);

    // The player the program uses: the real one unless a test has put another in its place.
    static SoundPlayer* instance();
    // Puts the player in place (not owned; it must outlive its use); null brings back the real one.
    static void setInstance(SoundPlayer* player);

private:
    // Owned by the application object, so that it goes before the sound system shuts down.
    QPointer<QSoundEffect> m_effect;
};
