// The hourly variable pass: one station's weather records (hourly readings and daily
// observations alike) in time order through the fire-danger library, the Canadian fire weather
// index model and the three live-fuel engines, giving for every record the values of the chosen
// variables 0..44 to a sink. The diurnal analysis, the hourly event search and the hourly
// listing are its sinks.
//
// How the models meet hourly records. The daily-only models are stepped once a day, from the
// record that the daily climatology pass reads for that day (the one marked [DailyObs] = 1),
// with that record's values, as the daily pass does; records before the first daily record give
// no values of the models' variables, which have no state yet, except in the hourly listing,
// whose library takes its full moisture step on the first record of the pass (and the sub-daily
// step on the records after it), so that its first records carry the library's moistures and
// indices. Between daily records:
// - the fire-danger library takes its sub-daily step: the 1-hour and 10-hour moistures follow
//   the hour's temperature and humidity, while the 100-hour, 1000-hour, herbaceous and woody
//   moistures and KBDI keep the values of the last daily step (the herbaceous moisture follows
//   the 1-hour moisture while the herbaceous stage says so); SC, ERC, BI and IC are computed
//   from these moistures with the hour's wind;
// - the Canadian codes FFMC, DMC and DC and the BUI keep the values of the last daily step; ISI
//   is computed from that FFMC with the hour's wind, FWI and DSR from that ISI and the BUI;
// - the live-fuel engines keep their window of daily growing-season indices.
#pragma once

#include "db/OleDateTime.h"
#include "engine/ClimAnalysis.h"
#include "engine/Variables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CDatabase;
class Vornex;

namespace platform
{
class Working;
}

namespace hourly
{

// The values of one record handed to a sink.
struct HourlyValues
{
    COleDateTime date;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // Day index on the 366-day calendar (0 = 1 January, 59 = 29 February), moved to the next
    // day from 23:30 on (366 becomes 0); -1 when the date gives no day.
    int dayIndex = -1;
    // The record's calendar day lies in the working set's annual window.
    bool inWindow = true;
    bool dailyRecord = false; // the record the daily models stepped on
    std::array<double, kComputedVariables> value{};
    std::uint64_t present = 0;

    bool Has(int id) const { return id >= 0 && id < kComputedVariables && (present >> id) & 1u; }
    void Set(int id, double v)
    {
        value[id] = v;
        present |= std::uint64_t{1} << id;
    }
};

class HourlySink
{
public:
    virtual ~HourlySink() = default;
    virtual void Add(const HourlyValues& values) = 0;
};

// What the pass reads and computes.
struct HourlyPassRequest
{
    std::string stationID; // the station (its first six characters are used)
    int firstYear = 0;     // the years read
    int lastYear = 0;
    int startMonth = 1, startDay = 1, endMonth = 12, endDay = 31; // the annual window
    std::vector<int> ids; // variables wanted (ids above 44 give nothing)
    std::string label;    // "Reading: " + label on the "Working" dialog
    // The listing's forms of two variables: ERC as the library gives it (not rounded) and the
    // observed state of weather (not the effective one).
    bool listingForms = false;
    // The listing's library step: a full moisture step on the first record of the pass, when
    // it is not a daily record, with the library's first-record flag.
    bool fullStepOnFirstRecord = false;
};

// The state of the models after a record, for tests and the listing.
struct HourlyPassStats
{
    long records = 0;      // records processed
    long dailySteps = 0;   // full daily model steps
    long firstRecordSteps = 0; // full library steps on a first record that is not a daily one
    int firstDataYear = 0; // years of the first and last record read
    int lastDataYear = 0;
};

// The station columns the pass reads (those of the daily pass); nullopt where null.
using HourlyStation = ClimStation;
HourlyStation ReadHourlyStation(CDatabase& db, const std::string& stationID);

// "%d%s%d%c%c%d" (model, fuel model, slope, A/P, D/E, climate class) of a station.
std::string FormatModelDescriptor(const HourlyStation& station);

// The day index of a record's date and time: DayOfYear366 - 1, plus one from 23:30 on (366
// becomes 0); -1 for a date that does not exist.
int HourlyDayIndex(int year, int month, int day, int hour, int minute);

// Whether a month and day lie in an annual window (a window across the year end included).
bool InAnnualWindow(int startMonth, int startDay, int endMonth, int endDay, int month, int day);

// Result of ReadHourly.
enum HourlyResult
{
    kHourlyDone = 0,
    kHourlyCancelled = -1,
};

// Runs the pass. working may be null (no "Working" dialog). Database errors propagate as
// CDBException.
int ReadHourly(CDatabase& db, Vornex& library, const HourlyPassRequest& request, HourlySink& sink,
               platform::Working* working, HourlyPassStats* stats = nullptr);

// The first and last years of a station's records in a year range (false when it has none).
bool StationDataYears(CDatabase& db, const std::string& stationID, int firstYear, int lastYear,
                      int& firstDataYear, int& lastDataYear);

} // namespace hourly
