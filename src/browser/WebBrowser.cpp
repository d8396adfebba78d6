#include "WebBrowser.h"

#include "browser/BrowserAddress.h"
#include "browser/PageFailure.h"

#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

// How the engine's load signals become navigateComplete (seen on Qt WebEngine 6.4):
// - every load that starts ends in exactly one loadFinished, success or failure (an HTTP error
//   page, a refused connection, an unknown scheme); a server redirect stays one load;
// - a Navigate() while a load is still running replaces it: the engine gives no loadFinished for
//   the replaced load, only one for the new one, so the replaced navigation completes nothing;
// - Stop() during a load makes the engine report loadFinished(false) for it. A stopped page has not
//   finished, and the run accounting counts a stopped tab itself, so that report is swallowed:
//   Stop() never leads to navigateComplete. A load that succeeded before the stop took effect
//   still counts;
// - a page that loads another one by itself (a link, a meta refresh, a script) makes a second load
//   and so a second navigateComplete;
// - a Navigate() to another fragment of the page shown moves within the page without any load;
//   it completes when the engine shows the new address;
// - why a load failed comes in loadingChanged, just after its loadFinished, so navigateComplete
//   follows on the next turn of the event loop, with failure() set.

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QWebEngineView* WebBrowser::view() const
{
    return m_view;
}

WebBrowser::~WebBrowser()
{
    // A page being destroyed answers its scripts still waiting, with nothing: they must find a
    // whole browser that no longer listens.
    m_closing = true;
    delete m_view;
}

void WebBrowser::ensureView()
{
    if (m_view)
        return;
    // The default profile is off the record in Qt 6, shared by every view and owned by Qt, so it
    // outlives all pages however the windows are torn down.
    m_view = new QWebEngineView(QWebEngineProfile::defaultProfile(), this);
    layout()->addWidget(m_view);
    setFocusProxy(m_view);

    QWebEnginePage* page = m_view->page();
    connect(page, &QWebEnginePage::loadStarted, this, &WebBrowser::onLoadStarted);
    connect(page, &QWebEnginePage::loadFinished, this, &WebBrowser::onLoadFinished);
    connect(page, &QWebEnginePage::urlChanged, this, &WebBrowser::onUrlChanged);
    connect(page, &QWebEnginePage::loadingChanged, this, &WebBrowser::onLoadingChanged);
    connect(page, &QWebEnginePage::loadProgress, this,
            [this](int progress) { Q_EMIT progressChange(progress, 100); });
    connect(page, &QWebEnginePage::linkHovered, this, &WebBrowser::statusTextChange);
    connect(page, &QWebEnginePage::titleChanged, this, &WebBrowser::titleChange);
    // Left unanswered, the request opens nothing: the program decides where the link goes.
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) {
                // A middle click or Ctrl+click asks for a tab behind the page, as in browsers.
                Q_EMIT newWindowRequested(request.requestedUrl(),
                                          request.destination() ==
                                              QWebEngineNewWindowRequest::InNewBackgroundTab);
            });
    // The engine's own page menu, with the program's entries below it.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &WebBrowser::showPageMenu);
}

void WebBrowser::setPageMenuActions(const QList<QAction*>& actions)
{
    m_pageMenuActions = actions;
}

void WebBrowser::showPageMenu(const QPoint& pos)
{
    QMenu* menu = m_view->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!m_pageMenuActions.isEmpty()) {
        menu->addSeparator();
        menu->addActions(m_pageMenuActions);
    }
    menu->popup(m_view->mapToGlobal(pos));
}

double WebBrowser::zoomFactor() const
{
    return m_view ? m_view->zoomFactor() : 1.0;
}

void WebBrowser::setZoomFactor(double factor)
{
    if (m_view)
        m_view->setZoomFactor(factor);
}

QUrl WebBrowser::urlFromAddress(const QString& address)
{
    return BrowserAddressUrl(address);
}

void WebBrowser::prepare()
{
    if (m_view)
        return;
    ensureView();
    m_preparing = true;
    m_view->load(QUrl(QStringLiteral("about:blank")));
}

void WebBrowser::Navigate(const QString& address)
{
    ensureView();
    navigateTo(urlFromAddress(address));
}

void WebBrowser::NavigatePost(const QString& address, const QByteArray& form)
{
    ensureView();
    navigateTo(urlFromAddress(address), &form);
}

void WebBrowser::navigateTo(const QUrl& url)
{
    navigateTo(url, nullptr);
}

