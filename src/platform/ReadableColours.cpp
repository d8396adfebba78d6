/*
 * Computes WCAG luminance and contrast for QColors and uses them to move a fixed colour towards
 * black or white until it is readable against another. nearestReadable is the core and forScheme
 * calls it only under a dark scheme. pictureContrast and withLightnessInverted do the same work
 * for icon pictures: one measures a whole picture's contrast, the other flips its lightness.
 */
#include "platform/ReadableColours.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace ReadableColours
{

namespace
{

double linear(double channel)
{
    // Undoes the sRGB gamma on a channel from 0 to 1. Below the small threshold the curve is
    // linear; above it, it is a 2.4 power, so luminance weighs light the way the eye sees it.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor mix(const QColor& from, const QColor& to, double share)
{
    // Plain per-channel interpolation with rounding. A share of 0 gives from and 1 gives to; a
    // share of 0.5 between red 200 and red 0 gives 100. Alpha is not carried, so the result is
    // opaque.
    auto channel = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

} // namespace

double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The +0.05 keeps the ratio finite for black: black against white is (1 + 0.05) / (0 + 0.05) =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDarkScheme(const QColor& window, const QColor& windowText)
{
    return luminance(windowText) > luminance(window);
}

QColor nearestReadable(const QColor& fixed, const QColor& other, double minimum)
{
    const QColor start = fixed.toRgb();
    if (contrast(start, other) >= minimum)
        return start;
    // Away from the other colour's side: darker next to a light colour, lighter next to a dark
    // one. Contrast grows steadily on that way, so the least step that is enough can be halved
    // down to.
    const QColor end = contrast(Qt::black, other) >= contrast(Qt::white, other) ? QColor(Qt::black)
                                                                                : QColor(Qt::white);
    // If even the end colour falls short of minimum, high never moves from 1.0 and end itself is
    // returned.
    double low = 0.0;
    double high = 1.0;
    // Twenty halvings narrow the share to within 1/1048576, finer than one 8-bit step. high always
    // holds a share known to be enough (or 1.0), so the returned colour meets minimum whenever any
    // share does.
    for (int i = 0; i < 20; ++i) {
        const double middle = (low + high) / 2;
        if (contrast(mix(start, end, middle), other) >= minimum)
            high = middle;
        else
            low = middle;
    }
    return mix(start, end, high);
}

QColor forScheme(const QColor& fixed, const QColor& other, bool darkScheme)
{
    return darkScheme ? nearestReadable(fixed, other) : fixed.toRgb();
}

double pictureContrast(const QImage& picture, const QColor& background)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    double weight = 0;
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A half-covered edge pixel counts for half.
            const double alpha = qAlpha(line[x]) / 255.0;
            sum += alpha * luminance(QColor::fromRgb(line[x]));
            weight += alpha;
        }
    }
    // A fully transparent picture gets 21, the top of the scale, so no threshold ever flags it.
    if (weight == 0)
        return 21.0;
    // This is the opacity-weighted mean luminance. An opaque black pixel plus a half-transparent
    // white one gives sum 0.5 and weight 1.5, so glyph is 1/3.
    const double glyph = sum / weight;
    const double back = luminance(background);
    return (std::max(glyph, back) + 0.05) / (std::min(glyph, back) + 0.05);
}

QImage withLightnessInverted(const QImage& picture)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = QColor::fromRgba(line[x]);
            float h, s, l, a;
            colour.getHslF(&h, &s, &l, &a);
            // Only lightness is mirrored: white (l = 1) becomes black, and a mid grey (l = 0.5)
            // stays as it is.
            line[x] = QColor::fromHslF(h, s, 1.0f - l, a).rgba();
        }
    }
    return image;
}

} // namespace ReadableColours
