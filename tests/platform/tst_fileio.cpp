/*
 * Checks FileIO::writeAtomically: a good save replaces the file and leaves no other entry in the
 * folder. Each failed save must give a message that names the path and the system's reason, keep
 * the folder's entries as they were, and leave any old file untouched. init gives every case a
 * fresh temporary folder, and cleanup undoes any tmpfs mount and restores the folder's permissions
 * before that folder is deleted. Each failure is made a different way: a small tmpfs for the full
 * disk, a lowered RLIMIT_FSIZE for the size limit, and an unprivileged run for the read-only
 * folder.
 */
#include "platform/AppError.h"
#include "platform/FileIO.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

class TestFileIO : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void writeReplacesTheFile();
    void failedSaveSaysWhy_data();
    void failedSaveSaysWhy();

private:
    // A folder of its own for each case, so that a mount or a permission never outlives it.
    QString folder() const { return m_dir->filePath("data"); }
    // Mounts a small tmpfs on folder() and fills it; false (and nothing mounted) when this
    // process may not mount.
    bool mountFullDisk();

    // Created in init and reset in cleanup, so no file, mount or permission change carries over to
    // the next case.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Set only after mount succeeds, so cleanup unmounts only what this case mounted.
    bool m_mounted = false;
};

void TestFileIO::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(folder()));
}

void TestFileIO::cleanup()
{
    // MNT_DETACH detaches the mount even if it is still busy, so cleanup cannot fail on an open
    // file left inside it.
    if (m_mounted)
        umount2(folder().toLocal8Bit().constData(), MNT_DETACH);
    m_mounted = false;
    // Gives write permission back after the read-only case, so the temporary directory can delete
    // the folder's contents.
    QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
}

bool TestFileIO::mountFullDisk()
{
    // A 64 KiB tmpfs, small enough for the filler loop below to use it up quickly.
    if (mount("tmpfs", folder().toLocal8Bit().constData(), "tmpfs", 0, "size=64k,mode=0777") != 0)
        return false;
    m_mounted = true;
    // The old file first, then zeros until the disk refuses more.
    writeFile(folder() + "/sitespub.inf", "Old site\r\nhttps://old.example/\r\n");
    QFile filler(folder() + "/filler");
    // The mount is already recorded in m_mounted, so cleanup still unmounts it after a false
    // return here.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(1024, '\0');
    // Unbuffered, so each 1024-byte write reaches the filesystem at once; the first short or
    // failed write ends the loop with the disk full.
    while (filler.write(block) == block.size()) {
    }
    return true;
}

void TestFileIO::writeReplacesTheFile()
{
    const QString path = folder() + "/sitespub.inf";
    writeFile(path, "old");
    FileIO::writeAtomically(path, "new contents");
    QCOMPARE(readFile(path), QByteArray("new contents"));
    // A list holding only the target shows that no temporary or backup file was left beside it.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"sitespub.inf"});
}

void TestFileIO::failedSaveSaysWhy_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only folder") << "read-only folder"
                                      << "Permission denied";
    QTest::newRow("full disk") << "full disk"
                               << "No space left on device";
    QTest::newRow("file size limit") << "file size limit"
                                     << "File too large";
    QTest::newRow("missing folder") << "missing folder"
                                    << "No such file or directory";
    QTest::newRow("a folder in the file's place") << "target is a folder"
                                                  << "Is a directory";
    QTest::newRow("the folder is a file") << "folder is a file"
                                          << "Not a directory";
}

void TestFileIO::failedSaveSaysWhy()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    const QByteArray old("Old site\r\nhttps://old.example/\r\n");
    QString path = folder() + "/sitespub.inf";
    // Larger than a write buffer and than what is left of the full disk.
    const QByteArray data(48 * 1024, 'n');

    // Holds whatever must be restored after the case; only the file size limit replaces it.
    std::function<void()> undo = [] {};
    if (how == "full disk") {
        if (!mountFullDisk())
            QSKIP("mounting a small tmpfs needs root (CI runs as root)");
    } else if (how == "missing folder") {
        // The folder "gone" is never created, so the path's parent is missing.
        path = folder() + "/gone/sitespub.inf";
    } else if (how == "folder is a file") {
        writeFile(folder() + "/plain", "not a folder");
        // "plain" is a regular file, so the path passes through a file where a folder is expected.
        path = folder() + "/plain/sitespub.inf";
    } else if (how == "target is a folder") {
        QVERIFY(QDir().mkdir(path));
    } else {
        // Only the read-only and size-limit cases reach this branch; the full-disk case wrote its
        // old file in mountFullDisk.
        writeFile(path, old);
    }
    if (how == "read-only folder") {
        // ExeOther on the parent lets the unprivileged user reach the folder, which has no write
        // bit for anyone.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ExeOwner | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner |
                                                    QFile::ReadGroup | QFile::ExeGroup |
                                                    QFile::ReadOther | QFile::ExeOther));
    } else if (how == "file size limit") {
        // Every write past the limit fails with EFBIG, also for root.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // If SIGXFSZ were left at its default action, going past the limit would kill the test;
        // ignored, the write fails with EFBIG instead.
        const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Lowered only after the old file was written, so only the save's writes meet the 64-byte
        // limit.
        limited.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        undo = [saved, savedHandler] {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, savedHandler);
        };
    }
    // Restores the limit and signal handler even when a QVERIFY or QCOMPARE below returns early.
    auto restore = qScopeGuard([&undo] { undo(); });
    // Taken after setup, so it includes the old file or the "plain" file that the save must not
    // disturb.
    const QStringList before = QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden);

    QString message;
    const auto save = [&] { FileIO::writeAtomically(path, data); };
    if (how == "read-only folder") {
        // Folder permissions stop nobody when the tests run as root.
        message = runUnprivileged(save).message;
    } else {
        try {
            save();
        } catch (const AppError& e) {
            message = e.message();
        }
    }
    // Restored before the comparisons, then replaced with a no-op so the scope guard does not
    // restore a second time.
    undo();
    undo = [] {};

    // For example, the missing folder case expects "Cannot create file <folder>/gone/sitespub.inf:
    // No such file or directory".
    QCOMPARE(message, "Cannot create file " + path + ": " + reason);
    // Nothing left behind, and the old file as it was.
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden), before);
    // Only these three cases put an old file at path before saving.
    if (how == "read-only folder" || how == "full disk" || how == "file size limit")
        QCOMPARE(readFile(path), old);
}

QTEST_GUILESS_MAIN(TestFileIO)
#include "tst_fileio.moc"
