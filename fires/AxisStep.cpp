/*
 * Picks tick distances for value axes, from a fixed table for small ranges and by cutting a
 * fraction of the range to its leading digit for large ones.
 */
#include "fires/AxisStep.h"

#include <algorithm>
#include <cmath>

namespace fires
{

double ChooseAxisStep(double range)
{
    struct Row
    {
        double below;
        double step;
    };
    static constexpr Row kRows[] = {
        {0.15, 0.01}, {0.6, 0.05}, {1.25, 0.1}, {2.5, 0.25}, {5, 0.5},
        {10, 1},      {25, 2},     {50, 5},     {100, 10},   {250, 20},
        {500, 50},    {1000, 100}, {2500, 200}, {5000, 500}, {10000, 1000},
    };
    // The bound is exclusive: 0.15 itself gets 0.05.
    for (const Row& row : kRows)
        if (range < row.below)
            return row.step;
    const double a = range / 10.0;
    // For 34000, a is 3400 and e is 3, so the step is 3000.
    const int e = static_cast<int>(std::log10(a));
    if (e <= 0)
        return a;
    const double power = std::pow(10.0, e);
    return std::floor(a / power) * power;
}

double SummaryAxisStep(double maximum)
{
    if (maximum <= 0.0)
        return 1.0;
    const double q = maximum * 0.25;
    // For 170, q is 42.5 and the step 40; for 30, q stays 7.5.
    const int e = static_cast<int>(std::log10(q)); // truncated toward zero
    if (e <= 0)
        return std::max(q, 1.0);
    const double power = std::pow(10.0, e);
    return std::floor(q / power) * power;
}

} // namespace fires
