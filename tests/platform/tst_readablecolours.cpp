/*
 * Checks the colour helpers against worked numbers. luminance and contrast follow the WCAG
 * relative luminance and contrast ratio, as the channel weights 0.2126, 0.7152 and 0.0722 and the
 * 21 for black on white show. isDarkScheme judges a window and text pair, nearestReadable moves a
 * colour towards black or white until it reaches 4.5 against another, and forScheme applies that
 * only in a dark scheme. pictureContrast measures a drawn image against a background, and
 * withLightnessInverted flips lightness while keeping hue and alpha.
 */
#include "platform/ReadableColours.h"

#include <QImage>
#include <QTest>

using namespace ReadableColours;

class TestReadableColours : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void luminanceOfPlainColours_data();
    void luminanceOfPlainColours();
    void contrastOfPairs_data();
    void contrastOfPairs();
    void darkScheme_data();
    void darkScheme();
    void nearestReadable_data();
    void nearestReadable();
    void lightSchemeKeepsTheFixedColour();
    void pictureContrast_data();
    void pictureContrast();
    void lightnessInverted();
};

void TestReadableColours::luminanceOfPlainColours_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<double>("expected");
    QTest::newRow("black") << QColor(0, 0, 0) << 0.0;
    QTest::newRow("white") << QColor(255, 255, 255) << 1.0;
    QTest::newRow("red") << QColor(255, 0, 0) << 0.2126;
    QTest::newRow("green") << QColor(0, 255, 0) << 0.7152;
    QTest::newRow("blue") << QColor(0, 0, 255) << 0.0722;
    // A grey's luminance is the linear value of its channel: 53 / 255 = 0.2078, and ((0.2078 +
    // 0.055) / 1.055)^2.4 = 0.035601.
    QTest::newRow("dark grey") << QColor(53, 53, 53) << 0.035601;
}

void TestReadableColours::luminanceOfPlainColours()
{
    QFETCH(QColor, colour);
    QFETCH(double, expected);
    QVERIFY2(qAbs(luminance(colour) - expected) < 1e-5,
             qPrintable(QString::number(luminance(colour))));
}

void TestReadableColours::contrastOfPairs_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("expected");
    // The ratio is (lighter + 0.05) / (darker + 0.05) whichever argument is lighter, so black and
    // white give 1.05 / 0.05 = 21 both ways and a colour with itself gives 1.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same") << QColor(200, 10, 10) << QColor(200, 10, 10) << 1.0;
    // Grey 118 is the lightest grey that still reaches 4.5 against white, and 119 falls just
    // short: the boundary nearestReadable works to.
    QTest::newRow("lightest grey for white text")
        << QColor(118, 118, 118) << QColor(Qt::white) << 4.5422;
    QTest::newRow("one step lighter") << QColor(119, 119, 119) << QColor(Qt::white) << 4.4781;
    QTest::newRow("engine tree") << QColor(0, 86, 149) << QColor(Qt::white) << 7.5947;
    QTest::newRow("engine tree selection") << QColor(255, 0, 128) << QColor(Qt::white) << 3.7745;
    // (0.0722 + 0.05) / (0.035601 + 0.05) = 1.4275, far below 4.5.
    QTest::newRow("blue link on dark grey") << QColor(0, 0, 255) << QColor(53, 53, 53) << 1.4275;
}

void TestReadableColours::contrastOfPairs()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, expected);
    QVERIFY2(qAbs(contrast(a, b) - expected) < 1e-3, qPrintable(QString::number(contrast(a, b))));
}

void TestReadableColours::darkScheme_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("dark");
    QTest::newRow("Fusion light") << QColor(239, 239, 239) << QColor(Qt::black) << false;
    QTest::newRow("Fusion dark") << QColor(53, 53, 53) << QColor(Qt::white) << true;
    QTest::newRow("Breeze dark") << QColor(49, 54, 59) << QColor(239, 240, 241) << true;
    // Text lighter than the window counts as dark, even when the two greys barely differ.
    QTest::newRow("grey on grey, lighter text")
        << QColor(120, 120, 120) << QColor(130, 130, 130) << true;
}

void TestReadableColours::darkScheme()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(bool, dark);
    QCOMPARE(isDarkScheme(window, text), dark);
}

void TestReadableColours::nearestReadable_data()
{
    QTest::addColumn<QColor>("fixed");
    QTest::addColumn<QColor>("other");
    QTest::addColumn<QColor>("expected"); // invalid: only the properties are checked
    QTest::newRow("white memo, white text")
        << QColor(Qt::white) << QColor(Qt::white) << QColor(118, 118, 118);
    QTest::newRow("readable already")
        << QColor(0, 86, 149) << QColor(Qt::white) << QColor(0, 86, 149);
    QTest::newRow("black text on white stays")
        << QColor(Qt::black) << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("selection under white text")
        << QColor(255, 0, 128) << QColor(Qt::white) << QColor();
    QTest::newRow("blue link on dark grey") << QColor(0, 0, 255) << QColor(53, 53, 53) << QColor();
    QTest::newRow("steel blue on Breeze dark")
        << QColor(51, 102, 153) << QColor(49, 54, 59) << QColor();
}

