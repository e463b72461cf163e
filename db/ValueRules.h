// The rules a stored weather or station value obeys whatever brings it in, an import file or a
// value typed into an editor: the bounds of the observation columns of WXObs and of the station
// values of WxStation, a number read only when the whole text is one, and text free of control
// bytes. The import readers that bound a field and the editors take their bounds from here, so a
// value one of them refuses is refused by all.
#pragma once

#include "platform/FieldText.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace rules
{

// A closed range of values with the text that names it in messages and logs.
struct Range
{
    double low;
    double high;
    const char* text; // "0 to 100 %"

    // False for a value outside the range and for a value that is not a number (NaN).
    constexpr bool Contains(double value) const { return value >= low && value <= high; }
};

// ---- observations (WXObs) ----

// Temperatures, dew points and wet-bulb temperatures in degrees F: below and above any measured
// on earth.
inline constexpr Range kTemperature{-130, 140, "-130 to 140 F"};
// Relative humidities and their daily extremes.
inline constexpr Range kHumidity{0, 100, "0 to 100 %"};
// The state of the weather, one digit (also the calculated one).
inline constexpr Range kStateOfWeather{0, 9, "0 to 9"};
// A precipitation amount, daily or hourly: what an FW13 record carries (thousandths of an inch
// in five columns), and above any rainfall measured in a day.
inline constexpr Range kPrecipAmount{0, 99.99, "0 to 99.99 inches"};
// The running total of a rain gauge, which may hold many seasons of rain before its reset.
inline constexpr Range kPrecipTotal{0, 999.99, "0 to 999.99 inches"};
inline constexpr Range kPrecipDuration{0, 24, "0 to 24 hours"};
// Wind and gust speeds in mph: what the three columns of an FW13 record carry.
inline constexpr Range kWindSpeed{0, 999, "0 to 999 mph"};
// The 8-point wind direction code (0 calm, 1 NE ... 8 N).
inline constexpr Range kDirectionCode{0, 8, "0 to 8"};
// Wind and gust azimuths.
inline constexpr Range kAzimuth{0, 360, "0 to 360 degrees"};
// The wet, snow and calculated wet flags.
inline constexpr Range kFlag{0, 1, "0 or 1"};
inline constexpr Range kSolarRadiation{0, 9999, "0 to 9999 W/m2"};
// The observed 10-hour fuel moisture.
inline constexpr Range kFuelMoisture{0, 100, "0 to 100 %"};
inline constexpr Range kSeason{1, 4, "1 to 4"};
// Herbaceous and shrub greenness factors of the 1988 model, which run to 20 (full green).
inline constexpr Range kGreenness{0, 20, "0 to 20"};

// The range of an observation column of WXObs by its name ("RH", "PPTAMT" ...); null for a
// column that has none (keys, dates, computed values).
const Range* ObservationRange(std::string_view column);

// ---- stations (WxStation) ----

inline constexpr Range kLatitude{-90, 90, "-90 to 90 degrees"};
inline constexpr Range kLongitude{-180, 180, "-180 to 180 degrees"};
// Station elevations in feet: from below the lowest dry land (the Dead Sea's shore, about
// -1410 ft; Death Valley's stations stand below sea level, -282 ft at Badwater) to above the
// highest summit.
inline constexpr Range kElevation{-1500, 30000, "-1500 to 30000 feet"};
inline constexpr Range kAnnualPrecip{0, 200, "0 to 200 inches"};
inline constexpr Range kStart1000{0, 100, "0 to 100 %"};
inline constexpr Range kStartKbdi{0, 800, "0 to 800"};

// ---- numbers and text ----

enum class Typed
{
    Empty,      // nothing but blanks
    Number,     // the whole text is one decimal number
    NotANumber, // anything else
};

// Reads a number that is all of the text, blanks (spaces and tabs) around it aside, by the rule
// of every field of a file (platform/FieldText.h): an optional sign, digits with at most one
// decimal point ('.'), and an optional exponent ("2.5e3"). "0x10", "nan", "inf", "12abc", "1,5"
// and "- 3" are not numbers. A number too large for a double reads as an infinity, which no range
// contains.
Typed ReadNumber(std::string_view text, double& value);

// The text without blanks (spaces and tabs) at either end.
std::string TrimBlanks(std::string_view text);

// A whole number typed into a cell and checked as typed (ReadTypedField), read back by the same
// rule: " 5 ", "5.", "5.0" and "1e1" are 5, 5, 5 and 10, as the check took them. `otherwise` for
// a blank, a text that is no number, a fraction and a number beyond a 32-bit integer.
long TypedWholeOr(std::string_view text, long otherwise);

// The shortest text that reads back by ReadNumber as the same double, or the same single: what
// an editor shows of a stored value, so that leaving it as shown stores what was stored
// (12.3 of a single column shows as "12.3", not as 12.3000001907349).
std::string RoundTripText(double value);
std::string RoundTripText(float value);

// A stored number as a grid shows it: with `decimals` decimals where they show the number itself
// ("90.00"), else with every digit it has, so that a grid never shows another number than it
// holds (22.5 with no decimals shows "22.5", 0.126 with two "0.126"); a number that is a single
// shows as that single. Decimals below 0: the shortest text.
std::string ShownNumber(double value, int decimals);

// A value typed for a column of bounded values.
enum class Checked
{
    Empty,      // nothing but blanks
    Within,     // a number within the bounds
    NotANumber, // not a number by the rule of ReadNumber
    Outside,    // a number beyond the bounds (an infinity or NaN included)
};

// Reads a typed value by the number rule and checks it against the bounds as it was typed: a
// column that keeps only the whole part of its values checks the value before it is cut, so
// 100.9 is outside 0 to 100 and -0.5 outside 0 to 9. `value` gets the number (when one was read).
Checked ReadWithin(std::string_view text, const Range& range, double& value);

} // namespace rules

// The control bytes that no stored text holds: ControlByte and ControlByteName of the rule every
// reader follows.
using fieldtext::ControlByte;
using fieldtext::ControlByteName;
using fieldtext::KeyControlByte;
using fieldtext::KeyControlName;

namespace rules
{

// ---- numbers typed into the fields of option dialogs ----

// The bounds as a message names them: "1 to 99", "-50 to 200", "0.01 to 20".
std::string BoundsText(double low, double high);

// Reads a number typed into a dialog's field by the rule of every field (ReadNumber): "" and the
// value when the text is one within low..high (a whole number where `whole`), else the message
// that names the field and its bounds, for example
//   Critical Percentile: "12abc" is not a number. Enter a whole number from 1 to 99.
//   Start Year: 1960 is outside 1972 to 2019. Enter a whole number from 1972 to 2019.
// An empty text is refused too. `bounds` replaces BoundsText(low, high) in the message when
// given ("0 to 100 %").
std::string ReadTypedField(std::string_view label, double low, double high, bool whole,
                           std::string_view text, double& value, std::string_view bounds = {});

// Reads a date typed into a dialog's field by the rule of every typed date (fieldtext::Date):
// "" and the date when the text is one, else the message that names the field, for example
//   Fire Date of fire 1: "13/45/1994" is not a date. Enter the date as MM/DD/YYYY, for example
//   03/21/2019.
//   Start Date is empty. Enter the date as MM/DD/YYYY, for example 03/21/2019.
std::string ReadTypedDate(std::string_view label, std::string_view text, int& year, int& month,
                          int& day);

} // namespace rules
