// tavrilon-catalogue: checks, dumps and converts the program's catalogue files with the program's
// own readers and writers.
#include "catalogue/DataModule.h"
#include "catalogue/ListFiles.h"
#include "catalogue/MemTable.h"
#include "catalogue/RowList.h"
#include "catalogue/TableBinaryFormat.h"
#include "catalogue/TableTextFormat.h"
#include "editing/EngineImport.h"
#include "platform/AppError.h"
#include "platform/ErrorGuard.h"
#include "platform/FileIO.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <optional>

namespace
{

// The kind of a file comes from its name alone, and its contents are never looked at.
enum class Kind { TextTable, BinaryTable, SiteList, SetList, Unknown };

Kind kindOf(const QString& path)
{
    // Case is folded first, so SITES.INF is a site list and Sets2.inf a set list, while a .inf
    // named otherwise, such as data.inf, is Unknown.
    const QString name = QFileInfo(path).fileName().toLower();
    if (name.endsWith(u".dat"))
        return Kind::TextTable;
    if (name.endsWith(u".qmt"))
        return Kind::BinaryTable;
    if (name.endsWith(u".inf") && name.startsWith(u"sites"))
        return Kind::SiteList;
    if (name.endsWith(u".inf") && name.startsWith(u"sets"))
        return Kind::SetList;
    return Kind::Unknown;
}

QTextStream& out()
{
    // Each stream is created once, on first use, and kept; output is buffered until flushed, which
    // is why out is flushed before anything goes to err.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Escapes only backslash, tab, newline, carriage return and NUL, so one record stays one
// tab-separated line; a tab inside a value prints as \t and a backslash as \\.
QString escaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            result += QStringLiteral("\\\\");
            break;
        case u'\t':
            result += QStringLiteral("\\t");
            break;
        case u'\n':
            result += QStringLiteral("\\n");
            break;
        case u'\r':
            result += QStringLiteral("\\r");
            break;
        case u'\0':
            result += QStringLiteral("\\0");
            break;
        default:
            result += c;
        }
    }
    return result;
}

// Reads a table file into table (engine or sets table, by the caller's choice).
void readTable(const QString& path, MemTable& table)
{
    // Every kind other than TextTable goes to the binary reader; callers check the kind before
    // calling.
    if (kindOf(path) == Kind::TextTable)
        TableTextFormat::LoadFromFile(table, path);
    else
        TableBinaryFormat::LoadFromFile(table, path);
}

RowList readList(const QString& path)
{
    RowList rows;
    const QByteArray data = FileIO::readAll(path);
    // Both lists are read with the scope "public"; any file not named sites*.inf is parsed as a
    // set list.
    if (kindOf(path) == Kind::SiteList)
        parseSiteList(data, QStringLiteral("public"), rows);
    else
        parseSetList(data, QStringLiteral("public"), rows, nullptr);
    return rows;
}

// Each file is checked on its own: a failure is reported and sets the status to 1, and the loop
// goes on with the next file.
int check(const QStringList& files, bool sets)
{
    int status = 0;
    for (const QString& path : files) {
        QString error;
        const bool read = ErrorGuard::attempt(
            [&] {
                int count = 0;
                switch (kindOf(path)) {
                case Kind::TextTable:
                case Kind::BinaryTable: {
                    TDM dm;
                    // --sets picks the sets table only for a binary file; a .dat is always read
                    // into the engines table.
                    MemTable& table =
                        sets && kindOf(path) == Kind::BinaryTable ? dm.SetsT : dm.SearchEnginesT;
                    readTable(path, table);
                    count = table.RecordCount();
                    break;
                }
                case Kind::SiteList:
                case Kind::SetList:
                    count = readList(path).count();
                    break;
                case Kind::Unknown:
                    // Throwing inside the guarded lambda turns an unknown kind into the error text
                    // printed for this file below.
                    throw AppError(QStringLiteral("unknown kind of file (expected *.dat, *.qmt, "
                                                  "sites*.inf or sets*.inf)"));
                }
                out() << path << ": " << count << " records\n";
            },
            &error);
        if (!read) {
            // stdout is flushed first, so the counts of earlier files appear before this error.
            out().flush();
            err() << path << ": " << error << "\n";
            err().flush();
            status = 1;
        }
    }
    return status;
}

