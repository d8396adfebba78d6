#include "browser/SlotPool.h"

#include "browser/PageFailure.h"
#include "browser/PageKeys.h"
#include "browser/RunAccounting.h"
#include "browser/WebBrowser.h"
#include "browser/WrappingTabBar.h"
#include "platform/ErrorGuard.h"
#include "platform/MessageBoxes.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickWidget>
#include <QTabBar>
#include <QTimer>
#include <QWebEngineView>

namespace
{

QIcon drawTabImage(TabImage image)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (image == TabImage::Failed) {
        // A red disc with a white cross: the page did not arrive.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 40, 40));
        painter.drawEllipse(QRectF(1, 1, 14, 14));
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        painter.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    } else if (image == TabImage::Finished) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(46, 139, 87));
        painter.drawEllipse(QRectF(1, 1, 14, 14));
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF{{4.5, 8.5}, {7, 11}, {11.5, 5.5}});
    } else {
        // A ring with a gap: the page is still on its way.
        painter.setPen(QPen(QColor(230, 140, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, 270 * 16);
    }
    return QIcon(pixmap);
}

} // namespace

SlotPool::SlotPool(RunAccounting& accounting, QWidget* parent)
    : QTabWidget(parent), m_accounting(accounting), m_tabBar(new WrappingTabBar(this))
{
    setObjectName(QStringLiteral("PageControl1"));
    // Multi-line tabs: all 30 stay in view, on as many rows as they need.
    setTabBar(m_tabBar);
    setDocumentMode(true);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    // A close button on each tab; right and middle clicks close tabs too.
    setTabsClosable(true);
    connect(this, &QTabWidget::tabCloseRequested, this, [this](int index) {
        ErrorGuard::run(window(), [this, index] { closeTab(index + 1); });
    });
    m_imageIndex.fill(TabImage::None);
    for (const TabImage image : {TabImage::Loading, TabImage::Finished, TabImage::Failed})
        m_images[static_cast<int>(image)] = drawTabImage(image);
    m_reportError = [this](const QString& message) { MessageBoxes::showError(window(), message); };

    for (int slot = 1; slot <= SlotCount; ++slot) {
        auto* browser = new WebBrowser(this);
        browser->setObjectName(QStringLiteral("W%1").arg(slot));
        m_captions[slot - 1] = QStringLiteral("TabSheet%1").arg(slot);
        addTab(browser, m_captions[slot - 1]);
        auto* timeout = new QTimer(this);
        timeout->setSingleShot(true);
        m_timeouts[slot - 1] = timeout;
        connect(timeout, &QTimer::timeout, this,
                [this, slot] { ErrorGuard::run(window(), [this, slot] { pageTimedOut(slot); }); });
        connect(browser, &WebBrowser::navigateComplete, this, [this, slot] {
            m_timeouts[slot - 1]->stop();
            ErrorGuard::run(window(), [this, slot] { WNavigateComplete(slot); });
        });
        connect(browser, &WebBrowser::statusTextChange, this, &SlotPool::statusTextChange);
        connect(browser, &WebBrowser::navigateStopped, this, [this, slot] {
            m_timeouts[slot - 1]->stop();
            ErrorGuard::run(
                window(), [this, slot] { m_accounting.pageStopped(slot, m_stopReason[slot - 1]); });
        });
        connect(browser, &WebBrowser::titleChange, this,
                [this, slot](const QString& title) { titleChanged(slot, title); });
        connect(browser, &WebBrowser::addressChange, this, [this, slot] { updateToolTip(slot); });
        connect(browser, &WebBrowser::newWindowRequested, this, &SlotPool::linkToNewTab);
    }
    // A window switches to the way the browser engine draws when its first browser view comes
    // in, and it is re-created for that, which shows as a blank window. A widget drawn the same
    // way, made now, before the window is first shown, spares the user that at the first search.
    auto* engineSurface = new QQuickWidget(this);
    engineSurface->setObjectName(QStringLiteral("EngineSurface"));
    engineSurface->hide();
    // The pool starts empty and hidden: every slot is shown by its first opening.
    hideAllTabs();
    hide();
    tabBar()->installEventFilter(this);
}

SlotPool::~SlotPool() = default;

WebBrowser* SlotPool::browser(int slot) const
{
    if (!validSlot(slot))
        return nullptr;
    if (m_waiting[slot - 1])
        const_cast<SlotPool*>(this)->startWaitingNavigation(slot);
    return static_cast<WebBrowser*>(widget(slot - 1));
}

void SlotPool::navigateNow(int slot, const QString& address,
                           const std::optional<QByteArray>& form)
{
    auto* view = static_cast<WebBrowser*>(widget(slot - 1));
    if (form)
        view->NavigatePost(address, *form);
    else
        navigateSlot(slot, address);
}

void SlotPool::startWaitingNavigation(int slot)
{
    std::optional<WaitingNavigation> waiting = std::move(m_waiting[slot - 1]);
    m_waiting[slot - 1].reset();
    if (waiting)
        navigateNow(slot, waiting->address, waiting->form);
}

