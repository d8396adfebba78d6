#include "WebEngineSetup.h"

#include "platform/AppError.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QList>
#include <algorithm>

#include <unistd.h>

namespace WebEngineSetup
{

QByteArray chromiumFlags(const QByteArray& existing, bool runningAsRoot, bool isolateSites)
{
    QList<QByteArray> wanted;
    if (runningAsRoot)
        wanted.append("--no-sandbox");
    // The program talks to no service of the engine's maker.
    wanted.append("--disable-background-networking");
    if (!isolateSites)
        wanted.append("--renderer-process-limit=" + QByteArray::number(SharedRendererProcesses));

    QByteArray flags = existing.trimmed();
    const QList<QByteArray> present = flags.simplified().split(' ');
    auto given = [&present](const QByteArray& flag) {
        const qsizetype value = flag.indexOf('=');
        if (value < 0)
            return present.contains(flag);
        const QByteArray name = flag.left(value + 1);
        return std::any_of(present.begin(), present.end(),
                           [&name](const QByteArray& p) { return p.startsWith(name); });
    };
    for (const QByteArray& flag : wanted) {
        if (given(flag))
            continue;
        if (!flags.isEmpty())
            flags += ' ';
        flags += flag;
    }
    return flags;
}

void prepare()
{
    bool isolate = false;
    try {
        isolate = SettingIsYes(Setting::SiteIsolation);
    } catch (const AppError&) {
        // An unreadable value is reported by the first reader that can show it; here it means no.
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), geteuid() == 0, isolate));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace WebEngineSetup
