/*
 * Counts and cuts query text by code points: a high surrogate directly followed by a low surrogate
 * is one character, and any other unit, even a lone surrogate, is one.
 */
#include "search/QueryText.h"

namespace QueryText
{

int characterCount(const QString& text)
{
    int count = 0;
    // For example, "a" followed by one emoji is three UTF-16 units but counts as 2.
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return count;
}

bool isTooLong(const QString& query)
{
    // Most queries are far shorter than the limit in UTF-16 units already.
    return query.size() > MaxLength && characterCount(query) > MaxLength;
}

QString tooLongMessage()
{
    return QStringLiteral("Searched string is too long.\n\n"
                          "Please search for at most %1 characters.")
        .arg(MaxLength);
}

QString menuCaptionText(const QString& text)
{
    if (characterCount(text) <= 10)
        return text;
    qsizetype units = 0;
    // More than 10 characters means at least 7 whole ones exist, so text.at(units) stays in range;
    // a pair advances 2 units.
    for (int chars = 0; chars < 7; ++chars)
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size() &&
                  text.at(units + 1).isLowSurrogate())
                     ? 2
                     : 1;
    return text.left(units) + QStringLiteral("...");
}

} // namespace QueryText
