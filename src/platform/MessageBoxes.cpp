/*
 * Shows the program's message boxes, confirmations and file choosers, each of which can be
 * diverted so that nothing waits for a user. The message and question entries first try their
 * replacement (a sink or a confirm answerer), then the unattended flag, which sends messages to
 * stderr and answers questions No, and only then build a Qt box. The file choosers check only the
 * open-file answerer. Modal boxes go through execBox so they stay above a stay-on-top parent; the
 * boxes that do not wait are heap-allocated, non-modal and delete themselves on close.
 */
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace
{

// Each replacement lives in a function-local static, built on first use rather than depending on
// the order of static initialisation.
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

bool g_unattended = false;

// The application title, the caption of the program's own message boxes.
const QString Title = QStringLiteral("Tavrilon 2000");

void toStderr(const QString& message)
{
    // Flushed at once so the line is written even when the program ends right after.
    std::fprintf(stderr, "tavrilon: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

int execBox(QMessageBox& box)
{
    // A box over a stay-on-top window (the splash, a main window with "StayTop") would otherwise
    // open underneath it, where nobody can answer it.
    if (const QWidget* parent = box.parentWidget();
        parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box.exec();
}

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& message)
{
    // The sink is checked before the unattended flag: with both set, messages reach only the sink.
    if (sink()) {
        sink()(message);
        return;
    }
    if (g_unattended) {
        toStderr(message);
        return;
    }
    QMessageBox box(icon, Title, message, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    execBox(box);
}

} // namespace

namespace MessageBoxes
{

void showError(QWidget* parent, const QString& message)
{
    showBox(parent, QMessageBox::Critical, message);
}

void showInformation(QWidget* parent, const QString& message)
{
    showBox(parent, QMessageBox::Information, message);
}

namespace
{

// A message no box shows: it goes to the test sink or, unattended, to stderr. False when a box
// is to show it.
bool divertedFromBox(const QString& text)
{
    if (sink()) {
        sink()(text);
        return true;
    }
    if (g_unattended) {
        toStderr(text);
        return true;
    }
    return false;
}

void showWithoutWaiting(QMessageBox* box)
{
    // The box deletes itself when closed, so the caller keeps no pointer to it; being non-modal,
    // it blocks no other window.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace

void showInformationWithoutWaiting(QWidget* parent, const QString& message)
{
    if (divertedFromBox(message))
        return;
    auto* box = new QMessageBox(QMessageBox::Information, Title, message, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("MessageBox"));
    showWithoutWaiting(box);
}

void showAddressWithoutWaiting(QWidget* parent, const QString& message, const QString& address)
{
    // The address is part of the diverted text, so a sink or stderr still gets it.
    const QString text = message + QStringLiteral("\n\n") + address;
    if (divertedFromBox(text))
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, Title, text, QMessageBox::Close, parent);
    box->setObjectName(QStringLiteral("AddressMessage"));
    // Plain text keeps the address from being taken as rich text, and selectable text lets it be
    // copied by hand.
    box->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton* copy = box->addButton(QStringLiteral("&Copy Address"), QMessageBox::ActionRole);
    copy->setObjectName(QStringLiteral("CopyAddress"));
    QObject::connect(copy, &QPushButton::clicked, box,
                     [address] { QGuiApplication::clipboard()->setText(address); });
    box->setDefaultButton(copy);
    showWithoutWaiting(box);
}

bool confirm(QWidget* parent, const QString& caption, const QString& question)
{
    if (confirmAnswerer())
        return confirmAnswerer()(caption, question);
    if (g_unattended)
        return false;
    QMessageBox box(QMessageBox::Question, caption, question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    // No is the default, so Enter pressed without reading declines.
    box.setDefaultButton(QMessageBox::No);
    return execBox(box) == QMessageBox::Yes;
}

void setSink(std::function<void(const QString&)> s)
{
    sink() = std::move(s);
}

void setConfirmAnswerer(std::function<bool(const QString&, const QString&)> answerer)
{
    confirmAnswerer() = std::move(answerer);
}

void setUnattended(bool unattended)
{
    g_unattended = unattended;
}

bool unattended()
{
    return g_unattended;
}

void dismissOpenBoxes()
{
    // Innermost first: each closed box lets the one it was opened from return.
    QWidget* previous = nullptr;
    // Only QDialog widgets are rejected; a modal widget of another kind ends the loop.
    while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        if (dialog == previous)
            break; // it refused to close
        previous = dialog;
        dialog->reject();
    }
}

} // namespace MessageBoxes

namespace FileDialogs
{

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                        const QString& filter)
{
    // The answerer gets the caption and filter but not the starting directory.
    if (openFileAnswerer())
        return openFileAnswerer()(caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString getExistingDirectory(QWidget* parent, const QString& caption)
{
    if (openFileAnswerer())
        return openFileAnswerer()(caption, QString());
    return QFileDialog::getExistingDirectory(parent, caption);
}

void setOpenFileAnswerer(std::function<QString(const QString&, const QString&)> answerer)
{
    openFileAnswerer() = std::move(answerer);
}

} // namespace FileDialogs
