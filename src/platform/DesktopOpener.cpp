#include "platform/DesktopOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace DesktopOpener
{

namespace
{
std::function<bool(const QUrl&)>& handler()
{
    static std::function<bool(const QUrl&)> h;
    return h;
}
} // namespace

void setHandler(std::function<bool(const QUrl&)> h)
{
    handler() = std::move(h);
}

void open(const QUrl& address, std::function<void()> failed)
{
    if (handler()) {
        if (!handler()(address))
            QTimer::singleShot(0, [failed] { failed(); });
        return;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(address))
            QTimer::singleShot(0, [failed] { failed(); });
        return;
    }
    // No parent: where xdg-open waits for the browser it started, the browser must outlive the
    // program, and a QProcess ends its child when it is destroyed.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({address.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    // A browser that stays attached may write for hours: nothing of it is kept here.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status != QProcess::NormalExit || exitCode != 0)
                             failed();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         failed();
                     });
    process->start();
}

} // namespace DesktopOpener
