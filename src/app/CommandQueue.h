#pragma once

#include "app/AppCommand.h"

#include <QList>
#include <optional>

// The commands that wait to be carried out in the running copy: while the program starts, and
// while a box waits for the user's answer. Later starts can send any number; only the newest
// few are kept, so that waiting never grows without limit.
class CommandQueue
{
public:
    static constexpr qsizetype MaxWaiting = 16;

    // Adds the command; when the queue was full, the oldest one is dropped and returned.
    std::optional<AppCommand> push(const AppCommand& command);
    AppCommand take();
    bool isEmpty() const { return m_commands.isEmpty(); }
    qsizetype size() const { return m_commands.size(); }

    // The line told on stderr for a command that was dropped.
    static QString droppedLine(const AppCommand& command);

private:
    QList<AppCommand> m_commands;
};
