#pragma once

// Stands in for the sound output, which the test machine lacks: records what would be played.
#include "platform/SoundPlayer.h"

#include <QString>
#include <QStringList>

class RecordingSoundPlayer : public SoundPlayer
{
public:
    void play(const QString& path) override { played << path; }
    QStringList played;
};
