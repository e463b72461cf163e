/*
 * Draws a term's waiting-time distribution as a fitted Weibull curve with the observed events as
 * points, and tells which day and probability lie under a pointer position. Both paths take the
 * axis length from the analysis, the margins from the rectangle and the day spacing from those
 * two, so a readout matches the picture only when it gets the same analysis and rectangle. A
 * change to the mapping from day to column needs the matching change in the readout's inverse.
 */
#include "graphs/TermGraph.h"

#include "reports/TermAnalysis.h"
#include "reports/Terms.h"
#include "reports/WeibullFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace graphs
{

namespace
{

double Model(const reports::CTermAnalysis& analysis, int axisDay)
{
    return reports::WeibullCdf(axisDay, analysis.m_shape, analysis.m_scale);
}

// The radius of the points.
constexpr int kPointRadius = 4;

std::string Printf(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

// The search starts at the last event and stops at day 364 when the model rises too slowly. With
// the last event on day 100 and 0.9901 reached on day 155, 1.1 x 155 = 170.5 gives 170 days. A
// last event on day 365 or later skips the search and yields 365.
int TermGraphDays(const reports::CTermAnalysis& analysis)
{
    // The axis day of the last event.
    const int m = analysis.LongestWait();
    int e = 0;
    if (m < 365)
    {
        e = m;
        while (e < 364 && Model(analysis, e) < 0.9901)
            ++e;
    }
    int n = std::min(365, static_cast<int>(1.1 * e));
    // Day m needs m + 1 days because the axis counts from 0.
    n = std::max({n, m + 1, 2});
    return std::min(n, 365);
}

// N days have N - 1 gaps: 101 days over 800 pixels stand 8 pixels apart. A single day gives 0
// instead of a division by zero.
double DayStep(const TermPlotArea& area, int days)
{
    return days > 1 ? static_cast<double>(area.PW) / (days - 1) : 0.0;
}

// The product is truncated, not the step, so rounding errors do not add up along the axis.
int DayX(const TermPlotArea& area, double step, int day)
{
    return area.PL + static_cast<int>(day * step);
}

// The bottom margin is twice the top one to hold the date labels and the legend. A rectangle of
// 1000 x 600 at the origin gives PL 100, PR 990, PT 60 and PB 480.
TermPlotArea TermPlotArea::Of(const Rect& rect)
{
    TermPlotArea a;
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    a.PL = L + (R - L) / 10;
    a.PR = R - ((a.PL - L) / 10);
    a.PT = T + (B - T) / 10;
    a.PB = B - 2 * ((B - T) / 10);
    a.PW = a.PR - a.PL;
    a.PH = a.PB - a.PT;
    return a;
}

void DrawTermGraph(Canvas& canvas, const Rect& rectIn, const reports::CTermAnalysis& analysis)
{
    const Rect rect = rectIn.Normalized();
    if (rect.IsEmpty())
        return;
    CanvasStateSaver saver(canvas);
    const int N = TermGraphDays(analysis);
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const TermPlotArea a = TermPlotArea::Of(rect);
    const int PL = a.PL, PR = a.PR, PT = a.PT, PB = a.PB, PW = a.PW;

    const Pen thick = Pen::Solid(kBlack, 2);
    const Pen thin = Pen::Solid(kBlack, 1);
    const Colour cyan = Rgb(0, 200, 200);
    const Pen red = Pen::Solid(Rgb(200, 0, 0), 2);

    Font title;
    title.bold = true;
    // Font sizes follow the margins; the lower limit of 1 applies in small rectangles, where the
    // integer division gives 0.
    title.height = std::max((PT - T) / 2, 1);
    title.width = (PL - L) / 6;
    Font vertical;
    vertical.bold = true;
    vertical.height = std::max((PL - L) / 4, 1);
    vertical.width = (PT - T) / 4;
    vertical.angle = 90.0;
    Font small;
    small.height = std::max((PT - T) / 3, 1);
    small.width = (PL - L) / 10;

    // Background and frame.
    canvas.SetBrush(Brush::Solid(kWhite));
    canvas.SetPen(thick);
    canvas.DrawRectangle({L, T, R, B});
    const Point frame[] = {{L, T}, {L, B - 1}, {R - 1, B - 1}, {R - 1, T}, {L, T}};
    canvas.DrawLines(frame);

    // Titles.
    canvas.SetTextColour(kBlack);
    canvas.SetFont(title);
    const int CX = PL + PW / 2;
    // The probability scale reaches 1 below the title standing on the plot's top (and below
    // the points there), so that neither the curve nor the points cross it.
    const int top = std::min(PT + 5 + canvas.GetTextExtent("Waiting").descent + kPointRadius + 1,
                             PB - 1);
    // The height that stands for probability 1, shared by axis, curve and points in place of the
    // area's PH. The cap on top keeps it at 1 or more.
    const int PH1 = PB - top;

    // Axes.
    const Point axes[] = {{PR, PB}, {PL, PB}, {PL, top}};
    canvas.DrawLines(axes);

    const TextAlign centred{HAlign::Centre, VAlign::Baseline};
    canvas.DrawText(analysis.m_stationText, {CX, T + (PT - T) / 3 + 1}, centred);
    // front() and back() need at least one year, and the text is a true range only when the years
    // ascend.
    if (!analysis.m_years.empty())
    {
        char years[64];
        std::snprintf(years, sizeof years, "%d - %d", analysis.m_years.front(),
                      analysis.m_years.back());
        canvas.DrawText(years, {CX, T + 2 * ((PT - T) / 3) + 4}, centred);
    }
    canvas.DrawText("Waiting Time to Term Event", {CX, PT + 5}, centred);
    canvas.DrawText("Day of Year", {CX, PB + 2 * ((B - PB) / 3)}, centred);
    canvas.SetFont(vertical);
    canvas.DrawText("Probability", {L + (PL - L) / 3, (PB + PT) / 2}, centred);

    // Probability axis.
    canvas.SetPen(thin);
    canvas.SetFont(small);
    const int h = canvas.GetTextExtent("M").height / 4;
    const int cy = canvas.GetTextExtent("M").height;
    for (int k = 1; k <= 10; ++k)
    {
        // Multiplying before dividing keeps the ticks even: with PH1 = 395 the third stands 118
        // pixels up, where three steps of 39 would give 117.
        const int y = PB - (k * PH1) / 10;
        canvas.DrawLine({PL, y}, {PL - (PL - L) / 10, y});
        canvas.DrawText(Printf("%.1f", k / 10.0), {PL - (PL - L) / 10, y + h},
                        {HAlign::Right, VAlign::Baseline});
    }

    // Day axis: a long tick and a date label on the first day and on the first of each month
    // (every day when there are at most 11). The days spread over the whole axis: the last one
    // stands at its right end.
    const double S = DayStep(a, N);
    // Counts labels, not days, so that neighbouring labels alternate between two rows.
    int labels = 0;
    for (int j = 0; j < N; ++j)
    {
        const COleDateTime day = reports::TermDayDate(analysis.m_seasonStart, j);
        const int x = DayX(a, S, j);
        if (N > 11 && j > 0 && day.GetDay() != 1)
            canvas.DrawLine({x, PB}, {x, PB + (B - PB) / 15});
        else
        {
            canvas.DrawLine({x, PB}, {x, PB + (B - PB) / 10});
            char label[16];
            std::snprintf(label, sizeof label, "%d/%d", day.GetMonth(), day.GetDay());
            const int y = PB + (B - PB) / 10 + (labels % 2 == 1 ? cy : 0);
            canvas.DrawText(label, {x, y}, {HAlign::Centre, VAlign::Top});
            ++labels;
        }
    }

    // The fitted distribution function.
    canvas.SetPen(red);
    std::vector<Point> curve;
    curve.reserve(static_cast<std::size_t>(N) + 1);
    // The extra first point starts the curve in the corner of the axes whatever the model gives
    // for day 0.
    curve.push_back({PL, PB});
    for (int j = 0; j < N; ++j)
        curve.push_back({DayX(a, S, j), PB - static_cast<int>(PH1 * Model(analysis, j))});
    canvas.DrawLines(curve);

    // Legend.
    const int hw = (PL - L) / 2;
    const int lx = L + (PL - L) / 8;
    const int lh = cy * 5 / 4;
    // The pen still holds the curve's red, so this sample must come before the change to cyan. The
    // cyan pen and brush then also serve the points below.
    canvas.DrawLine({lx, B + cy / 2 - lh}, {lx + hw - 1, B + cy / 2 - lh});
    canvas.SetPen(Pen::Solid(cyan, 1));
    canvas.SetBrush(Brush::Solid(cyan));
    const int y2 = B - 2 * lh;
    const int mx = lx + (hw + 1) / 2;
    canvas.DrawEllipse(
        {mx - kPointRadius, y2 - kPointRadius, mx + kPointRadius, y2 + kPointRadius});
    canvas.DrawText("Estimated", {lx + hw + 1, B - lh}, {HAlign::Left, VAlign::Top});
    canvas.DrawText("Empirical", {lx + hw + 1, y2 - cy / 2}, {HAlign::Left, VAlign::Top});

    // The empirical distribution: the i-th smallest waiting day at i / n.
    const auto& waits = analysis.m_sortedWaits;
    const int n = static_cast<int>(waits.size());
    for (int i = 1; i <= n; ++i)
    {
        const int x = DayX(a, S, waits[static_cast<std::size_t>(i - 1)]);
        // With PH1 = 400 and four events the points stand 100, 200, 300 and 400 pixels up. Equal
        // waiting days stack in one column.
        const int y = PB - static_cast<int>(static_cast<double>(PH1) * i / n);
        canvas.DrawEllipse({x - kPointRadius, y - kPointRadius, x + kPointRadius, y + kPointRadius});
    }

    canvas.DrawText(analysis.m_versionStamp, {PR, B - 5}, {HAlign::Right, VAlign::Bottom});
}

// Inverts DayX. With a step of 2.5, day 2 stands 5 pixels right of PL. At 4 pixels, 5 / 2.5 = 2 is
// brought just under 2 by the small subtraction and reads day 1; at 5 pixels, 6 / 2.5 = 2.4 reads
// day 2.
TermReadout TermGraphReadout(const reports::CTermAnalysis& analysis, const Rect& client, int x)
{
    const int N = TermGraphDays(analysis);
    const TermPlotArea a = TermPlotArea::Of(client.Normalized());
    const double step = DayStep(a, N);
    // The day drawn in the pointer's column (day j stands at PL + trunc(j x step)).
    int j = step > 0.0 ? static_cast<int>(std::floor((x - a.PL + 1) / step - 1e-9)) : 0;
    if (x < a.PL)
        j = 0;
    j = std::clamp(j, 0, N - 1);
    const COleDateTime date = reports::TermDayDate(analysis.m_seasonStart, j);
    return {date.Format("%B %d"), Printf("%.2f", Model(analysis, j))};
}

} // namespace graphs
