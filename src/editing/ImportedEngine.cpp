#include "editing/ImportedEngine.h"

#include "catalogue/EntryText.h"
#include "platform/AppError.h"

#include <QRegularExpression>
#include <QUrl>

namespace
{

// Stands for the query's place while the address is worked on; no address holds it.
constexpr QChar Place = QChar(0xE000);
const QString SearchTerms = QStringLiteral("{searchTerms}");

QString quoted(const QString& address)
{
    return u'"' + address + u'"';
}

const QRegularExpression& placeholderPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\{([^{}]*)\\}"));
    return pattern;
}

// The value a placeholder other than the query stands for; a null text drops it.
QString placeholderValue(QString name, const ImportRules::Fill& fill)
{
    const bool optional = name.endsWith(u'?');
    if (optional)
        name.chop(1);
    if (name == u"inputEncoding")
        return fill.inputEncoding;
    if (name == u"outputEncoding")
        return QStringLiteral("UTF-8");
    if (name == u"google:baseURL" || name == u"google:baseSuggestURL")
        return fill.baseAddress.isEmpty() ? QString() : fill.baseAddress;
    // The first page of results, where a site needs to be told.
    if (!optional && (name == u"startIndex" || name == u"startPage"))
        return QStringLiteral("1");
    return {};
}

// One pass over the text: every placeholder but the query's filled in or dropped.
QString filledOnce(const QString& text, const ImportRules::Fill& fill)
{
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = placeholderPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        const QString name = m.captured(1);
        out += (name == u"searchTerms" || name == u"searchTerms?") ? SearchTerms
                                                                   : placeholderValue(name, fill);
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

// The text with every placeholder but the query's filled in or dropped, also those that a
// dropped one leaves behind ("{a{b}}" is "{a}" after one pass), so that reading the value
// again gives the same value.
QString filledValue(QString text, const ImportRules::Fill& fill)
{
    for (QString next = filledOnce(text, fill); next != text; next = filledOnce(text, fill))
        text = next;
    return text;
}

// A form value percent-encoded for an address, its query's place kept as "{searchTerms}".
QString encodedValue(const QString& value)
{
    const QStringList pieces = value.split(SearchTerms);
    QStringList encoded;
    for (const QString& piece : pieces)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(piece));
    return encoded.join(SearchTerms);
}

// Drops "name=" and its "&" where the value it names was a dropped placeholder, so that the site
// does not get an empty parameter it may refuse.
void dropEmptyParameter(QString& address, qsizetype at)
{
    if (at < 1)
        return;
    static const QRegularExpression delimiters(QStringLiteral("[?&]"));
    const qsizetype delimiter = address.lastIndexOf(delimiters, at - 1);
    if (delimiter < 0 || delimiter < address.indexOf(u'?'))
        return;
    const QString name = address.mid(delimiter + 1, at - delimiter - 1);
    if (!name.endsWith(u'=') || name.size() < 2 || name.chopped(1).contains(u'=') ||
        name.contains(u'{') || name.contains(Place))
        return;
    if (at < address.size() && address.at(at) != u'&' && address.at(at) != u'#')
        return;
    if (at < address.size() && address.at(at) == u'&')
        address.remove(delimiter + 1, at - delimiter);
    else if (address.at(delimiter) == u'&')
        address.remove(delimiter, at - delimiter);
    else
        address.remove(delimiter + 1, at - delimiter - 1);
}

// The address with the query's place marked, every other placeholder filled or dropped.
QString markedAddress(const QString& address, const ImportRules::Fill& fill)
{
    QString out = address;
    qsizetype from = 0;
    bool placed = false;
    for (;;) {
        const QRegularExpressionMatch m = placeholderPattern().match(out, from);
        if (!m.hasMatch())
            break;
        const QString name = m.captured(1);
        const qsizetype start = m.capturedStart();
        if (name == u"searchTerms" || name == u"searchTerms?") {
            if (placed)
                throw AppError(QStringLiteral("%1 has more than one place for the query")
                                   .arg(quoted(address)));
            placed = true;
            out.replace(start, m.capturedLength(), Place);
            from = start + 1;
            continue;
        }
        const QString value = placeholderValue(name, fill);
        out.replace(start, m.capturedLength(), value);
        from = start + value.size();
        if (value.isEmpty()) {
            const qsizetype before = out.size();
            dropEmptyParameter(out, start);
            from = start - (before - out.size());
            if (from < 0)
                from = 0;
        }
    }
    return out;
}

