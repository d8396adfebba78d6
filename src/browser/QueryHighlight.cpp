/*
 * Prepares the query words and the two page scripts that mark them and take the marks off. The
 * mark script declares both functions, calls unmarkAll first so marks never nest, then wraps each
 * whole-word match in a mark element carrying the mark attribute and styles set with important
 * priority. Text inside scripts, styles, form fields, existing marks, frames, templates, SVG and
 * editable content is left alone. Each script is an immediately called function expression, so its
 * functions do not outlive the run, and its return value is the number of marks made or removed.
 */
#include "browser/QueryHighlight.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace
{

// Takes the marks off: each mark's text goes back in its place and joins the text around it, so
// the page's text is one node again as it was.
const char* const UnmarkFunction = R"JS(
function unmarkAll() {
  const marks = document.querySelectorAll('mark[data-tavrilon-mark]');
  for (const mark of marks) {
    const parent = mark.parentNode;
    if (!parent) continue;
    const text = document.createTextNode(mark.textContent);
    parent.replaceChild(text, mark);
    const before = text.previousSibling;
    if (before && before.nodeType === Node.TEXT_NODE) {
      before.appendData(text.data);
      parent.removeChild(text);
      const after = before.nextSibling;
      if (after && after.nodeType === Node.TEXT_NODE) {
        before.appendData(after.data);
        parent.removeChild(after);
      }
    } else {
      const after = text.nextSibling;
      if (after && after.nodeType === Node.TEXT_NODE) {
        text.appendData(after.data);
        parent.removeChild(after);
      }
    }
  }
  return marks.length;
}
)JS";

// Marks the words: a soft background on an inline element that adds no box of its own, so nothing
// on the page moves.
const char* const MarkFunction = R"JS(
function markAll(words, limit) {
  unmarkAll();
  if (!Array.isArray(words) || words.length === 0 || !document.body) return 0;
  const escape = (word) => String(word).replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const longestFirst = words.map(String).filter((w) => w.length > 0)
                            .sort((a, b) => b.length - a.length).map(escape);
  if (longestFirst.length === 0) return 0;
  const pattern = new RegExp('(?<![\\p{L}\\p{M}\\p{N}_])(?:' + longestFirst.join('|') +
                             ')(?![\\p{L}\\p{M}\\p{N}_])', 'giu');
  const skipped = new Set(['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEXTAREA', 'INPUT', 'SELECT',
                           'OPTION', 'MARK', 'IFRAME', 'OBJECT', 'TEMPLATE', 'SVG']);
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, {
    acceptNode(node) {
      for (let e = node.parentElement; e; e = e.parentElement) {
        if (skipped.has(e.tagName.toUpperCase()) || e.isContentEditable)
          return NodeFilter.FILTER_REJECT;
      }
      return NodeFilter.FILTER_ACCEPT;
    }
  });
  const nodes = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node);
  let count = 0;
  for (const node of nodes) {
    if (count >= limit) break;
    const text = node.data;
    pattern.lastIndex = 0;
    const found = [];
    let match;
    while ((match = pattern.exec(text)) !== null && count + found.length < limit) {
      if (match[0].length === 0) { pattern.lastIndex++; continue; }
      found.push([match.index, match[0].length]);
    }
    // From the end, so the earlier offsets stay valid while the node is split.
    for (let i = found.length - 1; i >= 0; --i) {
      const [at, length] = found[i];
      const word = node.splitText(at);
      word.splitText(length);
      const mark = document.createElement('mark');
      mark.setAttribute('data-tavrilon-mark', '');
      const style = mark.style;
      for (const [name, value] of [['background-color', '#fff3a0'], ['color', 'inherit'],
                                   ['padding', '0'], ['margin', '0'], ['border', '0'],
                                   ['font', 'inherit'], ['display', 'inline'],
                                   ['box-shadow', 'none'], ['outline', 'none']])
        style.setProperty(name, value, 'important');
      word.parentNode.replaceChild(mark, word);
      mark.appendChild(word);
    }
    count += found.length;
  }
  return count;
}
)JS";

} // namespace

QStringList QueryHighlight::words(const QString& query)
{
    // Underscores, apostrophes and hyphens are not in the class, so "don't" gives "don" and "t".
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{M}\\p{N}]+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QStringList words;
    // Case-folded keys of the words kept so far; a later word differing only in case is dropped
    // and the first spelling stays. Example: "C++ vs. c" gives "C" and "vs".
    QStringList folded;
    for (auto it = word.globalMatch(query); it.hasNext();) {
        const QString found = it.next().captured(0);
        const QString key = found.toCaseFolded();
        if (!folded.contains(key)) {
            folded << key;
            words << found;
        }
    }
    return words;
}

QString QueryHighlight::markScript(const QStringList& words)
{
    // Compact JSON keeps the array on one line inside the script text.
    QString data = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(words)).toJson(QJsonDocument::Compact));
    // JSON allows these two line ends inside strings, script text of older engines does not.
    data.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    data.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    // MarkLimit is passed as a number and caps the marks over the whole page, not per word. In
    // markAll the words are sorted longest first, so where one word starts another the longer one
    // wins at that position. Regex special characters are escaped, and the lookarounds reject a
    // match that touches a letter, mark, digit or underscore. Matches in a text node are split off
    // from the last one backwards, so earlier offsets stay valid.
    return QStringLiteral("(function(words) {") + QString::fromLatin1(UnmarkFunction) +
           QString::fromLatin1(MarkFunction) + QStringLiteral(" return markAll(words, ") +
           QString::number(MarkLimit) + QStringLiteral("); })(") + data + u')';
}

QString QueryHighlight::unmarkScript()
{
    // Answers the number of marks found, each replaced by its text merged with its neighbouring
    // text nodes.
    return QStringLiteral("(function() {") + QString::fromLatin1(UnmarkFunction) +
           QStringLiteral(" return unmarkAll(); })()");
}
