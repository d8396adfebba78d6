#include "browser/WindowPlacement.h"

#include <QTest>

class tst_WindowPlacement : public QObject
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
};

void tst_WindowPlacement::parseRect_data()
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

void tst_WindowPlacement::parseRect()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QRect, rect);
    const auto parsed = WindowPlacement::parseRect(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, rect);
}

void tst_WindowPlacement::rectRoundTrip()
{
    QCOMPARE(WindowPlacement::formatRect(QRect(-3, 40, 900, 700)), QStringLiteral("-3,40,900,700"));
    QCOMPARE(WindowPlacement::formatSizes({146, 600}), QStringLiteral("146,600"));
}

void tst_WindowPlacement::parseSizes_data()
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

void tst_WindowPlacement::parseSizes()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QList<int>, sizes);
    QCOMPARE(WindowPlacement::parseSizes(text, count), sizes);
}

void tst_WindowPlacement::fitToScreens_data()
{
    const QRect left(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("fitted");
    QTest::newRow("fits") << QRect(100, 50, 800, 600) << QList<QRect>{left}
                          << QRect(100, 50, 800, 600);
    QTest::newRow("partly off, enough visible")
        << QRect(1000, 900, 800, 600) << QList<QRect>{left} << QRect(1000, 900, 800, 600);
    QTest::newRow("on a screen that is gone")
        << QRect(2000, 100, 800, 600) << QList<QRect>{left} << QRect(480, 100, 800, 600);
    QTest::newRow("above the screen")
        << QRect(100, -700, 800, 600) << QList<QRect>{left} << QRect(100, 0, 800, 600);
    QTest::newRow("larger than the screen")
        << QRect(0, 0, 2000, 1500) << QList<QRect>{left} << QRect(0, 0, 1280, 1024);
    QTest::newRow("second screen")
        << QRect(1500, 100, 800, 600) << QList<QRect>{left, right} << QRect(1500, 100, 800, 600);
    QTest::newRow("mostly on the second screen")
        << QRect(1200, 100, 1900, 600) << QList<QRect>{left, right} << QRect(1200, 100, 1900, 600);
}

void tst_WindowPlacement::fitToScreens()
{
    QFETCH(QRect, saved);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, fitted);
    const auto result = WindowPlacement::fitToScreens(saved, screens);
    QVERIFY(result.has_value());
    QCOMPARE(*result, fitted);
    QVERIFY(!WindowPlacement::fitToScreens(saved, {}).has_value());
}

QTEST_GUILESS_MAIN(tst_WindowPlacement)
#include "tst_windowplacement.moc"
