/*
 * A bounded first-in, first-out queue: push appends and, once MaxWaiting commands are held, evicts
 * and returns the oldest; take removes from the front.
 */
#include "app/CommandQueue.h"

std::optional<AppCommand> CommandQueue::push(const AppCommand& command)
{
    std::optional<AppCommand> dropped;
    if (m_commands.size() >= MaxWaiting)
        dropped = m_commands.takeFirst();
    m_commands.append(command);
    return dropped;
}

AppCommand CommandQueue::take()
{
    // The queue must not be empty; callers check isEmpty first.
    return m_commands.takeFirst();
}

QString CommandQueue::droppedLine(const AppCommand& command)
{
    return QStringLiteral("tavrilon: too many commands waiting; dropped the oldest: ") +
           command.describe();
}
