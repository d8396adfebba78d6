// What `cmake --install` puts under a prefix, checked with the desktop's own validators.
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace
{

// Outcome of one child process. exitCode stays -1 when the process could not start or did not end
// normally, so a check against 0 fails on a crash instead of passing.
struct Result {
    int exitCode = -1;
    QByteArray out, err;
};

// Runs a program to its end. It feeds input on standard input and then closes that channel, so a
// tool that reads standard input (groff here) sees end of file and finishes. It waits up to 30 s
// for the start and 120 s for the end. A program that never starts gives the default Result, with
// empty output and exitCode -1.
Result run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(30000))
        return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Width and height from a PNG file's header chunk.
QSize pngSize(const QByteArray& png)
{
    // The first chunk's four-byte length and four-byte type follow the eight-byte signature, so
    // the type sits at offset 12. The IHDR data begins at 16 with width and then height, each a
    // big-endian 32-bit value, so 24 bytes is the least that holds both. Any other input yields an
    // invalid QSize, which never equals a real icon size.
    if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR")
        return {};
    return QSize(int(qFromBigEndian<quint32>(png.constData() + 16)),
                 int(qFromBigEndian<quint32>(png.constData() + 20)));
}

} // namespace

// Installs the build once into a temporary prefix, and each slot then inspects the installed tree.
// Every slot depends on initTestCase having succeeded.
class TestInstall : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void installsEveryPart();
    void desktopEntry();
    void copyrightAndChangelog();
    void validatorsPass();
    void iconSizes_data();
    void iconSizes();
    void manPages_data();
    void manPages();

private:
    // Paths are given relative to the usr folder, because the install prefix is the temporary
    // folder's usr.
    QString installed(const QString& name) const { return m_prefix.filePath("usr/" + name); }
    // The temporary folder is removed with its contents when the test object goes, so each run
    // starts from an empty prefix.
    QTemporaryDir m_prefix;
};

void TestInstall::initTestCase()
{
    // CMAKE_COMMAND and TAVRILON_BUILD_DIR must come from the environment. If either is unset the
    // install fails, and its stderr becomes the failure message.
    const Result r = run(qEnvironmentVariable("CMAKE_COMMAND"),
                         {"--install", qEnvironmentVariable("TAVRILON_BUILD_DIR"), "--prefix",
                          m_prefix.filePath("usr")});
    QVERIFY2(r.exitCode == 0, r.err.constData());
}

