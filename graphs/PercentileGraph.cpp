/*
 * Draws the percentile curve of one variable of a run and turns clicks back into values and
 * percentages. Gather pools the values, finalizes them and derives the axis limits and step; Draw
 * gathers on its first call, lowers the axis minimum to a whole step and then maps values to
 * pixels. The readouts invert that mapping from the same members, so they match the picture once
 * Draw has run. A variable changed through the options needs a new call of Gather.
 */
#include "graphs/PercentileGraph.h"

#include "graphs/AxisLabels.h"
#include "graphs/StatisticsGraph.h"
#include "platform/Platform.h"
#include "reports/SeasonReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace graphs
{

namespace
{

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2.
int Trunc(double v)
{
    return static_cast<int>(v);
}

std::string Printf(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

CPercentileGraph::CPercentileGraph(std::shared_ptr<CGraphRun> run, PercentileOptions options)
    : m_run(std::move(run)), m_options(std::move(options))
{
}

bool CPercentileGraph::IsPrecipitation() const
{
    return m_options.variable == kPrecipitationVariable;
}

// Starts from an empty accumulator, so a repeated call does not count values twice. m_gathered is
// set even when the run or variable gives nothing; the axis then runs from 0 to 1 and Draw does
// not try again.
void CPercentileGraph::Gather()
{
    m_values = CStatAccumulator();
    m_gathered = true;
    const int v = m_options.variable;
    if (m_run && v >= 0 && v < kVariableSlots && m_run->Analysis().HasBins(v))
    {
        const std::vector<CPeriodBin>& bins = m_run->Analysis().Bins(v);
        if (IsPrecipitation())
        {
            // Precipitation enters as one sum per period and year: ten days with a mean of 0.12
            // count as the single value 1.2.
            for (const CPeriodBin& total : BuildYearlyTotals(bins))
                total.ForEachValue([this](int, double value) { m_values.Add(value); });
        }
        else
        {
            for (const CPeriodBin& bin : bins)
                bin.ForEachValue([this](int, double value) { m_values.Add(value); });
        }
    }
    // The count, the limits and later the percentiles are read after this call, so values must not
    // be added below it.
    m_values.Finalize();

    const int count = m_values.GetCount();
    m_max = count > 0 ? m_values.GetMax() : 0.0;
    const double smallest = count > 0 ? m_values.GetMin() : 0.0;
    // Zero stays on the axis when the values are positive: 12 to 80 gives an axis from 0 to 80,
    // while -3 to 20 keeps -3 as its minimum.
    m_min = smallest <= 0.0 ? smallest : 0.0;
    if (m_max == 0.0)
        m_max = 1.0;
    // Values all equal and below zero leave no range: the axis then spans one unit above them.
    if (m_max <= m_min)
        m_max = m_min + 1.0;
    m_step = AxisStep(m_max - m_min);
}

void CPercentileGraph::Draw(Canvas& canvas, const Rect& rectIn)
{
    if (!m_gathered)
        Gather();
    CanvasStateSaver saver(canvas);
    Rect rect = rectIn;
    if (canvas.IsPrinting() && rect.IsEmpty())
    {
        const Size page = canvas.PageSize();
        rect = Rect{0, 0, page.width, page.height};
    }
    // The divisor 10 sets the left margin to a tenth of the width. ValueReadout repeats it as W /
    // 10, so both have to change together.
    const PlotLayout l = PlotLayout::Of(rect, 10);
    const int L = l.L, T = l.T, R = l.R, B = l.B;
    const int x0 = l.x0, x1 = l.x1, y0 = l.y0, y1 = l.y1, PW = l.PW, PH = l.PH;

    Pen axisPen = Pen::Solid(kBlack, 2);
    Pen thinPen = Pen::Solid(kBlack, 1);
    Pen redPen = Pen::Solid(Rgb(204, 0, 0), 1);
    Pen greenPen = Pen::Solid(Rgb(0, 153, 0), 2);

    Font titleFont;
    titleFont.height = (y0 - T) / 2;
    titleFont.width = (x0 - L) / 6;
    titleFont.bold = true;
    Font captionFont;
    captionFont.height = (x0 - L) / 4;
    captionFont.width = (y0 - T) / 4;
    captionFont.bold = true;
    captionFont.angle = 90.0;
    Font smallFont;
    smallFont.height = (y0 - T) / 3;
    smallFont.width = (x0 - L) / 10;

    canvas.SetTextColour(kBlack);
    canvas.SetBrush(Brush::Solid(kWhite));
    canvas.SetPen(Pen::None());
    canvas.DrawRectangle(rect);
    canvas.SetPen(thinPen);
    const Point frame[] = {{L, T}, {L, B - 1}, {R - 1, B - 1}, {R - 1, T}, {L, T}};
    canvas.DrawLines(frame);
    canvas.SetPen(axisPen);
    const Point axes[] = {{x1, y1}, {x0, y1}, {x0, y0}};
    canvas.DrawLines(axes);

    const TextAlign centreBase{HAlign::Centre, VAlign::Baseline};
    canvas.SetFont(titleFont);
    canvas.DrawText(m_run ? m_run->title : std::string(), {x0 + PW / 2, T + (y0 - T) / 2 + 1},
                    centreBase);
    const int v = m_options.variable;
    if (m_run && v >= 0 && v < kVariableSlots)
        if (const CPeriodBin* first = m_run->Analysis().GetBin(v, 0))
        {
            char years[64];
            if (first->GetYears() <= 1)
                std::snprintf(years, sizeof years, "%d", first->GetFirstYear());
            else
                std::snprintf(years, sizeof years, "%d - %d", first->GetFirstYear(),
                              first->GetFirstYear() + first->GetYears() - 1);
            canvas.DrawText(years, {x0 + PW / 2, T + 5 * ((y0 - T) / 6) + 4}, centreBase);
        }
    canvas.DrawText(m_options.variableName, {x0 + PW / 2, y1 + 2 * ((B - y1) / 3)}, centreBase);
    canvas.SetFont(captionFont);
    canvas.DrawText("Percentile", {L + (x0 - L) / 3, (y0 + y1) / 2}, centreBase);

    // Percentage axis.
    canvas.SetFont(smallFont);
    canvas.SetPen(thinPen);
    const int q = canvas.GetTextExtent("M").height / 4;
    const int tickLeft = x0 - (x0 - L) / 10;
    for (int k = 1; k <= 10; ++k)
    {
        const int yk = y1 - (k * PH) / 10;
        canvas.DrawLine({x0, yk}, {tickLeft, yk});
        canvas.DrawText(std::to_string(10 * k), {tickLeft, yk + q},
                        {HAlign::Right, VAlign::Baseline});
    }

    // Value axis.
    if (m_min < 0.0)
        m_min = std::floor(m_min / m_step) * m_step;
    else
        m_min = 0.0;
    // The minimum is now a whole multiple of the step, and e is that multiple. Values from -3 to
    // 20 have step 2, so m_min becomes -4 and e is -2; the labels then run -4, -2, 0 without
    // adding up rounding errors.
    const long e = std::lround(m_min / m_step);
    const double range = m_max - m_min;
    for (int i = 0;; ++i)
    {
        const int xi = x0 + Trunc(i * m_step / range * PW);
        if (xi > x1)
            break;
        canvas.DrawLine({xi, y1}, {xi, y1 + (B - y1) / 10});
        // Labels are centred under their ticks, except near the right end of the plot, which
        // lies only a hundredth of the width from the frame: there a label ends at the frame
        // instead of running past it.
        const std::string label =
            TickLabel((e + i) * m_step, m_step, m_step < 1.0 ? 1 : 0, m_step < 10.0 ? 0 : 5) + " ";
        // Two pixels inside the right edge of the rectangle, which keeps the label off the frame
        // line.
        const int inside = R - 2;
        if (xi + canvas.GetTextExtent(label).width / 2 > inside)
            canvas.DrawText(label, {inside, y1 + (B - y1) / 10}, {HAlign::Right, VAlign::Top});
        else
            canvas.DrawText(label, {xi, y1 + (B - y1) / 10}, {HAlign::Centre, VAlign::Top});
    }

    // Critical percentiles.
    canvas.SetPen(redPen);
    const auto xOf = [&](double value) { return x0 + Trunc((value - m_min) / range * PW); };
    for (double p : {m_options.cp1, m_options.cp2})
    {
        // The horizontal line lies at the fraction p, but the vertical one starts at the rank of
        // the value found. With few or repeated values that rank can differ from p, and the two
        // lines then do not meet.
        const double value = m_values.GetPercentile(p);
        const int x = xOf(value);
        const int y = Trunc(y1 - p * PH + 1);
        canvas.DrawLine({x0, y}, {x, y});
        canvas.DrawLine({x, Trunc(y1 - m_values.GetPercentRank(value) * PH + 1)}, {x, y1});
    }

    // The distribution, sampled every d in value.
    canvas.SetPen(greenPen);
    canvas.MoveTo({x0, y1});
    const double d = IsPrecipitation() ? 0.05 : 1.0;
    // The small addition keeps the last sample when the division falls just short: 0.15 / 0.05
    // comes out slightly below 3 and would otherwise give two steps.
    const long steps = static_cast<long>(std::floor(range / d + 1e-9));
    for (long s = 0; s <= steps; ++s)
    {
        const double x = m_min + s * d;
        canvas.LineTo({xOf(x), Trunc(y1 - PH * m_values.GetPercentRank(x))});
    }

    // Model, count and stamp, each ending at x1.
    canvas.SetPen(thinPen);
    const auto rightText = [&](const std::string& text, int rows)
    {
        // The text is measured so that it can be drawn from its left end and still finish at x1;
        // rows counts text heights below the axis.
        const TextExtent extent = canvas.GetTextExtent(text);
        canvas.DrawText(text, {x1 - extent.width, y1 + rows * extent.height},
                        {HAlign::Left, VAlign::Bottom});
    };
    if (m_options.optionType == 1 && m_run && !m_run->modelText.empty())
        rightText("Model: " + m_run->modelText, 4);
    rightText(std::to_string(m_values.GetCount()) + " Wx Observations", 5);
    rightText(std::string("CV+") + reports::kProgramVersion + " " +
                  platform::FormatTime(m_run ? m_run->created : 0, "%m/%d/%Y-%H:%M"),
              6);
}

std::string CPercentileGraph::ValueReadout(int x, int W) const
{
    // The same integer margins as the plot layout with divisor 10, for a client area starting at
    // 0. With W = 800 the plot runs from 80 to 792, so a click at 436 on an axis from 0 to 100
    // reads 50.
    const int xa = W / 10;
    const int xr = W - (W / 10) / 10;
    if (W <= 0 || x < xa || x > xr || xr == xa)
        return "NA";
    const double value = m_min + static_cast<double>(x - xa) / (xr - xa) * (m_max - m_min);
    return Printf(IsPrecipitation() ? "%.2f" : "%.0f", value);
}

std::string CPercentileGraph::PercentReadout(int y, int H) const
{
    // With H = 600 the plot runs from 480 up to 60, so y = 270 reads 50. The minus sign is there
    // because y grows downwards.
    const int yb = H - 2 * (H / 10);
    const int top = H / 10;
    if (H <= 0 || y > yb || y < top || yb == top)
        return "NA";
    return Printf("%.0f", -100.0 * (y - yb) / (yb - top));
}

} // namespace graphs
