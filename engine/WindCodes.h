// Wind directions as the weather records hold them, and the one mapping between them that every
// report, rose and export uses.
//
// A record keeps a wind's azimuth in whole degrees ([CORCT2] for the ten-minute wind, [GustDir]
// for the gust; usable from 0 to 360) and an 8-point direction code ([WDir]). Code k stands for
// the 45-degree band centred on k x 45 degrees: 1 north-east, 2 east, ... 7 north-west and 8
// north. A code of 0 means no direction (a calm); other codes name no direction either.
//
// Roses and frequency tables use 16 sectors of 22.5 degrees, 0 = north, numbered clockwise.
#pragma once

namespace winds
{

inline constexpr int kSectors = 16;
inline constexpr int kCodes = 8;

// True for an azimuth that names a direction (0 to 360 degrees, both included).
inline bool IsUsableAzimuth(double degrees)
{
    return degrees >= 0.0 && degrees <= 360.0;
}

// True for a code 1 to 8.
inline bool IsDirectionCode(long code)
{
    return code >= 1 && code <= kCodes;
}

// The 8-point code of an azimuth in whole degrees (0 to 360): 23-67 gives 1 (NE), 68-112 2,
// 113-157 3, 158-202 4, 203-247 5, 248-292 6, 293-337 7, and the rest (north) 8.
int DirectionCode(int degrees);

// The azimuth at the centre of a code's band (1 gives 45, 8 gives 360); other values unchanged.
int CodeToDegrees(int code);

// The sector of a usable azimuth: trunc((degrees + 11.25) / 22.5), 16 becoming 0 (north);
// -1 for an azimuth outside 0 to 360.
int SectorOfAzimuth(double degrees);

// The sector at the centre of a code's band: 2k mod 16 (1 gives 2, NE; 8 gives 0, N); -1 for a
// value that is not a code 1 to 8.
int SectorOfCode(long code);

// The direction column (0 to 7 for 45, 90, ... 360 degrees) of a code 1 to 8; -1 otherwise.
inline int ColumnOfCode(long code)
{
    return IsDirectionCode(code) ? static_cast<int>(code) - 1 : -1;
}

// The compass name of a sector ("N", "NNE", ... "NNW"); "" outside 0 to 15.
const char* SectorName(int sector);

} // namespace winds
