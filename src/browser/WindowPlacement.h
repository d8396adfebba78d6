#pragma once

#include <QList>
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
    // lies most on, and moved onto it when less than a corner of it is visible (the screen it was
    // saved on may be gone). nullopt when there is no screen.
    static std::optional<QRect> fitToScreens(const QRect& saved, const QList<QRect>& screens);
};
