/*
 * Tests the widget WebBrowser against a local TestHttpServer, recording its navigateComplete,
 * statusTextChange and progressChange signals through the Browser struct. The main rule checked is
 * when a navigation counts as completed: once for each real navigation, redirect, reload, history
 * step or page-driven load, and never for the initial about:blank page or for stopped or replaced
 * loads. init gives every test function, and every data row, a fresh server. Many tests end with
 * settle, which loads a sentinel page and returns every completion so far, so a late signal from
 * an earlier load would show up before the sentinel. Further tests cover how typed addresses and
 * local paths reach the server, status texts, progress values, failure text, the shared profile,
 * and new-window requests.
 */
#include "browser/WebBrowser.h"
#include "platform/WebEngineSetup.h"
#include "support/TestMain.h"

#include "support/TestHttpServer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>
#include <vector>

namespace
{

// Milliseconds allowed for each wait on the engine; the test with many browsers at once doubles
// it.
constexpr int LoadTimeout = 20000;

// A port on which nobody listens.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port; after close, nothing listens there, so connecting
    // to it is refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// Takes the first argument of each recorded emission as a URL, in emission order.
QList<QUrl> urlsOf(const QSignalSpy& spy)
{
    QList<QUrl> urls;
    for (const QList<QVariant>& arguments : spy)
        urls.append(arguments.at(0).toUrl());
    return urls;
}

// The same as urlsOf, but takes the first argument of each emission as a string.
QStringList textsOf(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& arguments : spy)
        texts.append(arguments.at(0).toString());
    return texts;
}

// A browser with its signals recorded.
struct Browser {
    // The widget must be declared before the spies, because members are built in declaration order
    // and each spy connects to the widget as it is built.
    WebBrowser widget;
    QSignalSpy completed{&widget, &WebBrowser::navigateComplete};
    QSignalSpy status{&widget, &WebBrowser::statusTextChange};
    QSignalSpy progress{&widget, &WebBrowser::progressChange};
};

} // namespace

class TestWebBrowser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before every test function and every data row. Reassigning m_server
    // destroys the previous server, so no pages or counts carry over.
    void init();

    void noViewBeforeFirstNavigation();
    void browsersShareOneProfileOffTheRecord();
    void preparedBrowserCompletesOnlyRealPages_data();
    void preparedBrowserCompletesOnlyRealPages();
    void preparedBrowserReportsOnlyRealPages();
    void completesOncePerNavigation_data();
    void completesOncePerNavigation();
    void addressReachesServerAsTyped_data();
    void addressReachesServerAsTyped();
    void longAddressIsNotCut();
    void localFiles_data();
    void localFiles();
    void neverAnsweringPageCompletesNothingEvenWhenStopped();
    void stopThenNavigateCompletesOnlyTheNewPage();
    void stopRightAfterNavigateCompletesNothing();
    void stopAfterFinishCompletesNothing();
    void navigationReplacingLoadingOneCompletesOnce_data();
    void navigationReplacingLoadingOneCompletesOnce();
    void pageLoadingAnotherPageCompletesTwice_data();
    void pageLoadingAnotherPageCompletesTwice();
    void fragmentOfShownPageCompletes();
    void refreshBackAndForwardComplete();
    void loadStateTextsAndProgress();
    void hoveringLinkGivesStatusText();
    void browsersLoadingAtOnceEachCompleteOnce_data();
    void browsersLoadingAtOnceEachCompleteOnce();
    void failureOfAFinishedNavigation_data();
    void failureOfAFinishedNavigation();
    void stopBeforeThePageArrivedIsReported();
    void newWindowLinkIsHandedOn();

private:
    // Loads one more page and waits for it, so that every event of earlier navigations has been
    // delivered; returns everything completed, the sentinel page last.
    QList<QUrl> settle(Browser& browser);

    // Holds page setups and request records for the current test only; it is replaced in each
    // init.
    std::unique_ptr<TestHttpServer> m_server;
};

void TestWebBrowser::init()
{
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->isListening());
}

