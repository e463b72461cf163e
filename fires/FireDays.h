// Fire days of a finished one-day climatology run: which days enter the fire analysis, which of
// them are fire days, large-fire days and multiple-fire days, the values of short gaps filled
// in, and the fires that fell on days without weather ("discards.dat").
//
// A day is one period of one year of the run (its periods are one day long). A day has a value
// when its year's accumulator holds one; a day without a value is filled when it lies in a gap
// of at most `maxMissing` days between two days with values of the same year. Days with a value
// and filled days are examined: only they enter the analysis. Fires on days that are not
// examined are discarded and listed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class CClimAnalysis;
class CFireOptionsSet;

// The fire options that counting reads.
struct FireDayOptions
{
    bool lightning = false; // exactly one of the three cause choices is set
    bool human = false;
    bool all = true;
    int lfAcres = 10; // a large fire has at least this many acres
    int mfdFires = 5; // a multiple-fire day has at least this many fires
    int varId = 1;    // 1-based variable id (heading of the discards file)
    bool conditional = true;

    static FireDayOptions FromRow(const CFireOptionsSet& row);
};

struct FireDayCounts
{
    int nDays = 0;
    int nFireDays = 0;
    int nLargeFireDays = 0;
    int nMultiFireDays = 0;
    int nDiscarded = 0; // fires on days that are not examined
    int nFilled = 0;
};

// The six per-day arrays of the analysis. The fire-day arrays hold one entry per examined day;
// the large-fire and multiple-fire arrays one per examined day, or with `conditional` one per
// fire day (all zeros of nDays entries when there is no fire day).
struct FireDayArrays
{
    std::vector<double> fireFlags;
    std::vector<double> values;
    std::vector<double> lfdFlags;
    std::vector<double> lfdValues;
    std::vector<double> mfdFlags;
    std::vector<double> mfdValues;

    int Days() const { return static_cast<int>(values.size()); }
    int Observations() const { return static_cast<int>(lfdValues.size()); }
};

// Counts the days of variable `index` of the run's variable list and lists the discarded fires
// in `discardsFile` (heading with `shortName`, the variable's short name). Every fire on a day
// that is not examined is discarded, those after a year's last examined day and those of a
// year without weather included. When the file cannot be written the counts are still made and
// `listed` (when given) is false.
FireDayCounts CountFireDays(const CClimAnalysis& run, const FireDayOptions& options, int index,
                            int maxMissing, const std::filesystem::path& discardsFile,
                            const std::string& shortName, bool* listed = nullptr);

// Fills the six arrays under the same day kinds. Values are rounded half up except those of
// precipitation amount (id 8); a filled day gets 0 for precipitation amount and duration, the
// last value for wind speed, wind direction and state of weather, and the interpolation between
// its neighbours (rounded half up) for every other variable.
FireDayArrays FillFireDayArrays(const CClimAnalysis& run, const FireDayOptions& options, int index,
                                int maxMissing, const FireDayCounts& counts);
