#pragma once

#include <QObject>
#include <functional>

class QAction;
class QPlainTextEdit;
class QWidget;
class RunAccounting;
class SlotPool;

// The window's way to the run details: the action "Run Details..." (Action menu), a click on the
// run's summary line in the status memo, the figures file of the program folder, and the first
// byte times the pages' own navigation timing reports.
class RunDetailsCommand : public QObject
{
    Q_OBJECT
public:
    struct Parts {
        SlotPool& pool;
        RunAccounting& accounting;
        QPlainTextEdit* statusMemo;
        QString figuresFile;
        // Switches the engine off in the current profile; false when it was off already.
        std::function<bool(const QString& engine)> disableEngine;
        QWidget* window;
    };

    explicit RunDetailsCommand(Parts parts, QObject* parent = nullptr);

    QAction* action() const { return m_action; }
    // Shows the dialog modally.
    void RunDetailsExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void measureFirstByte(int slot, quint64 run);

    Parts m_parts;
    QAction* m_action;
    QObject* m_memoViewport = nullptr;
};
