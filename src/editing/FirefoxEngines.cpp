/*
 * Turns a Firefox search engine store into imported engines: the file's size is checked, its bytes
 * are decompressed by MozLz4 and parsed as JSON, and each entry in its "engines" array is turned
 * into an engine. Problems with the whole file raise AppError. A failing entry is caught by
 * ErrorGuard::attempt and recorded through ImportRules::leaveOut with its reason, and the other
 * entries are still read. An entry with no usable result-page address is also left out, with a
 * message.
 */
#include "editing/FirefoxEngines.h"

#include "editing/MozLz4.h"
#include "platform/AppError.h"
#include "platform/ErrorGuard.h"
#include "platform/FileIO.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{

// The entry's address for result pages: the first without a type, or of type "text/html".
QJsonObject pageAddress(const QJsonObject& engine)
{
    // A missing or non-array _urls, or one holding only other types, gives an empty object, and
    // the caller then leaves the entry out. The template has to be a string as well.
    for (const QJsonValue& value : engine.value(u"_urls").toArray()) {
        const QJsonObject url = value.toObject();
        const QString type = url.value(u"type").toString();
        if ((type.isEmpty() || type == u"text/html") && url.value(u"template").isString())
            return url;
    }
    return {};
}

// Firefox writes the query's place of an engine added by the user as "%s" (in a form value
// percent-encoded once more, "%25s"), and of an OpenSearch engine as "{searchTerms}".
QString withSearchTerms(QString text, bool form)
{
    // In a form value, "%25s" becomes "{searchTerms}"; a template keeps any "%25s" and changes
    // only "%s".
    if (form)
        text.replace(QStringLiteral("%25s"), QStringLiteral("{searchTerms}"));
    return text.replace(QStringLiteral("%s"), QStringLiteral("{searchTerms}"));
}

QString keywordOf(const QJsonObject& engine)
{
    // The alias in _metaData comes first, then the first of _definedAliases; with neither, the
    // keyword is empty.
    const QString alias = engine.value(u"_metaData").toObject().value(u"alias").toString();
    if (!alias.isEmpty())
        return alias;
    const QJsonArray defined = engine.value(u"_definedAliases").toArray();
    return defined.isEmpty() ? QString() : defined.first().toString();
}

QString iconOf(const QJsonObject& engine)
{
    const QString icon = engine.value(u"_iconURL").toString();
    if (!icon.isEmpty())
        return icon;
    const QJsonObject map = engine.value(u"_iconMapObj").toObject();
    // QJsonObject keeps its keys sorted, so the icon taken is the one under the first key in that
    // order.
    return map.isEmpty() ? QString() : map.begin().value().toString();
}

} // namespace

EngineImportResult FirefoxEngines::read(const QString& path)
{
    // The size is checked before the whole file is read; a missing file has size 0, so reading it
    // decides what happens.
    if (QFileInfo(path).size() > MozLz4::MaxSize)
        throw AppError(QStringLiteral("%1: too large for a search file (more than %2 bytes)")
                           .arg(path, QString::number(MozLz4::MaxSize)));
    return parse(FileIO::readAll(path), path);
}

EngineImportResult FirefoxEngines::parse(const QByteArray& bytes, const QString& source)
{
    return parseJson(MozLz4::decompress(bytes, source), source);
}

EngineImportResult FirefoxEngines::parseJson(const QByteArray& json, const QString& source)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw AppError(QStringLiteral("%1: the contents are not valid JSON (%2 at byte %3)")
                           .arg(source, error.errorString(), QString::number(error.offset)));
    // A document that is not an object gives an empty object here, so it gets the same "no list"
    // error.
    if (!document.object().value(u"engines").isArray())
        throw AppError(QStringLiteral("%1: holds no list of search engines").arg(source));

    EngineImportResult result;
    for (const QJsonValue& value : document.object().value(u"engines").toArray()) {
        // A non-object entry becomes an empty object: its name is empty and, having no address, it
        // is left out.
        const QJsonObject engine = value.toObject();
        const QString name = engine.value(u"_name").toString();
        const QJsonObject url = pageAddress(engine);
        if (url.isEmpty()) {
            ImportRules::leaveOut(result, name,
                                  QStringLiteral("Firefox keeps only the name of this engine, "
                                                 "not its address"));
            continue;
        }
        QString error;
        // If building one entry fails, it is left out with the message placed in error, and the
        // loop moves on to the next entry.
        const bool made = ErrorGuard::attempt(
            [&] {
                QList<FormParameter> parameters;
                for (const QJsonValue& p : url.value(u"params").toArray())
                    parameters << FormParameter{
                        p.toObject().value(u"name").toString(),
                        withSearchTerms(p.toObject().value(u"value").toString(), true)};
                ImportRules::Fill fill;
                // queryCharset is used when it is a string; otherwise _queryCharset is used, and
                // then an empty text.
                fill.inputEncoding = ImportRules::inputEncoding(
                    engine.value(u"queryCharset")
                        .toString(engine.value(u"_queryCharset").toString()));
                result.engines << ImportRules::makeEngine(
                    name, withSearchTerms(url.value(u"template").toString(), false),
                    url.value(u"method").toString(QStringLiteral("GET")), parameters, fill,
                    keywordOf(engine), iconOf(engine));
            },
            &error);
        if (!made)
            ImportRules::leaveOut(result, name, error);
    }
    return result;
}