QList<QUrl> TestWebBrowser::settle(Browser& browser)
{
    // Completions recorded before the sentinel is sent; only a newer one can end the wait.
    const int before = browser.completed.count();
    const QUrl sentinel = m_server->url(QStringLiteral("/sentinel"));
    browser.widget.Navigate(sentinel.toString());
    // QSignalSpy::wait returns at the signal; polling would wait for the engine to go idle.
    QDeadlineTimer deadline(LoadTimeout);
    // Loops because wait returns on any navigateComplete, which may be a late one from an earlier
    // navigation. It stops at the first completion for the sentinel, or when the deadline passes.
    // qMax keeps each wait at least 1 ms. On a timeout the returned list lacks the sentinel, so
    // the caller's comparison fails.
    while (!(browser.completed.count() > before &&
             browser.completed.last().at(0).toUrl() == sentinel) &&
           !deadline.hasExpired())
        browser.completed.wait(int(qMax<qint64>(1, deadline.remainingTime())));
    // Returns every completion the spy has recorded since the browser was made, not just those
    // since the sentinel was sent.
    return urlsOf(browser.completed);
}

void TestWebBrowser::noViewBeforeFirstNavigation()
{
    Browser browser;
    // No view exists until the first Navigate creates it, and that happens at once, within the
    // Navigate call.
    QVERIFY(!browser.widget.view());
    QVERIFY(browser.widget.currentUrl().isEmpty());
    // Commands on a browser that never navigated do nothing.
    browser.widget.Stop();
    browser.widget.Refresh();
    browser.widget.GoBack();
    browser.widget.GoForward();
    QVERIFY(!browser.widget.view());

    browser.widget.Navigate(m_server->urlText(QStringLiteral("/first")));
    QVERIFY(browser.widget.view());
    QVERIFY(browser.completed.wait(LoadTimeout));
    QCOMPARE(browser.widget.currentUrl(), m_server->url(QStringLiteral("/first")));
}

void TestWebBrowser::preparedBrowserCompletesOnlyRealPages_data()
{
    // Either about:blank is allowed to finish loading before the real navigation, or the real
    // navigation comes at once; in both cases the blank page must not complete.
    QTest::addColumn<bool>("waitForEmptyPage");
    QTest::newRow("empty page loaded first") << true;
    QTest::newRow("navigation right after prepare") << false;
}

void TestWebBrowser::preparedBrowserCompletesOnlyRealPages()
{
    QFETCH(bool, waitForEmptyPage);
    Browser browser;
    browser.widget.prepare();
    QVERIFY(browser.widget.view());
    QWebEngineView* view = browser.widget.view();
    if (waitForEmptyPage) {
        // Waits for the view to hold about:blank and finish loading. The spy is made late, so a
        // load that has already ended is caught by isLoading being false.
        QTRY_COMPARE_WITH_TIMEOUT(view->url(), QUrl(QStringLiteral("about:blank")), LoadTimeout);
        QSignalSpy finished(view->page(), &QWebEnginePage::loadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(!view->page()->isLoading() || finished.count() > 0, LoadTimeout);
    }
    browser.widget.prepare(); // a second call changes nothing
    QCOMPARE(browser.widget.view(), view);

    const QUrl page = m_server->url(QStringLiteral("/results"));
    browser.widget.Navigate(page.toString());
    QVERIFY(browser.completed.wait(LoadTimeout));
    // Only the real page completes; the prepared about:blank never appears in the list.
    QCOMPARE(urlsOf(browser.completed), QList<QUrl>{page});
    // The empty page is nothing to go back to.
    QVERIFY(!view->history()->canGoBack());
    QCOMPARE(settle(browser), (QList<QUrl>{page, m_server->url(QStringLiteral("/sentinel"))}));
    // Once the sentinel is loaded, back leads to the real page, so history holds real pages only.
    QVERIFY(view->history()->canGoBack());
}

void TestWebBrowser::preparedBrowserReportsOnlyRealPages()
{
    Browser browser;
    browser.widget.prepare();
    QWebEngineView* view = browser.widget.view();
    QVERIFY(view);
    // The same wait as above, so that the blank page's load is over before any status text is
    // checked.
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), QUrl(QStringLiteral("about:blank")), LoadTimeout);
    QSignalSpy finished(view->page(), &QWebEnginePage::loadFinished);
    QTRY_VERIFY_WITH_TIMEOUT(!view->page()->isLoading() || finished.count() > 0, LoadTimeout);

    // The status log of a window that has searched nothing yet stays empty.
    const QUrl page = m_server->url(QStringLiteral("/results"));
    browser.widget.Navigate(page.toString());
    QVERIFY(browser.completed.wait(LoadTimeout));
    QTRY_VERIFY_WITH_TIMEOUT(textsOf(browser.status).contains(QStringLiteral("Done")), LoadTimeout);
    // Empty texts (no link under the mouse) leave the log as it is.
    QStringList shown = textsOf(browser.status);
    shown.removeAll(QString());
    // The exact sequence: an opening text and Done for the real page, with nothing for
    // about:blank.
    QCOMPARE(shown, QStringList({QStringLiteral("Opening page ") + page.toString(),
                                 QStringLiteral("Done")}));
}

