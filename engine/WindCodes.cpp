#include "engine/WindCodes.h"

#include <cmath>

namespace winds
{

int DirectionCode(int d)
{
    if (d >= 23 && d <= 67)
        return 1;
    if (d >= 68 && d <= 112)
        return 2;
    if (d >= 113 && d <= 157)
        return 3;
    if (d >= 158 && d <= 202)
        return 4;
    if (d >= 203 && d <= 247)
        return 5;
    if (d >= 248 && d <= 292)
        return 6;
    if (d >= 293 && d <= 337)
        return 7;
    return 8;
}

int CodeToDegrees(int code)
{
    if (IsDirectionCode(code))
        return code * 45;
    return code;
}

int SectorOfAzimuth(double degrees)
{
    if (!IsUsableAzimuth(degrees))
        return -1;
    const int sector = static_cast<int>(std::trunc((degrees + 11.25) / 22.5));
    return sector >= kSectors ? 0 : sector;
}

int SectorOfCode(long code)
{
    if (!IsDirectionCode(code))
        return -1;
    return static_cast<int>((2 * code) % kSectors);
}

const char* SectorName(int sector)
{
    static const char* const names[kSectors] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                                "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    return sector >= 0 && sector < kSectors ? names[sector] : "";
}

} // namespace winds
