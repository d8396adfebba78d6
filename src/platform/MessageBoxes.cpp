#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace
{

std::function<void(const QString&)>& sink()
{
    static std::function<void(const QString&)> s;
    return s;
}

} // namespace

namespace MessageBoxes
{

void showError(QWidget* parent, const QString& message)
{
    if (sink()) {
        sink()(message);
        return;
    }
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), message);
}

void showInformation(QWidget* parent, const QString& message)
{
    if (sink()) {
        sink()(message);
        return;
    }
    QMessageBox::information(parent, QApplication::applicationDisplayName(), message);
}

void setSink(std::function<void(const QString&)> s)
{
    sink() = std::move(s);
}

} // namespace MessageBoxes
