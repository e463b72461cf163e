/*
 * Draws one variable of a run period by period, either as statistical bars or as lines, with
 * overlay years, fire-day markers and a projection on top. ComputeStatistics fills the per-period
 * figures and the value limits; Draw calls it the first time, settles the axis and bar geometry in
 * members, and then maps values and periods to pixels. The readouts reverse that mapping from the
 * same members, so they follow the last Draw. After a change of the variable or of a percentile
 * fraction, ComputeStatistics has to run again before Draw.
 */
#include "graphs/StatisticsGraph.h"

#include "graphs/AxisLabels.h"
#include "graphs/LineStyles.h"
#include "platform/Platform.h"
#include "reports/SeasonReport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

namespace graphs
{

namespace
{

// The format must take a double, such as %.2f; whole numbers with %d go to the overload below.
// Text beyond 63 characters is cut off.
std::string Printf(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string Printf(const char* format, int value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Cuts toward zero, as the pixel arithmetic below expects: 137.5 becomes 137.
int Trunc(double v)
{
    return static_cast<int>(v);
}

// The point of period i on the line graph, S pixels apart.
int xAtPoint(int x0, double S, int i)
{
    // The product is cut, not the spacing, so errors do not add up: with S = 137.5 the second
    // interval ends at 275 and not at 274.
    return x0 + Trunc(i * S);
}

// Fonts of the graphs, from the layout.
Font TitleFont(const PlotLayout& l)
{
    // Height follows the top margin and width the left margin, so the text adapts to both
    // dimensions of the graph separately.
    Font f;
    f.height = (l.y0 - l.T) / 2;
    f.width = (l.x0 - l.L) / 6;
    f.bold = true;
    return f;
}

// The caption is turned by 90 degrees, so its height takes up horizontal room and its width
// vertical room; that is why the two margins swap roles compared with the title font.
Font CaptionFont(const PlotLayout& l)
{
    Font f;
    f.height = (l.x0 - l.L) / 4;
    f.width = (l.y0 - l.T) / 4;
    f.bold = true;
    f.angle = 90.0;
    return f;
}

Font SmallFont(const PlotLayout& l)
{
    Font f;
    f.height = (l.y0 - l.T) / 3;
    f.width = (l.x0 - l.L) / 10;
    return f;
}

Pen SolidPen(Colour colour, int width)
{
    Pen pen = Pen::Solid(colour, width);
    pen.cap = LineCap::Round;
    pen.join = LineJoin::Round;
    return pen;
}

// Pen widths grow with a finer printer resolution and are never reduced: width 2 at scale 4 gives
// 8, while a scale of 1 or less leaves 2.
int ScaledWidth(int width, double scale)
{
    return scale > 1.0 ? Trunc(width * scale) : width;
}

std::string YearsText(const CPeriodBin& bin)
{
    if (bin.GetYears() <= 1)
        return Printf("%d", bin.GetFirstYear());
    // The last year is inclusive: 11 years from 1990 give 1990 - 2000.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d - %d", bin.GetFirstYear(),
                  bin.GetFirstYear() + bin.GetYears() - 1);
    return buffer;
}

} // namespace

// Picks the distance between axis ticks for a value range. The result is positive even for a range
// of zero, which takes the first row and gives 0.01; the tick loops need that to advance.
double AxisStep(double range)
{
    struct Row
    {
        double below;
        double step;
    };
    static constexpr std::array<Row, 15> kRows = {{{0.15, 0.01},
                                                   {0.6, 0.05},
                                                   {1.25, 0.1},
                                                   {2.5, 0.25},
                                                   {5, 0.5},
                                                   {10, 1},
                                                   {25, 2},
                                                   {50, 5},
                                                   {100, 10},
                                                   {250, 20},
                                                   {500, 50},
                                                   {1000, 100},
                                                   {2500, 200},
                                                   {5000, 500},
                                                   {10000, 1000}}};
    // The comparison is strict, so a range of exactly 10 falls into the next row and gets step 2,
    // as does a range of 23.
    for (const Row& row : kRows)
        if (range < row.below)
            return row.step;
    // From 10000 upwards a tenth of the range is cut to its leading digit: 23000 gives r = 2300,
    // unit 1000 and step 2000.
    const double r = range / 10.0;
    const int k = Trunc(std::log10(r));
    if (k <= 0)
        return r;
    const double unit = std::pow(10.0, k);
    return std::floor(r / unit) * unit;
}

// Splits the rectangle into margins and plot. For 800 by 600 pixels at the origin and a divisor of
// 8, x0 is 100, x1 is 790, y0 is 60 and y1 is 480, leaving a plot of 690 by 420. The readouts
// repeat this integer arithmetic on their own, so a changed margin must be changed there too.
PlotLayout PlotLayout::Of(const Rect& rect, int leftDivisor)
{
    PlotLayout l;
    l.L = rect.left;
    l.T = rect.top;
    l.R = rect.right;
    l.B = rect.bottom;
    l.x0 = l.L + (l.R - l.L) / leftDivisor;
    l.x1 = l.R - ((l.R - l.L) / leftDivisor) / 10;
    l.y0 = l.T + (l.B - l.T) / 10;
    l.y1 = l.B - 2 * ((l.B - l.T) / 10);
    l.PW = l.x1 - l.x0;
    l.PH = l.y1 - l.y0;
    return l;
}

// Picks an existing value without interpolating, and needs the list in ascending order. Of ten
// values, 0.9 picks index 9, the largest.
double ValueAtFraction(const std::vector<double>& sorted, double p)
{
    if (sorted.empty())
        return 0.0;
    const long m = static_cast<long>(sorted.size());
    long index = static_cast<long>(m * p);
    // A fraction of 1 would give an index one past the end; it is brought back to the last value.
    index = std::clamp(index, 0L, m - 1);
    return sorted[static_cast<std::size_t>(index)];
}

// Condenses each year of a period to one sum. There is one result per source period, even if it
// stays empty, so that an index means the same period in both lists.
std::vector<CPeriodBin> BuildYearlyTotals(const std::vector<CPeriodBin>& bins,
                                          const std::vector<CPeriodBin>* minObsFrom)
{
    std::vector<CPeriodBin> totals;
    totals.reserve(bins.size());
    for (std::size_t i = 0; i < bins.size(); ++i)
    {
        const CPeriodBin& bin = bins[i];
        // The minimum comes from the main run's period of the same index when there is one.
        const CPeriodBin& lengthOf = minObsFrom && i < minObsFrom->size() ? (*minObsFrom)[i] : bin;
        // The length counts days of the month, both ends included: the 1st to the 10th is 10 days.
        // This holds because a period lies within one month.
        const int minObs =
            MinObsForDays(lengthOf.GetEndDate().day - lengthOf.GetStartDate().day + 1);
        CPeriodBin& total = totals.emplace_back(bin.GetStartDate(), bin.GetEndDate());
        for (int j = 0; j < bin.GetYears(); ++j)
        {
            const CStatAccumulator& year = bin.GetYear(j);
            // A year with too few observations is left out, since its sum would look like a dry
            // period. The sum is recovered as count times mean: 10 days with a mean of 0.12 add
            // 1.2. The second test rejects empty years even if the minimum were 0.
            if (year.GetCount() >= minObs && year.GetCount() > 0)
                total.Add(year.GetCount() * year.GetMean(), bin.GetFirstYear() + j);
        }
        total.Finalize();
    }
    return totals;
}

CStatisticsGraph::CStatisticsGraph(std::shared_ptr<CGraphRun> run, CGraphOptions options)
    : m_run(std::move(run)), m_options(std::move(options))
{
}

int CStatisticsGraph::PeriodCount() const
{
    return m_run ? m_run->Analysis().GetPeriodCount() : 0;
}

// Works with the variable taken over by ComputeStatistics, not with the one currently in the
// options. Without a run or with a variable outside the slots there is no bin.
const CPeriodBin* CStatisticsGraph::RunBin(int period) const
{
    if (!m_run || m_variable < 0 || m_variable >= kVariableSlots)
        return nullptr;
    return m_run->Analysis().GetBin(m_variable, period);
}

// Gives the bin whose values are plotted: the yearly sums for precipitation, the run's own bin
// otherwise. A pointer into the sums is invalid after the next ComputeStatistics, which clears
// them.
const CPeriodBin* CStatisticsGraph::PeriodBin(int period) const
{
    if (IsPrecipitation())
        return period >= 0 && period < static_cast<int>(m_totals.size()) ? &m_totals[period]
                                                                         : nullptr;
    return RunBin(period);
}

const CPeriodBin* CStatisticsGraph::AuxPeriodBin(int period) const
{
    // The auxiliary run is indexed by its own periods; a run of another period count never
    // reads past its bins.
    if (!m_run || period < 0 || period >= m_run->AuxPeriodCount())
        return nullptr;
    if (IsPrecipitation())
        return period < static_cast<int>(m_auxTotals.size()) ? &m_auxTotals[period] : nullptr;
    const std::vector<CPeriodBin>* bins = m_run->AuxBins(m_variable);
    return bins && period < static_cast<int>(bins->size()) ? &(*bins)[period] : nullptr;
}

// Rebuilds the figures from scratch. The order matters: the variable is copied first because the
// bin lookups read it, and the precipitation sums are built before the loop because PeriodBin
// reads them.
void CStatisticsGraph::ComputeStatistics()
{
    m_variable = m_options.variable;
    m_optionType = m_options.optionType;
    const int n = PeriodCount();
    m_cp1.assign(n, 0.0);
    m_cp2.assign(n, 0.0);
    m_lowest.assign(n, 0.0);
    m_highest.assign(n, 0.0);
    // Both limits start at 0, so zero always lies on the value axis, whether the values are above
    // or below it.
    m_max = 0.0;
    m_min = 0.0;
    m_totals.clear();
    m_auxTotals.clear();
    m_computed = true;

    // Without a known variable the loops below do not run; the per-period lists keep their zeros
    // and the axis gets its smallest range.
    const bool known = m_run && m_variable >= 0 && m_variable < kVariableSlots &&
                       m_run->Analysis().HasBins(m_variable);
    if (known && IsPrecipitation())
    {
        const std::vector<CPeriodBin>& bins = m_run->Analysis().Bins(m_variable);
        m_totals = BuildYearlyTotals(bins);
        // The auxiliary sums take their minimum of observations from the main run's periods,
        // matched by index.
        if (const std::vector<CPeriodBin>* aux = m_run->AuxBins(m_variable))
            m_auxTotals = BuildYearlyTotals(*aux, &bins);
    }

    std::vector<double> all;
    std::vector<double> values;
    std::vector<double> means;
    for (int i = 0; known && i < n; ++i)
    {
        const CPeriodBin* bin = PeriodBin(i);
        if (bin && bin->GetCount() > 0)
        {
            values.clear();
            means.clear();
            for (int j = 0; j < bin->GetYears(); ++j)
            {
                const CStatAccumulator& year = bin->GetYear(j);
                if (year.GetCount() < 1)
                    continue;
                // Each year's values are sorted in themselves, but the years joined together are
                // not, hence the sort before a percentile is taken.
                const double* v = year.SortedValues();
                values.insert(values.end(), v, v + year.GetCount());
                means.push_back(year.GetMean());
            }
            all.insert(all.end(), values.begin(), values.end());
            m_max = std::max(m_max, bin->GetMax());
            m_min = std::min(m_min, bin->GetMin());
            std::sort(values.begin(), values.end());
            std::sort(means.begin(), means.end());
            // The percentiles come from the pooled values of the period's years, whereas highest
            // and lowest are the extreme yearly means. Yearly means of 40, 55 and 62 give 40 and
            // 62, even if a single day reached 90.
            m_cp1[i] = ValueAtFraction(values, m_options.cp1);
            m_cp2[i] = ValueAtFraction(values, m_options.cp2);
            m_highest[i] = means.empty() ? 0.0 : means.back();
            m_lowest[i] = means.empty() ? 0.0 : means.front();
        }
        // The auxiliary run widens the axis so that its overlays fit, but stays out of the
        // percentiles and the extreme means.
        if (const CPeriodBin* aux = AuxPeriodBin(i); aux && aux->GetCount() > 0)
        {
            m_max = std::max(m_max, aux->GetMax());
            m_min = std::min(m_min, aux->GetMin());
        }
    }
    std::sort(all.begin(), all.end());
    m_overallCP1 = ValueAtFraction(all, m_options.cp1);
    m_overallCP2 = ValueAtFraction(all, m_options.cp2);
    // Keeps the range above zero when there are no values or they are all zero; the minimum is at
    // most 0, so the range is at least 0.1 and can be divided by.
    if (m_max <= 0.1)
        m_max = 0.1;
    m_step = AxisStep(m_max - m_min);
    // Gives the axis members usable values before the first Draw, which sets them again for its
    // own mode.
    m_axisMax = m_max;
    m_axisStep = m_step;

    // The tallest statistical bar: a period's mean plus its standard deviation can lie above
    // every value of the run (a few low values among many near the top, as a drought index
    // has), and the bar must still end inside the plot.
    m_barMax = 0.0;
    // Nine values of 100 and one of 0 have a mean of 90 and a deviation of about 30, so their bar
    // ends near 120 although no value exceeds 100.
    for (int i = 0; known && i < n; ++i)
        if (const CPeriodBin* bin = PeriodBin(i); bin && bin->GetCount() > 0)
            m_barMax = std::max(m_barMax, bin->GetMean() + bin->GetStdDev());
}

// Turns a value into a pixel row, counted upwards from y1. On an axis from 0 to 100 with y1 = 480
// and PH = 420, 50 maps to 270 and -10 maps to 522, below the axis. The result depends on m_min
// and m_axisMax, so Draw fixes both before its first call.
int CStatisticsGraph::Map(double v, const PlotLayout& l) const
{
    const double range = m_axisMax - m_min;
    if (range <= 0.0)
        return l.y1;
    return l.y1 - Trunc((v - m_min) / range * l.PH);
}

void CStatisticsGraph::Draw(Canvas& canvas, const Rect& rectIn)
{
    if (!m_computed)
        ComputeStatistics();
    CanvasStateSaver saver(canvas);
    const bool printing = canvas.IsPrinting();
    // On the screen the factor stays 1, so pen widths are taken as the options give them.
    const double scale = printing ? canvas.ResolutionScale() : 1.0;
    Rect rect = rectIn;
    if (printing)
    {
        const Size page = canvas.PageSize();
        // An empty rectangle when printing stands for the whole page.
        if (rect.IsEmpty())
            rect = Rect{0, 0, page.width, page.height};
    }
    const int averageWidth = ScaledWidth(m_options.averageWidth, scale);
    const int cp1Width = ScaledWidth(m_options.cp1Width, scale);
    const int cp2Width = ScaledWidth(m_options.cp2Width, scale);
    const int maxWidth = ScaledWidth(m_options.maxWidth, scale);
    const int minWidth = ScaledWidth(m_options.minWidth, scale);

    const CClimAnalysis* analysis = m_run ? &m_run->Analysis() : nullptr;
    // Projected daily values widen the value axis.
    const GraphProjection* projection = m_run ? m_run->ProjectionOf(m_variable) : nullptr;
    // The widened limits stay in the members for later draws, until ComputeStatistics resets them.
    if (projection)
        for (double v : projection->dailyValues)
        {
            m_max = std::max(m_max, v);
            m_min = std::min(m_min, v);
        }

    // In bar mode the axis reaches the tallest bar.
    m_axisMax = m_max;
    m_axisStep = m_step;
    if (m_options.statisticalBars && m_barMax > m_max)
    {
        m_axisMax = m_barMax;
        m_axisStep = AxisStep(m_axisMax - m_min);
    }

    // The left margin is an eighth of the width; PeriodReadout relies on the same divisor.
    const PlotLayout l = PlotLayout::Of(rect, 8);
    const int L = l.L, T = l.T, R = l.R, B = l.B;
    const int x0 = l.x0, x1 = l.x1, y0 = l.y0, y1 = l.y1, PW = l.PW, PH = l.PH;

    // Drawing objects.
    const Pen axisPen = SolidPen(kBlack, 2);
    const Pen thinPen = SolidPen(kBlack, 1);
    const Pen redPen = SolidPen(Rgb(204, 0, 0), 1);
    const Pen greyPen = SolidPen(Rgb(200, 200, 200), 1);
    Pen hGridPen = SolidPen(Rgb(200, 200, 200), 1);
    hGridPen.style = PenStyleOfCode(LineStyleFromName(m_options.horizontalStyle));
    Pen vGridPen = SolidPen(Rgb(200, 200, 200), 1);
    vGridPen.style = PenStyleOfCode(LineStyleFromName(m_options.verticalStyle));
    const Font titleFont = TitleFont(l);
    const Font captionFont = CaptionFont(l);
    const Font smallFont = SmallFont(l);
    const Brush greyBrush = Brush::Solid(Rgb(221, 221, 221));
    const Brush whiteBrush = Brush::Solid(kWhite);

    // Frame and axes.
    canvas.SetTextColour(kBlack);
    canvas.SetBrush(whiteBrush);
    canvas.SetPen(Pen::None());
    canvas.DrawRectangle(rect);
    canvas.SetPen(thinPen);
    // The right and bottom edges are drawn one pixel inside, and the first point is repeated to
    // close the frame.
    const Point frame[] = {{L, T}, {L, B - 1}, {R - 1, B - 1}, {R - 1, T}, {L, T}};
    canvas.DrawLines(frame);
    canvas.SetPen(axisPen);
    const Point axes[] = {{x0, y0}, {x0, y1}, {x1, y1}};
    canvas.DrawLines(axes);

    // Titles.
    const int n = PeriodCount();
    // The title takes its years from the run's own bin, not from the precipitation sums.
    const CPeriodBin* firstBin = RunBin(0);
    canvas.SetFont(titleFont);
    const TextAlign centreBase{HAlign::Centre, VAlign::Baseline};
    canvas.DrawText(m_run ? m_run->title : std::string(), {x0 + PW / 2, T + 1 + (y0 - T) / 2},
                    centreBase);
    if (firstBin)
        canvas.DrawText(YearsText(*firstBin), {x0 + PW / 2, T + 5 * ((y0 - T) / 6) + 4},
                        centreBase);
    canvas.DrawText(Printf("%d Day Periods", m_run ? m_run->periodLength : 0),
                    {x0 + PW / 2, y1 + 2 * ((B - y1) / 3)}, centreBase);
    canvas.SetFont(captionFont);
    canvas.DrawText(m_options.variableName, {L + (x0 - L) / 3, (y1 + y0) / 2}, centreBase);

    canvas.SetFont(smallFont);
    // Measured with the small font selected just before. The height is the row unit for the texts
    // below the axis, and both sizes set the dimensions of the fire-day markers.
    const TextExtent m = canvas.GetTextExtent("M");
    const int h = m.height;
    const int w = m.width;
    // The period loop adds to this count, so it must start from zero in each draw.
    m_observations = 0;
    int overlaysDrawn = 0;
    // How far the rows under the period labels (legends, model, count and stamp) move down.
    int rowShift = 0;
    // There are n - 1 intervals between n points, which puts the last point on x1: 31 periods on
    // 690 pixels lie 23 apart. A single period has no interval, and its point stays at x0.
    double S = n > 1 ? static_cast<double>(PW) / (n - 1) : PW / 2;

    // A period count above zero also means that there is a run, so analysis and m_run are used in
    // this block without another test.
    if (n > 0)
    {
        // Value axis.
        if (m_min < 0.0 && m_axisStep > 0.0)
            m_min = std::floor(m_min / m_axisStep) * m_axisStep;
        else
            m_min = 0.0;
        const double step = m_axisStep;
        // The axis minimum is now a whole multiple of the step and k is that multiple: -3 with
        // step 2 becomes -4 and k = -2. This has to happen before any value is mapped, since Map
        // measures from m_min.
        const long k = step > 0.0 ? std::lround(m_min / step) : 0;
        canvas.SetPen(thinPen);
        const int tickLeft = x0 - (x0 - L) / 10;
        // Ticks go up from the axis until one would lie above the plot. An axis from 0 to 23 with
        // step 2 therefore ends with the tick at 22.
        for (int i = 0; step > 0.0; ++i)
        {
            const int yi = y1 - Trunc(i * step / (m_axisMax - m_min) * PH);
            if (yi < y0)
                break;
            // Selected again in each pass because the grid line of the previous pass leaves its
            // own pen behind.
            canvas.SetPen(thinPen);
            canvas.DrawLine({tickLeft, yi}, {x0, yi});
            if (m_options.horizontalLines)
            {
                canvas.SetPen(hGridPen);
                canvas.DrawLine({x0, yi}, {x1, yi});
            }
            canvas.DrawText(TickLabel((k + i) * step, step, step < 1.0 ? 2 : 0, step < 10.0 ? 0 : 5) + " ",
                            {tickLeft, yi},
                            {HAlign::Right, VAlign::Baseline});
        }

        // Overall critical percentiles. Two values close together (90 % and 97 % of a drought
        // index) would put their labels over each other: the second then stands to the right
        // of the first.
        std::optional<Rect> firstLabel;
        // Draws one percentile of the whole run across the plot, for a flag of exactly 1. The
        // first call that draws stores its label rectangle; a later label that overlaps it
        // vertically moves to its right, by half a text height. If the first percentile is
        // switched off, the second finds no rectangle and keeps its usual place.
        const auto overallLine = [&](int flag, std::uint32_t colour, double value, double fraction)
        {
            if (flag != 1)
                return;
            const Colour c = Colour::FromColorRef(colour);
            canvas.SetPen(SolidPen(c, 1));
            const int y = Map(value, l);
            canvas.DrawLine({x0, y}, {x1, y});
            canvas.SetTextColour(c);
            const std::string label = Printf("%.0f%%", fraction * 100.0);
            const TextExtent e = canvas.GetTextExtent(label);
            Point at{x0 + 1, y - 1};
            if (firstLabel && at.y - e.Ascent() < firstLabel->bottom &&
                at.y + e.descent > firstLabel->top)
                at.x = firstLabel->right + e.height / 2;
            canvas.DrawText(label, at, {HAlign::Left, VAlign::Baseline});
            if (!firstLabel)
                firstLabel = Rect{at.x, at.y - e.Ascent(), at.x + e.width, at.y + e.descent};
            // The texts that follow expect black.
            canvas.SetTextColour(kBlack);
        };
        overallLine(m_options.overallCP1, m_options.overallCP1Colour, m_overallCP1, m_options.cp1);
        overallLine(m_options.overallCP2, m_options.overallCP2Colour, m_overallCP2, m_options.cp2);

        // Bar geometry.
        if (n <= 10)
        {
            // The n bars and n gaps together stay within n + 1 bar widths, so they fit the plot.
            // For 10 periods on 690 pixels the width is 62, the gap 6 and the pitch 68.
            m_barWidth = PW / (n + 1);
            m_barGap = m_barWidth / n;
        }
        else
        {
            m_barWidth = PW / n;
            m_barGap = 0;
        }
        // With more periods than pixels the division gives 0; a bar is still one pixel wide.
        if (m_barWidth == 0)
        {
            m_barWidth = 1;
            m_barGap = 0;
        }
        // BarEdges, BarCentre and PeriodReadout read the pitch, so it is set before the first
        // period is placed. For 37 periods on 690 pixels it is about 18.65.
        m_barPitch = n > 10 ? static_cast<double>(PW) / n : m_barWidth + m_barGap;

        const TextAlign topCentre{HAlign::Centre, VAlign::Top};
        canvas.SetBrush(greyBrush);
        const std::vector<PeriodSpan>& periods = analysis->Periods();
        int labels = 0;
        // Draws the mark of one period under the axis. A label goes to the first period, to
        // periods starting on the first of a month, and to each period when there are fewer than
        // 12; the rest get a short mark.
        const auto tick = [&](int i, int x)
        {
            canvas.SetPen(thinPen);
            const PeriodSpan& p = periods[i];
            if (p.startDay != 1 && n >= 12 && i != 0)
            {
                canvas.DrawLine({x, y1}, {x, y1 + (B - y1) / 15});
                return;
            }
            canvas.DrawLine({x, y1}, {x, y1 + (B - y1) / 10});
            // Every second label drops by one row so that neighbouring labels do not run into each
            // other. Counting labels rather than periods keeps the rows alternating when periods
            // are skipped.
            const int lower = labels % 2 == 1 ? h : 0;
            canvas.DrawText(std::to_string(p.month) + "/" + std::to_string(p.startDay),
                            {x, y1 + (B - y1) / 10 + lower}, topCentre);
            ++labels;
        };

        for (int i = 0; i < n; ++i)
        {
            const auto [xl, xr] = BarEdges(i, x0);
            const CPeriodBin* runBin = RunBin(i);
            // Counted from the run's own bin, so for precipitation the number is that of the
            // observations and not of the yearly sums.
            if (runBin)
                m_observations += runBin->GetCount();
            if (m_options.statisticalBars)
            {
                const CPeriodBin* bin = PeriodBin(i);
                if (bin && bin->GetCount() > 0)
                {
                    const double mean = bin->GetMean();
                    const double sd = bin->GetStdDev();
                    const int ym = Map(mean, l);
                    int top = 0;
                    int bottom = 0;
                    if (IsPrecipitation())
                    {
                        // For precipitation the deviation becomes one pixel distance used both
                        // ways, so the bar is exactly symmetric about its mean before clipping. On
                        // an axis from 0 to 5 with 420 pixels, a mean of 1 and a deviation of 1.5
                        // give 396 plus and minus 126.
                        const int d = Trunc(sd / (m_axisMax - m_min) * PH);
                        top = ym - d;
                        bottom = ym + d;
                    }
                    else
                    {
                        top = Map(mean + sd, l);
                        bottom = Map(mean - sd, l);
                    }
                    // With no deviation the bar would have no height; it is widened by a pixel
                    // each way to stay visible.
                    if (top == bottom)
                    {
                        --top;
                        ++bottom;
                    }
                    canvas.SetPen(thinPen);
                    canvas.SetBrush(greyBrush);
                    // A mean less its deviation may fall under the axis minimum: a bottom at 522
                    // is cut to y1 = 480 so that the bar does not cover the period labels.
                    canvas.DrawRectangle({xl, top, xr, std::min(bottom, y1)});
                    canvas.SetPen(axisPen);
                    // Drawn after the rectangle, whose filling would otherwise hide it.
                    canvas.DrawLine({xl, ym}, {xr, ym});
                    if (m_options.rangeTics)
                    {
                        canvas.SetPen(greyPen);
                        // The tics show the extreme yearly means of the period, joined by a
                        // vertical line in the middle of the bar.
                        const int yHigh = Map(m_highest[i], l);
                        const int yLow = Map(m_lowest[i], l);
                        canvas.DrawLine({xl, yHigh}, {xr, yHigh});
                        canvas.DrawLine({xl, yLow}, {xr, yLow});
                        canvas.DrawLine({xl + (xr - xl) / 2, yHigh}, {xl + (xr - xl) / 2, yLow});
                    }
                    if (m_options.cpTics)
                    {
                        canvas.SetPen(redPen);
                        // The tic marks the first critical percentile; the second has none in bar
                        // mode.
                        const int y = Map(m_cp1[i], l);
                        canvas.DrawLine({xl, y}, {xr, y});
                    }
                }
                // Outside the test for data, so a period without values still gets its mark and
                // label.
                tick(i, xl);
            }
            if (m_options.verticalLines)
            {
                canvas.SetPen(vGridPen);
                canvas.DrawLine({xl, y1}, {xl, y0});
            }
        }

        if (!m_options.statisticalBars)
        {
            const auto xAt = [&](int i) { return xAtPoint(x0, S, i); };
            // The average line with the period ticks.
            const Colour averageColour = Colour::FromColorRef(m_options.averageColour);
            const Pen averagePen = SolidPen(averageColour, averageWidth);
            // Tells whether the period before had data. The line breaks at a gap: with data in
            // periods 1, 2 and 4, it joins 1 to 2 and starts anew at 4.
            bool previous = false;
            for (int i = 0; i < n; ++i)
            {
                const CPeriodBin* runBin = RunBin(i);
                const CPeriodBin* bin = PeriodBin(i);
                const bool has = runBin && runBin->GetCount() > 0;
                const Point p{xAt(i), Map(bin ? bin->GetMean() : 0.0, l)};
                if (has)
                {
                    canvas.SetPen(averagePen);
                    if (previous)
                        canvas.LineTo(p);
                    else
                        canvas.MoveTo(p);
                }
                previous = has;
                tick(i, p.x);
                // Puts the current position back on the point after the tick has been drawn, so
                // that the next LineTo starts there.
                canvas.MoveTo(p);
            }
            struct Optional
            {
                int flag;
                const std::vector<double>* values;
                int width;
                std::uint32_t colour;
            };
            // The lines are painted in this order, so the maximum lies on top where they cross.
            // Unlike the overall percentiles, any non-zero flag switches a line on.
            const Optional lines[] = {
                {m_options.cp1Line, &m_cp1, cp1Width, m_options.cp1Colour},
                {m_options.cp2Line, &m_cp2, cp2Width, m_options.cp2Colour},
                {m_options.minLine, &m_lowest, minWidth, m_options.minColour},
                {m_options.maxLine, &m_highest, maxWidth, m_options.maxColour}};
            for (const Optional& line : lines)
            {
                if (!line.flag)
                    continue;
                canvas.SetPen(SolidPen(Colour::FromColorRef(line.colour), line.width));
                bool before = false;
                for (int i = 0; i < n; ++i)
                {
                    const CPeriodBin* runBin = RunBin(i);
                    const bool has = runBin && runBin->GetCount() > 0;
                    if (has)
                    {
                        // The lists have one entry per period, sized by ComputeStatistics, so i is
                        // a valid index as long as the run's period count has not changed since.
                        const Point p{xAt(i), Map((*line.values)[i], l)};
                        if (before)
                            canvas.LineTo(p);
                        else
                            canvas.MoveTo(p);
                    }
                    // Same rule as for the average: a period without data interrupts the line.
                    before = has;
                }
            }
            // Legend: the average first, then the optional lines drawn.
            struct Entry
            {
                std::string text;
                Pen pen;
            };
            std::vector<Entry> entries{{"Avg", averagePen}};
            if (m_options.maxLine)
                entries.push_back(
                    {"Max", SolidPen(Colour::FromColorRef(m_options.maxColour), maxWidth)});
            if (m_options.minLine)
                entries.push_back(
                    {"Min", SolidPen(Colour::FromColorRef(m_options.minColour), minWidth)});
            if (m_options.cp1Line)
                entries.push_back({Printf("%.0f%%ile", m_options.cp1 * 100.0),
                                   SolidPen(Colour::FromColorRef(m_options.cp1Colour), cp1Width)});
            if (m_options.cp2Line)
                entries.push_back({Printf("%.0f%%ile", m_options.cp2 * 100.0),
                                   SolidPen(Colour::FromColorRef(m_options.cp2Colour), cp2Width)});
            const int N = static_cast<int>(entries.size());
            const int rowHeight = (B - y1) / 5;
            // Places one to five entries roughly in the middle of five rows. With y1 = 480 and B =
            // 600 a row is 24 high; three entries start one row down at 504 and end at 576, five
            // start at y1 and fill the space.
            int row = y1 + ((6 - N) / 2) * rowHeight;
            for (const Entry& e : entries)
            {
                canvas.SetPen(e.pen);
                canvas.DrawLine({5, row + h / 2}, {x0 / 3, row + h / 2});
                canvas.DrawText(e.text, {x0 / 3 + 2, row}, {HAlign::Left, VAlign::Top});
                row += rowHeight;
            }
        }

        // The rows of the small font under the axis (the overlays' and the projection's legends
        // from the fourth row, the model, count and stamp lines under them) lie below the
        // period labels where the font has its full height. Narrowed to a narrow graph's width
        // (a pane beside the percentile view), the font is lower and its rows rose into the
        // labels: a year's legend over "2/1", "Model: ..." over "12/1". They start under the
        // labels then.
        {
            // With 120 pixels under the axis and a font 20 high, the labels end at 52 below y1 and
            // the first row starts at 54, so nothing moves. Narrowed to a height of 12 with
            // descent 2, these become 36 and 32, and the rows move down by 4.
            const int labelsBottom = y1 + (B - y1) / 10 + (labels > 1 ? 2 : labels) * h;
            const int firstRowTop = y1 + 3 * h + h / 2 - h + m.descent;
            rowShift = std::max(0, labelsBottom - firstRowTop);
        }

        // Overlays.
        const int hw = std::max(w / 3, 1);
        const int hh = std::max(h / 2, 1);
        const int r = std::max(w / 6, 1);
        const TextAlign bottomLeft{HAlign::Left, VAlign::Bottom};
        const CPeriodBin* first = RunBin(0);
        for (const OverlaySlot& overlay : m_run->overlays)
        {
            // An empty slot is passed over without ending the loop, so a filled slot after it is
            // still drawn.
            if (overlay.year <= 0 || !first)
                continue;
            const Colour colour = Colour::FromColorRef(overlay.colour);
            const Brush brush = Brush::Solid(colour);
            const int width = ScaledWidth(overlay.width, scale);
            std::array<int, 8> pattern{};
            const int count = BuildDashPattern(pattern, true, width, overlay.style);

            // The main run's years, else the auxiliary run's.
            int yearIndex = overlay.year - first->GetFirstYear();
            bool auxiliary = false;
            int periods = n;
            const FireDayTable* fires = &analysis->FireDays();
            if (yearIndex < 0 || yearIndex >= first->GetYears())
            {
                const CPeriodBin* auxFirst = AuxPeriodBin(0);
                if (!auxFirst)
                    continue;
                auxiliary = true;
                yearIndex = overlay.year - auxFirst->GetFirstYear();
                if (yearIndex < 0 || yearIndex >= auxFirst->GetYears())
                    continue;
                // The auxiliary run may have more periods than the plot has places, or fewer; the
                // smaller number is valid for both.
                periods = std::min(n, m_run->AuxPeriodCount());
                fires = m_run->AuxFireDays();
            }
            // Keeps the period beside its point, because periods without data are left out of the
            // list. If period 3 is missing, points[3] belongs to period 4, and the fire table must
            // be asked for 4.
            struct Marked
            {
                Point p;
                int period;
            };
            std::vector<Marked> points;
            for (int i = 0; i < periods; ++i)
            {
                const CPeriodBin* bin = auxiliary ? AuxPeriodBin(i) : PeriodBin(i);
                if (!bin)
                    continue;
                const CStatAccumulator& year = bin->GetYear(yearIndex);
                if (year.GetCount() < 1)
                    continue;
                const int x =
                    m_options.statisticalBars ? BarCentre(i, x0) : xAtPoint(x0, S, i);
                points.push_back({{x, Map(year.GetMean(), l)}, i});
            }
            // The dashes are collected in a path and stroked once at the end. Points are joined in
            // sequence, so an overlay line runs across periods without data, unlike the average
            // line.
            canvas.BeginPath();
            CDashedLine dashed(canvas, pattern.data(), count);
            for (std::size_t k = 0; k < points.size(); ++k)
            {
                if (k == 0)
                    dashed.MoveTo(points[k].p.x, points[k].p.y);
                else
                    dashed.LineTo(points[k].p.x, points[k].p.y);
            }
            canvas.EndPath();
            StrokeCurrentPath(colour, canvas, true, width);

            // Fire-day markers.
            int markers = 0;
            int largeDays = 0;
            int multiDays = 0;
            canvas.SetPen(thinPen);
            canvas.SetBrush(brush);
            // Done after the line so that the markers lie on top of it.
            for (const Marked& mk : points)
            {
                // The table may be absent or cover fewer years or periods than the weather data;
                // such points get no marker.
                if (!fires || yearIndex >= fires->Years() || mk.period >= fires->Periods())
                    continue;
                const CFireDay& day = fires->At(yearIndex, mk.period);
                // The fires of the cause option, as the cause choices of the fire query take
                // them (Human: a cause above 1; All: every fire, of no recorded cause too).
                const double size = m_options.cause == 1 ? day.lightningSize
                                    : m_options.cause == 2
                                        ? day.humanSize
                                        : day.lightningSize + day.humanSize + day.unknownSize;
                const int number = day.Count(m_options.cause == 1 || m_options.cause == 2
                                                 ? static_cast<int>(m_options.cause)
                                                 : 0);
                const int x = mk.p.x;
                const int y = mk.p.y;
                bool drawn = false;
                // This triangle hangs below the point and the one for large fires stands above it,
                // so a period that qualifies for both shows a diamond. Such a period adds two to
                // markers, which counts the symbols drawn.
                if (m_options.multiFireDays && number >= m_options.multiFireCount)
                {
                    const Point tri[] = {{x, y + hh}, {x - hw, y}, {x + hw, y}};
                    canvas.DrawPolygon(tri);
                    ++markers;
                    ++multiDays;
                    drawn = true;
                }
                if (m_options.largeFireDays && size >= m_options.largeFireAcres)
                {
                    const Point tri[] = {{x, y - hh}, {x - hw, y}, {x + hw, y}};
                    canvas.DrawPolygon(tri);
                    ++markers;
                    ++largeDays;
                    drawn = true;
                }
                // The circle is for periods with fires that have not received a triangle.
                if (m_options.fireDays && !drawn && number > 0)
                {
                    canvas.DrawCircle({x, y}, r);
                    ++markers;
                }
            }

            // Legend entry.
            const int row = 3 + overlaysDrawn;
            canvas.BeginPath();
            dashed.MoveTo(x0, y1 + rowShift + row * h);
            dashed.LineTo(x0 + PW / 20, y1 + rowShift + row * h);
            canvas.EndPath();
            StrokeCurrentPath(colour, canvas, true, width);
            std::string text = std::to_string(overlay.year);
            if (m_options.fireDays || m_options.largeFireDays || m_options.multiFireDays)
            {
                // The numbers follow the order fire, large, multi and appear for the options that
                // are on. With the three on, 1995 may read 1995 (7/2/3); with large fire days
                // alone, 1995 (2).
                std::vector<std::string> counts;
                if (m_options.fireDays)
                    counts.push_back(std::to_string(markers));
                if (m_options.largeFireDays)
                    counts.push_back(std::to_string(largeDays));
                if (m_options.multiFireDays)
                    counts.push_back(std::to_string(multiDays));
                text += " (";
                for (std::size_t c = 0; c < counts.size(); ++c)
                    text += (c ? "/" : "") + counts[c];
                text += ")";
            }
            canvas.DrawText(text, {x0 + 2 + PW / 20, y1 + rowShift + row * h + h / 2}, bottomLeft);
            ++overlaysDrawn;
        }

        // Model, observation count and stamp.
        const TextAlign bottomRight{HAlign::Right, VAlign::Bottom};
        // Uses the option type copied by ComputeStatistics, so a change in the options shows up
        // after the next computation.
        if (m_optionType == 1 && m_run && !m_run->modelText.empty())
            canvas.DrawText("Model: " + m_run->modelText, {x1, y1 + rowShift + 4 * h}, bottomRight);
        canvas.DrawText(std::to_string(m_observations) + " Wx Observations",
                        {x1, y1 + rowShift + 5 * h}, bottomRight);
        canvas.DrawText(std::string("CV+") + reports::kProgramVersion + " " +
                            platform::FormatTime(m_run ? m_run->created : 0, "%m/%d/%Y-%H:%M"),
                        {x1, y1 + rowShift + 6 * h}, bottomRight);

        // Marker legend.
        if (overlaysDrawn > 0)
        {
            canvas.SetPen(thinPen);
            canvas.SetBrush(whiteBrush);
            const int x = x0 + (x0 - L) / 10;
            int rowY = y0;
            const TextAlign topLeft{HAlign::Left, VAlign::Top};
            if (m_options.fireDays)
            {
                canvas.DrawCircle({x, rowY + h / 2}, r);
                canvas.DrawText("Fire Day", {x + hw + 1, rowY}, topLeft);
                // The row moves on for entries that are shown, so a switched-off marker leaves no
                // hole in the legend.
                rowY += h + h / 20;
            }
            if (m_options.largeFireDays)
            {
                const int y = rowY + h / 2;
                const Point tri[] = {{x, y - hh}, {x - hw, y}, {x + hw, y}};
                canvas.DrawPolygon(tri);
                canvas.DrawText(Printf("Large Fire Day (%d+)", m_options.largeFireAcres),
                                {x + hw + 1, rowY}, topLeft);
                rowY += h + h / 20;
            }
            if (m_options.multiFireDays)
            {
                const int y = rowY + h / 2;
                const Point tri[] = {{x, y + hh}, {x - hw, y}, {x + hw, y}};
                canvas.DrawPolygon(tri);
                canvas.DrawText(Printf("Multi Fire Day (%d+)", m_options.multiFireCount),
                                {x + hw + 1, rowY}, topLeft);
            }
        }
    }

    // Projected line.
    if (projection && !projection->means.empty())
    {
        const int width = ScaledWidth(m_options.projectedWidth, scale);
        const Colour colour = Colour::FromColorRef(m_options.projectedColour);
        // Puts the projection on the same horizontal places as the rest of the graph: bar centres
        // in bar mode, line points otherwise.
        const auto xOf = [&](int i)
        { return m_options.statisticalBars ? BarCentre(i, x0) : xAtPoint(x0, S, i); };
        // One mean cannot form a line, so a single period is shown as a circle. Its radius is the
        // spacing of the line graph's points.
        if (projection->means.size() == 1 && projection->singlePeriod)
        {
            canvas.SetPen(thinPen);
            canvas.SetBrush(Brush::Solid(Colour::FromColorRef(projection->colour)));
            canvas.DrawCircle({xOf(projection->firstPeriod), Map(projection->means[0], l)},
                              Trunc(S));
        }
        else
        {
            std::array<int, 8> pattern{};
            const int count = BuildDashPattern(pattern, false, width, m_options.projectedStyle);
            CDashedLine dashed(canvas, pattern.data(), count);
            canvas.BeginPath();
            for (std::size_t j = 0; j < projection->means.size(); ++j)
            {
                // The first projected mean belongs to firstPeriod, and the following ones to the
                // periods after it.
                const int x = xOf(projection->firstPeriod + static_cast<int>(j));
                const int y = Map(projection->means[j], l);
                if (j == 0)
                    dashed.MoveTo(x, y);
                else
                    dashed.LineTo(x, y);
            }
            canvas.EndPath();
            StrokeCurrentPath(colour, canvas, false, width);
            const int row = 3 + overlaysDrawn;
            // Three overlays have used rows 3 to 5. In an 800 by 600 graph the next row would lie
            // at 6 * 20 = 120 pixels below y1, on the bottom edge, so the legend goes back to row
            // 3 and moves right by a seventh of the plot width.
            const int shift = overlaysDrawn == 3 ? PW / 7 : 0;
            const int rowIndex = overlaysDrawn == 3 ? 3 : row;
            canvas.BeginPath();
            const int rowY = y1 + rowShift + rowIndex * h;
            dashed.MoveTo(x0 + shift, rowY);
            dashed.LineTo(x0 + shift + PW / 20, rowY);
            canvas.EndPath();
            StrokeCurrentPath(colour, canvas, false, width);
            canvas.DrawText("Projected", {x0 + shift + 2 + PW / 20, rowY + h / 2},
                            {HAlign::Left, VAlign::Bottom});
        }
    }
}

// Needs the bar geometry that Draw has set, and its limit of 10 periods must stay equal to the one
// used there. With x0 = 100, width 62 and gap 6, the first bar spans 106 to 168 and the second
// starts at 174.
std::pair<int, int> CStatisticsGraph::BarEdges(int i, int x0) const
{
    if (PeriodCount() <= 10)
    {
        const int left = x0 + m_barGap + i * (m_barWidth + m_barGap);
        return {left, left + m_barWidth};
    }
    // Many periods share the plot's width by a fractional pitch, so that the last bar ends at
    // the plot's right end: a whole-pixel width would leave up to half the plot empty (365
    // periods on 552 pixels are one pixel each).
    const int left = x0 + Trunc(i * m_barPitch);
    // The right edge is computed as the next bar's left edge, so neighbours touch without a gap. A
    // pitch below one pixel could give both edges the same place, hence the minimum width of one.
    return {left, std::max(x0 + Trunc((i + 1) * m_barPitch), left + 1)};
}

// For up to 10 periods this is the middle of the bar and its gap taken together; beyond that, the
// middle of the fractional pitch.
int CStatisticsGraph::BarCentre(int i, int x0) const
{
    if (PeriodCount() <= 10)
        return x0 + i * (m_barWidth + m_barGap) + (m_barWidth + m_barGap) / 2;
    return x0 + Trunc((i + 0.5) * m_barPitch);
}

// Finds the period under a click for a client area starting at 0. Clicks in the margins read NA.
std::string CStatisticsGraph::PeriodReadout(int x, int W) const
{
    const int n = PeriodCount();
    // The same ends as the layout with divisor 8: 100 and 790 for W = 800.
    const int x0 = W / 8;
    const int xe = W - W / 80;
    if (W <= 0 || n == 0 || x < x0 || x > xe)
        return "NA";
    double f = 0.0;
    // Bars are found by the pitch of the last Draw. Before any Draw it is 0, and a click then
    // reads as the first period.
    if (m_options.statisticalBars)
        f = m_barPitch > 0.0 ? (x - x0) / m_barPitch : 0.0;
    else if (n >= 2)
    {
        // Cutting the quotient assigns a click to the point on its left: with 31 periods on 690
        // pixels, x = 150 gives 50 / 23 and so period 2.
        const double spacing = static_cast<double>(xe - x0) / (n - 1);
        f = spacing > 0.0 ? (x - x0) / spacing : 0.0;
    }
    if (f < 0.0)
        f = 0.0;
    // Bars for few periods end short of the plot's right side: ten with pitch 68 cover 680 of 690
    // pixels, so x = 785 would give index 10. It is brought back to 9 before the list is read.
    if (f >= n)
        f = n - 1;
    const int i = Trunc(f);
    const PeriodSpan& p = m_run->Analysis().Periods()[i];
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d/%d - %d/%d", p.month, p.startDay, p.month, p.endDay);
    return buffer;
}

// Reverses Map for a client area starting at 0. With H = 600 and an axis from 0 to 100, y = 270
// lies halfway between 480 and 60 and reads 50.
std::string CStatisticsGraph::ValueReadout(int y, int H) const
{
    const int top = H / 10;
    const int bottom = H - 2 * (H / 10);
    if (H <= 0 || y > bottom || y < top || bottom == top)
        return "NA";
    // The double range is multiplied in before the division, so the integer pixel difference is
    // not cut. Both limits are those the last Draw left, including a minimum lowered to a whole
    // step.
    const double v = m_min - (m_axisMax - m_min) * (y - bottom) / (bottom - top);
    return Printf(IsPrecipitation() ? "%.2f" : "%.0f", v);
}

} // namespace graphs
