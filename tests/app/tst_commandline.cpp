// The command line and the message a second start hands to the running copy.
#include "app/AppCommand.h"
#include "app/CommandLine.h"
#include "app/CommandQueue.h"
#include "app/DisplayCheck.h"
#include "app/HotKeyHint.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets Outcome and AppCommand values go through QTest's data columns and QFETCH.
Q_DECLARE_METATYPE(CommandLine::Outcome)
Q_DECLARE_METATYPE(AppCommand)

class TestCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commands_data();
    void commands();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void localFileBecomesAbsolute();
    void messageRoundTrip_data();
    void messageRoundTrip();
    void badMessagesAreRefused_data();
    void badMessagesAreRefused();
    void activationTokenTravels_data();
    void activationTokenTravels();
    void waitingCommandsAreBounded();
    void droppedCommandIsNamedOnOneLine_data();
    void droppedCommandIsNamedOnOneLine();
    void startNeedsADisplay_data();
    void startNeedsADisplay();
    void hotKeyHintNamesTheWholeCommand_data();
    void hotKeyHintNamesTheWholeCommand();
};

void TestCommandLine::commands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<AppCommand>("command");
    QTest::newRow("nothing shows the window") << QStringList{} << AppCommand::show();
    QTest::newRow("clipboard") << QStringList{"--search-clipboard"}
                               << AppCommand::searchClipboard();
    QTest::newRow("search") << QStringList{"--search", "used cars"}
                            << AppCommand::search("used cars", std::nullopt);
    QTest::newRow("search with =")
        << QStringList{"--search=C# & AT&T"} << AppCommand::search("C# & AT&T", std::nullopt);
    QTest::newRow("search in a profile")
        << QStringList{"--search", "used cars", "--profile", "News"}
        << AppCommand::search("used cars", QString("News"));
    QTest::newRow("profile first") << QStringList{"--profile", "News", "--search", "x"}
                                   << AppCommand::search("x", QString("News"));
    QTest::newRow("empty search text is a value")
        << QStringList{"--search", ""} << AppCommand::search("", std::nullopt);
    QTest::newRow("text that looks like an option")
        << QStringList{"--search", "--open"} << AppCommand::search("--open", std::nullopt);
    QTest::newRow("web set") << QStringList{"--open-set", "My News"}
                             << AppCommand::openSet("My News");
    QTest::newRow("address") << QStringList{"--open", "https://example.org/a?b=c"}
                             << AppCommand::open("https://example.org/a?b=c");
    QTest::newRow("address with a space") << QStringList{"--open", "https://example.org/a b"}
                                          << AppCommand::open("https://example.org/a%20b");
    QTest::newRow("host only gets http")
        << QStringList{"--open", "example.org"} << AppCommand::open("http://example.org");
}

void TestCommandLine::commands()
{
    QFETCH(QStringList, arguments);
    QFETCH(AppCommand, command);
    // parse takes the whole argv, so a program path goes first. "/tmp" is the folder that relative
    // file names are resolved against.
    const CommandLine::Result result =
        CommandLine::parse(QStringList{"/usr/bin/tavrilon"} + arguments, "/tmp");
    QCOMPARE(result.outcome, CommandLine::Outcome::Run);
    QCOMPARE(result.exitCode(), 0);
    // The commands are compared field by field (kind, text, profile).
    QCOMPARE(result.command.kind(), command.kind());
    QCOMPARE(result.command.text(), command.text());
    QCOMPARE(result.command.profile(), command.profile());
}

// Each row gives only the first line of the error output. usageErrors also checks the usage
// heading and the option list that follow it.
void TestCommandLine::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << "tavrilon: Unknown option 'bogus'.";
    QTest::newRow("missing search text")
        << QStringList{"--search"} << "tavrilon: Missing value after '--search'.";
    QTest::newRow("missing set name")
        << QStringList{"--open-set"} << "tavrilon: Missing value after '--open-set'.";
    QTest::newRow("missing address")
        << QStringList{"--open"} << "tavrilon: Missing value after '--open'.";
    QTest::newRow("missing profile") << QStringList{"--search", "x", "--profile"}
                                     << "tavrilon: Missing value after '--profile'.";
    // --profile only qualifies --search. Given alone, it is an error, not ignored.
    QTest::newRow("profile alone") << QStringList{"--profile", "News"}
                                   << "tavrilon: Option 'profile' goes with 'search' only.";
    QTest::newRow("two commands")
        << QStringList{"--search", "x", "--open-set", "y"}
        << "tavrilon: Give only one of --search-clipboard, --search, --open-set and --open.";
    QTest::newRow("search twice") << QStringList{"--search", "x", "--search", "y"}
                                  << "tavrilon: Option 'search' given more than once.";
    QTest::newRow("stray argument")
        << QStringList{"used cars"} << "tavrilon: Unexpected argument 'used cars'.";
    // Schemes other than http, https and local files are refused while parsing, before anything
    // runs.
    QTest::newRow("script address")
        << QStringList{"--open", "javascript:alert(1)"}
        << "tavrilon: Cannot open 'javascript:alert(1)': only http, https and local files.";
    // -platform is reported as an unknown option, like any other option the parser does not know.
    QTest::newRow("Qt's own options are not taken")
        << QStringList{"-platform", "xcb"} << "tavrilon: Unknown option 'platform'.";
}

