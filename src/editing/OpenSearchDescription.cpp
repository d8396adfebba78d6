/*
 * Reads an OpenSearch description into one ImportedEngine and writes one engine back out as such a
 * document. parse walks the XML with readDescription and readUrl, keeping ShortName, the first
 * InputEncoding and Image, the Keyword in ExtensionNamespace and every Url with its parameters. It
 * then builds the engine from the first "text/html" Url through ImportRules::makeEngine. write
 * turns the engine's "+" place back into "{searchTerms}" and emits the elements parse looks for,
 * so that an exported file can be read again.
 */
#include "editing/OpenSearchDescription.h"

#include "editing/UrlTemplate.h"
#include "platform/AppError.h"
#include "platform/ErrorGuard.h"
#include "platform/FileIO.h"

#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace
{

const QString OpenSearchNamespace = QStringLiteral("http://a9.com/-/spec/opensearch/1.1/");

// One Url element's attributes, trimmed; an absent attribute gives the empty text.
struct Url {
    QString type, method, address;
    QList<FormParameter> parameters;
};

struct Description {
    QString shortName, inputEncoding, image, keyword;
    QList<Url> urls;
};

// Called with the reader on a Url start tag; returns once that element's end tag is reached,
// having taken name and value from each Param and MozParam child.
Url readUrl(QXmlStreamReader& xml)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    Url url{attributes.value(QLatin1String("type")).toString().trimmed(),
            attributes.value(QLatin1String("method")).toString().trimmed(),
            attributes.value(QLatin1String("template")).toString().trimmed(),
            {}};
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Param" || xml.name() == u"MozParam")
            url.parameters << FormParameter{
                xml.attributes().value(QLatin1String("name")).toString(),
                xml.attributes().value(QLatin1String("value")).toString()};
        // Also run for a taken parameter, so that its own children are passed over rather than
        // read as further parameters of the Url.
        xml.skipCurrentElement();
    }
    return url;
}

Description readDescription(QXmlStreamReader& xml, const QString& source)
{
    Description d;
    // When the bytes are not XML, the empty description is returned so that parse reports the
    // reader's own error with its line number.
    if (!xml.readNextStartElement() || xml.name() != u"OpenSearchDescription") {
        if (xml.hasError())
            return d;
        throw AppError(QStringLiteral("%1: not an OpenSearch description (it begins with <%2>, "
                                      "not <OpenSearchDescription>)")
                           .arg(source, xml.name().toString()));
    }
    // Elements are matched by local name in any namespace, except Keyword, which must be in
    // ExtensionNamespace. A later ShortName replaces an earlier one; for InputEncoding and Image
    // the first one is kept.
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == u"Url") {
            d.urls << readUrl(xml);
            continue;
        }
        // IncludeChildElements also takes the text inside nested elements instead of stopping with
        // an error on them.
        if (name == u"ShortName")
            d.shortName = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (name == u"InputEncoding" && d.inputEncoding.isEmpty())
            d.inputEncoding = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else if (name == u"Image" && d.image.isEmpty())
            d.image = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else if (name == u"Keyword" &&
                 xml.namespaceUri() == OpenSearchDescription::ExtensionNamespace)
            d.keyword = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else
            xml.skipCurrentElement();
    }
    return d;
}

} // namespace

ImportedEngine OpenSearchDescription::read(const QString& path)
{
    if (QFileInfo(path).size() > MaxSize)
        throw AppError(QStringLiteral("%1: too large for an OpenSearch description (more than %2 "
                                      "bytes)")
                           .arg(path, QString::number(MaxSize)));
    return parse(FileIO::readAll(path), path);
}

ImportedEngine OpenSearchDescription::parse(const QByteArray& bytes, const QString& source)
{
    QXmlStreamReader xml(bytes);
    const Description d = readDescription(xml, source);
    // Reading on to the end makes a document that breaks after its root element fail as well.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError())
        throw AppError(QStringLiteral("%1: not an OpenSearch description: %2 (line %3)")
                           .arg(source, xml.errorString(), QString::number(xml.lineNumber())));

    // Matching is exact after trimming, so Url elements of other types are ignored.
    const auto page = std::find_if(d.urls.cbegin(), d.urls.cend(), [](const Url& url) {
        return url.type == u"text/html" && !url.address.isEmpty();
    });
    if (page == d.urls.cend())
        throw AppError(
            QStringLiteral("%1: has no Url of type \"text/html\" with a template").arg(source));
    ImportedEngine engine;
    QString error;
    // A failure inside makeEngine is rethrown below with source in front, so that the message
    // names the file.
    const bool made = ErrorGuard::attempt(
        [&] {
            ImportRules::Fill fill;
            // For a list such as "windows-1251;UTF-8", the first name is used; UTF-8 is used when
            // that name is not a valid charset word.
            fill.inputEncoding = ImportRules::inputEncoding(d.inputEncoding);
            engine = ImportRules::makeEngine(d.shortName, page->address, page->method,
                                             page->parameters, fill, d.keyword, d.image);
        },
        &error);
    if (!made)
        throw AppError(source + QStringLiteral(": ") + error);
    return engine;
}

QByteArray OpenSearchDescription::write(const ImportedEngine& engine)
{
    QString address = engine.urlTemplate;
    // A POST engine's template is the form's address without a place; its query is in a parameter,
    // which is written as it is.
    if (engine.method != u"POST") {
        if (!address.contains(u'+'))
            throw AppError(QStringLiteral("\"%1\" has no place for the query").arg(address));
        const UrlTemplate::Parts parts = UrlTemplate::split(address);
        address = parts.before + QStringLiteral("{searchTerms}") + parts.after;
    }

    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(OpenSearchNamespace);
    // The extension namespace is declared only when a Keyword element will use it.
    if (!engine.keyword.isEmpty())
        xml.writeNamespace(QString::fromUtf16(ExtensionNamespace), QStringLiteral("tavrilon"));
    xml.writeStartElement(OpenSearchNamespace, QStringLiteral("OpenSearchDescription"));
    xml.writeTextElement(OpenSearchNamespace, QStringLiteral("ShortName"), engine.name);
    // ImportedEngine has no description of its own, so the name fills this element too.
    xml.writeTextElement(OpenSearchNamespace, QStringLiteral("Description"), engine.name);
    xml.writeTextElement(OpenSearchNamespace, QStringLiteral("InputEncoding"),
                         engine.inputEncoding.isEmpty() ? QStringLiteral("UTF-8")
                                                        : engine.inputEncoding);
    if (!engine.iconAddress.isEmpty())
        xml.writeTextElement(OpenSearchNamespace, QStringLiteral("Image"), engine.iconAddress);
    xml.writeStartElement(OpenSearchNamespace, QStringLiteral("Url"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("text/html"));
    // Lowercase is enough, because makeEngine compares the method without regard to case.
    xml.writeAttribute(QStringLiteral("method"),
                       engine.method == u"POST" ? QStringLiteral("post") : QStringLiteral("get"));
    xml.writeAttribute(QStringLiteral("template"), address);
    for (const FormParameter& p : engine.parameters) {
        // Attributes written after writeEmptyElement belong to that Param.
        xml.writeEmptyElement(OpenSearchNamespace, QStringLiteral("Param"));
        xml.writeAttribute(QStringLiteral("name"), p.name);
        xml.writeAttribute(QStringLiteral("value"), p.value);
    }
    xml.writeEndElement();
    if (!engine.keyword.isEmpty())
        xml.writeTextElement(QString::fromUtf16(ExtensionNamespace), QStringLiteral("Keyword"),
                             engine.keyword);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}
