#include "fires/FireSummaryChart.h"

#include "fires/AxisStep.h"
#include "fires/FireSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace fires
{

using graphs::Brush;
using graphs::Canvas;
using graphs::Font;
using graphs::HAlign;
using graphs::Pen;
using graphs::Point;
using graphs::Rect;
using graphs::Rgb;
using graphs::TextAlign;
using graphs::VAlign;

namespace
{

constexpr graphs::Colour kBlue = Rgb(0, 0, 200);
constexpr graphs::Colour kRed = Rgb(200, 0, 0);
constexpr graphs::Colour kGrey = Rgb(200, 200, 200);
// Spacing of the lines of a hatched fill, as the toolkits' hatch brushes draw them.
constexpr int kHatchSpacing = 8;

template <typename... Args> std::string Text(const char* format, Args... args)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// A rectangle outlined with the pen and filled with forward-diagonal lines in `colour`.
void HatchedRectangle(Canvas& canvas, const Rect& r, graphs::Colour colour)
{
    canvas.SetBrush(Brush::None());
    canvas.DrawRectangle(r);
    const int l = r.left + 1, t = r.top + 1, rr = r.right - 1, b = r.bottom - 1;
    if (rr <= l || b <= t)
        return;
    canvas.SetPen(Pen::Solid(colour));
    // Lines x - y = c, from the top left down to the bottom right.
    const int first = l - (b - 1);
    for (int c = first - ((first % kHatchSpacing) + kHatchSpacing) % kHatchSpacing; c < rr - t;
         c += kHatchSpacing)
    {
        const int y0 = std::max(t, l - c);
        const int y1 = std::min(b - 1, rr - 1 - c);
        if (y1 < y0)
            continue;
        canvas.DrawLine({c + y0, y0}, {c + y1 + 1, y1 + 1});
    }
}

struct Panel
{
    int left, top, right, bottom; // the panel
    int xa, xe, yb, yt;           // the plot
};

// The grey percent lines, their labels, the word "Percent" and the title of a panel.
void PercentScale(Canvas& canvas, const Panel& p, const Font& horizontal, const Font& vertical,
                  const std::string& title, int titleX)
{
    for (int v = 10; v <= 100; v += 10)
    {
        const int y = static_cast<int>(p.yb - (v / 100.0 * (p.yb - p.yt)));
        canvas.SetPen(Pen::Solid(kGrey));
        canvas.DrawLine({p.xa + 1, y}, {p.xe, y});
        if (v % 20 == 0)
        {
            const std::string label = Text("%d", v);
            const int h = canvas.GetTextExtent(label).height;
            canvas.DrawText(label, {p.xa - (p.xa - p.left) / 10, y - h / 2},
                            {HAlign::Right, VAlign::Top});
        }
    }
    canvas.SetFont(vertical);
    // Turned, the word's ascent lies to the left of its baseline: it stays inside the panel.
    const int ascent = canvas.GetTextExtent("Percent").Ascent();
    canvas.DrawText("Percent",
                    {std::max(p.left + (p.xa - p.left) / 3, p.left + ascent + 1),
                     p.yt + (p.yb - p.yt) / 2},
                    {HAlign::Centre, VAlign::Baseline});
    canvas.SetFont(horizontal);
    canvas.DrawText(title, {titleX, p.bottom - (p.bottom - p.top) / 40},
                    {HAlign::Centre, VAlign::Baseline});
}

// The red bars of a percent panel with their counts above and names below.
template <std::size_t N>
void PercentBars(Canvas& canvas, const Panel& p, const int (&counts)[N], int total,
                 const std::string (&names)[N], const Font& horizontal, const Font& vertical)
{
    const int n = static_cast<int>(N);
    const int u = (p.xe - p.xa) / (2 * n);
    // The counts stand turned above their bars, one bar's pitch (2u) apart: no taller than that,
    // or neighbouring counts would cover each other in a small window or image.
    Font count = vertical;
    count.height = std::max(1, std::min(vertical.height, 2 * u - 1));
    for (int k = 0; k < n; ++k)
    {
        const int xc = p.xa + (2 * k + 1) * u;
        if (counts[k] > 0 && total > 0)
        {
            const int top =
                static_cast<int>(p.yb - (static_cast<double>(counts[k]) / total * (p.yb - p.yt)));
            canvas.SetPen(Pen::Solid(kRed));
            canvas.SetBrush(Brush::Solid(kRed));
            canvas.DrawRectangle({xc - u / 2, top, xc + u / 2, p.yb});
            canvas.SetFont(count);
            const std::string label = Text("%ld", static_cast<long>(counts[k]));
            const graphs::TextExtent e = canvas.GetTextExtent(label);
            int y = top;
            if (top - e.width < p.top)
                y = p.top + e.width + 1;
            canvas.DrawText(label, {xc - e.height / 2, y}, {HAlign::Left, VAlign::Top});
            canvas.SetFont(horizontal);
        }
        canvas.DrawText(names[k], {xc, p.yb}, {HAlign::Centre, VAlign::Top});
    }
}

} // namespace

int YearLabelStep(int years)
{
    if (years <= 5)
        return 1;
    if (years <= 10)
        return 2;
    if (years <= 20)
        return 4;
    if (years <= 40)
        return 5;
    return years / 5 + 1;
}

SummaryScales ComputeScales(const CFireSummary& s)
{
    SummaryScales scales;
    scales.yearLabelStep = YearLabelStep(s.m_nYears);
    int maxFires = 0;
    double maxAcres = 0.0;
    for (int i = 0; i < s.m_nYears; ++i)
    {
        scales.totalAcres += s.m_pAcresByYear[i];
        scales.totalFires += s.m_pFiresByYear[i];
        maxFires = std::max(maxFires, s.m_pFiresByYear[i]);
        maxAcres = std::max(maxAcres, s.m_pAcresByYear[i]);
    }
    scales.maxFires = maxFires > 0 ? maxFires : 1;
    scales.maxAcres = maxAcres > 0.0 ? maxAcres : 1.0;
    scales.acresStep = SummaryAxisStep(scales.maxAcres);
    scales.fireStep = std::trunc(SummaryAxisStep(scales.maxFires));
    const auto top = [](double largest, double step)
    { return step > 0.0 ? std::max(largest, std::ceil(largest / step - 1e-9) * step) : largest; };
    scales.fireAxis = top(scales.maxFires, scales.fireStep);
    scales.acresAxis = top(scales.maxAcres, scales.acresStep);
    return scales;
}

void DrawFireSummary(Canvas& canvas, const Rect& given, const CFireSummary& s,
                     const SummaryScales& sc)
{
    Rect rect = given.Normalized();
    if (canvas.IsPrinting())
        rect = {0, 0, canvas.PageSize().width, canvas.PageSize().height};
    if (rect.IsEmpty())
        return;
    graphs::CanvasStateSaver saver(canvas);
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const int W = R - L, H = B - T;
    const int x1 = L + W / 3, x2 = L + 2 * W / 3, ym = T + 3 * H / 5;

    Font horizontal;
    horizontal.face = "helvetica";
    horizontal.height = std::max(1, (ym - T) / 16);
    horizontal.width = (x2 - L) / 70;
    Font vertical = horizontal;
    vertical.angle = 90.0;

    canvas.SetPen(Pen::Solid(graphs::kBlack));
    canvas.SetFont(horizontal);
    canvas.SetBrush(Brush::Solid(graphs::kWhite));
    canvas.SetTextColour(graphs::kBlack);
    canvas.DrawRectangle({L, T, x2, ym});
    canvas.DrawRectangle({x2, T, R, ym});
    canvas.DrawRectangle({L, ym, x1, B});
    canvas.DrawRectangle({x1, ym, x2, B});
    canvas.DrawRectangle({x2, ym, R, B});

    // Fires and acres by year.
    // The legend's texts and the top of the axes' labels: the names of the associations keep
    // clear of them.
    std::vector<Rect> legend;
    int namesBottom = T;
    {
        const int w = x2 - L, h = ym - T;
        const int xa = L + 2 * w / 15, xb = x2 - 2 * w / 15;
        const int yb = ym - 3 * h / 16, yt = T + 3 * h / 16;
        const Point axis[] = {{xa, yt}, {xa, yb}, {xb, yb}, {xb, yt}};
        canvas.DrawLines(axis);
        canvas.DrawText("Total Fires and Acres by Year", {L + w / 2, ym - h / 40},
                        {HAlign::Centre, VAlign::Baseline});
        const int legendLeft = L + (xa - L) / 20, legendRight = x2 - (x2 - xb) / 20;
        // The legend's second line a whole line below its first (the layout's quarter of the
        // margin is less than a line: the parentheses of the two lines met).
        const int line2 = yt - (yt - T) / 4;
        const int line1 = std::min(yt - (yt - T) / 2, line2 - canvas.GetTextExtent("(").height - 1);
        const auto legendText = [&](const std::string& text, int x, int y, HAlign h)
        {
            canvas.DrawText(text, {x, y}, {h, VAlign::Baseline});
            const graphs::TextExtent e = canvas.GetTextExtent(text);
            const int left = h == HAlign::Right ? x - e.width : x;
            legend.push_back({left, y - e.Ascent(), left + e.width, y + e.descent});
        };
        legendText(Text("Fires (%ld)", static_cast<long>(sc.totalFires)), legendLeft, line1,
                   HAlign::Left);
        legendText("(Solid)", legendLeft, line2, HAlign::Left);
        legendText(Text("Acres (%.0f)", sc.totalAcres), legendRight, line1, HAlign::Right);
        legendText("(Hatch)", legendRight, line2, HAlign::Right);
        namesBottom = yt - canvas.GetTextExtent("0").height / 2 - 1;

        if (sc.fireStep > 0)
            for (int k = 0;; ++k)
            {
                // The top tick falls on the axis's end (a step's rounding must not lose it).
                const double fraction = k * sc.fireStep / sc.fireAxis;
                if (fraction > 1.0 + 1e-9)
                    break;
                const int y = static_cast<int>(yb - (std::min(fraction, 1.0) * (yb - yt)));
                canvas.DrawLine({xa - (xa - L) / 10, y}, {xa, y});
                const std::string label =
                    Text("%ld ", static_cast<long>(k * static_cast<long>(sc.fireStep)));
                const int th = canvas.GetTextExtent(label).height;
                canvas.DrawText(label, {xa - (xa - L) / 10, y - th / 2},
                                {HAlign::Right, VAlign::Top});
            }
        if (sc.acresStep > 0)
            for (int k = 0;; ++k)
            {
                // The top tick falls on the axis's end (a step's rounding must not lose it).
                const double fraction = k * sc.acresStep / sc.acresAxis;
                if (fraction > 1.0 + 1e-9)
                    break;
                const int y = static_cast<int>(yb - (std::min(fraction, 1.0) * (yb - yt)));
                canvas.DrawLine({xb + (x2 - xb) / 10 - 1, y}, {xb, y});
                const std::string label = Text("%.0f ", k * sc.acresStep);
                const int th = canvas.GetTextExtent(label).height;
                canvas.DrawText(label, {xb + (x2 - xb) / 10, y - th / 2},
                                {HAlign::Left, VAlign::Top});
            }

        if (s.m_nYears > 0)
        {
            // A third of a year's share of the axis, as a real number: the years spread over the
            // whole axis however many there are (a whole number of pixels left a long record's
            // bars ending well short of the right-hand axis).
            const double u = static_cast<double>(xb - xa) / (3 * s.m_nYears);
            const auto at = [&](int thirds) { return xa + static_cast<int>(thirds * u); };
            const int c = canvas.GetTextExtent("2000").height;
            for (int i = 0; i < s.m_nYears; ++i)
            {
                const int fires = s.m_pFiresByYear[i];
                const double acres = s.m_pAcresByYear[i];
                if (fires > 0)
                {
                    canvas.SetPen(Pen::Solid(kRed));
                    canvas.SetBrush(Brush::Solid(kRed));
                    const int top = static_cast<int>(
                        yb - (static_cast<double>(fires) / sc.fireAxis * (yb - yt)));
                    canvas.DrawRectangle({at(3 * i + 1), top, at(3 * i + 2), yb});
                }
                if (acres > 0)
                {
                    canvas.SetPen(Pen::Solid(kBlue));
                    const int top = static_cast<int>(yb - (acres / sc.acresAxis * (yb - yt)));
                    HatchedRectangle(canvas, {at(3 * i + 2), top, at(3 * i + 3), yb}, kBlue);
                }
                canvas.SetPen(Pen::Solid(graphs::kBlack));
                const int tick = at(3 * i + 2);
                canvas.DrawLine({tick, yb}, {tick, yb + c / 2});
                if (i % sc.yearLabelStep == 0)
                    canvas.DrawText(Text("%4d", s.m_nFirstYear + i), {tick, yb + c / 2},
                                    {HAlign::Centre, VAlign::Top});
            }
        }
    }

    const Font& hf = horizontal;
    const Font& vf = vertical;
    // Months.
    {
        const int w = R - x2, h = ym - T;
        Panel p{x2, T, R, ym, x2 + 3 * w / 16, R - w / 16, ym - 3 * h / 16, T + 3 * h / 32};
        canvas.SetPen(Pen::Solid(graphs::kBlack));
        const Point axis[] = {{p.xa, p.yt}, {p.xa, p.yb}, {p.xe, p.yb}};
        canvas.DrawLines(axis);
        PercentScale(canvas, p, hf, vf, "Month", p.xa + (p.xe - p.xa) / 2);
        static const char* const kMonths = "JFMAMJJASOND";
        int counts[12];
        std::string names[12];
        for (int m = 0; m < 12; ++m)
            counts[m] = s.m_nFiresByMonth[m], names[m] = std::string(1, kMonths[m]);
        PercentBars(canvas, p, counts, s.m_nFiresByMonth[12], names, hf, vf);
    }
    // Size class, cause class, fires per fire day.
    const int h = B - ym;
    const int yb = B - 3 * h / 16, yt = ym + 3 * h / 32;
    auto bottomPanel = [&](int left, int right)
    {
        const int w = right - left;
        Panel p{left, ym, right, B, left + 3 * w / 16, right - w / 16, yb, yt};
        canvas.SetPen(Pen::Solid(graphs::kBlack));
        const Point axis[] = {{p.xa, p.yt}, {p.xa, p.yb}, {p.xe, p.yb}};
        canvas.DrawLines(axis);
        return p;
    };
    {
        const Panel p = bottomPanel(L, x1);
        PercentScale(canvas, p, hf, vf, "Size Class", L + (x1 - L) / 2);
        int counts[7];
        std::string names[7];
        for (int c = 0; c < 7; ++c)
            counts[c] = s.m_nSizeClass[c], names[c] = std::string(1, static_cast<char>('A' + c));
        PercentBars(canvas, p, counts, s.m_nSizeClass[7], names, hf, vf);
    }
    {
        const Panel p = bottomPanel(x1, x2);
        PercentScale(canvas, p, hf, vf, "Cause Class", x1 + (x2 - x1) / 2);
        int counts[9];
        std::string names[9];
        for (int c = 0; c < 9; ++c)
            counts[c] = s.m_nCauseClass[c], names[c] = Text("%d", c + 1);
        PercentBars(canvas, p, counts, s.m_nCauseClass[9], names, hf, vf);
    }
    {
        const Panel p = bottomPanel(x2, R);
        PercentScale(canvas, p, hf, vf,
                     Text("Fires/F-Day(F-Days=%ld)", static_cast<long>(s.m_nFireDays)),
                     x2 + (R - x2) / 2);
        int counts[10];
        std::string names[10];
        for (int c = 0; c < 10; ++c)
            counts[c] = s.m_nFiresPerDay[c], names[c] = c < 9 ? Text("%d", c + 1) : "10+";
        PercentBars(canvas, p, counts, s.m_nFireDays, names, hf, vf);
    }

    // The names of the associations, centred over the yearly chart from the top down, a little
    // below the frame's edge. They must keep clear of the legend and of the axes' top labels and
    // stay within the chart: a font that does not let them is made smaller step by step.
    std::vector<std::string> names;
    for (const std::string& name : s.m_pAssociationNames)
        if (!name.empty())
            names.push_back(name);
    constexpr int kMargin = 2;
    const int centre = L + (x2 - L) / 2;
    Font namesFont = hf;
    std::vector<Point> at;
    for (;;)
    {
        canvas.SetFont(namesFont);
        at.clear();
        bool fits = true;
        int y = T + kMargin;
        for (const std::string& name : names)
        {
            const graphs::TextExtent e = canvas.GetTextExtent(name);
            const Rect box{centre - (e.width + 1) / 2, y, centre - (e.width + 1) / 2 + e.width,
                           y + e.height};
            fits = fits && box.left >= L + kMargin && box.right <= x2 - kMargin &&
                   box.bottom <= namesBottom &&
                   std::none_of(legend.begin(), legend.end(),
                                [&](const Rect& r)
                                {
                                    return box.left < r.right && r.left < box.right &&
                                           box.top < r.bottom && r.top < box.bottom;
                                });
            at.push_back({centre, y});
            y += e.height + 1;
        }
        if (fits || namesFont.height <= 6)
            break;
        namesFont.height = namesFont.height * 9 / 10;
        if (namesFont.width > 0)
            namesFont.width = std::max(1, namesFont.width * 9 / 10);
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        canvas.DrawText(names[i], at[i], {HAlign::Centre, VAlign::Top});
}

} // namespace fires