void TestCommandLine::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    const CommandLine::Result result =
        CommandLine::parse(QStringList{"/opt/x/tavrilon"} + arguments, "/tmp");
    // A usage error exits with 2; help, version and a run exit with 0.
    QCOMPARE(result.outcome, CommandLine::Outcome::UsageError);
    QCOMPARE(result.exitCode(), 2);
    const QStringList lines = result.output.split('\n');
    QCOMPARE(lines.value(0), firstLine);
    QCOMPARE(lines.value(1), QString("Usage: tavrilon [options]"));
    QVERIFY(result.output.contains("--search <TEXT>"));
}

void TestCommandLine::helpAndVersion()
{
    // Help and version give output to print instead of a command.
    const CommandLine::Result help = CommandLine::parse({"tavrilon", "--help"}, "/tmp");
    QCOMPARE(help.outcome, CommandLine::Outcome::Help);
    QCOMPARE(help.exitCode(), 0);
    QVERIFY(help.output.startsWith("Usage: tavrilon [options]\n"));
    for (const char* option : {"--search-clipboard", "--search <TEXT>", "--profile <NAME>",
                               "--open-set <NAME>", "--open <URL>", "-v, --version"})
        QVERIFY2(help.output.contains(option), option);
    // The help text lists the program's own options only, without --help-all.
    QVERIFY(!help.output.contains("--help-all"));
    QCOMPARE(CommandLine::parse({"tavrilon", "-h"}, "/tmp").outcome, CommandLine::Outcome::Help);

    const CommandLine::Result version = CommandLine::parse({"tavrilon", "--version"}, "/tmp");
    QCOMPARE(version.outcome, CommandLine::Outcome::Version);
    QCOMPARE(version.exitCode(), 0);
    // Version output is one line: the program name, a space, the version, then a newline.
    QCOMPARE(version.output, QString("tavrilon 1.70.0.1539\n"));
}

