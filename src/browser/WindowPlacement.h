#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>
#include <optional>

// The main window's place and the splitter sizes as the settings keep them, in plain text:
// a rectangle "left,top,width,height", sizes "146,600".
class WindowPlacement
{
public:
    static QString formatRect(const QRect& rect);
    // nullopt unless the text is four integers with a width and height of at least 1.
    static std::optional<QRect> parseRect(const QString& text);

    static QString formatSizes(const QList<int>& sizes);
    // The sizes when the text holds exactly count positive integers, else an empty list.
    static QList<int> parseSizes(const QString& text, int count);

    // The saved rectangle made to fit the screens as they are now: no larger than the screen it
    // lies most on, and moved wholly onto it when some of it is on no screen (the screen it was
    // saved on may be gone). A window across two screens stays so. nullopt when there is no
    // screen.
    static std::optional<QRect> fitToScreens(const QRect& saved, const QList<QRect>& screens);

    // The window's share of the available area when no place is stored: two thirds of it, in the
    // screen's proportions.
    static constexpr double FirstShare = 2.0 / 3.0;
    // The first window's place when none is stored: FirstShare of the available area but never
    // smaller than the design size, then never larger than the area with the window's frame
    // around it, and centred in it. The result is the window's inside, without the frame.
    static QRect firstPlacement(const QSize& design, const QRect& available, const QMargins& frame);
    // A window's outside (frame) rectangle moved, and made smaller where it must be, to lie
    // wholly in the available area.
    static QRect keepInside(const QRect& frame, const QRect& available);
};
