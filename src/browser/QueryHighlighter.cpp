/*
 * Keeps the menu action, the stored setting and the marks in the pages in step. When the run
 * details report a finished page of a search run that loaded and the action is checked, the mark
 * script runs in the application world. Toggling the action writes the setting and marks or
 * unmarks every slot. m_marked records which slots were given marks, so switching off sends the
 * unmark script only to those. Script results arrive later and are passed on as pageMarked.
 */
#include "browser/QueryHighlighter.h"

#include "browser/QueryHighlight.h"
#include "browser/RunAccounting.h"
#include "browser/RunDetails.h"
#include "browser/SlotPool.h"
#include "browser/WebBrowser.h"
#include "platform/ErrorGuard.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

QueryHighlighter::QueryHighlighter(SlotPool& pool, RunAccounting& accounting, QObject* parent)
    : QObject(parent), m_pool(pool), m_accounting(accounting),
      m_action(new QAction(QStringLiteral("&Highlight Search Words"), this))
{
    m_action->setObjectName(QStringLiteral("HighlightSearchWords"));
    m_action->setCheckable(true);
    // Checked before the toggled connection exists, so the start state does not call setEnabled.
    m_action->setChecked(enabled());
    connect(m_action, &QAction::toggled, this,
            [this](bool on) { ErrorGuard::run(m_pool.window(), [this, on] { setEnabled(on); }); });
    m_accounting.details().addFinishListener(
        [this](int slot, quint64 run) { pageFinished(slot, run); });
}

bool QueryHighlighter::enabled() const
{
    return SettingIsYes(Setting::HighlightSearchWords);
}

void QueryHighlighter::setEnabled(bool on)
{
    // Called from code with a new state, checking the action emits toggled, which calls back here
    // with matching states, so the setting is written and pages are marked only in that second
    // call.
    if (m_action->isChecked() != on) {
        // The action's own toggle comes back here.
        m_action->setChecked(on);
        return;
    }
    WriteSetting(Setting::HighlightSearchWords,
                 on ? QStringLiteral("true") : QStringLiteral("false"));
    const RunDetails& details = m_accounting.details();
    // Slots are 1-based; index 0 of m_marked is never used.
    for (int slot = 1; slot <= SlotPool::SlotCount; ++slot) {
        if (!on) {
            if (m_marked[slot])
                unmark(slot);
        } else if (details.runKind() == RunType::Search &&
                   details.page(slot).result == RunDetails::Result::Loaded) {
            mark(slot);
        }
    }
}

void QueryHighlighter::pageFinished(int slot, quint64 run)
{
    Q_UNUSED(run);
    // Cleared first, so a finished page that is not marked again is not sent the unmark script
    // later.
    m_marked[slot] = false;
    const RunDetails& details = m_accounting.details();
    if (details.runKind() == RunType::Search &&
        details.page(slot).result == RunDetails::Result::Loaded && m_action->isChecked())
        mark(slot);
}

void QueryHighlighter::mark(int slot)
{
    WebBrowser* browser = m_pool.browser(slot);
    const QStringList words = QueryHighlight::words(m_accounting.details().query());
    // No browser, no view, or a query without any word characters marks nothing and leaves the
    // flag as it was.
    if (!browser || !browser->view() || words.isEmpty())
        return;
    // Set before the script answers, so switching off meanwhile still sends the unmark script.
    m_marked[slot] = true;
    // The answer can come after this object is gone; the guarded pointer drops it then.
    QPointer<QueryHighlighter> self(this);
    browser->view()->page()->runJavaScript(QueryHighlight::markScript(words),
                                           QWebEngineScript::ApplicationWorld,
                                           [self, slot](const QVariant& count) {
                                               if (self && count.isValid())
                                                   Q_EMIT self->pageMarked(slot, count.toInt());
                                           });
}

void QueryHighlighter::unmark(int slot)
{
    WebBrowser* browser = m_pool.browser(slot);
    // Cleared even when the page has no view, so later switches skip this slot.
    m_marked[slot] = false;
    if (!browser || !browser->view())
        return;
    QPointer<QueryHighlighter> self(this);
    browser->view()->page()->runJavaScript(QueryHighlight::unmarkScript(),
                                           QWebEngineScript::ApplicationWorld,
                                           [self, slot](const QVariant& count) {
                                               // The negated count tells listeners that marks were
                                               // removed rather than added.
                                               if (self && count.isValid())
                                                   Q_EMIT self->pageMarked(slot, -count.toInt());
                                           });
}
