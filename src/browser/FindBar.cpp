/*
 * Shows a find-in-page bar that floats over the front page of the slot pool and searches that
 * page's QWebEnginePage, which it keeps in m_page. open binds the bar to the front page. Typing,
 * the buttons, Enter and F3 all lead to find, which starts a search and fills the count label when
 * the page answers asynchronously. m_generation goes up with every search, close and page switch,
 * so an answer to an earlier request is ignored. While the bar is open, a tab switch clears the
 * marks on the old page and repeats the search on the new one. Closing clears the marks and gives
 * the focus back to the browser.
 */
#include "browser/FindBar.h"

#include "browser/SlotPool.h"
#include "browser/WebBrowser.h"
#include "platform/ErrorGuard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace
{
// Builds an auto-raised, icon-only button whose tooltip and accessible name share one text, with
// the icon taken from the parent's style.
QToolButton* makeButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    return button;
}
} // namespace

// The bar is a child of the pool so it can sit over the page area; it stays hidden until open is
// called.
FindBar::FindBar(SlotPool& pool) : QFrame(&pool), m_pool(pool)
{
    setObjectName(QStringLiteral("FindBar"));
    setAccessibleName(QStringLiteral("Find in page"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 2, 2);
    layout->setSpacing(2);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("FindText"));
    m_edit->setAccessibleName(QStringLiteral("Find in page"));
    m_edit->setPlaceholderText(QStringLiteral("Find in page"));
    m_edit->setMinimumWidth(160);
    // The filter on the field takes Enter, Shift+Enter and Escape before the line edit handles
    // them.
    m_edit->installEventFilter(this);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("FindCount"));
    m_count->setAccessibleName(QStringLiteral("Matches"));
    m_count->setMinimumWidth(70);
    m_previous = makeButton(this, QStyle::SP_ArrowUp, QStringLiteral("Previous match"));
    m_next = makeButton(this, QStyle::SP_ArrowDown, QStringLiteral("Next match"));
    m_close = makeButton(this, QStyle::SP_TitleBarCloseButton, QStringLiteral("Close find bar"));
    layout->addWidget(m_edit);
    layout->addWidget(m_count);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_close);

    // textEdited fires only for user edits, so setting the text from code does not start a search.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { find(false); });
    connect(m_previous, &QToolButton::clicked, this, ErrorGuard::slot(this, &FindBar::findPrevious));
    connect(m_next, &QToolButton::clicked, this, ErrorGuard::slot(this, &FindBar::findNext));
    connect(m_close, &QToolButton::clicked, this, ErrorGuard::slot(this, &FindBar::closeBar));
    // A tab switch while the bar is open moves the search to the new front page.
    connect(&m_pool, &QTabWidget::currentChanged, this, &FindBar::frontPageChanged);
    // The pool's resize events are watched so the bar stays at the page's top right corner.
    m_pool.installEventFilter(this);
    hide();
}

QWebEnginePage* FindBar::frontPage() const
{
    // A hidden pool counts as having no page in front; slot 0 stands for no page.
    const int slot = m_pool.isHidden() ? 0 : m_pool.activeSlot();
    if (slot == 0 || !m_pool.browser(slot)->view())
        return nullptr;
    return m_pool.browser(slot)->view()->page();
}

void FindBar::open()
{
    QWebEnginePage* page = frontPage();
    if (!page)
        return;
    // Opening for another page first clears the marks left on the page the bar was bound to.
    if (m_page && m_page != page)
        m_page->findText(QString());
    m_page = page;
    adjustSize();
    place();
    show();
    raise();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    // Selecting the text lets typing replace it, while a text that is already there is searched
    // again at once.
    m_edit->selectAll();
    if (!m_edit->text().isEmpty())
        find(false);
}

void FindBar::closeBar()
{
    // Raising the generation makes a search answer still on its way unable to refill the label
    // after closing.
    ++m_generation;
    // Searching for an empty string clears the highlighted matches in the page.
    if (m_page)
        m_page->findText(QString());
    m_page = nullptr;
    hide();
    m_count->clear();
    markNoMatch(false);
    // With no active slot, the focus is left where it is.
    if (const int slot = m_pool.activeSlot())
        m_pool.browser(slot)->setFocus(Qt::OtherFocusReason);
}

void FindBar::findNext()
{
    find(false);
}