void TestInstall::installsEveryPart()
{
    QStringList files;
    // Hidden files are included, so a stray dot file under the prefix also breaks the comparison.
    QDirIterator it(m_prefix.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(m_prefix.path()).relativeFilePath(it.next());
    // QDirIterator's order depends on the file system, and sorting makes the comparison stable.
    // The sort is by string, so "128x128" comes before "16x16" in the expected list.
    files.sort();
    // The list is exact: an extra, missing or renamed file fails here. Slots run in declaration
    // order, so this runs before validatorsPass writes broken.metainfo.xml into the prefix.
    QCOMPARE(files, QStringList({
                        "usr/bin/tavrilon",
                        "usr/bin/tavrilon-catalogue",
                        "usr/share/applications/tavrilon.desktop",
                        "usr/share/doc/tavrilon/changelog.gz",
                        "usr/share/doc/tavrilon/copyright",
                        "usr/share/icons/hicolor/128x128/apps/tavrilon.png",
                        "usr/share/icons/hicolor/16x16/apps/tavrilon.png",
                        "usr/share/icons/hicolor/22x22/apps/tavrilon.png",
                        "usr/share/icons/hicolor/24x24/apps/tavrilon.png",
                        "usr/share/icons/hicolor/256x256/apps/tavrilon.png",
                        "usr/share/icons/hicolor/32x32/apps/tavrilon.png",
                        "usr/share/icons/hicolor/48x48/apps/tavrilon.png",
                        "usr/share/icons/hicolor/64x64/apps/tavrilon.png",
                        "usr/share/icons/hicolor/scalable/apps/tavrilon.svg",
                        "usr/share/man/man1/tavrilon-catalogue.1.gz",
                        "usr/share/man/man1/tavrilon.1.gz",
                        "usr/share/metainfo/org.halvoran.tavrilon.metainfo.xml",
                        "usr/share/tavrilon/engines.dat",
                        "usr/share/tavrilon/setspub.inf",
                        "usr/share/tavrilon/sitespub.inf",
                        "usr/share/tavrilon/tavrilon-help.html",
                        "usr/share/tavrilon/tavrilon.svg",
                    }));
    // The install must keep the executable bit on both programs.
    QVERIFY(QFileInfo(installed("bin/tavrilon")).isExecutable());
    QVERIFY(QFileInfo(installed("bin/tavrilon-catalogue")).isExecutable());
    // The shipped data is the repository's, not the build folder's working copy.
    const QString source = qEnvironmentVariable("TAVRILON_SOURCE_DIR") + "/data/";
    // Each data file is compared byte for byte with the source tree's data folder, which
    // TAVRILON_SOURCE_DIR must name.
    for (const char* name :
         {"engines.dat", "sitespub.inf", "setspub.inf", "tavrilon.svg", "tavrilon-help.html"})
        QCOMPARE(readFile(installed(QString("share/tavrilon/") + name)), readFile(source + name));
}

void TestInstall::desktopEntry()
{
    // The expected Exec line holds the absolute path under this test's prefix, so the entry must
    // be written for the prefix given at install time, not copied as is.
    QCOMPARE(readFile(installed("share/applications/tavrilon.desktop")),
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Version=1.0\n"
             "Name=Tavrilon 2000\n"
             "GenericName=Multi-Engine Web Search\n"
             "Comment=Search many web search engines at once and see every answer side by side\n"
             "Exec=" +
                 m_prefix.path().toUtf8() +
                 "/usr/bin/tavrilon\n"
                 "Icon=tavrilon\n"
                 "Terminal=false\n"
                 "Categories=Network;WebBrowser;Qt;\n"
                 "Keywords=search;engines;metasearch;web;clipboard;\n"
                 "StartupNotify=true\n");
}

void TestInstall::copyrightAndChangelog()
{
    // Debian's machine-readable copyright format: a header paragraph, then one for all files.
    const QByteArray copyright = readFile(installed("share/doc/tavrilon/copyright"));
    // On failure the whole file is printed, so the differing header can be seen.
    QVERIFY2(
        copyright.startsWith("Format: "
                             "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
                             "\nUpstream-Name: Tavrilon 2000\n"),
        copyright.constData());
    // The blank line before "Files:" marks the start of the second paragraph.
    QVERIFY2(copyright.contains("\n\nFiles: *\nCopyright: 2026 Halvoran\nLicense: "),
             copyright.constData());

    // The changelog, compressed, in the format dpkg reads.
    const Result unpacked = run("gzip", {"-dc", installed("share/doc/tavrilon/changelog.gz")});
    // A nonzero gzip status means the file is not valid gzip data.
    QCOMPARE(unpacked.exitCode, 0);
    QVERIFY2(unpacked.out.startsWith("tavrilon (1.70.0.1539) unstable; urgency=medium\n\n  * "),
             unpacked.out.constData());
    // dpkg-parsechangelog is given a plain file, so the decompressed text is first written into a
    // temporary folder.
    QTemporaryDir dir;
    writeFile(dir.filePath("changelog"), unpacked.out);
    const Result parsed = run("dpkg-parsechangelog", {"-l", dir.filePath("changelog")});
    QVERIFY2(parsed.exitCode == 0, parsed.err.constData());
    QVERIFY2(parsed.out.startsWith("Source: tavrilon\nVersion: 1.70.0.1539\n"
                                   "Distribution: unstable\nUrgency: medium\n"
                                   "Maintainer: Halvoran <tavrilon@halvoran.example.org>\n"),
             parsed.out.constData());
    // Any warning on stderr fails the test, not only a nonzero exit.
    QCOMPARE(parsed.err, QByteArray());
}

void TestInstall::validatorsPass()
{
    Result r = run("desktop-file-validate", {installed("share/applications/tavrilon.desktop")});
    QCOMPARE(r.exitCode, 0);
    // desktop-file-validate can print hints and warnings while still exiting with 0, so empty
    // output is required as well.
    QCOMPARE(r.out + r.err, QByteArray());

    const QString metainfo = installed("share/metainfo/org.halvoran.tavrilon.metainfo.xml");
    // --no-net keeps the validation from reaching the network.
    r = run("appstreamcli", {"validate", "--no-net", "--pedantic", metainfo});
    QVERIFY2(r.exitCode == 0, (r.out + r.err).constData());
    const QByteArray text = readFile(metainfo);
    // The id, the launchable desktop file and the release version must match the installed desktop
    // entry and the changelog version checked above.
    QVERIFY(text.contains("<id>org.halvoran.tavrilon</id>"));
    QVERIFY(text.contains("<launchable type=\"desktop-id\">tavrilon.desktop</launchable>"));
    QVERIFY(text.contains("<release version=\"1.70.0.1539\""));

    // The validator is not one that passes everything.
    writeFile(m_prefix.filePath("broken.metainfo.xml"),
              "<?xml version=\"1.0\"?><component type=\"desktop-application\"></component>\n");
    // This runs without --pedantic, so even plain validation has to reject a component that lacks
    // its required elements.
    r = run("appstreamcli", {"validate", "--no-net", m_prefix.filePath("broken.metainfo.xml")});
    QVERIFY(r.exitCode != 0);
}

void TestInstall::iconSizes_data()
{
    // One row per hicolor size, each row named by its number.
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void TestInstall::iconSizes()
{
    QFETCH(int, size);
    const QString png =
        installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/tavrilon.png").arg(size));
    // Only the header is read. A missing file gives empty data and so an invalid size, which fails
    // the comparison.
    QCOMPARE(pngSize(readFile(png)), QSize(size, size));
}

void TestInstall::manPages_data()
{
    // Each row names a page and the texts its rendered form must contain.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("mentions");
    QTest::newRow("tavrilon")
        << "tavrilon"
        << QStringList{"-h, --help",          "-v, --version",  "--search-clipboard",
                       "--search TEXT",       "--profile NAME", "--open-set NAME",
                       "--open URL",          "Ctrl+Shift+F12", "$XDG_DATA_HOME/tavrilon/",
                       "/usr/share/tavrilon/"};
    QTest::newRow("tavrilon-catalogue")
        << "tavrilon-catalogue"
        << QStringList{"tavrilon-catalogue check [--sets] FILE...",
                       "tavrilon-catalogue dump [--sets] FILE",
                       "tavrilon-catalogue convert [--sets] IN OUT", "sites*.inf", "sets*.inf"};
}

void TestInstall::manPages()
{
    QFETCH(QString, page);
    QFETCH(QStringList, mentions);
    // A missing page makes gzip exit with an error status, which fails the next check.
    const Result unpacked = run("gzip", {"-dc", installed("share/man/man1/" + page + ".1.gz")});
    QCOMPARE(unpacked.exitCode, 0);
    // The .TH macro takes the page name in capitals with each hyphen escaped, then section 1. For
    // example, "tavrilon-catalogue" must begin with ".TH TAVRILON\-CATALOGUE 1 ".
    QVERIFY(unpacked.out.startsWith(".TH " + page.toUpper().replace("-", "\\-").toUtf8() + " 1 "));
    // Rendered as man shows it, with every groff warning switched on.
    const Result rendered = run("groff", {"-man", "-Tascii", "-P-cbou", "-ww"}, unpacked.out);
    QCOMPARE(rendered.exitCode, 0);
    QCOMPARE(rendered.err, QByteArray());
    // simplified() folds line breaks and justification spaces into single spaces, so a mention
    // split across two output lines still matches.
    const QString text = QString::fromUtf8(rendered.out).simplified();
    for (const QString& mention : mentions)
        QVERIFY2(text.contains(mention), qPrintable(mention));
}

// No GUI application is created, because the test only runs processes and reads files.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
