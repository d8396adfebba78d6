#pragma once
// What the in-program benchmarks share: medians, waiting with the event loop running, and the
// memory of the program with every process below it.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace Bench
{

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Spins the event loop until done() or the time is up; false on time-out.
template <typename F> bool waitFor(F done, int timeoutMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline qint64 pssKiB(const QString& pid)
{
    QFile f("/proc/" + pid + "/smaps_rollup");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toLongLong();
    return 0;
}

// PSS of this process and every process below it (the browser engine's helpers).
inline qint64 treePssKiB()
{
    QMap<QString, QString> parentOf;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parentOf[pid] = QString::fromLatin1(fields[1]);
    }
    QStringList tree{QString::number(QCoreApplication::applicationPid())};
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = parentOf.begin(); it != parentOf.end(); ++it)
            if (tree.contains(it.value()) && !tree.contains(it.key()))
                tree << it.key(), grew = true;
    }
    qint64 sum = 0;
    for (const QString& pid : tree)
        sum += pssKiB(pid);
    return sum;
}


} // namespace Bench
