// Where the program keeps its data files: beside the executable or, installed, in a folder of the
// user's own that is seeded from the shipped copies.
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"
#include "platform/ShippedCopies.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Each test works inside a fresh temporary root, with shipped() standing for the installed data
// folder and program() for the per-user one; ShippedCopies(shipped(), program()).update() copies
// from the first to the second and returns the relative names it wrote, in the name order the
// tests expect.
class TestProgramFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void decide_data();
    void decide();
    void firstStartSeedsEveryShippedFile();
    void laterStartKeepsWhatTheUserChanged();
    void newPackageRefreshesTheMakersFiles();
    void missingFilesAreSeededAgain();
    void folderFromBeforeTheRecordIsKept();
    void folderThatCannotBeMade();

private:
    // An empty name gives the folder itself, with no trailing slash.
    QString shipped(const QString& name = QString()) const
    {
        return m_root->filePath("usr/share/tavrilon") + (name.isEmpty() ? "" : "/" + name);
    }
    QString program(const QString& name = QString()) const
    {
        return m_root->filePath("home/data/tavrilon") + (name.isEmpty() ? "" : "/" + name);
    }
    // The parent folders are made first, so nested names such as help/index.html can be shipped.
    void ship(const QString& name, const QByteArray& data)
    {
        QVERIFY(QDir().mkpath(QFileInfo(shipped(name)).path()));
        writeFile(shipped(name), data);
    }
    void shipVersionOne();

    std::unique_ptr<QTemporaryDir> m_root;
};

// Qt Test calls init before every test function and every data row; replacing the pointer destroys
// the previous QTemporaryDir, which removes its tree, so no run sees another's files.
void TestProgramFolder::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
}

// In the rows, the per-user folder is chosen only when data is shipped and the executable's folder
// is read-only or has no engines.dat; in the other rows the data stays beside the executable and
// no shipped folder is given.
void TestProgramFolder::decide_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("holdsCatalogue");
    QTest::addColumn<bool>("shippedData");
    QTest::addColumn<bool>("perUser");
    QTest::newRow("build folder") << true << true << false << false;
    QTest::newRow("unpacked copy with shipped data beside") << true << true << true << false;
    QTest::newRow("installed, writable by its owner") << true << false << true << true;
    QTest::newRow("installed, read-only, with a catalogue") << false << true << true << true;
    QTest::newRow("read-only copy, nothing shipped") << false << true << false << false;
    QTest::newRow("no catalogue, nothing shipped") << true << false << false << false;
}

void TestProgramFolder::decide()
{
    QFETCH(bool, writable);
    QFETCH(bool, holdsCatalogue);
    QFETCH(bool, shippedData);
    QFETCH(bool, perUser);
    const QString bin = m_root->filePath("usr/bin");
    QVERIFY(QDir().mkpath(bin));
    if (holdsCatalogue)
        writeFile(bin + "/engines.dat", "\"Profile\"\r\n");
    if (shippedData)
        ship("engines.dat", "\"Profile\"\r\n");
    // The trailing slash here, and the one on bin in the writable case, are expected to be gone
    // from the returned paths.
    const QString perUserFolder = m_root->filePath("home/data/tavrilon/");

    ProgramFolder::Layout layout;
    if (writable) {
        layout = ProgramFolder::decide(bin + "/", perUserFolder);
    } else {
        // Permissions stop no one when the tests run as root: ask as an ordinary user.
        const auto open = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(m_root->path(), open | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(m_root->filePath("usr"), open | QFile::WriteOwner));
        // The root and usr keep their owner's write bit, so only bin becomes read-only for the
        // unprivileged check.
        QVERIFY(QFile::setPermissions(bin, open));
        // The layout can only leave runUnprivileged as the message of a thrown AppError, so both
        // folders are joined with '|' here and split again below.
        const UnprivilegedOutcome outcome = runUnprivileged([&] {
            const ProgramFolder::Layout seen = ProgramFolder::decide(bin, perUserFolder);
            throw AppError(seen.folder + "|" + seen.shippedFolder);
        });
        // Write access is given back to bin before any check can return, so QTemporaryDir can
        // still delete it.
        QVERIFY(QFile::setPermissions(bin, open | QFile::WriteOwner));
        QVERIFY(outcome.threw);
        const QStringList parts = outcome.message.split('|');
        QCOMPARE(parts.size(), 2);
        layout = {parts[0], parts[1]};
    }
    if (perUser) {
        QCOMPARE(layout.folder, m_root->path() + "/home/data/tavrilon");
        QCOMPARE(layout.shippedFolder, m_root->path() + "/usr/share/tavrilon");
    } else {
        QCOMPARE(layout.folder, m_root->path() + "/usr/bin");
        QCOMPARE(layout.shippedFolder, QString());
    }
}