void WebBrowser::navigateTo(const QUrl& url, const QByteArray* form)
{
    m_preparing = false;
    setOpenSearchUrl(QUrl());
    m_pendingPost = form != nullptr;
    m_pendingForm = form ? *form : QByteArray();
    const QUrl shown = m_view->url();
    m_sameDocumentTarget = QUrl();
    if (!form && !m_loading && url.hasFragment() && url != shown && !shown.isEmpty() &&
        url.adjusted(QUrl::RemoveFragment) == shown.adjusted(QUrl::RemoveFragment))
        m_sameDocumentTarget = url;
    m_pendingUrl = url;
    m_stoppedUrl = QUrl();
    ++m_navigation;
    if (m_sameDocumentTarget.isEmpty())
        blankPage();
    if (form) {
        QWebEngineHttpRequest request(url, QWebEngineHttpRequest::Post);
        request.setHeader("Content-Type", "application/x-www-form-urlencoded");
        request.setPostData(*form);
        m_view->load(request);
    } else {
        m_view->load(url);
    }
    Q_EMIT addressChange(url);
}

void WebBrowser::setOpenSearchUrl(const QUrl& url)
{
    if (url == m_openSearchUrl)
        return;
    m_openSearchUrl = url;
    Q_EMIT openSearchChange();
}

void WebBrowser::findOpenSearch()
{
    // In a world of our own, so that the page's scripts cannot answer in its place.
    m_view->page()->runJavaScript(
        QStringLiteral("(function() {"
                       " for (const link of document.querySelectorAll('link[rel]')) {"
                       "  const rel = link.rel.toLowerCase().split(/\\s+/);"
                       "  if (rel.includes('search') && (link.type || '').toLowerCase() =="
                       "      'application/opensearchdescription+xml' && link.href)"
                       "   return link.href;"
                       " }"
                       " return '';"
                       "})();"),
        QWebEngineScript::ApplicationWorld,
        [this, self = QPointer<WebBrowser>(this), navigation = m_navigation](const QVariant& result) {
            if (!self || m_closing || navigation != m_navigation)
                return;
            const QUrl url(result.toString());
            const QString scheme = url.scheme();
            setOpenSearchUrl(scheme == u"http" || scheme == u"https" ? url : QUrl());
        });
}

void WebBrowser::fetchText(const QUrl& url,
                           std::function<void(const QByteArray&, const QString&)> done)
{
    if (!m_view) {
        done({}, QStringLiteral("no page is shown"));
        return;
    }
    const int id = ++m_fetches;
    const QString address = QString::fromUtf8(url.toEncoded())
                                .replace(u'\\', QStringLiteral("\\\\"))
                                .replace(u'\'', QStringLiteral("\\'"));
    m_view->page()->runJavaScript(
        QStringLiteral("(function() {"
                       " window.__tavrilonFetch = window.__tavrilonFetch || {};"
                       " const slot = window.__tavrilonFetch;"
                       " fetch('%1', {credentials: 'include'})"
                       "  .then(r => r.ok ? r.text() : Promise.reject('HTTP ' + r.status))"
                       "  .then(t => { slot[%2] = {text: t}; },"
                       "        e => { slot[%2] = {error: String(e)}; });"
                       "})();")
            .arg(address, QString::number(id)),
        QWebEngineScript::ApplicationWorld);
    pollFetch(id, 0, std::move(done));
}

void WebBrowser::pollFetch(int id, int round,
                           std::function<void(const QByteArray&, const QString&)> done)
{
    // The engine hands back no promise's result, so the answer is looked for until it is there.
    constexpr int Rounds = 300; // 15 seconds
    QTimer::singleShot(round == 0 ? 0 : 50, this, [this, id, round, done = std::move(done)] {
        m_view->page()->runJavaScript(
            QStringLiteral("(function() { const slot = window.__tavrilonFetch || {};"
                           " const r = slot[%1]; if (!r) return null; delete slot[%1];"
                           " return r.error !== undefined ? ['', r.error] : [r.text, ''];"
                           "})();")
                .arg(id),
            QWebEngineScript::ApplicationWorld,
            [this, self = QPointer<WebBrowser>(this), id, round, done](const QVariant& result) {
                if (!self || m_closing)
                    return;
                const QVariantList answer = result.toList();
                if (answer.size() == 2) {
                    done(answer.at(0).toString().toUtf8(), answer.at(1).toString());
                    return;
                }
                if (round + 1 >= Rounds) {
                    done({}, QStringLiteral("no answer"));
                    return;
                }
                pollFetch(id, round + 1, done);
            });
    });
}

void WebBrowser::blankPage()
{
    // The old document stays on screen until the new one arrives, which for a slow server is
    // seconds. Replacing its root (in a world of our own, out of the page's scripts' reach) empties
    // it without a navigation of its own, so the history and the counting stay as they are.
    if (m_view->url().isEmpty())
        return;
    m_view->page()->runJavaScript(
        QStringLiteral("(function() {"
                       " const root = document.documentElement;"
                       " if (root) document.replaceChild(document.createElement('html'), root);"
                       " document.adoptedStyleSheets = [];"
                       "})();"),
        QWebEngineScript::ApplicationWorld);
}

