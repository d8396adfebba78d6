#pragma once

// Drives modal dialogs from inside their own event loops: the action runs once the next modal
// dialog of the wanted type is the active modal widget.
#include <QApplication>
#include <QTimer>
#include <functional>

template <typename Dialog> void whenModal(std::function<void(Dialog*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start();
}
