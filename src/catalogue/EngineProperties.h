#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// One field of a POST engine's form. The value is plain text (not percent-encoded); the query's
// place in it is "{searchTerms}", since a "+" in a form value is an ordinary character.
struct FormParameter {
    QString name;
    QString value;
    friend bool operator==(const FormParameter&, const FormParameter&) = default;
};

// What an engine needs beyond its six fields in engines.dat. An engine without any of them
// (the default) is searched with a GET of its address, its query in UTF-8.
struct EngineProperties {
    QString method = QStringLiteral("GET");
    QList<FormParameter> parameters;
    QString inputEncoding = QStringLiteral("UTF-8");
    QString keyword;
    QString iconAddress;

    bool isPost() const { return method == u"POST"; }
    bool isDefault() const { return *this == EngineProperties(); }
    friend bool operator==(const EngineProperties&, const EngineProperties&) = default;
};

// The side table beside engines.dat: engine properties keyed by profile, category and engine
// name, in the same table text layout (columns Profile, Category, Engine, Method, Parameters,
// InputEncoding, Keyword, Icon). Engines with default properties have no record.
class EnginePropertyTable
{
public:
    struct Key {
        QString profile, category, engine;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.profile, key.category, key.engine);
        }
    };

    // The properties of the engine, the defaults when it has none.
    EngineProperties value(const QString& profile, const QString& category,
                           const QString& engine) const;
    void set(const Key& key, const EngineProperties& properties);
    void clear() { m_entries.clear(); }
    int count() const { return int(m_entries.size()); }
    const QHash<Key, EngineProperties>& entries() const { return m_entries; }

    // Reads the file's bytes. Throws AppError saying what is wrong when they are not a property
    // table (another header, an unknown method); the table is then left empty.
    void read(const QByteArray& data);
    // The file's bytes, records in key order, so that an unchanged table writes the same bytes.
    QByteArray write() const;

    // "name=value&..." with both percent-encoded, for the Parameters column and back.
    static QString parametersText(const QList<FormParameter>& parameters);
    static QList<FormParameter> parametersFromText(const QString& text);

private:
    QHash<Key, EngineProperties> m_entries;
};
