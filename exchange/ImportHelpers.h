// Small helpers shared by the file readers of the import dialog: month abbreviations, trimming,
// relative humidity from the moisture reading of a fire-weather record, the reader messages and
// the import log's time stamps.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace importtext
{
inline constexpr const char* kBlankStationId = "Blank station id";
inline constexpr const char* kInvalidDate = "Invalid date";
inline constexpr const char* kUnrecognizedRegion = "Unrecognized Region ID";
inline constexpr const char* kUnrecognizedUnit = "Unrecognized Unit ID";
inline constexpr const char* kUnrecognizedDistrict = "Unrecognized Unit ID (District)";
inline constexpr const char* kInvalidHour = "Invalid Hour in RAWS record";
inline constexpr const char* kInvalidMinutes = "Invalid Minutes in RAWS record.";
inline constexpr const char* kMissingValue = "-9999 found in record";
inline constexpr const char* kStationCatalogTag = "WLSTINV1";
} // namespace importtext

// A field that holds no value: nothing but blanks (spaces and tabs), or one of the markers the
// agencies write for a value that was not measured, "-9999", "-9999.", "-999", "-99", "-" and
// "**", blanks around it aside (as around a number). Every reader reads such a field of a
// number as it reads a blank one, before it reads the number, so that a marker is never stored
// as a value ("-99" as a temperature of -99 F) and the values beside it are kept.
bool MissingMarker(std::string_view field);

// A field that gives no value of a field bounded by `low` to `high`: blank, or a missing-value
// marker that is no value within the bounds. A marker that is also a real value of its field is
// that value: "-99" of a longitude is 99 degrees west (a meridian through Kansas, Oklahoma and
// Texas), while "-999" and "-9999" lie outside every longitude and stay missing.
bool MissingValue(std::string_view field, double low, double high);

// 1 to 12 for "JAN" .. "DEC" compared whole without regard to case; 0 for anything else.
int MonthFromAbbrev(const std::string& text);

// Removes trailing blanks (spaces only) in place; returns the buffer.
std::string& TrimTrailingBlanks(std::string& text);
// Removes every trailing carriage return and line feed in place; returns the buffer.
std::string& TrimCrLf(std::string& text);

// Relative humidity of a moisture reading: type 1 a wet bulb (F, at 900 mb), type 3 a dew point
// (F), any other type the humidity itself. A dew point above the temperature gives more than 100;
// the caller checks the bounds.
int RHFromMoisture(int moistureType, int reading, int temperature);

// The time stamps of the import logs: "%m/%d/%Y at %H:%M:%S" on the local clock.
std::string ImportLogTime(std::time_t when);

// A line of fixed columns (FW9/FW13, FWX, a station catalog) whose characters cannot all be laid
// out one byte a column (textcoding::ForeignColumn): the text a log line gives the reason by,
// such as "column 9 holds a character ('\xD0\x94', U+0414) that has no column of its own in
// an FW9/FW13 record". `format` names the file's kind; `idFirst` and `idCount` the columns (from
// 0) of its station id, which the text then names. Empty when every character has its column,
// and for a line holding a control byte or an invisible character, which the readers name by
// the rule of keys (fieldtext::KeyControlByte).
std::string ForeignCharacterText(const std::string& line, const char* format,
                                 std::size_t idFirst, std::size_t idCount);

// A line of fixed columns written in UTF-8 whose writer laid its columns out by bytes or by code
// points where the format counts characters: a station id holding a letter of two bytes ("café "
// in six bytes) or a decomposed letter ("CAN" + U+0303 + "O1" in six code points) puts every
// field after it one column or more to the left. `fits` tells whether a line, laid out one byte a
// column, reads as the format has it (a record's type or date where they belong). The text naming
// such a line (its station id, of `idCount` columns from column `idFirst`, as written, and its
// characters) when it does not fit read one character a column but fits read one byte or one
// code point a column; empty otherwise.
std::string ShiftedColumnsText(const std::string& line, std::size_t idFirst, std::size_t idCount,
                               const std::function<bool(const std::string& columns)>& fits);

// The one rule of station ids that every weather reader (FW9/FW13, FWX, WRCC listings, the
// user's own layouts) and the station catalog apply: an id is letters and digits only (a letter
// beyond ASCII among them: "CAÑON1"), so that no reader stores an id another one refuses
// ("../x01", "12 345"). Its length is each reader's own rule. The text naming what refuses the id
// (`holds '/', which is neither a letter nor a digit`); empty for an id.
std::string StationIdRefusal(const std::string& id);