void TestWebBrowser::browsersShareOneProfileOffTheRecord()
{
    Browser first;
    Browser second;
    // An empty address is enough to create each view.
    first.widget.Navigate(QString());
    second.widget.Navigate(QString());
    QWebEngineProfile* profile = first.widget.view()->page()->profile();
    // Both views use the same profile object.
    QCOMPARE(second.widget.view()->page()->profile(), profile);
    // Nothing of the user's browsing is kept on disk.
    QVERIFY(profile->isOffTheRecord());
    QVERIFY(first.completed.wait(LoadTimeout));
    // QTRY is used because the second browser may already have completed while the first was being
    // waited for; exactly one completion is required.
    QTRY_COMPARE_WITH_TIMEOUT(second.completed.count(), 1, LoadTimeout);
}

void TestWebBrowser::completesOncePerNavigation_data()
{
    // "%1" stands for the test server's address.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("finishedUrl");
    QTest::addColumn<QString>("request");

    QTest::newRow("page") << "%1/page"
                          << "%1/page"
                          << "/page";
    QTest::newRow("page with query") << "%1/search?q=abc&n=1"
                                     << "%1/search?q=abc&n=1"
                                     << "/search?q=abc&n=1";
    QTest::newRow("not found") << "%1/missing"
                               << "%1/missing"
                               << "/missing";
    QTest::newRow("server error") << "%1/broken"
                                  << "%1/broken"
                                  << "/broken";
    // A redirect completes once, with the final target's URL, not the address that was typed.
    QTest::newRow("redirect") << "%1/moved"
                              << "%1/target"
                              << "/target";
    const QString refused = QStringLiteral("http://127.0.0.1:%1/refused").arg(closedPort());
    // A refused connection still completes, with the typed address.
    QTest::newRow("connection refused") << refused << refused << QString();
    // An empty address and an address with no host both end on about:blank.
    QTest::newRow("empty address") << QString() << "about:blank" << QString();
    QTest::newRow("blank page") << "about:blank"
                                << "about:blank" << QString();
    QTest::newRow("unknown scheme") << "nosuchscheme://x"
                                    << "nosuchscheme://x" << QString();
    QTest::newRow("web address without host") << "http://"
                                              << "about:blank" << QString();
}

void TestWebBrowser::completesOncePerNavigation()
{
    QFETCH(QString, address);
    QFETCH(QString, finishedUrl);
    QFETCH(QString, request);
    // The same server pages are set up for every row, so each row can use any of them.
    m_server->setPage(QStringLiteral("/missing"), QStringLiteral("<p>no such page</p>"), 404);
    m_server->setPage(QStringLiteral("/broken"), QString(), 500);
    m_server->setRedirect(QStringLiteral("/moved"), QStringLiteral("/target"));

    Browser browser;
    // urlText(QString()) gives the server's base with no path, so "%1/page" becomes the base
    // followed by "/page".
    browser.widget.Navigate(address.contains(QLatin1String("%1"))
                                ? address.arg(m_server->urlText(QString()))
                                : address);
    QVERIFY(browser.completed.wait(LoadTimeout));
    if (!request.isEmpty())
        QVERIFY(m_server->requestTargets().contains(request));

    const QList<QUrl> urls = settle(browser);
    // Exactly two entries, this navigation and the sentinel, shows that error pages and redirects
    // add no extra completion.
    QCOMPARE(urls.size(), 2);
    QCOMPARE(urls.first(), QUrl(finishedUrl.contains(QLatin1String("%1"))
                                    ? finishedUrl.arg(m_server->urlText(QString()))
                                    : finishedUrl));
    // The redirecting address is asked for only once.
    if (QTest::currentDataTag() == QLatin1String("redirect"))
        QCOMPARE(m_server->requestCount(QStringLiteral("/moved")), 1);
}

