// The rules behind the tab and page keys, without a window: the closed tabs kept for Ctrl+Shift+T,
// the tab that Ctrl+1 .. Ctrl+9 bring forward, and the steps of the page zoom.
#include "browser/ClosedTabs.h"
#include "browser/PageKeys.h"

#include <QTest>

class TestTabRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void closedTabsComeBackNewestFirst();
    void onlyTheLastTenAreKept();
    void tabWithoutAnAddressIsNotKept();
    void digitChoosesTheTab_data();
    void digitChoosesTheTab();
    void zoomSteps_data();
    void zoomSteps();
};

// Each Tab is built from address, caption and showsTitle and compared by value; takeLast hands
// back the most recently closed tab and removes it.
void TestTabRules::closedTabsComeBackNewestFirst()
{
    ClosedTabs closed;
    QVERIFY(closed.isEmpty());
    closed.closed({"http://a/", "A", false});
    closed.closed({"http://b/?q=x", "B & Co", true});
    QCOMPARE(closed.size(), 2);
    const ClosedTabs::Tab b = closed.takeLast();
    QCOMPARE(b.address, QString("http://b/?q=x"));
    QCOMPARE(b.caption, QString("B & Co"));
    QCOMPARE(b.showsTitle, true);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(closed.takeLast(), (ClosedTabs::Tab{"http://a/", "A", false}));
    QVERIFY(closed.isEmpty());
    // Nothing left: an empty tab, and the list stays empty.
    QCOMPARE(closed.takeLast(), ClosedTabs::Tab());
    QVERIFY(closed.isEmpty());
}

void TestTabRules::onlyTheLastTenAreKept()
{
    ClosedTabs closed;
    // Twelve tabs are closed, T1 to T12. Only the last ten are kept, so T1 and T2 are dropped and
    // T3 becomes the oldest, at first().
    for (int i = 1; i <= 12; ++i)
        closed.closed({QStringLiteral("http://site%1/").arg(i), QStringLiteral("T%1").arg(i)});
    QCOMPARE(closed.size(), 10);
    QCOMPARE(closed.tabs().first().caption, QString("T3"));
    QStringList order;
    while (!closed.isEmpty())
        order << closed.takeLast().caption;
    // Draining with takeLast runs from newest to oldest: from T12 down to T3.
    QCOMPARE(order, (QStringList{"T12", "T11", "T10", "T9", "T8", "T7", "T6", "T5", "T4", "T3"}));
}

void TestTabRules::tabWithoutAnAddressIsNotKept()
{
    ClosedTabs closed;
    // A tab with an empty address is never recorded, so closing it leaves the list empty.
    closed.closed({"", "Never loaded"});
    QVERIFY(closed.isEmpty());
}

void TestTabRules::digitChoosesTheTab_data()
{
    // The visible column holds the slots of the visible tabs in order, and slot is the expected
    // result, where 0 means no tab.
    QTest::addColumn<QList<int>>("visible");
    QTest::addColumn<int>("digit");
    QTest::addColumn<int>("slot");
    const QList<int> gaps{2, 5, 7};
    QTest::newRow("first of tabs with gaps") << gaps << 1 << 2;
    QTest::newRow("third of tabs with gaps") << gaps << 3 << 7;
    QTest::newRow("fourth of three: none") << gaps << 4 << 0;
    // 9 always picks the last tab: with {2, 5, 7} it gives 7, while 4 finds no fourth tab and
    // gives 0.
    QTest::newRow("9 is the last") << gaps << 9 << 7;
    QTest::newRow("8 of eight") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << 8 << 8;
    // With ten tabs, 9 gives the tenth (30), not the ninth (9).
    QTest::newRow("9 of ten is the tenth") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 30} << 9 << 30;
    QTest::newRow("no tabs") << QList<int>{} << 1 << 0;
    QTest::newRow("no tabs, 9") << QList<int>{} << 9 << 0;
    QTest::newRow("0 is no tab key") << gaps << 0 << 0;
}

void TestTabRules::digitChoosesTheTab()
{
    QFETCH(QList<int>, visible);
    QFETCH(int, digit);
    QFETCH(int, slot);
    QCOMPARE(PageKeys::slotForDigit(visible, digit), slot);
}

void TestTabRules::zoomSteps_data()
{
    QTest::addColumn<double>("current");
    QTest::addColumn<int>("direction");
    QTest::addColumn<double>("next");
    QTest::newRow("in from 100 %") << 1.0 << 1 << 1.1;
    QTest::newRow("out from 100 %") << 1.0 << -1 << 0.9;
    // The steps are not evenly spaced: from 1.0 the next is 1.1, from 1.5 it is 1.75.
    QTest::newRow("in from 150 %") << 1.5 << 1 << 1.75;
    // 0.25 and 5.0 are the ends; stepping past either end keeps the value.
    QTest::newRow("out from 25 % stays") << 0.25 << -1 << 0.25;
    QTest::newRow("in from 500 % stays") << 5.0 << 1 << 5.0;
    // 1.2 lies between the steps 1.1 and 1.25, so in gives 1.25 and out gives 1.1.
    QTest::newRow("in from between steps") << 1.2 << 1 << 1.25;
    QTest::newRow("out from between steps") << 1.2 << -1 << 1.1;
    // A value a hair above 1.1 is taken as the step 1.1, whose next step up is 1.25.
    QTest::newRow("rounding counts as the step") << 1.1000001 << 1 << 1.25;
}

void TestTabRules::zoomSteps()
{
    QFETCH(double, current);
    QFETCH(int, direction);
    QFETCH(double, next);
    // QCOMPARE on doubles compares fuzzily, so a computed 1.1 matches the literal.
    QCOMPARE(PageKeys::nextZoom(current, direction), next);
}

// Uses a QCoreApplication with no widgets, because only pure functions are tested.
QTEST_GUILESS_MAIN(TestTabRules)
#include "tst_tabrules.moc"