// Five files, one of them in a subfolder, so the copy has to make folders under the per-user one.
void TestProgramFolder::shipVersionOne()
{
    ship("engines.dat", "\"Profile\",\"Enabled\",\r\n\"THE WEB\",\"True\",\r\n");
    ship("sitespub.inf", "sites v1\n");
    ship("setspub.inf", "sets v1\n");
    ship("tavrilon.svg", "<svg/>\n");
    ship("help/index.html", "<p>help</p>\n");
}

void TestProgramFolder::firstStartSeedsEveryShippedFile()
{
    shipVersionOne();
    const QStringList written = ShippedCopies(shipped(), program()).update();
    QCOMPARE(written, QStringList({"engines.dat", "help/index.html", "setspub.inf", "sitespub.inf",
                                   "tavrilon.svg"}));
    QCOMPARE(readFile(program("engines.dat")),
             QByteArray("\"Profile\",\"Enabled\",\r\n\"THE WEB\",\"True\",\r\n"));
    QCOMPARE(readFile(program("sitespub.inf")), QByteArray("sites v1\n"));
    QCOMPARE(readFile(program("setspub.inf")), QByteArray("sets v1\n"));
    QCOMPARE(readFile(program("tavrilon.svg")), QByteArray("<svg/>\n"));
    QCOMPARE(readFile(program("help/index.html")), QByteArray("<p>help</p>\n"));
    // The record shipped.sha256 holds a hash, two spaces and a relative name per line, in name
    // order; engines.dat is copied but gets no line, so it is never refreshed from a later
    // package, only seeded when missing.
    QCOMPARE(readFile(program("shipped.sha256")),
             QByteArray("04ed5d7ef8cae553a81314c6377579d7f9ca74f76986eea5bd576ece450a3bd4  "
                        "help/index.html\n"
                        "762df5d4f7a8ba564b8da67400810d39bd215582b5b64f03e22d7159badf87d9  "
                        "setspub.inf\n"
                        "25a553bbb46a086546f1c99aff9297decf212f3ad2d1b3168fb79f2957f86d92  "
                        "sitespub.inf\n"
                        "cd1fafe3cc7f06f55ead3f0dce39300aca7a8911793e76fcdd327799c0709ac2  "
                        "tavrilon.svg\n"));
    // The shipped copies themselves are left as they are.
    QCOMPARE(readFile(shipped("sitespub.inf")), QByteArray("sites v1\n"));
}

void TestProgramFolder::laterStartKeepsWhatTheUserChanged()
{
    shipVersionOne();
    ShippedCopies(shipped(), program()).update();
    // The user ticks an engine, the organizer moves a public site to the private list.
    writeFile(program("engines.dat"), "\"Profile\",\"Enabled\",\r\n\"THE WEB\",\"False\",\r\n");
    writeFile(program("sitespub.inf"), "");
    writeFile(program("sitespriv.inf"), "mine\n");

    // The shipped copies are unchanged since the record, so nothing is written, not even over the
    // files the user emptied or edited, and sitespriv.inf, which is not shipped, is left alone.
    QCOMPARE(ShippedCopies(shipped(), program()).update(), QStringList());
    QCOMPARE(readFile(program("engines.dat")),
             QByteArray("\"Profile\",\"Enabled\",\r\n\"THE WEB\",\"False\",\r\n"));
    QCOMPARE(readFile(program("sitespub.inf")), QByteArray());
    QCOMPARE(readFile(program("sitespriv.inf")), QByteArray("mine\n"));
}

