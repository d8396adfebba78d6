#pragma once

#include <QColor>

class QImage;

// Which colour a control shows where the program fixes one (the memo's white, the engine tree's
// selection, the link's blue). Under a light colour scheme the fixed colour stays as it is; under
// a dark one it gives way to the nearest colour whose contrast to the text it goes with is at
// least MinimumContrast, so that nothing glares and every text stays readable.
namespace ReadableColours
{
// WCAG's contrast for normal text, and for the parts of a picture that carry its meaning.
inline constexpr double MinimumContrast = 4.5;
inline constexpr double MinimumIconContrast = 3.0;

// WCAG 2 relative luminance, 0 (black) to 1 (white).
double luminance(const QColor& colour);
// WCAG 2 contrast ratio, 1 (same luminance) to 21 (black and white); the order does not matter.
double contrast(const QColor& a, const QColor& b);
// A scheme is dark when its text is lighter than the window it is written on.
bool isDarkScheme(const QColor& window, const QColor& windowText);

// The colour nearest to fixed, on its way to black or to white (whichever gives more contrast to
// other), whose contrast to other is at least minimum; fixed itself when it has that already.
QColor nearestReadable(const QColor& fixed, const QColor& other, double minimum = MinimumContrast);
// fixed under a light scheme; nearestReadable(fixed, other) under a dark one.
QColor forScheme(const QColor& fixed, const QColor& other, bool darkScheme);

// The contrast of a picture's visible pixels, averaged by their opacity, to the background it
// is drawn on; 21 for a picture with no visible pixel, so that it is never "fixed".
double pictureContrast(const QImage& picture, const QColor& background);
// The picture with the lightness of every pixel turned round (hue, saturation and opacity kept):
// a dark glyph becomes a light one.
QImage withLightnessInverted(const QImage& picture);
} // namespace ReadableColours
