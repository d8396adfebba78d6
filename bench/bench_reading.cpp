// What Find in All Pages and Side by Side cost on a 30-engine search, measured inside the running
// program against the local test server: 30 distinct sites (e01.localhost ... e30.localhost), each
// answering with a results page of about 60 KB.
//
//  - Find in All Pages: the word typed key by key into the bar, from the first key until every
//    page's count is in; the longest the event loop went without a turn meanwhile (what the user
//    feels as a frozen window); memory before the bar opens and once the counts are in.
//  - Side by Side (3 pages): from the command until the pages are shown in the view and back in their tabs,
//    the requests that reached the server meanwhile (none: nothing is loaded again), and memory.
// Run under an X server: bench/reading.sh does that.
#include "app/TMainForm.h"
#include "app/TavrilonApplication.h"
#include "browser/FindInPagesBar.h"
#include "browser/RunAccounting.h"
#include "browser/SideBySideView.h"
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
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>

using namespace Bench;

namespace
{

constexpr int Pages = 30;
constexpr int Repetitions = 5;

// The longest time between two turns of the event loop while it runs.
class LoopWatch
{
public:
    LoopWatch()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double stopMs()
    {
        m_timer.stop();
        return m_longest / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// A search engine's answer: 60 results with a title, an address and a snippet each.
QString resultsPage(int engine)
{
    QString rows;
    for (int i = 0; i < 60; ++i)
        rows += QStringLiteral("<li><a href=\"https://site%1.example/%2/page%1\">Result %3 for used "
                               "cars at engine %2</a><div>https://site%1.example/%2/page%1</div>"
                               "<p>%4</p></li>")
                    .arg(i)
                    .arg(engine)
                    .arg(i + 1)
                    .arg(QStringLiteral("A snippet of text that explains why this result matches "
                                        "the query. ")
                             .repeated(10));
    // Every third engine also names a dealer, so a rarer word is found in 10 of the 30 pages.
    const QString extra = engine % 3 == 0 ? QStringLiteral("<p>Sponsored: a dealer nearby</p>")
                                          : QString();
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>Engine %1"
                          "</title><style>body{font-family:sans-serif;margin:0 2em}li{margin:.8em 0;"
                          "list-style:none}p{color:#545454;line-height:1.4}</style></head><body>"
                          "<header><b>Engine %1</b> results</header>%2<ol>%3</ol></body></html>")
        .arg(engine)
        .arg(extra, rows);
}

} // namespace

int main(int argc, char** argv)
{
    TestHome home;
    QTemporaryDir program;
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    ProgramFolder::setOverride(program.path());

    TestHttpServer server;
    QByteArray catalogue =
        "\"Profile\",\"Category\",\"Engine\",\"URL\",\"Private\",\"Enabled\",\r\n";
    for (int i = 1; i <= Pages; ++i) {
        const QString path = QStringLiteral("/e%1").arg(i);
        server.setPage(path, resultsPage(i));
        catalogue += QStringLiteral("\"THE WEB\",\"All\",\"Engine %1\","
                                    "\"http://e%1.localhost:%2%3?q=+\",\"False\",\"True\",\r\n")
                         .arg(i)
                         .arg(server.port())
                         .arg(path)
                         .toUtf8();
    }
    QFile file(program.filePath("engines.dat"));
    file.open(QIODevice::WriteOnly);
    file.write(catalogue);
    file.close();
    WriteSetting("HideInTray", "false");

    TavrilonApplication tavrilon;
    tavrilon.start();
    TMainForm* form = tavrilon.mainForm();
    RunAccounting& run = form->accounting();
    FindInPagesBar* find = form->findInPages();
    SideBySideView* side = form->sideBySide();
    SlotPool* pool = form->PageControl1();

    QGuiApplication::clipboard()->setText(QStringLiteral("used cars"));
    form->SearchTheWebExecute();
    if (!waitFor([&] {
            return !run.runInProgress() && form->status()->statusText(StatusPanel::Message) ==
                                               QStringLiteral("Downloaded %1/%1").arg(Pages);
        })) {
        std::fprintf(stderr, "the search run did not complete\n");
        return 1;
    }
    QTest::qWait(2000);

    struct Word {
        QString text;
        std::vector<double> counted = {}, stall = {};
        int matches = 0, pages = 0;
    };
    Word words[] = {{QStringLiteral("snippet")}, {QStringLiteral("dealer")}};
    std::vector<double> findPss, findClosedPss, sidePss, sideIn, sideOut, sideStall;
    const qint64 start = treePssKiB();
    int sideRequests = 0;
    LoopWatch watch;
    for (int rep = 0; rep < Repetitions; ++rep) {
        const qint64 before = treePssKiB();
        for (Word& word : words) {
            find->open();
            find->edit()->clear();
            QApplication::processEvents();
            watch.start();
            QElapsedTimer t;
            t.start();
            QTest::keyClicks(find->edit(), word.text);
            const bool counted = waitFor([&] {
                const FindInPagesTally& tally = find->tally();
                if (tally.slots().size() != Pages)
                    return false;
                for (int slot : tally.slots())
                    if (tally.count(slot) < 0)
                        return false;
                return true;
            });
            word.stall.push_back(watch.stopMs());
            if (!counted) {
                std::fprintf(stderr, "the counts of \"%s\" did not come in\n", qPrintable(word.text));
                return 1;
            }
            word.counted.push_back(t.elapsed());
            word.matches = word.pages = 0;
            for (int slot : find->tally().slots()) {
                word.matches += find->tally().count(slot);
                word.pages += find->tally().count(slot) > 0;
            }
            if (&word == &words[0])
                findPss.push_back((treePssKiB() - before) / 1024.0);
            find->closeBar();
        }
        QTest::qWait(1000);
        findClosedPss.push_back((treePssKiB() - before) / 1024.0);

        pool->activateSlot(1 + rep * 4);
        QApplication::processEvents();
        const qint64 sideBefore = treePssKiB();
        server.clearRequests();
        watch.start();
        QElapsedTimer t;
        t.start();
        side->setActive(true);
        const bool shown = waitFor([&] {
            if (side->group().size() != 3)
                return false;
            for (int slot : side->group())
                if (!pool->browser(slot)->view()->isVisible())
                    return false;
            return true;
        });
        if (!shown) {
            std::fprintf(stderr, "the side-by-side view did not show 3 pages\n");
            return 1;
        }
        QApplication::processEvents();
        sideIn.push_back(t.elapsed());
        QTest::qWait(500);
        sidePss.push_back((treePssKiB() - sideBefore) / 1024.0);
        t.restart();
        side->setActive(false);
        QApplication::processEvents();
        sideOut.push_back(t.elapsed());
        sideStall.push_back(watch.stopMs());
        sideRequests += server.requestCount("/e");
        QTest::qWait(300);
    }

    std::printf("30 result pages of about 60 KB from 30 sites; medians of %d\n", Repetitions);
    for (const Word& word : words) {
        std::printf("Find in All Pages, \"%s\" typed (%d matches in %d of %d pages):\n",
                    qPrintable(word.text), word.matches, word.pages, Pages);
        std::printf("  first key to every count in:             %7.0f ms\n", median(word.counted));
        std::printf("  longest event-loop stall meanwhile:      %7.0f ms\n", median(word.stall));
    }
    std::printf("  memory once counted, against before:     %+7.1f MiB (of %lld MiB)\n",
                median(findPss), start / 1024);
    std::printf("  memory 1 s after the bar closed:         %+7.1f MiB\n", median(findClosedPss));
    std::printf("Side by Side, 3 pages:\n");
    std::printf("  command to 3 pages shown:                %7.0f ms\n", median(sideIn));
    std::printf("  command to every page back in its tab:   %7.0f ms\n", median(sideOut));
    std::printf("  longest event-loop stall, in and out:    %7.0f ms\n", median(sideStall));
    std::printf("  memory while shown, against before:      %+7.1f MiB\n", median(sidePss));
    std::printf("  page requests meanwhile:                 %7d\n", sideRequests);
    tavrilon.shutdown();
    return 0;
}