void FindBar::findPrevious()
{
    find(true);
}

void FindBar::findAgain(bool backward)
{
    // F3 with nothing to find yet asks for the text first, as browsers do.
    if (isHidden() || m_edit->text().isEmpty() || m_page != frontPage()) {
        open();
        return;
    }
    find(backward);
}

bool FindBar::showsNoMatch() const
{
    return m_noMatch;
}

void FindBar::markNoMatch(bool noMatch)
{
    // Returns early when the state is unchanged, so the palette is not reset on every answer.
    if (noMatch == m_noMatch)
        return;
    m_noMatch = noMatch;
    if (!noMatch) {
        // An empty palette drops the red override, so the field shows its normal colours again.
        m_edit->setPalette(QPalette());
        return;
    }
    // Dark text on a light red reads well under light and dark colour schemes alike.
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, NoMatchBackground);
    palette.setColor(QPalette::Text, Qt::black);
    m_edit->setPalette(palette);
}

QString FindBar::countText() const
{
    return m_count->text();
}

void FindBar::find(bool backward)
{
    if (!m_page)
        return;
    // The generation is captured before the request so the callback can tell whether a newer
    // search has overtaken it.
    const int generation = ++m_generation;
    const QString text = m_edit->text();
    // An empty field gets no asynchronous answer: the marks and count are cleared at once and
    // countChanged is still emitted.
    if (text.isEmpty()) {
        m_page->findText(QString());
        m_count->clear();
        markNoMatch(false);
        Q_EMIT countChanged();
        return;
    }
    // The callback can run after the bar is destroyed; the QPointer turns into null then.
    QPointer<FindBar> self(this);
    m_page->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags(),
                     [self, generation](const QWebEngineFindTextResult& result) {
                         if (!self || generation != self->m_generation)
                             return;
                         // Reads like "2 of 5", which means the second of five matches is
                         // selected.
                         self->m_count->setText(result.numberOfMatches() == 0
                                                    ? QStringLiteral("No matches")
                                                    : QStringLiteral("%1 of %2")
                                                          .arg(result.activeMatch())
                                                          .arg(result.numberOfMatches()));
                         self->markNoMatch(result.numberOfMatches() == 0);
                         Q_EMIT self->countChanged();
                     });
}

void FindBar::frontPageChanged()
{
    // While the bar is hidden it binds to no page; the next open picks up the front page.
    if (isHidden())
        return;
    QWebEnginePage* page = frontPage();
    if (page == m_page)
        return;
    ++m_generation;
    if (m_page)
        m_page->findText(QString());
    m_page = page;
    m_count->clear();
    // With no page in front, the bar hides but keeps its text for the next open.
    if (!m_page) {
        hide();
        return;
    }
    place();
    if (!m_edit->text().isEmpty())
        find(false);
}

void FindBar::placeOverPage(QWidget* bar, const SlotPool& pool)
{
    // Without a current page, the pool's own top right corner is used.
    QPoint topRight(pool.width(), 0);
    if (const QWidget* page = pool.currentWidget())
        topRight = page->mapTo(&pool, QPoint(page->width(), 0));
    const QSize size = bar->sizeHint();
    // Places the bar 16 px in from the right edge and 4 px down: with the right edge at 800 and a
    // 300 px bar, x = 484. qMax keeps it on screen in a narrow pool.
    bar->setGeometry(qMax(0, topRight.x() - size.width() - 16), topRight.y() + 4, size.width(),
                     size.height());
}

bool FindBar::keepsEscape(QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only a plain Escape is kept; Escape with any modifier still reaches the window's shortcuts.
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
        return false;
    // An accepted ShortcutOverride makes Qt deliver the key as a KeyPress to the widget instead of
    // firing a shortcut.
    event->accept();
    return true;
}

void FindBar::place()
{
    placeOverPage(this, m_pool);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_pool && event->type() == QEvent::Resize && isVisible())
        place();
    // Escape and Enter belong to the bar while its field has the focus, not to the window's keys
    // (Escape also stops the page).
    if (watched == m_edit && keepsEscape(event))
        return false;
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift+Enter searches backward, plain Enter forward.
            find(key->modifiers() & Qt::ShiftModifier);
            // Returning true consumes the key, so the line edit never sees it.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            closeBar();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
