/*
 * Builds and drives the main window's status area: three fixed-width plain-text labels in the
 * status bar, a progress gauge placed over the bar by absolute geometry, and a read-only log memo
 * in the stats panel. Panel texts are set by StatusPanel index. The memo keeps the newest line on
 * top. The gauge sits outside any layout, so FormResize must be called again whenever the window
 * width changes.
 */
#include "browser/StatusDisplay.h"

#include "platform/SchemeColours.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTextCursor>

namespace
{
constexpr int PanelWidths[3] = {150, 350, 100};
constexpr int GaugeLeft = 406;
constexpr int GaugeTop = 3;
constexpr int GaugeHeight = 17;
constexpr int GaugeWidthReserve = 436;
} // namespace

StatusDisplay::StatusDisplay(QStatusBar* statusBar, QWidget* statsPanel)
    : QObject(statusBar), m_statusBar(statusBar)
{
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(statusBar);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_panels[i]->setFixedWidth(PanelWidths[i]);
        m_panels[i]->setTextFormat(Qt::PlainText);
        statusBar->addWidget(m_panels[i]);
    }
    m_panels[0]->setText(QStringLiteral("Idle"));

    // Laid over the status bar at a fixed place rather than into its layout.
    m_gauge = new QProgressBar(statusBar);
    m_gauge->setObjectName(QStringLiteral("StatusGauge"));
    m_gauge->setAccessibleName(QStringLiteral("Search progress"));
    // A 0..0 range makes the bar a busy indicator until setGaugeMaximum gives it a real range.
    m_gauge->setRange(0, 0);
    m_gauge->setValue(0);
    m_gauge->hide();
    // Sized once from the window width at construction; later widths come only through FormResize.
    FormResize(statusBar->window()->width());

    m_memo = new QPlainTextEdit(statsPanel);
    m_memo->setObjectName(QStringLiteral("StatusMemo"));
    m_memo->setAccessibleName(QStringLiteral("Status log"));
    m_memo->setReadOnly(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setPlainText(QStringLiteral("Application is Idle."));
    SchemeColours::keepBackground(m_memo, QPalette::Base, QPalette::Text, Qt::white, Qt::black);
}

void StatusDisplay::setStatusText(StatusPanel panel, const QString& text)
{
    // The enum value indexes m_panels directly, so it must be 0, 1 or 2.
    QLabel* label = m_panels[static_cast<int>(panel)];
    label->setText(text);
    // Runs open their pages in one go; the texts must show before that returns.
    label->repaint();
}

QString StatusDisplay::statusText(StatusPanel panel) const
{
    return m_panels[static_cast<int>(panel)]->text();
}

QLabel* StatusDisplay::panel(StatusPanel panel) const
{
    return m_panels[static_cast<int>(panel)];
}

void StatusDisplay::setGaugeMaximum(int maximum)
{
    m_gauge->setMaximum(maximum);
}

void StatusDisplay::setGaugePosition(int position)
{
    m_gauge->setValue(position);
}

void StatusDisplay::setGaugeVisible(bool visible)
{
    m_gauge->setVisible(visible);
    // The gauge is a child of the bar but outside its layout, so it is raised to draw over the
    // panels it overlaps.
    if (visible)
        m_gauge->raise();
}

void StatusDisplay::W1StatusTextChange(const QString& text)
{
    if (text.isEmpty())
        return;
    if (m_memo->document()->isEmpty()) {
        m_memo->setPlainText(text);
        return;
    }
    QTextCursor cursor(m_memo->document());
    cursor.movePosition(QTextCursor::Start);
    // Inserting at the start puts the newest first: a memo holding A, given the text B, becomes B
    // then A on the next line.
    cursor.insertText(text + u'\n');
}

void StatusDisplay::clearStatusMemo()
{
    m_memo->clear();
}

QStringList StatusDisplay::statusMemoLines() const
{
    // Splitting an empty text would give one empty line, so an empty memo returns no lines.
    if (m_memo->document()->isEmpty())
        return {};
    return m_memo->toPlainText().split(u'\n');
}

void StatusDisplay::FormResize(int windowWidth)
{
    // The width is windowWidth minus 436, so an 800-pixel window gives a 364-pixel gauge running
    // from x 406 to 770.
    m_gauge->setGeometry(GaugeLeft, GaugeTop, windowWidth - GaugeWidthReserve, GaugeHeight);
}
