/*
 * Unit tests for the launcher-entry code and the memory figures, run without a GUI. DesktopEntry
 * is tested as pure text functions: filling the template, escaping Exec and string values, reading
 * the program back out of an Exec value, and recognising an unchanged template. The launcher tests
 * call RegisterIEButton and UpdateLauncherEntry against a throwaway home from TestHome.
 * ProgramFolder points at a temporary folder, so the written Icon path is known in advance.
 * MemoryStatus is fed hand-written text in the layout of the kernel's memory files, then checked
 * once against the live process.
 */
#include "platform/ProgramFolder.h"
#include "shell/DesktopEntry.h"
#include "shell/LauncherEntry.h"
#include "shell/MemoryStatus.h"
#include "support/TestFiles.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Each test gets a fresh home and program folder from init(). cleanup() only lifts the
// ProgramFolder override; the folders themselves go when the next init() replaces them or the
// object is destroyed.
class TestShell : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void filledTemplate();
    void execValue_data();
    void execValue();
    void stringValue_data();
    void stringValue();
    void launcherEntryWrittenAndRewrittenIdentically();
    void launcherEntrySilentlySkipped();
    void execProgram_data();
    void execProgram();
    void filledTemplateRecognised_data();
    void filledTemplateRecognised();
    void launcherEntryByLayout_data();
    void launcherEntryByLayout();
    void physicalMemory_data();
    void physicalMemory();
    void virtualMemory_data();
    void virtualMemory();
    void memoryLabels();
    void memoryOfThisProcess();

private:
    // The entry path every launcher test expects, under the data folder of the test home.
    QString entryPath() const { return m_home->filePath("data/applications/tavrilon.desktop"); }
    // Executables of three copies of the program: the installed one, a build folder's, and one
    // whose folder was deleted.
    QString installedExe() const { return m_home->filePath("root/usr/bin/tavrilon"); }
    QString buildExe() const { return m_home->filePath("src/build/tavrilon"); }
    // No test ever creates this file, so an entry naming it points at a program that does not
    // exist; the space in its folder name makes its Exec value quoted.
    QString goneExe() const { return m_home->filePath("old build/tavrilon"); }

    // Replaced in each init(), which drops the previous test's home.
    std::unique_ptr<TestHome> m_home;
    // Temporary folder that ProgramFolder reports as the program's own; icon paths written into
    // entries are built from it.
    std::unique_ptr<QTemporaryDir> m_program;
};

void TestShell::init()
{
    m_home = std::make_unique<TestHome>();
    m_program = std::make_unique<QTemporaryDir>();
    // Overriding the program folder makes the written Icon line point into m_program, which the
    // launcher tests compare against.
    ProgramFolder::setOverride(m_program->path());
}

void TestShell::cleanup()
{
    // An empty path lifts the override, so later code sees the real program folder again.
    ProgramFolder::setOverride({});
}

void TestShell::filledTemplate()
{
    const QByteArray expected = "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Version=1.0\n"
                                "Name=Tavrilon 2000\n"
                                "GenericName=Multi-Engine Web Search\n"
                                "Comment=Search many web search engines at once and see every "
                                "answer side by side\n"
                                "Exec=/opt/tavrilon/tavrilon\n"
                                "Icon=/opt/tavrilon/tavrilon.svg\n"
                                "Terminal=false\n"
                                "Categories=Network;WebBrowser;Qt;\n"
                                "Keywords=search;engines;metasearch;web;clipboard;\n"
                                "StartupNotify=true\n";
    // Exec and Icon are passed in their final form; everything else in the entry is fixed text.
    QCOMPARE(DesktopEntry::filled("/opt/tavrilon/tavrilon", "/opt/tavrilon/tavrilon.svg"),
             expected);
}

