// The winds report: the wind observations of a working set (a station or a SIG, its data years
// and annual window) binned by hour period, direction sector and speed class. One run gives a
// wind frequency table per chosen period, a wind speed versus wind direction table per analysis
// period of the working set, and the data of one wind rose per chosen period.
//
// Hour periods: 0 = hours 0-3, 1 = 4-7, ... 5 = 20-23; period 6 combines every chosen period.
// Directions follow the one mapping of engine/WindCodes.h.
#pragma once

#include "graphs/WindRose.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CCorvathSet;
class CDatabase;
struct ClimWorkingSet;

namespace winds
{

enum WindType
{
    kTenMinute = 0,
    kGusts = 1,
    kBoth = 2,
};

inline constexpr int kHourPeriods = 6;
inline constexpr int kCombined = 6; // the period that combines every chosen one
inline constexpr int kRosePeriods = 7;
inline constexpr int kRoseClasses = 10; // 0 calm (below 1 mph), 1 to 9
inline constexpr int kTableClasses = 6; // 0-3, 4-7, 8-12, 13-18, 19-24, 25 and above
inline constexpr int kTableRows = 10;   // codes 1 (NE) to 8 (N), then calm and total
inline constexpr int kCalmRow = 8;
inline constexpr int kTotalRow = 9;
inline constexpr int kCalendarDays = 366;

// Rose class of a speed in whole mph: 0 below 1, 1 for 1-3, 2 for 4-7, 3 for 8-12, 4 for
// 13-18, 5 for 19-24, 6 for 25-31, 7 for 32-38, 8 for 39-46, 9 for 47 and above.
int RoseClass(long speed);
// Column of the speed-versus-direction table: 0 up to 3, 1 for 4-7, 2 for 8-12, 3 for 13-18,
// 4 for 19-24, 5 for 25 and above.
int TableClass(long speed);

struct WindsOptions
{
    std::array<bool, kHourPeriods> periods{true, true, true, true, true, true};
    bool split = true; // one table and rose per chosen period as well as the combined one
    int windType = kTenMinute;

    bool AllPeriods() const;
};

// One weather record as the winds report reads it.
struct WindRecord
{
    int station = 0; // index of the station in the run's station list
    int year = 0;
    int month = 1;
    int day = 1;
    int hour = 0;
    std::optional<long> speed;     // [WS], ten-minute average, mph
    std::optional<long> code;      // [WDir], 8-point code
    std::optional<long> azimuth;   // [CORCT2], degrees
    std::optional<long> gustDir;   // [GustDir], degrees
    std::optional<long> gustSpeed; // [GustSpd], mph
};

// The counts of one run.
class WindsTally
{
public:
    explicit WindsTally(const WindsOptions& options);

    // Bins one record (records come in date order; a SIG's stations interleave).
    void Add(const WindRecord& record);

    const WindsOptions& Options() const { return m_options; }

    // Rose counts per period (0 to 6), sector and rose class.
    long RoseCount(int period, int sector, int roseClass) const
    {
        return m_rose[Index(period, sector) * kRoseClasses + roseClass];
    }
    long SectorCount(int period, int sector) const { return m_sectorCount[Index(period, sector)]; }
    double SectorSpeed(int period, int sector) const
    {
        return m_sectorSpeed[Index(period, sector)];
    }
    long Observations(int period) const { return m_observations[period]; }

    // Speed-versus-direction counts of a day of the 366-day calendar (0 = 1 January).
    long TableCount(int day, int row, int tableClass) const
    {
        return m_table[(day * kTableRows + row) * kTableClasses + tableClass];
    }
    long TableTotal(int day, int row) const { return m_tableTotal[day * kTableRows + row]; }
    double TableSpeed(int day, int row) const { return m_tableSpeed[day * kTableRows + row]; }
    long TableObservations() const { return m_tableObservations; }

    // Station days with a wind speed, and those on which every record with a wind speed above 0
    // had a direction.
    long Days() const;
    long CompleteDays() const;
    // The records a full day gives: days x 24, x 48 when both wind types are read.
    long PossibleObservations() const;

private:
    static int Index(int period, int sector) { return period * kSectors + sector; }
    void Pass(int period, int day, long speed, int sector, int tableRow, bool tablePart);
    void CountDay(const WindRecord& record, bool complete);

