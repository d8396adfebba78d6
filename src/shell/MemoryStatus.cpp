#include "shell/MemoryStatus.h"

#include <QFile>
#include <QList>
#include <sys/resource.h>

namespace
{

// The number of the line "name:   N kB", or -1.
qint64 field(const QByteArray& text, const QByteArray& name)
{
    const QByteArray key = name + ':';
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(key))
            continue;
        const QList<QByteArray> words = line.mid(key.size()).simplified().split(' ');
        bool ok = false;
        const qint64 value = words.value(0).toLongLong(&ok);
        return ok && value >= 0 ? value : -1;
    }
    return -1;
}

QByteArray readProcFile(const char* path)
{
    // Files under /proc report no size: read them to their end.
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The user part of the address space: 47 bits on x86-64 (4-level page tables), 48 on other
// 64-bit machines, 3 GiB on 32-bit ones.
quint64 userAddressSpace()
{
#if defined(__x86_64__)
    return quint64(1) << 47;
#else
    return sizeof(void*) == 8 ? quint64(1) << 48 : quint64(3) << 30;
#endif
}

} // namespace

namespace MemoryStatus
{

qint64 physicalAvailableKB(const QByteArray& meminfo)
{
    return field(meminfo, "MemAvailable");
}

qint64 virtualAvailableKB(const QByteArray& status, quint64 limitBytes)
{
    const qint64 used = field(status, "VmSize");
    if (used < 0)
        return -1;
    const qint64 limit = qint64(limitBytes / 1024);
    return limit > used ? limit - used : 0;
}

qint64 physicalAvailableKB()
{
    return physicalAvailableKB(readProcFile("/proc/meminfo"));
}

qint64 virtualAvailableKB()
{
    quint64 limit = userAddressSpace();
    rlimit rl{};
    if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < limit)
        limit = rl.rlim_cur;
    return virtualAvailableKB(readProcFile("/proc/self/status"), limit);
}

QString physicalLabel(qint64 kb)
{
    return QStringLiteral("Physical Memory Available: %1 KB").arg(kb);
}

QString virtualLabel(qint64 kb)
{
    return QStringLiteral("Virtual Memory Available: %1 KB").arg(kb);
}

} // namespace MemoryStatus