void TestWebBrowser::addressReachesServerAsTyped_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("request");
    // "{server}" is the server's address, "{host}" its host and port without a scheme.
    QTest::newRow("scheme in capitals") << "HTTP://{host}/Upper/Case"
                                        << "/Upper/Case";
    // A space is sent percent-encoded as %20.
    QTest::newRow("space in query") << "{server}/find?q=a b"
                                    << "/find?q=a%20b";
    // Escapes already in the query reach the server unchanged, neither decoded nor encoded twice.
    QTest::newRow("encoded query kept") << "{server}/find?q=a%2Bb%26c"
                                        << "/find?q=a%2Bb%26c";
    // A plus sign stays a literal plus and is not turned into a space.
    QTest::newRow("plus kept") << "{server}/find?q=a+b"
                               << "/find?q=a+b";
    // é is sent as its UTF-8 bytes, percent-encoded.
    QTest::newRow("non-ASCII query")
        << QStringLiteral("{server}/find?q=caf\u00e9") << "/find?q=caf%C3%A9";
    // Spaces around the address are trimmed.
    QTest::newRow("surrounding spaces") << "  {server}/trimmed  "
                                        << "/trimmed";
    // With no scheme, the address still reaches the HTTP server.
    QTest::newRow("no scheme") << "{host}/noscheme?x=1"
                               << "/noscheme?x=1";
}

void TestWebBrowser::addressReachesServerAsTyped()
{
    QFETCH(QString, address);
    QFETCH(QString, request);
    const QString base = m_server->urlText(QString());
    const QString hostAndPort = base.mid(QStringLiteral("http://").size());
    address.replace(QLatin1String("{server}"), base).replace(QLatin1String("{host}"), hostAndPort);

    Browser browser;
    browser.widget.Navigate(address);
    QVERIFY(browser.completed.wait(LoadTimeout));
    // value(0) is the first request the server saw; it gives an empty string if there was none, so
    // a missing request fails the comparison instead of crashing.
    QCOMPARE(m_server->requestTargets().value(0), request);
    // The completed URL is the base plus the encoded target, for example the base followed by
    // "/find?q=a%20b" for the space row.
    QCOMPARE(browser.completed.first().at(0).toUrl(), QUrl(base + request));
}

void TestWebBrowser::longAddressIsNotCut()
{
    const QString prefix = m_server->urlText(QStringLiteral("/long?q="));
    // The count of 'a' characters makes the total exactly 3000: the prefix, the filler, then the 4
    // characters of "&z=9".
    const QString address = prefix + QString(3000 - prefix.size() - 4, QLatin1Char('a')) + "&z=9";
    QCOMPARE(address.size(), 3000);

    Browser browser;
    browser.widget.Navigate(address);
    QVERIFY(browser.completed.wait(LoadTimeout));
    // Removing the base from the address leaves the full path and query, which must reach the
    // server uncut.
    QCOMPARE(m_server->requestTargets().value(0), address.mid(m_server->urlText(QString()).size()));
    QCOMPARE(browser.completed.first().at(0).toUrl().toString(), address);
}

void TestWebBrowser::localFiles_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("exists");
    // "%1" is a temporary folder, "~" the test's home.
    QTest::newRow("absolute path") << "%1/page.html" << true;
    QTest::newRow("path with space") << "%1/my page.html" << true;
    QTest::newRow("home path") << "~/home page.html" << true;
    QTest::newRow("missing file") << "%1/nothing.html" << false;
}

void TestWebBrowser::localFiles()
{
    QFETCH(QString, typed);
    QFETCH(bool, exists);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Outside "~" rows, %1 is replaced by the temporary folder. "~" is expanded to the home path
    // only for the file on disk.
    const QString path = typed.startsWith(QLatin1Char('~'))
                             ? QDir::homePath() + typed.mid(1)
                             : QString(typed).replace(QLatin1String("%1"), folder.path());
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><head><title>local</title></head><body>local</body></html>");
    }
    // The typed address keeps its "~", so the browser itself must expand it to the home path.
    const QString address = QString(typed).replace(QLatin1String("%1"), folder.path());

    Browser browser;
    browser.widget.Navigate(address);
    QVERIFY(browser.completed.wait(LoadTimeout));
    // A missing file still completes once, with the file URL of the expanded path.
    QCOMPARE(browser.completed.first().at(0).toUrl(), QUrl::fromLocalFile(path));
    if (exists)
        QTRY_COMPARE(browser.widget.view()->title(), QStringLiteral("local"));
    QCOMPARE(settle(browser).size(), 2);
    // A file written under the home path is removed here; the temporary folder cleans up only its
    // own contents.
    if (typed.startsWith(QLatin1Char('~')))
        QFile::remove(path);
}

