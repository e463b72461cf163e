// The hourly event locator: every stretch of N consecutive hours of a station's hourly records
// that meets a set of criteria (for example the 6-hour sum of rain at least 0.5 and the 6-hour
// maximum of wind above 20), listed by its start in the "Corvath Event Locator Report".
//
// CDiurnalAnalysis2 runs the hourly pass into a cube of hourly values (per variable, year, day
// of the 366-day calendar and hour) and searches it. A cell without an observation is missing;
// every observed value counts, negative ones included (a temperature below zero is data).
#pragma once

#include "engine/ClimAnalysis.h"
#include "hourly/HourlyPass.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CDatabase;
class Vornex;

namespace hourly
{

// One row of an event definition.
struct EventCriterion
{
    enum Category
    {
        Avg = 0,
        Sum = 1,
        Max = 2,
        Min = 3,
        Hourly = 4
    };
    enum Operator
    {
        Equal = 0,
        LessEqual = 1,
        GreaterEqual = 2,
        Less = 3,
        Greater = 4
    };
    std::string name; // the variable name as chosen
    int rowOp = 0;    // 0 AND, 1 OR; not used on the first row
    int varIndex = 0; // variable id
    int category = Avg;
    int valueOp = Equal;
    double value = 0.0; // a threshold, or a percentile 0..100
    int valueType = 0;  // 0 Value, 1 Percentile
};

inline constexpr int kHoursPerYear = 366 * 24; // 8784 positions per year

// The result of a search over a cube.
struct EventSearchResult
{
    std::size_t rows = 0;
    std::vector<long> hits;    // positions of the events, in order
    std::vector<double> shown; // per hit, one value per row; NaN where the row has no value
    long total = 0;            // positions whose start day lies in the annual window
    long rejects = 0;          // of those, positions that fail with a missing value

    double Shown(std::size_t hit, std::size_t row) const { return shown[hit * rows + row]; }
};

// The annual window as the search tests a start day (day index 0..365 of a leap year).
struct EventWindow
{
    int startMonth = 1, startDay = 1, endMonth = 12, endDay = 31;
    bool Contains(int dayIndex) const;
};

// Compares a value with a threshold by an operator code.
bool CompareEvent(double value, int op, double threshold);

// The search. series[k] holds row k's hourly values over all positions (NaN missing);
// thresholds[k] the row's threshold; hours the stretch length N >= 1.
EventSearchResult SearchEvents(const std::vector<const std::vector<double>*>& series,
                               const std::vector<EventCriterion>& criteria,
                               const std::vector<double>& thresholds, int hours,
                               const EventWindow& window);

// The threshold of a percentile row: the sorted observed values, the one at index
// trunc(p / 100 x n) kept inside 0..n-1; 0 when there are none.
double PercentileThreshold(const std::vector<double>& values, double percentile);

// Date parts of a position: year, month, day and hour.
void PositionDate(long position, int firstYear, int& year, int& month, int& day, int& hour);

class CDiurnalAnalysis2 : public HourlySink
{
public:
    CDiurnalAnalysis2();
    ~CDiurnalAnalysis2() override;

    void SetVornex(Vornex* library) { m_pVornex = library; }

    // Fills the cube of the rows' variable ids. 0 done, -1 cancelled, 1 no matching records
    // (after its message), 2 a SIG working set (no message), 4 a database error.
    int Run(CDatabase& db, const ClimWorkingSet& workingSet, const std::vector<int>& ids);

    void Add(const HourlyValues& values) override;

    // The report text of a search with the criteria (the database name and the user-variable
    // labels are read by the caller).
    std::string FormatEventReport(const std::vector<EventCriterion>& criteria, int hours,
                                  const std::string& databaseName,
                                  const std::array<std::string, kVariableSlots>& userLabels);
    // Writes the report into a new temporary file in the folder and opens it in a window
    // titled "%s - Events"; the path, or an empty one when the file could not be written.
    std::string WriteEventReport(CDatabase& db, const std::vector<EventCriterion>& criteria,
                                 int hours, const std::filesystem::path& folder);

    // The hourly values of a variable over all positions (null when the variable has none).
    const std::vector<double>* Series(int id) const;

    std::string m_strRunStamp;
    std::string m_strModelDesc;
    std::string m_strTitle;
    long m_nRecords = 0;
    int m_nYears = 0, m_nFirstYear = 0, m_nLastYear = 0;
    std::vector<int> m_ids;
    ClimWorkingSet m_workingSet;

private:
    std::array<std::unique_ptr<std::vector<double>>, kVariableSlots> m_cube;
    Vornex* m_pVornex = nullptr;
    std::unique_ptr<Vornex> m_ownVornex;
};

} // namespace hourly