void WebBrowser::Stop()
{
    if (!m_view)
        return;
    // The empty page of prepare() is nobody's page.
    const bool onItsWay = (m_loading && !m_preparing) || !m_pendingUrl.isEmpty();
    if (onItsWay && !m_committed)
        m_stoppedUrl = currentUrl();
    if (m_loading)
        m_stopRequested = true;
    m_sameDocumentTarget = QUrl();
    m_pendingUrl = QUrl();
    m_view->stop();
    if (onItsWay) {
        Q_EMIT navigateStopped();
        Q_EMIT addressChange(currentUrl());
    }
}

void WebBrowser::Refresh()
{
    if (!m_view)
        return;
    const QUrl given = m_stoppedUrl.isEmpty() ? m_pendingUrl : m_stoppedUrl;
    if (!given.isEmpty()) {
        const QByteArray form = m_pendingForm;
        navigateTo(given, m_pendingPost ? &form : nullptr);
        return;
    }
    m_view->reload();
}

void WebBrowser::GoBack()
{
    // Without an earlier page there is nothing to do; the engine would ignore it as well.
    if (m_view && m_view->history()->canGoBack()) {
        m_stoppedUrl = QUrl();
        m_view->back();
    }
}

void WebBrowser::GoForward()
{
    if (m_view && m_view->history()->canGoForward()) {
        m_stoppedUrl = QUrl();
        m_view->forward();
    }
}

QUrl WebBrowser::currentUrl() const
{
    if (!m_view)
        return QUrl();
    if (!m_stoppedUrl.isEmpty())
        return m_stoppedUrl;
    return m_pendingUrl.isEmpty() ? m_view->url() : m_pendingUrl;
}

void WebBrowser::onLoadStarted()
{
    m_loading = true;
    m_committed = false;
    m_loadFailure.clear();
    m_sameDocumentTarget = QUrl();
}

void WebBrowser::onLoadFinished(bool ok)
{
    // A finish without a start would be a second report of the same load.
    if (!m_loading)
        return;
    m_loading = false;
    if (m_preparing) {
        m_preparing = false;
        m_preparedEntry = true;
        return;
    }
    // The empty page of prepare() is no page to go back to.
    if (m_preparedEntry) {
        m_preparedEntry = false;
        m_view->history()->clear();
    }
    // A load given up before it showed anything (an unknown scheme) leaves the previous page in
    // the view; the address it was about is the one asked for.
    const QUrl finished = m_committed || m_pendingUrl.isEmpty() ? m_view->url() : m_pendingUrl;
    m_pendingUrl = QUrl();
    const bool stopped = m_stopRequested && !ok;
    m_stopRequested = false;
    if (stopped)
        return;
    // The engine says why a load failed only just after loadFinished, in loadingChanged. A
    // Navigate() before the report is delivered replaces the finished load, as it replaces a
    // running one, so a new run never counts the old page.
    QMetaObject::invokeMethod(
        this,
        [this, finished, ok, navigation = m_navigation] {
            if (navigation != m_navigation)
                return;
            m_failure.clear();
            if (!ok)
                m_failure = m_loadFailure.isEmpty() ? PageFailure::networkError(QString(), 0)
                                                    : m_loadFailure;
            m_loadFailure.clear();
            if (ok)
                findOpenSearch();
            Q_EMIT navigateComplete(finished);
        },
        Qt::QueuedConnection);
}

void WebBrowser::onUrlChanged(const QUrl& url)
{
    if (m_loading)
        m_committed = true;
    if (url == m_pendingUrl)
        m_pendingUrl = QUrl();
    Q_EMIT addressChange(currentUrl());
    if (m_sameDocumentTarget.isEmpty() || m_loading)
        return;
    m_sameDocumentTarget = QUrl();
    m_pendingUrl = QUrl();
    m_failure.clear();
    Q_EMIT navigateComplete(url);
}

void WebBrowser::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    // The empty page of prepare() is nobody's page: its load is no news for the status log.
    if ((m_preparing || m_preparedEntry) && info.url() == QUrl(QStringLiteral("about:blank")))
        return;
    const QString address = info.url().isEmpty() ? m_view->url().toString() : info.url().toString();
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        Q_EMIT statusTextChange(tr("Opening page %1").arg(address));
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        Q_EMIT statusTextChange(tr("Done"));
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_loadFailure = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain
                            ? PageFailure::httpStatus(info.errorCode())
                            : PageFailure::networkError(info.errorString(), info.errorCode());
        Q_EMIT statusTextChange(tr("Cannot open page %1").arg(address));
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        Q_EMIT statusTextChange(tr("Stopped"));
        break;
    }
}