void TestWebBrowser::neverAnsweringPageCompletesNothingEvenWhenStopped()
{
    m_server->setNeverAnswer(QStringLiteral("/hang"));
    Browser browser;
    browser.widget.Navigate(m_server->urlText(QStringLiteral("/hang")));
    QVERIFY(m_server->waitForRequest(QStringLiteral("/hang")));
    // A second of waiting shows that nothing completes while the answer is held back.
    QTest::qWait(1000);
    QCOMPARE(browser.completed.count(), 0);

    // Stopping gives up the page; it still has not finished.
    browser.widget.Stop();
    // The held connection count dropping to 0 shows that Stop made the engine close its
    // connection.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->heldConnectionCount(), 0, LoadTimeout);
    QTest::qWait(500);
    QCOMPARE(browser.completed.count(), 0);
    // Only the sentinel is listed, so stopping the load produced no completion.
    QCOMPARE(settle(browser), (QList<QUrl>{m_server->url(QStringLiteral("/sentinel"))}));
}

void TestWebBrowser::stopThenNavigateCompletesOnlyTheNewPage()
{
    m_server->setNeverAnswer(QStringLiteral("/hang"));
    Browser browser;
    browser.widget.Navigate(m_server->urlText(QStringLiteral("/hang")));
    QVERIFY(m_server->waitForRequest(QStringLiteral("/hang")));
    browser.widget.Stop();
    browser.widget.Navigate(m_server->urlText(QStringLiteral("/next")));
    QVERIFY(browser.completed.wait(LoadTimeout));
    // The stopped page never completes; only the next page and the sentinel do.
    QCOMPARE(settle(browser), (QList<QUrl>{m_server->url(QStringLiteral("/next")),
                                           m_server->url(QStringLiteral("/sentinel"))}));
}

void TestWebBrowser::stopRightAfterNavigateCompletesNothing()
{
    m_server->setDelay(QStringLiteral("/slow"), 600);
    Browser browser;
    browser.widget.Navigate(m_server->urlText(QStringLiteral("/first")));
    QVERIFY(browser.completed.wait(LoadTimeout));
    // The first page's completion is cleared, so the list from settle covers only the later
    // navigations.
    browser.completed.clear();

    browser.widget.Navigate(m_server->urlText(QStringLiteral("/slow")));
    // Stop comes before the 600 ms delay has passed, so the answer for /slow is still on its way.
    browser.widget.Stop();
    // Waits past the delay, so a late answer would have had time to complete.
    QTest::qWait(1000);
    QCOMPARE(settle(browser), (QList<QUrl>{m_server->url(QStringLiteral("/sentinel"))}));
}

void TestWebBrowser::stopAfterFinishCompletesNothing()
{
    Browser browser;
    browser.widget.Navigate(m_server->urlText(QStringLiteral("/done")));
    QVERIFY(browser.completed.wait(LoadTimeout));
    // Stop on a page that has finished emits no completion and leaves the page in place.
    browser.widget.Stop();
    QCOMPARE(settle(browser), (QList<QUrl>{m_server->url(QStringLiteral("/done")),
                                           m_server->url(QStringLiteral("/sentinel"))}));
    QCOMPARE(browser.widget.currentUrl(), m_server->url(QStringLiteral("/sentinel")));
}

void TestWebBrowser::navigationReplacingLoadingOneCompletesOnce_data()
{
    // The first page either never answers or answers after 800 ms, which is before the 1200 ms
    // wait below ends.
    QTest::addColumn<bool>("neverAnswers");
    QTest::newRow("first never answers") << true;
    QTest::newRow("first answers late") << false;
}

void TestWebBrowser::navigationReplacingLoadingOneCompletesOnce()
{
    QFETCH(bool, neverAnswers);
    if (neverAnswers)
        m_server->setNeverAnswer(QStringLiteral("/first"));
    else
        m_server->setDelay(QStringLiteral("/first"), 800);
    Browser browser;
    browser.widget.Navigate(m_server->urlText(QStringLiteral("/first")));
    QVERIFY(m_server->waitForRequest(QStringLiteral("/first")));
    browser.widget.Navigate(m_server->urlText(QStringLiteral("/second")));
    // currentUrl switches to the new address within Navigate, before anything has loaded.
    QCOMPARE(browser.widget.currentUrl(), m_server->url(QStringLiteral("/second")));
    QVERIFY(browser.completed.wait(LoadTimeout));
    // Past the time the first page would have come.
    QTest::qWait(1200);
    QCOMPARE(settle(browser), (QList<QUrl>{m_server->url(QStringLiteral("/second")),
                                           m_server->url(QStringLiteral("/sentinel"))}));
}

void TestWebBrowser::pageLoadingAnotherPageCompletesTwice_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("meta refresh") << "meta";
    QTest::newRow("script") << "script";
    QTest::newRow("link clicked") << "link";
}

