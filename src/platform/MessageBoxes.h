#pragma once

#include <QString>
#include <functional>

class QWidget;

// Message boxes of the program. Tests put a sink in place of the modal box so that nothing waits
// for a user.
namespace MessageBoxes
{
// The standard error display: the message in an error box captioned with the program's title.
void showError(QWidget* parent, const QString& message);
// An informational message box.
void showInformation(QWidget* parent, const QString& message);
// Replaces the boxes with sink(message) (an empty function restores them).
void setSink(std::function<void(const QString&)> sink);
} // namespace MessageBoxes
