/*
 * Drives the pure geometry helpers of WindowPlacement through Qt's data-driven tests: each _data
 * slot adds named rows of inputs and expected results, and the slot of the same name runs once per
 * row, reading its columns with QFETCH. The helpers need no screen, so the suite runs under
 * QTEST_GUILESS_MAIN. The rows check the parsing and formatting of the stored "x,y,width,height"
 * and splitter-size strings. They also check the rules that place a window on the available
 * screens and keep it there.
 */
#include "browser/WindowPlacement.h"

#include <QTest>

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseRect_data();
    void parseRect();
    void rectRoundTrip();
    void parseSizes_data();
    void parseSizes();
    void fitToScreens_data();
    void fitToScreens();
    void firstPlacement_data();
    void firstPlacement();
    void keepInside_data();
    void keepInside();
};

// A rect is accepted only as exactly four comma-separated integers, with spaces around them
// allowed, and with a width and height above zero. A negative x or y stays valid, since a screen
// may lie left of or above the origin.
void TestWindowPlacement::parseRect_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("plain") << "10,20,800,600" << true << QRect(10, 20, 800, 600);
    QTest::newRow("negative place") << "-1280,-5,640,480" << true << QRect(-1280, -5, 640, 480);
    QTest::newRow("spaces") << " 1, 2 ,3,4 " << true << QRect(1, 2, 3, 4);
    QTest::newRow("empty") << "" << false << QRect();
    QTest::newRow("three") << "1,2,3" << false << QRect();
    QTest::newRow("five") << "1,2,3,4,5" << false << QRect();
    QTest::newRow("word") << "1,2,wide,4" << false << QRect();
    QTest::newRow("zero width") << "1,2,0,4" << false << QRect();
    QTest::newRow("negative height") << "1,2,3,-4" << false << QRect();
}

void TestWindowPlacement::parseRect()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QRect, rect);
    const auto parsed = WindowPlacement::parseRect(text);
    QCOMPARE(parsed.has_value(), valid);
    // Rejected rows carry a null QRect only to fill the column, so the rect is compared only when
    // a value is expected.
    if (valid)
        QCOMPARE(*parsed, rect);
}

void TestWindowPlacement::rectRoundTrip()
{
    QCOMPARE(WindowPlacement::formatRect(QRect(-3, 40, 900, 700)), QStringLiteral("-3,40,900,700"));
    QCOMPARE(WindowPlacement::formatSizes({146, 600}), QStringLiteral("146,600"));
}

// The count column is how many sizes the caller needs. A different count, or any size that is not
// a positive integer, gives an empty list rather than a partial one.
void TestWindowPlacement::parseSizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("two") << "146,600" << 2 << QList<int>{146, 600};
    QTest::newRow("count differs") << "146,600" << 3 << QList<int>{};
    QTest::newRow("zero") << "0,600" << 2 << QList<int>{};
    QTest::newRow("negative") << "-5,600" << 2 << QList<int>{};
    QTest::newRow("word") << "a,600" << 2 << QList<int>{};
    QTest::newRow("empty") << "" << 2 << QList<int>{};
}

void TestWindowPlacement::parseSizes()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QList<int>, sizes);
    QCOMPARE(WindowPlacement::parseSizes(text, count), sizes);
}

