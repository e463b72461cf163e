/*
 * Turns the period bins of one run into up to four curves and paints them on a shared period axis,
 * each with a value scale of its own. MergeRanges and MergeLinesOf supply the scales and line
 * looks, which the caller passes to PrepareSeries. PrepareSeries fills the slots, the titles and
 * the observation count, and must run before Draw, which paints nothing while no slot is filled.
 * Draw works out its whole layout from the rectangle and leaves the axis minimum and step of each
 * slot behind for the accessors.
 */
#include "graphs/MergedGraph.h"

#include "graphs/AxisLabels.h"
#include "graphs/LineStyles.h"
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

// Cuts toward zero, so 363.6 becomes 363 and -1.5 becomes -1.
int Trunc(double v)
{
    return static_cast<int>(v);
}

std::string Trim(const std::string& text)
{
    // Text of blanks alone has no first character to keep; returning here keeps npos out of the
    // substr arithmetic.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The minimum count of a period of the run (the main run's period of the same index).
int MinObsOf(const CClimAnalysis& analysis, int period)
{
    const std::vector<PeriodSpan>& periods = analysis.Periods();
    if (period >= 0 && period < static_cast<int>(periods.size()))
        return MinObsForPeriod(periods[static_cast<std::size_t>(period)]);
    // An index outside the run's periods asks for a single observation.
    return 1;
}

// The range only ever grows from what it already holds. Starting from the defaults 0.1 and 0, bins
// from 40 to 75 give 0 to 75, and bins from -20 to -5 give -20 to 0.1, so zero is always within
// the range.
void Widen(MergeRange& range, const std::vector<CPeriodBin>& bins)
{
    for (const CPeriodBin& bin : bins)
    {
        // A bin without observations has no extremes to offer.
        if (bin.GetCount() < 1)
            continue;
        range.max = std::max(range.max, bin.GetMax());
        range.min = std::min(range.min, bin.GetMin());
    }
}

} // namespace

// The result has one entry per slot, in slot order. A slot with a variable out of range or without
// bins keeps the default range, so the caller need not filter its choices first.
std::array<MergeRange, kMergeSlots> MergeRanges(const CGraphRun& run,
                                                const std::array<int, kMergeSlots>& variables)
{
    std::array<MergeRange, kMergeSlots> ranges{};
    const CClimAnalysis& analysis = run.Analysis();
    for (int k = 0; k < kMergeSlots; ++k)
    {
        const int v = variables[static_cast<std::size_t>(k)];
        MergeRange& range = ranges[static_cast<std::size_t>(k)];
        if (v < 0 || v >= kVariableSlots || !analysis.HasBins(v))
            continue;
        const std::vector<CPeriodBin>& bins = analysis.Bins(v);
        const std::vector<CPeriodBin>* aux = run.AuxPeriodCount() > 0 ? run.AuxBins(v) : nullptr;
        if (v == kPrecipitationVariable)
        {
            // Yearly period totals; the minimum stays 0.
            MergeRange totals;
            Widen(totals, BuildYearlyTotals(bins));
            if (aux)
                Widen(totals, BuildYearlyTotals(*aux, &bins));
            // Only the maximum is taken over, which pins the precipitation axis to start at 0.
            range.max = std::max(range.max, totals.max);
            continue;
        }
        Widen(range, bins);
        if (aux)
            Widen(range, *aux);
    }
    return ranges;
}

std::array<MergeLine, kMergeSlots> MergeLinesOf(const corvath::ProgramOptions& program)
{
    std::array<MergeLine, kMergeSlots> lines{};
    for (int k = 0; k < kMergeSlots; ++k)
        lines[static_cast<std::size_t>(k)] =
            MergeLine{static_cast<std::uint32_t>(program.MergeColor[k]), program.MergeWidth[k],
                      program.MergeStyle[k]};
    return lines;
}

CMergedGraph::CMergedGraph(std::shared_ptr<CGraphRun> run) : m_run(std::move(run)) {}

bool CMergedGraph::AnySlot() const
{
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [](const Slot& s) { return s.variable >= 0; });
}

