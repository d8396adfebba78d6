#pragma once

#include <QString>
#include <QStringList>

// Marking the words of a search's query in its result pages. The scripts are fixed texts run in a
// world of the program's own, apart from the page's scripts: the page can neither see them nor
// change what they use. The words reach the script only as a JSON array, encoded by the JSON
// writer, as the one argument of the fixed function.
class QueryHighlight
{
public:
    // The words of the query in the order given, each once (case-insensitively): runs of letters,
    // marks and digits; quotes, operators and punctuation separate them.
    static QStringList words(const QString& query);
    // The script that marks every whole-word, case-insensitive occurrence of the words in the
    // page (accents count as written) and answers the number of marks; marks of an earlier call
    // are taken off first.
    static QString markScript(const QStringList& words);
    // The script that takes every mark off again and answers how many there were.
    static QString unmarkScript();
    // The attribute every mark carries.
    static QString markAttribute() { return QStringLiteral("data-tavrilon-mark"); }
    // No page gets more marks than this, however often its words occur.
    static constexpr int MarkLimit = 5000;
};
