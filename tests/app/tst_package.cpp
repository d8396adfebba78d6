// The Debian package as a user gets it: made with CPack from this build, unpacked into a
// temporary root, and its program started with a fresh home under the test's X server.
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace
{

struct Result {
    int exitCode = -1;
    QByteArray out, err;
};

Result run(const QString& program, const QStringList& arguments, int timeoutMs = 60000,
           const QString& folder = QString())
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
    if (!p.waitForStarted(30000))
        return {};
    p.waitForFinished(timeoutMs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Every file under folder with its contents.
QMap<QString, QByteArray> tree(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

// The main window (not the splash, which has the same title), once it is mapped.
QString mainWindow(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const Result found =
            run("xdotool", {"search", "--onlyvisible", "--name", "^Tavrilon 2000$"});
        for (const QByteArray& id : found.out.split('\n')) {
            if (id.isEmpty())
                continue;
            const Result geometry = run("xdotool", {"getwindowgeometry", QString::fromLatin1(id)});
            if (geometry.out.contains("Geometry: 1045x836"))
                return QString::fromLatin1(id);
        }
        QTest::qWait(200);
    }
    return {};
}

// Whether a process has children: the program's browser engine starts its helper processes when
// the first browser view is made, and the main window is made anew for that view.
bool hasChildren(qint64 pid)
{
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const QByteArray stat = readFile("/proc/" + entry + "/stat");
        // pid (name) state ppid ...: the name may hold spaces, so count from its end.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            return true;
    }
    return false;
}

const QByteArray CodebergOff = "\"DEVELOPER\",\"Code\",\"Codeberg\","
                               "\"https://codeberg.org/explore/repos?q=+\",\"False\",\"False\",";
const QByteArray CodebergOn = "\"DEVELOPER\",\"Code\",\"Codeberg\","
                              "\"https://codeberg.org/explore/repos?q=+\",\"False\",\"True\",";

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void packageInstallsAndKeepsEachUsersCatalogue();
};

