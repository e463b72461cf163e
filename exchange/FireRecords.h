// One fire record as the fire imports carry it between a file, the staging table cvrTempFire and
// Fire (the 43 columns of Fire, each of which may be null), and the conversions of field texts
// that the fire readers share: trimmed and cut texts, dates and times by their format rules, and
// decimal degrees split into degrees, minutes and seconds. (Numbers are read from fields by the
// one rule of platform/FieldText.h.)
#pragma once

#include "exchange/WxRow.h"
#include "platform/Angles.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// The columns of Fire, in table order.
enum FireColumn
{
    kFireID,
    kFireYear,
    kFireAgencyID,
    kFireRegionID,
    kFireUnitID,
    kFireSubunitID,
    kFireNumber,
    kFireState,
    kFireCounty,
    kFireTotalAcres,
    kFireSizeClass,
    kFireName,
    kFireStatisticalCause,
    kFireSpecificCause,
    kFireGeneralCause,
    kFireClassPeople,
    kFireCauseNarr,
    kFireTownship,
    kFireRange,
    kFireSection,
    kFireSubSection,
    kFireLatDD,
    kFireLatMM,
    kFireLatSS,
    kFireLonDD,
    kFireLonMM,
    kFireLonSS,
    kFireOther,
    kFireWildNum,
    kFireNotes,
    kFireIgnition,
    kFireDiscovery,
    kFireFirstAttack,
    kFireReinforcement,
    kFireDeclareWildlandFire,
    kFireContain,
    kFireStrategyMet,
    kFireFireOut,
    kFireSlope,
    kFireElevation,
    kFireAspect,
    kFireFuelModel,
    kFireFireType,
    kFireColumnCount
};

// The column names of Fire, in the order above.
extern const std::array<const char*, kFireColumnCount> kFireColumnNames;

// "[FireID],[Year],...": every column of Fire in table order.
std::string FireColumnList();

using FireRow = std::array<WxValue, kFireColumnCount>;

namespace firefield
{
// The ranges a fire's position and size must lie in; the reader refuses a record outside them
// before anything is converted. The largest acreage is the widest the fire export's Total Acres
// field holds, far above any fire on record.
inline constexpr double kMaxFireAcres = 99999999.9;
inline bool LatitudeInRange(double v)
{
    return v >= -90.0 && v <= 90.0;
}
inline bool LongitudeInRange(double v)
{
    return v >= -180.0 && v <= 180.0;
}
inline bool AcresInRange(double v)
{
    return v >= 0.0 && v <= kMaxFireAcres;
}
// The ranges as the log line of a value outside them names them ("... is outside <range>").
inline constexpr const char* kLatitudeRange = "-90 to 90 degrees";
inline constexpr const char* kLongitudeRange = "-180 to 180 degrees";
inline constexpr const char* kAcresRange = "0 to 99999999.9 acres";

// White space removed at the end and then at the start.
std::string Trim(std::string_view text);
// The first n characters (of a UTF-8 text, whole characters), then trimmed.
std::string Cut(std::string_view text, std::size_t n);
// True when the text holds only the digits 0 to 9 (an empty text counts).
bool AllDigits(std::string_view text);

// A date written month first or year first, as a US-English desktop reads a typed date:
// M/D/YYYY, M/D/YY, YYYY/M/D, with "/", "-" or "." between the parts; a time (with a zone) after
// the date is passed over (exchange/LineFields.h, TimeSuffix). Two-digit years below 30 are 20xx,
// others 19xx. False when the text is not such a date.
bool ParseDate(std::string_view text, int& year, int& month, int& day);

// Degrees, minutes and seconds of latitudes and longitudes (platform/Angles.h).
using platform::DecimalToDMS;

// "YYYY-MM-DD HH:MM:SS", the form in which dates are stored.
std::string IsoDateTime(int year, int month, int day, int hour, int minute);
// True when the parts form a real calendar date and time.
bool ValidDateTime(int year, int month, int day, int hour, int minute);
// The local calendar date and time of a clock reading, as comparable numbers
// (yyyymmddhhmm) and the date alone (yyyymmdd).
std::int64_t LocalStamp(std::time_t when);
inline std::int64_t Stamp(int year, int month, int day, int hour, int minute)
{
    return ((((std::int64_t(year) * 100 + month) * 100 + day) * 100 + hour) * 100) + minute;
}
} // namespace firefield
