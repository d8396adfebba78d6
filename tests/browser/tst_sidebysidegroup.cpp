/*
 * Checks SideBySideGroup, a pair of pure functions over slot numbers. choose() picks which visible
 * tabs are shown together for a given front tab, number of pages and list of picks. togglePick()
 * adds or removes one pick and keeps a bounded list. Each data row of choose_data is one call
 * whose result must equal its "group" column.
 */
#include "browser/SideBySideGroup.h"

#include <QTest>

class TestSideBySideGroup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choose_data();
    void choose();
    void picks();
};

void TestSideBySideGroup::choose_data()
{
    QTest::addColumn<QList<int>>("visible");
    QTest::addColumn<int>("front");
    QTest::addColumn<QList<int>>("picked");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("group");

    // Rows without picks use a window of `pages` tabs: it starts at the front tab and is filled
    // from before when too few follow. At most four come back, and one tab alone gives an empty
    // group.
    const QList<int> five{1, 3, 4, 7, 9};
    QTest::newRow("front and the next") << five << 3 << QList<int>{} << 3 << QList<int>{3, 4, 7};
    QTest::newRow("near the end, filled from before")
        << five << 9 << QList<int>{} << 3 << QList<int>{4, 7, 9};
    QTest::newRow("two") << five << 1 << QList<int>{} << 2 << QList<int>{1, 3};
    QTest::newRow("four") << five << 4 << QList<int>{} << 4 << QList<int>{3, 4, 7, 9};
    QTest::newRow("more than four asked")
        << five << 1 << QList<int>{} << 9 << QList<int>{1, 3, 4, 7};
    QTest::newRow("fewer tabs than pages")
        << QList<int>{2, 5} << 5 << QList<int>{} << 3 << QList<int>{2, 5};
    QTest::newRow("one tab") << QList<int>{2} << 2 << QList<int>{} << 3 << QList<int>{};
    QTest::newRow("picks in tab order")
        << five << 1 << QList<int>{9, 1, 4} << 3 << QList<int>{1, 4, 9};
    QTest::newRow("a pick no longer visible")
        << five << 1 << QList<int>{9, 2} << 3 << QList<int>{1, 3, 4};
    QTest::newRow("front not visible") << five << 0 << QList<int>{} << 3 << QList<int>{1, 3, 4};
}

void TestSideBySideGroup::choose()
{
    QFETCH(QList<int>, visible);
    QFETCH(int, front);
    QFETCH(QList<int>, picked);
    QFETCH(int, pages);
    QTEST(SideBySideGroup::choose(visible, front, picked, pages), "group");
}

void TestSideBySideGroup::picks()
{
    QList<int> picked;
    // Trace: 5; 5,2; 5,2,8; 5,8; 5,8,3; 5,8,3,6; then 5,8,3,6,7 drops its oldest to 8,3,6,7.
    for (int slot : {5, 2, 8, 2, 3, 6, 7})
        picked = SideBySideGroup::togglePick(picked, slot);
    // 2 was picked and taken out again; five picks keep the last four.
    QCOMPARE(picked, (QList<int>{8, 3, 6, 7}));
}

QTEST_GUILESS_MAIN(TestSideBySideGroup)
#include "tst_sidebysidegroup.moc"
