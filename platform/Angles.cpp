#include "platform/Angles.h"

#include <cmath>

namespace platform
{

bool DecimalToDMS(double value, int& degrees, int& minutes, int& seconds)
{
    // Beyond these the degrees (after a carry) would not fit an int.
    if (!std::isfinite(value) || std::fabs(value) >= 2147483646.0)
    {
        degrees = minutes = seconds = 0;
        return false;
    }
    const bool negative = value < 0.0;
    double whole = negative ? std::ceil(value) : std::floor(value);
    const double m = std::fabs(value - whole) * 60.0;
    double mins = std::floor(m);
    const double s = (m - mins) * 60.0;
    double secs = std::floor(s);
    if (s - secs >= 0.5)
        secs += 1.0;
    if (secs >= 60.0)
    {
        mins += 1.0;
        secs = 0.0;
    }
    if (mins >= 60.0)
    {
        mins = 0.0;
        whole += negative ? -1.0 : 1.0;
    }
    degrees = static_cast<int>(whole);
    minutes = static_cast<int>(mins);
    seconds = static_cast<int>(secs);
    // Zero degrees cannot carry the sign of a value between -1 and 0: the minutes and seconds do.
    if (negative && degrees == 0)
    {
        minutes = -minutes;
        seconds = -seconds;
    }
    return true;
}

void DMSToDecimal(int degrees, int minutes, int seconds, double& value)
{
    if (degrees < 0)
        value = degrees - minutes / 60.0 - seconds / 3600.0;
    else
        value = degrees + minutes / 60.0 + seconds / 3600.0;
}

} // namespace platform
