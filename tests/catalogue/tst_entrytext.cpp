/*
 * Tests two helpers. EntryText finds and replaces control characters in typed text. FileStamp
 * tells whether a file on disk differs from the contents it was stamped with. The cleaned cases
 * pair inputs with their cleaned text and with whether controls were found, and also check that
 * cleaned output has no controls. fileStampSeesOutsideChanges rewrites, retimes, grows, removes
 * and recreates one file and checks which of these count as changes.
 */
#include "catalogue/EntryText.h"
#include "catalogue/FileStamp.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestEntryText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleaned_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("hadControls");
        QTest::newRow("plain") << "Evil Name" << "Evil Name" << false;
        QTest::newRow("line feed") << "Evil\nName" << "Evil Name" << true;
        // CR LF becomes one space, not two. Every other control character becomes a space of its
        // own, so DEL followed by U+0085 leaves two.
        QTest::newRow("CR LF is one break") << "Evil\r\nName" << "Evil Name" << true;
        QTest::newRow("lone CR") << "a\rb" << "a b" << true;
        QTest::newRow("tab and NUL") << QString("a\tb") + QChar(0) + "c" << "a b c" << true;
        QTest::newRow("DEL and C1") << QString("a") + QChar(0x7F) + QChar(0x85) + "b" << "a  b"
                                    << true;
        // U+2028 counts as a control character too, although it lies outside the C0 and C1 ranges.
        QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b" << "a b" << true;
        QTest::newRow("accents and quotes stay") << "Café, \"x\"" << "Café, \"x\"" << false;
    }
    void cleaned()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(bool, hadControls);
        QCOMPARE(EntryText::hasControlCharacters(typed), hadControls);
        QCOMPARE(EntryText::cleaned(typed), kept);
        // cleaned output contains nothing hasControlCharacters reports, so one pass is enough.
        QVERIFY(!EntryText::hasControlCharacters(EntryText::cleaned(typed)));
    }

    void fileStampSeesOutsideChanges()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("engines.dat");
        writeFile(path, "one\r\n");
        // The stamp is made from bytes in memory, yet it must match a file holding the same bytes.
        const FileStamp read = FileStamp::ofContents("one\r\n");
        QVERIFY(!read.changedOnDisk(path));

        // Same size, same bytes rewritten: not a change.
        writeFile(path, "one\r\n");
        QVERIFY(!read.changedOnDisk(path));
        // Same size, other bytes, the old time put back (as a copy keeping its time would).
        const QDateTime before = QFileInfo(path).lastModified();
        writeFile(path, "two\r\n");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(before, QFileDevice::FileModificationTime));
        f.close();
        // Size and time are the same as before and only the bytes differ, so the stamp must check
        // more than size and time.
        QVERIFY(read.changedOnDisk(path));
        writeFile(path, "one\r\nthree\r\n");
        QVERIFY(read.changedOnDisk(path));
        QVERIFY(QFile::remove(path));
        // Removing a stamped file counts as a change.
        QVERIFY(read.changedOnDisk(path));

        // A file missing when read changes when it appears.
        const FileStamp missing;
        // A default FileStamp stands for a missing file, so a file that is still missing is no
        // change.
        QVERIFY(!missing.changedOnDisk(path));
        writeFile(path, "");
        QVERIFY(missing.changedOnDisk(path));
        // An empty file's stamp equals the stamp of empty contents. Yet it counts as a change from
        // the default stamp, so whether the file exists is part of the stamp.
        QVERIFY(FileStamp::ofFile(path) == FileStamp::ofContents(""));
    }
};

QTEST_GUILESS_MAIN(TestEntryText)
#include "tst_entrytext.moc"
