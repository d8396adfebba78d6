#include "WebEngineSetup.h"

#include <QCoreApplication>
#include <QList>

#include <unistd.h>

namespace WebEngineSetup
{

QByteArray chromiumFlags(const QByteArray& existing, bool runningAsRoot)
{
    QList<QByteArray> wanted;
    if (runningAsRoot)
        wanted.append("--no-sandbox");
    // The program talks to no service of the engine's maker.
    wanted.append("--disable-background-networking");

    QByteArray flags = existing.trimmed();
    const QList<QByteArray> present = flags.simplified().split(' ');
    for (const QByteArray& flag : wanted) {
        if (present.contains(flag))
            continue;
        if (!flags.isEmpty())
            flags += ' ';
        flags += flag;
    }
    return flags;
}

void prepare()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), geteuid() == 0));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace WebEngineSetup
