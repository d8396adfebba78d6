/*
 * Converts the engine property side table between its in-memory hash and the file's bytes. read
 * checks the header line, parses the rows through a MemTable with TableTextFormat, checks each
 * method and keeps only properties that differ from the defaults. write sorts the keys and renders
 * the same MemTable layout back to text. set keeps the rule that no default entry is ever stored,
 * and form parameters travel in one column as a percent-encoded query string.
 */
#include "catalogue/EngineProperties.h"

#include "catalogue/MemTable.h"
#include "catalogue/TableTextFormat.h"
#include "platform/AppError.h"

#include <QUrl>
#include <algorithm>

namespace
{

// These positions must match the field order of propertyTable and of Header.
enum Column { Profile = 0, Category, Engine, Method, Parameters, InputEncoding, Keyword, Icon };

MemTable propertyTable()
{
    using Type = MemTable::FieldType;
    return MemTable({{QStringLiteral("Profile"), Type::Text, 64},
                     {QStringLiteral("Category"), Type::Text, 64},
                     {QStringLiteral("Engine"), Type::Text, 64},
                     {QStringLiteral("Method"), Type::Text, 8},
                     {QStringLiteral("Parameters"), Type::Text, 4000},
                     {QStringLiteral("InputEncoding"), Type::Text, 64},
                     {QStringLiteral("Keyword"), Type::Text, 64},
                     {QStringLiteral("Icon"), Type::Text, 1000}},
                    QString());
}

// A property file must start with exactly this line, trailing comma included; read refuses
// anything that differs in any byte.
const QByteArray Header = "\"Profile\",\"Category\",\"Engine\",\"Method\",\"Parameters\","
                          "\"InputEncoding\",\"Keyword\",\"Icon\",";

} // namespace

EngineProperties EnginePropertyTable::value(const QString& profile, const QString& category,
                                            const QString& engine) const
{
    return m_entries.value(Key{profile, category, engine});
}

void EnginePropertyTable::set(const Key& key, const EngineProperties& properties)
{
    // Dropping defaults lets value() fall back to the defaults and keeps write() from emitting
    // records that say nothing.
    if (properties.isDefault())
        m_entries.remove(key);
    else
        m_entries.insert(key, properties);
}

QString EnginePropertyTable::parametersText(const QList<FormParameter>& parameters)
{
    QStringList pairs;
    for (const FormParameter& p : parameters)
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(p.name) + '=' +
                                     QUrl::toPercentEncoding(p.value));
    return pairs.join(u'&');
}

QList<FormParameter> EnginePropertyTable::parametersFromText(const QString& text)
{
    QList<FormParameter> parameters;
    for (const QString& pair : text.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        // A pair without '=' is a name with an empty value; only the first '=' splits.
        const QString name = eq < 0 ? pair : pair.left(eq);
        const QString value = eq < 0 ? QString() : pair.mid(eq + 1);
        parameters << FormParameter{QUrl::fromPercentEncoding(name.toLatin1()),
                                    QUrl::fromPercentEncoding(value.toLatin1())};
    }
    return parameters;
}

void EnginePropertyTable::read(const QByteArray& data)
{
    // Cleared first, so that a throw below leaves the table empty.
    m_entries.clear();
    if (data.isEmpty())
        return;
    // The header ends at the first CR when the data holds one, else at the first LF; with neither,
    // the whole data is compared.
    const qsizetype lineEnd = data.indexOf('\r') < 0 ? data.indexOf('\n') : data.indexOf('\r');
    if (data.left(lineEnd < 0 ? data.size() : lineEnd) != Header)
        throw AppError(QStringLiteral("it is not a table of engine properties"));
    MemTable table = propertyTable();
    TableTextFormat::Read(table, data);
    // Rows collect here and replace m_entries only after every row has passed, so one unknown
    // method discards them all.
    QHash<Key, EngineProperties> entries;
    for (int r = 0; r < table.RecordCount(); ++r) {
        const Key key{table.AsString(r, Profile), table.AsString(r, Category),
                      table.AsString(r, Engine)};
        // A row without an engine name is skipped.
        if (key.engine.isEmpty())
            continue;
        EngineProperties p;
        // The comparison ignores case, so "post" is accepted and kept as "POST"; an empty method
        // keeps the default GET.
        const QString method = table.AsString(r, Method).toUpper();
        if (!method.isEmpty() && method != u"GET" && method != u"POST")
            throw AppError(QStringLiteral("the engine \"%1\" has the unknown method \"%2\"")
                               .arg(key.engine, table.AsString(r, Method)));
        if (!method.isEmpty())
            p.method = method;
        p.parameters = parametersFromText(table.AsString(r, Parameters));
        if (!table.AsString(r, InputEncoding).isEmpty())
            p.inputEncoding = table.AsString(r, InputEncoding);
        p.keyword = table.AsString(r, Keyword);
        p.iconAddress = table.AsString(r, Icon);
        // A row that states only the defaults is dropped, as set() would drop it.
        if (!p.isDefault())
            entries.insert(key, p);
    }
    m_entries = std::move(entries);
}

QByteArray EnginePropertyTable::write() const
{
    QList<Key> keys = m_entries.keys();
    // Sorting on the three key parts gives an order independent of the hash, so an unchanged table
    // writes identical bytes.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return std::tie(a.profile, a.category, a.engine) <
               std::tie(b.profile, b.category, b.engine);
    });
    MemTable table = propertyTable();
    for (const Key& key : keys) {
        const EngineProperties& p = m_entries[key];
        MemTable::Record record = table.NewRecord();
        table.SetText(record, Profile, key.profile);
        table.SetText(record, Category, key.category);
        table.SetText(record, Engine, key.engine);
        table.SetText(record, Method, p.method);
        table.SetText(record, Parameters, parametersText(p.parameters));
        table.SetText(record, InputEncoding, p.inputEncoding);
        table.SetText(record, Keyword, p.keyword);
        table.SetText(record, Icon, p.iconAddress);
        table.AppendWithAllValues(std::move(record));
    }
    return TableTextFormat::Write(table);
}
