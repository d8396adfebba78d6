#include "editing/EntryTextValidator.h"

#include "catalogue/EntryText.h"

#include <QLineEdit>

QValidator::State EntryTextValidator::validate(QString& input, int& pos) const
{
    if (EntryText::hasControlCharacters(input)) {
        // A CR LF becomes one space, so the cursor moves by what the text before it lost.
        pos = int(EntryText::cleaned(input.left(pos)).size());
        input = EntryText::cleaned(input);
    }
    return Acceptable;
}

void EntryTextValidator::fixup(QString& input) const
{
    input = EntryText::cleaned(input);
}

void EntryTextValidator::attachTo(QLineEdit* edit)
{
    edit->setValidator(new EntryTextValidator(edit));
}
