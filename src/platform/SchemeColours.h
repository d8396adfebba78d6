#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <functional>

class QWidget;

// The widget side of ReadableColours: puts the program's fixed colours on widgets, chosen for the
// colour scheme the desktop gives, and chooses again when the scheme changes.
namespace SchemeColours
{
// Whether the application's colours are a dark scheme.
bool darkScheme();
// Runs apply now and again after each change of the application's colours.
void follow(QWidget* widget, std::function<void()> apply);
// A background the program fixes (the status memo's and the options panel's white): under a light
// scheme it and lightText are used as they are; under a dark one the text takes the scheme's
// colour for textRole and the background the nearest colour readable under it.
void keepBackground(QWidget* widget, QPalette::ColorRole backgroundRole,
                    QPalette::ColorRole textRole, const QColor& background,
                    const QColor& lightText);
// A text colour the program fixes (the about box's blue link) on the scheme's background.
void keepText(QWidget* widget, QPalette::ColorRole textRole, QPalette::ColorRole backgroundRole,
              const QColor& text);
// The icon as it is, or with its lightness turned round where it would be too faint on
// background (a dark glyph on a dark tool bar).
QIcon visibleOn(const QIcon& icon, const QColor& background);
} // namespace SchemeColours