void SlotPool::startWaitingNavigations()
{
    m_navigatedThisTurn = false;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (!ErrorGuard::attempt([&] { startWaitingNavigation(slot); }))
            m_reportError(QStringLiteral("Cannot open search engine."));
    }
}

void SlotPool::OpenInSlot(const QString& address, const QString& caption)
{
    openSlot(address, nullptr, caption);
}

void SlotPool::OpenFormInSlot(const QString& address, const QByteArray& form,
                              const QString& caption)
{
    openSlot(address, &form, caption);
}

void SlotPool::openSlot(const QString& address, const QByteArray* form, const QString& caption)
{
    const bool opened = ErrorGuard::attempt([&] {
        if (isHidden())
            show();
        const int slot = m_accounting.CurrentSlot();
        if (slot > SlotCount)
            m_accounting.pageNotOpened(caption);
        if (!validSlot(slot))
            return;
        const int index = slot - 1;
        // An earlier opening of the slot that is still waiting is replaced, never started.
        m_waiting[index].reset();
        m_captions[index] = caption;
        // A tab text takes "&" for a mnemonic; captions are shown as given.
        setTabText(index, QString(caption).replace(u'&', QStringLiteral("&&")));
        setTabVisible(index, true);
        m_showsTitle[index] = false;
        m_accounting.slotOpened(slot, caption);
        setTabImage(slot, TabImage::Loading);
        std::optional<QByteArray> body;
        if (form)
            body = *form;
        if (!m_navigatedThisTurn) {
            m_navigatedThisTurn = true;
            QTimer::singleShot(0, this, &SlotPool::startWaitingNavigations);
            navigateNow(slot, address, body);
        } else {
            m_waiting[index] = WaitingNavigation{address, body};
        }
        startTimeout(slot);
    });
    if (!opened)
        m_reportError(QStringLiteral("Cannot open search engine."));
}

void SlotPool::startTimeout(int slot)
{
    const int seconds = RunAccounting::pageTimeoutSeconds();
    m_timeoutSeconds[slot - 1] = seconds;
    if (seconds > 0)
        m_timeouts[slot - 1]->start(std::chrono::seconds(seconds));
    else
        m_timeouts[slot - 1]->stop();
}

void SlotPool::pageTimedOut(int slot)
{
    if (!m_accounting.awaitingPage(slot))
        return;
    m_stopReason[slot - 1] = PageFailure::timedOut(m_timeoutSeconds[slot - 1]);
    browser(slot)->Stop();
    m_stopReason[slot - 1].clear();
}

void SlotPool::showTitleInTab(int slot)
{
    if (!validSlot(slot))
        return;
    m_showsTitle[slot - 1] = true;
}

void SlotPool::titleChanged(int slot, const QString& title)
{
    if (!m_showsTitle[slot - 1] || title.isEmpty())
        return;
    // Only the page asked for names the tab, not the one it replaces; a page without a title of
    // its own is offered under its address, which the caption already says.
    const QWebEngineView* view = browser(slot)->view();
    if (!view || view->url() != slotAddress(slot) || title == view->url().toString())
        return;
    setTabText(slot - 1, QString(title).replace(u'&', QStringLiteral("&&")));
}

void SlotPool::prepareSlots()
{
    prepareFrom(1);
}

void SlotPool::prepareFrom(int slot)
{
    if (!validSlot(slot))
        return;
    QTimer::singleShot(0, this, [this, slot] {
        browser(slot)->prepare();
        prepareFrom(slot + 1);
    });
}

void SlotPool::navigateSlot(int slot, const QString& address)
{
    browser(slot)->Navigate(address);
}

bool SlotPool::isSlotVisible(int slot) const
{
    return validSlot(slot) && isTabVisible(slot - 1);
}

QString SlotPool::slotCaption(int slot) const
{
    return validSlot(slot) ? m_captions[slot - 1] : QString();
}

TabImage SlotPool::tabImage(int slot) const
{
    return validSlot(slot) ? m_imageIndex[slot - 1] : TabImage::None;
}

void SlotPool::setTabImage(int slot, TabImage image)
{
    if (!validSlot(slot) || image == TabImage::None)
        return;
    m_imageIndex[slot - 1] = image;
    setTabIcon(slot - 1, m_images[static_cast<int>(image)]);
    updateToolTip(slot);
}

QUrl SlotPool::slotAddress(int slot) const
{
    return validSlot(slot) ? browser(slot)->currentUrl() : QUrl();
}

void SlotPool::updateToolTip(int slot)
{
    setTabToolTip(slot - 1, PageFailure::toolTip(m_captions[slot - 1], slotAddress(slot).toString(),
                                                 m_accounting.failure(slot)));
}

void SlotPool::hideAllTabs()
{
    for (int index = 0; index < SlotCount; ++index)
        setTabVisible(index, false);
}

