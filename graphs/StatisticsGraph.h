// The statistics graph of one variable of a run: period by period across the season either
// statistical bars (mean plus and minus one standard deviation) or a line at the average with
// optional percentile, lowest and highest lines; the overall critical-percentile lines; up to
// three overlay years with fire-day markers; and the projected line of a projection.
//
// The statistics are computed once (ComputeStatistics); every drawing, on screen, on paper or
// into an image, reads them and draws on a Canvas. All pixel arithmetic truncates toward zero.
#pragma once

#include "graphs/Canvas.h"
#include "graphs/GraphOptions.h"
#include "graphs/GraphRun.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace graphs
{

// The variable index of the precipitation amount: graphed by yearly period totals.
inline constexpr int kPrecipitationVariable = 8;

// The value-axis tick step of a value range.
double AxisStep(double range);

// The plot area of a graph rectangle: x0 .. x1 across, y0 (top) .. y1 (bottom) down.
struct PlotLayout
{
    int L = 0, T = 0, R = 0, B = 0;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int PW = 0, PH = 0;
    // leftDivisor: 8 for the statistics graph, 10 for the percentile view.
    static PlotLayout Of(const Rect& rect, int leftDivisor);
};

// The value at fraction p of a sorted list: the element at index trunc(m * p), kept within
// 0..m-1; 0 for an empty list.
double ValueAtFraction(const std::vector<double>& sorted, double p);

class CStatisticsGraph
{
public:
    CStatisticsGraph(std::shared_ptr<CGraphRun> run, CGraphOptions options);

    CGraphOptions& Options() { return m_options; }
    const CGraphOptions& Options() const { return m_options; }
    const std::shared_ptr<CGraphRun>& Run() const { return m_run; }

    // Gathers the per-period percentiles, extremes of the yearly means, the overall critical
    // values and the value axis. Called once, before the first drawing.
    void ComputeStatistics();

    // Draws the graph into the rectangle (the printable page when printing).
    void Draw(Canvas& canvas, const Rect& rect);

    // Mouse readouts for a click at (x, y) in a client area of width W and height H: the period
    // ("%d/%d - %d/%d", or "NA") and the value ("NA" outside the plot).
    std::string PeriodReadout(int x, int W) const;
    std::string ValueReadout(int y, int H) const;

    // The computed state.
    int PeriodCount() const;
    const std::vector<double>& CP1Values() const { return m_cp1; }
    const std::vector<double>& CP2Values() const { return m_cp2; }
    const std::vector<double>& LowestMeans() const { return m_lowest; }
    const std::vector<double>& HighestMeans() const { return m_highest; }
    double OverallCP1() const { return m_overallCP1; }
    double OverallCP2() const { return m_overallCP2; }
    // The value axis of the last drawing (before the first, the one the statistics give).
    double AxisMin() const { return m_min; }
    double AxisMax() const { return m_axisMax; }
    double AxisStepValue() const { return m_axisStep; }
    int BarWidth() const { return m_barWidth; }
    int BarGap() const { return m_barGap; }
    long ObservationTotal() const { return m_observations; }

    // The bin a period is graphed from: the yearly totals for precipitation, else the run's.
    const CPeriodBin* PeriodBin(int period) const;
    // The run's own bin of a period.
    const CPeriodBin* RunBin(int period) const;

private:
    bool IsPrecipitation() const { return m_variable == kPrecipitationVariable; }
    const CPeriodBin* AuxPeriodBin(int period) const;
    int Map(double v, const PlotLayout& l) const;
    // The left and right edge of period i's bar and its centre, from the last drawing's bar
    // geometry.
    std::pair<int, int> BarEdges(int i, int x0) const;
    int BarCentre(int i, int x0) const;

    std::shared_ptr<CGraphRun> m_run;
    CGraphOptions m_options;

    int m_variable = -1;
    int m_optionType = 0;
    std::vector<double> m_cp1, m_cp2, m_lowest, m_highest;
    double m_overallCP1 = 0.0;
    double m_overallCP2 = 0.0;
    double m_max = 0.0;
    double m_min = 0.0;
    double m_step = 0.0;
    double m_barMax = 0.0;   // the top of the tallest statistical bar (mean + SD)
    double m_axisMax = 0.0;  // the axis of the last drawing: in bar mode it covers m_barMax
    double m_axisStep = 0.0;
    int m_barWidth = 0;
    int m_barGap = 0;
    double m_barPitch = 0.0; // from one bar's left edge to the next one's
    long m_observations = 0;
    bool m_computed = false;
    std::vector<CPeriodBin> m_totals;    // precipitation: yearly totals per period
    std::vector<CPeriodBin> m_auxTotals; // the same over the auxiliary run's periods
};

// Yearly period totals of precipitation: per period a bin holding, for each year with at least
// the period's minimum number of observations, that year's total (count x mean). `minObsFrom`
// gives the bins whose period lengths set the minimum (the main run's, for an auxiliary run;
// periods beyond it use their own).
std::vector<CPeriodBin> BuildYearlyTotals(const std::vector<CPeriodBin>& bins,
                                          const std::vector<CPeriodBin>* minObsFrom = nullptr);

} // namespace graphs
