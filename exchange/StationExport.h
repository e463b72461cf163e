// Station metadata as a delimited text file: the chosen columns of WxStation, in the chosen
// order, one line per station in station order, under a short heading.
#pragma once

#include <array>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

class CDatabase;

namespace stationexport
{

inline constexpr int kFieldCount = 33;
struct Field
{
    const char* listText; // the text of the field lists
    const char* heading;  // the label of the file's heading line
};
extern const std::array<Field, kFieldCount> kFields;

struct Options
{
    std::vector<int> fields;     // field numbers, in column order
    std::string delimiter = ","; // ",", " " or "" (none)
    int dateFormat = 0;          // 0 MM/DD/YYYY, 1 MMDDYYYY, 2 YYYYMMDD, 3 MM/DD, 4 MMDD
};

// The stations of an export: those of a SIG (a name of two or more characters), or else every
// station with weather observations when `fromSig` is false, every station when it is true.
std::string StationFilter(bool fromSig, const std::string& sigName);

// A value as written between delimiters: a value that holds the delimiter, a double quote or a
// line break is put in double quotes with its quotes doubled.
std::string QuoteValue(const std::string& value, const std::string& delimiter);

struct Heading
{
    std::time_t printed = 0;
    int runId = 0;
    std::string database; // the database's name
    std::string sigName;  // "" unless a SIG export
};

// Writes the file, whole or not at all. Returns the stations written, -1 when the file cannot be
// created or written whole (nothing of it is left; *error says why), -2 when the filter selects
// no station (nothing is created then).
long WriteStationFile(CDatabase& db, const std::string& filter, const Heading& heading,
                      const Options& options, const std::filesystem::path& path,
                      int* error = nullptr);

} // namespace stationexport
