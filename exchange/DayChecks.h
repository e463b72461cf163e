// The checks of an imported day that the weather readers apply alike: the physical bounds of
// temperatures and humidities, the relative humidity of a wet-bulb or dew-point reading, daily
// extremes that contradict the observation of their own record. (Numbers are read from fields by
// the one rule of platform/FieldText.h.)
#pragma once

#include "db/ValueRules.h"
#include "exchange/WxRow.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace daycheck
{

// Temperatures, dew points and wet-bulb temperatures in degrees F, and percentages: the bounds
// of the stored values (db/ValueRules.h), which the editors apply too.
inline constexpr long kLowestTemperature = static_cast<long>(rules::kTemperature.low);
inline constexpr long kHighestTemperature = static_cast<long>(rules::kTemperature.high);
inline constexpr const char* kTemperatureBounds = rules::kTemperature.text;
inline constexpr const char* kPercentBounds = rules::kHumidity.text;

bool TemperatureInBounds(long fahrenheit);

// Whether a 10-hour fuel-stick moisture (percent) read from a file is a measurement. A dry
// stick never weighs in at 0 %: the archives write 0 (" 0", "00", "0.0" ...) for a stick that
// was not weighed, and every reader stores such a value as missing, never as 0 %.
inline bool TenHourMoistureMeasured(double percent)
{
    return percent != 0.0;
}
bool PercentInBounds(long percent);

// The relative humidity of a moisture reading: type 1 a wet-bulb temperature and type 3 a dew
// point (degrees F, converted with the record's temperature), any other type the humidity
// itself. Empty, with the reason in `why` ("dew point 995 is outside -130 to 140 F: not
// stored"), when the reading or the humidity lies outside its bounds or a wet bulb or dew point
// has no temperature to convert it with.
std::optional<long> Humidity(long type, long reading, std::optional<long> temperature,
                             std::string& why);

// Leaves out of the row each daily extreme that contradicts the observation of its record: a
// maximum temperature below the temperature, a minimum above it, a maximum relative humidity
// below the humidity, a minimum above it; and a maximum and minimum of one value when that value
// is not the observation's (the day cannot have held one value only). Returns one text per
// extreme left out, for the log ("maximum temperature 0 is below the temperature 65: not
// stored").
std::vector<std::string> LeaveOutInconsistentExtremes(std::array<WxValue, kMergeColumns>& v);

// A text for the log with each control byte shown by its name ("45<NUL>21").
std::string Printable(std::string_view text);

} // namespace daycheck
