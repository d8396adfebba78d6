#include "platform/ErrorGuard.h"

#include "platform/AppError.h"
#include "platform/MessageBoxes.h"

#include <exception>

namespace ErrorGuard
{

bool run(QWidget* parent, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (...) {
        showCurrent(parent);
        return false;
    }
}

void showCurrent(QWidget* parent)
{
    try {
        throw;
    } catch (const AppError& e) {
        MessageBoxes::showError(parent, e.message());
    } catch (const std::exception& e) {
        MessageBoxes::showError(parent, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        MessageBoxes::showError(parent, QStringLiteral("Unknown error."));
    }
}

} // namespace ErrorGuard