void TestWindowPlacement::fitToScreens_data()
{
    // The two screens lie side by side: the left one is 1280 x 1024 at the origin, and the right
    // one is 1920 x 1080 starting at x = 1280.
    const QRect left(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("fitted");
    QTest::newRow("fits") << QRect(100, 50, 800, 600) << QList<QRect>{left}
                          << QRect(100, 50, 800, 600);
    // The saved rect ends at 1800,1500, so it is pushed back inside with its size kept: x = 1280 -
    // 800 = 480 and y = 1024 - 600 = 424.
    QTest::newRow("partly off the only screen")
        << QRect(1000, 900, 800, 600) << QList<QRect>{left} << QRect(480, 424, 800, 600);
    QTest::newRow("a corner off the screen")
        << QRect(-10, 300, 800, 600) << QList<QRect>{left} << QRect(0, 300, 800, 600);
    QTest::newRow("on a screen that is gone")
        << QRect(2000, 100, 800, 600) << QList<QRect>{left} << QRect(480, 100, 800, 600);
    QTest::newRow("above the screen")
        << QRect(100, -700, 800, 600) << QList<QRect>{left} << QRect(100, 0, 800, 600);
    // A rect too large for the screen is cut down to that screen.
    QTest::newRow("larger than the screen")
        << QRect(0, 0, 2000, 1500) << QList<QRect>{left} << QRect(0, 0, 1280, 1024);
    QTest::newRow("second screen")
        << QRect(1500, 100, 800, 600) << QList<QRect>{left, right} << QRect(1500, 100, 800, 600);
    QTest::newRow("mostly on the second screen")
        << QRect(1200, 100, 1900, 600) << QList<QRect>{left, right} << QRect(1200, 100, 1900, 600);
    // The bottom edge at 1050 is below the left screen's 1024 but within the right screen's 1080.
    // So the rect moves right until its left edge is at 1280.
    QTest::newRow("across both screens, below the smaller one")
        << QRect(1000, 900, 800, 150) << QList<QRect>{left, right} << QRect(1280, 900, 800, 150);
    QTest::newRow("second screen removed")
        << QRect(1500, 100, 800, 600) << QList<QRect>{left} << QRect(480, 100, 800, 600);
}

void TestWindowPlacement::fitToScreens()
{
    QFETCH(QRect, saved);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, fitted);
    const auto result = WindowPlacement::fitToScreens(saved, screens);
    QVERIFY(result.has_value());
    QCOMPARE(*result, fitted);
    // With no screens there is nothing to fit to, and no rect is returned; this is checked on
    // every row.
    QVERIFY(!WindowPlacement::fitToScreens(saved, {}).has_value());
}

void TestWindowPlacement::firstPlacement_data()
{
    const QSize design(752, 480);
    const QMargins frame(4, 30, 4, 4);
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("placed");
    // Two thirds of the area in the screen's proportions: each side times the square root of 2/3
    // (0.8165), centred with its frame.
    QTest::newRow("1280 x 1024") << QRect(0, 0, 1280, 1024) << frame << QRect(117, 107, 1045, 836);
    QTest::newRow("1920 x 1080 under a 32-pixel panel")
        << QRect(0, 32, 1920, 1048) << frame << QRect(176, 141, 1567, 855);
    // Without a frame, the 1045 x 836 inside is centred directly: (1280 - 1045) / 2 = 117 and
    // (1024 - 836) / 2 = 94. With the frame, the outer 1053 x 870 is centred at 113,77 and the
    // inside sits 4 and 30 px further in, at 117,107.
    QTest::newRow("no frame") << QRect(0, 0, 1280, 1024) << QMargins() << QRect(117, 94, 1045, 836);
    // Two thirds of the width would be narrower than the design size: the design width.
    QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << frame << QRect(24, 68, 752, 489);
    // At 2x a 1280 x 1024 screen is 640 x 512: wholly on it beats the design size.
    QTest::newRow("1280 x 1024 at 2x") << QRect(0, 0, 640, 512) << frame << QRect(4, 30, 632, 478);
    QTest::newRow("second screen to the left")
        << QRect(-1280, 0, 1280, 1024) << frame << QRect(-1162, 107, 1045, 836);
}

void TestWindowPlacement::firstPlacement()
{
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QRect, placed);
    const QRect result = WindowPlacement::firstPlacement(QSize(752, 480), available, frame);
    QCOMPARE(result, placed);
    // Whatever size the rule picks, the inside plus its frame must lie wholly in the available
    // area, negative origins included.
    QVERIFY(available.contains(result.marginsAdded(frame)));
}

void TestWindowPlacement::keepInside_data()
{
    // Moves a frame rect into the 640 x 512 screen, shrinking it first when it is larger. For
    // example, 500,400,300,200 ends at 800,600, so it moves to 640 - 300 = 340 and 512 - 200 =
    // 312.
    const QRect screen(0, 0, 640, 512);
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("inside");
    QTest::newRow("inside already") << QRect(10, 10, 300, 200) << QRect(10, 10, 300, 200);
    // 760 x 514 is wider and taller than the screen, so it becomes the screen itself.
    QTest::newRow("left of the screen, as seen at 2x")
        << QRect(-56, 0, 760, 514) << QRect(0, 0, 640, 512);
    QTest::newRow("off the bottom right") << QRect(500, 400, 300, 200) << QRect(340, 312, 300, 200);
    QTest::newRow("above") << QRect(100, -50, 300, 200) << QRect(100, 0, 300, 200);
}

void TestWindowPlacement::keepInside()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, inside);
    QCOMPARE(WindowPlacement::keepInside(frame, QRect(0, 0, 640, 512)), inside);
}

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
