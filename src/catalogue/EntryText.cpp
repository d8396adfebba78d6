/*
 * Finds and replaces control characters in entry text. cleaned returns the input unchanged when it
 * has none; otherwise it maps each one to a space and merges CR LF into one.
 */
#include "catalogue/EntryText.h"

namespace
{
bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}
} // namespace

bool EntryText::hasControlCharacters(const QString& text)
{
    for (QChar c : text)
        if (isControl(c))
            return true;
    return false;
}

QString EntryText::cleaned(const QString& text)
{
    if (!hasControlCharacters(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // "a\r\nb" and "a\rb" both become "a b".
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue; // the LF that follows becomes the one space
        out.append(isControl(c) ? QChar(u' ') : c);
    }
    return out;
}
