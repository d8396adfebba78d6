#pragma once

// Drives modal dialogs from inside their own event loops: the action runs once the next modal
// dialog of the wanted type is the active modal widget and shown (QWidget: any modal dialog).
// A wait still pending after giveUpMs closes the modal dialog that is open then, so a test is
// never left blocked in a dialog it could not answer; cancelModalWaits() in a test's cleanup ends
// the waits a failed test left behind, so that none of them acts in the next test.
#include <QApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace ModalDriver
{
// The parent of every pending wait.
inline QObject& pendingWaits()
{
    static QObject waits;
    return waits;
}
} // namespace ModalDriver

template <typename Dialog>
QTimer* whenModal(std::function<void(Dialog*)> action, int giveUpMs = 30000)
{
    auto* timer = new QTimer(&ModalDriver::pendingWaits());
    timer->setInterval(20);
    const QDeadlineTimer deadline(giveUpMs);
    QObject::connect(timer, &QTimer::timeout, [timer, action, deadline] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        } else if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    timer->start();
    return timer;
}

inline void cancelModalWaits()
{
    const QObjectList waits = ModalDriver::pendingWaits().children();
    qDeleteAll(waits);
}