void TestCommandLine::localFileBecomesAbsolute()
{
    // A real, empty file with a space in its name, in a fresh folder that is passed to parse as
    // the working folder.
    QTemporaryDir folder;
    QFile page(folder.filePath("page one.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    const CommandLine::Result result =
        CommandLine::parse({"tavrilon", "--open", "page one.html"}, folder.path());
    QCOMPARE(result.outcome, CommandLine::Outcome::Run);
    QCOMPARE(result.command.kind(), AppCommand::Kind::Open);
    QCOMPARE(result.command.text(), "file://" + folder.path() + "/page%20one.html");
}

// Commands with awkward text (quotes, a line break, a backslash, non-ASCII, an emoji), an empty
// profile, and activation tokens must survive toMessage and fromMessage unchanged.
void TestCommandLine::messageRoundTrip_data()
{
    QTest::addColumn<AppCommand>("command");
    QTest::newRow("show") << AppCommand::show();
    QTest::newRow("clipboard") << AppCommand::searchClipboard();
    QTest::newRow("search") << AppCommand::search("a \"b\"\nc\\d é 😀", std::nullopt);
    // An empty profile is not the same as no profile (nullopt), and the round trip must keep that
    // difference.
    QTest::newRow("search in profile") << AppCommand::search("x", QString(""));
    QTest::newRow("set") << AppCommand::openSet("Nachrichten");
    QTest::newRow("open") << AppCommand::open("file:///tmp/a.html");
    QTest::newRow("clipboard with a token")
        << AppCommand::searchClipboard().withActivationToken("kwin-4_TOKEN");
    QTest::newRow("show with a token") << AppCommand::show().withActivationToken("t");
}

void TestCommandLine::messageRoundTrip()
{
    QFETCH(AppCommand, command);
    const QByteArray message = command.toMessage();
    // A message must be a single line, so a line break in the text has to be escaped inside it.
    QVERIFY(!message.contains('\n'));
    const std::optional<AppCommand> back = AppCommand::fromMessage(message);
    QVERIFY(back.has_value());
    QVERIFY(*back == command);
}

// fromMessage must refuse: non-JSON, a non-object, a missing, other or textual version, an unknown
// command, missing or non-string text, a field the command does not take, an address parse would
// refuse, a message over 64 KiB, and a token that is not a string, is empty, has a line break or
// is 1025 characters long.
void TestCommandLine::badMessagesAreRefused_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("search used cars");
    QTest::newRow("an array") << QByteArray(R"([1,"search"])");
    QTest::newRow("no version") << QByteArray(R"({"command":"show"})");
    QTest::newRow("other version") << QByteArray(R"({"version":2,"command":"show"})");
    QTest::newRow("version as text") << QByteArray(R"({"version":"1","command":"show"})");
    QTest::newRow("unknown command")
        << QByteArray(R"({"version":1,"command":"exec","text":"rm -rf ~"})");
    QTest::newRow("search without text") << QByteArray(R"({"version":1,"command":"search"})");
    QTest::newRow("text not a string")
        << QByteArray(R"({"version":1,"command":"search","text":5})");
    QTest::newRow("text on show") << QByteArray(R"({"version":1,"command":"show","text":"x"})");
    QTest::newRow("profile on a set")
        << QByteArray(R"({"version":1,"command":"open-set","text":"x","profile":"y"})");
    QTest::newRow("script address")
        << QByteArray(R"j({"version":1,"command":"open","text":"javascript:alert(1)"})j");
    // A relative path is refused in a message, unlike on the command line, where parse resolves
    // it.
    QTest::newRow("relative path")
        << QByteArray(R"({"version":1,"command":"open","text":"../etc/passwd"})");
    QByteArray huge = R"({"version":1,"command":"search","text":")";
    huge += QByteArray(64 * 1024, 'a') + "\"}";
    QTest::newRow("longer than 64 KiB") << huge;
    QTest::newRow("token not a string")
        << QByteArray(R"({"version":1,"command":"show","activation-token":7})");
    // An empty token is refused inside a message, while withActivationToken("") just leaves the
    // command without one.
    QTest::newRow("empty token")
        << QByteArray(R"({"version":1,"command":"show","activation-token":""})");
    QTest::newRow("token with a line break")
        << QByteArray(R"({"version":1,"command":"show","activation-token":"a\nb"})");
    QTest::newRow("token too long")
        << R"({"version":1,"command":"show","activation-token":")" + QByteArray(1025, 't') + "\"}";
}

void TestCommandLine::badMessagesAreRefused()
{
    QFETCH(QByteArray, message);
    QVERIFY(!AppCommand::fromMessage(message).has_value());
}

// Rows pair a token given to withActivationToken with the token the command keeps. A token with a
// line break or of 1025 characters is not kept, and the command still travels without it.
void TestCommandLine::activationTokenTravels_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("kept");
    QTest::newRow("none") << "" << "";
    QTest::newRow("a desktop's token") << "gnome-shell/tavrilon/1234-0-host_TIME0"
                                       << "gnome-shell/tavrilon/1234-0-host_TIME0";
    QTest::newRow("with a line break: not used") << "a\nb" << "";
    QTest::newRow("longer than a token: not used") << QString(1025, 'x') << "";
}

void TestCommandLine::activationTokenTravels()
{
    QFETCH(QString, token);
    QFETCH(QString, kept);
    const AppCommand sent = AppCommand::searchClipboard().withActivationToken(token);
    // The token is dropped when it is set, not when the message is built: the command already
    // reports an empty one.
    QCOMPARE(sent.activationToken(), kept);
    const std::optional<AppCommand> received = AppCommand::fromMessage(sent.toMessage());
    QVERIFY(received.has_value());
    QCOMPARE(received->activationToken(), kept);
    QCOMPARE(received->kind(), AppCommand::Kind::SearchClipboard);
}