void TestWebBrowser::pageLoadingAnotherPageCompletesTwice()
{
    QFETCH(QString, kind);
    const QString start = QStringLiteral("/start");
    const QString target = QStringLiteral("/landed");
    // The start page loads the target on its own, by a meta refresh or a script, or it holds a
    // link to the target that is clicked below.
    if (kind == QLatin1String("meta"))
        m_server->setMetaRefresh(start, target);
    else if (kind == QLatin1String("script"))
        m_server->setScriptRedirect(start, target);
    else
        m_server->setLinkPage(start, target);

    Browser browser;
    browser.widget.resize(400, 300);
    // The widget is shown and exposed so that the page is drawn and the mouse events below reach
    // it.
    browser.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser.widget));
    browser.widget.Navigate(m_server->urlText(start));
    QVERIFY(browser.completed.wait(LoadTimeout));
    if (kind == QLatin1String("link")) {
        // The page's input widget appears once the page has been drawn; the page takes input
        // once it tells that the mouse is over the link.
        QTRY_VERIFY_WITH_TIMEOUT(browser.widget.view()->focusProxy(), LoadTimeout);
        QWidget* input = browser.widget.view()->focusProxy();
        const QString link = m_server->urlText(target);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Each try moves away from the link and back onto it, so every attempt is a new
                // move onto the link.
                QTest::mouseMove(input, QPoint(60, 40));
                QTest::mouseMove(input, QPoint(50, 50));
                return textsOf(browser.status).contains(link);
            }(),
            LoadTimeout);
        // The click goes to the same point where the link's address appeared in the status texts.
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    }
    QTRY_COMPARE_WITH_TIMEOUT(browser.completed.count(), 2, LoadTimeout);
    // Two completions in order: the start page, then the target it loaded.
    QCOMPARE(urlsOf(browser.completed), (QList<QUrl>{m_server->url(start), m_server->url(target)}));
    // settle adds only the sentinel, so there was no third completion from the page-driven load.
    QCOMPARE(settle(browser).size(), 3);
}

void TestWebBrowser::fragmentOfShownPageCompletes()
{
    Browser browser;
    browser.widget.Navigate(m_server->urlText(QStringLiteral("/doc")));
    QVERIFY(browser.completed.wait(LoadTimeout));
    // Moving within the shown page loads nothing, but the navigation still finishes.
    browser.widget.Navigate(m_server->urlText(QStringLiteral("/doc#part")));
    QTRY_COMPARE_WITH_TIMEOUT(browser.completed.count(), 2, LoadTimeout);
    // The completion reports the full address, fragment included.
    QCOMPARE(browser.completed.at(1).at(0).toUrl(), m_server->url(QStringLiteral("/doc#part")));
    // The same address again is a new load of the page.
    browser.widget.Navigate(m_server->urlText(QStringLiteral("/doc#part")));
    QTRY_COMPARE_WITH_TIMEOUT(browser.completed.count(), 3, LoadTimeout);
    QCOMPARE(settle(browser).size(), 4);
    // /doc is asked for twice: by the first load and by the same-address reload; the move to the
    // fragment asked for nothing.
    QCOMPARE(m_server->requestCount(QStringLiteral("/doc")), 2);
}

void TestWebBrowser::refreshBackAndForwardComplete()
{
    const QUrl one = m_server->url(QStringLiteral("/one"));
    const QUrl two = m_server->url(QStringLiteral("/two"));
    Browser browser;
    browser.widget.Navigate(one.toString());
    QVERIFY(browser.completed.wait(LoadTimeout));
    browser.widget.Navigate(two.toString());
    QVERIFY(browser.completed.wait(LoadTimeout));

    browser.widget.Refresh();
    QVERIFY(browser.completed.wait(LoadTimeout));
    // Refresh asks the server again for /two and completes once more.
    QCOMPARE(m_server->requestCount(QStringLiteral("/two")), 2);

    browser.widget.GoBack();
    QVERIFY(browser.completed.wait(LoadTimeout));
    QCOMPARE(browser.widget.currentUrl(), one);
    // Nothing earlier than the first page: nothing happens.
    browser.widget.GoBack();
    browser.widget.GoForward();
    QVERIFY(browser.completed.wait(LoadTimeout));
    QCOMPARE(browser.widget.currentUrl(), two);
    // Nothing later either.
    browser.widget.GoForward();

    // The full sequence: one, two, the refresh of two, back to one, forward to two, then the
    // sentinel.
    QCOMPARE(settle(browser),
             (QList<QUrl>{one, two, two, one, two, m_server->url(QStringLiteral("/sentinel"))}));
}

