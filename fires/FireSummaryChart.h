// The five bar charts of a fire occurrence summary, drawn on a graphs::Canvas: fires and acres
// by year (top left), fires by month (top right), then size class, cause class and fires per
// fire day along the bottom. The same drawing serves the window, the printer and the 800 x 600
// image.
#pragma once

#include "graphs/Canvas.h"

namespace fires
{

class CFireSummary;

// The scales of the yearly chart, worked out once when the window opens.
struct SummaryScales
{
    double totalAcres = 0.0;
    int totalFires = 0;
    int maxFires = 1;      // at least 1
    double maxAcres = 1.0; // 1 when the largest year has no acres
    int yearLabelStep = 1;
    double fireStep = 1.0; // whole fires
    double acresStep = 1.0;
    // The tops of the two axes, the first whole steps at or above the largest year, so that
    // the tallest bar stands below the top label.
    double fireAxis = 1.0;
    double acresAxis = 1.0;
};

// Year label step for a number of years: 1 up to 5 years, 2 up to 10, 4 up to 20, 5 up to 40,
// years/5 + 1 above.
int YearLabelStep(int years);
SummaryScales ComputeScales(const CFireSummary& summary);

// Draws the charts into the rectangle (on a printer page the whole printable page). An empty
// rectangle draws nothing.
void DrawFireSummary(graphs::Canvas& canvas, const graphs::Rect& rect, const CFireSummary& summary,
                     const SummaryScales& scales);

} // namespace fires
