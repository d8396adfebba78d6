#pragma once

#include <QString>
#include <stdexcept>

// An error the user must see: caught once per entry point and shown in a message box.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
