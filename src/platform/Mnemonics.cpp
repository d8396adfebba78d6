/*
 * Reads and adds Alt-letter marks in dialog captions. assign first collects every letter taken by
 * other controls or by captions already marked, then gives each unmarked caption its first free
 * letter or digit.
 */
#include "platform/Mnemonics.h"

QChar Mnemonics::letterOf(const QString& caption)
{
    // A lone '&' at the end marks nothing, and in "&&x" the pair is a literal '&', so x is not the
    // letter.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    return QChar();
}

QStringList Mnemonics::assign(const QStringList& captions, const QList<QChar>& taken)
{
    QList<QChar> used;
    for (const QChar c : taken)
        used << c.toLower();
    for (const QString& caption : captions) {
        if (const QChar c = letterOf(caption); !c.isNull())
            used << c;
    }
    QStringList result;
    for (const QString& caption : captions) {
        if (!letterOf(caption).isNull()) {
            result << caption;
            continue;
        }
        QString marked = caption;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar c = caption[i];
            if (c == u'&') {
                ++i; // the second half of "&&"
                continue;
            }
            // Case is ignored: 'O' is taken once 'o' is.
            if (!c.isLetterOrNumber() || used.contains(c.toLower()))
                continue;
            used << c.toLower();
            marked.insert(i, u'&');
            break;
        }
        result << marked;
    }
    return result;
}