// CommandQueue holds at most MaxWaiting commands. A push into a full queue returns the oldest
// command, which is dropped, and keeps the rest in order.
void TestCommandLine::waitingCommandsAreBounded()
{
    CommandQueue queue;
    QCOMPARE(CommandQueue::MaxWaiting, 16);
    // A push into a queue that is not full returns no dropped command.
    for (int i = 1; i <= 16; ++i)
        QVERIFY(!queue.push(AppCommand::search(QString::number(i), std::nullopt)).has_value());
    QCOMPARE(queue.size(), 16);
    // The 17th and 18th push out the two oldest, in their order.
    const auto first = queue.push(AppCommand::search("17", std::nullopt));
    const auto second = queue.push(AppCommand::openSet("18"));
    QVERIFY(first.has_value() && second.has_value());
    QCOMPARE(first->text(), QString("1"));
    QCOMPARE(second->text(), QString("2"));
    QCOMPARE(queue.size(), 16);
    QStringList left;
    // take() hands the commands out oldest first.
    while (!queue.isEmpty())
        left << queue.take().text();
    QCOMPARE(left, QStringList({"3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14",
                                "15", "16", "17", "18"}));
}

// droppedLine names the dropped command in command-line form on one line. Text and profile are
// quoted, quotes and backslashes are escaped, a line break becomes a space, and show is named in
// words.
void TestCommandLine::droppedCommandIsNamedOnOneLine_data()
{
    QTest::addColumn<AppCommand>("command");
    QTest::addColumn<QString>("line");
    const QString start = "tavrilon: too many commands waiting; dropped the oldest: ";
    QTest::newRow("empty search") << AppCommand::search("", std::nullopt)
                                  << start + "--search \"\"";
    QTest::newRow("search in a profile") << AppCommand::search("used cars", QString("NEWS"))
                                         << start + "--search \"used cars\" --profile \"NEWS\"";
    QTest::newRow("quotes and a line break")
        << AppCommand::search("say \"hi\"\nnow\\", std::nullopt)
        << start + "--search \"say \\\"hi\\\" now\\\\\"";
    QTest::newRow("clipboard") << AppCommand::searchClipboard() << start + "--search-clipboard";
    QTest::newRow("set") << AppCommand::openSet("My News") << start + "--open-set \"My News\"";
    QTest::newRow("show") << AppCommand::show() << start + "(show the window)";
}

void TestCommandLine::droppedCommandIsNamedOnOneLine()
{
    QFETCH(AppCommand, command);
    QFETCH(QString, line);
    QCOMPARE(CommandQueue::droppedLine(command), line);
}

// Rows give the platform asked for, DISPLAY and WAYLAND_DISPLAY. Without either variable, start is
// refused for the default platform, for xcb and for a list of platforms, but not for offscreen.
void TestCommandLine::startNeedsADisplay_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<bool>("refused");
    QTest::newRow("nothing set") << "" << "" << "" << true;
    QTest::newRow("X11") << "" << ":0" << "" << false;
    QTest::newRow("Wayland") << "" << "" << "wayland-0" << false;
    QTest::newRow("xcb asked for, no display") << "xcb" << "" << "" << true;
    QTest::newRow("either, no display") << "wayland;xcb" << "" << "" << true;
    QTest::newRow("offscreen needs none") << "offscreen" << "" << "" << false;
}

void TestCommandLine::startNeedsADisplay()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(bool, refused);
    // An empty string lets start go on; otherwise the result is the single error line.
    QCOMPARE(DisplayCheck::problem(platform, display, wayland),
             refused ? QString("tavrilon: no display to show the window on (DISPLAY or "
                               "WAYLAND_DISPLAY is not set)")
                     : QString());
}

// Plain paths appear unquoted. A path with a space or shell characters is put in double quotes,
// with $ and " escaped by backslashes. The clipboard option follows.
void TestCommandLine::hotKeyHintNamesTheWholeCommand_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("command");
    QTest::newRow("built") << "/home/me/tavrilon/build/tavrilon"
                           << "/home/me/tavrilon/build/tavrilon --search-clipboard";
    QTest::newRow("installed") << "/usr/bin/tavrilon" << "/usr/bin/tavrilon --search-clipboard";
    QTest::newRow("a space in the path")
        << "/home/me/My Programs/tavrilon" << "\"/home/me/My Programs/tavrilon\" --search-clipboard";
    QTest::newRow("shell characters")
        << "/opt/a$b\"c/tavrilon" << "\"/opt/a\\$b\\\"c/tavrilon\" --search-clipboard";
}

void TestCommandLine::hotKeyHintNamesTheWholeCommand()
{
    QFETCH(QString, executable);
    QFETCH(QString, command);
    QCOMPARE(HotKeyHint::text(executable),
             "Global hot key unavailable here: bind Ctrl+Shift+F12 to '" + command +
                 "' in your desktop's keyboard settings.");
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