void TestWebBrowser::loadStateTextsAndProgress()
{
    const QUrl page = m_server->url(QStringLiteral("/texts"));
    Browser browser;
    browser.widget.Navigate(page.toString());
    QVERIFY(browser.completed.wait(LoadTimeout));
    QTRY_VERIFY(textsOf(browser.status).contains(QStringLiteral("Done")));
    const QStringList texts = textsOf(browser.status);
    // On failure, the message lists every status text, joined by '|'.
    QVERIFY2(texts.contains(QStringLiteral("Opening page ") + page.toString()),
             qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(texts.indexOf(QStringLiteral("Opening page ") + page.toString()) <
            texts.indexOf(QStringLiteral("Done")));

    QVERIFY(!browser.progress.isEmpty());
    // Every progress value lies from 0 to 100, and the second argument is always 100;
    // std::as_const keeps the loop from detaching the spy's list.
    for (const QList<QVariant>& arguments : std::as_const(browser.progress)) {
        QVERIFY(arguments.at(0).toInt() >= 0 && arguments.at(0).toInt() <= 100);
        QCOMPARE(arguments.at(1).toInt(), 100);
    }
    QCOMPARE(browser.progress.last().at(0).toInt(), 100);

    // Cleared so that the check below sees only the texts from the refused navigation.
    browser.status.clear();
    const QString refused = QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort());
    browser.widget.Navigate(refused);
    QVERIFY(browser.completed.wait(LoadTimeout));
    // A failed load reports "Cannot open page " followed by the typed address.
    QTRY_VERIFY(textsOf(browser.status).contains(QStringLiteral("Cannot open page ") + refused));
}

void TestWebBrowser::hoveringLinkGivesStatusText()
{
    m_server->setLinkPage(QStringLiteral("/links"), QStringLiteral("/elsewhere?a=1"));
    Browser browser;
    browser.widget.resize(400, 300);
    browser.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser.widget));
    browser.widget.Navigate(m_server->urlText(QStringLiteral("/links")));
    QVERIFY(browser.completed.wait(LoadTimeout));
    QTRY_VERIFY_WITH_TIMEOUT(browser.widget.view()->focusProxy(), LoadTimeout);
    QWidget* input = browser.widget.view()->focusProxy();
    const QString link = m_server->urlText(QStringLiteral("/elsewhere?a=1"));

    // The engine may see the first move before it has laid out the page: move until it answers.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QTest::mouseMove(input, QPoint(60, 40));
            QTest::mouseMove(input, QPoint(50, 50));
            return textsOf(browser.status).contains(link);
        }(),
        LoadTimeout);
    // Leaving the link clears the text.
    browser.status.clear();
    // (380, 280) lies inside the 400 by 300 window but away from the link, and leaving the link
    // must emit an empty status text.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QTest::mouseMove(input, QPoint(380, 280));
            return textsOf(browser.status).contains(QString());
        }(),
        LoadTimeout);
    // Hovering over the link and leaving it start no navigation.
    QCOMPARE(browser.completed.count(), 1);
}

void TestWebBrowser::browsersLoadingAtOnceEachCompleteOnce_data()
{
    // Two browsers, or thirty at once.
    QTest::addColumn<int>("count");
    QTest::newRow("two") << 2;
    QTest::newRow("thirty") << 30;
}

void TestWebBrowser::browsersLoadingAtOnceEachCompleteOnce()
{
    QFETCH(int, count);
    std::vector<std::unique_ptr<Browser>> browsers;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("/slot%1").arg(i + 1);
        // Later slots answer sooner, so completion order differs from navigation order.
        m_server->setDelay(path, 50 * (count - i));
        // All browsers are made before any of them navigates, so the loads run side by side.
        browsers.push_back(std::make_unique<Browser>());
    }
    for (int i = 0; i < count; ++i)
        browsers[i]->widget.Navigate(m_server->urlText(QStringLiteral("/slot%1?q=x").arg(i + 1)));
    for (int i = 0; i < count; ++i) {
        // The timeout is doubled because many engines load at the same time.
        QTRY_COMPARE_WITH_TIMEOUT(browsers[i]->completed.count(), 1, LoadTimeout * 2);
        QCOMPARE(browsers[i]->completed.first().at(0).toUrl(),
                 m_server->url(QStringLiteral("/slot%1?q=x").arg(i + 1)));
    }
    QTest::qWait(500);
    // After a further 500 ms, each browser has still completed only once.
    for (int i = 0; i < count; ++i)
        QCOMPARE(browsers[i]->completed.count(), 1);
    QCOMPARE(m_server->requestCount(QStringLiteral("/slot")), count);
}

