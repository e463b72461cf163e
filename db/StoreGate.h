// The gate of the stored values: the bounds a value of an observation (WXObs), a station
// (WxStation) or a fire (Fire) must lie within to be stored, by the name of its column, and the
// text that names a value refused for them. The bounds are those of db/ValueRules.h, which the
// editors apply to typed values; the import readers pass every row through this gate before it
// is written, so that no file stores what an editor would refuse.
#pragma once

#include "db/ValueRules.h"

#include <string>
#include <string_view>

namespace rules
{

// ---- fires (Fire) ----

// The whole degrees of a fire's latitude and longitude; longitudes run to 360 because some
// agencies' files count them that way.
inline constexpr Range kFireLatitudeDegrees{-90, 90, "-90 to 90 degrees"};
inline constexpr Range kFireLongitudeDegrees{-360, 360, "-360 to 360 degrees"};
// The minutes and seconds of a position (negative for a value between -1 and 0 degrees).
inline constexpr Range kFireMinutesSeconds{-59, 59, "-59 to 59"};
// A fire's size: the widest the fire export's Total Acres field holds, far above any fire on
// record.
inline constexpr Range kFireAcres{0, 99999999.9, "0 to 99999999.9 acres"};

// The range of a column of WxStation ("LatDegrees", "Elevation" ...), of Fire ("LatDD",
// "TotalAcres" ...); null for a column that has none.
const Range* StationRange(std::string_view column);
const Range* FireRange(std::string_view column);

// The characters a text column of Fire holds, the width its editors and exports keep to
// ("FireName" 25, "State" 2, "Township" 5, "Slope" 1 ...); 0 for a column without such a width
// (the fire number is kept whole, however long; the year is that of the discovery date).
std::size_t FireTextWidth(std::string_view column);
// A text for a log line when `text` takes more characters than its column of Fire holds: "fire
// name 'Big Tujunga Canyon Complex Fire' is longer than 25 characters"; empty when it fits. A
// reader refuses such a record: a text is stored whole, never cut.
std::string FireTextTooLong(std::string_view column, std::string_view text);

// How a log line names a column of these tables: "Temp" is "temperature", "GustSpd" "gust
// speed", "Elevation" "elevation"; a column without a name of its own is named as it stands.
std::string ColumnLabel(std::string_view column);

// The value of a column when the range does not hold it, for a log line: "wind speed -5 is
// outside 0 to 999 mph"; empty when it lies within.
std::string Outside(std::string_view column, double value, const Range& range);

} // namespace rules
