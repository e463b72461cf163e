/*
 * Turns an axis step into the number of decimals its labels need, then prints each tick value with
 * that many.
 */
#include "graphs/AxisLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace graphs
{

int DecimalsNeeded(double value)
{
    value = std::fabs(value);
    if (!(value > 0.0) || !std::isfinite(value))
        return 0;
    double scaled = value;
    // A step of 0.25 is tried as 0.25, 2.5 and 25, so the answer is 2.
    for (int d = 0; d < 6; ++d, scaled *= 10.0)
        if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * scaled)
            return d;
    return 6;
}

std::string TickLabel(double value, double step, int minimumDecimals, int width)
{
    const int decimals = std::max(TickDecimals(step), std::clamp(minimumDecimals, 0, 6));
    if (std::fabs(value) <= 1e-6 * std::fabs(step))
        value = 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "%*.*f", std::clamp(width, 0, 30), decimals, value);
    return text;
}

} // namespace graphs
