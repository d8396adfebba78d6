// Alt letters for the buttons of a dialog: each button without one gets the first free letter of
// its caption, and no letter is used twice.
#include "platform/Mnemonics.h"

#include <QTest>

class TestMnemonics : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void letterOf_data();
    void letterOf();
    void assign_data();
    void assign();
};

// The rows expect the letter after a single & in lower case ("Stop &All" gives "a"), and no letter
// when the caption has none, only a doubled && (a plain ampersand) or an & with nothing after it.
void TestMnemonics::letterOf_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("letter");
    QTest::newRow("first") << "&Ok"
                           << "o";
    QTest::newRow("inside, upper case") << "Stop &All"
                                        << "a";
    QTest::newRow("none") << "New..."
                          << "";
    QTest::newRow("doubled is a plain &") << "Sites && sets"
                                          << "";
    QTest::newRow("doubled, then one") << "Organize Sites && &Sets"
                                       << "s";
    QTest::newRow("& at the end") << "Fish &"
                                  << "";
}

void TestMnemonics::letterOf()
{
    QFETCH(QString, caption);
    QFETCH(QString, letter);
    const QChar c = Mnemonics::letterOf(caption);
    // A null QChar means no letter; it is turned into an empty string so it matches the empty
    // rows.
    QCOMPARE(c.isNull() ? QString() : QString(c), letter);
}

void TestMnemonics::assign_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QStringList>("marked");
    // The sites and sets organizer's buttons.
    QTest::newRow("organizer")
        << QStringList{"New...",   "Launch", "Modify...", "Delete", "Check for updates",
                       "Sites...", "&Ok",    "&Cancel",   "&Apply"}
        << "" << QStringList{"&New...",   "&Launch", "&Modify...", "&Delete", "C&heck for updates",
                             "&Sites...", "&Ok",     "&Cancel",    "&Apply"};
    // Marks already in any caption are reserved before free letters are handed out, so "Open"
    // skips the o of the later "&Ok" and gets p.
    QTest::newRow("a letter used later is not taken first")
        << QStringList{"Open", "&Ok"} << "" << QStringList{"O&pen", "&Ok"};
    // Each character of taken is a letter of another control, and matching ignores case: "nA"
    // makes "Name" skip n and a and take m, and "Next" skip n and take e.
    QTest::newRow("letters of other controls")
        << QStringList{"Name", "Next"} << "nA" << QStringList{"Na&me", "N&ext"};
    // The o of the first caption is used, and case does not matter, so "ok" moves on to k.
    QTest::newRow("case does not matter")
        << QStringList{"OK", "ok"} << "" << QStringList{"&OK", "o&k"};
    // A caption whose letters are all in use is left unmarked; the '!' is not given a mark.
    QTest::newRow("no free letter")
        << QStringList{"ab", "ba", "ab!"} << "" << QStringList{"&ab", "&ba", "ab!"};
    // A digit can carry the mark; dots cannot.
    QTest::newRow("digits and words")
        << QStringList{"...", "2 pages"} << "" << QStringList{"...", "&2 pages"};
    // The && is skipped as a plain ampersand, and m is taken, so the mark goes on the o.
    QTest::newRow("doubled & stays plain")
        << QStringList{"&& more"} << "m" << QStringList{"&& m&ore"};
}

void TestMnemonics::assign()
{
    QFETCH(QStringList, captions);
    QFETCH(QString, taken);
    QFETCH(QStringList, marked);
    QList<QChar> letters;
    for (const QChar c : taken)
        letters << c;
    QCOMPARE(Mnemonics::assign(captions, letters), marked);
}

QTEST_GUILESS_MAIN(TestMnemonics)
#include "tst_mnemonics.moc"
