#pragma once

#include "browser/RunStatusView.h"

#include <QObject>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;
class QWidget;

// The status elements of the main window: the three panels of StatusBar1, the StatusGauge laid
// over it, and the StatusMemo log of browser status texts. The window gives the status bar and
// the parent of the memo (StatsPanel) and puts the memo into that panel's layout.
class StatusDisplay : public QObject
{
    Q_OBJECT
public:
    StatusDisplay(QStatusBar* statusBar, QWidget* statsPanel);

    void setStatusText(StatusPanel panel, const QString& text);
    QString statusText(StatusPanel panel) const;
    QLabel* panel(StatusPanel panel) const;

    QProgressBar* StatusGauge() const { return m_gauge; }
    QPlainTextEdit* StatusMemo() const { return m_memo; }
    void setGaugeMaximum(int maximum);
    void setGaugePosition(int position);
    void setGaugeVisible(bool visible);

    // A browser's status text becomes the memo's first line; an empty text adds nothing.
    void W1StatusTextChange(const QString& text);
    void clearStatusMemo();
    QStringList statusMemoLines() const;

    // The gauge keeps its right end 30 pixels left of the window's right edge.
    void FormResize(int windowWidth);

private:
    QStatusBar* m_statusBar;
    QLabel* m_panels[3];
    QProgressBar* m_gauge;
    QPlainTextEdit* m_memo;
};