void TestReadableColours::nearestReadable()
{
    QFETCH(QColor, fixed);
    QFETCH(QColor, other);
    QFETCH(QColor, expected);
    const QColor result = ReadableColours::nearestReadable(fixed, other);
    // Whatever the row, the result must reach 4.5 against the other colour.
    QVERIFY2(contrast(result, other) >= 4.5, qPrintable(result.name()));
    if (expected.isValid()) {
        QCOMPARE(result, expected);
        return;
    }
    // On the way from the fixed colour to black or to white, and no nearer colour on that way is
    // readable: a hundredth of the way back towards the fixed colour falls short.
    const bool darker = luminance(result) < luminance(fixed);
    const int end = darker ? 0 : 255;
    const auto sum = [](const QColor& c) { return c.red() + c.green() + c.blue(); };
    // share is how far along the way to end the result lies, measured on channel sums: white to
    // grey 118 gives (354 - 765) / (0 - 765) = 0.537, and each channel 255 - 255 * 0.537 = 118
    // matches within the 1.5 allowed for rounding.
    const double share = double(sum(result) - sum(fixed)) / (3 * end - sum(fixed));
    for (int channel : {0, 1, 2}) {
        const int from = channel == 0 ? fixed.red() : channel == 1 ? fixed.green() : fixed.blue();
        const int to = channel == 0 ? result.red() : channel == 1 ? result.green() : result.blue();
        QVERIFY(darker ? to <= from : to >= from);
        QVERIFY(qAbs(from + (end - from) * share - to) <= 1.5);
    }
    // Stepping back to share - 0.01 from white gives int(255 - 255 * 0.527 + 0.5) = 121, lighter
    // than 119 and so below 4.5, as the check requires.
    const auto mixed = [&](int f) { return int(f + (end - f) * (share - 0.01) + 0.5); };
    const QColor nearer(mixed(fixed.red()), mixed(fixed.green()), mixed(fixed.blue()));
    QVERIFY2(contrast(nearer, other) < 4.5, qPrintable(nearer.name() + " " + result.name()));
}

void TestReadableColours::lightSchemeKeepsTheFixedColour()
{
    // The program's own colours are kept as they are under a light scheme, even where they are
    // not as readable as a dark scheme's replacement.
    QCOMPARE(forScheme(QColor(255, 0, 128), Qt::white, false), QColor(255, 0, 128));
    QCOMPARE(forScheme(QColor(Qt::white), QColor(Qt::black), false), QColor(Qt::white));
    // Only in a dark scheme is the colour replaced, and then by the same grey 118 that
    // nearestReadable gives for white on white.
    QCOMPARE(forScheme(QColor(Qt::white), QColor(Qt::white), true), QColor(118, 118, 118));
    QVERIFY(forScheme(QColor(255, 0, 128), Qt::white, true) != QColor(255, 0, 128));
}

void TestReadableColours::pictureContrast_data()
{
    QTest::addColumn<QColor>("pixel");
    QTest::addColumn<int>("covered");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("expected");
    // The rows imply that only pixels that are not fully transparent count and that their alpha
    // does not weaken them: black at alpha 128 gives the same 0.085601 / 0.05 = 1.7120 as opaque
    // black, and with nothing drawn the result is 21, the highest ratio.
    QTest::newRow("black glyph on white") << QColor(Qt::black) << 100 << QColor(Qt::white) << 21.0;
    QTest::newRow("black glyph on dark grey")
        << QColor(Qt::black) << 100 << QColor(53, 53, 53) << 1.7120;
    QTest::newRow("half transparent black on dark grey: the glyph's colour counts")
        << QColor(0, 0, 0, 128) << 100 << QColor(53, 53, 53) << 1.7120;
    QTest::newRow("white glyph on dark grey")
        << QColor(Qt::white) << 10 << QColor(53, 53, 53) << 12.2662;
    QTest::newRow("nothing drawn") << QColor(Qt::black) << 0 << QColor(53, 53, 53) << 21.0;
}

void TestReadableColours::pictureContrast()
{
    QFETCH(QColor, pixel);
    QFETCH(int, covered);
    QFETCH(QColor, background);
    QFETCH(double, expected);
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // The first covered pixels are set row by row, i % 10 the column and i / 10 the row, so 10
    // fills only the top row and 100 the whole picture.
    for (int i = 0; i < covered; ++i)
        picture.setPixelColor(i % 10, i / 10, pixel);
    const double measured = ReadableColours::pictureContrast(picture, background);
    QVERIFY2(qAbs(measured - expected) < 1e-3, qPrintable(QString::number(measured)));
}

void TestReadableColours::lightnessInverted()
{
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.setPixelColor(0, 0, QColor(0, 0, 0));
    picture.setPixelColor(1, 0, QColor(255, 0, 0));
    picture.setPixelColor(2, 0, QColor(0, 0, 0, 0));
    picture.setPixelColor(3, 0, QColor(64, 64, 64, 200));
    const QImage turned = withLightnessInverted(picture);
    // Black's lightness 0 becomes 1, so it turns white; pure red has lightness one half, which
    // inverts to itself.
    QCOMPARE(turned.pixelColor(0, 0), QColor(255, 255, 255));
    QCOMPARE(turned.pixelColor(1, 0), QColor(255, 0, 0));
    QCOMPARE(turned.pixelColor(2, 0).alpha(), 0);
    QCOMPARE(turned.pixelColor(3, 0).alpha(), 200);
    // Grey 64 inverts to 255 - 64 = 191, and its alpha 200 is kept.
    QCOMPARE(turned.pixelColor(3, 0).red(), 191);
}

QTEST_GUILESS_MAIN(TestReadableColours)
#include "tst_readablecolours.moc"
