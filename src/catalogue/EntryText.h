#pragma once

#include <QString>

// Names and addresses the user types or pastes for sites, sets, profiles, categories and engines.
// They end up on one line of a catalogue or list file, so they never hold control characters.
namespace EntryText
{
// True when the text holds a control character (C0, DEL or C1), which no entry may keep.
bool hasControlCharacters(const QString& text);
// The text with every line break (CR LF, CR, LF, and the Unicode line and paragraph separators)
// and every other control character replaced by one space each; CR LF counts as one break.
QString cleaned(const QString& text);
} // namespace EntryText
