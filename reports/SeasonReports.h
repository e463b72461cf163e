// The season reports of a finished climatology run. Each writer takes the analysis, the variable
// id (0..99) whose period bins it reports and whether the finished file opens in a text-report
// window, and returns the path of the file it wrote (see SeasonReport.h for the delivery). The
// current climate-options row is the analysis' options set (m_pClimateSet) when it has one.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CClimAnalysis;
class CClimateSet;
class CPeriodBin;

namespace reports
{

// The options row of the reported variable as the writers read it.
struct ReportVariable
{
    std::string name;      // [Variable Name]
    std::string shortName; // [ShortName], as stored
    long criticalPercentile = 0;
    long criticalPercentile2 = 0;
};
// From the analysis' current options row; the variable's report label when there is none.
ReportVariable CurrentReportVariable(const CClimAnalysis& analysis, int id);

// Statistical summary: the means form for every variable but the precipitation amount, the
// totals form for it (id 8). `critical` is the critical percentile as a fraction.
std::string WriteStatsSummaryReport(const CClimAnalysis& analysis, int id, bool openWindow,
                                    double critical);
std::string WritePrecipSummaryReport(const CClimAnalysis& analysis, int id, bool openWindow,
                                     double critical);
// The statistics part of one row of the precipitation form (a period's or the season's bin):
// the years' totals are compared at the amounts' stored precision, the earliest year named for
// equal totals.
void PrintPrecipRow(const CPeriodBin& bin, double p, std::string& out);

// Observations per period and year.
std::string WriteDataCountReport(const CClimAnalysis& analysis, int id, bool openWindow);

// Frequency distribution of the daily values: equal classes, or the fixed precipitation classes.
std::string WriteFrequencyReport(const CClimAnalysis& analysis, int id, bool openWindow);
// The equal classes of the general form: count classes of width whole units from lo (the floor
// of the smallest value) towards hi (the ceiling of the largest), at most about a hundred.
struct FrequencyClasses
{
    long count = 0;
    long width = 1;
};
FrequencyClasses MakeFrequencyClasses(double lo, double hi, double largest);
std::string WritePrecipFrequencyReport(const CClimAnalysis& analysis, int id, bool openWindow);

// What a statistics graph adds to the fire-day listing: its overlay years (0 for an empty slot)
// and the bins of the auxiliary run over every data year, when there was one.
struct GraphListingHeader
{
    std::array<int, 3> overlayYears{0, 0, 0};
    int auxPeriodCount = 0;
    const std::vector<CPeriodBin>* auxBins = nullptr;
};

// Period statistics and overlay-year values of one variable, fixed or delimited.
std::string WriteFireDayStatsListing(const CClimAnalysis& analysis, int id, bool openWindow,
                                     const GraphListingHeader& graph = {});

// One statistics graph asked of the graph windows: the run (and the auxiliary run over every
// data year, when one was made), the variable's options row and the graph document of the
// run's previous graph (null at first).
struct StatisticsGraphRequest
{
    std::shared_ptr<CClimAnalysis> analysis;
    std::shared_ptr<CClimAnalysis> auxiliary;
    int variable = -1; // VarID - 1
    int optionType = 0;
    std::string name;      // [Variable Name]
    std::string shortName; // [ShortName]
    long criticalPercentile = 0;
    long criticalPercentile2 = 0;
    void* document = nullptr;
};
// Opens the graph window of the variable (interactive run) and returns the run's graph
// document, which from then on shares the analysis; a batch run writes the graph's image and
// returns null. The workbench installs it; without one no graph is made.
using StatisticsGraphOutput = std::function<void*(const StatisticsGraphRequest& request)>;
StatisticsGraphOutput SetStatisticsGraphOutput(StatisticsGraphOutput output);
void* ShowStatisticsGraph(const StatisticsGraphRequest& request);

// The report step of a climatology run: every report chosen in the options set, from its first
// row, in windows. Returns 1 when a statistics graph took a share of the analysis, else 0.
int WriteClimatologyReports(const std::shared_ptr<CClimAnalysis>& analysis, CClimateSet& options);

} // namespace reports
