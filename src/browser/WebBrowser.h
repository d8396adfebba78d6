#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

class QAction;
class QWebEngineLoadingInfo;
class QWebEngineView;

// The one wrapper around the browser engine. Every page of the program is shown by one of these.
// All instances share one browser profile.
//
// navigateComplete is emitted exactly once per finished navigation (loaded or failed), with the
// address that finished, and failure() then says whether and why it failed; statusTextChange
// carries the engine's status texts (hovered links, load state); progressChange carries the load
// progress (0..100 of 100).
//
// A new address never shows under the old page: Navigate() empties the page shown at once, so the
// browser is blank until the new page arrives, and stays blank when it is stopped before that.
class WebBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    // Navigates to the address as given. An empty address still navigates (to an empty page).
    // Addresses are never cut.
    void Navigate(const QString& address);
    // Sends the form (application/x-www-form-urlencoded) to the address with POST; Refresh sends
    // it again.
    void NavigatePost(const QString& address, const QByteArray& form);
    // A stopped load has not finished: it never leads to navigateComplete; navigateStopped is
    // emitted instead when a page was on its way.
    void Stop();
    // Loads the page again. A page stopped or still on its way is asked for again, not the
    // page before it that the engine's history still holds.
    void Refresh();
    void GoBack();
    void GoForward();

    // Makes the view and its page and loads an empty page out of sight, so that the first
    // Navigate() starts its load at once. Does nothing once a view exists; never completes a
    // navigation.
    void prepare();

    // The address of the page shown (or being loaded), for tests and the status bar.
    QUrl currentUrl() const;
    // Why the last finished navigation failed ("HTTP 404", "connection refused"), or empty when
    // its page loaded.
    QString failure() const { return m_failure; }
    // The OpenSearch description the page shown advertises (its first <link rel="search"
    // type="application/opensearchdescription+xml">), or an empty address.
    QUrl openSearchUrl() const { return m_openSearchUrl; }
    // Fetches the address with the page's own browser profile (its cookies, from its origin)
    // and hands over the text, or the empty text and why it failed.
    void fetchText(const QUrl& url,
                   std::function<void(const QByteArray& text, const QString& failure)> done);
    // The zoom of the page shown; 1 before the first page.
    double zoomFactor() const;
    void setZoomFactor(double factor);
    // Entries the page's own menu (right click) shows below the engine's.
    void setPageMenuActions(const QList<QAction*>& actions);

    // The view is created by prepare() or the first navigation; null before that.
    QWebEngineView* view() const;

Q_SIGNALS:
    void navigateComplete(const QUrl& url);
    // Stop() ended a load before it finished.
    void navigateStopped();
    // The address of the page shown or on its way changed.
    void addressChange(const QUrl& url);
    // The page asked to open a link in a new tab or window (its context menu, target=_blank,
    // window.open); background when it asked for a tab behind the page (a middle click).
    void newWindowRequested(const QUrl& url, bool background);
    void statusTextChange(const QString& text);
    void progressChange(int progress, int progressMax);
    // The title of the page shown changed.
    void titleChange(const QString& title);
    // openSearchUrl() changed.
    void openSearchChange();

private:
    void ensureView();
    void findOpenSearch();
    void setOpenSearchUrl(const QUrl& url);
    void pollFetch(int id, int round, std::function<void(const QByteArray&, const QString&)> done);
    void showPageMenu(const QPoint& pos);
    void navigateTo(const QUrl& url);
    void navigateTo(const QUrl& url, const QByteArray* form);
    void onLoadStarted();
    void onLoadFinished(bool ok);
    void onUrlChanged(const QUrl& url);
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    // Empties the page shown, so that nothing of it stays in view under a new address.
    void blankPage();
    static QUrl urlFromAddress(const QString& address);

    QPointer<QWebEngineView> m_view;
    bool m_closing = false;
    QList<QAction*> m_pageMenuActions;
    // Between the engine's loadStarted and loadFinished.
    bool m_loading = false;
    // Stop() was called during a load: that load's failure is not a finished navigation.
    bool m_stopRequested = false;
    // A Navigate() to another fragment of the page shown, which the engine does without a load.
    QUrl m_sameDocumentTarget;
    // The address last asked for, until the engine shows it.
    QUrl m_pendingUrl;
    // The running load has put its page (or the engine's error page) in place.
    bool m_committed = false;
    // The empty page of prepare() is loading, or is the only entry of the history.
    bool m_preparing = false;
    bool m_preparedEntry = false;
    // The address of a load stopped before it arrived: the tab still stands for it, not for the
    // page shown before.
    QUrl m_stoppedUrl;
    // Why the running load failed, as the engine reported it before its loadFinished.
    QString m_loadFailure;
    QString m_failure;
    // The form the address last asked for was sent with, for a POST.
    QByteArray m_pendingForm;
    bool m_pendingPost = false;
    QUrl m_openSearchUrl;
    int m_fetches = 0;
    // Counts the Navigate() calls.
    quint64 m_navigation = 0;
};
