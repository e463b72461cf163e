// The term graph "Waiting Time to Term Event": a term's empirical cumulative distribution of
// waiting days as points and its fitted Weibull distribution function as a red curve, against
// the days of the season labelled with calendar dates. Day j of the axis (j = 0 .. N - 1) is
// the waiting day j, labelled with its date on the terms' calendar (reports::TermDayDate), so
// the curve there is F(j) and an event of waiting day w stands at j = w. All pixel arithmetic
// truncates toward zero.
#pragma once

#include "graphs/Canvas.h"

#include <string>

namespace reports
{
class CTermAnalysis;
}

namespace graphs
{

// The number of days on the axis: 1.1 times the day on which the model first reaches 0.9901
// (365 at most, a whole season), and never fewer than the last event needs nor fewer than two, so
// the day step is always defined.
int TermGraphDays(const reports::CTermAnalysis& analysis);

struct TermPlotArea
{
    int PL = 0, PR = 0, PT = 0, PB = 0;
    int PW = 0, PH = 0;
    static TermPlotArea Of(const Rect& rect);
};

// The spacing of the axis days (a real number: the last day stands at the axis' right end) and
// the x of an axis day.
double DayStep(const TermPlotArea& area, int days);
int DayX(const TermPlotArea& area, double step, int day);

// Draws the whole graph into the rectangle. The probability scale runs from the plot's bottom
// up to just below the title that stands on its top.
void DrawTermGraph(Canvas& canvas, const Rect& rect, const reports::CTermAnalysis& analysis);

// The pointer readout at x in a client rectangle: the date of the axis day under it ("%B %d")
// and the model's probability there ("%.2f"). Left of the plot reads the season start, right of
// the last day the last day.
struct TermReadout
{
    std::string date;
    std::string probability;
};
TermReadout TermGraphReadout(const reports::CTermAnalysis& analysis, const Rect& client, int x);

} // namespace graphs
