// The command line and the message a second start hands to the running copy.
#include "app/AppCommand.h"
#include "app/CommandLine.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
    const CommandLine::Result result =
        CommandLine::parse(QStringList{"/usr/bin/tavrilon"} + arguments, "/tmp");
    QCOMPARE(result.outcome, CommandLine::Outcome::Run);
    QCOMPARE(result.exitCode(), 0);
    QCOMPARE(result.command.kind(), command.kind());
    QCOMPARE(result.command.text(), command.text());
    QCOMPARE(result.command.profile(), command.profile());
}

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
    QTest::newRow("profile alone") << QStringList{"--profile", "News"}
                                   << "tavrilon: Option 'profile' goes with 'search' only.";
    QTest::newRow("two commands")
        << QStringList{"--search", "x", "--open-set", "y"}
        << "tavrilon: Give only one of --search-clipboard, --search, --open-set and --open.";
    QTest::newRow("search twice") << QStringList{"--search", "x", "--search", "y"}
                                  << "tavrilon: Option 'search' given more than once.";
    QTest::newRow("stray argument")
        << QStringList{"used cars"} << "tavrilon: Unexpected argument 'used cars'.";
    QTest::newRow("script address")
        << QStringList{"--open", "javascript:alert(1)"}
        << "tavrilon: Cannot open 'javascript:alert(1)': only http, https and local files.";
    QTest::newRow("Qt's own options are not taken")
        << QStringList{"-platform", "xcb"} << "tavrilon: Unknown option 'platform'.";
}

void TestCommandLine::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    const CommandLine::Result result =
        CommandLine::parse(QStringList{"/opt/x/tavrilon"} + arguments, "/tmp");
    QCOMPARE(result.outcome, CommandLine::Outcome::UsageError);
    QCOMPARE(result.exitCode(), 2);
    const QStringList lines = result.output.split('\n');
    QCOMPARE(lines.value(0), firstLine);
    QCOMPARE(lines.value(1), QString("Usage: tavrilon [options]"));
    QVERIFY(result.output.contains("--search <TEXT>"));
}

void TestCommandLine::helpAndVersion()
{
    const CommandLine::Result help = CommandLine::parse({"tavrilon", "--help"}, "/tmp");
    QCOMPARE(help.outcome, CommandLine::Outcome::Help);
    QCOMPARE(help.exitCode(), 0);
    QVERIFY(help.output.startsWith("Usage: tavrilon [options]\n"));
    for (const char* option : {"--search-clipboard", "--search <TEXT>", "--profile <NAME>",
                               "--open-set <NAME>", "--open <URL>", "-v, --version"})
        QVERIFY2(help.output.contains(option), option);
    QVERIFY(!help.output.contains("--help-all"));
    QCOMPARE(CommandLine::parse({"tavrilon", "-h"}, "/tmp").outcome, CommandLine::Outcome::Help);

    const CommandLine::Result version = CommandLine::parse({"tavrilon", "--version"}, "/tmp");
    QCOMPARE(version.outcome, CommandLine::Outcome::Version);
    QCOMPARE(version.exitCode(), 0);
    QCOMPARE(version.output, QString("tavrilon 1.70.0.1539\n"));
}

void TestCommandLine::localFileBecomesAbsolute()
{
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

void TestCommandLine::messageRoundTrip_data()
{
    QTest::addColumn<AppCommand>("command");
    QTest::newRow("show") << AppCommand::show();
    QTest::newRow("clipboard") << AppCommand::searchClipboard();
    QTest::newRow("search") << AppCommand::search("a \"b\"\nc\\d é 😀", std::nullopt);
    QTest::newRow("search in profile") << AppCommand::search("x", QString(""));
    QTest::newRow("set") << AppCommand::openSet("Nachrichten");
    QTest::newRow("open") << AppCommand::open("file:///tmp/a.html");
}

void TestCommandLine::messageRoundTrip()
{
    QFETCH(AppCommand, command);
    const QByteArray message = command.toMessage();
    QVERIFY(!message.contains('\n'));
    const std::optional<AppCommand> back = AppCommand::fromMessage(message);
    QVERIFY(back.has_value());
    QVERIFY(*back == command);
}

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
    QTest::newRow("relative path")
        << QByteArray(R"({"version":1,"command":"open","text":"../etc/passwd"})");
    QByteArray huge = R"({"version":1,"command":"search","text":")";
    huge += QByteArray(64 * 1024, 'a') + "\"}";
    QTest::newRow("longer than 64 KiB") << huge;
}

void TestCommandLine::badMessagesAreRefused()
{
    QFETCH(QByteArray, message);
    QVERIFY(!AppCommand::fromMessage(message).has_value());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
