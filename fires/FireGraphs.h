// The graphs of a fire analysis, drawn on a toolkit-free canvas: the probability graph of the
// fire analysis window (the three fitted models as curves over the value axis, with the
// observed frequency of each goodness-of-fit group as markers), and the two graphs of the
// cumulative window (frequency bars of the four kinds of day in classes of the variable's bin
// size, and their cumulative percentile curves). The same routines draw on screen, on a printer
// page and into images.
#pragma once

#include "graphs/Canvas.h"

#include <string>
#include <vector>

class CFireStats;

namespace fires
{

// The program version of the graph stamp.
inline constexpr const char* kGraphVersion = "4.2 build 24.19";

// The value axis of the probability graph: max = the largest value (1 when there is none or it
// is 0), min = the smallest value when not above 0, else 0; a range of 0 (all values equal and
// not positive) is widened to 1 so that nothing divides by zero.
struct ValueAxis
{
    double min = 0.0;
    double max = 1.0;
    double Range() const { return max - min; }
};
ValueAxis ProbabilityValueAxis(const CFireStats& stats);

// Draws the probability graph into `area` (the whole page when the canvas is printing).
void DrawProbabilityGraph(graphs::Canvas& canvas, const graphs::Rect& area,
                          const CFireStats& stats);

// The readout of a click at (x, y) in a client area of width W and height H: the value and the
// percentage ("NA" outside the plot). False when the area is empty.
bool ProbabilityReadout(const CFireStats& stats, int W, int H, int x, int y, std::string& xText,
                        std::string& yText);

// The classes of the frequency bars.
struct CumulativeClasses
{
    double first = 0.0; // smallest all-days value
    double width = 1.0; // bin size
    int count = 1;
    int maximum = 1; // frequency axis maximum
    std::vector<int> all, fire, large, multi;

    // The class of a value.
    int ClassOf(double v) const;
};
CumulativeClasses ComputeCumulativeClasses(const CFireStats& stats);

void DrawCumulativeBars(graphs::Canvas& canvas, const graphs::Rect& area, const CFireStats& stats,
                        const CumulativeClasses& classes);
void DrawCumulativePercentiles(graphs::Canvas& canvas, const graphs::Rect& area,
                               const CFireStats& stats);

// Readouts of the two cumulative graphs.
bool CumulativeBarsReadout(const CFireStats& stats, const CumulativeClasses& classes, int W, int H,
                           int x, int y, std::string& xText, std::string& yText);
bool CumulativePercentilesReadout(const CFireStats& stats, int W, int H, int x, int y,
                                  std::string& xText, std::string& yText);

// The value axis of the percentile curves (min lowered to a whole step below 0; a zero range
// widened to one step).
struct PercentileAxis
{
    double min = 0.0;
    double max = 1.0;
    double step = 0.1;
    int firstMultiple = 0; // k: min = k * step
    double Range() const { return max - min; }
};
PercentileAxis CumulativePercentileAxis(const CFireStats& stats);

// The percent rank of x in ascending values: 0 below the smallest, 1 at or above the largest,
// else i / n with i the index of the largest value not above x.
double PercentRank(const std::vector<double>& sorted, double x);

} // namespace fires
