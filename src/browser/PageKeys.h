#pragma once

#include <QList>

// The rules behind the browser keys of the main window.
namespace PageKeys
{
// Ctrl+1 .. Ctrl+8 bring the Nth visible tab forward, Ctrl+9 the last one, as in browsers. Returns
// the slot for the digit, or 0 when there is no such tab. visibleSlots are in tab order.
int slotForDigit(const QList<int>& visibleSlots, int digit);

// The zoom factors Ctrl+Plus and Ctrl+Minus step through; Ctrl+0 goes back to 1.
const QList<double>& zoomSteps();
// The next zoom factor up (direction 1) or down (-1) from the present one; the ends stay where
// they are. A factor between two steps goes to the nearer step in that direction.
double nextZoom(double current, int direction);
} // namespace PageKeys