// Prints one line per record. A list row gives its caption, then each sub-item. A table row gives
// each stored field, with \N for null so that null can be told from an empty string.
void dump(const QString& path, bool sets)
{
    const Kind kind = kindOf(path);
    if (kind == Kind::SiteList || kind == Kind::SetList) {
        const RowList rows = readList(path);
        for (int i = 0; i < rows.count(); ++i) {
            QStringList fields{escaped(rows.at(i).caption)};
            for (const QString& sub : rows.at(i).subItems)
                fields << escaped(sub);
            out() << fields.join(u'\t') << "\n";
        }
        return;
    }
    if (kind == Kind::Unknown)
        throw AppError(QStringLiteral("%1: unknown kind of file").arg(path));
    TDM dm;
    MemTable& table = sets && kind == Kind::BinaryTable ? dm.SetsT : dm.SearchEnginesT;
    readTable(path, table);
    for (int row = 0; row < table.RecordCount(); ++row) {
        QStringList fields;
        for (int f = 0; f < table.FieldCount(); ++f) {
            // Calculated fields are skipped, so only stored values are printed.
            if (table.Field(f).calculated)
                continue;
            fields << (table.IsNull(row, f) ? QStringLiteral("\\N")
                                            : escaped(table.AsString(row, f)));
        }
        out() << fields.join(u'\t') << "\n";
    }
}

void convert(const QString& in, const QString& outPath, bool sets)
{
    const Kind from = kindOf(in);
    const Kind to = kindOf(outPath);
    // Both names must be table files, and these checks run before reading, so a refused request
    // writes no output file.
    if ((from != Kind::TextTable && from != Kind::BinaryTable) ||
        (to != Kind::TextTable && to != Kind::BinaryTable))
        throw AppError(QStringLiteral("convert reads and writes table files (*.dat, *.qmt)"));
    TDM dm;
    // Unlike check and dump, --sets picks the sets table whatever the file kinds are; the check
    // below then limits it to .qmt on both sides.
    MemTable& table = sets ? dm.SetsT : dm.SearchEnginesT;
    if (sets && (from == Kind::TextTable || to == Kind::TextTable))
        throw AppError(QStringLiteral("the sets table has no text layout"));
    readTable(in, table);
    if (to == Kind::TextTable)
        TableTextFormat::SaveToFile(table, outPath);
    else
        TableBinaryFormat::SaveToFile(table, outPath);
}

// Lists the engines a browser profile's file or an OpenSearch description holds; writes nothing.
// Engines left out are named on the error output.
void listImport(const QString& path)
{
    const EngineImportResult result = EngineImport::readFile(path);
    for (const ImportedEngine& e : result.engines)
        out() << QStringList{escaped(e.name), escaped(e.urlTemplate), e.method,
                             escaped(e.inputEncoding), escaped(e.keyword)}
                     .join(u'\t')
              << "\n";
    // stdout is flushed before the left-out reasons go to stderr, so the two streams do not
    // interleave.
    out().flush();
    for (const QString& reason : result.leftOut)
        err() << path << ": left out: " << reason << "\n";
    err().flush();
}

int usage()
{
    err()
        << "usage: tavrilon-catalogue check [--sets] FILE...\n"
           "       tavrilon-catalogue dump [--sets] FILE\n"
           "       tavrilon-catalogue convert [--sets] IN OUT\n"
           "       tavrilon-catalogue import FILE\n"
           "Files by name: *.dat (engine table, text layout), *.qmt (engine table, binary layout;\n"
           "with --sets the sets table), sites*.inf and sets*.inf (site and set lists).\n"
           "import lists the engines of a browser's \"Web Data\", a search.json.mozlz4 or an\n"
           "OpenSearch description: name, address, method, input encoding, keyword.\n";
    err().flush();
    // 2 marks misuse, apart from 1 for a run that failed and 0 for success.
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program's own path.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    // --sets may stand anywhere after the command and may be repeated; all copies are removed
    // before the argument counts below are checked.
    const bool sets = args.removeAll(QStringLiteral("--sets")) > 0;
    std::optional<int> status;
    QString error;
    // An error thrown by any command is caught here and turns into exit status 1.
    const bool done = ErrorGuard::attempt(
        [&] {
            // An unknown command, a wrong number of arguments, or import with --sets matches no
            // branch and leaves status empty.
            if (command == u"check" && !args.isEmpty()) {
                status = check(args, sets);
            } else if (command == u"dump" && args.size() == 1) {
                dump(args[0], sets);
                status = 0;
            } else if (command == u"import" && args.size() == 1 && !sets) {
                listImport(args[0]);
                status = 0;
            } else if (command == u"convert" && args.size() == 2) {
                convert(args[0], args[1], sets);
                status = 0;
            }
        },
        &error);
    if (!done) {
        out().flush();
        err() << error << "\n";
        err().flush();
        return 1;
    }
    // An empty status means no branch matched, so the usage is printed and 2 returned.
    return status ? *status : usage();
}
