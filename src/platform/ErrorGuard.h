#pragma once

#include <QString>
#include <functional>

class QWidget;

// The one guard of each entry point (start-up, hot key, tray, browser events, timers, and every
// event through the application object): an error that escapes the work is shown once by the
// standard error display, and the program goes on.
namespace ErrorGuard
{
// Runs work; false when it raised an error, which has then been shown.
bool run(QWidget* parent, const std::function<void()>& work);
// Shows the message of the error being handled (call inside a catch block).
void showCurrent(QWidget* parent);
} // namespace ErrorGuard
