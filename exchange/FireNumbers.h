// Fire numbers are kept whole. A fire reader stores the number its file gives, of any length, so
// that fires whose numbers share their first characters (2019-ORBLM-000123, 2019-ORBLM-000456)
// stay two fires; duplicates are found by the whole number. An export whose field has a fixed
// width says how many numbers it had to cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace firenumber
{

// The fire number of a field: the whole text without the white space at its ends.
std::string FromField(std::string_view field);

// The width of the FIRENUMBER attribute of the fire shapefile.
inline constexpr std::size_t kShapefileWidth = 12;

// True when a stored number does not fit a field of `width` bytes.
inline bool LongerThan(std::string_view number, std::size_t width)
{
    return number.size() > width;
}

} // namespace firenumber