void TestProgramFolder::newPackageRefreshesTheMakersFiles()
{
    shipVersionOne();
    ShippedCopies(shipped(), program()).update();
    writeFile(program("engines.dat"), "ticked\r\n");
    writeFile(program("sitespub.inf"), "");
    writeFile(program("sitespriv.inf"), "mine\n");
    // The new package brings another site list and another catalogue.
    ship("sitespub.inf", "sites v2\n");
    ship("engines.dat", "new catalogue\r\n");

    // sitespub.inf is replaced although the user had changed it, because its shipped copy no
    // longer matches its line in the record; engines.dat changed too but has no line, so the
    // user's copy stays.
    QCOMPARE(ShippedCopies(shipped(), program()).update(), QStringList({"sitespub.inf"}));
    QCOMPARE(readFile(program("sitespub.inf")), QByteArray("sites v2\n"));
    QCOMPARE(readFile(program("engines.dat")), QByteArray("ticked\r\n"));
    QCOMPARE(readFile(program("sitespriv.inf")), QByteArray("mine\n"));
    QCOMPARE(readFile(program("setspub.inf")), QByteArray("sets v1\n"));
    // The record now holds the new hash for sitespub.inf, which is why the next update leaves the
    // user's later change alone.
    QVERIFY(readFile(program("shipped.sha256"))
                .contains("b93e97406180144c04f6b500d4942ed5fdd8adf9d04db84b49156264bc3718bf  "
                          "sitespub.inf\n"));
    // Once brought, the new list is the user's to change again.
    writeFile(program("sitespub.inf"), "changed again\n");
    QCOMPARE(ShippedCopies(shipped(), program()).update(), QStringList());
    QCOMPARE(readFile(program("sitespub.inf")), QByteArray("changed again\n"));
}

void TestProgramFolder::missingFilesAreSeededAgain()
{
    shipVersionOne();
    ShippedCopies(shipped(), program()).update();
    QVERIFY(QFile::remove(program("engines.dat")));
    QVERIFY(QFile::remove(program("setspub.inf")));
    // Any shipped file missing from the per-user folder is copied again, whether or not the record
    // lists it.
    QCOMPARE(ShippedCopies(shipped(), program()).update(),
             QStringList({"engines.dat", "setspub.inf"}));
    QCOMPARE(readFile(program("setspub.inf")), QByteArray("sets v1\n"));
    QCOMPARE(readFile(program("engines.dat")),
             QByteArray("\"Profile\",\"Enabled\",\r\n\"THE WEB\",\"True\",\r\n"));
}

// A per-user folder that exists without a record keeps the files already in it, and only the
// others are seeded.
void TestProgramFolder::folderFromBeforeTheRecordIsKept()
{
    shipVersionOne();
    QVERIFY(QDir().mkpath(program()));
    writeFile(program("sitespub.inf"), "organized\n");
    QCOMPARE(ShippedCopies(shipped(), program()).update(),
             QStringList({"engines.dat", "help/index.html", "setspub.inf", "tavrilon.svg"}));
    QCOMPARE(readFile(program("sitespub.inf")), QByteArray("organized\n"));
    // The kept file still gets the line of its shipped copy, the same line as on a first start, so
    // a later package that changes it will replace it.
    QVERIFY(readFile(program("shipped.sha256"))
                .contains("25a553bbb46a086546f1c99aff9297decf212f3ad2d1b3168fb79f2957f86d92  "
                          "sitespub.inf\n"));
}

void TestProgramFolder::folderThatCannotBeMade()
{
    shipVersionOne();
    // A file where a folder of the path should be stops even root.
    writeFile(m_root->filePath("home"), "not a folder");
    // With home a file, making home/data/tavrilon fails whatever the permissions and update throws
    // an AppError naming that folder; if nothing throws, message stays empty and the compare
    // fails.
    QString message;
    try {
        ShippedCopies(shipped(), program()).update();
    } catch (const AppError& e) {
        message = e.message();
    }
    QCOMPARE(message, "Cannot create folder " + m_root->path() + "/home/data/tavrilon");
}

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
