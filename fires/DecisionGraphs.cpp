/*
 * Draws three graphs of decision classes: bars with the share of days per class, cumulative
 * percentile curves of the variable, and fitted probability curves with the observed share of each
 * group. Each drawing function saves the canvas state, works out whole-pixel positions from the
 * given area, then paints from back to front: background and axes, data, and texts. The two line
 * graphs share one layout, frame, bottom text block and set of class lines. They take their value
 * axis from DecisionAxisOf, and ticks, curves, markers and class lines must all use that same axis
 * to line up.
 */
#include "fires/DecisionGraphs.h"

#include "fires/AxisStep.h"
#include "fires/FireGraphs.h"
#include "fires/FireStats.h"
#include "fires/GraphDrawing.h"
#include "graphs/AxisLabels.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fires
{
namespace
{

using namespace graphdraw;

constexpr Colour kBlue = Rgb(0, 0, 220);
constexpr Colour kGrid = Rgb(220, 220, 220);

// A bar: filled solid (all days) or outlined and hatched in the kind's colour.
enum class Hatch
{
    Solid,
    Forward,
    Cross,
    Backward
};

void Bar(Canvas& canvas, const Rect& r, Colour colour, Hatch hatch)
{
    canvas.SetPen(Pen::Solid(graphs::kBlack, 1));
    if (hatch == Hatch::Solid)
    {
        canvas.SetBrush(Brush::Solid(colour));
        canvas.DrawRectangle(r);
        return;
    }
    // The white fill hides the grid lines behind the bar, so that only the hatching shows inside
    // the outline.
    canvas.SetBrush(Brush::Solid(graphs::kWhite));
    canvas.DrawRectangle(r);
    // A bar this thin has no inside left once the outline is drawn, and the clip rectangle below
    // would be empty or inverted.
    if (r.Width() <= 2 || r.Height() <= 2)
        return;
    canvas.SetPen(Pen::Solid(colour, 1));
    canvas.SetClipRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
    constexpr int kSpacing = 6;
    // The hatch lines run at 45 degrees, so each one is as wide as the bar is high. The offset
    // must therefore cover width plus height to reach both corners: a bar 12 wide and 30 high has
    // a span of 42 and gets lines at 0, 6, up to 42, eight in all. The parts outside the bar are
    // cut by the clip.
    const int span = r.Width() + r.Height();
    for (int o = 0; o <= span; o += kSpacing)
    {
        if (hatch == Hatch::Forward || hatch == Hatch::Cross)
            canvas.DrawLine({r.left + o - r.Height(), r.bottom}, {r.left + o, r.top});
        if (hatch == Hatch::Backward || hatch == Hatch::Cross)
            canvas.DrawLine({r.left + o - r.Height(), r.top}, {r.left + o, r.bottom});
    }
    // Without this, whatever is drawn next would be cut to the inside of this bar.
    canvas.ResetClip();
}

// The geometry shared by the percentile and probability graphs.
struct LineLayout
{
    Rect a;
    // The p values are the edges of the plot inside the drawing area, and PW and PH are its width
    // and height.
    int W, H, pL, pR, pT, pB, PW, PH;
    Font f1, f2, f3;
};

LineLayout LineLayoutOf(Canvas& canvas, const Rect& areaIn)
{
    // The margins are fractions of the area and the fonts are fractions of the margins, so
    // everything scales together. An area of 1000 by 600 at the origin gives a plot from 100 to
    // 990 across and from 60 to 480 down, so PW is 890 and PH is 420.
    LineLayout l{};
    l.a = DrawingArea(canvas, areaIn);
    l.W = l.a.Width();
    l.H = l.a.Height();
    l.pL = l.a.left + l.W / 10;
    l.pR = l.a.right - (l.pL - l.a.left) / 10;
    l.pT = l.a.top + l.H / 10;
    l.pB = l.a.bottom - 2 * (l.H / 10);
    // The width is kept at 1 or more because the curves divide by it; the height is only
    // multiplied.
    l.PW = std::max(l.pR - l.pL, 1);
    l.PH = l.pB - l.pT;
    l.f1 = MakeFont((l.pT - l.a.top) / 2, (l.pL - l.a.left) / 6, true);
    l.f2 = MakeFont((l.pL - l.a.left) / 4, (l.pT - l.a.top) / 4, true, 90.0);
    l.f3 = MakeFont((l.pT - l.a.top) / 3, (l.pL - l.a.left) / 10, false);
    return l;
}

// Where the variable's name stands below the value axis, centred on its baseline in f1.
Point VarNameAt(const LineLayout& l)
{
    // In the 1000 by 600 example the bottom margin is 120 high, which puts the name at 545, 560.
    // BottomTexts asks for this same point to keep its lines clear of the name.
    return {l.pL + l.PW / 2, l.pB + 2 * ((l.a.bottom - l.pB) / 3)};
}

// Background, axes, headings, percent ticks and value axis of a line graph (steps 3 to 7).
void LineFrame(Canvas& canvas, const LineLayout& l, const CFireStats& stats,
               const DecisionValueAxis& axis, const char* title, bool seasonWindow)
{
    // This has to come first, since it paints the background under everything else.
    FramedBackground(canvas, l.a, Pen::Solid(graphs::kBlack, 1));
    canvas.SetPen(Pen::Solid(graphs::kBlack, 2));
    const Point axes[] = {{l.pR, l.pB}, {l.pL, l.pB}, {l.pL, l.pT}};
    canvas.DrawLines(axes);

    const TextAlign centreBase{HAlign::Centre, VAlign::Baseline};
    const int cx = l.pL + l.PW / 2;
    canvas.SetFont(l.f1);
    canvas.DrawText(stats.siteName, {cx, l.a.top + 1 + (l.pT - l.a.top) / 3}, centreBase);
    char years[32];
    if (stats.endDate.year > stats.startDate.year)
        std::snprintf(years, sizeof years, "%d - %d", stats.startDate.year, stats.endDate.year);
    else
        std::snprintf(years, sizeof years, "%d", stats.endDate.year);
    canvas.DrawText(years, {cx, l.a.top + 4 + 2 * ((l.pT - l.a.top) / 3)}, centreBase);
    if (seasonWindow)
    {
        char window[64];
        std::snprintf(window, sizeof window, "%d/%d - %d/%d", stats.startDate.month,
                      stats.startDate.day, stats.endDate.month, stats.endDate.day);
        canvas.DrawText(window, {cx, l.pT + 5}, centreBase);
    }
    canvas.DrawText(stats.varName, VarNameAt(l), centreBase);
    canvas.SetFont(l.f2);
    canvas.DrawText(title, {l.a.left + (l.pL - l.a.left) / 3, (l.pB + l.pT) / 2}, centreBase);

    canvas.SetFont(l.f3);
    canvas.SetPen(Pen::Solid(graphs::kBlack, 1));
    // A quarter of the letter height lowers the baseline so that the number looks centred on its
    // tick.
    const int q = canvas.GetTextExtent("M").height / 4;
    const int tick = (l.pL - l.a.left) / 10;
    for (int k = 1; k <= 10; ++k)
    {
        // Multiplying before dividing keeps the tenth tick exactly at the top. With a height of
        // 425, dividing first would give 42 per tick and end 5 pixels short.
        const int y = l.pB - (k * l.PH) / 10;
        canvas.DrawLine({l.pL, y}, {l.pL - tick, y});
        canvas.DrawText(std::to_string(10 * k), {l.pL - tick, y + q},
                        {HAlign::Right, VAlign::Baseline});
    }

    const double range = axis.Range();
    const double step = ChooseAxisStep(range);
    const int valueTick = (l.a.bottom - l.pB) / 10;
    // Ticks at the multiples of the step, from the first one inside the axis.
    const long first = static_cast<long>(std::ceil(axis.min / step - 1e-9));
    // The first multiple is rounded up, so an axis from -12 with step 5 starts at -10; the tiny
    // allowance in that rounding keeps a tick that falls on the axis start. Values are multiplied
    // out from k, so no error adds up along the axis. The limit of 100000 bounds the loop if the
    // right edge is never passed.
    for (long k = first; k - first <= 100000; ++k)
    {
        const double value = k * step;
        const int x = l.pL + Trunc((value - axis.min) / range * l.PW);
        if (x > l.pR)
            break;
        canvas.DrawLine({x, l.pB}, {x, l.pB + valueTick});
        const std::string label =
            graphs::TickLabel(std::abs(value) < step / 2 ? 0.0 : value, step, step < 1.0 ? 1 : 0) +
            " ";
        canvas.DrawText(label, {x, l.pB + valueTick}, {HAlign::Centre, VAlign::Top});
    }
}

// The multi, large and cause lines (kept clear of the variable's name) and the stamp with the
// model (steps 10 and 11).
void BottomTexts(Canvas& canvas, const LineLayout& l, const CFireStats& stats)
{
    // The box must be measured in the font the name was drawn with, before the smaller font is
    // chosen for the lines themselves.
    canvas.SetFont(l.f1);
    const Rect varBox = CentredTextBox(canvas, stats.varName, VarNameAt(l));
    canvas.SetFont(l.f3);
    const int hM = canvas.GetTextExtent("M").height;
    // Lines are placed upwards from the bottom edge. A letter height of 16 gives a spacing of 20,
    // so the three lines on the left start 20, 40 and 60 pixels above the edge.
    const int s = (5 * hM) / 4;
    const int x = l.a.left + l.W / 4;
    const int b = l.a.bottom;
    const TextAlign leftTop{HAlign::Left, VAlign::Top};
    DrawLeftOf(canvas, "Multi = " + std::to_string(stats.mfdFires) + "+", {x, b - s}, varBox);
    DrawLeftOf(canvas, "Large = " + std::to_string(stats.lfdAcres) + "+", {x, b - 2 * s}, varBox);
    DrawLeftOf(canvas, stats.GraphCauseText(), {x, b - 3 * s}, varBox);
    const std::string stamp = Stamp(stats);
    canvas.DrawText(stamp, {l.pR - canvas.GetTextExtent(stamp).width, b - s}, leftTop);
    if (!stats.modelText.empty())
    {
        const std::string model = "Model: " + stats.modelText;
        canvas.DrawText(model, {l.pR - canvas.GetTextExtent(model).width, b - 2 * s}, leftTop);
    }
}

// The class limits as vertical lines with their numbers (step 12).
void ClassLines(Canvas& canvas, const LineLayout& l, const DecisionClasses& classes,
                const DecisionValueAxis& axis)
{
    canvas.SetPen(Pen::Solid(graphs::kBlack, 1));
    canvas.SetFont(l.f1);
    const TextAlign align{classes.reverse ? HAlign::Right : HAlign::Left, VAlign::Top};
    for (int i = 0; i < classes.classCount; ++i)
    {
        // This is the same mapping as for the axis ticks. On an axis from 0 to 120 with the plot
        // 890 wide from 100, a limit of 60 stands at 545.
        const int x = l.pL + Trunc((classes.limits[i] - axis.min) / axis.Range() * l.PW);
        const std::string number = std::to_string(i + 1);
        // A reverse variable's number stands left of its line; for a limit at the axis's start
        // it ran over the "100" tick and label left of the axis: it ends then where it stays
        // right of the axis.
        int end = x + 1;
        if (classes.reverse)
            end = std::max(end, l.pL + 2 + canvas.GetTextExtent(number).width);
        canvas.DrawText(number, {end, l.pT}, align);
        canvas.DrawLine({x, l.pB}, {x, l.pT});
    }
}

void Diamond(Canvas& canvas, Point c, int r)
{
    // The first point is repeated at the end because DrawLines leaves a shape open. The outline
    // takes whatever pen the caller has set.
    const Point p[] = {
        {c.x, c.y - r}, {c.x - r, c.y}, {c.x, c.y + r}, {c.x + r, c.y}, {c.x, c.y - r}};
    canvas.DrawLines(p);
}

void Square(Canvas& canvas, Point c, int r)
{
    const Point p[] = {{c.x - r, c.y - r},
                       {c.x - r, c.y + r},
                       {c.x + r, c.y + r},
                       {c.x + r, c.y - r},
                       {c.x - r, c.y - r}};
    canvas.DrawLines(p);
}

void Circle(Canvas& canvas, Point c, int r)
{
    // The fill is fixed, and only the outline follows the caller's pen. Both callers use circles
    // for the first model, whose pen is teal as well.
    canvas.SetBrush(Brush::Solid(kTeal));
    canvas.DrawEllipse({c.x - r, c.y - r, c.x + r, c.y + r});
}

} // namespace

DecisionValueAxis DecisionAxisOf(const CFireStats& stats)
{
    DecisionValueAxis axis;
    const auto& v = stats.allValues;
    // The first and last values are taken as the smallest and largest, so the list must be in
    // ascending order. The axis starts at 0 unless there are negative values: 12 to 87 gives 0 to
    // 87, and -5 to 40 gives -5 to 40. An empty list gives 0 to 1.
    axis.max = !v.empty() && v.back() != 0.0 ? v.back() : 1.0;
    axis.min = !v.empty() && v.front() < 0.0 ? v.front() : 0.0;
    // The range is a divisor in every mapping to pixels, so it must be above zero. If all values
    // are -5, the axis becomes -5 to -4. The negated test also catches a range that is not a
    // number.
    if (!(axis.Range() > 0.0))
        axis.max = axis.min + 1.0;
    return axis;
}

void DrawDecisionBars(Canvas& canvas, const Rect& areaIn, const DecisionClasses& c,
                      const CFireStats& stats)
{
    // The saver must stand before the first change of pen, brush, font or clip.
    graphs::CanvasStateSaver saver(canvas);
    const Rect a = DrawingArea(canvas, areaIn);
    const int l = a.left, t = a.top, r = a.right, b = a.bottom;
    const int W = r - l, H = b - t;
    // Three rows of panels, each nine tenths of a quarter of the height, leave room below for the
    // texts. With a height of 800 and the top at 0, a panel is 180 high, the rows end at 220, 445
    // and 670, and 130 pixels remain.
    const int PH = ((H / 4) * 9) / 10;
    const int X0 = l + W / 10;
    const int X1 = r - (X0 - l) / 10;
    const int Y0 = t + H / 20;
    const int Ya = Y0 + PH;
    const int Xm = X0 + 3 * (W / 8);
    const int Xr = X1 - 3 * (W / 8);
    const int Yb0 = Ya + PH / 4;
    const int Yb = Yb0 + PH;
    const int Yc0 = Yb + PH / 4;
    const int Yc = Yc0 + PH;
    // In the top panel a class takes five bar widths, four bars and a gap, hence the division by
    // 5. With 890 pixels and five classes a bar is 35 wide. Without classes a fixed width avoids a
    // division by zero.
    const int BW = c.classCount > 0 ? ((X1 - X0) / 5) / c.classCount : 10;

    const Pen thin = Pen::Solid(graphs::kBlack, 1);
    Pen dotted = Pen::Solid(kGrid, 1);
    dotted.style = graphs::PenStyle::Dot;
    const Font f1 = MakeFont(2 * (Y0 - t) / 3, (X0 - l) / 6, true);
    const Font f3 = MakeFont((Y0 - t) / 2, (X0 - l) / 8, false);

    FramedBackground(canvas, a, thin);

    // The five panels: top, middle left and right, bottom left and right.
    struct Panel
    {
        int x;      // vertical axis
        int right;  // end of the horizontal axis
        int top;    // top of the panel
        int bottom; // horizontal axis
    };
    // The order matters: the bar loop draws kind k in panel k + 1, so panels 1 to 4 must follow
    // the order of the kinds and of the captions.
    const Panel panels[5] = {{X0, X1, Y0, Ya},
                             {X0, Xm, Yb0, Yb},
                             {Xr, X1, Yb0, Yb},
                             {X0, Xm, Yc0, Yc},
                             {Xr, X1, Yc0, Yc}};
    canvas.SetPen(thin);
    for (const Panel& p : panels)
    {
        const Point axis[] = {{p.x, p.top}, {p.x, p.bottom}, {p.right, p.bottom}};
        canvas.DrawLines(axis);
    }

    canvas.SetFont(f1);
    canvas.DrawText("Classes and Percent Days Based on " + stats.varLabel, {l + (r - l) / 2, Y0},
                    {HAlign::Centre, VAlign::Bottom});

    // Percent ticks, labels and grid lines.
    canvas.SetFont(f3);
    const int hh = canvas.GetTextExtent("100").height / 2;
    const int TL = (X0 - l) / 10;
    for (int k = 1; k <= 5; ++k)
    {
        const std::string label = std::to_string(20 * k);
        for (const Panel& p : panels)
        {
            const int y = p.bottom - (k * PH) / 5;
            canvas.SetPen(thin);
            canvas.DrawLine({p.x - 1, y}, {p.x - TL - 1, y});
            canvas.DrawText(label, {p.x - TL - 1, y + hh}, {HAlign::Right, VAlign::Baseline});
            canvas.SetPen(dotted);
            canvas.DrawLine({p.x + 1, y}, {p.right, y});
        }
    }
    const int hh2 = canvas.GetTextExtent("%").height / 2;
    // The percent sign goes left of the tick and of the widest label, so it cannot run into the
    // numbers.
    const int TL2 = TL + canvas.GetTextExtent("100").width;
    for (const Panel& p : panels)
        canvas.DrawText("%", {p.x - TL2 - 1, p.bottom - PH / 2 - hh2},
                        {HAlign::Right, VAlign::Baseline});

    // Bars.
    struct Kind
    {
        const std::array<int, kMaxDecisionClasses>* counts;
        int total;
        Colour colour;
        Hatch hatch;
    };
    const Kind kinds[4] = {{&c.classDays, c.totalDays, kBlue, Hatch::Solid},
                           {&c.classFireDays, c.totalFireDays, kTeal, Hatch::Forward},
                           {&c.classLargeFireDays, c.totalLargeFireDays, kMagenta, Hatch::Cross},
                           {&c.classMultiFireDays, c.totalMultiFireDays, kRed, Hatch::Backward}};
    // A bar shows the class's share of its own kind's total, not of all days: 12 of 48 fire days
    // in a panel 180 high give 45 pixels. A kind without days gets height 0 instead of a division
    // by zero.
    auto height = [&](const Kind& kind, int i) {
        return kind.total >= 1 ? Trunc(static_cast<double>((*kind.counts)[i]) / kind.total * PH)
                               : 0;
    };
    const int g = PH / 25;
    const TextAlign centreTop{HAlign::Centre, VAlign::Top};
    for (int i = 0; i < c.classCount; ++i)
    {
        const std::string label = std::to_string(i + 1);
        for (int k = 0; k < 4; ++k)
        {
            // Half a bar width is left before the first class. With the axis at 100 and bars 35
            // wide, the third bar of the second class starts at 100 + 17 + 175 + 70 = 362.
            const int x = X0 + BW / 2 + 5 * BW * i + k * BW;
            Bar(canvas, {x, Ya - height(kinds[k], i), x + BW, Ya}, kinds[k].colour, kinds[k].hatch);
        }
        // The class number stands where the second and third bars meet, the middle of the group of
        // four.
        const int xl = X0 + BW / 2 + 2 * BW + 5 * BW * i;
        canvas.SetPen(thin);
        canvas.DrawLine({xl, Ya + 1}, {xl, Ya + g});
        canvas.DrawText(label, {xl, Ya + g}, centreTop);
        for (int k = 0; k < 4; ++k)
        {
            const Panel& p = panels[k + 1];
            // In the small panels each bar is followed by a gap of its own width, so a class
            // advances by two widths here instead of five.
            const int x = p.x + BW / 2 + 2 * BW * i;
            Bar(canvas, {x, p.bottom - height(kinds[k], i), x + BW, p.bottom}, kinds[k].colour,
                kinds[k].hatch);
            const int xs = p.x + 2 * (BW / 2) + 2 * BW * i;
            canvas.SetPen(thin);
            canvas.DrawLine({xs, p.bottom + 1}, {xs, p.bottom + g});
            canvas.DrawText(label, {xs, p.bottom + g}, centreTop);
        }
    }

    // Panel captions.
    const TextAlign leftTop{HAlign::Left, VAlign::Top};
    // The captions come after the bars so that a tall first bar cannot cover them.
    canvas.SetFont(f3);
    const std::string fireCaption =
        FireFormat("Fire-Days (%ld)", static_cast<long>(stats.nFireDays));
    canvas.DrawText(FireFormat("All Days (%ld)", static_cast<long>(stats.nDays)), {X0 + 1, Yb0 + 1},
                    leftTop);
    canvas.DrawText(fireCaption, {Xr + 1, Yb0 + 1}, leftTop);
    const int h3 = canvas.GetTextExtent(fireCaption).height;
    canvas.DrawText(stats.GraphCauseText(), {Xr + 1, Yb0 + h3}, leftTop);
    canvas.DrawText(FireFormat("Large Fire-Days (%ld)", static_cast<long>(stats.nLargeFireDays)),
                    {X0 + 1, Yc0 + 1}, leftTop);
    canvas.DrawText(FireFormat("%d Acres", stats.lfdAcres), {X0 + 1, Yc0 + h3}, leftTop);
    canvas.DrawText(FireFormat("Multi Fire-Days (%ld)", static_cast<long>(stats.nMultiFireDays)),
                    {Xr + 1, Yc0 + 1}, leftTop);
    canvas.DrawText(FireFormat("%d Fires", stats.mfdFires), {Xr + 1, Yc0 + h3}, leftTop);

    // Information block.
    const int x1 = l + W / 6;
    int y = Yc + PH / 5;
    canvas.DrawText(stats.siteName, {x1, y}, centreTop);
    // An empty site name may have no height, so a letter is measured instead to keep the lines
    // below it apart.
    const int h4 = canvas.GetTextExtent(stats.siteName.empty() ? "M" : stats.siteName).height;
    if (!stats.modelText.empty())
    {
        y += h4 + 1;
        canvas.DrawText(stats.modelText, {x1, y}, centreTop);
    }
    y += h4 + 1;
    canvas.DrawText(FireFormat("%d/%d - %d/%d", stats.startDate.month, stats.startDate.day,
                               stats.endDate.month, stats.endDate.day),
                    {x1, y}, centreTop);
    y += h4 + 1;
    canvas.DrawText(FireFormat("%d - %d", stats.startDate.year, stats.endDate.year), {x1, y},
                    centreTop);

    // Class ranges in columns of three.
    const int x2 = x1 + W / 4;
    const std::string heading = "Class " + stats.varLabel + " Ranges";
    canvas.DrawText(heading, {x2, Yc + PH / 5}, centreTop);
    const graphs::TextExtent e5 = canvas.GetTextExtent(heading);
    // Each class with the values it counts, as the report labels it.
    const bool wholeNumbers = DecisionWholeNumbers(stats);
    for (int i = 0; i < c.classCount; ++i)
    {
        // Classes fill a column downwards before the next one starts: the seventh class, index 6,
        // goes to column 2, row 0. Columns are one heading width apart.
        const int column = i / 3;
        const int row = i % 3;
        const ClassRange range = DecisionClassRange(c, stats, i, wholeNumbers);
        char line[96];
        std::snprintf(line, sizeof line, wholeNumbers ? "%d %5.0f - %5.0f" : "%d %5.2f - %5.2f",
                      i + 1, range.low, range.high);
        canvas.DrawText(line, {x2 + column * e5.width, Yc + PH / 5 + (row + 1) * (e5.height + 1)},
                        centreTop);
    }

    const std::string stamp = Stamp(stats);
    canvas.DrawText(stamp, {r - 2, b - canvas.GetTextExtent(stamp).height / 2},
                    {HAlign::Right, VAlign::Baseline});
}

void DrawDecisionPercentiles(Canvas& canvas, const Rect& areaIn, const DecisionClasses& classes,
                             const CFireStats& stats)
{
    graphs::CanvasStateSaver saver(canvas);
    const LineLayout l = LineLayoutOf(canvas, areaIn);
    const DecisionValueAxis axis = DecisionAxisOf(stats);
    LineFrame(canvas, l, stats, axis, "Percentile", false);

    auto xOf = [&](double v) { return l.pL + Trunc((v - axis.min) / axis.Range() * l.PW); };
    // The curves step through the axis by whole units (hundredths for rain), never finer than
    // one point per device column.
    double d = stats.IsRain() ? 0.05 : 1.0;
    // The base step is 0.05 for rain and 1 otherwise. On a plot 890 wide, a range of 87 keeps the
    // step of 1, while a range of 4000 raises it to about 4.5.
    d = std::max(d, axis.Range() / l.PW);
    auto curve = [&](const std::vector<double>& values, const Pen& pen)
    {
        if (values.empty())
            return;
        std::vector<Point> points;
        // The line starts on the base line below the smallest value, then the loop adds points
        // from the start of the axis. Each height is the rank as a fraction of the plot height, so
        // rank 1 is the top.
        points.push_back({xOf(values.front()), l.pB});
        for (long k = 0; k <= 1000000; ++k)
        {
            const double v = axis.min + k * d;
            // The small allowance keeps the last point when rounding puts it just past the end of
            // the axis.
            if (v > axis.max + 1e-9)
                break;
            points.push_back({xOf(v), Trunc(l.pB - PercentRank(values, v) * l.PH)});
        }
        canvas.SetPen(pen);
        canvas.DrawLines(points);
    };
    // All days are drawn first, so the coloured curves of the subsets lie over the black one where
    // they meet.
    curve(stats.allValues, Pen::Solid(graphs::kBlack, 1));
    if (stats.nFireDays > 0)
        curve(stats.fireDayValues, Pen::Solid(kTeal, 1));
    if (stats.nLargeFireDays > 0)
        curve(stats.lfdValues, Pen::Solid(kMagenta, 1));
    if (stats.nMultiFireDays > 0)
        curve(stats.mfdValues, Pen::Solid(kRed, 1));

    // Legend from the bottom up.
    canvas.SetFont(l.f3);
    const int hM = canvas.GetTextExtent("M").height;
    const int L = (l.pL - l.a.left) / 2;
    const int x0 = l.a.left + L / 4;
    struct Entry
    {
        const char* text;
        Colour colour;
    };
    // Row 0 is the lowest line, so the entries are listed in reverse of the order the curves are
    // drawn. The colours must match the pens used above.
    const Entry entries[4] = {{"Multi Fire Day", kRed},
                              {"Large Fire Day", kMagenta},
                              {"Fire Day", kTeal},
                              {"All Days", graphs::kBlack}};
    for (int row = 0; row < 4; ++row)
    {
        const int y = l.a.bottom - hM - 1 - row * ((6 * hM) / 5);
        canvas.SetPen(Pen::Solid(entries[row].colour, 1));
        canvas.DrawLine({x0, y + hM / 2}, {x0 + L - 1, y + hM / 2});
        canvas.DrawText(entries[row].text, {x0 + L + 1, y}, {HAlign::Left, VAlign::Top});
    }

    BottomTexts(canvas, l, stats);
    ClassLines(canvas, l, classes, axis);
}

void DrawDecisionProbabilities(Canvas& canvas, const Rect& areaIn, const DecisionClasses& classes,
                               const CFireStats& stats)
{
    graphs::CanvasStateSaver saver(canvas);
    const LineLayout l = LineLayoutOf(canvas, areaIn);
    const DecisionValueAxis axis = DecisionAxisOf(stats);
    LineFrame(canvas, l, stats, axis, "Probability", true);

    // The markers grow with the graph, 5 pixels at a width of 1000, but stay large enough to tell
    // apart on a small one.
    const int r = std::max(l.W / 200, 2);
    auto xOf = [&](double v) { return l.pL + Trunc((v - axis.min) / axis.Range() * l.PW); };
    const Colour colours[3] = {kTeal, kMagenta, kRed};
    // The number runs over fire days, large fire days and multiple fire days, and it selects the
    // model, the groups, the colour and the marker shape alike.
    for (int which = 1; which <= 3; ++which)
    {
        const Pen pen = Pen::Solid(colours[which - 1], 1);
        // A model that could not be fitted draws no curve (its zero coefficients would draw a
        // flat 50 % line); its groups' markers still show what was observed.
        if (stats.ModelFitted(which))
        {
            const double b0 = stats.Intercept(which);
            const double b1 = stats.Slope(which);
            std::vector<Point> points;
            points.reserve(static_cast<size_t>(l.PW) + 1);
            // One point per pixel column with both edges included, which is why one more than the
            // plot width is reserved.
            for (int x = l.pL; x <= l.pR; ++x)
            {
                // This reverses xOf, from pixel back to value. The cast is needed because the
                // whole-number quotient would be 0 everywhere except at the right edge.
                const double a = axis.min + static_cast<double>(x - l.pL) / l.PW * axis.Range();
                // The logistic curve: with intercept -3 and slope 0.05, a value of 60 gives an
                // exponent of 0 and a probability of 0.5, halfway up the plot.
                const double p = 1.0 / (1.0 + std::exp(-b0 - b1 * a));
                points.push_back({x, l.pB - Trunc(l.PH * p)});
            }
            canvas.SetPen(pen);
            canvas.DrawLines(points);
        }
        for (const GroupRecord& g : stats.Groups(which))
        {
            const int members = g.events + g.nonEvents;
            // A group without days has no share to show, and the division below would be by zero.
            if (members <= 0)
                continue;
            // The marker stands at the group's median value and its observed share: 3 events among
            // 12 days put it a quarter of the way up.
            const Point c{xOf(g.xMedian),
                          l.pB - Trunc(l.PH * static_cast<double>(g.events) / members)};
            // The pen is set again because the curve, which also sets it, may have been skipped.
            canvas.SetPen(pen);
            if (which == 1)
                Circle(canvas, c, r);
            else if (which == 2)
                Square(canvas, c, r);
            else
                Diamond(canvas, c, r);
        }
    }

    // Legend from the bottom up.
    canvas.SetFont(l.f3);
    const int hM = canvas.GetTextExtent("M").height;
    const int s = (5 * hM) / 4;
    const int L = (l.pL - l.a.left) / 2;
    const int x0 = l.a.left + L / 4;
    const char* const labels[3] = {"Multi Fire Day", "Large Fire Day", "Fire Day"};
    for (int row = 0; row < 3; ++row)
    {
        // The legend is built upwards, so row 0 shows model 3 and row 2 shows model 1; the labels
        // are listed in that reversed order.
        const int which = 3 - row;
        const int y = l.a.bottom - s - row * s;
        const Pen pen = Pen::Solid(colours[which - 1], 1);
        canvas.SetPen(pen);
        canvas.DrawLine({x0, y + hM / 2}, {x0 + L - 1, y + hM / 2});
        canvas.DrawText(labels[row], {x0 + L + 1, y}, {HAlign::Left, VAlign::Top});
        // The marker sits at the middle of the sample line, drawn with the same shape and radius
        // as in the plot.
        const Point c{x0 + (L + 1) / 2, y + hM / 2};
        if (which == 1)
            Circle(canvas, c, r);
        else if (which == 2)
            Square(canvas, c, r);
        else
            Diamond(canvas, c, r);
    }

    BottomTexts(canvas, l, stats);
    // The class lines come last, so they and their numbers stay visible over the curves and
    // markers.
    ClassLines(canvas, l, classes, axis);
}

} // namespace fires
