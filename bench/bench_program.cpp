// Whole-program figures, measured inside the running program with the local test server:
//  - a search run of 30 pages (open until completion) next to the same 30 pages opened one after
//    another in the same program;
//  - Ctrl+Shift+F12 pressed (xdotool) until the 30th request arrives, and until the run completes;
//  - the memory of the program and all its browser helper processes with 30 pages open.
// Run under an X server: bench/program.sh does that and also measures the start-up time.
#include "app/TMainForm.h"
#include "app/TavrilonApplication.h"
#include "browser/RunAccounting.h"
#include "browser/SlotPool.h"
#include "browser/StatusDisplay.h"
#include "browser/WebBrowser.h"
#include "platform/ProgramFolder.h"
#include "platform/WebEngineSetup.h"
#include "settings/SettingsStore.h"
#include "support/TestHome.h"
#include "support/TestHttpServer.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Bench;

namespace
{

// Thirty engines in the catalogue, one per page slot. The hot-key run also waits for this many
// server requests.
constexpr int Pages = 30;
// Every figure is the median of five repetitions, the third value once sorted, so one slow
// repetition does not move it.
constexpr int Repetitions = 5;

} // namespace

int main(int argc, char** argv)
{
    TestHome home;
    QTemporaryDir program;
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    // Points the program folder at the temporary folder before engines.dat is written there and
    // before the program starts.
    ProgramFolder::setOverride(program.path());

    TestHttpServer server;
    QByteArray catalogue =
        "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n";
    // Engines are named e01 … e30 and their paths are /e1 … /e30, so requestCount("/e") counts
    // requests to all of them.
    for (int i = 1; i <= Pages; ++i)
        catalogue += QStringLiteral("\"THE WEB\",\"All\",\"e%1\",\"%2\",\"False\",\"True\",\r\n")
                         .arg(i, 2, 10, QChar('0'))
                         .arg(server.urlText(QStringLiteral("/e%1?q=+").arg(i)))
                         .toUtf8();
    QFile file(program.filePath("engines.dat"));
    file.open(QIODevice::WriteOnly);
    file.write(catalogue);
    file.close();
    WriteSetting("HideInTray", "false");

    TavrilonApplication tavrilon;
    tavrilon.start();
    TMainForm* form = tavrilon.mainForm();
    RunAccounting& run = form->accounting();
    // A run counts as done only when none is in progress and the status reads "Downloaded 30/30".
    // The message is cleared before each run so a leftover from the previous run cannot satisfy
    // this.
    auto runDone = [&] {
        return !run.runInProgress() && form->status()->statusText(StatusPanel::Message) ==
                                           QStringLiteral("Downloaded %1/%1").arg(Pages);
    };

    std::vector<double> parallel, sequential, keyToLastRequest, keyToComplete;
    qint64 pss = 0;
    for (int rep = 0; rep < Repetitions; ++rep) {
        QGuiApplication::clipboard()->setText(QStringLiteral("parallel %1").arg(rep));
        form->status()->setStatusText(StatusPanel::Message, QString());
        QElapsedTimer t;
        t.start();
        form->SearchTheWebExecute();
        // waitFor gives up after its default 60 s, and the benchmark then exits with 1.
        if (!waitFor(runDone)) {
            std::fprintf(stderr, "the run did not complete\n");
            return 1;
        }
        parallel.push_back(t.elapsed());
        // Memory is sampled once, after the last parallel run, while all 30 pages are open.
        if (rep == Repetitions - 1)
            pss = treePssKiB();

        t.restart();
        // Slots 1 … 30 are loaded strictly one after another, each waiting for its
        // navigateComplete. The spy exists before Navigate, so a fast completion is not missed.
        for (int slot = 1; slot <= Pages; ++slot) {
            WebBrowser* browser = form->PageControl1()->browser(slot);
            QSignalSpy done(browser, &WebBrowser::navigateComplete);
            browser->Navigate(
                server.urlText(QStringLiteral("/e%1?q=one+by+one+%2").arg(slot).arg(rep)));
            if (!waitFor([&] { return done.count() > 0; })) {
                std::fprintf(stderr, "a page did not finish\n");
                return 1;
            }
        }
        sequential.push_back(t.elapsed());

        // The hot key, pressed as a user would, with the query on the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("hot key %1").arg(rep));
        form->status()->setStatusText(StatusPanel::Message, QString());
        // Cleared so that requestCount counts only this hot-key run.
        server.clearRequests();
        t.restart();
        // Detached, so xdotool runs on its own. The timer is already running, so xdotool's own
        // start-up is part of both figures.
        QProcess::startDetached("xdotool", {"key", "ctrl+shift+F12"});
        // -1 means the 30th request has not yet been seen. It is recorded at the first poll that
        // sees 30, so it is accurate to within one processEvents turn of up to 5 ms.
        double lastRequest = -1;
        const bool complete = waitFor([&] {
            if (lastRequest < 0 && server.requestCount("/e") >= Pages)
                lastRequest = t.elapsed();
            return lastRequest >= 0 && runDone();
        });
        if (!complete) {
            std::fprintf(stderr, "the hot-key run did not complete (%d requests)\n",
                         server.requestCount("/e"));
            return 1;
        }
        keyToLastRequest.push_back(lastRequest);
        keyToComplete.push_back(t.elapsed());
    }

    const double par = median(parallel), seq = median(sequential);
    std::printf("30-page search run, open to completion:   median %7.0f ms\n", par);
    std::printf("same 30 pages one after another:           median %7.0f ms\n", seq);
    // For example, 6,000 ms sequential against 1,500 ms parallel prints 4.00.
    std::printf("ratio sequential / parallel:               %7.2f\n", seq / par);
    std::printf("Ctrl+Shift+F12 to the 30th request:        median %7.0f ms\n",
                median(keyToLastRequest));
    std::printf("Ctrl+Shift+F12 to run complete:            median %7.0f ms\n",
                median(keyToComplete));
    // Integer division truncates, so 1,535,000 KiB prints as 1499 MiB.
    std::printf("memory with 30 pages open (PSS, all processes): %lld MiB\n", pss / 1024);
    tavrilon.shutdown();
    return 0;
}
