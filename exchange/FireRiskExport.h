// The fire-risk export: one text file for fire-behaviour mapping tools with the daily energy
// release component (ERC) climatology of the working set (average, standard deviation, the
// last year and every year, gaps filled), the ERC percentile table with the mean fuel
// moistures of each percentile, and wind speed by direction tables of chosen wind records
// (overall and, on request, per month). It can also open a wind rose of the same winds.
//
// The climatology comes from a run of the engine over one-day periods of the working set's
// window for ERC, FM1, FM10, FM100, FM1000, FMH, FMW and X1000; the export's own years, month
// and day window and hours choose the wind records only.
#pragma once

#include "graphs/WindRose.h"

#include <array>
#include <string>
#include <vector>

class CClimAnalysis;
class CCorvathSet;
class CDatabase;
class Vornex;

namespace firerisk
{

// The variables of the run, in this order: ERC, FM1, FM10, FM100, FM1000, FMH, FMW, X1000.
inline constexpr std::array<int, 8> kVariableIds = {12, 16, 17, 18, 19, 20, 21, 22};

struct FireRiskSettings
{
    int calmLimit = 0; // mph; a wind at or below it is calm
    int startYear = 0;
    int startMonth = 1;
    int startDay = 1;
    int startHour = 0;
    int startMinute = 0;
    int endYear = 0;
    int endMonth = 12;
    int endDay = 31;
    int endHour = 0;
    int endMinute = 0;
    int windType = 0; // 0 ten-minute average, 1 gusts, 2 both
    bool monthlySummaries = false;
    bool windRose = false;
};

inline constexpr int kSpeedClasses = 6; // below 5, 5-9, 10-14, 15-19, 20-24, 25 and above
inline constexpr int kDirections = 8;   // 45 (NE), 90, ... 360 (N) degrees

// The wind counts of an export, summed over the stations of a SIG.
struct FireRiskWinds
{
    using Table = std::array<std::array<long, kDirections>, kSpeedClasses>;
    Table overall{};
    std::array<Table, 12> monthly{};
    std::array<long, 12> monthlyCalm{};
    long total = 0;
    long calm = 0;
    // Rose counts per sector (0 = N, clockwise) and speed class 1 to 9 (index 0 to 8).
    std::array<std::array<double, winds::kRoseSpeedClasses>, winds::kSectors> rose{};
    long roseObservations = 0;
    long daysWithData = 0;
    long possibleDays = 0;
};

// The speed class of the tables: 0 below 5 mph, 1 for 5-9, ... 5 for 25 and above.
int SpeedClass(long speed);

// Reads one station's wind records of the settings' years, month/day window and hours into
// the counts. Database errors pass as CDBException.
void AccumulateFireRiskWinds(CDatabase& db, const std::string& stationID,
                             const FireRiskSettings& settings, FireRiskWinds& winds);

// One day of one year: ERC and the seven moistures that go with it (FM1, FM10, FM100, FM1000,
// herbaceous, woody, X1000); a moisture without a value is NaN.
struct PercentileRecord
{
    std::array<double, 8> values{};
    double Erc() const { return values[0]; }
};
// Sort order by ERC: 1 when a is larger, 0 when equal, -1 when smaller.
int CompareErcRecords(const PercentileRecord& a, const PercentileRecord& b);

// The hundred rows of the percentile table, highest ERC first (row k = 0 is the largest): the
// ERC and the mean of each moisture over the records the row claims.
std::vector<PercentileRecord> PercentileTable(std::vector<PercentileRecord> records);

// The ERC time series of a finished run, gaps filled.
struct TimeSeries
{
    static constexpr int kMissing = -9999;
    std::vector<double> average;
    std::vector<double> stdDev;
    std::vector<int> current;             // the last year of the run; kMissing after its last value
    std::vector<int> years;               // the years that have a value, ascending
    std::vector<std::vector<int>> yearly; // per remaining year, per day
    std::vector<std::string> dates;       // each day in the last year of the run, MM/DD/YYYY
};
TimeSeries BuildTimeSeries(const CClimAnalysis& analysis);

// The records of every ERC value of a finished run with the moistures of the same day and year.
std::vector<PercentileRecord> CollectPercentileRecords(const CClimAnalysis& analysis);

// The whole text of the export. `printedOn` is the local time "%m/%d/%Y   at  %I:%M:%S %p",
// `header` the report-options header block.
std::string FireRiskExportText(const CClimAnalysis& analysis, const FireRiskSettings& settings,
                               const FireRiskWinds& winds, const std::string& printedOn, int runId,
                               const std::string& header);

// The rose of the export's winds (titled "%s - Wind Rose" with the working-set key).
winds::WindRoseData FireRiskRose(const FireRiskWinds& winds, const FireRiskSettings& settings,
                                 const std::string& stationText, const std::string& key);

// Writes the export of a finished run into a new report file in the database folder, opens it
// in a report window (titled "%s - Mosslea Fire Risk Export (unsaved)") and, when asked and
// there are rose observations, a wind rose. Returns the file's path; empty, after a message,
// when it could not be written.
std::string WriteFireRiskExport(CClimAnalysis& analysis, const FireRiskSettings& settings);

// Runs the climatology over one-day periods for the export's variables and writes the export.
// The stored working set's [PeriodLength] is "1" for the run only: the user's value is put back
// whatever the run returns. Returns the run's result (0 when the export was written).
int RunFireRiskExport(CDatabase& db, CCorvathSet& workingSet, const FireRiskSettings& settings,
                      Vornex* library, std::string* path = nullptr);

} // namespace firerisk
