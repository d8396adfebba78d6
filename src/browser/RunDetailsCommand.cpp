#include "browser/RunDetailsCommand.h"

#include "browser/RunAccounting.h"
#include "browser/RunDetails.h"
#include "browser/RunDetailsDialog.h"
#include "browser/SlotPool.h"
#include "browser/WebBrowser.h"
#include "platform/ErrorGuard.h"

#include <QAction>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace
{
// The page's own navigation timing: from the start of its navigation to the first byte of the
// answer; -1 when no answer came.
const char* const FirstByteScript = "(function() {"
                                    " const t = window.performance && performance.timing;"
                                    " return t && t.responseStart > 0 && t.navigationStart > 0"
                                    "   ? t.responseStart - t.navigationStart : -1;"
                                    "})()";
} // namespace

RunDetailsCommand::RunDetailsCommand(Parts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)),
      m_action(new QAction(QStringLiteral("Run &Details..."), this))
{
    m_action->setObjectName(QStringLiteral("RunDetails"));
    connect(m_action, &QAction::triggered, this,
            [this] { ErrorGuard::run(m_parts.window, [this] { RunDetailsExecute(); }); });
    m_parts.accounting.setFiguresFile(m_parts.figuresFile);
    m_parts.accounting.details().addFinishListener(
        [this](int slot, quint64 run) { measureFirstByte(slot, run); });
    if (m_parts.statusMemo) {
        m_memoViewport = m_parts.statusMemo->viewport();
        m_memoViewport->installEventFilter(this);
    }
}

void RunDetailsCommand::RunDetailsExecute()
{
    RunDetailsDialog::Actions actions;
    actions.disableEngine = m_parts.disableEngine;
    actions.openPage = [this](int slot) {
        m_parts.pool.show();
        m_parts.pool.activateSlot(slot);
    };
    RunDetailsDialog dialog(m_parts.accounting.details(), m_parts.figuresFile, std::move(actions),
                            m_parts.window);
    dialog.exec();
}

void RunDetailsCommand::measureFirstByte(int slot, quint64 run)
{
    const RunDetails::Page page = m_parts.accounting.details().page(slot);
    // A page that got no answer (the engine's own error page) has no first byte.
    if (page.result != RunDetails::Result::Loaded && page.httpStatus == 0)
        return;
    WebBrowser* browser = m_parts.pool.browser(slot);
    if (!browser || !browser->view())
        return;
    QPointer<RunDetailsCommand> self(this);
    browser->view()->page()->runJavaScript(
        QString::fromLatin1(FirstByteScript), QWebEngineScript::ApplicationWorld,
        [self, slot, run](const QVariant& ms) {
            // A page torn down answers with nothing.
            if (!self || !ms.isValid())
                return;
            self->m_parts.accounting.details().setFirstByte(run, slot, qRound64(ms.toDouble()));
        });
}

bool RunDetailsCommand::eventFilter(QObject* watched, QEvent* event)
{
    // The memo is not asked for its viewport here: events reach the filter while it is being
    // destroyed.
    if (watched == m_memoViewport && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QTextCursor cursor =
                m_parts.statusMemo->cursorForPosition(mouse->position().toPoint());
            // A click beside the text of the last line finds that line too; only the text counts.
            const QRect line = m_parts.statusMemo->cursorRect(cursor);
            if (RunDetails::isSummaryLine(cursor.block().text()) &&
                mouse->position().y() >= line.top() - 2 &&
                mouse->position().y() <= line.bottom() + 2)
                QMetaObject::invokeMethod(m_action, &QAction::trigger, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}
