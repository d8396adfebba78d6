/*
 * Turns a query into what an engine is sent. encodeInCharset converts text through iconv from
 * UTF-8 into the engine's input charset. percentEncoded and formEncoded escape the resulting bytes
 * for an address or for a form body, and compose joins them with the engine's URL template. For a
 * POST, every form name, every literal piece of a value and the query itself is charset-encoded
 * and then form-encoded on its own. splitKeyword recognises "!kw words" queries.
 */
#include "search/SearchRequest.h"

#include "platform/AppError.h"

#include <QRegularExpression>

#include <cerrno>
#include <iconv.h>

namespace
{

// Indexed by a byte's high nibble (b >> 4) and its low nibble (b & 0x0F); for example, byte 0xE9
// is written "E9".
const char Hex[] = "0123456789ABCDEF";

bool isUtf8(const QString& charset)
{
    // An empty charset counts as UTF-8, so an engine with no input encoding gets Qt's UTF-8 bytes
    // and iconv is never opened.
    return charset.isEmpty() || charset.compare(u"UTF-8", Qt::CaseInsensitive) == 0 ||
           charset.compare(u"UTF8", Qt::CaseInsensitive) == 0;
}

// The length of the UTF-8 sequence its lead byte starts.
int sequenceLength(uchar lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    // For example, a lead byte of 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4; any other byte also
    // gives 4, and the caller clamps the result to the input that is left.
    return 4;
}

} // namespace

QByteArray SearchRequests::encodeInCharset(const QString& text, const QString& charset)
{
    if (isUtf8(charset))
        return text.toUtf8();
    const QByteArray name = charset.toLatin1();
    // iconv_open takes the target charset first, so the conversion runs from UTF-8 into the
    // engine's charset; a name iconv does not know fails here and becomes an AppError.
    iconv_t cd = iconv_open(name.constData(), "UTF-8");
    if (cd == iconv_t(-1))
        throw AppError(QStringLiteral("The input encoding \"%1\" is not known").arg(charset));
    QByteArray in = text.toUtf8();
    QByteArray out;
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    // The output is produced 256 bytes at a time, and whatever a call wrote is appended before the
    // loop decides what to do next.
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, qsizetype(outPtr - buffer));
        // E2BIG only means the buffer filled up, so the loop goes round again with an empty
        // buffer; a successful call has consumed all input and ends the loop.
        if (done != size_t(-1) || errno == E2BIG)
            continue;
        // A character the charset cannot hold (or a broken sequence, which toUtf8 never makes).
        const int length = std::min<int>(sequenceLength(uchar(*inPtr)), int(inLeft));
        const QString character = QString::fromUtf8(inPtr, length);
        // For example, U+4E2D in a charset that lacks it is the three bytes E4 B8 AD, which are
        // written as "&#20013;". Bytes that do not decode fall back to 0xFFFD.
        const uint codePoint = character.isEmpty() ? 0xFFFD : character.toUcs4().value(0, 0xFFFD);
        out += "&#" + QByteArray::number(codePoint) + ';';
        inPtr += length;
        inLeft -= size_t(length);
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    // The flushing call, made with null input, writes any closing shift sequence into a fresh
    // buffer.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft); // the shift back, for stateful charsets
    out.append(buffer, qsizetype(outPtr - buffer));
    iconv_close(cd);
    return out;
}

QString SearchRequests::percentEncoded(const QByteArray& bytes)
{
    QString out;
    // In the worst case every byte becomes three characters.
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const uchar b = uchar(c);
        // A space falls outside this set, so "a b" becomes "a%20b" here, whereas formEncoded
        // writes "a+b".
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '.' || b == '_' || b == '~') {
            out += QLatin1Char(c);
        } else {
            out += u'%';
            out += QLatin1Char(Hex[b >> 4]);
            out += QLatin1Char(Hex[b & 0x0F]);
        }
    }
    return out;
}

QByteArray SearchRequests::formEncoded(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const uchar b = uchar(c);
        // Unlike percentEncoded, '*' is kept as it is and '~' is escaped as "%7E".
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            b == '*' || b == '-' || b == '.' || b == '_') {
            out += c;
        } else if (b == ' ') {
            out += '+';
        } else {
            out += '%';
            out += Hex[b >> 4];
            out += Hex[b & 0x0F];
        }
    }
    return out;
}

SearchRequest SearchRequests::compose(const QString& urlTemplate,
                                      const EngineProperties& properties, const QString& query)
{
    // Only the first "+" is the placeholder; for example, "s?q=+&n=1+2" gives before "s?q=" and
    // after "&n=1+2". Without a "+", before is empty and the whole template is after.
    const qsizetype plus = urlTemplate.indexOf(u'+');
    const QString before = plus < 0 ? QString() : urlTemplate.left(plus);
    const QString after = plus < 0 ? urlTemplate : urlTemplate.mid(plus + 1);
    SearchRequest request;
    if (!properties.isPost()) {
        request.address =
            before + percentEncoded(encodeInCharset(query, properties.inputEncoding)) + after;
        return request;
    }
    request.post = true;
    request.address = before + after;
    const QByteArray encodedQuery = encodeInCharset(query, properties.inputEncoding);
    QList<QByteArray> fields;
    for (const FormParameter& p : properties.parameters) {
        // For example, the value "a {searchTerms} b" splits into "a " and " b" and becomes "a+",
        // then the encoded query, then "+b"; a value without the placeholder gets no query.
        const QStringList pieces = p.value.split(QStringLiteral("{searchTerms}"));
        QByteArray value;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                value += formEncoded(encodedQuery);
            value += formEncoded(encodeInCharset(pieces.at(i), properties.inputEncoding));
        }
        fields << formEncoded(encodeInCharset(p.name, properties.inputEncoding)) + '=' + value;
    }
    // The fields keep the order of the parameters, and an engine with no parameters sends an empty
    // body.
    request.body = fields.join('&');
    return request;
}

std::optional<KeywordQuery> SearchRequests::splitKeyword(const QString& query)
{
    // The pattern is "!", a run of non-space characters, exactly one space, then the rest, which
    // may span newlines. For example, "!w  two words" gives keyword "w" and words "two words"
    // after trimming; "!w" alone does not match.
    static const QRegularExpression pattern(QStringLiteral("^!(\\S+) (.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = pattern.match(query);
    if (!m.hasMatch())
        return std::nullopt;
    return KeywordQuery{m.captured(1), m.captured(2).trimmed()};
}
