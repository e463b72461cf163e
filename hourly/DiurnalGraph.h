// The hour-of-day graph of a diurnal analysis: the hourly profile of one variable (the mean of
// the daily means, or the mode of the direction for wind), drawn on a graphs::Canvas so that the
// window, the printer and image files share one drawing.
#pragma once

#include "graphs/Canvas.h"
#include "hourly/DiurnalAnalysis.h"

#include <ctime>
#include <string>

namespace hourly
{

// Everything the graph shows of one variable of an analysis.
struct DiurnalGraphInput
{
    DiurnalSeries series;
    int varId = 0;
    std::string varName;
    std::string title;
    int startYear = 0, endYear = 0, startMonth = 1, startDay = 1, endMonth = 12, endDay = 31;
    long records = 0;
    std::string modelDesc;
    std::time_t created = 0;
};

// The variable id of the wind direction, graphed as direction sectors rather than values.
inline constexpr int kWindDirectionVariable = 23;

// The frame of the graph within a rectangle: the plot's left, top, right and bottom edges, the
// x of hour 0 and the spacing of the hours.
struct DiurnalLayout
{
    int L = 0, T = 0, R = 0, B = 0;
    int x0 = 0;
    double hourStep = 0.0;
    static DiurnalLayout Of(const graphs::Rect& rect);
    int HourX(int hour) const { return x0 + static_cast<int>(hour * hourStep); }
    // The y of a value on an axis from 0 at the bottom to `max` at the top.
    int ValueY(double value, double max) const
    {
        return B - static_cast<int>(value / max * (B - T));
    }
};

// Draws the graph into the rectangle (the printable page when printing).
void DrawDiurnalGraph(graphs::Canvas& canvas, const graphs::Rect& rect,
                      const DiurnalGraphInput& input);

} // namespace hourly
