// The daily event locator: the windows of N consecutive days of a one-day climatology run in
// which a set of criteria rows, joined left to right by AND and OR, hold (for example the 3-day
// sum of precipitation at least 1.00 and the maximum temperature above its 90th percentile).
//
// The criteria grid's checks, the stored criteria of a working set in cvrDailyEvents (defaults
// under "######"), the search over a finished run and the "Corvath Event Locator Report" live
// here; the dialog only wires its controls to them.
#pragma once

#include "reports/CriteriaRows.h"

#include <string>
#include <vector>

class CClimAnalysis;
class CDatabase;

namespace reports
{

// One criteria row of a definition.
struct EventCriterion
{
    enum Category
    {
        Avg = 0,
        Sum = 1,
        Max = 2,
        Min = 3,
        Daily = 4
    };
    enum Operator
    {
        Equal = 0,
        LessEqual = 1,
        GreaterEqual = 2,
        Less = 3,
        Greater = 4
    };
    std::string name;   // the variable name as chosen
    int rowOp = 0;      // 0 AND, 1 OR; not used on the first row
    int varID = 0;      // engine variable id 0..99
    int category = Avg; // how the window's days are combined
    int valueOp = Equal;
    double value = 0.0; // a threshold, or a percentile 0..100
    int valueType = 0;  // 0 Value, 1 Percentile
};

// A variable the grid offers.
struct EventVariable
{
    int id = 0; // [VarID] - 1
    std::string name;
    std::string shortName;
};

// One grid row as typed.
using EventRowText = CriteriaRowText;

inline constexpr const char* kDefaultEventsKey = "######";

// The cvrClimateOptions rows in the variable order (0 by id, 1 by name, 2 by group).
std::vector<EventVariable> LoadEventVariables(CDatabase& db, int sortOrder);

// Checks the rows in order (within a row, column by column) and builds the criteria. The first
// problem's message, with its 1-based row number, or an empty text when every row passes.
std::string ValidateEventRows(const std::vector<EventRowText>& rows, int days,
                              const std::vector<EventVariable>& variables,
                              std::vector<EventCriterion>& criteria);

// The stored rows of a key (a working-set key or "######") in row order; `days` takes the
// period length of the first row (at least 1) and stays as it is when there are no rows.
std::vector<EventRowText> LoadEventRows(CDatabase& db, const std::string& key, int& days);
// Replaces the stored rows of a key with checked criteria (period length in row 0's RowOp).
void SaveEventCriteria(CDatabase& db, const std::string& key,
                       const std::vector<EventCriterion>& criteria, int days);
// Replaces the defaults ("######") with the rows as typed, unchecked but for their values
// (reports::CheckCriteriaValues first).
void SaveDefaultEventRows(CDatabase& db, const std::vector<EventRowText>& rows, int days,
                          const std::vector<EventVariable>& variables);

// The description of the saved run and the report options filed under it (report 2): one
// (row, key, value) per row and field.
std::string EventRunDescription(const std::vector<EventCriterion>& criteria,
                                const std::vector<EventVariable>& variables);
struct EventReportOption
{
    int row = 0;
    std::string key;
    std::string value;
};
std::vector<EventReportOption> EventReportOptions(const std::vector<EventCriterion>& criteria);

// Compares a value with a threshold by an operator code.
bool CompareEventValue(double value, int op, double threshold);

// The threshold of a percentile row: the values sorted, the one at index trunc(p / 100 x n)
// kept inside 0..n-1; 0 when there are none. The values are sorted in place.
double EventPercentile(std::vector<double>& values, double percentile);

// A calendar date of the event search.
struct EventDate
{
    int year = 0;
    int month = 0;
    int day = 0;
};

// The days of one criterion's variable in time order, season after season. A season is the
// annual window's days of one data year: a window that runs across the new year (November to
// February, say) takes its days after the new year from the next calendar year, so a season can
// span 31 December and 1 January. The first data year's days after the new year then form a
// season of their own, as do the last data year's days before it.
struct EventSeries
{
    std::vector<double> values;            // per day; NaN where the day has no value
    std::vector<EventDate> dates;          // the calendar date of each day
    std::vector<std::size_t> seasonStarts; // the index of each season's first day
    // The index after the last day of season k.
    std::size_t SeasonEnd(std::size_t k) const
    {
        return k + 1 < seasonStarts.size() ? seasonStarts[k + 1] : values.size();
    }
};

struct EventHit
{
    std::size_t day = 0;       // the index of the window's first day in the series
    std::vector<double> shown; // per criterion, the window value reached
};

struct EventSearchResult
{
    std::vector<EventHit> hits;
    long windows = 0; // every window evaluated
    long rejects = 0; // windows that failed and met a missing day
};

// The search over the series (one per criterion, all of one shape) with each criterion's
// threshold and the window length in days. Windows never reach from one season into the next;
// a hit moves the next window past it. Hits come in date order.
EventSearchResult SearchEventWindows(const std::vector<const EventSeries*>& series,
                                     const std::vector<EventCriterion>& criteria,
                                     const std::vector<double>& thresholds, int days);

// The series of a variable of a finished one-day run, with the seasons of its window (no days
// when the variable was not run).
EventSeries SeriesFromRun(const CClimAnalysis& analysis, int id);

// Writes the Event Locator Report of a finished one-day run and opens it in a window titled
// "<key> - Events". The path of the report, or an empty text when it could not be written.
// With openWindow false the file stays for the caller, who opens it in its own window.
std::string LocateEvents(const CClimAnalysis& analysis, const std::vector<EventCriterion>& criteria,
                         int days, bool openWindow = true);
// The report text alone (LocateEvents writes it through the season-report frame).
std::string FormatEventBody(const CClimAnalysis& analysis,
                            const std::vector<EventCriterion>& criteria, int days);

} // namespace reports
