// The class and departure analyses of a finished climatology run: the probability analysis (how
// often a class of one variable comes with a class of another in the same period), the
// persistence probability (how often a period's class is followed by the next period's class),
// and the seasonal severity list and summary (days beyond the value at a percentile of all
// values, and their departures).
//
// The tables are computed here without any window; the writers turn them into text reports
// delivered like every season report (see SeasonReport.h).
#pragma once

#include "reports/SeasonClasses.h"

#include <array>
#include <string>
#include <vector>

class CClimAnalysis;
class CDatabase;
class CPeriodBin;
struct PeriodSpan;

namespace reports
{

// ---- Seasons ----

// One period of one data year in time order.
struct SeasonStep
{
    int period = 0;
    int yearIndex = 0; // 0 = the run's first year
    int season = 0;    // steps of one season share this number; seasons follow each other
};
// The periods of every data year in time order, grouped into seasons. A window that runs across
// the new year (November to February, say) makes one season of November and December of one
// year and January and February of the next, so a season is never split between two data
// years; the first data year's days after the new year form a season of their own, as do the
// last data year's days before it. Any other window makes one season per year.
std::vector<SeasonStep> SeasonSequence(const CClimAnalysis& analysis);

// The periods in calendar order (January first), for lists of one calendar year.
std::vector<int> CalendarOrder(const CClimAnalysis& analysis);

// ---- Days of one-day periods ----

// The one-day period of 28 February also holds 29 February (the periods keep to a calendar
// without leap days); a list by day shows the two days apart, each under its own date.
bool ShowsLeapDayApart(const PeriodSpan& span);
// The days of the month a period is listed on in a calendar year: its first day, and 29 after
// the one-day period of 28 February in a leap year.
std::vector<int> ListedDaysOfPeriod(const PeriodSpan& span, int year);
// The values of a year index of a period's bin that a list shows on one of those days, in
// stored order: for the one-day period of 28 February the values of that day alone (29
// February's when day is 29), else every value of the year.
std::vector<double> ValuesOnListedDay(const CPeriodBin& bin, int yearIndex, const PeriodSpan& span,
                                      int day);

// ---- Class tables ----

// Counts of class pairs: rows 0..5 the first class, columns 0..5 the second, row 6 the column
// totals, column 6 the row totals and [6][6] the number of pairs.
struct ClassTable
{
    std::array<std::array<long, 7>, 7> count{};
    long Pairs() const { return count[6][6]; }
    void Add(int row, int column);
};

// Period means of variable `idA` (rows) against those of `idB` (columns) in the same period and
// year; a period where either has no value, or a mean in no class, is not counted.
ClassTable CountProbabilityPairs(const CClimAnalysis& analysis, int idA, int idB,
                                 const SeasonClasses& classesA, const SeasonClasses& classesB);

// Each period's mean (row) against the mean of the next period of the same season (column). A
// period without a value breaks the chain; a mean in no class keeps only its own pairs out.
ClassTable CountPersistencePairs(const CClimAnalysis& analysis, int id,
                                 const SeasonClasses& classes);

// The names a report shows for a variable: [Variable Name] and [ShortName] of its climate-options
// row, or its report label when there is none.
struct VariableNames
{
    std::string name;
    std::string shortName;
};
VariableNames ReadVariableNames(CDatabase* db, int id);

// The probability analysis report of ids idA and idB with their classes. Returns the path of the
// delivered file (see SeasonReport::Deliver).
std::string WriteProbabilityAnalysisReport(const CClimAnalysis& analysis, int idA, int idB,
                                           const SeasonClasses& classesA,
                                           const SeasonClasses& classesB, bool openWindow);
// The persistence probability report of an id with its classes.
std::string WritePersistenceReport(const CClimAnalysis& analysis, int id,
                                   const SeasonClasses& classes, bool openWindow);

// ---- Seasonal severity ----

// The value at percentile p (1..100) of every value of the variable in the run: the sorted
// value at index trunc(p / 100 x n), kept inside 0..n-1; 0 without values. `values` receives n.
double SeverityCriticalValue(const CClimAnalysis& analysis, int id, double p, long* values);

// Departures beyond the critical value, by year and month.
struct SeverityTables
{
    double critical = 0.0;
    long values = 0; // every value of the run, qualifying or not
    int firstYear = 0;
    // Per data year: [0..11] the months, [12] the whole year; the all-years row sums them.
    struct Cell
    {
        long days = 0;
        double departure = 0.0;
    };
    std::vector<std::array<Cell, 13>> years;
    std::array<Cell, 13> allYears{};
};
SeverityTables ComputeSeverity(const CClimAnalysis& analysis, int id, double p, bool lessThan);

std::string WriteSeverityListReport(const CClimAnalysis& analysis, int id, double p, bool lessThan,
                                    bool openWindow);
std::string WriteSeveritySummaryReport(const CClimAnalysis& analysis, int id, double p,
                                       bool lessThan, bool openWindow);

} // namespace reports
