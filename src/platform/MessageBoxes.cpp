#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace
{

std::function<void(const QString&)>& sink()
{
    static std::function<void(const QString&)> s;
    return s;
}

std::function<bool(const QString&, const QString&)>& confirmAnswerer()
{
    static std::function<bool(const QString&, const QString&)> a;
    return a;
}

std::function<QString(const QString&, const QString&)>& openFileAnswerer()
{
    static std::function<QString(const QString&, const QString&)> a;
    return a;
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

bool confirm(QWidget* parent, const QString& caption, const QString& question)
{
    if (confirmAnswerer())
        return confirmAnswerer()(caption, question);
    return QMessageBox::question(parent, caption, question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void setSink(std::function<void(const QString&)> s)
{
    sink() = std::move(s);
}

void setConfirmAnswerer(std::function<bool(const QString&, const QString&)> answerer)
{
    confirmAnswerer() = std::move(answerer);
}

} // namespace MessageBoxes

namespace FileDialogs
{

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                        const QString& filter)
{
    if (openFileAnswerer())
        return openFileAnswerer()(caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

void setOpenFileAnswerer(std::function<QString(const QString&, const QString&)> answerer)
{
    openFileAnswerer() = std::move(answerer);
}

} // namespace FileDialogs
