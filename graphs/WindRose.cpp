/*
 * Draws a wind rose from percentages that the caller has already worked out, and passes requests
 * for a rose window to an installable opener. The drawing first measures its texts to learn how
 * much room the legend needs, then fixes the radius, and places everything else relative to the
 * centre and the pen width. Later parts are painted over earlier ones, so the order background,
 * rings, bars, texts matters. The ring scale comes from the stored largest sector percentage,
 * which has to fit the percentages for the bars to stay within the outer ring.
 */
#include "graphs/WindRose.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

namespace winds
{
namespace
{

using graphs::Brush;
using graphs::Canvas;
using graphs::Colour;
using graphs::Font;
using graphs::HAlign;
using graphs::Pen;
using graphs::Point;
using graphs::Rect;
using graphs::Rgb;
using graphs::TextAlign;
using graphs::VAlign;

// The function-local static is built on first use, so an opener can be installed even while other
// static objects are still being initialised.
WindRoseOpener& Opener()
{
    static WindRoseOpener opener;
    return opener;
}

// Pen colours of the speed classes 1 to 9.
constexpr Colour kClassColours[kRoseSpeedClasses] = {
    Rgb(204, 0, 0), Rgb(96, 0, 0), Rgb(160, 160, 0), Rgb(192, 192, 0), Rgb(0, 204, 0),
    Rgb(0, 0, 204), Rgb(0, 0, 96), Rgb(102, 102, 0), Rgb(32, 32, 32)};
constexpr Colour kGrey = Rgb(160, 160, 160);

// Room right of the outer ring, in pen widths, for the east label and the legend when the
// canvas does not measure them: the legend's gap, box and widest label of eight characters.
constexpr int kLegendRoom = 20 + 14 + 8 * 6 + 2;

// The index is the speed class less one, as in kClassColours and in the second index of the
// percentages; the three must keep the same order.
constexpr const char* kLegendLabels[kRoseSpeedClasses] = {"  1 -  4", "  4 -  8", "  8 - 13",
                                                          " 13 - 19", " 19 - 25", " 25 - 32",
                                                          " 32 - 39", " 39 - 47", "  47 +"};

Font RoseFont(int height, int width)
{
    Font font;
    font.face = "helvetica";
    font.height = height;
    font.width = width;
    return font;
}

// The arguments go straight to snprintf, so each must match its conversion exactly, such as %ld
// for a long. Text beyond 255 characters is cut off.
std::string Printf(const char* format, auto... args)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

constexpr TextAlign kCentreBaseline{HAlign::Centre, VAlign::Baseline};
constexpr TextAlign kLeftBaseline{HAlign::Left, VAlign::Baseline};

} // namespace

// DrawWindRose does not call this; it scales by maxSectorPercent, which must be set beforehand.
double WindRoseData::LargestSectorSum() const
{
    double largest = 0.0;
    for (const auto& sector : percent)
    {
        double sum = 0.0;
        for (double p : sector)
            sum += p;
        largest = std::max(largest, sum);
    }
    return largest;
}

std::string WindsText(int windType)
{
    switch (windType)
    {
    case 1:
        return "Winds: Gusts";
    case 2:
        return "Winds: Both";
    default:
        return "Winds: Ave.";
    }
}

// The first row whose limit holds m wins, so the rows must stay in ascending order, and each limit
// equals step x rings. A largest sector of 13.2 % gets five rings of 3 %, up to 15 %. Above 50 %
// ten rings of 10 % cover the whole range.
RingScale RingScaleFor(double m)
{
    static const struct
    {
        double upTo;
        int step;
        int rings;
    } scales[] = {{6, 1, 6},  {8, 2, 4},  {10, 2, 5}, {12, 2, 6}, {15, 3, 5}, {18, 3, 6},
                  {20, 4, 5}, {25, 5, 5}, {30, 5, 6}, {36, 6, 6}, {50, 10, 5}};
    for (const auto& s : scales)
        if (m <= s.upTo)
            return {s.step, s.rings};
    return {10, 10};
}

// The pen width depends on the height alone, so it can be asked for before the legend is measured.
// At a height of 600 the pen is 1 and the radius (600 - 100) / 2 = 250. If the width is only 500,
// the estimated 84 pixels for the legend leave (500 - 50 - 84) / 2 = 183, and the centre lies at
// 233.
RoseGeometry RoseGeometryFor(const Rect& rect, int rightOfRing)
{
    const int h = rect.Height();
    const bool large = h > 1600;
    RoseGeometry g;
    g.penWidth = 1;
    if (large)
    {
        g.penWidth = 3;
        // Heights of 3001 to 3999 still give 3 by the integer division; 4000 gives 4, and 5000 or
        // more gives 5.
        if (h > 3000)
            g.penWidth = std::min(h / 1000, 5);
    }
    if (large)
    {
        g.radius = std::max((std::min(h, rect.Width()) - 400) / 2, 150);
        if (g.penWidth > 3)
            g.radius -= 500;
    }
    else
        g.radius = (h - 100) / 2;
    // The rose, with the east label and the legend right of it, keeps within the width too: a
    // drawing narrower than its height asks (a portrait page in points, a narrow window) takes
    // its radius from the width.
    if (rightOfRing < 0)
        rightOfRing = kLegendRoom * g.penWidth;
    g.radius = std::min(g.radius, (rect.Width() - 50 * g.penWidth - rightOfRing) / 2);
    g.centre = g.radius + 50 * g.penWidth;
    return g;
}

void DrawWindRose(Canvas& canvas, const Rect& area, const WindRoseData& rose)
{
    graphs::CanvasStateSaver saved(canvas);
    const Rect rect = area.Normalized();
    // Only the pen width is taken from this first call; the radius waits for the measured texts
    // below.
    const int w = RoseGeometryFor(rect).penWidth;
    const Font small = RoseFont(15 * w, 6 * w);
    const Font medium = RoseFont(20 * w, 8 * w);
    const Font large = RoseFont(25 * w, 10 * w);
    // What lies right of the outer ring, as the canvas sets it: the east label and the legend.
    int rightOfRing = 0;
    canvas.SetFont(large);
    // The E is centred on its point, so only half its width, rounded up, reaches further right.
    // The offsets here and in the next measurements repeat those used when drawing, and must
    // change together with them.
    rightOfRing = std::max(rightOfRing, 15 * w + (canvas.GetTextExtent("E").width + 1) / 2);
    canvas.SetFont(medium);
    rightOfRing = std::max(rightOfRing, 20 * w + canvas.GetTextExtent("MPH").width);
    canvas.SetFont(small);
    for (const char* label : kLegendLabels)
        rightOfRing = std::max(rightOfRing, 34 * w + canvas.GetTextExtent(label).width);
    // The added two pen widths leave a small gap between the widest text and the edge.
    const RoseGeometry g = RoseGeometryFor(rect, rightOfRing + 2 * w);
    const int R = g.radius;
    // The centre, on both axes, from the rectangle's corner.
    const int cx = rect.left + g.centre;
    const int cy = rect.top + g.centre;
    const int x0 = rect.left;
    const int y0 = rect.top;

    const Pen black = Pen::Solid(graphs::kBlack, w);
    const Pen grey = Pen::Solid(kGrey, w);

    // Background.
    canvas.SetPen(Pen::None());
    canvas.SetBrush(Brush::Solid(graphs::kWhite));
    canvas.DrawRectangle(rect);
    canvas.SetPen(black);
    canvas.SetTextColour(graphs::kBlack);

    // Compass labels: the four points in the large font, the rest on their bearings.
    canvas.SetFont(large);
    canvas.DrawText("N", {cx, y0 + 35 * w}, kCentreBaseline);
    canvas.DrawText("W", {x0 + 25 * w, cy + 5 * w}, kCentreBaseline);
    canvas.DrawText("S", {cx, cy + R + 30 * w}, kCentreBaseline);
    canvas.DrawText("E", {cx + R + 15 * w, cy + 5 * w}, kCentreBaseline);
    for (int sector = 1; sector < kSectors; ++sector)
    {
        // The multiples of 4 are N, E, S and W, already drawn above.
        if (sector % 4 == 0)
            continue;
        const bool intercardinal = sector % 2 == 0;
        canvas.SetFont(intercardinal ? medium : small);
        const double bearing = sector * 2.0 * std::numbers::pi / kSectors;
        const double r = 1.05 * R + (intercardinal ? 8 : 6) * w;
        // A bearing runs clockwise from north while y grows downward, hence sine for x and a
        // subtracted cosine for y.
        const int x = cx + static_cast<int>(std::lround(r * std::sin(bearing)));
        const int y = cy - static_cast<int>(std::lround(r * std::cos(bearing)));
        canvas.DrawText(SectorName(sector), {x, y + (intercardinal ? 7 : 5) * w}, kCentreBaseline);
    }

    // Rings.
    const RingScale scale = RingScaleFor(rose.maxSectorPercent);
    const int calmRadius = 25 * w;
    // The integer division can leave a remainder: 225 pixels over 4 rings give 56 each, ending one
    // pixel short of R. The outer circle is therefore drawn at R itself and the loop covers only
    // the inner rings.
    const int spacing = (R - calmRadius) / scale.rings;
    canvas.SetPen(black);
    canvas.SetBrush(Brush::Solid(graphs::kWhite));
    canvas.DrawCircle({cx, cy}, R);
    canvas.SetPen(grey);
    canvas.SetBrush(Brush::None());
    for (int k = scale.rings - 1; k >= 0; --k)
        canvas.DrawCircle({cx, cy}, calmRadius + k * spacing);
    // The loop ended with a grey circle at this radius; black now covers it.
    canvas.SetPen(black);
    canvas.DrawCircle({cx, cy}, calmRadius);
    for (int sector = 0; sector < kSectors; ++sector)
    {
        // Turned back a quarter so that sector 0 points up; with y downward, growing angles run
        // clockwise.
        const double angle = sector * 2.0 * std::numbers::pi / kSectors - std::numbers::pi / 2;
        const auto at = [&](double r)
        {
            return Point{cx + static_cast<int>(std::lround(r * std::cos(angle))),
                         cy + static_cast<int>(std::lround(r * std::sin(angle)))};
        };
        canvas.DrawLine(at(0.98 * R), at(1.02 * R));
    }
    // Without an observation there is no percentage to scale or show: no ring labels, and in
    // place of a calm of 100 % (no hour was calm) the rose says that nothing was used.
    const bool empty = rose.observations <= 0;
    canvas.SetFont(small);
    for (int k = 1; k <= scale.rings && !empty; ++k)
        canvas.DrawText(Printf("%2d%%", k * scale.step),
                        {cx + 15 * w, cy - calmRadius - k * spacing - 2 * w}, kLeftBaseline);

    // Bars: each sector's classes stacked outward from the calm circle.
    double total = 0.0;
    for (int sector = 0; sector < kSectors; ++sector)
    {
        const double angle = sector * 2.0 * std::numbers::pi / kSectors - std::numbers::pi / 2;
        const double ux = std::cos(angle);
        const double uy = std::sin(angle);
        double r = calmRadius;
        for (int c = 0; c < kRoseSpeedClasses; ++c)
        {
            const double pct = rose.percent[sector][c];
            // Summed over all sectors and classes, because the calm share shown in the centre is
            // what remains to 100 %.
            total += pct;
            if (pct <= 0.0)
                continue;
            // Same scale as the rings: with 45 pixels per ring of 3 %, a class of 4 % is 60 pixels
            // long.
            const double length = spacing * pct / scale.step;
            // Half the bar's width, growing with the class: at pen width 1 it runs from 2 pixels
            // for the slowest to 10 for the fastest.
            const double half = static_cast<double>(std::lround(static_cast<double>(c + 1 + w)));
            // Turns a distance along the sector's direction and one across it into a canvas point,
            // so every bar is laid out as if unrotated.
            const auto corner = [&](double along, double across)
            {
                return Point{cx + static_cast<int>(std::lround(along * ux - across * uy)),
                             cy + static_cast<int>(std::lround(along * uy + across * ux))};
            };
            const Point corners[4] = {corner(r, -half), corner(r + length, -half),
                                      corner(r + length, half), corner(r, half)};
            canvas.SetPen(Pen::Solid(kClassColours[c], w));
            canvas.SetBrush(Brush::None());
            canvas.DrawPolygon(corners);
            // Kept as a real number, so that rounding the corners does not shift the classes
            // further out.
            r += length;
        }
    }

    // Legend at the lower right.
    const int legendX = cx + R + 20 * w;
    // Nine rows of 15 pen widths put the last baseline at cy + R + 42 w, level with the filter
    // text at the left.
    const int legendTop = cy + R - 78 * w;
    canvas.SetPen(black);
    canvas.SetFont(medium);
    canvas.DrawText("MPH", {legendX, legendTop - 15 * w}, kLeftBaseline);
    canvas.SetFont(small);
    for (int c = 0; c < kRoseSpeedClasses; ++c)
    {
        const int y = legendTop + c * 15 * w;
        canvas.SetPen(Pen::Solid(kClassColours[c], w));
        canvas.SetBrush(Brush::None());
        canvas.DrawRectangle({legendX, y - 9 * w, legendX + 12 * w, y - 2 * w});
        canvas.DrawText(kLegendLabels[c], {legendX + 14 * w, y}, kLeftBaseline);
    }

    // The calm percentage in the centre.
    if (empty)
    {
        canvas.SetFont(medium);
        canvas.DrawText("No observations used", {cx, cy - calmRadius - 10 * w}, kCentreBaseline);
    }
    else
    {
        canvas.SetFont(small);
        canvas.DrawText("calm", {cx, cy - 3}, kCentreBaseline);
        canvas.DrawText(Printf("%3.1f%%", 100.0 - total), {cx, cy + 12 * w}, kCentreBaseline);
    }
    canvas.SetFont(small);

    // Texts.
    const int tx = x0 + 10 * w;
    canvas.DrawText(rose.stationText, {tx, y0 + 15 * w}, kLeftBaseline);
    canvas.DrawText(rose.hoursText, {tx, y0 + 32 * w}, kLeftBaseline);
    if (!rose.windsText.empty())
        canvas.DrawText(rose.windsText, {tx, y0 + 49 * w}, kLeftBaseline);
    const long days = rose.days;
    // Integer division rounds down, so 364 of 365 days show as 99 %. Zero days give 0 instead of a
    // division by zero.
    const long dayPercent = days > 0 ? std::min(100L, rose.completeDays * 100 / days) : 0;
    canvas.DrawText(Printf("Days: %ld of %ld (%ld%%)", rose.completeDays, days, dayPercent),
                    {tx, cy + R - 9 * w}, kLeftBaseline);
    long obsPercent = 0;
    if (days > 0)
    {
        // Both wind types give two observations a record.
        const long possible = rose.observations > days * 24 ? days * 48 : days * 24;
        // With 10 days, 240 observations are possible; 300 exceed that, so 480 is taken as the
        // base and 62 % is shown.
        obsPercent = std::min(100L, static_cast<long>(100.0 * rose.observations / possible));
    }
    canvas.DrawText(Printf("Observations: %ld (%ld%%)", rose.observations, obsPercent),
                    {tx, cy + R + 8 * w}, kLeftBaseline);
    canvas.DrawText(rose.yearsText, {tx, cy + R + 25 * w}, kLeftBaseline);
    canvas.DrawText(rose.filterText, {tx, cy + R + 42 * w}, kLeftBaseline);
}

// Returns the previous opener, so a caller can put it back later. An empty function removes the
// opener.
WindRoseOpener SetWindRoseOpener(WindRoseOpener opener)
{
    return std::exchange(Opener(), std::move(opener));
}

bool OpenWindRose(const WindRoseData& rose)
{
    // Tested first because calling an empty std::function throws.
    return Opener() ? Opener()(rose) : false;
}

} // namespace winds
