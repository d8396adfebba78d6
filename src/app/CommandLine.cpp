/*
 * Turns the program's arguments into a CommandLine::Result: help or version text, a usage error
 * with its message, or one AppCommand to run. A QCommandLineParser is set up with the options and
 * parses the arguments. The code then enforces what the parser does not: no positional arguments,
 * no action option given twice, at most one action, and --profile only with --search. With no
 * action given, the Result keeps its default Show command.
 */
#include "app/CommandLine.h"

#include "shell/VersionInfo.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>

namespace
{
QString programName(const QStringList& arguments)
{
    // Takes the file name of the first argument; an empty list or an empty name falls back to
    // "tavrilon".
    const QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    return name.isEmpty() ? QStringLiteral("tavrilon") : name;
}
} // namespace

CommandLine::Result CommandLine::parse(const QStringList& arguments,
                                       const QString& currentDirectory)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tavrilon 2000: one query to every engine of a profile, each result page "
                       "in its own tab.\nWith a copy already running, the command goes to it."));
    // Qt's own options are not read (the program takes none), so no --help-all.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption searchClipboard(
        QStringLiteral("search-clipboard"),
        QStringLiteral("Search the clipboard's text, as Ctrl+Shift+F12 does."));
    const QCommandLineOption search(QStringLiteral("search"),
                                    QStringLiteral("Search TEXT in the current profile."),
                                    QStringLiteral("TEXT"));
    const QCommandLineOption profile(
        QStringLiteral("profile"),
        QStringLiteral("With --search: search in profile NAME for this search only."),
        QStringLiteral("NAME"));
    const QCommandLineOption openSet(QStringLiteral("open-set"),
                                     QStringLiteral("Open the web set NAME."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption open(QStringLiteral("open"),
                                  QStringLiteral("Open URL (or a local file) in a new tab."),
                                  QStringLiteral("URL"));
    for (const QCommandLineOption& option : {searchClipboard, search, profile, openSet, open})
        parser.addOption(option);

    // A single-dash word such as -search is read as a long option rather than as a bundle of
    // one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);

    // The usage line names the program as it was called, without its folder.
    const QString name = programName(arguments);
    QString usage = parser.helpText();
    // The parser's own first line is replaced by one built from name; everything from the first
    // newline on is kept.
    usage = QStringLiteral("Usage: %1 [options]").arg(name) + usage.mid(usage.indexOf(u'\n'));

    Result result;
    // Each usage error gives the prefixed message and then the full usage, e.g. "tavrilon:
    // Unexpected argument 'x'." followed by the option list.
    auto fail = [&](const QString& message) {
        result.outcome = Outcome::UsageError;
        result.output = name + QStringLiteral(": ") + message + u'\n' + usage;
        return result;
    };

    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Help is tested before version and before the rules below, so -h alongside conflicting
    // options still prints help.
    if (parser.isSet(help)) {
        result.outcome = Outcome::Help;
        result.output = usage;
        return result;
    }
    if (parser.isSet(version)) {
        result.outcome = Outcome::Version;
        result.output = name + u' ' + FileVersionText() + u'\n';
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));

    int actions = 0;
    for (const QCommandLineOption& option : {searchClipboard, search, openSet, open}) {
        // values() lists each appearance of an option that takes a value, so --search a --search b
        // is caught here, which isSet alone would not notice.
        if (parser.values(option).size() > 1)
            return fail(
                QStringLiteral("Option '%1' given more than once.").arg(option.names().first()));
        actions += parser.isSet(option) ? 1 : 0;
    }
    // For example, --open-set A --open x counts two actions and fails.
    if (actions > 1)
        return fail(QStringLiteral("Give only one of --search-clipboard, --search, --open-set "
                                   "and --open."));
    if (parser.values(profile).size() > 1)
        return fail(QStringLiteral("Option 'profile' given more than once."));
    if (parser.isSet(profile) && !parser.isSet(search))
        return fail(QStringLiteral("Option 'profile' goes with 'search' only."));

    if (parser.isSet(searchClipboard)) {
        result.command = AppCommand::searchClipboard();
    } else if (parser.isSet(search)) {
        std::optional<QString> name;
        if (parser.isSet(profile))
            name = parser.value(profile);
        result.command = AppCommand::search(parser.value(search), name);
    } else if (parser.isSet(openSet)) {
        result.command = AppCommand::openSet(parser.value(openSet));
    } else if (parser.isSet(open)) {
        const QString given = parser.value(open);
        // fromUserInput, given the working directory, can turn a relative path into a file URL
        // under currentDirectory and a bare host such as example.org into an http URL;
        // FullyEncoded gives the exact text that isOpenableAddress then checks in strict mode.
        const QString address =
            QUrl::fromUserInput(given, currentDirectory).toString(QUrl::FullyEncoded);
        // The same check runs again when the running copy reads the message, and before it opens
        // the address.
        if (!AppCommand::isOpenableAddress(address))
            return fail(
                QStringLiteral("Cannot open '%1': only http, https and local files.").arg(given));
        result.command = AppCommand::open(address);
    }
    return result;
}