int SlotPool::visibleTabCount() const
{
    int visible = 0;
    for (int index = 0; index < SlotCount; ++index) {
        if (isTabVisible(index))
            ++visible;
    }
    return visible;
}

int SlotPool::activeSlot() const
{
    const int index = currentIndex();
    return index >= 0 && isTabVisible(index) ? index + 1 : 0;
}

void SlotPool::activateSlot(int slot)
{
    if (validSlot(slot))
        setCurrentIndex(slot - 1);
}

void SlotPool::activateCaption(const QString& caption)
{
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (m_captions[slot - 1] == caption)
            activateSlot(slot);
    }
}

int SlotPool::slotAt(const QPoint& pos) const
{
    // Hidden tabs take no room in the tab bar, so the answer is always a visible tab.
    const int index = m_tabBar->rowTabAt(m_tabBar->mapFrom(this, pos));
    return index >= 0 && isTabVisible(index) ? index + 1 : 0;
}

QRect SlotPool::slotTabRect(int slot) const
{
    return validSlot(slot) ? m_tabBar->rowTabRect(slot - 1) : QRect();
}

void SlotPool::CloseAll()
{
    // Closing goes as far as it can; what it could not close stays open for another try.
    ErrorGuard::attempt([this] {
        for (const int slot : visibleSlots())
            rememberClosed(slot);
        hide();
        hideAllTabs();
    });
}

void SlotPool::stopAllBrowsers()
{
    for (int slot = 1; slot <= SlotCount; ++slot)
        browser(slot)->Stop();
}

void SlotPool::PageControl1MouseUp(Qt::MouseButton button, const QPoint& pos)
{
    if (button == Qt::RightButton || button == Qt::MiddleButton) {
        if (const int slot = slotAt(pos))
            closeSlot(slot);
    }
    if (visibleTabCount() == 0)
        Q_EMIT allTabsClosed();
}

void SlotPool::closeTab(int slot)
{
    if (!isSlotVisible(slot))
        return;
    closeSlot(slot);
    if (visibleTabCount() == 0)
        Q_EMIT allTabsClosed();
}

int SlotPool::firstHiddenSlot() const
{
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (!isTabVisible(slot - 1))
            return slot;
    }
    return 0;
}

QList<int> SlotPool::visibleSlots() const
{
    QList<int> visible;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (isTabVisible(slot - 1))
            visible << slot;
    }
    return visible;
}

void SlotPool::showTabNumber(int digit)
{
    if (isHidden())
        return;
    if (const int slot = PageKeys::slotForDigit(visibleSlots(), digit))
        activateSlot(slot);
}

void SlotPool::setPageMenuActions(const QList<QAction*>& actions)
{
    for (int slot = 1; slot <= SlotCount; ++slot)
        browser(slot)->setPageMenuActions(actions);
}

void SlotPool::rememberClosed(int slot)
{
    m_closedTabs.closed(
        {slotAddress(slot).toString(), m_captions[slot - 1], m_showsTitle[slot - 1]});
}

void SlotPool::closeCurrentTab()
{
    const int slot = isHidden() ? 0 : activeSlot();
    if (slot == 0)
        return;
    closeSlot(slot);
    if (visibleTabCount() == 0)
        Q_EMIT allTabsClosed();
}

void SlotPool::showNeighbourTab(int step)
{
    QList<int> visible;
    for (int index = 0; index < SlotCount; ++index) {
        if (isTabVisible(index))
            visible << index;
    }
    if (visible.isEmpty())
        return;
    const int at = visible.indexOf(currentIndex());
    const int next = at < 0 ? 0 : (at + step + visible.size()) % visible.size();
    setCurrentIndex(visible[next]);
}

void SlotPool::closeSlot(int slot)
{
    rememberClosed(slot);
    setTabVisible(slot - 1, false);
    m_timeouts[slot - 1]->stop();
    // The page leaves the run before its browser is stopped, so a stop that reports a finished
    // navigation cannot count it.
    m_accounting.closeSlot(slot);
    browser(slot)->Stop();
}

void SlotPool::WNavigateComplete(int slot)
{
    m_accounting.NavigateComplete(slot, browser(slot)->failure());
}

void SlotPool::setErrorReporter(std::function<void(const QString&)> reporter)
{
    m_reportError = std::move(reporter);
}

bool SlotPool::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tabBar() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        PageControl1MouseUp(mouse->button(), tabBar()->mapTo(this, mouse->position().toPoint()));
        // The tab bar has no use for other buttons; left to it, the release would come to the
        // pool again, after the tabs under the cursor have moved.
        if (mouse->button() != Qt::LeftButton)
            return true;
    }
    return QTabWidget::eventFilter(watched, event);
}

void SlotPool::mouseReleaseEvent(QMouseEvent* event)
{
    // A release over the tab bar has been handled by the filter already.
    const QPoint pos = event->position().toPoint();
    if (!(tabBar()->isVisible() && tabBar()->geometry().contains(pos)))
        PageControl1MouseUp(event->button(), pos);
    QTabWidget::mouseReleaseEvent(event);
}
