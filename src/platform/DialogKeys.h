#pragma once

class QDialog;
class QPushButton;

// The keyboard habits every dialog of the program keeps: Enter presses the default button,
// Escape cancels (QDialog's own), each push button without an Alt letter gets a free one, and a
// starting text in a line edit is selected when the dialog opens, so that typing replaces it.
namespace DialogKeys
{
// Call once the dialog's controls exist. defaultButton is pressed by Enter; the other push
// buttons are never pressed by Enter on their own.
void apply(QDialog* dialog, QPushButton* defaultButton);
} // namespace DialogKeys
