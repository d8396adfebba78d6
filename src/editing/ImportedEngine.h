#pragma once

#include "catalogue/EngineProperties.h"

#include <QList>
#include <QString>
#include <QStringList>

// An engine as another program describes it, brought into the catalogue's terms: the address is
// a URL template whose first "+" marks the query's place, as in engines.dat (for a POST engine it
// is the form's address, without a place, and the query goes into a parameter).
struct ImportedEngine {
    QString name;
    QString urlTemplate;
    QString method = QStringLiteral("GET");
    QList<FormParameter> parameters;
    QString inputEncoding = QStringLiteral("UTF-8");
    QString keyword;
    QString iconAddress;

    EngineProperties properties() const
    {
        return EngineProperties{method, parameters, inputEncoding, keyword, iconAddress};
    }
    friend bool operator==(const ImportedEngine&, const ImportedEngine&) = default;
};

// What a file gave: the engines that can be used and, for each one that cannot, why not.
struct EngineImportResult {
    QList<ImportedEngine> engines;
    QStringList leftOut;
};

// The rules every reader applies, so that an engine from any source fits the catalogue.
namespace ImportRules
{
constexpr qsizetype NameSize = 64;
constexpr qsizetype UrlSize = 1000;

// What the placeholders of a browser's address stand for besides the query.
struct Fill {
    QString inputEncoding = QStringLiteral("UTF-8");
    // The engine's own base address (ends with "/"), for Chromium's {google:baseURL}.
    QString baseAddress;
};

// The name cleaned of control characters and cut to the field size without splitting a
// character; throws AppError when nothing is left.
QString engineName(const QString& name);

// A complete engine from a browser's description: address with "{searchTerms}" where the query
// goes, the other placeholders filled or dropped, GET parameters appended to the address, POST
// parameters kept as the form. Throws AppError naming the address and what is wrong: not http or
// https, no place for the query, or longer than an engine's address may be.
ImportedEngine makeEngine(const QString& name, const QString& address, const QString& method,
                          const QList<FormParameter>& parameters, const Fill& fill,
                          const QString& keyword, const QString& iconAddress);

// The charset named first in a list such as "UTF-8;windows-1251"; "UTF-8" when none is named.
QString inputEncoding(const QString& names);

// "http" and "https" addresses only; anything else becomes the empty text.
QString webAddressOrEmpty(const QString& address);

// Appends "name: message" (or the message alone when the name is empty) to leftOut.
void leaveOut(EngineImportResult& result, const QString& name, const QString& message);
} // namespace ImportRules