void TestWebBrowser::failureOfAFinishedNavigation_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("failure");
    // Status 0 stands for a refused connection. The failure text is empty for 200, "HTTP n" for
    // error statuses and "connection refused" for the closed port.
    QTest::newRow("200") << 200 << QString();
    QTest::newRow("404") << 404 << QStringLiteral("HTTP 404");
    QTest::newRow("500") << 500 << QStringLiteral("HTTP 500");
    QTest::newRow("503") << 503 << QStringLiteral("HTTP 503");
    QTest::newRow("refused") << 0 << QStringLiteral("connection refused");
}

void TestWebBrowser::failureOfAFinishedNavigation()
{
    QFETCH(int, status);
    QFETCH(QString, failure);
    m_server->setPage(QStringLiteral("/page"), QStringLiteral("<html><body>text</body></html>"),
                      status == 0 ? 200 : status);
    const QString address = status == 0
                                ? QStringLiteral("http://127.0.0.1:%1/page").arg(closedPort())
                                : m_server->urlText(QStringLiteral("/page"));
    Browser browser;
    browser.widget.Navigate(address);
    QVERIFY(browser.completed.wait(LoadTimeout));
    // An error page still completes, and only once.
    QCOMPARE(browser.completed.count(), 1);
    QCOMPARE(browser.widget.failure(), failure);
    // The next good page clears it.
    settle(browser);
    QCOMPARE(browser.widget.failure(), QString());
}

void TestWebBrowser::stopBeforeThePageArrivedIsReported()
{
    m_server->setPage(QStringLiteral("/old"), QStringLiteral("<html><body>OLD TEXT</body></html>"));
    m_server->setNeverAnswer(QStringLiteral("/hang"));
    Browser browser;
    QSignalSpy stopped(&browser.widget, &WebBrowser::navigateStopped);
    QSignalSpy addresses(&browser.widget, &WebBrowser::addressChange);
    browser.widget.Navigate(m_server->urlText(QStringLiteral("/old")));
    QVERIFY(browser.completed.wait(LoadTimeout));
    browser.widget.Stop();
    // Stop after a page has finished loading does not emit navigateStopped.
    QCOMPARE(stopped.count(), 0);

    browser.widget.Navigate(m_server->urlText(QStringLiteral("/hang")));
    // addressChange reports the new address within Navigate, before any answer.
    QCOMPARE(addresses.last().at(0).toUrl(), m_server->url(QStringLiteral("/hang")));
    QVERIFY(m_server->waitForRequest(QStringLiteral("/hang")));
    browser.widget.Stop();
    // navigateStopped is emitted within the Stop call, since the count is checked right away.
    QCOMPARE(stopped.count(), 1);
    // After Stop, the current address stays the stopped one and does not go back to /old.
    QCOMPARE(browser.widget.currentUrl(), m_server->url(QStringLiteral("/hang")));
    QTest::qWait(500);
    // Only /old ever completed; the stopped load adds nothing, even after waiting.
    QCOMPARE(browser.completed.count(), 1);
    QCOMPARE(browser.widget.currentUrl(), m_server->url(QStringLiteral("/hang")));
}

void TestWebBrowser::newWindowLinkIsHandedOn()
{
    // The page calls window.open with a relative address once it has loaded.
    m_server->setPage(QStringLiteral("/opener"),
                      QStringLiteral("<html><body><script>"
                                     "window.addEventListener('load', function() {"
                                     " window.open('/popup?x=1', '_blank'); });"
                                     "</script></body></html>"));
    Browser browser;
    browser.widget.resize(400, 300);
    browser.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser.widget));
    QSignalSpy requested(&browser.widget, &WebBrowser::newWindowRequested);
    browser.widget.Navigate(m_server->urlText(QStringLiteral("/opener")));
    QVERIFY(browser.completed.wait(LoadTimeout));
    QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 1, LoadTimeout);
    // The request carries the address made absolute against the opener page.
    QCOMPARE(requested.first().at(0).toUrl(), m_server->url(QStringLiteral("/popup?x=1")));
    // Nothing is opened by the engine itself: the popup is never asked for.
    QTest::qWait(500);
    // The popup address is handed to newWindowRequested; the server never receives a request for
    // it.
    QCOMPARE(m_server->requestCount(QStringLiteral("/popup")), 0);
}

// WebBrowser is a widget, so the tests run under a QApplication; the flags are passed on to
// TestMain.
TAV_TEST_MAIN(TestWebBrowser, QApplication, TestMain::IsolatedHome | TestMain::WebEngine)

#include "tst_webbrowser.moc"
