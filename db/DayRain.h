// The rain of the 24 hours ending at each observation of a station that reads hourly.
//
// What the weather table stores of the rain, whichever reader stored it:
// - HourlyPrecip: the rain of the row's hour, that is, since the station's row before it (null:
//   not known). Only the rows of an hourly series hold it.
// - PrecipTotal: the running total of the rain gauge as a file gave it; what the next file of the
//   same gauge counts on from, and what the FW9/FW13 export writes back. Nothing else reads it.
// - PPTAMT and PPTDUR: the rain (inches) and the wet hours of the 24 hours ending at the row. A row
//   of a daily station holds them as the file or the user gave them. A row of an hourly series
//   holds them as Derive counts them from the hourly rain of its 24 hours, so that a day's rain
//   is read from the day's record alike for every station.
//
// A row is of an hourly series when another row of its station lies less than kSeriesGap from it;
// the daily records of a daily station lie a day apart, even where their hour moves by one or two.
//
// A row's 24 hours are known when every row of the station within them holds a known hourly rain
// and the row just before them stands at their start (so that the first row's rain is rain of
// these 24 hours only), and the rain of every hour absent between those rows is known: a row
// that lies more than an hour after the row before it holds the rain since that row only when it
// holds the gauge's reading (PrecipTotal; its rise counts the absent hours), whereas an amount of
// its own hour (a layout's hourly amount) leaves the absent hours' rain unknown. Otherwise the 24
// hours are not known, and PPTAMT and PPTDUR are null: never a measured 0.00. A daily observation
// ("O") whose 24 hours are not known keeps the amount and duration it holds, which are its own
// reading of the day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CDatabase;

namespace dayrain
{

// Rows of a station closer than this (days) are of an hourly series.
inline constexpr double kSeriesGap = 0.5;
// Times within this (days: one minute) are the same time.
inline constexpr double kSameTime = 1.0 / 1440.0;

// One stored row, in time order.
struct Row
{
    double time = 0.0;
    bool daily = false;           // an "O" record: its own reading of the day
    std::optional<double> hourly; // HourlyPrecip
    std::optional<double> amount; // PPTAMT as stored
    std::optional<long> duration; // PPTDUR as stored
    bool gauge = false;           // it holds the gauge's reading (PrecipTotal)
};

// Rows further apart than this (days: an hour and a minute) have absent hours between them.
inline constexpr double kNextHour = 1.0 / 24.0 + kSameTime;

// What Derive makes of a row of an hourly series.
struct DayRain
{
    std::size_t index = 0;        // of the row
    std::optional<double> amount; // empty: not known
    std::optional<long> duration;
};

// The rain and wet hours of the 24 hours ending at each row of an hourly series among `rows`
// (sorted by time) whose time lies in [first, last]; rows outside that range, and the rows of a
// daily station, are not given. The rows must reach one day and kSeriesGap before `first`.
std::vector<DayRain> Derive(const std::vector<Row>& rows, double first, double last);

// Whether a row at `time`, given the rows before and after it, is of an hourly series.
bool InSeries(const std::vector<Row>& rows, std::size_t index);

// Derive over rows given one at a time in time order, each counted from the rows before it, for
// a writer that stores rows as it reads them (an import into a station without stored rows
// near its file's). A row whose row before lies less than kSeriesGap from it is of an hourly
// series and is counted as Derive counts it; for another, whether it is one depends on the row
// after it, and it is not decided (the caller leaves it to Apply).
class Window
{
public:
    struct Counted
    {
        bool decided = false;
        std::optional<double> amount;
        std::optional<long> duration;
    };
    Counted Add(const Row& row);

private:
    std::vector<Row> m_rows; // the rows of the last day and kSeriesGap, in time order
};

// Whether the stored row `rowid` of WXObs is of an hourly series (another row of its station
// lies less than kSeriesGap from it). Throws CDBException.
bool InHourlySeries(CDatabase& db, std::int64_t rowid);

// Derives and stores PPTAMT and PPTDUR of the station's rows of an hourly series whose time lies
// in [first, last] (days); rows whose values do not change are not written. A caller that wrote
// the hourly rain of [a, b] passes (a, b + 1). Returns the number of rows written. Throws
// CDBException.
long Apply(CDatabase& db, const std::string& station, double first, double last);

// Apply over every station of the table, over all its rows. Returns the rows written.
long ApplyAll(CDatabase& db);

} // namespace dayrain
