#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// Alt letters ("&Ok") for the captions of one dialog: each caption that has none gets the first
// of its letters or digits that no other control of the dialog uses yet, so every Alt letter
// reaches exactly one control. A caption whose letters are all taken stays as it is.
class Mnemonics
{
public:
    // The Alt letter of a caption, in lower case, or a null character when it has none. "&&"
    // stands for a plain "&".
    static QChar letterOf(const QString& caption);
    // The captions with Alt letters added where they had none; taken holds the letters (any
    // case) already used by the dialog's other controls.
    static QStringList assign(const QStringList& captions, const QList<QChar>& taken = {});
};