// Everything from an earlier call is cleared first, so the object can be prepared again for
// another year. A slot whose variable is out of range or has no bins keeps variable -1, and Draw
// skips it. The ranges are taken as given and not checked against the series.
void CMergedGraph::PrepareSeries(int year, const std::array<int, kMergeSlots>& variables,
                                 const std::array<MergeRange, kMergeSlots>& ranges,
                                 const std::array<MergeLine, kMergeSlots>& lines)
{
    m_slots = {};
    m_observations = 0;
    m_model = false;
    m_year = year;
    m_title.clear();
    m_data.clear();
    if (!m_run)
        return;
    const CClimAnalysis& analysis = m_run->Analysis();
    const int n = analysis.GetPeriodCount();
    // The first usable slot supplies the span of years for the data line, since slot 0 may be
    // empty.
    int first = -1;
    for (int k = 0; k < kMergeSlots && first < 0; ++k)
    {
        const int v = variables[static_cast<std::size_t>(k)];
        if (v >= 0 && v < kVariableSlots && analysis.HasBins(v))
            first = k;
    }
    if (first < 0)
        return;

    m_title = m_run->title;
    // A single year is shown alone; otherwise the span is inclusive, so 30 years from 1961 read
    // "1961 - 1990".
    if (year > 0)
        m_data = std::to_string(year);
    else if (const CPeriodBin* bin = analysis.GetBin(variables[static_cast<std::size_t>(first)], 0))
        m_data = std::to_string(bin->GetFirstYear()) + " - " +
                 std::to_string(bin->GetFirstYear() + bin->GetYears() - 1);

    for (int k = 0; k < kMergeSlots; ++k)
    {
        const int v = variables[static_cast<std::size_t>(k)];
        if (v < 0 || v >= kVariableSlots || !analysis.HasBins(v))
            continue;
        Slot& slot = m_slots[static_cast<std::size_t>(k)];
        slot.variable = v;
        slot.line = lines[static_cast<std::size_t>(k)];
        slot.range = ranges[static_cast<std::size_t>(k)];
        // One variable from 11 to 22 in any slot is enough to make Draw add the model line.
        if (v >= 11 && v <= 22)
            m_model = true;
        slot.name = Trim(analysis.m_strShortNames[static_cast<std::size_t>(v)]);
        // Every period starts as a gap; the 0.0 is only a filler, and set() is what marks a value
        // as real.
        slot.series.assign(static_cast<std::size_t>(n), 0.0);
        slot.present.assign(static_cast<std::size_t>(n), 0);
        const auto set = [&slot](int i, double value)
        {
            slot.series[static_cast<std::size_t>(i)] = value;
            slot.present[static_cast<std::size_t>(i)] = 1;
        };
        // Only slot 0 adds to the observation count, so observations are not counted once per
        // variable. With slot 0 empty the count stays 0.
        const bool counts = k == 0;
        const bool precipitation = v == kPrecipitationVariable;
        const std::vector<CPeriodBin>& bins = analysis.Bins(v);

        if (year > 0)
        {
            // The year's accumulators: from the run, or else from the auxiliary run.
            const std::vector<CPeriodBin>* from = nullptr;
            int index = -1;
            // The year's offset must lie within the bin's years: with 30 years from 1961, 1975 is
            // index 14, while 1991 would be index 30 and is looked for in the auxiliary run. The
            // main run wins when both cover the year.
            if (!bins.empty() && year - bins.front().GetFirstYear() >= 0 &&
                year - bins.front().GetFirstYear() < bins.front().GetYears())
            {
                from = &bins;
                index = year - bins.front().GetFirstYear();
            }
            else if (const std::vector<CPeriodBin>* aux =
                         m_run->AuxPeriodCount() > 0 ? m_run->AuxBins(v) : nullptr;
                     aux && !aux->empty() && year - aux->front().GetFirstYear() >= 0 &&
                     year - aux->front().GetFirstYear() < aux->front().GetYears())
            {
                from = aux;
                index = year - aux->front().GetFirstYear();
            }
            // Neither run covers the year: the slot stays in use, with its name and axis, but all
            // its periods are gaps.
            if (!from)
                continue;
            // The auxiliary run may hold fewer periods than the main one, so its own size limits
            // the loop too.
            for (int i = 0; i < n && i < static_cast<int>(from->size()); ++i)
            {
                const CStatAccumulator acc = (*from)[static_cast<std::size_t>(i)].GetYear(index);
                if (precipitation)
                {
                    // Too few observations make no total: the period is a gap.
                    if (acc.GetCount() >= MinObsOf(analysis, i) && acc.GetCount() > 0)
                    {
                        set(i, acc.GetCount() * acc.GetMean());
                        if (counts)
                            m_observations += acc.GetCount();
                    }
                }
                else if (acc.GetCount() > 0)
                {
                    set(i, acc.GetMean());
                    if (counts)
                        m_observations += acc.GetCount();
                }
            }
            continue;
        }

        // The averages come from the main run's bins alone; the auxiliary run serves only the view
        // of a single year.
        for (int i = 0; i < n && i < static_cast<int>(bins.size()); ++i)
        {
            const CPeriodBin& bin = bins[static_cast<std::size_t>(i)];
            if (!precipitation)
            {
                if (bin.GetCount() > 0)
                    set(i, bin.GetMean());
                if (counts)
                    m_observations += bin.GetCount();
                continue;
            }
            // The mean of the yearly totals of the years with enough observations.
            const int minObs = MinObsOf(analysis, i);
            double sum = 0.0;
            int years = 0;
            for (int j = 0; j < bin.GetYears(); ++j)
            {
                const CStatAccumulator acc = bin.GetYear(j);
                // A year that is too short is left out of both the sum and the divisor. Totals of
                // 30 and 50 beside one short year average 40, not 80 / 3.
                if (acc.GetCount() < minObs || acc.GetCount() < 1)
                    continue;
                sum += acc.GetCount() * acc.GetMean();
                ++years;
                if (counts)
                    m_observations += acc.GetCount();
            }
            if (years > 0)
                set(i, sum / years);
        }
    }
}

