/*
 * Maps Ctrl+digit to a visible tab and steps the zoom factor through a fixed ascending list of
 * factors.
 */
#include "browser/PageKeys.h"

namespace PageKeys
{

int slotForDigit(const QList<int>& visibleSlots, int digit)
{
    if (visibleSlots.isEmpty() || digit < 1 || digit > 9)
        return 0;
    if (digit == 9)
        return visibleSlots.last();
    // Example: with three visible tabs Ctrl+5 gives 0, while Ctrl+9 still gives the third tab.
    return digit <= visibleSlots.size() ? visibleSlots[digit - 1] : 0;
}

const QList<double>& zoomSteps()
{
    static const QList<double> steps{0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                     1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
    return steps;
}

double nextZoom(double current, int direction)
{
    const QList<double>& steps = zoomSteps();
    // A factor within rounding of a step counts as that step.
    constexpr double near = 0.005;
    if (direction > 0) {
        for (const double step : steps) {
            // Upward takes the first step clearly above the present factor: 1.0 and 1.003 both go
            // to 1.1, and 1.2 goes to 1.25.
            if (step > current + near)
                return step;
        }
        // At or above the top step the answer stays 5.0.
        return steps.last();
    }
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        if (*it < current - near)
            return *it;
    }
    // At or below the bottom step the answer stays 0.25.
    return steps.first();
}

} // namespace PageKeys
