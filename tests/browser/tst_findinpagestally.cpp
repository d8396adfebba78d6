/*
 * Tests FindInPagesTally, which gathers one match count per searched tab slot during a find across
 * pages. It turns those counts into a summary line and a caption, and works out where the next or
 * previous match lies. Each test first calls start with the list of searched slots, then gives
 * setCount for the slots that have answered. summary counts only answered slots in its match and
 * page totals, but its page total always counts every started slot. The step tests fix slots 2, 5,
 * 7 and 9 with 3, 0, 2 and 0 matches and ask next or previous from a slot and its active match.
 */
#include "browser/FindInPagesTally.h"

#include <QTest>

class TestFindInPagesTally : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void summary_data();
    void summary();
    void caption();
    void steps_data();
    void steps();
};

void TestFindInPagesTally::summary_data()
{
    QTest::addColumn<QList<int>>("counts"); // -1: not answered yet
    QTest::addColumn<QString>("line");

    // Worked: the counts add up to 37; nine of them are nonzero, which gives "9 of 12 pages".
    QTest::newRow("twelve pages") << QList<int>{5, 0, 3, 4, 0, 10, 1, 2, 2, 0, 7, 3}
                                  << "37 matches in 9 of 12 pages";
    // Slots that never answered add nothing to either total, yet all three still count in "of 3
    // pages".
    QTest::newRow("none yet") << QList<int>{-1, -1, -1} << "0 matches in 0 of 3 pages";
    QTest::newRow("some answered") << QList<int>{2, -1, 0} << "2 matches in 1 of 3 pages";
    // A count of one takes the singular "match" and "page".
    QTest::newRow("one match, one page") << QList<int>{1} << "1 match in 1 of 1 page";
    QTest::newRow("no match") << QList<int>{0, 0} << "0 matches in 0 of 2 pages";
}

void TestFindInPagesTally::summary()
{
    QFETCH(QList<int>, counts);
    FindInPagesTally tally;
    QList<int> slots;
    // Slots are numbered from 1, so slot i + 1 holds counts[i].
    for (int i = 0; i < counts.size(); ++i)
        slots << i + 1;
    tally.start(slots);
    for (int i = 0; i < counts.size(); ++i) {
        // Negative entries are skipped, so those slots stay unanswered rather than being counted
        // as zero.
        if (counts[i] >= 0)
            tally.setCount(i + 1, counts[i]);
    }
    QTEST(tally.summary(), "line");
}

void TestFindInPagesTally::caption()
{
    QCOMPARE(FindInPagesTally::caption(QStringLiteral("Engine One"), 12),
             QStringLiteral("Engine One (12)"));
    // The doubled ampersand comes back unchanged, so the name is used exactly as given.
    QCOMPARE(FindInPagesTally::caption(QStringLiteral("R&&D"), 0), QStringLiteral("R&&D (0)"));
}

void TestFindInPagesTally::steps_data()
{
    // Slots 2, 5, 7 and 9 are searched, in that order, with 3, 0, 2 and 0 matches.
    QTest::addColumn<bool>("backward");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("toSlot");
    QTest::addColumn<bool>("samePage");

    // The active value is the 1-based match within the page, and 0 means none is chosen; match 1
    // of 3 in slot 2 moves on to match 2 in the same page.
    QTest::newRow("next in the page") << false << 2 << 1 << 2 << true;
    // From match 3 of 3, next skips slot 5, which has no matches, and lands on slot 7.
    QTest::newRow("last match goes on to the next page with one") << false << 2 << 3 << 7 << false;
    // Slot 7 is the last slot with matches, so next wraps round to slot 2.
    QTest::newRow("round the end") << false << 7 << 2 << 2 << false;
    QTest::newRow("from a page without matches") << false << 5 << 0 << 7 << false;
    QTest::newRow("from the last page without matches") << false << 9 << 0 << 2 << false;
    // Slot 1 was never searched; next goes to the first searched slot with matches after it.
    QTest::newRow("from a tab not searched") << false << 1 << 0 << 2 << false;
    // With no match chosen in slot 7, which has matches, next stays in the page and takes its
    // first match.
    QTest::newRow("none in front yet") << false << 7 << 0 << 7 << true;
    QTest::newRow("back in the page") << true << 2 << 3 << 2 << true;
    // From match 1 in slot 7, previous skips empty slot 5 and goes back to slot 2.
    QTest::newRow("first match goes back to the page before") << true << 7 << 1 << 2 << false;
    // From match 1 in slot 2, previous skips empty slot 9 and wraps round to slot 7.
    QTest::newRow("back round the start") << true << 2 << 1 << 7 << false;
    QTest::newRow("back from a page without matches") << true << 5 << 0 << 2 << false;
}

void TestFindInPagesTally::steps()
{
    QFETCH(bool, backward);
    QFETCH(int, slot);
    QFETCH(int, active);
    FindInPagesTally tally;
    tally.start({2, 5, 7, 9});
    tally.setCount(2, 3);
    tally.setCount(5, 0);
    tally.setCount(7, 2);
    tally.setCount(9, 0);
    const FindInPagesTally::Step step =
        backward ? tally.previous(slot, active) : tally.next(slot, active);
    QTEST(step.slot, "toSlot");
    QTEST(step.samePage, "samePage");
}

QTEST_GUILESS_MAIN(TestFindInPagesTally)
#include "tst_findinpagestally.moc"
