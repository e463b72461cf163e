// The three graphs of the decision-points window, drawn on a toolkit-free canvas: the bar chart
// of the class shares of all days, fire days, large-fire days and multiple-fire days; the
// cumulative percentiles of those four kinds of day with the class limits drawn in; and the
// three fitted fire models with their goodness-of-fit groups and the class limits. Each draws
// into a rectangle, or onto the whole page when the canvas is printing.
#pragma once

#include "fires/DecisionPoints.h"
#include "graphs/Canvas.h"

class CFireStats;

namespace fires
{

void DrawDecisionBars(graphs::Canvas& canvas, const graphs::Rect& area,
                      const DecisionClasses& classes, const CFireStats& stats);
void DrawDecisionPercentiles(graphs::Canvas& canvas, const graphs::Rect& area,
                             const DecisionClasses& classes, const CFireStats& stats);
void DrawDecisionProbabilities(graphs::Canvas& canvas, const graphs::Rect& area,
                               const DecisionClasses& classes, const CFireStats& stats);

// The value axis of the two line graphs: from min(0, smallest all-day value) to the largest
// all-day value; a maximum of 0 or none at all gives 1, and an empty range is widened to 1.
struct DecisionValueAxis
{
    double min = 0.0;
    double max = 1.0;
    double Range() const { return max - min; }
};
DecisionValueAxis DecisionAxisOf(const CFireStats& stats);

} // namespace fires
