/*
 * Turns any exception from work into a user-facing message. currentMessage rethrows the exception
 * being handled, so it works only inside a catch handler.
 */
#include "platform/ErrorGuard.h"

#include "platform/AppError.h"

#include <exception>

namespace ErrorGuard
{

bool attempt(const std::function<void()>& work, QString* message)
{
    try {
        work();
        return true;
    } catch (...) {
        if (message)
            *message = currentMessage();
        return false;
    }
}

QString currentMessage()
{
    try {
        // AppError is caught before std::exception, from which it derives, so its own QString
        // message is kept.
        throw;
    } catch (const AppError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error.");
    }
}

} // namespace ErrorGuard