bool isWebAddress(const QString& address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

// engines.dat takes the first "+" for the query's place. In the query part a "+" already means a
// space, so "%20" says the same; elsewhere before the place it cannot be kept.
QString withoutPlusBeforePlace(const QString& address, const QString& original)
{
    const qsizetype place = address.indexOf(Place);
    const qsizetype end = place < 0 ? address.size() : place;
    const qsizetype query = address.indexOf(u'?');
    QString out;
    for (qsizetype i = 0; i < end; ++i) {
        if (address.at(i) != u'+') {
            out += address.at(i);
            continue;
        }
        if (query < 0 || i < query)
            throw AppError(QStringLiteral("%1 has a \"+\" before the place of the query, which an "
                                          "engine's address cannot hold")
                               .arg(quoted(original)));
        out += QStringLiteral("%20");
    }
    return out + address.mid(end);
}

} // namespace

QString ImportRules::engineName(const QString& name)
{
    QString cleaned = EntryText::cleaned(name).trimmed();
    if (cleaned.isEmpty())
        throw AppError(QStringLiteral("an engine has no name"));
    if (cleaned.size() > NameSize)
        cleaned.truncate(cleaned.at(NameSize - 1).isHighSurrogate() ? NameSize - 1 : NameSize);
    return cleaned.trimmed();
}

ImportedEngine ImportRules::makeEngine(const QString& name, const QString& address,
                                       const QString& method,
                                       const QList<FormParameter>& parameters, const Fill& fill,
                                       const QString& keyword, const QString& iconAddress)
{
    ImportedEngine engine;
    engine.name = engineName(name);
    engine.inputEncoding =
        fill.inputEncoding.isEmpty() ? QStringLiteral("UTF-8") : fill.inputEncoding;
    engine.keyword = EntryText::cleaned(keyword).trimmed();
    engine.iconAddress = webAddressOrEmpty(iconAddress);
    engine.method = method.compare(u"post", Qt::CaseInsensitive) == 0 ? QStringLiteral("POST")
                                                                      : QStringLiteral("GET");

    const QString source = address.trimmed();
    if (EntryText::hasControlCharacters(source) || source.contains(Place))
        throw AppError(QStringLiteral("%1 holds a line break or another control character")
                           .arg(quoted(source)));
    QString full = source;
    bool formHasPlace = false;
    for (const FormParameter& p : parameters) {
        const QString value = filledValue(p.value, fill);
        if (value.isEmpty() && !p.value.isEmpty())
            continue; // only a placeholder that stands for nothing here
        if (engine.method == u"POST") {
            engine.parameters << FormParameter{p.name, value};
            formHasPlace = formHasPlace || value.contains(SearchTerms);
        } else {
            full += (full.contains(u'?') ? (full.endsWith(u'?') || full.endsWith(u'&') ? "" : "&")
                                         : "?") +
                    QString::fromLatin1(QUrl::toPercentEncoding(p.name)) + u'=' +
                    encodedValue(value);
        }
    }

    // Braces that are left are not placeholders; in an address they are written encoded.
    QString marked = markedAddress(full, fill)
                         .replace(u'{', QStringLiteral("%7B"))
                         .replace(u'}', QStringLiteral("%7D"));
    const bool hasPlace = marked.contains(Place);
    if (engine.method == u"POST" && hasPlace)
        throw AppError(QStringLiteral("%1 puts the query into the address of a form that is "
                                      "sent with POST")
                           .arg(quoted(source)));
    if (!hasPlace && !formHasPlace)
        throw AppError(QStringLiteral("%1 has no place for the query").arg(quoted(source)));
    if (!isWebAddress(QString(marked).replace(Place, u'x')))
        throw AppError(QStringLiteral("%1 is not an http or https address").arg(quoted(source)));
    marked = withoutPlusBeforePlace(marked, source).replace(Place, u'+');
    if (marked.size() > UrlSize)
        throw AppError(
            QStringLiteral("%1 is %2 characters long; an engine's address may have at "
                           "most %3")
                .arg(quoted(source.size() > 80 ? source.left(80) + QStringLiteral("...") : source),
                     QString::number(marked.size()), QString::number(UrlSize)));
    engine.urlTemplate = marked;
    return engine;
}

QString ImportRules::inputEncoding(const QString& names)
{
    // Charset names are short words of letters, digits and a few signs; anything else is not one.
    static const QRegularExpression charset(QStringLiteral("^[A-Za-z0-9._:+-]{1,40}$"));
    for (const QString& name :
         names.split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts))
        return charset.match(name).hasMatch() ? name : QStringLiteral("UTF-8");
    return QStringLiteral("UTF-8");
}

QString ImportRules::webAddressOrEmpty(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.size() > UrlSize || EntryText::hasControlCharacters(trimmed) ||
        !isWebAddress(trimmed))
        return {};
    return trimmed;
}

void ImportRules::leaveOut(EngineImportResult& result, const QString& name, const QString& message)
{
    const QString shown = EntryText::cleaned(name).trimmed();
    result.leftOut << (shown.isEmpty() ? message : shown + QStringLiteral(": ") + message);
}
