/*
 * Draws three graphs of fire days against a weather variable on a canvas (fitted probability
 * curves, class bars, percentile curves) and turns a pixel position on each back into the values
 * its axes show there. A drawing function and its readout agree because both use the same axis or
 * class function and the same margins: a tenth of the width at the left, a hundredth at the right,
 * a tenth of the height at the top and two tenths at the bottom. A change to one side has to be
 * made on the other as well. The class counts are computed once and handed to both the bars and
 * their readout. The value lists must be sorted in ascending order.
 */
#include "fires/FireGraphs.h"

#include "fires/AxisStep.h"
#include "fires/FireStats.h"
#include "fires/GraphDrawing.h"
#include "graphs/AxisLabels.h"
#include "graphs/StatisticsGraph.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fires
{
namespace
{

using namespace graphdraw;

// The format must take exactly one double. The readouts depend on the sign removal: at the foot of
// an axis they compute -0.0, which "%.0f" would print as "-0".
std::string Fmt(const char* format, double v)
{
    // snprintf cuts a longer result to 63 characters and a terminating zero, so the buffer can't
    // overrun.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    // A value that rounds to zero reads "0", never "-0".
    if (buffer[0] == '-' && std::string(buffer + 1).find_first_of("123456789") == std::string::npos)
        return buffer + 1;
    return buffer;
}

// Round caps lengthen a dash by half the pen width at both ends. A dash of 1 with a pen 3 wide
// therefore shows as a dot about 4 long, which is how the dotted red curves come about. An empty
// dash list gives a solid line.
Pen MakePen(Colour colour, int width, std::vector<int> dashes = {})
{
    Pen pen = Pen::Solid(colour, width);
    pen.cap = graphs::LineCap::Round;
    pen.join = graphs::LineJoin::Round;
    pen.dashes = std::move(dashes);
    return pen;
}

// White background with a 1-pixel black border and the two axes.
void Background(Canvas& canvas, const Rect& a, int pL, int pR, int pT, int pB, int borderWidth)
{
    graphdraw::FramedBackground(canvas, a, MakePen(graphs::kBlack, borderWidth));
    canvas.SetPen(MakePen(graphs::kBlack, 2));
    // One polyline from bottom right through the corner to top left, so the two axes meet in a
    // proper join.
    const Point axes[] = {{pR, pB}, {pL, pB}, {pL, pT}};
    canvas.DrawLines(axes);
}

std::string Years(const CFireStats& stats)
{
    char text[32];
    // A season within one year prints that year once, such as "2005"; a longer period prints "1990
    // - 2005".
    if (stats.endDate.year > stats.startDate.year)
        std::snprintf(text, sizeof text, "%d - %d", stats.startDate.year, stats.endDate.year);
    else
        std::snprintf(text, sizeof text, "%d", stats.endDate.year);
    return text;
}

// Where a text centred on its baseline at `at` covers none of the boxes to keep clear of: `at`
// itself when it covers none, else the nearest place to the side, with the text between `left`
// and `right`; `at` when there is no such place.
Point CentredClearOf(Canvas& canvas, const std::string& text, Point at,
                     const std::vector<Rect>& keepOut, int left, int right)
{
    // The box is measured on the canvas, so the caller selects the text's font first.
    const Rect box = CentredTextBox(canvas, text, at);
    // The overlap test is strict: a text that just touches a box counts as clear. The candidate
    // moves below end exactly on such an edge and would all be refused otherwise.
    const auto clear = [&](int dx)
    {
        const Rect moved{box.left + dx, box.top, box.right + dx, box.bottom};
        return moved.left >= left && moved.right <= right &&
               std::none_of(keepOut.begin(), keepOut.end(),
                            [&](const Rect& k)
                            {
                                return moved.left < k.right && k.left < moved.right &&
                                       moved.top < k.bottom && k.top < moved.bottom;
                            });
    };
    if (clear(0))
        return at;
    // The nearest free place must lie flush against one of the boxes, so two moves per box are
    // enough: to its right and to its left. For a text from 100 to 200 and a box from 190 to 197
    // these are +97 and -10; -10 is tried first and puts the text at 90 to 190.
    std::vector<int> moves;
    for (const Rect& k : keepOut)
    {
        moves.push_back(k.right - box.left);
        moves.push_back(k.left - box.right);
    }
    // Shortest move first, whichever the direction, so that the first clear one is the nearest.
    std::sort(moves.begin(), moves.end(), [](int a, int b) { return std::abs(a) < std::abs(b); });
    for (int dx : moves)
        if (clear(dx))
            return {at.x + dx, at.y};
    return at;
}

// The multi, large and cause lines at x (kept clear of the axis title's box), and the stamp and
// model ending at xRight.
void BottomTexts(Canvas& canvas, const CFireStats& stats, int x, int xRight, int bottom, int s,
                 const Rect& axisTitle)
{
    // Rows are counted upward from the bottom edge in steps of s. The current font serves both for
    // measuring and for drawing, so the caller sets it beforehand.
    const TextAlign leftTop{HAlign::Left, VAlign::Top};
    DrawLeftOf(canvas, "Multi = " + std::to_string(stats.mfdFires) + "+", {x, bottom - s},
               axisTitle);
    DrawLeftOf(canvas, "Large = " + std::to_string(stats.lfdAcres) + "+", {x, bottom - 2 * s},
               axisTitle);
    DrawLeftOf(canvas, stats.GraphCauseText(), {x, bottom - 3 * s}, axisTitle);
    const std::string stamp = Stamp(stats);
    // The anchor is the left edge, so the text's width is subtracted to make it end at xRight.
    canvas.DrawText(stamp, {xRight - canvas.GetTextExtent(stamp).width, bottom - s}, leftTop);
    if (!stats.modelText.empty())
    {
        const std::string model = "Model: " + stats.modelText;
        canvas.DrawText(model, {xRight - canvas.GetTextExtent(model).width, bottom - 2 * s},
                        leftTop);
    }
}

// A line or curve through points as one path, stroked with the pen.
void StrokePolyline(Canvas& canvas, const std::vector<Point>& points, const Pen& pen)
{
    // An empty set of days yields an empty curve, which draws nothing.
    if (points.empty())
        return;
    canvas.SetPen(pen);
    canvas.BeginPath();
    canvas.MoveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        canvas.LineTo(points[i]);
    // A lone point gets a segment of no length, so that the path has something to stroke.
    if (points.size() == 1)
        canvas.LineTo(points.front());
    canvas.EndPath();
    canvas.StrokePath();
}

// The three models: colour, dash pattern (w = curve width).
struct ModelStyle
{
    // An empty list means a solid line.
    Colour colour;
    std::vector<int> dashes;
};
// The numbers 1, 2 and 3 stand for fire days, large fire days and multi fire days, in the same
// order as the legend labels and the arguments of Groups, ModelFitted, Intercept and Slope. Any
// other number gets the third style. Dash lengths grow with w, so the pattern keeps its look on
// thick printed curves.
ModelStyle StyleOf(int which, int w)
{
    switch (which)
    {
    case 1:
        return {kTeal, {}};
    case 2:
        return {kMagenta, {2 * w, 2 * w}};
    default:
        return {kRed, {1, 2 * w}};
    }
}

// The shape tells the models apart as well as the colour: a filled circle for 1, a dotted square
// for 2, a dashed diamond for the rest. Here r is the half width, without the pen.
void Marker(Canvas& canvas, int which, Point c, int r)
{
    if (which == 1)
    {
        canvas.SetPen(MakePen(graphs::kBlack, 1));
        canvas.SetBrush(Brush::Solid(kTeal));
        canvas.DrawEllipse({c.x - r, c.y - r, c.x + r, c.y + r});
        return;
    }
    if (which == 2)
    {
        Pen dotted = MakePen(kMagenta, 2);
        dotted.style = graphs::PenStyle::Dot;
        canvas.SetPen(dotted);
        // The first corner is repeated at the end because a polyline doesn't close itself.
        const Point square[] = {{c.x - r, c.y - r},
                                {c.x - r, c.y + r},
                                {c.x + r, c.y + r},
                                {c.x + r, c.y - r},
                                {c.x - r, c.y - r}};
        canvas.DrawLines(square);
        return;
    }
    Pen dashed = MakePen(kRed, 2);
    dashed.style = graphs::PenStyle::Dash;
    canvas.SetPen(dashed);
    const Point diamond[] = {
        {c.x, c.y - r}, {c.x - r, c.y}, {c.x, c.y + r}, {c.x + r, c.y}, {c.x, c.y - r}};
    canvas.DrawLines(diamond);
}

// A rectangle outlined with the pen and hatched diagonally in the pen's colour (forward: lines
// rising to the right).
void HatchedRectangle(Canvas& canvas, const Rect& r, const Pen& pen, bool forward)
{
    canvas.SetPen(pen);
    canvas.SetBrush(Brush::None());
    canvas.DrawRectangle(r);
    // An outline this narrow or low leaves no interior to hatch.
    if (r.Width() <= 2 || r.Height() <= 2)
        return;
    // The slanted lines start and end outside the rectangle, and the clip cuts them at its edges.
    canvas.SetClipRect(r);
    constexpr int kSpacing = 6;
    // Each line runs sideways by the rectangle's height, so it slopes at 45 degrees. For 20 by 40
    // the offset goes from 0, where the line just touches one corner, to 60, where it touches the
    // opposite one; a shorter span would leave a corner unhatched.
    const int span = r.Width() + r.Height();
    for (int o = 0; o <= span; o += kSpacing)
    {
        if (forward)
            canvas.DrawLine({r.left + o - r.Height(), r.bottom}, {r.left + o, r.top});
        else
            canvas.DrawLine({r.left + o - r.Height(), r.top}, {r.left + o, r.bottom});
    }
    canvas.ResetClip();
}

} // namespace

// Takes the last value as the largest and the first as the smallest, hence the need for sorted
// values. Zero stays at the left end unless there are negative values: 20 to 97 gives an axis from
// 0 to 97, and -12 to 30 gives -12 to 30. No values, or a largest value of 0, put the right end at
// 1.
ValueAxis ProbabilityValueAxis(const CFireStats& stats)
{
    ValueAxis axis;
    const auto& v = stats.allValues;
    const int n = static_cast<int>(v.size());
    axis.max = n > 0 && v[n - 1] != 0.0 ? v[n - 1] : 1.0;
    axis.min = n > 0 && v[0] <= 0.0 ? v[0] : 0.0;
    // Both ends can coincide, for instance when every value is -5; the axis then runs from -5 to
    // -4. Users divide by the range, so it must be above zero. The negated test also catches a
    // range that is not a number.
    if (!(axis.Range() > 0.0))
        axis.max = axis.min + 1.0;
    return axis;
}

void DrawProbabilityGraph(Canvas& canvas, const Rect& areaIn, const CFireStats& stats)
{
    graphs::CanvasStateSaver saver(canvas);
    const Rect a = DrawingArea(canvas, areaIn);
    const int W = a.Width();
    const int H = a.Height();
    // For an area of 1000 by 500 at the origin, the plot spans x from 100 to 990 and y from 50 to
    // 400. ProbabilityReadout repeats these integer divisions, and a different rounding there
    // would shift its values against the drawing.
    const int pL = a.left + W / 10;
    const int pR = a.right - (pL - a.left) / 10;
    const int pT = a.top + H / 10;
    const int pB = a.bottom - 2 * (H / 10);
    // At least 1, because the curve divides by it.
    const int PW = std::max(pR - pL, 1);
    const int PH = pB - pT;

    // Sizes are fractions of the margins, so the texts grow and shrink with the graph.
    const Font f1 = MakeFont((pT - a.top) / 2, (pL - a.left) / 6, true);
    const Font f2 = MakeFont((pL - a.left) / 4, (pT - a.top) / 4, true, 90.0);
    const Font f3 = MakeFont((pT - a.top) / 3, (pL - a.left) / 10, false);

    Background(canvas, a, pL, pR, pT, pB, 2);

    // The value axis and the markers of the goodness-of-fit groups (drawn with the curves).
    const ValueAxis axis = ProbabilityValueAxis(stats);
    const double range = axis.Range();
    // Maps a value to its pixel column; the curve loop and ProbabilityReadout do the reverse.
    auto xOf = [&](double value) { return pL + Trunc((value - axis.min) / range * PW); };
    // The boxes are needed before the headings are placed, although the markers themselves are
    // drawn last, over the curves.
    std::vector<Rect> markers; // with their pens' width
    for (int which = 1; which <= 3; ++which)
        for (const GroupRecord& g : stats.Groups(which))
            if (const int members = g.events + g.nonEvents; members > 0)
            {
                // One more than the radius drawn, for the pen's width; the further 1 on the right
                // and bottom sides covers the last pixel. With W = 1000 the marker's radius is 5
                // and the box reaches 6 to the left and 7 to the right.
                const int radius = std::max(W / 200, 2) + 1;
                const Point c{xOf(g.xMedian), pB - Trunc(PH * g.events / double(members))};
                markers.push_back({c.x - radius, c.y - radius, c.x + radius + 1, c.y + radius + 1});
            }

    // Headings. A group whose days were all events has its marker on the plot's top edge, which
    // the season's line crosses (and, in a wide graph, the years' line above it): a heading
    // that would lie under a marker moves aside to the nearest place clear of the markers.
    const int cx = pL + PW / 2;
    const TextAlign centreBase{HAlign::Centre, VAlign::Baseline};
    canvas.SetFont(f1);
    // Needs f1 to be selected, since the search for a clear place measures the text. A heading
    // moves sideways only and keeps its height.
    const auto heading = [&](const std::string& text, int y)
    {
        canvas.DrawText(text, CentredClearOf(canvas, text, {cx, y}, markers, a.left, a.right),
                        centreBase);
    };
    heading(stats.siteName, a.top + 1 + (pT - a.top) / 3);
    heading(Years(stats), a.top + 4 + 2 * ((pT - a.top) / 3));
    char window[64];
    std::snprintf(window, sizeof window, "%d/%d - %d/%d", stats.startDate.month,
                  stats.startDate.day, stats.endDate.month, stats.endDate.day);
    heading(window, pT + 5);
    // The variable's name stays where it is; its box is kept so that BottomTexts can make its
    // lines give way to it.
    const Point varAt{cx, pB + 2 * ((a.bottom - pB) / 3)};
    canvas.DrawText(stats.varName, varAt, centreBase);
    const Rect varBox = CentredTextBox(canvas, stats.varName, varAt);

    canvas.SetFont(f2);
    canvas.DrawText(stats.conditional ? "Conditional Probability" : "Probability",
                    {a.left + (pL - a.left) / 3, (pB + pT) / 2}, centreBase);

    // Probability ticks 10 .. 100.
    canvas.SetFont(f3);
    canvas.SetPen(MakePen(graphs::kBlack, 1));
    // Lowering the baseline by a quarter of the text height puts a label's middle about level with
    // its tick.
    const int q = canvas.GetTextExtent("M").height / 4;
    const int tick = (pL - a.left) / 10;
    for (int k = 1; k <= 10; ++k)
    {
        // Multiplying before dividing keeps rounding errors from adding up: with PH = 355 the
        // tenth tick lands exactly on the top, where 10 * (PH / 10) would stop 5 pixels short.
        const int y = pB - (k * PH) / 10;
        canvas.DrawLine({pL, y}, {pL - tick, y});
        canvas.DrawText(std::to_string(10 * k), {pL - tick, y + q},
                        {HAlign::Right, VAlign::Baseline});
    }

    // Value axis.
    const double step = ChooseAxisStep(range);
    // Stays 0 without negative values, since the axis then starts at 0. Otherwise the small addend
    // keeps a quotient a hair below -2 from being floored to -3, which would add a multiple too
    // many.
    int c0 = 0;
    if (axis.min < 0.0)
        c0 = static_cast<int>(std::floor(axis.min / step + 1e-9));
    // Ticks at the multiples of the step from c0 * step (at the left end when min is one).
    const double first = c0 * step;
    const int valueTick = (a.bottom - pB) / 10;
    // Each value is computed from k and not by repeated addition, so errors don't build up. The
    // limit on k ends the loop even if the step is too small to reach the right edge.
    for (int k = 0;; ++k)
    {
        const double value = first + k * step;
        int x = xOf(value);
        if (value < axis.min)
            x = pL; // a minimum between two multiples: its tick stands at the axis's left end
        if (x > pR || k > 10000)
            break;
        canvas.DrawLine({x, pB}, {x, pB + valueTick});
        canvas.DrawText(graphs::TickLabel(value, step, step < 1.0 ? 1 : 0) + " ",
                        {x, pB + valueTick}, {HAlign::Centre, VAlign::Top});
    }

    // Curves and markers.
    const int r = std::max(W / 200, 2);
    // Three pixels on a screen; a printer's finer pixels need more, so a scale of 4.5 gives 13.
    int w = 3;
    if (canvas.IsPrinting() && canvas.ResolutionScale() > 1.0)
        w = static_cast<int>(3 * canvas.ResolutionScale());
    for (int which = 1; which <= 3; ++which)
    {
        const ModelStyle style = StyleOf(which, w);
        // A model that could not be fitted has no curve (its zero coefficients would draw a
        // flat line at one half); its groups' markers still show what was observed.
        if (stats.ModelFitted(which))
        {
            const double b0 = stats.Intercept(which);
            const double b1 = stats.Slope(which);
            std::vector<Point> curve;
            curve.reserve(static_cast<size_t>(PW) + 1);
            // One point per pixel column, both ends included, hence the PW + 1 reserved.
            for (int x = pL; x <= pR; ++x)
            {
                const double value = axis.min + static_cast<double>(x - pL) / PW * range;
                // The logistic function: with b0 = -4 and b1 = 0.05 the value 80 gives an exponent
                // of 0 and p = 0.5, half way up the plot. A very large exponent makes exp infinite
                // and p 0, a very negative one makes p 1, so the curve stays within the plot.
                const double p = 1.0 / (1.0 + std::exp(-b0 - b1 * value));
                curve.push_back({x, pB - Trunc(p * PH)});
            }
            StrokePolyline(canvas, curve, MakePen(style.colour, w, style.dashes));
        }
        for (const GroupRecord& g : stats.Groups(which))
        {
            // A group without days has no observed share and would divide by zero. The position
            // must follow the same formula as the boxes in markers, or the headings would avoid
            // the wrong places.
            const int members = g.events + g.nonEvents;
            if (members <= 0)
                continue;
            // The height is the observed share of event days: 3 of 12 with PH = 350 gives 87.5,
            // cut to 87 pixels above the axis.
            Marker(canvas, which, {xOf(g.xMedian), pB - Trunc(PH * g.events / double(members))}, r);
        }
    }

    // Legend.
    canvas.SetFont(f3);
    const int h = canvas.GetTextExtent("M").height;
    const int s = (5 * h) / 4;
    const int L = (pL - a.left) / 2;
    const int lx = a.left + L / 4;
    const char* const labels[] = {"Fire Day", "Large Fire Day", "Multi Fire Day"};
    for (int which = 1; which <= 3; ++which)
    {
        // Model 1 is the top row and model 3 the bottom one. BottomTexts receives the same s, so
        // its lines stand level with these rows.
        const int y = a.bottom - (4 - which) * s;
        const ModelStyle style = StyleOf(which, 3);
        StrokePolyline(canvas, {{lx, y + h / 2}, {lx + L - 1, y + h / 2}},
                       MakePen(style.colour, 3, style.dashes));
        canvas.DrawText(labels[which - 1], {lx + L + 1, y}, {HAlign::Left, VAlign::Top});
        Marker(canvas, which, {lx + (L + 1) / 2, y + h / 2}, r);
    }

    canvas.SetFont(f3);
    BottomTexts(canvas, stats, a.left + W / 4, pR, a.bottom, s, varBox);
}

// x and y count from the graph's top left corner, W and H are its size. Returns false and leaves
// both texts untouched when the size isn't positive. Otherwise it returns true, and an axis whose
// range the position misses reads "NA" independently of the other.
bool ProbabilityReadout(const CFireStats& stats, int W, int H, int x, int y, std::string& xText,
                        std::string& yText)
{
    if (W <= 0 || H <= 0)
        return false;
    const ValueAxis axis = ProbabilityValueAxis(stats);
    // Inverts the drawing's mapping: with W = 1000 and an axis from 0 to 100, x = 545 is 445 of
    // 890 pixels along and reads "50".
    const int pL = W / 10;
    const int pR = W - (W / 10) / 10;
    if (x < pL || x > pR || pR == pL)
        xText = "NA";
    else
        xText = Fmt(stats.IsRain() ? "%.2f" : "%.0f",
                    static_cast<double>(x - pL) / (pR - pL) * axis.Range() + axis.min);
    // Pixel rows grow downward, hence the minus sign: with H = 500 the plot runs from 50 to 400,
    // and y = 225 reads "50".
    const int pB = H - 2 * (H / 10);
    const int pT = H / 10;
    if (y > pB || y < pT || pB == pT)
        yText = "NA";
    else
        yText = Fmt("%.0f", -static_cast<double>(y - pB) / (pB - pT) * 100.0);
    return true;
}

// ---- Cumulative graphs ----------------------------------------------------------------------

namespace
{

struct Layout
{
    // L, T, R and B bound the whole graph, x0, x1, y0 and y1 the plot inside it, with y0 at the
    // top; PW and PH are the plot's size.
    int L, T, R, B, x0, x1, y0, y1, PW, PH;
};

// Uses the margins of the probability graph. A tenth of a tenth in integers equals W / 100, the
// form the two cumulative readouts use, so both give the same right edge.
Layout LayoutOf(const Rect& a)
{
    Layout l{};
    l.L = a.left;
    l.T = a.top;
    l.R = a.right;
    l.B = a.bottom;
    l.x0 = l.L + (l.R - l.L) / 10;
    l.x1 = l.R - ((l.R - l.L) / 10) / 10;
    l.y0 = l.T + (l.B - l.T) / 10;
    l.y1 = l.B - 2 * ((l.B - l.T) / 10);
    // Kept at 1 or more because axis steps are divided by it.
    l.PW = std::max(l.x1 - l.x0, 1);
    l.PH = l.y1 - l.y0;
    return l;
}

// Background, title, years and variable name of both cumulative graphs; returns the small font
// and gives the box of the variable name.
Font CumulativeFrame(Canvas& canvas, const Layout& l, const CFireStats& stats, Rect& varBox)
{
    Background(canvas, {l.L, l.T, l.R, l.B}, l.x0, l.x1, l.y0, l.y1, 1);
    const Font title = MakeFont((l.y0 - l.T) / 2, (l.x0 - l.L) / 6, true);
    canvas.SetFont(title);
    const TextAlign centreBase{HAlign::Centre, VAlign::Baseline};
    const int cx = l.x0 + l.PW / 2;
    canvas.DrawText(stats.siteName, {cx, l.T + (l.y0 - l.T) / 3 + 1}, centreBase);
    canvas.DrawText(Years(stats), {cx, l.T + 2 * ((l.y0 - l.T) / 3) + 4}, centreBase);
    const Point varAt{cx, l.y1 + 2 * ((l.B - l.y1) / 3)};
    canvas.DrawText(stats.varName, varAt, centreBase);
    varBox = CentredTextBox(canvas, stats.varName, varAt);
    return MakeFont((l.y0 - l.T) / 3, (l.x0 - l.L) / 10, false);
}

// Has the proportions of the probability graph's vertical caption.
Font CumulativeCaption(const Layout& l)
{
    return MakeFont((l.x0 - l.L) / 4, (l.y0 - l.T) / 4, true, 90.0);
}

} // namespace

// Class i is centred on first + i * width, and a value goes to the nearest centre. With first 10
// and width 5, 12.4 falls in class 0 and 12.5 in class 1. Values beyond either end go to the end
// class. The count must be at least 1, or the clamp's bounds would cross.
int CumulativeClasses::ClassOf(double v) const
{
    const double index = std::floor((v - first + width / 2.0) / width);
    // Converting an infinite or undefined quotient to int has no defined result, so such values
    // count in class 0.
    if (!std::isfinite(index))
        return 0;
    return static_cast<int>(std::clamp(index, 0.0, static_cast<double>(count - 1)));
}

// The width, first value and count are set before any value is sorted in, since ClassOf reads all
// three.
CumulativeClasses ComputeCumulativeClasses(const CFireStats& stats)
{
    CumulativeClasses c;
    // A bin size that is zero, negative or not finite would break the division below; 1 takes its
    // place.
    c.width = stats.binSize > 0.0 && std::isfinite(stats.binSize) ? stats.binSize : 1.0;
    const auto& all = stats.allValues;
    const double lo = all.empty() ? 0.0 : all.front();
    const double hi = all.empty() ? 0.0 : all.back();
    c.first = lo;
    // From 3 to 98 in steps of 10 the quotient is 9.5, which makes 10 classes centred on 3 to 93.
    // The value 98 would round up to an eleventh, and the clamp in ClassOf puts it in the last
    // one.
    const double quotient = (hi - lo) / c.width;
    // Past a million classes a bar would be far below a pixel wide on any device.
    c.count = quotient >= 0.0 && quotient < 1e6 ? static_cast<int>(quotient) + 1 : 1;
    c.all.assign(c.count, 0);
    c.fire.assign(c.count, 0);
    c.large.assign(c.count, 0);
    c.multi.assign(c.count, 0);
    for (double v : all)
        ++c.all[c.ClassOf(v)];
    for (double v : stats.fireDayValues)
        ++c.fire[c.ClassOf(v)];
    for (double v : stats.lfdValues)
        ++c.large[c.ClassOf(v)];
    for (double v : stats.mfdValues)
        ++c.multi[c.ClassOf(v)];
    // The scale comes from the classes of all days alone, so the other bars fit as long as their
    // days are among those.
    const int most = c.all.empty() ? 0 : *std::max_element(c.all.begin(), c.all.end());
    // A tenth of headroom in whole numbers: 37 becomes 40, while 9 stays 9. Never below 1, because
    // bar heights are divided by it.
    c.maximum = most + most / 10;
    if (c.maximum == 0)
        c.maximum = 1;
    return c;
}

// Expects c to come from ComputeCumulativeClasses for the same stats, which ensures a count and a
// maximum of at least 1.
void DrawCumulativeBars(Canvas& canvas, const Rect& areaIn, const CFireStats& stats,
                        const CumulativeClasses& c)
{
    graphs::CanvasStateSaver saver(canvas);
    const Layout l = LayoutOf(DrawingArea(canvas, areaIn));
    Rect varBox;
    const Font small = CumulativeFrame(canvas, l, stats, varBox);

    canvas.SetFont(CumulativeCaption(l));
    canvas.DrawText("Frequency", {l.L + (l.x0 - l.L) / 3, (l.y1 + l.y0) / 2},
                    {HAlign::Centre, VAlign::Baseline});

    // Frequency axis.
    canvas.SetFont(small);
    canvas.SetPen(MakePen(graphs::kBlack, 1));
    const int q = canvas.GetTextExtent("M").height / 4;
    // The lower bound on the step and the limit on k keep the loop finite. The top of the scale
    // itself gets no tick.
    const double step = std::max(graphs::AxisStep(c.maximum), 1e-9);
    for (int k = 0; k * step < c.maximum && k < 10000; ++k)
    {
        const int y = l.y1 - Trunc(k * step / c.maximum * l.PH);
        canvas.DrawLine({l.x0, y}, {l.x0 - (l.x0 - l.L) / 10, y});
        canvas.DrawText(graphs::TickLabel(k * step, step), {l.x0 - (l.x0 - l.L) / 10, y + q},
                        {HAlign::Right, VAlign::Baseline});
    }

    // Bars: class i centred at x0 + V + i U (V = 2U/3), at least one pixel wide.
    const double U = static_cast<double>(l.PW) / (c.count + 1);
    const double V = 2.0 * U / 3.0;
    const int halfBar = std::max(Trunc(V / 2.0), 0);
    // Limits the labels to about ten: up to 9 classes get one each, 25 classes every third.
    const int labelEvery = c.count / 10 + 1;
    auto height = [&](int count)
    { return l.y1 - Trunc(static_cast<double>(count) / c.maximum * l.PH); };
    // Far enough left for the first label to pass the overlap test.
    int lastLabelRight = l.x0 - 1000000;
    for (int i = 0; i < c.count; ++i)
    {
        const int x = l.x0 + Trunc(V + i * U);
        const int left = x - halfBar;
        const int right = std::max(x + halfBar, left + 1);
        auto bar = [&](int count, const Pen& pen, const Brush& brush)
        {
            if (count <= 0)
                return;
            canvas.SetPen(pen);
            canvas.SetBrush(brush);
            canvas.DrawRectangle({left, height(count), right, l.y1});
        };
        auto hatched = [&](int count, Colour colour, bool forward)
        {
            if (count > 0)
                HatchedRectangle(canvas, {left, height(count), right, l.y1}, MakePen(colour, 1),
                                 forward);
        };
        // The four bars of a class share one baseline and lie over each other, so the order
        // matters: the filled one comes first, then the hollow outline of all days, then two
        // hatchings in opposite directions that remain readable where they cross.
        bar(c.fire[i], MakePen(graphs::kBlack, 1), Brush::Solid(kTeal));
        bar(c.all[i], MakePen(graphs::kBlack, 1), Brush::None());
        hatched(c.large[i], kMagenta, true);
        hatched(c.multi[i], kRed, false);
        // The bars have changed the pen, so black is selected again for the tick.
        canvas.SetPen(MakePen(graphs::kBlack, 1));
        canvas.DrawLine({x, l.y1}, {x, l.y1 + (l.B - l.y1) / 10});
        if (i % labelEvery == 0)
        {
            // A class starts at the lowest value: its label has the decimals of the class width
            // and of that value.
            const std::string label =
                graphs::TickLabel(i * c.width + c.first, c.width,
                                  std::max(c.width >= 1.0 ? 0 : 1, graphs::TickDecimals(c.first)));
            const int half = canvas.GetTextExtent(label).width / 2;
            if (x - half > lastLabelRight) // labels never run into each other
            {
                canvas.DrawText(label, {x, l.y1 + (l.B - l.y1) / 10},
                                {HAlign::Centre, VAlign::Top});
                lastLabelRight = x + half;
            }
        }
    }

    // Legend from the bottom up.
    canvas.SetFont(small);
    const int h = canvas.GetTextExtent("M").height;
    const int lx = l.L + (l.x0 - l.L) / 10;
    const int boxRight = l.L + 2 * ((l.x0 - l.L) / 10);
    const int textX = l.L + 3 * ((l.x0 - l.L) / 10);
    const char* const legend[] = {"Multi Fire Days", "Large Fire Days", "Fire Days", "All Days"};
    int y = l.B - h - 1;
    for (int e = 0; e < 4; ++e)
    {
        const Rect box{lx, y, std::max(boxRight, lx + 1), y + h};
        if (e == 0)
            HatchedRectangle(canvas, box, MakePen(kRed, 1), false);
        else if (e == 1)
            HatchedRectangle(canvas, box, MakePen(kMagenta, 1), true);
        else
        {
            canvas.SetPen(MakePen(graphs::kBlack, 1));
            canvas.SetBrush(e == 2 ? Brush::Solid(kTeal) : Brush::None());
            canvas.DrawRectangle(box);
        }
        canvas.DrawText(legend[e], {textX, y}, {HAlign::Left, VAlign::Top});
        // The next entry goes above this one, with a fifth of the text height between them.
        y -= (6 * h) / 5;
    }
    BottomTexts(canvas, stats, l.L + (l.R - l.L) / 4, l.x1, l.B, (5 * h) / 4, varBox);
}

// Returns a fraction from 0 to 1: the index of the last value not above x, divided by the number
// of values. In {10, 20, 30, 40}, 25 gives 1/4 and 40 gives 1. Among duplicates the last one
// counts, so 20 in {10, 20, 20, 30} gives 2/4.
double PercentRank(const std::vector<double>& sorted, double x)
{
    if (sorted.empty() || x < sorted.front())
        return 0.0;
    if (x >= sorted.back())
        return 1.0;
    // The tests above leave x at or beyond the first value, so the iterator is past the start and
    // i is never negative.
    const auto it = std::upper_bound(sorted.begin(), sorted.end(), x);
    const long i = static_cast<long>(it - sorted.begin()) - 1;
    return static_cast<double>(i) / static_cast<double>(sorted.size());
}

// A negative minimum is moved down to a multiple of the step, so that the axis begins on a tick:
// -12 to 30 with a step of 10 gives firstMultiple -2 and an axis from -20 to 30. The drawing and
// its readout both take the axis from here, as the moved minimum shifts every column.
PercentileAxis CumulativePercentileAxis(const CFireStats& stats)
{
    PercentileAxis axis;
    const auto& all = stats.allValues;
    axis.max = all.empty() ? 1.0 : all.back();
    axis.min = !all.empty() && all.front() <= 0.0 ? all.front() : 0.0;
    axis.step = graphs::AxisStep(axis.max - axis.min);
    if (!(axis.step > 0.0))
        axis.step = 1.0;
    if (axis.min < 0.0)
    {
        axis.firstMultiple = static_cast<int>(std::floor(axis.min / axis.step + 1e-9));
        axis.min = axis.firstMultiple * axis.step;
    }
    // Happens when all values are 0, for example; one step is then the whole axis.
    if (!(axis.Range() > 0.0))
        axis.max = axis.min + axis.step;
    return axis;
}

void DrawCumulativePercentiles(Canvas& canvas, const Rect& areaIn, const CFireStats& stats)
{
    graphs::CanvasStateSaver saver(canvas);
    const Layout l = LayoutOf(DrawingArea(canvas, areaIn));
    Rect varBox;
    const Font small = CumulativeFrame(canvas, l, stats, varBox);

    canvas.SetFont(CumulativeCaption(l));
    canvas.DrawText("Percentile", {l.L + (l.x0 - l.L) / 3, (l.y0 + l.y1) / 2},
                    {HAlign::Centre, VAlign::Baseline});

    canvas.SetFont(small);
    canvas.SetPen(MakePen(graphs::kBlack, 1));
    const int q = canvas.GetTextExtent("M").height / 4;
    for (int k = 1; k <= 10; ++k)
    {
        const int y = l.y1 - (k * l.PH) / 10;
        canvas.DrawLine({l.x0, y}, {l.x0 - (l.x0 - l.L) / 10, y});
        canvas.DrawText(std::to_string(10 * k), {l.x0 - (l.x0 - l.L) / 10, y + q},
                        {HAlign::Right, VAlign::Baseline});
    }

    const PercentileAxis axis = CumulativePercentileAxis(stats);
    const double range = axis.Range();
    for (int i = 0; i < 100000; ++i)
    {
        // Ticks count from the axis's left end, which is itself a multiple of the step, so the
        // label needs firstMultiple added.
        const int x = l.x0 + Trunc(i * axis.step / range * l.PW);
        if (x > l.x1)
            break;
        canvas.DrawLine({x, l.y1}, {x, l.y1 + (l.B - l.y1) / 10});
        canvas.DrawText(graphs::TickLabel((axis.firstMultiple + i) * axis.step, axis.step,
                                          axis.step < 1.0 ? 1 : 0) +
                            " ",
                        {x, l.y1 + (l.B - l.y1) / 10}, {HAlign::Centre, VAlign::Top});
    }

    // The sweep: whole numbers (hundredths of an inch for rain), at most one point per column.
    double d = stats.IsRain() ? 0.05 : 1.0;
    // Steps finer than a pixel column would add points without changing the line: a range of 1780
    // over 890 columns is swept in steps of 2 instead of 1.
    d = std::max(d, range / std::max(l.PW, 1));
    auto xOf = [&](double v) { return l.x0 + Trunc((v - axis.min) / range * l.PW); };
    // Below the set's smallest value the rank is 0, so the sweep follows the baseline until the
    // set begins. Each curve is ranked within its own set and therefore reaches the top at that
    // set's largest value.
    auto curve = [&](const std::vector<double>& set)
    {
        std::vector<Point> points;
        if (set.empty())
            return points;
        points.push_back({xOf(set.front()), l.y1});
        for (int k = 0;; ++k)
        {
            // The small tolerance keeps the last point when k * d ends a rounding error beyond the
            // maximum.
            const double x = axis.min + k * d;
            if (x > axis.max + 1e-9 || k > 1000000)
                break;
            points.push_back({xOf(x), Trunc(l.y1 - l.PH * PercentRank(set, x))});
        }
        return points;
    };
    // All days go first, so the curves of the fire sets lie over them.
    StrokePolyline(canvas, curve(stats.allValues), MakePen(graphs::kBlack, 2));
    int w3 = 3;
    if (canvas.IsPrinting() && canvas.ResolutionScale() > 1.0)
        w3 = static_cast<int>(3 * canvas.ResolutionScale());
    StrokePolyline(canvas, curve(stats.fireDayValues), MakePen(kTeal, w3));
    StrokePolyline(canvas, curve(stats.lfdValues), MakePen(kMagenta, w3, {2 * w3, 2 * w3}));
    StrokePolyline(canvas, curve(stats.mfdValues), MakePen(kRed, w3, {1, 2 * w3}));

    // Legend.
    canvas.SetFont(small);
    const int h = canvas.GetTextExtent("M").height;
    const int lx = l.L + (l.x0 - l.L) / 8;
    const int lineEnd = lx + (l.x0 - l.L) / 2 - 1;
    const int textX = lx + (l.x0 - l.L) / 2 + 1;
    struct Entry
    {
        const char* text;
        Pen pen;
    };
    // Listed from the bottom row up. The fire entries use the curves' width and dashes, so the
    // samples also match in print.
    const Entry entries[] = {
        {"Multi Fire Day", MakePen(kRed, w3, {1, 2 * w3})},
        {"Large Fire Day", MakePen(kMagenta, w3, {2 * w3, 2 * w3})},
        {"Fire Day", MakePen(kTeal, w3)},
        {"All Days", MakePen(graphs::kBlack, 1)},
    };
    int y = l.B - h - 1;
    for (const Entry& e : entries)
    {
        StrokePolyline(canvas, {{lx, y + h / 2}, {lineEnd, y + h / 2}}, e.pen);
        canvas.DrawText(e.text, {textX, y}, {HAlign::Left, VAlign::Top});
        y -= (6 * h) / 5;
    }
    BottomTexts(canvas, stats, l.L + (l.R - l.L) / 4, l.x1, l.B, (5 * h) / 4, varBox);
}

// c must be the classes the graph was drawn with, or bars and values won't agree. Return value and
// "NA" follow the rules of ProbabilityReadout.
bool CumulativeBarsReadout(const CFireStats& stats, const CumulativeClasses& c, int W, int H, int x,
                           int y, std::string& xText, std::string& yText)
{
    if (W <= 0 || H <= 0)
        return false;
    const int left = W / 10;
    const int xe = W - W / 100;
    if (x < left || x > xe)
        xText = "NA";
    else
    {
        // The class whose bar centre is nearest, as its value.
        const double U = static_cast<double>(xe - left) / (c.count + 1);
        const double V = 2.0 * U / 3.0;
        // Solves the bar position for i: with W = 1000 and 9 classes, x = 337 gives about 1.996
        // and so class 2. The gaps go to the nearest bar, and the space before the first or after
        // the last bar is clamped to that bar.
        const double index = U > 0.0 ? std::round((x - left - V) / U) : 0.0;
        const int i = static_cast<int>(std::clamp(index, 0.0, static_cast<double>(c.count - 1)));
        xText = Fmt(stats.IsRain() ? "%.2f" : "%.0f", c.first + i * c.width);
    }
    const int top = H / 10;
    // The height reads as a number of days on the frequency scale, not as the count of the bar
    // pointed at: half way up with a maximum of 40 gives "20".
    const int yb = H - 2 * (H / 10);
    if (y < top || y > yb || yb == top)
        yText = "NA";
    else
        yText = Fmt("%.0f", -static_cast<double>(y - yb) * c.maximum / (yb - top));
    return true;
}

// Reads the position on both axes, not a point on a curve: x runs over the widened axis, so its
// left edge may lie below the smallest value, and y runs from 0 at the bottom to 100 at the top.
bool CumulativePercentilesReadout(const CFireStats& stats, int W, int H, int x, int y,
                                  std::string& xText, std::string& yText)
{
    if (W <= 0 || H <= 0)
        return false;
    const PercentileAxis axis = CumulativePercentileAxis(stats);
    const int left = W / 10;
    const int xe = W - W / 100;
    if (x < left || x > xe || xe == left)
        xText = "NA";
    else
        xText = Fmt(stats.IsRain() ? "%.2f" : "%.0f",
                    axis.min + static_cast<double>(x - left) / (xe - left) * axis.Range());
    const int top = H / 10;
    const int yb = H - 2 * (H / 10);
    if (y < top || y > yb || yb == top)
        yText = "NA";
    else
        yText = Fmt("%.0f", -100.0 * (y - yb) / (yb - top));
    return true;
}

} // namespace fires
