#pragma once

#include <QByteArray>
#include <QString>

// The memory figures of the about box, in kilobytes.
namespace MemoryStatus
{
// "MemAvailable" of a /proc/meminfo text (already in kB), or -1 when it is not there.
qint64 physicalAvailableKB(const QByteArray& meminfo);
// What is left of the process's address space: its limit (the address-space resource limit, or
// the user address space of the machine when unlimited) less "VmSize" of a /proc/self/status
// text; -1 when "VmSize" is not there.
qint64 virtualAvailableKB(const QByteArray& status, quint64 limitBytes);

// The figures of this machine and process now (-1 when unreadable).
qint64 physicalAvailableKB();
qint64 virtualAvailableKB();

// "Physical Memory Available: N KB" and "Virtual Memory Available: N KB".
QString physicalLabel(qint64 kb);
QString virtualLabel(qint64 kb);
} // namespace MemoryStatus
