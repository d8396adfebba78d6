#pragma once

#include <QString>
#include <functional>

class QWidget;

// Message boxes and file choosers of the program. Tests put a sink or an answerer in place of the
// modal boxes so that nothing waits for a user.
namespace MessageBoxes
{
// The standard error display: the message in an error box captioned with the program's title.
void showError(QWidget* parent, const QString& message);
// An informational message box.
void showInformation(QWidget* parent, const QString& message);
// An informational message box that does not wait for its answer: for news nobody asked for,
// which must not hold up what the program is doing.
void showInformationWithoutWaiting(QWidget* parent, const QString& message);
// A Yes/No question whose caption names the action; true for Yes.
bool confirm(QWidget* parent, const QString& caption, const QString& question);
// Replaces the boxes with sink(message) (an empty function restores them).
void setSink(std::function<void(const QString&)> sink);
// Replaces the Yes/No boxes with answerer(caption, question) (an empty function restores them).
void setConfirmAnswerer(std::function<bool(const QString&, const QString&)> answerer);
// While nobody may be there to answer (the program ends because of a signal or the end of the
// session), messages go to stderr instead of boxes, and no question is asked (No).
void setUnattended(bool unattended);
bool unattended();
// Closes every box and dialog that waits for an answer, as if it had been cancelled.
void dismissOpenBoxes();
} // namespace MessageBoxes

namespace FileDialogs
{
// The open-file chooser; the empty text when the user cancels. filter uses Qt's
// "Description (*.ext)" form.
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                        const QString& filter);
// The folder chooser; the empty text when the user cancels. The open-file answerer answers it too
// (with an empty filter).
QString getExistingDirectory(QWidget* parent, const QString& caption);
// Replaces the chooser with answerer(caption, filter) (an empty function restores it).
void setOpenFileAnswerer(std::function<QString(const QString&, const QString&)> answerer);
} // namespace FileDialogs
