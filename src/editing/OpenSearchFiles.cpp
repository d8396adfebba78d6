/*
 * Moves engines between the catalogue and folders of OpenSearch description files.
 * catalogueEngines gathers one profile's engines, from one category or from all of them, together
 * with their stored properties. exportTo writes each engine to its own .xml file named after the
 * engine, without replacing existing files. readFolder reads every .xml file in a folder and
 * keeps, for each file that fails, its error in leftOut.
 */
#include "editing/OpenSearchFiles.h"

#include "catalogue/DataModule.h"
#include "editing/OpenSearchDescription.h"
#include "platform/AppError.h"
#include "platform/ErrorGuard.h"
#include "platform/FileIO.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

QList<ImportedEngine> OpenSearchFiles::catalogueEngines(const MemTable& catalogue,
                                                        const EnginePropertyTable& properties,
                                                        const QString& profile,
                                                        const QString& category)
{
    QList<ImportedEngine> engines;
    QSet<QString> names;
    for (int r = 0; r < catalogue.RecordCount(); ++r) {
        const QString rowCategory = catalogue.AsString(r, EngineField::Category);
        const QString name = catalogue.AsString(r, EngineField::Engine);
        // A name already taken is skipped, so when one name appears in several categories, only
        // its first row is exported.
        if (catalogue.AsString(r, EngineField::Profile) != profile ||
            (!category.isEmpty() && rowCategory != category) || names.contains(name))
            continue;
        names.insert(name);
        // Properties are looked up under the row's own category, which matters when category is
        // empty.
        const EngineProperties p = properties.value(profile, rowCategory, name);
        engines << ImportedEngine{name,
                                  catalogue.AsString(r, EngineField::URL),
                                  p.method,
                                  p.parameters,
                                  p.inputEncoding,
                                  p.keyword,
                                  p.iconAddress};
    }
    return engines;
}

QString OpenSearchFiles::fileNameOf(const QString& engineName)
{
    QString name;
    // For example, "A/B: c" becomes "A_B_ c.xml".
    for (const QChar c : engineName)
        name += (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' || c == u'.' ||
                 c == u'!' || c == u'(' || c == u')')
                    ? c
                    : u'_';
    name = name.trimmed();
    // A name of dots alone would be a folder's name, and a leading dot hides the file.
    while (name.startsWith(u'.'))
        name[0] = u'_';
    return (name.isEmpty() ? QStringLiteral("engine") : name) + QStringLiteral(".xml");
}

QStringList OpenSearchFiles::exportTo(const QString& folder, const QList<ImportedEngine>& engines)
{
    const QDir dir(folder);
    QStringList written;
    for (const ImportedEngine& engine : engines) {
        // An engine that write rejects throws here and ends the export; files already written stay
        // in the folder.
        const QByteArray data = OpenSearchDescription::write(engine);
        const QString base = fileNameOf(engine.name);
        QString path = dir.filePath(base);
        // chopped(4) drops ".xml": if "Web.xml" exists, "Web (2).xml" is tried, then "Web
        // (3).xml".
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = dir.filePath(base.chopped(4) + QStringLiteral(" (%1).xml").arg(n));
        FileIO::writeAtomically(path, data);
        written << path;
    }
    return written;
}

EngineImportResult OpenSearchFiles::readFolder(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw AppError(QStringLiteral("Cannot open folder %1").arg(folder));
    EngineImportResult result;
    QStringList names = dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QString error;
        // A file that cannot be read adds its error to leftOut, and reading goes on with the next
        // file.
        if (!ErrorGuard::attempt(
                [&] { result.engines << OpenSearchDescription::read(dir.filePath(name)); }, &error))
            result.leftOut << error;
    }
    return result;
}
