// The showing half of ErrorGuard, which needs the message boxes of the GUI library; which errors
// are stopped and what they say is decided in ErrorGuard.cpp, beside the core.
#include "platform/ErrorGuard.h"

#include "platform/MessageBoxes.h"

namespace ErrorGuard
{

bool run(QWidget* parent, const std::function<void()>& work)
{
    QString message;
    if (attempt(work, &message))
        return true;
    MessageBoxes::showError(parent, message);
    return false;
}

void showCurrent(QWidget* parent)
{
    MessageBoxes::showError(parent, currentMessage());
}

} // namespace ErrorGuard
