// Weather export to text: FW13, FW9 and a delimited layout of chosen fields. The set is read
// again as the export runs (the rows stored now, not those it read when it was opened); every
// row of it, from its first to its end, gives one line, and the set is put back on the row that
// was current before. An FW9/FW13 file imports back to the same hourly rain and 24-hour rain
// (WxExport.cpp tells how the amounts are written).
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

class CWxSet;

namespace wxexport
{

enum class Format
{
    Fw9,
    Fw13,
    Delimited
};

inline constexpr int kFieldCount = 27;
// The captions of the delimited fields, by index (trailing blanks belong to the captions).
extern const std::array<const char*, kFieldCount> kFieldCaptions;

struct DelimitedOptions
{
    std::vector<int> fields;     // indexes into kFieldCaptions, in output order
    std::string delimiter = " "; // " ", "," or ""
    int dateFormat = 0;          // 0 MM/DD/YYYY, 1 MMDDYYYY, 2 YYYYMMDD, 3 MM/DD, 4 MMDD
    int timeFormat = 0;          // 0 HH:MM, 1 HHMM
};

// One delimited line of the set's current row.
std::string DelimitedLine(CWxSet& set, const DelimitedOptions& options);
// `hourlyBlank`: the hourly rain written blank (a rise that covers hours before it).
std::string DelimitedLine(CWxSet& set, const DelimitedOptions& options, bool hourlyBlank);

// Writes the file; returns the number of lines written, or -1 when the file cannot be created
// or written whole (nothing of it is left; *error says why).
long WriteFile(CWxSet& set, const std::filesystem::path& path, Format format,
               const DelimitedOptions& options = {}, int* error = nullptr);

} // namespace wxexport