    WindsOptions m_options;
    std::vector<long> m_rose;
    std::vector<long> m_sectorCount;
    std::vector<double> m_sectorSpeed;
    std::array<long, kRosePeriods> m_observations{};
    std::vector<long> m_table;
    std::vector<long> m_tableTotal;
    std::vector<double> m_tableSpeed;
    long m_tableObservations = 0;

    struct StationDay
    {
        int year = -1;
        int day = -1;
        bool complete = true;
    };
    std::vector<StationDay> m_current; // the day being counted, per station
    long m_days = 0;
    long m_completeDays = 0; // of the days already closed
};

// One period of the speed-versus-direction report: month and days on the 1993 calendar.
struct AnalysisPeriod
{
    int month = 1;
    int startDay = 1;
    int endDay = 1;
    // The day indexes on the 366-day calendar (0 = 1 January) that the period covers.
    int FirstIndex() const;
    int LastIndex() const;
};

// The analysis periods of an annual window cut into periods of `length` days that never cross
// a month's end: a window that would leave a short rest of a month (at most half a period)
// gives that rest a period of its own, a longer one extends the period to the month's end. Days
// beyond a month's length on the 1993 calendar (30 February, 29 February, 31 April) are read as
// the month's last day. A window whose end comes before its start wraps over the year's end.
std::vector<AnalysisPeriod> AnalysisPeriods(int startMonth, int startDay, int endMonth, int endDay,
                                            int length);

// What the reports print above their tables and on the roses.
struct WindsReportText
{
    std::string description; // the run description (or the working-set key)
    std::string printedOn;   // "%m/%d/%Y   at  %I:%M:%S %p"
    int runId = 0;
    std::string databaseName;
    std::string header; // the report-options header block
    int periodLength = 1;
    std::string startMonth = "January"; // the annual window
    int startDay = 1;
    std::string endMonth = "December";
    int endDay = 31;
    int startYear = 0;
    int endYear = 0;
    std::string stationText; // "Station: ..." or "Stations: ..."
};

std::string FrequencyTableReport(const WindsTally& tally, const WindsReportText& text);
std::string SpeedDirectionReport(const WindsTally& tally, const WindsReportText& text);

// The rose of a period (0 to 6).
WindRoseData RoseOf(const WindsTally& tally, int period, const WindsReportText& text);
// The roses the run opens: the chosen periods 0 to 5 when split, then always the combined one.
std::vector<int> RosePeriods(const WindsOptions& options);
// "%s - Wind Rose - 0000-0300 hrs" and the like, of the working-set key.
std::string RoseTitle(const WindsOptions& options, int period, const std::string& key);

// The station list of a working set: the station, or the SIG's members in their stored order.
std::vector<std::string> WorkingSetStations(CDatabase& db, const ClimWorkingSet& workingSet);
// "Station: <id> <name>" (the key when the station row is missing), or "Stations: " with
// "<id>-<name>" of every member joined by ", ".
std::string StationText(CDatabase& db, const ClimWorkingSet& workingSet);

// Reads the records of the stations in the working set's years and annual window, in date
// order, into a new tally. Database errors pass as CDBException.
WindsTally ReadWinds(CDatabase& db, const ClimWorkingSet& workingSet,
                     const std::vector<std::string>& stations, const WindsOptions& options);

// What a run of the report made.
struct WindsRun
{
    std::filesystem::path speedDirectionFile;
    std::filesystem::path frequencyFile;
    std::vector<WindRoseData> roses;
};

// The whole report: reads the winds of the working set, writes the speed-versus-direction and
// the frequency-table files into the database folder, opens the roses and then the two report
// windows ("%s - Wind Speed vs Wind Direction", "%s - Wind Frequency Table"). `row` is the
// working-set row the report-options header describes (may be null); `description` the run's
// description (the working-set key when shorter than 2 characters). False, after a message,
// when a database or file error stopped it.
bool RunWindsReport(CDatabase& db, CCorvathSet* row, const ClimWorkingSet& workingSet,
                    const WindsOptions& options, const std::string& description,
                    WindsRun* run = nullptr);

} // namespace winds
