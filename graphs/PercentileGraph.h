// The percentile view of one variable of a run: the cumulative distribution of every value over
// the whole run (value across, percentage of values at or below it up), with the two critical
// percentiles marked.
#pragma once

#include "engine/StatAccumulator.h"
#include "graphs/Canvas.h"
#include "graphs/GraphRun.h"

#include <memory>
#include <string>

namespace graphs
{

struct PercentileOptions
{
    int optionType = 0; // the model descriptor is shown only for 1
    double cp1 = 0.0;
    double cp2 = 0.0;
    std::string variableName;
    int variable = -1; // 0..99; anything else collects nothing
};

class CPercentileGraph
{
public:
    CPercentileGraph(std::shared_ptr<CGraphRun> run, PercentileOptions options);

    PercentileOptions& Options() { return m_options; }
    const std::shared_ptr<CGraphRun>& Run() const { return m_run; }

    // Collects the values (precipitation: the yearly period totals) and sets the axis.
    void Gather();
    void Draw(Canvas& canvas, const Rect& rect);

    // Readouts for a click at (x, y) in a client area of width W and height H.
    std::string ValueReadout(int x, int W) const;
    std::string PercentReadout(int y, int H) const;

    const CStatAccumulator& Values() const { return m_values; }
    double AxisMin() const { return m_min; }
    double AxisMax() const { return m_max; }
    double AxisStepValue() const { return m_step; }

private:
    bool IsPrecipitation() const;

    std::shared_ptr<CGraphRun> m_run;
    PercentileOptions m_options;
    CStatAccumulator m_values;
    double m_max = 0.0;
    double m_min = 0.0;
    double m_step = 0.0;
    bool m_gathered = false;
};

} // namespace graphs
