#pragma once

#include <QString>
#include <functional>

class QWidget;

// The one error path of the program. Every entry point (start-up, menu command, button, hot key,
// tray, browser event, timer, socket) stops the errors of its work inside itself through run: the
// message is shown once by the standard error display and the program goes on. Work whose failure
// is an ordinary outcome that the caller tells its own way (a status line, stderr, a list of
// left-out entries) goes through attempt instead. Only ErrorGuard.cpp decides which errors are
// stopped and how their message is made.
namespace ErrorGuard
{
// Runs work; false when it raised an error, which has then been shown.
bool run(QWidget* parent, const std::function<void()>& work);
// Runs work; false when it raised an error, whose message is then in *message (when given). Nothing
// is shown.
bool attempt(const std::function<void()>& work, QString* message = nullptr);
// Shows the message of the error being handled (call inside a catch block).
void showCurrent(QWidget* parent);
// The message of the error being handled (call inside a catch block).
QString currentMessage();

// A slot for connect that runs a handler of a window through run.
template <typename Window> std::function<void()> slot(Window* window, void (Window::*handler)())
{
    return [window, handler] { run(window, [window, handler] { (window->*handler)(); }); };
}
} // namespace ErrorGuard