void TestPackage::packageInstallsAndKeepsEachUsersCatalogue()
{
    const QString build = qEnvironmentVariable("TAVRILON_BUILD_DIR");
    const QString source = qEnvironmentVariable("TAVRILON_SOURCE_DIR");
    QTemporaryDir work;

    // The package, with the dependencies dpkg-shlibdeps found.
    Result r =
        run(qEnvironmentVariable("CPACK_COMMAND"),
            {"-G", "DEB", "-B", work.filePath("package"), "--config", build + "/CPackConfig.cmake"},
            300000, build);
    QVERIFY2(r.exitCode == 0, (r.out + r.err).constData());
    const QStringList debs = QDir(work.filePath("package")).entryList({"*.deb"}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    QVERIFY2(debs[0].startsWith("tavrilon_1.70.0.1539_"), qPrintable(debs[0]));
    const QString deb = work.filePath("package/" + debs[0]);
    r = run("dpkg-deb", {"--field", deb, "Package", "Version", "Depends"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith("Package: tavrilon\nVersion: 1.70.0.1539\nDepends: "));
    for (const char* library : {"libqt6webenginewidgets6", "libqt6multimedia6", "libxcb-keysyms1"})
        QVERIFY2(r.out.contains(library), r.out.constData());
    // The copyright notice and the changelog every Debian package carries.
    r = run("dpkg-deb", {"--contents", deb});
    QCOMPARE(r.exitCode, 0);
    for (const char* doc :
         {" ./usr/share/doc/tavrilon/copyright\n", " ./usr/share/doc/tavrilon/changelog.gz\n"})
        QVERIFY2(r.out.contains(doc), r.out.constData());

    // Unpacked as dpkg would install it, below a temporary root.
    const QString root = work.filePath("root");
    r = run("dpkg", {"-x", deb, root});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QString shippedCatalogue = root + "/usr/share/tavrilon/engines.dat";
    QCOMPARE(readFile(shippedCatalogue), readFile(source + "/data/engines.dat"));
    QVERIFY(readFile(shippedCatalogue).contains(CodebergOff));
    const QMap<QString, QByteArray> installed = tree(root);
    QVERIFY(installed.contains("usr/bin/tavrilon"));

    // The installed program with a fresh home: no settings, no program folder, no tray.
    const QString home = work.filePath("home");
    const QString userFolder = home + "/data/tavrilon";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    // A runtime folder of its own, so no other copy on this machine takes the start over.
    QVERIFY(QDir().mkpath(home + "/runtime"));
    QVERIFY(QFile::setPermissions(home + "/runtime", QFileDevice::ReadOwner |
                                                         QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner));
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    // A launcher entry that an earlier start of the installed program wrote for itself.
    const QByteArray installedEntry = readFile(root + "/usr/share/applications/tavrilon.desktop");
    QVERIFY(installedEntry.contains("\nExec=/usr/bin/tavrilon\nIcon=tavrilon\n"));
    QByteArray earlierLauncher = installedEntry;
    earlierLauncher.replace("Exec=/usr/bin/tavrilon",
                            "Exec=" + root.toUtf8() + "/usr/bin/tavrilon");
    QVERIFY(QDir().mkpath(home + "/data/applications"));
    writeFile(home + "/data/applications/tavrilon.desktop", earlierLauncher);
    QProcess tavrilon;
    const auto stop = qScopeGuard([&tavrilon] {
        tavrilon.kill();
        tavrilon.waitForFinished();
    });
    tavrilon.setProcessEnvironment(env);
    tavrilon.setProcessChannelMode(QProcess::ForwardedChannels);
    tavrilon.start(root + "/usr/bin/tavrilon", {});
    QVERIFY(tavrilon.waitForStarted());
    QVERIFY2(!mainWindow(60000).isEmpty(), "the main window never showed");
    QTRY_VERIFY_WITH_TIMEOUT(hasChildren(tavrilon.processId()), 60000);

    // The user's program folder is made and seeded from the shipped copies.
    for (const char* name :
         {"engines.dat", "sitespub.inf", "setspub.inf", "tavrilon.svg", "tavrilon-help.html"})
        QCOMPARE(readFile(userFolder + "/" + name), readFile(source + "/data/" + name));
    // Installed, the package's entry is the launcher: the program writes none of its own, and
    // the one it wrote earlier is gone, so that removing the package leaves no dead entry.
    QCOMPARE(QDir(home + "/data/applications").entryList(QDir::Files | QDir::Hidden),
             QStringList());

    // Tick the first engine of the first category of the first profile (Codeberg, off). The keys
    // reach the same row whatever was unfolded before: "+" unfolds and leaves an open row open.
    bool ticked = false;
    for (int attempt = 0; attempt < 5 && !ticked; ++attempt) {
        // Should the window be made anew on the way, what was sent to the old one is lost: then
        // everything starts again.
        const QString window = mainWindow(30000);
        QVERIFY2(!window.isEmpty(), "the main window went away");
        if (run("xdotool", {"windowfocus", "--sync", window}).exitCode != 0 ||
            run("xdotool", {"getwindowfocus"}).out.trimmed() != window.toLatin1() ||
            run("xdotool", {"mousemove", "--window", window, "250", "200", "click", "1"})
                    .exitCode != 0)
            continue;
        for (const char* key : {"Home", "KP_Add", "Down", "KP_Add", "Down"})
            QCOMPARE(run("xdotool", {"key", key}).exitCode, 0);
        if (mainWindow(1000) != window ||
            run("xdotool", {"getwindowfocus"}).out.trimmed() != window.toLatin1())
            continue;
        QCOMPARE(run("xdotool", {"key", "space"}).exitCode, 0);
        ticked = QTest::qWaitFor(
            [&] { return readFile(userFolder + "/engines.dat").contains(CodebergOn); }, 20000);
    }
    QVERIFY(ticked);
    QVERIFY(!readFile(userFolder + "/engines.dat").contains(CodebergOff));

    tavrilon.terminate();
    QVERIFY(tavrilon.waitForFinished(30000));
    QCOMPARE(tavrilon.exitCode(), 0);

    // The tables went to the user's folder; the installed files are as the package left them.
    QVERIFY(readFile(userFolder + "/engpriv.qmt").startsWith("TPF0"));
    QVERIFY(readFile(userFolder + "/setspriv.qmt").startsWith("TPF0"));
    QVERIFY(readFile(userFolder + "/engines.dat").contains(CodebergOn));
    QCOMPARE(readFile(shippedCatalogue), readFile(source + "/data/engines.dat"));
    QCOMPARE(tree(root).keys(), installed.keys());
    QVERIFY(tree(root) == installed);
}

QTEST_MAIN(TestPackage)
#include "tst_package.moc"