void TestShell::execValue_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("value");
    // A path without reserved characters is written as it is, while a space, semicolon, dollar,
    // quote, backslash or newline makes it quoted. A percent is doubled whether or not the path is
    // quoted.
    QTest::newRow("plain") << "/usr/bin/tavrilon"
                           << "/usr/bin/tavrilon";
    QTest::newRow("space") << "/home/a b/tavrilon"
                           << "\"/home/a b/tavrilon\"";
    QTest::newRow("percent") << "/x/100%/tavrilon"
                             << "/x/100%%/tavrilon";
    // The dollar becomes \$ and the quote \". String escaping then turns each single backslash
    // into two, giving "/x/\\$HOME\\"/t" inside the outer quotes. Likewise /x\y/t ends with four
    // backslashes.
    QTest::newRow("dollar and quote") << "/x/$HOME\"/t"
                                      << "\"/x/\\\\$HOME\\\\\"/t\"";
    QTest::newRow("backslash") << "/x\\y/t"
                               << "\"/x\\\\\\\\y/t\"";
    QTest::newRow("semicolon") << "/x;rm/t"
                               << "\"/x;rm/t\"";
    // The newline is written as the two characters \n, so the path stays on the Exec line instead
    // of starting a Name= line of its own.
    QTest::newRow("newline") << "/x\nName=evil/t"
                             << "\"/x\\nName=evil/t\"";
}

void TestShell::execValue()
{
    QFETCH(QString, path);
    QFETCH(QString, value);
    QCOMPARE(DesktopEntry::execValue(path), value);
}

void TestShell::stringValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    // String escaping only: a backslash, newline and tab become \\, \n and \t, and a leading space
    // becomes \s; plain text passes unchanged.
    QTest::newRow("plain") << "/a/b.svg"
                           << "/a/b.svg";
    QTest::newRow("newline") << "/a\nExec=x"
                             << "/a\\nExec=x";
    QTest::newRow("backslash and tab") << "a\\b\tc"
                                       << "a\\\\b\\tc";
    QTest::newRow("leading space") << " a"
                                   << "\\sa";
}

void TestShell::stringValue()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QCOMPARE(DesktopEntry::stringValue(text), value);
}

void TestShell::launcherEntryWrittenAndRewrittenIdentically()
{
    const QString path = m_home->filePath("data/applications/tavrilon.desktop");
    // The entry path is derived from the test home's data folder, so it must equal the one built
    // by hand above.
    QCOMPARE(LauncherEntryPath(), path);
    // Writes the filled template for the running test executable and the overridden program
    // folder.
    RegisterIEButton();
    const QByteArray first = readFile(path);
    QVERIFY2(first.contains("\nName=Tavrilon 2000\n"), first.constData());
    // The test runs from a folder without reserved characters, so Exec is the path as it is.
    QVERIFY2(first.contains("\nExec=" + QCoreApplication::applicationFilePath().toUtf8() + "\n"),
             first.constData());
    // Icon is the SVG in the overridden program folder, not the one beside the executable.
    QVERIFY2(first.contains("\nIcon=" + m_program->path().toUtf8() + "/tavrilon.svg\n"),
             first.constData());

    // Changed by hand, then the next start: the same content again.
    writeFile(path, "[Desktop Entry]\nName=Other\n");
    // A hand-edited file is overwritten with the filled template, and a second run leaves the
    // bytes unchanged.
    RegisterIEButton();
    QCOMPARE(readFile(path), first);
    RegisterIEButton();
    QCOMPARE(readFile(path), first);
    // Only the entry remains in the folder, hidden files included, so writing leaves no temporary
    // or backup file behind.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"tavrilon.desktop"});
}

void TestShell::launcherEntrySilentlySkipped()
{
    // A file where the applications folder belongs: nothing is written, nothing is thrown.
    QVERIFY(QDir().mkpath(m_home->filePath("data")));
    writeFile(m_home->filePath("data/applications"), "file");
    RegisterIEButton();
    // The blocking file is left byte for byte as it was.
    QCOMPARE(readFile(m_home->filePath("data/applications")), QByteArray("file"));
}

// The desktop entry as the template makes it, written out by hand.
static QByteArray entryText(const QByteArray& exec, const QByteArray& icon)
{
    // Must stay identical to DesktopEntry::filled's output apart from Exec and Icon, or the
    // recognition and layout tests compare against the wrong bytes.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=Tavrilon 2000\n"
           "GenericName=Multi-Engine Web Search\n"
           "Comment=Search many web search engines at once and see every answer side by side\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=" +
           icon +
           "\n"
           "Terminal=false\n"
           "Categories=Network;WebBrowser;Qt;\n"
           "Keywords=search;engines;metasearch;web;clipboard;\n"
           "StartupNotify=true\n";
}

