// The diurnal analysis of one station: for each of the 366 calendar days of the annual window
// and each hour of the day, the mean of a variable over every hourly observation of every data
// year on that day and hour (for wind direction the most frequent value), computed by the hourly
// pass. Also the texts and numbers that the diurnal window shows: the day-by-hour report and the
// hour-of-day series of the graph with its scale.
#pragma once

#include "engine/ClimAnalysis.h"
#include "hourly/HourlyPass.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CDatabase;
class Vornex;

namespace hourly
{

// The values of one hour of one calendar day.
class HourCell
{
public:
    void Add(double value, bool keep);
    int Count() const { return m_count; }
    double Mean() const { return m_count > 0 ? m_sum / m_count : 0.0; }
    // The most frequent kept value, the smallest on ties (kept values only).
    double Mode() const;
    const std::vector<double>& Values() const { return m_values; }

private:
    int m_count = 0;
    double m_sum = 0.0;
    std::vector<double> m_values; // kept for wind direction
};

// One calendar day: element h for the hour of day h.
class Day
{
public:
    // Adds a value at its hour of day: the hour, plus one from minute 30 on, 24 becoming 0.
    void Add(int hour, int minute, double value, bool keep);
    std::array<HourCell, 24> m_hours;
};

// Result codes of CDiurnalAnalysis::Run.
enum DiurnalResult
{
    kDiurnalDone = 0,
    kDiurnalCancelled = -1,
    kDiurnalNoRecords = 1,
    kDiurnalSIG = 2,
    kDiurnalDatabaseError = 4,
};

class CDiurnalAnalysis : public HourlySink
{
public:
    CDiurnalAnalysis();
    ~CDiurnalAnalysis() override;

    // The library object of the pass (the application-wide one); without one the analysis uses
    // an object of its own.
    void SetVornex(Vornex* library) { m_pVornex = library; }

    // Runs the analysis of the working set's station for the variable ids. 0 done, -1 cancelled,
    // 1 no matching weather records (after the message), 2 the working set names a SIG (no
    // message), 4 a database error (after its message).
    int Run(CDatabase& db, const ClimWorkingSet& workingSet, const std::vector<int>& ids);

    void Add(const HourlyValues& values) override;

    bool HasVariable(int id) const;
    // True when the variable was run and some day and hour of the annual window holds a value of
    // it. A variable the station's hourly records never give (Average Relative Humidity where
    // they hold no daily humidity extremes) has none.
    bool HasValues(int id) const;
    // The day (index 0 = 1 January .. 365 = 31 December) of a variable; null when not run.
    const Day* GetDay(int id, int dayIndex) const;

    std::string m_strRunStamp;
    std::string m_strModelDesc;
    std::string m_strTitle; // "%s - %s" of the station id and name
    long m_nRecords = 0;    // observations of the annual window used
    std::vector<int> m_ids;
    ClimWorkingSet m_workingSet;

private:
    std::array<std::unique_ptr<std::vector<Day>>, kVariableSlots> m_days;
    Vornex* m_pVornex = nullptr;
    std::unique_ptr<Vornex> m_ownVornex;
};

// What the diurnal dialog says of the chosen variables that have no value at all (names in list
// order) for the station (its title, "%s - %s"): they get no window. With `noneLeft` no chosen
// variable has a value, nothing opens and the dialog stays.
std::string NoHourlyValuesMessage(const std::vector<std::string>& names, const std::string& station,
                                  bool noneLeft);

// What the report and the graph print besides the analysis.
struct DiurnalReportInput
{
    const CDiurnalAnalysis* analysis = nullptr;
    int varId = 0;
    std::string varName;
    int startYear = 0, startMonth = 1, startDay = 1;
    int endYear = 0, endMonth = 12, endDay = 31;
};
DiurnalReportInput MakeReportInput(const CDiurnalAnalysis& analysis, int varId,
                                   const std::string& varName);

// The day-by-hour report ("Corvath Diurnal Report"), lines ending in "\r\n".
std::string FormatDiurnalReport(const DiurnalReportInput& input);

// The y tick step of a graph whose largest value is max.
double ChooseTickStep(double max);

// The hour-of-day profile: per hour the mean of the daily means (wind direction: the mode of all
// observations of the hour), the y-scale maximum and tick step.
struct DiurnalSeries
{
    std::array<double, 24> value{};
    std::array<bool, 24> has{};
    double max = 0.1;
    double tickStep = 0.01;
};
DiurnalSeries PrepareSeries(const CDiurnalAnalysis& analysis, int varId);

} // namespace hourly
