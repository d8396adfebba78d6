#pragma once

#include <QString>

// Limits and short forms of a query. Lengths count characters (code points), never UTF-16 units,
// and a cut never splits a character.
namespace QueryText
{
// A longer query is refused: every engine would get an address of that size.
constexpr int MaxLength = 2000;

int characterCount(const QString& text);
bool isTooLong(const QString& query);
// The query's message box text when it is longer than MaxLength.
QString tooLongMessage();
// The text shown in the search menu's clipboard entry: up to 10 characters whole, else the first
// 7 followed by "...".
QString menuCaptionText(const QString& text);
} // namespace QueryText
