#pragma once

#include <QValidator>

class QLineEdit;

// Keeps control characters out of a name or address as it is typed or pasted: a line break and
// the like become a space where they arrive, since the text ends up on one line of engines.dat.
class EntryTextValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

    // Gives the edit a validator of this kind.
    static void attachTo(QLineEdit* edit);
};