void TestShell::execProgram_data()
{
    // Every Exec value the program writes reads back as the path it was made from.
    execValue_data();
    // Arguments after the program are dropped, and so is %u after a quoted path; only the program
    // path is returned.
    QTest::newRow("with arguments") << "/usr/bin/tavrilon"
                                    << "/usr/bin/tavrilon --search-clipboard";
    QTest::newRow("quoted with arguments") << "/a b/t"
                                           << "\"/a b/t\" %u";
}

void TestShell::execProgram()
{
    QFETCH(QString, path);
    QFETCH(QString, value);
    // Each Exec value is wrapped in a full entry, so execProgram must also find the Exec line
    // among the others.
    QCOMPARE(DesktopEntry::execProgram(entryText(value.toUtf8(), "tavrilon")), path);
}

void TestShell::filledTemplateRecognised_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("recognised");
    // Any Exec and Icon, quoted or not, are accepted, but any other difference (an extra line, an
    // extra argument, another Name) or an empty file means the entry is not the program's
    // template.
    QTest::newRow("installed") << entryText("/usr/bin/tavrilon", "tavrilon") << true;
    QTest::newRow("build folder with a space")
        << entryText("\"/home/a b/build/tavrilon\"", "/home/a b/build/tavrilon.svg") << true;
    QTest::newRow("a line added") << entryText("/usr/bin/tavrilon", "tavrilon") + "NoDisplay=true\n"
                                  << false;
    QTest::newRow("an argument added")
        << entryText("/usr/bin/tavrilon --search-clipboard", "tavrilon") << false;
    QTest::newRow("renamed") << QByteArray(entryText("/usr/bin/tavrilon", "tavrilon"))
                                    .replace("Name=Tavrilon 2000", "Name=My Search")
                             << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestShell::filledTemplateRecognised()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, recognised);
    QCOMPARE(DesktopEntry::isFilledTemplate(entry), recognised);
}

void TestShell::launcherEntryByLayout_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("before");
    // An installed copy removes a template entry that names the installed program or a vanished
    // copy, and leaves an entry for a live build folder or a hand-made one alone. A build-folder
    // copy replaces any template entry and writes one where there was none.
    QTest::addColumn<QString>("after");
    // before: the entry found at start. after: "none", "unchanged", or "this copy's".
    QTest::newRow("installed, no entry") << true << "none"
                                         << "none";
    QTest::newRow("installed, written for the installed program") << true << "installed program"
                                                                  << "none";
    QTest::newRow("installed, written for a copy that is gone") << true << "gone copy"
                                                                << "none";
    QTest::newRow("installed, written for a build folder") << true << "build folder"
                                                           << "unchanged";
    QTest::newRow("installed, the user's own entry") << true << "user's own"
                                                     << "unchanged";
    QTest::newRow("build folder, no entry") << false << "none"
                                            << "this copy's";
    QTest::newRow("build folder, written for a copy that is gone") << false << "gone copy"
                                                                   << "this copy's";
    QTest::newRow("build folder, written for the installed program") << false << "installed program"
                                                                     << "this copy's";
}

void TestShell::launcherEntryByLayout()
{
    QFETCH(bool, installed);
    QFETCH(QString, before);
    QFETCH(QString, after);
    // Both executables exist and are executable while goneExe is never created, so the code under
    // test can tell live targets from missing ones.
    for (const QString& exe : {installedExe(), buildExe()}) {
        QVERIFY(QDir().mkpath(QFileInfo(exe).absolutePath()));
        writeFile(exe, "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QByteArray entry;
    // The user's own entry is the template with an argument added, which isFilledTemplate rejects,
    // so it counts as hand-made.
    if (before == "installed program")
        entry = entryText(installedExe().toUtf8(), "tavrilon");
    else if (before == "gone copy")
        entry = entryText("\"" + goneExe().toUtf8() + "\"", goneExe().toUtf8() + ".svg");
    else if (before == "build folder")
        entry = entryText(buildExe().toUtf8(), m_home->filePath("src/build/tavrilon.svg").toUtf8());
    else if (before == "user's own")
        entry = entryText(installedExe().toUtf8() + " --search-clipboard", "tavrilon");
    // For "none" no file is written, and the applications folder may not exist at all.
    if (!entry.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(entryPath()).absolutePath()));
        writeFile(entryPath(), entry);
    }

    // The second argument says whether this copy counts as installed; the first is the copy's
    // executable.
    UpdateLauncherEntry(installed ? installedExe() : buildExe(), installed);

    // QVERIFY2 prints a leftover entry's text when the file should have gone. For "this copy's",
    // Exec is the build executable but Icon comes from m_program, the overridden program folder.
    if (after == "none")
        QVERIFY2(!QFile::exists(entryPath()), readFile(entryPath()).constData());
    else if (after == "unchanged")
        QCOMPARE(readFile(entryPath()), entry);
    else
        QCOMPARE(readFile(entryPath()),
                 entryText(buildExe().toUtf8(), m_program->filePath("tavrilon.svg").toUtf8()));
}

