// Small helpers shared by the file readers of the import dialog: month abbreviations, trimming,
// relative humidity from the moisture reading of a fire-weather record, the reader messages and
// the import log's time stamps.
#pragma once

#include <ctime>
#include <string>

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