// Paints in layers: background and frame, titles, period axis, then the curves, and the value
// labels last. The value axes are settled before any curve, because the curves and the tick labels
// must use the same minimum and maximum.
void CMergedGraph::Draw(Canvas& canvas, const Rect& rectIn)
{
    if (!m_run || !AnySlot())
        return;
    CanvasStateSaver saver(canvas);
    Rect rect = rectIn;
    const bool printing = canvas.IsPrinting();
    if (printing)
    {
        const Size page = canvas.PageSize();
        rect = Rect{0, 0, page.width, page.height};
    }
    const double scale = printing ? canvas.ResolutionScale() : 1.0;
    const CClimAnalysis& analysis = m_run->Analysis();
    const int n = analysis.GetPeriodCount();

    // Layout.
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    // The margins are a tenth of the width at each side, a tenth of the height on top and two
    // tenths below, for labels and legend. A rectangle of 1000 by 800 at the origin gives x0 100,
    // x1 900, y0 80 and y1 640, so PW is 800 and PH 560.
    const int x0 = L + (R - L) / 10;
    const int x1 = R - (x0 - L);
    const int y0 = T + (B - T) / 10;
    const int y1 = B - 2 * ((B - T) / 10);
    const int PW = x1 - x0;
    const int PH = y1 - y0;

    // Drawing objects.
    Pen pen2 = Pen::Solid(kBlack, 2);
    Pen pen1 = Pen::Solid(kBlack, 1);
    Font titleFont;
    // Fonts are sized from the margins, so text shrinks and grows with the rectangle.
    titleFont.height = (y0 - T) / 2;
    titleFont.width = (x0 - L) / 6;
    titleFont.bold = true;
    Font smallFont;
    smallFont.height = (y0 - T) / 3;
    smallFont.width = (x0 - L) / 10;
    canvas.SetTextColour(kBlack);

    // Frame.
    canvas.SetBrush(Brush::Solid(kWhite));
    canvas.SetPen(Pen::None());
    canvas.DrawRectangle(rect);
    canvas.SetPen(pen1);
    // The last pixels inside the rectangle are R - 1 and B - 1; a line on R or B would fall
    // outside it.
    const Point frame[] = {{L, T}, {L, B - 1}, {R - 1, B - 1}, {R - 1, T}, {L, T}};
    canvas.DrawLines(frame);
    canvas.SetPen(pen2);
    const Point axes[] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    canvas.DrawLines(axes);

    // Titles.
    const TextAlign centreBase{HAlign::Centre, VAlign::Baseline};
    canvas.SetFont(titleFont);
    canvas.DrawText(m_title, {x0 + PW / 2, T + 1 + (y0 - T) / 2}, centreBase);
    canvas.DrawText(m_data, {x0 + PW / 2, T + 5 * ((y0 - T) / 6) + 4}, centreBase);
    canvas.DrawText(std::to_string(m_run->periodLength) + " Day Periods",
                    {x0 + PW / 2, y1 + 2 * ((B - y1) / 3)}, centreBase);

    // Model, observations and stamp.
    canvas.SetFont(smallFont);
    const std::string stamp = std::string("CV+") + reports::kProgramVersion + " " +
                              platform::FormatTime(m_run->created, "%m/%d/%Y-%H:%M");
    // The line height of the small font; it stacks the three right-hand texts and also staggers
    // the period labels.
    const int h = canvas.GetTextExtent(stamp).height;
    const int xText = R - (x0 - L) / 5;
    const TextAlign bottomRight{HAlign::Right, VAlign::Bottom};
    if (m_model && !m_run->modelText.empty())
        canvas.DrawText("Model: " + m_run->modelText, {xText, y1 + 4 * h}, bottomRight);
    canvas.DrawText(std::to_string(m_observations) + " Wx Observations", {xText, y1 + 5 * h},
                    bottomRight);
    canvas.DrawText(stamp, {xText, y1 + 6 * h}, bottomRight);

    // Period axis.
    const double S = n > 1 ? static_cast<double>(PW) / (n - 1) : PW / 2;
    const auto xAt = [&](int i) { return x0 + Trunc(i * S); };
    {
        canvas.SetPen(pen1);
        const TextAlign topCentre{HAlign::Centre, VAlign::Top};
        const std::vector<PeriodSpan>& periods = analysis.Periods();
        int labels = 0;
        for (int i = 0; i < n; ++i)
        {
            const int x = xAt(i);
            const PeriodSpan& p = periods[static_cast<std::size_t>(i)];
            // With 12 or more periods only the first one and those starting on day 1 of a month
            // are labelled; the others get a shorter tick.
            if (p.startDay != 1 && n >= 12 && i != 0)
            {
                canvas.DrawLine({x, y1}, {x, y1 + (B - y1) / 15});
                continue;
            }
            canvas.DrawLine({x, y1}, {x, y1 + (B - y1) / 10});
            // Every second label drops by one line so that neighbours do not run into each other;
            // only labelled periods are counted.
            const int lower = labels % 2 == 1 ? h : 0;
            canvas.DrawText(std::to_string(p.month) + "/" + std::to_string(p.startDay),
                            {x, y1 + (B - y1) / 10 + lower}, topCentre);
            ++labels;
        }
    }

    // Value axes.
    std::array<MergeRange, kMergeSlots> axis{};
    for (int k = 0; k < kMergeSlots; ++k)
    {
        const Slot& slot = m_slots[static_cast<std::size_t>(k)];
        // Cleared for every slot, so an empty one does not show the axis of an earlier drawing.
        m_step[static_cast<std::size_t>(k)] = 0.0;
        m_axisMin[static_cast<std::size_t>(k)] = 0.0;
        if (slot.variable < 0)
            continue;
        MergeRange r = slot.range;
        const double step = AxisStep(r.max - r.min);
        // A negative minimum is lowered to a multiple of the step so that the ticks fall on round
        // values: -13 with a step of 10 becomes -20. The curves use the lowered minimum as well.
        if (step > 0.0 && r.min < 0.0)
            r.min = std::floor(r.min / step) * step;
        axis[static_cast<std::size_t>(k)] = r;
        m_step[static_cast<std::size_t>(k)] = step;
        m_axisMin[static_cast<std::size_t>(k)] = r.min;
    }
    const auto map = [&](int k, double v)
    {
        const MergeRange& r = axis[static_cast<std::size_t>(k)];
        // With a range of 0 to 50 and PH 560, the value 25 lies 280 pixels above y1. An empty
        // range puts all values on the base line instead of dividing by zero. Nothing is clamped,
        // so the range has to cover the series for the curve to stay inside the plot.
        return r.max > r.min ? y1 - Trunc((v - r.min) / (r.max - r.min) * PH) : y1;
    };

    // Curves and legend.
    const TextExtent mm = canvas.GetTextExtent("MMMM");
    const int w = mm.width;
    const int hM = mm.height;
    for (int k = 0; k < kMergeSlots; ++k)
    {
        const Slot& slot = m_slots[static_cast<std::size_t>(k)];
        if (slot.variable < 0)
            continue;
        const Colour colour = Colour::FromColorRef(slot.line.colour);
        // Widths are scaled up for a canvas of finer resolution, so 2 at a scale of 6.25 becomes
        // 12; on others a line is at least 1 pixel wide.
        const int width =
            scale > 1.0 ? Trunc(slot.line.width * scale) : std::max(1, slot.line.width);
        canvas.SetPen(Pen::Solid(colour, 1));
        std::array<int, 8> pattern{};
        // The pattern is built from the scaled width, so dashes keep their proportions on paper.
        // Round ends are asked for here and in the stroke below; the two must agree, since the
        // gaps allow for the caps. A solid style gives a count of 0, and the drawer then draws
        // plain lines.
        const int count = BuildDashPattern(pattern, true, width, slot.line.style);
        CDashedLine dashed(canvas, pattern.data(), count);
        canvas.BeginPath();
        // A period without a value breaks the curve; the next value starts a new piece. A
        // value alone between gaps is a dot (a line of no length, drawn with round caps).
        int piece = 0;
        const auto endPiece = [&]()
        {
            if (piece == 1)
                canvas.LineTo(dashed.CurrentPoint());
            piece = 0;
        };
        for (int i = 0; i < n && i < static_cast<int>(slot.series.size()); ++i)
        {
            if (!slot.present[static_cast<std::size_t>(i)])
            {
                endPiece();
                continue;
            }
            const int x = xAt(i);
            const int y = map(k, slot.series[static_cast<std::size_t>(i)]);
            // MoveTo also restarts the pattern, so each piece of the curve begins with a full
            // dash.
            if (piece == 0)
                dashed.MoveTo(x, y);
            else
                dashed.LineTo(x, y);
            ++piece;
        }
        // The last piece has no gap after it, so a lone value in the final period gets its dot
        // here.
        endPiece();
        canvas.EndPath();
        StrokeCurrentPath(colour, canvas, true, width);

        // The legend has two columns and two rows: slots 0 and 1 share the left column, slots 0
        // and 2 the upper row.
        const int x = (k == 0 || k == 1) ? L + w + w / 2 : L + 3 * w;
        const int y = (k == 0 || k == 2) ? y1 + 3 * hM : y1 + hM / 2 + 4 * hM;
        canvas.DrawText(slot.name, {x, y}, {HAlign::Left, VAlign::Top});
        canvas.BeginPath();
        // The sample lies just left of the name and goes through the same drawer, so it shows the
        // curve's own pattern and width.
        dashed.MoveTo(x - 2, y + hM / 2);
        dashed.LineTo(x - w / 2, y + hM / 2);
        canvas.EndPath();
        StrokeCurrentPath(colour, canvas, true, width);
    }

    // Value-axis labels.
    const int m = (R - x1) / 8;
    // Each slot has its own side of an axis, so four scales fit without sharing a place: text
    // outside the plot is aligned toward the axis it belongs to, and text inside leans away from
    // the plot's centre.
    for (int k = 0; k < kMergeSlots; ++k)
    {
        const Slot& slot = m_slots[static_cast<std::size_t>(k)];
        if (slot.variable < 0)
            continue;
        const MergeRange& r = axis[static_cast<std::size_t>(k)];
        const double step = m_step[static_cast<std::size_t>(k)];
        canvas.SetPen(Pen::Solid(Colour::FromColorRef(slot.line.colour), 1));
        int x = 0;
        TextAlign align{HAlign::Left, VAlign::Baseline};
        switch (k)
        {
        case 0:
            x = x0 - m;
            align.horizontal = HAlign::Right;
            break;
        case 1:
            x = x1 + m;
            break;
        case 2:
            x = x0 + m;
            break;
        default:
            x = x1 - m;
            align.horizontal = HAlign::Right;
            break;
        }
        const int tickTo = (k == 0 || k == 2) ? x0 : x1;
        canvas.DrawText(slot.name, {x, y0 - (y0 - T) / 3}, align);
        // The name is already drawn; only the ticks are left out. A step and a range above 0 are
        // also what lets the loop below reach its end.
        if (step <= 0.0 || r.max <= r.min)
            continue;
        // The minimum as a whole number of steps, -2 for -20 with a step of 10. Rounding absorbs
        // floating-point error, and building labels from whole multiples keeps it from adding up.
        const long j = std::lround(r.min / step);
        for (int i = 0;; ++i)
        {
            // With a range of 0 to 50, a step of 10, y1 640 and PH 560, the ticks fall at 640,
            // 528, 416, 304, 192 and 80. The next one would lie above y0 and ends the loop.
            const int yi = y1 - Trunc(i * step / (r.max - r.min) * PH);
            if (yi < y0)
                break;
            canvas.DrawLine({x, yi}, {tickTo, yi});
            canvas.DrawText(
                TickLabel((j + i) * step, step, step < 1.0 ? 2 : 0, step < 10.0 ? 0 : 5) + " ",
                {x, yi}, align);
        }
    }
}

} // namespace graphs