void TestShell::physicalMemory_data()
{
    QTest::addColumn<QByteArray>("meminfo");
    QTest::addColumn<qint64>("kb");
    // Only the MemAvailable figure counts; MemTotal, MemFree and Buffers are ignored.
    QTest::newRow("usual") << QByteArray("MemTotal:       16314640 kB\n"
                                         "MemFree:         1234567 kB\n"
                                         "MemAvailable:    9876543 kB\n"
                                         "Buffers:          123456 kB\n")
                           << qint64(9876543);
    QTest::newRow("first line") << QByteArray("MemAvailable: 42 kB\n") << qint64(42);
    // -1 marks that there is no figure: the line is missing, its value is not a number, or the
    // input is empty.
    QTest::newRow("missing") << QByteArray("MemTotal: 1 kB\nMemFree: 1 kB\n") << qint64(-1);
    QTest::newRow("garbage") << QByteArray("MemAvailable: lots\n") << qint64(-1);
    QTest::newRow("empty") << QByteArray() << qint64(-1);
}

void TestShell::physicalMemory()
{
    QFETCH(QByteArray, meminfo);
    QFETCH(qint64, kb);
    QCOMPARE(MemoryStatus::physicalAvailableKB(meminfo), kb);
}

void TestShell::virtualMemory_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<quint64>("limit");
    QTest::addColumn<qint64>("kb");
    const QByteArray status = "Name:\ttavrilon\nVmPeak:\t  900000 kB\nVmSize:\t  800000 kB\n";
    // The result is the limit in KB minus VmSize: 140737488355328 / 1024 = 137438953472, and less
    // 800000 that gives 137438153472. VmPeak is ignored.
    QTest::newRow("47-bit space") << status << quint64(140737488355328) << qint64(137438153472);
    // 1073741824 / 1024 = 1048576, and less 800000 that gives 248576.
    QTest::newRow("1 GiB limit") << status << quint64(1073741824) << qint64(248576);
    // 1024 KB less 800000 would be negative, so the result is clamped to 0.
    QTest::newRow("limit below use") << status << quint64(1024 * 1024) << qint64(0);
    // Without a VmSize line the result is -1, whatever the limit.
    QTest::newRow("no VmSize") << QByteArray("Name:\tx\n") << quint64(1073741824) << qint64(-1);
}

void TestShell::virtualMemory()
{
    QFETCH(QByteArray, status);
    QFETCH(quint64, limit);
    QFETCH(qint64, kb);
    QCOMPARE(MemoryStatus::virtualAvailableKB(status, limit), kb);
}

void TestShell::memoryLabels()
{
    // Labels print the KB figure as a plain integer, without digit grouping.
    QCOMPARE(MemoryStatus::physicalLabel(9876543),
             QString("Physical Memory Available: 9876543 KB"));
    QCOMPARE(MemoryStatus::virtualLabel(137438153472),
             QString("Virtual Memory Available: 137438153472 KB"));
}

void TestShell::memoryOfThisProcess()
{
    // The no-argument overloads read the live system, so only a positive result can be checked.
    QVERIFY(MemoryStatus::physicalAvailableKB() > 0);
    QVERIFY(MemoryStatus::virtualAvailableKB() > 0);
}

// A QCoreApplication is enough, as nothing here shows a window.
QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
