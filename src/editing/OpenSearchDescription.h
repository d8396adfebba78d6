#pragma once

#include "editing/ImportedEngine.h"

#include <QByteArray>

// OpenSearch description documents: how a site offers its search engine, and how the program
// exports one engine so that it can be imported again, here or in a browser.
namespace OpenSearchDescription
{
// Files larger than this are refused; a description is a few kilobytes.
constexpr qsizetype MaxSize = 4 * 1024 * 1024;
// The namespace of the engine properties OpenSearch has no element for (the keyword).
inline constexpr char16_t ExtensionNamespace[] = u"urn:x-tavrilon:opensearch";

// Throws AppError naming the file and what is wrong: not XML, not a description, no Url of type
// "text/html" with a template, or an address that cannot be an engine's.
ImportedEngine read(const QString& path);
// The same for the document's bytes; source names them in messages.
ImportedEngine parse(const QByteArray& bytes, const QString& source);
// The description of one engine (UTF-8 XML). Throws AppError when the engine's address has no
// place for the query.
QByteArray write(const ImportedEngine& engine);
} // namespace OpenSearchDescription
