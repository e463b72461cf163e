// The generic weather import: delimited text files whose columns the user chooses from 31
// weather fields, with the delimiter, the date and time formats and the duplicate rule. The
// layout is stored in cvrGenericWxImports and cvrGenericWxFields for the next import.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

class CDatabase;
namespace platform
{
class Working;
}

namespace genericwx
{

enum Field
{
    fStationId,
    fObsDate,
    fObsTime,
    fObsType,
    fSow,
    fTemp,
    fRh,
    fWindDir,
    fWindSpeed,
    fOmc10,
    fOmcWood,
    fOmcWoodDate,
    fTempMax,
    fTempMin,
    fRhMax,
    fRhMin,
    fPrecipDuration,
    fPrecipAmount,
    fSeason,
    fHerbGreenness,
    fWoodyGreenness,
    fMc1,
    fMc10,
    fMc100,
    fMc1000,
    fSolarRadiation,
    fWetFlag,
    fGustDir,
    fGustSpeed,
    fHourlyPrecip,
    fRainGauge,
    kFieldCount
};

// The texts of the "Available Fields" list, by field number.
extern const std::array<const char*, kFieldCount> kFieldNames;

struct Layout
{
    int delimiter = 1;       // 0 tab, 1 comma, 2 semicolon
    int dateFormat = 0;      // 0 "MM/DD/YYYY", 1 "MMDDYYYY", 2 "YYYYMMDD" (3 and 4 read as 0)
    int timeFormat = 0;      // 0 "HH:MM", 1 "HHMM"
    int dupHandling = 0;     // 0 overwrite, 1 reject
    std::vector<int> fields; // the column order
};

// The stored layout; false (and the defaults) when none is stored.
bool LoadLayout(CDatabase& db, Layout& layout);
// Replaces the stored layout.
void SaveLayout(CDatabase& db, const Layout& layout);

struct Defaults
{
    std::string station; // used for rows without a station when the layout has no station field
    std::string obsType; // replaces the type token when not empty
    std::string obsTime; // replaces the time token when not empty
};

// Imports one file by the layout. Fields after those of the layout are not read (one warning
// tells how many lines held more). Returns the errors of the file, its rejected records and its
// errors that are no record (a file that cannot be read, one whose records hold no date of the
// layout, a database error), or -1 when the user cancelled. The totals of the log count
// records only.
long ImportFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                const Layout& layout, const Defaults& defaults, bool enableFuture);

} // namespace genericwx
