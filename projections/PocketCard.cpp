/*
 * Computes the figures of a fire danger pocket card and draws the card on a canvas, for the
 * screen, a printed page or an image. PrepareCard comes first: it condenses the analysis bins into
 * the percentile value, the share of days beyond it, the number of years and the explanatory
 * texts. DrawCard takes that result with the same analysis and options and paints four quarters:
 * two plots on the left, text on the right. Positions derive from the card's width and height
 * through Layout, and both plots share one value scale. IsInvertedCardVariable has to steer both
 * steps alike, or the stated share would contradict the drawing.
 */
#include "projections/PocketCard.h"

#include "engine/StatAccumulator.h"
#include "fires/AxisStep.h"
#include "graphs/AxisLabels.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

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

namespace
{

// Declared apart from its definition to carry the attribute that lets the compiler check the
// arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    // Bounded by the buffer: a result of more than 511 bytes is cut there and still terminated.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Replaces the first "%s" by plain search, not by printf, so a percent sign in the name stays an
// ordinary character. `text` must not be null; PrepareCard tests for that before it calls.
std::string ReplaceName(const char* text, const std::string& name)
{
    std::string out = text;
    const auto at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, name);
    return out;
}

constexpr Colour kBlue = Rgb(0, 0, 204);
constexpr Colour kRed = Rgb(204, 0, 0);
constexpr Colour kBrightRed = Rgb(238, 0, 0);
constexpr Colour kYellow = Rgb(204, 204, 0);
constexpr Colour kGreen = Rgb(0, 170, 0);

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The interpretation texts of one variable: first, second, third, wind note.
struct Texts
{
    const char* first = nullptr;
    const char* second = nullptr;
    const char* third = nullptr;
    const char* wind = nullptr;
};

// The pointers refer to string literals, so the result can be copied and kept freely. A null
// member means that the card has no such line; an id outside the cases and the ranges below yields
// four nulls. The first text and the wind note hold a "%s" for the name, filled in by PrepareCard.
Texts TextsOf(int id)
{
    const char* dayToDay = "%s gives day-to-day fluctuations";
    const char* seasonal = "%s gives seasonal trends";
    const char* windIn = "Wind is part of %s calculation.";
    const char* windOut = "Wind is NOT part of %s calculation.";
    switch (id)
    {
    case 11:
        return {dayToDay, "calculated from 2 pm temperature, humidity, and wind.", nullptr, windIn};
    case 12:
        return {seasonal, "calculated from 2 pm temperature, humidity,",
                "daily temperature & rh ranges, and precip duration.", windOut};
    case 13:
        return {dayToDay, "calculated from 2 pm temperature, humidity, wind,",
                "daily temperature & rh ranges, and precip duration.", windIn};
    case 14:
        return {seasonal, "calculated from 2 pm temperature and precip amount.", nullptr, windOut};
    case 15:
        return {dayToDay, "calculated from 2 pm temperature, humidity, SOW, and wind.", nullptr,
                windIn};
    case 16:
    case 17:
        return {dayToDay, "calculated from 2 pm temperature, humidity, and SOW.", nullptr, windOut};
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
        return {seasonal, "calculated from daily temp & rh ranges, and precip duration.", nullptr,
                windOut};
    case 25:
    case 28:
    case 30:
    case 31:
        return {dayToDay, "calculated from 2 pm temperature, humidity, wind, and precip amount.",
                nullptr, windIn};
    case 26:
    case 29:
        return {seasonal, "calculated from 2 pm temperature, humidity, and precip amount.", nullptr,
                windOut};
    case 27:
        return {seasonal, "calculated from 2 pm temperature and precip amount.", nullptr, windOut};
    case 35:
        return {"%s indicates temperature reading type."};
    default:
        break;
    }
    if ((id >= 0 && id <= 10) || id == 23 || id == 24 || (id >= 32 && id <= 34))
        return {"%s gives day-to-day fluctuations."};
    return {};
}

// Chooses which end of the plots is labelled "Extreme". It is not the plain opposite of
// IsInvertedCardVariable: ids 8, 9, 24, 35, 36 and 41 are false in both, so a change to one list
// does not carry over to the other.
bool HighIsDanger(int id)
{
    return !((id >= 4 && id <= 9) || (id >= 16 && id <= 22) || id == 24 || id == 35 || id == 36 ||
             id == 41);
}

// The layout of a card of width W and height H (integer divisions as the card has always used).
struct Layout
{
    int W = 0, H = 0, hw = 0, hh = 0, wr = 0, hb = 0;
    int xL = 0, xR = 0, yT = 0, yB = 0, yTl = 0, yBl = 0;
    int n = 0;
    double step = 0.0;

    // A card of 900 by 700 has hw 450 and hh 350; the plots run from x 50 to 400, the upper one
    // from y 50 to 300 and the lower one from 400 to 650. The remainders of odd sizes go to wr and
    // hb, so the halves add up to the full card.
    Layout(int width, int height, int periods)
        : W(width), H(height), hw(width / 2), hh(height / 2), wr(width - width / 2),
          hb(height - height / 2), n(periods)
    {
        xL = hw / 9;
        xR = 8 * (hw / 9);
        yT = hh / 7;
        yB = 6 * (hh / 7);
        yTl = hh + hb / 7;
        yBl = hh + 6 * (hb / 7);
        // Eight periods over 350 pixels are 50 apart: seven gaps, not eight. With fewer than two
        // periods the division would fail, so half the width stands in; period 0 is at the left
        // frame in any case.
        step = n >= 2 ? static_cast<double>(xR - xL) / (n - 1) : static_cast<double>((xR - xL) / 2);
    }
    // A hair above the product, so that the last period lands on the right frame although the
    // step is not exact in binary.
    int X(int i) const { return xL + static_cast<int>(i * step + 1e-9); }
};

struct Scale
{
    double ymin = 0.0;
    double range = 1.0;
    // Pixels grow downwards, so larger values get a smaller y. With ymin 0, range 110 and a plot
    // from 50 to 300, the value 55 lies at 175 and 110 at the top edge. `range` must not be 0.
    int Y(double v, int top, int bottom) const
    {
        return static_cast<int>(bottom - (v - ymin) / range * (bottom - top));
    }
};

Font MakeFont(int height, int width, bool bold, bool italic = false, double angle = 0.0)
{
    Font f;
    f.face = "helvetica";
    f.height = height;
    f.width = width;
    f.bold = bold;
    f.italic = italic;
    f.angle = angle;
    return f;
}

Pen DashedPen(Colour colour)
{
    Pen p = Pen::Solid(colour, 1);
    p.style = graphs::PenStyle::Dash;
    return p;
}

Pen DottedPen()
{
    Pen p = Pen::Solid(graphs::kBlack, 1);
    p.style = graphs::PenStyle::Dot;
    return p;
}

// Draws the polyline of the points that hold a value; a missing value breaks the line.
void DrawBrokenCurve(Canvas& canvas, const std::vector<std::optional<Point>>& points)
{
    std::vector<Point> run;
    auto flush = [&]
    {
        // A lone value between two gaps makes no line and leaves no mark.
        if (run.size() >= 2)
            canvas.DrawLines(run);
        run.clear();
    };
    for (const auto& p : points)
    {
        if (p)
            run.push_back(*p);
        else
            flush();
    }
    // The last run has no gap behind it to trigger its drawing.
    flush();
}

// Draws a text at (x, y) on its baseline and returns where it ends.
int Piece(Canvas& canvas, const std::string& text, int x, int y, Colour colour)
{
    // The colour stays set on the canvas afterwards, so a direct DrawText that follows has to set
    // its own if it needs another. The returned x lets callers chain pieces of different colours
    // or fonts on one baseline.
    canvas.SetTextColour(colour);
    canvas.DrawText(text, {x, y}, TextAlign{HAlign::Left, VAlign::Baseline});
    return x + canvas.GetTextExtent(text).width;
}

// The text cut in its middle with "..." until it fits `width` (whole text when it fits).
std::string CompactPath(Canvas& canvas, const std::string& text, int width)
{
    if (canvas.GetTextExtent(text).width <= width)
        return text;
    // Tries ever shorter texts, beginning with one byte fewer than the whole. With 7 bytes kept of
    // "abcdefghij" the head gets 3 and the tail 4: "abc...ghij". The odd byte goes to the tail.
    for (std::size_t keep = text.size(); keep-- > 0;)
    {
        const std::size_t head = keep / 2;
        const std::string candidate =
            text.substr(0, head) + "..." + text.substr(text.size() - (keep - head));
        if (canvas.GetTextExtent(candidate).width <= width)
            return candidate;
    }
    // Reached when not even the shortest candidate fits; the dots are returned although they may
    // be wider than `width`.
    return "...";
}

// The text wrapped at word boundaries into lines no wider than `width`; line breaks in the text
// are kept.
std::vector<std::string> WrapWords(Canvas& canvas, const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::string paragraph;
    std::istringstream in(text);
    while (std::getline(in, paragraph))
    {
        // getline splits at the line feed alone, so text with Windows line ends still carries a
        // carriage return here.
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.pop_back();
        std::istringstream words(paragraph);
        std::string word, line;
        bool any = false;
        // Reading word by word folds runs of blanks into one and drops leading blanks.
        while (words >> word)
        {
            any = true;
            const std::string candidate = line.empty() ? word : line + " " + word;
            // The test for an empty line lets a word that is wider than `width` stand on a line by
            // itself; without it an empty line would be pushed ahead of that word.
            if (!line.empty() && canvas.GetTextExtent(candidate).width > width)
            {
                lines.push_back(line);
                line = word;
            }
            else
                line = candidate;
        }
        // A paragraph without words still gives one empty line, which keeps blank lines of the
        // text.
        lines.push_back(any ? line : std::string());
    }
    return lines;
}

// A fire's marker on the lower plot: its centre and size.
struct FireMarker
{
    int x = 0;
    int y = 0;
    int size = 0;
};

// The lower plot that the fire names stay inside, and the percentile line across it.
struct FireNamePlot
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int percentileY = 0;
};

// Where a fire's name stands: its box, anchor and alignment, which of the places next to the
// marker it took (see PlaceFireNames), and for a name moved up or down past what was in the way
// how far its box's bottom lies above the marker's centre.
struct FireNameSpot
{
    Rect box;
    Point at;
    TextAlign align;
    int place = 0;
    int lift = 0;
};

// What a name must not cover: the other names (with a blank's width beside each, see below) and
// markers and the percentile line; it stays inside the plot. A name stands next to its own marker: above it where there is room, else
// beside it (right, then left), below it, or at one of its corners; only when all of these are
// taken does it move up past what is in the way (or down from below the marker), and it is left
// out when it finds no room at all. A name with a place to `prefer` (the place it has on
// another card) takes that place first where it is free.
std::vector<std::optional<FireNameSpot>>
PlaceFireNames(const std::vector<FireMarker>& markers,
               const std::vector<graphs::TextExtent>& extents, const FireNamePlot& plot,
               const std::vector<std::optional<FireNameSpot>>& prefer)
{
    constexpr int kMovedUp = 8;
    constexpr int kMovedDown = 9;
    std::vector<Rect> taken;
    // The markers of all fires are entered before the first name is placed, so a name cannot cover
    // the marker of a later fire. The box repeats the rounding and the two-thirds height of
    // DrawAsterisk and must change with it; the added 1 makes the outermost pixel count, as right
    // and bottom are exclusive.
    for (const FireMarker& m : markers)
    {
        const int s = m.size % 2 != 0 ? m.size + 1 : m.size;
        taken.push_back({m.x - s, m.y - 2 * s / 3, m.x + s + 1, m.y + 2 * s / 3 + 1});
    }
    // Boxes that merely touch do not overlap: one ending at 100 and one starting at 100 are apart.
    const auto overlaps = [](const Rect& a, const Rect& b)
    { return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom; };
    const auto clear = [&](const Rect& r)
    {
        if (r.top < plot.top || r.bottom > plot.bottom || r.left < plot.left ||
            r.right > plot.right || (r.top <= plot.percentileY && plot.percentileY < r.bottom))
            return false;
        return std::none_of(taken.begin(), taken.end(),
                            [&](const Rect& t) { return overlaps(r, t); });
    };
    std::vector<std::optional<FireNameSpot>> placed(markers.size());
    for (std::size_t k = 0; k < markers.size(); ++k)
    {
        const FireMarker& fire = markers[k];
        const graphs::TextExtent& e = extents[k];
        // Centred on the marker where the plot leaves room (the axis labels stand left of it).
        const int half = (e.width + 1) / 2;
        // With a plot from 50 to 400, a name 61 wide and a fire at 60, half is 31 and the centre
        // moves to 81, so the name starts exactly at 50. The inner max keeps the upper bound from
        // falling below the lower one for a name wider than the plot, which std::clamp does not
        // allow; such a name is later refused by `clear`.
        const int centre = std::clamp(fire.x, plot.left + half,
                                      std::max(plot.left + half, plot.right - (e.width - half)));
        const int left = centre - half;
        const int s = fire.size % 2 != 0 ? fire.size + 1 : fire.size;
        const int gap = std::max(1, s / 3);
        const int above = fire.y - fire.size; // the bottom of a name above the marker
        const int below = fire.y + fire.size; // the top of a name below it
        const int middle = fire.y - e.height / 2;
        const int right = fire.x + s + gap;   // the left of a name right of the marker
        const int leftEnd = fire.x - s - gap; // the right of a name left of it
        const auto centred = [&](int bottom, int place)
        {
            return FireNameSpot{{left, bottom - e.height, left + e.width, bottom},
                                {centre, bottom},
                                TextAlign{HAlign::Centre, VAlign::Bottom},
                                place,
                                fire.y - bottom};
        };
        const auto fromLeft = [&](int x0, int bottom, int place)
        {
            return FireNameSpot{{x0, bottom - e.height, x0 + e.width, bottom},
                                {x0, bottom},
                                TextAlign{HAlign::Left, VAlign::Bottom},
                                place,
                                fire.y - bottom};
        };
        const auto toRight = [&](int x1, int bottom, int place)
        {
            return FireNameSpot{{x1 - e.width, bottom - e.height, x1, bottom},
                                {x1, bottom},
                                TextAlign{HAlign::Right, VAlign::Bottom},
                                place,
                                fire.y - bottom};
        };
        // The place numbers equal the positions in this array, since a preferred place is looked
        // up by index below. The order is also the order of preference, so a new place in the
        // middle means renumbering the rest and kMovedUp and kMovedDown with them.
        const FireNameSpot beside[] = {
            centred(above, 0),
            fromLeft(right, middle + e.height, 1),
            toRight(leftEnd, middle + e.height, 2),
            centred(below + e.height, 3),
            fromLeft(fire.x + gap, above, 4),
            toRight(fire.x - gap, above, 5),
            fromLeft(fire.x + gap, below + e.height, 6),
            toRight(fire.x - gap, below + e.height, 7),
        };
        std::optional<FireNameSpot> chosen;
        if (k < prefer.size() && prefer[k])
        {
            // Places 0 to 7 are computed afresh from this card's marker and text size. A moved
            // name has no fixed place, so its position is rebuilt from its distance to the marker.
            const FireNameSpot wanted = prefer[k]->place < kMovedUp
                                            ? beside[prefer[k]->place]
                                            : centred(fire.y - prefer[k]->lift, prefer[k]->place);
            if (clear(wanted.box))
                chosen = wanted;
        }
        // Takes the first free place; once one is chosen, the preferred one included, the rest are
        // passed over.
        for (const FireNameSpot& spot : beside)
            if (!chosen && clear(spot.box))
                chosen = spot;
        if (!chosen)
        {
            // Upward past whatever is in the way.
            FireNameSpot spot = centred(above, kMovedUp);
            while (!clear(spot.box) && spot.box.top >= plot.top)
            {
                // The box climbs by at least its own height at each step, and further when an
                // obstacle reaches higher. A box from 180 to 194 over an obstacle from 170 to 185
                // gets its bottom at 170 and so spans 156 to 170. This steady climb ends the loop
                // at the plot's top at the latest.
                int bottom = spot.box.top;
                if (spot.box.top <= plot.percentileY && plot.percentileY < spot.box.bottom)
                    bottom = std::min(bottom, plot.percentileY);
                for (const Rect& t : taken)
                    if (overlaps(spot.box, t))
                        bottom = std::min(bottom, t.top);
                spot = centred(bottom, kMovedUp);
            }
            if (!clear(spot.box))
            {
                // Downward from below the marker.
                spot = centred(below + e.height, kMovedDown);
                while (!clear(spot.box) && spot.box.bottom <= plot.bottom)
                {
                    // The mirror image of the climb: the new top is the lowest bottom edge of what
                    // is in the way. The percentile line occupies its own pixel row, so the name
                    // begins one below it.
                    int top = spot.box.bottom;
                    if (spot.box.top <= plot.percentileY && plot.percentileY < spot.box.bottom)
                        top = std::max(top, plot.percentileY + 1);
                    for (const Rect& t : taken)
                        if (overlaps(spot.box, t))
                            top = std::max(top, t.bottom);
                    spot = centred(top + e.height, kMovedDown);
                }
            }
            if (clear(spot.box))
                chosen = spot;
        }
        if (!chosen)
            continue;
        // Names never run into each other: beside a name, within a line above or below it, the
        // next name keeps at least a blank's width away (a name right after another one, a line
        // lower, read as one word).
        const Rect& b = chosen->box;
        // For a height of 15 the blank is 5. A name boxed from x 100 to 160 and y 200 to 215 also
        // blocks 95 to 165 in its own rows, and the two strips 95 to 100 and 160 to 165 from y 185
        // to 230. Straight above and below the name the space stays free for another one.
        const int blank = std::max(2, e.height / 3);
        taken.push_back({b.left - blank, b.top, b.right + blank, b.bottom});
        taken.push_back({b.left - blank, b.top - e.height, b.left, b.bottom + e.height});
        taken.push_back({b.right, b.top - e.height, b.right + blank, b.bottom + e.height});
        placed[k] = chosen;
    }
    return placed;
}

// A value as the card prints it: "%.0f" rounds to the nearest whole number, a half to the even
// one, as the default rounding mode does.
double ShownValue(double value)
{
    return std::nearbyint(value);
}

} // namespace

// Works on the first run of letters and digits in the noun, so leading punctuation does not
// matter. The result is "a" or "an" without a blank behind it, and a noun without a letter or
// digit gets "a".
std::string IndefiniteArticle(const std::string& noun)
{
    const auto lower = [](char c)
    { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    std::size_t at = 0;
    while (at < noun.size() && !std::isalnum(static_cast<unsigned char>(noun[at])))
        ++at;
    if (at >= noun.size())
        return "a";
    std::size_t end = at;
    while (end < noun.size() && std::isalnum(static_cast<unsigned char>(noun[end])))
        ++end;
    const std::string word = noun.substr(at, end - at);
    const char first = lower(word[0]);
    // Goes by how the number is spoken: "an 80" and "an 11", but "a 100" and "a 1000". 11 and 18
    // must be the whole word, so "110" gets "a".
    if (std::isdigit(static_cast<unsigned char>(word[0])))
        return first == '8' || word == "11" || word == "18" ? "an" : "a";
    // An abbreviation is spoken letter by letter: "an ERC", "an RH", "a KBDI".
    // A single capital counts as one when it stands alone or before a hyphen ("an X-1000").
    const bool capitals = std::none_of(word.begin(), word.end(), [](char c)
                                       { return std::islower(static_cast<unsigned char>(c)); });
    const bool abbreviation =
        capitals && (word.size() > 1 || end == noun.size() || noun[end] == '-');
    if (abbreviation)
        return std::string("aefhilmnorsx").find(first) != std::string::npos ? "an" : "a";
    // A word: a vowel at its start, or the silent h of "hour" and "hourly".
    if (std::string("aeiou").find(first) != std::string::npos)
        return "an";
    std::string start = word.substr(0, 4);
    for (char& c : start)
        c = lower(c);
    return start == "hour" ? "an" : "a";
}

// True where low values are the dangerous ones. It puts the red band at the bottom, draws the
// minimum curve instead of the maximum, changes the wording to "Minimum", "Lowest" and "below",
// and makes PrepareCard count the days under the percentile value.
bool IsInvertedCardVariable(int id)
{
    return (id >= 4 && id <= 7) || (id >= 16 && id <= 22);
}

// Without bins or without values the numbers keep their initial state, while the texts are still
// filled in, so the card can be drawn either way.
PocketCardStats PrepareCard(const CClimAnalysis& analysis, const CPocketCardOptions& options)
{
    PocketCardStats stats;
    const int id = options.m_nVariableId;
    if (analysis.HasBins(id))
    {
        const std::vector<CPeriodBin>& bins = analysis.Bins(id);
        // One flag per year, sized by the first bin, so a year that has values in many periods is
        // counted once. A value whose year index lies outside still enters the statistics, but not
        // the number of years.
        std::vector<char> seen(bins.empty() ? 0 : static_cast<std::size_t>(bins.front().GetYears()),
                               0);
        CStatAccumulator all;
        for (const CPeriodBin& bin : bins)
            bin.ForEachValue(
                [&](int year, double value)
                {
                    all.Add(value);
                    if (year >= 0 && static_cast<std::size_t>(year) < seen.size() && !seen[year])
                    {
                        seen[year] = 1;
                        ++stats.m_nYears;
                    }
                });
        all.Finalize();
        stats.m_nValues = all.GetCount();
        if (stats.m_nValues > 0)
        {
            // Read after the pass over all bins, since the percentile depends on the complete set
            // of values; the share then needs a second pass because it compares against this
            // result.
            stats.m_dPercentileValue = all.GetPercentile(options.m_dCriticalPercentile);
            // The share the sentence states is counted against the value as the card prints it:
            // the days below it for a variable whose low values are dangerous, else the days
            // above it.
            const double shown = ShownValue(stats.m_dPercentileValue);
            const bool inverted = IsInvertedCardVariable(id);
            long beyond = 0;
            for (const CPeriodBin& bin : bins)
                bin.ForEachValue(
                    [&](int, double value)
                    {
                        // With a percentile value of 72.4 the card prints 72, so a day of 72.2
                        // counts as above it, while a day of exactly 72 counts on neither side.
                        if (inverted ? value < shown : value > shown)
                            ++beyond;
                    });
            // The surrounding test for values keeps this from dividing by zero.
            stats.m_dSharePercent = 100.0 * static_cast<double>(beyond) / stats.m_nValues;
        }
    }
    const Texts t = TextsOf(id);
    if (t.first)
        stats.m_strDescription1 = ReplaceName(t.first, options.m_strVariableName);
    if (t.second)
        stats.m_strDescription2 = t.second;
    if (t.third)
        stats.m_strDescription3 = t.third;
    if (t.wind)
        stats.m_strWindNote = ReplaceName(t.wind, options.m_strShortName);
    stats.m_bHighIsDanger = HighIsDanger(id);
    return stats;
}

// Three strokes through (x, y), one level and two slanted. Size 7 is rounded up to 8, so the level
// stroke spans 16 pixels and the slanted ones 8 by 10; an even size makes the halves symmetrical.
// PlaceFireNames reserves the box from the same figures.
void DrawAsterisk(Canvas& canvas, int x, int y, int size)
{
    const int s = size % 2 != 0 ? size + 1 : size;
    int width = size / 5;
    // Sizes below 10 would give a pen of 0 or 1, which this raises to 1 or 2.
    if (width <= 1)
        width += 1;
    graphs::CanvasStateSaver saver(canvas);
    canvas.SetPen(Pen::Solid(graphs::kBlack, width));
    const int d = 2 * s / 3;
    canvas.DrawLine({x - s, y}, {x + s, y});
    canvas.DrawLine({x - s / 2, y - d}, {x + s / 2, y + d});
    canvas.DrawLine({x - s / 2, y + d}, {x + s / 2, y - d});
}

// Paints in layers from back to front: sheet, bands, frames, captions, curves, axes, fires and
// then the text quarters. A block moved ahead of the bands would be covered by their images.
// `stats` must come from PrepareCard for the same analysis and options, as the percentile line and
// the sentences are taken from it unchecked.
void DrawCard(Canvas& canvas, const Rect& rect, const CClimAnalysis& analysis,
              const CPocketCardOptions& O, const PocketCardStats& V,
              const PocketCardPictures& pictures)
{
    graphs::CanvasStateSaver saver(canvas);
    const graphs::Size page = canvas.PageSize();
    // On paper the page size counts and the rectangle is ignored; elsewhere only the rectangle's
    // size is used. Coordinates start at (0, 0) in both cases.
    const int W = canvas.IsPrinting() ? page.width : rect.Width();
    const int H = canvas.IsPrinting() ? page.height : rect.Height();
    const int id = O.m_nVariableId;
    // Null when the analysis has no bins for this variable: n is then 0, and the curves, months
    // and fires drop out while the rest of the card is still drawn.
    const std::vector<CPeriodBin>* B = analysis.HasBins(id) ? &analysis.Bins(id) : nullptr;
    const std::vector<CPeriodBin>* Y = O.YearToDateBins();
    const int n = B ? static_cast<int>(B->size()) : 0;
    const Layout L(W, H, n);
    const int hw = L.hw, hh = L.hh, wr = L.wr, hb = L.hb;
    const bool inverted = IsInvertedCardVariable(id);

    // On paper a pixel is a fraction of a screen pixel: the lines widen by the ratio of the
    // printer's resolution to the screen's, so that the printed card reads like the screen.
    const double penScale = canvas.IsPrinting() ? std::max(1.0, canvas.ResolutionScale()) : 1.0;
    auto widened = [penScale](Pen pen)
    {
        // At a ratio of 4 the pens of 1 and 2 pixels become 4 and 8 wide; the lower bound of 1
        // keeps a pen from vanishing through rounding.
        pen.width = std::max(1, static_cast<int>(std::lround(pen.width * penScale)));
        return pen;
    };
    const Pen black = widened(Pen::Solid(graphs::kBlack, 1));
    const Pen black2 = widened(Pen::Solid(graphs::kBlack, 2));
    const Pen red = widened(Pen::Solid(kRed, 1));
    const Pen blue = widened(Pen::Solid(kBlue, 1));
    const Pen dashed = widened(DashedPen(kBrightRed));
    // Font sizes are fractions of the quarter, so text grows with the card: a quarter 350 high
    // gives F1 a height of 17 and F3 to F6 one of 14. F1 has to keep the formula used for the
    // screen card's font in the fires block.
    const Font F1 = MakeFont(hh / 20, hw / 45, true);
    const Font F2 = MakeFont(hh / 20, hw / 65, true);
    const Font F3 = MakeFont(hh / 25, hw / 80, true);
    const Font F4 = MakeFont(hh / 25, hw / 80, false);
    const Font F5 = MakeFont(hh / 25, hw / 80, false, false, 90.0);
    const Font F6 = MakeFont(hh / 25, hw / 80, false, true);
    const TextAlign baseline{HAlign::Left, VAlign::Baseline};
    const TextAlign baselineCentre{HAlign::Centre, VAlign::Baseline};

    // Sheet and fold lines.
    canvas.SetBrush(graphs::Brush::Solid(graphs::kWhite));
    canvas.SetPen(black);
    canvas.DrawRectangle({0, 0, W, H});
    const Point border[] = {{0, 0}, {0, H - 1}, {W - 1, H - 1}, {W - 1, 0}, {0, 0}};
    canvas.DrawLines(border);
    canvas.SetPen(widened(DottedPen()));
    canvas.DrawLine({0, hh}, {W, hh});
    canvas.DrawLine({hw, 0}, {hw, H});

    // Background bands of both plots.
    const int plotTops[2] = {L.yT, L.yTl};
    const int plotBottoms[2] = {L.yB, L.yBl};
    for (int p = 0; p < 2; ++p)
    {
        const int top = plotTops[p], bottom = plotBottoms[p], height = bottom - top;
        int edge = inverted ? bottom : top; // where the next band starts
        auto band = [&](int pct, const graphs::Image* image)
        {
            if (pct <= 0)
                return;
            // In a plot from 50 to 300 with 20 percent red and 30 percent yellow, red takes 50 to
            // 100, yellow 100 to 175 and green the rest to 300. For an inverted variable the bands
            // stack from the bottom: red 250 to 300, yellow 175 to 250, green above.
            const int h = height * pct / 100;
            const Rect r =
                inverted ? Rect{L.xL, edge - h, L.xR, edge} : Rect{L.xL, edge, L.xR, edge + h};
            if (image)
                canvas.DrawImage(*image, r);
            // The edge moves on even without a picture, so that the next band keeps its place.
            edge = inverted ? edge - h : edge + h;
        };
        band(O.m_nRedPct, inverted ? pictures.yr : pictures.ry);
        band(O.m_nYellowPct, pictures.y);
        const graphs::Image* green = inverted ? pictures.yg : pictures.gy;
        // Green takes what is left instead of a percentage of its own, which absorbs the pixels
        // lost in the integer divisions. It is skipped when the other two fill the plot.
        const Rect rest = inverted ? Rect{L.xL, top, L.xR, edge} : Rect{L.xL, edge, L.xR, bottom};
        if (green && !rest.IsEmpty())
            canvas.DrawImage(*green, rest);
    }

    // Plot frames.
    canvas.SetPen(black);
    canvas.SetBrush(graphs::Brush::None());
    canvas.DrawRectangle({L.xL, L.yT, L.xR, L.yB});
    canvas.DrawRectangle({L.xL, L.yTl, L.xR, L.yBl});

    // Vertical captions.
    canvas.SetFont(F5);
    canvas.SetTextColour(graphs::kBlack);
    canvas.DrawText(O.m_strVariableName, {hw / 30, hh / 2}, baselineCentre);
    canvas.DrawText(O.m_strVariableName, {hw / 30, hh + hb / 2}, baselineCentre);
    {
        const int xr = 8 * (hw / 9) + hw / 30;
        const int yLow = 5 * (hh / 7), yHigh = (5 * (hh / 7)) / 3;
        const char* low = V.m_bHighIsDanger ? "Moderate" : "Extreme";
        const char* high = V.m_bHighIsDanger ? "Extreme" : "Moderate";
        canvas.DrawText(low, {xr, yLow}, baselineCentre);
        canvas.DrawText(low, {xr, hh + yLow}, baselineCentre);
        canvas.DrawText(high, {xr, yHigh}, baselineCentre);
        canvas.DrawText(high, {xr, hh + yHigh}, baselineCentre);
    }

    // Title.
    canvas.SetFont(F1);
    const std::string title = "FIRE DANGER -- " + O.m_strArea;
    canvas.DrawText(title, {hw / 2, hh / 16}, baselineCentre);
    // Measured while F1 is still set; the legend line below is placed by it after the font has
    // changed.
    const int titleHeight = canvas.GetTextExtent(title).height;

    // Legend line.
    const double pct = O.m_dCriticalPercentile * 100.0;
    {
        canvas.SetFont(F4);
        const int y = hh / 16 + titleHeight;
        // Used for measuring only: half its width gives the start that centres the line, which is
        // then drawn in pieces because colours and underlines change within it.
        const std::string whole = Format(
            "Maximum, Average, and %.0fth Percentile, based on %d years data", pct, V.m_nYears);
        const graphs::TextExtent e = canvas.GetTextExtent(whole);
        const int underline = y + e.height / 4;
        int x = hw / 2 - e.width / 2;
        auto underlined = [&](const std::string& text, Colour colour, const Pen& pen)
        {
            const int end = Piece(canvas, text, x, y, colour);
            canvas.SetPen(pen);
            canvas.DrawLine({x, underline}, {end, underline});
            x = end;
        };
        underlined(inverted ? "Minimum" : "Maximum", graphs::kBlack, black);
        x = Piece(canvas, ", ", x, y, graphs::kBlack);
        underlined("Average", kBlue, blue);
        x = Piece(canvas, ", and ", x, y, graphs::kBlack);
        underlined(Format("%.0fth Percentile", pct), kBrightRed, dashed);
        // Up to nine years the number stands by itself in bright red, which calls for splitting
        // the text into three pieces; from ten on it is plain black.
        if (V.m_nYears > 9)
            Piece(canvas, Format(", based on %d years data", V.m_nYears), x, y, graphs::kBlack);
        else
        {
            x = Piece(canvas, ", based on ", x, y, graphs::kBlack);
            x = Piece(canvas, Format("%d", V.m_nYears), x, y, kBrightRed);
            Piece(canvas, " years data", x, y, graphs::kBlack);
        }
    }

    // Years to remember.
    {
        canvas.SetFont(F1);
        const std::string caption = "Years to Remember:";
        // Centred with room for two four-digit years, so the caption keeps its place when just one
        // is drawn; a year-to-date year extends further to the right.
        const int w = canvas.GetTextExtent(caption + " 0000  0000").width;
        const int gap = canvas.GetTextExtent("  ").width;
        const int y = hh + hb / 10;
        int x = Piece(canvas, caption, hw / 2 - w / 2, y, graphs::kBlack);
        auto year = [&](int value, Colour colour, const Pen& pen)
        {
            const std::string text = Format("%d", value);
            // `x` belongs to the enclosing block and moves on with each call, so the years line up
            // in the order of the calls.
            x += gap;
            const int end = Piece(canvas, text, x, y, colour);
            const int below = y + canvas.GetTextExtent(text).height / 3;
            canvas.SetPen(pen);
            canvas.DrawLine({x, below}, {end, below});
            x = end;
        };
        year(O.m_nYear1, kBlue, blue);
        // When both chosen years are the same it is listed once, in blue; the curves below follow
        // the same rule.
        if (O.m_nYear2 != O.m_nYear1)
            year(O.m_nYear2, kRed, red);
        if (Y && !Y->empty())
            year(Y->front().GetFirstYear(), graphs::kBlack, black2);
    }

    // Fuel model.
    if (!O.m_strFuelModel.empty())
    {
        // Relies on F1, still set from the block above; a font change in between would alter this
        // line too.
        canvas.SetTextColour(graphs::kBlack);
        canvas.DrawText("Fuel Model: " + O.m_strFuelModel, {hw / 2, H - hb / 30}, baselineCentre);
    }

    // Value scale over every bin that holds values.
    Scale scale;
    {
        // Starting from 0 and 1 keeps zero on the scale and the range at 1.1 or more, so Scale::Y
        // has no division by zero even when no bin holds a value.
        double ymax = 1.0, ymin = 0.0;
        auto widen = [&](const std::vector<CPeriodBin>* bins)
        {
            if (!bins)
                return;
            // Extremes are used, not means, and both plots are covered, so the curves of either
            // fit the one scale. An empty bin is passed over, as it has no extremes to offer.
            for (const CPeriodBin& bin : *bins)
                if (bin.GetCount() > 0)
                {
                    ymax = std::max(ymax, bin.GetMax());
                    ymin = std::min(ymin, bin.GetMin());
                }
        };
        widen(B);
        widen(Y);
        // Leaves a tenth of headroom: a maximum of 100 makes the scale end at 110.
        ymax *= 1.1;
        scale.ymin = ymin;
        scale.range = ymax - ymin;
    }

    // Percentile line.
    canvas.SetPen(dashed);
    {
        const int y = scale.Y(V.m_dPercentileValue, L.yT, L.yB);
        canvas.DrawLine({L.xL, y}, {L.xR, y});
        // The lower line is the upper one shifted by hh. The fire names avoid a line computed in
        // the same way, so the two formulas belong together.
        canvas.DrawLine({L.xL, y + hh}, {L.xR, y + hh});
    }

    // Curves.
    if (B)
    {
        std::vector<std::optional<Point>> extreme(n), mean(n);
        for (int i = 0; i < n; ++i)
        {
            const CPeriodBin& bin = (*B)[i];
            // Leaves both points empty, which breaks the curves at this period instead of pulling
            // them down to zero.
            if (bin.GetCount() <= 0)
                continue;
            extreme[i] = Point{L.X(i), scale.Y(inverted ? bin.GetMin() : bin.GetMax(), L.yT, L.yB)};
            mean[i] = Point{L.X(i), scale.Y(bin.GetMean(), L.yT, L.yB)};
        }
        canvas.SetPen(black);
        DrawBrokenCurve(canvas, extreme);
        canvas.SetPen(blue);
        DrawBrokenCurve(canvas, mean);

        const int firstYear = n > 0 ? (*B)[0].GetFirstYear() : 0;
        auto yearCurve = [&](int year, const Pen& pen)
        {
            std::vector<std::optional<Point>> points(n);
            for (int i = 0; i < n; ++i)
            {
                double value = 0.0;
                // Years are addressed by their distance from the first year of the bins: with data
                // from 1990, the year 1994 is index 4. A period without a mean for that year
                // leaves a gap.
                if ((*B)[i].YearMean(year - firstYear, value))
                    points[i] = Point{L.X(i), scale.Y(value, L.yTl, L.yBl)};
            }
            canvas.SetPen(pen);
            DrawBrokenCurve(canvas, points);
        };
        yearCurve(O.m_nYear1, blue);
        if (O.m_nYear2 != O.m_nYear1)
            yearCurve(O.m_nYear2, red);
        if (Y)
        {
            std::vector<std::optional<Point>> points(n);
            // Matched to the analysis by period index, not by date, so its bins must follow the
            // same periods. The curve ends where the shorter of the two runs out.
            for (int i = 0; i < n && i < static_cast<int>(Y->size()); ++i)
                if ((*Y)[i].GetCount() > 0)
                    points[i] = Point{L.X(i), scale.Y((*Y)[i].GetMean(), L.yTl, L.yBl)};
            canvas.SetPen(black2);
            DrawBrokenCurve(canvas, points);
        }
    }

    // Value axis.
    {
        canvas.SetFont(F4);
        canvas.SetTextColour(graphs::kBlack);
        canvas.SetPen(black);
        const double step = fires::ChooseAxisStep(scale.range);
        const int k0 = scale.ymin < 0.0 ? static_cast<int>(std::floor(scale.ymin / step)) : 0;
        const int tick = (hw / 9) / 10;
        const TextAlign right{HAlign::Right, VAlign::Baseline};
        // Ends at the first tick above the frame, and does not start when the step is not
        // positive, since y would then never rise. With a range of 110 from 0, a step of 20 and a
        // plot from 50 to 300, ticks fall at 300, 255 and so on up to 73; the next, at 28, is
        // outside.
        for (int j = 0; step > 0.0; ++j)
        {
            const int y = L.yB - static_cast<int>(j * step / scale.range * (L.yB - L.yT));
            if (y < L.yT)
                break;
            const double value = (k0 + j) * step;
            // Steps below 1 get one decimal, as whole numbers would repeat the same label. The
            // closing blank sets the digits off from the tick.
            const std::string label = graphs::TickLabel(value, step, step < 1.0 ? 1 : 0) + " ";
            // The label ends where its tick begins: ended at the axis, its trailing blank (narrower
            // than the tick in the desktop's fonts) left the digits over the tick.
            canvas.DrawText(label, {L.xL - tick, y}, right);
            canvas.DrawLine({L.xL - tick, y}, {L.xL, y});
            canvas.DrawText(label, {L.xL - tick, y + hh}, right);
            canvas.DrawLine({L.xL - tick, y + hh}, {L.xL, y + hh});
        }
    }

    // Time axis.
    {
        canvas.SetFont(F2);
        canvas.SetPen(black);
        const std::vector<PeriodSpan>& periods = analysis.Periods();
        for (int i = 0; i < n && i < static_cast<int>(periods.size()); ++i)
        {
            const PeriodSpan& p = periods[i];
            // Labels the first period and those that begin a month. A month in which no period
            // starts on day 1 gets no label, unless it is the first period's.
            if (i != 0 && p.startDay != 1)
                continue;
            // A line starting on the 10th or later has its first month's name put left of the
            // tick, because the next month's name follows at a short distance and the two could
            // run together.
            const TextAlign align{i == 0 && p.startDay >= 10 ? HAlign::Right : HAlign::Left,
                                  VAlign::Top};
            const char* month = kMonths[std::clamp(p.month, 1, 12) - 1];
            const int x = L.X(i);
            canvas.DrawText(month, {x, L.yB + 4}, align);
            canvas.DrawText(month, {x, L.yBl + 4}, align);
            canvas.DrawLine({x, L.yB}, {x, L.yB + 4});
            canvas.DrawLine({x, L.yBl}, {x, L.yBl + 4});
        }
    }

    // Fires.
    {
        canvas.SetFont(F1);
        canvas.SetTextColour(graphs::kBlack);
        const std::vector<PeriodSpan>& periods = analysis.Periods();
        // The members refer to the options without copying, which holds because O outlives this
        // block.
        const struct
        {
            const std::string& name;
            double value;
            const COleDateTime& date;
        } marks[] = {{O.m_strFire1, O.m_dFire1Value, O.m_dtFire1Date},
                     {O.m_strFire2, O.m_dFire2Value, O.m_dtFire2Date},
                     {O.m_strFire3, O.m_dFire3Value, O.m_dtFire3Date}};
        // The fires on the card: their names, values and periods.
        struct Fire
        {
            const std::string* name;
            double value;
            int period;
        };
        std::vector<Fire> fires;
        for (const auto& fire : marks)
        {
            if (fire.name.empty() || !fire.date.IsValid())
                continue;
            // Month and day decide, the year does not, so a fire of any year lands on the annual
            // axis. The test expects a period to lie within one month. A date outside the analysis
            // periods finds no match and its fire gets neither marker nor name.
            for (int i = 0; i < n && i < static_cast<int>(periods.size()); ++i)
                if (periods[i].month == fire.date.GetMonth() &&
                    periods[i].startDay <= fire.date.GetDay() &&
                    fire.date.GetDay() <= periods[i].endDay)
                {
                    fires.push_back({&fire.name, fire.value, i});
                    break;
                }
        }
        // The markers and names on a card of the layout's size, the names measured in `font`.
        const auto namesOn = [&](const Layout& at, const Font& font,
                                 const std::vector<std::optional<FireNameSpot>>& prefer)
        {
            std::vector<FireMarker> markers;
            std::vector<graphs::TextExtent> extents;
            // Text is measured in the font of the card in question, which for the screen layout
            // differs from the one drawn here; F1 is put back afterwards because the names are
            // drawn with it.
            canvas.SetFont(font);
            for (const Fire& fire : fires)
            {
                // The marker's size follows the plot: a height of 250 gives 7.
                markers.push_back({at.X(fire.period), scale.Y(fire.value, at.yTl, at.yBl),
                                   (at.yBl - at.yTl) / 32});
                extents.push_back(canvas.GetTextExtent(*fire.name));
            }
            canvas.SetFont(F1);
            const FireNamePlot plot{at.xL, at.xR, at.yTl, at.yBl,
                                    scale.Y(V.m_dPercentileValue, at.yT, at.yB) + at.hh};
            return std::pair{markers, PlaceFireNames(markers, extents, plot, prefer)};
        };
        // A name stands where it stands on the screen's card (above its marker, beside it ...),
        // whatever the size of the card, where that place is free on this card too: placed on
        // a card of its own proportions, a printed page or an image put it elsewhere (under its
        // marker, over the curves) where the screen has it above.
        std::vector<std::optional<FireNameSpot>> screen(fires.size());
        // On a card of screen size there is nothing to copy, so the list stays empty and the names
        // are placed by the usual order.
        if (W != kPocketCardScreenSize.width || H != kPocketCardScreenSize.height)
        {
            const Layout S(kPocketCardScreenSize.width, kPocketCardScreenSize.height, n);
            // The same fire list and value scale are used, only the layout and font differ, so
            // entry i means the same fire in both passes. The font must follow the formula of F1,
            // or the places found would not be those of the real screen card.
            screen = namesOn(S, MakeFont(S.hh / 20, S.hw / 45, true), {}).second;
            for (std::optional<FireNameSpot>& spot : screen)
                if (spot)
                    spot->lift = spot->lift * H / kPocketCardScreenSize.height;
        }
        const auto [markers, names] = namesOn(L, F1, screen);
        // Markers go first and are drawn for every fire in the list, also for one whose name found
        // no room.
        for (const FireMarker& marker : markers)
            DrawAsterisk(canvas, marker.x, marker.y, marker.size);
        for (std::size_t i = 0; i < fires.size(); ++i)
            if (names[i])
                canvas.DrawText(*fires[i].name, names[i]->at, names[i]->align);
    }

    // Area block.
    {
        canvas.SetFont(F1);
        canvas.SetTextColour(graphs::kBlack);
        const std::string caption = "Fire Danger Area:";
        canvas.DrawText(caption, {hw + wr / 12, hh / 17}, baseline);
        // With all three lines empty the note on station standards is left out as well.
        if (!O.m_strLine1.empty() || !O.m_strLine2.empty() || !O.m_strLine3.empty())
        {
            const int xb = hw + wr / 10;
            int y = hh / 17 + canvas.GetTextExtent(caption).height;
            canvas.SetFont(F4);
            for (const std::string* line : {&O.m_strLine1, &O.m_strLine2, &O.m_strLine3})
            {
                if (line->empty())
                    continue;
                const int h = canvas.GetTextExtent(*line).height;
                const int c = y - h / 2;
                canvas.SetPen(black);
                canvas.SetBrush(graphs::Brush::Solid(graphs::kBlack));
                canvas.DrawEllipse({xb - h / 4, c - h / 4, xb + h / 4, c + h / 4});
                Piece(canvas, *line, xb + h, c + h / 4, graphs::kBlack);
                // Moves down by one text height in total: with h = 14 the centre lies 7 above y
                // and the next y 21 below the centre. Empty lines take no space.
                y = c + 3 * h / 2;
            }
            const std::string standards = O.m_bNWCGStandard
                                              ? "* Meets NWCG Wx Station Standards"
                                              : "* Does NOT Meet NWCG Wx Station Standards";
            const int h = canvas.GetTextExtent(standards).height;
            const int c = y - h / 2;
            Piece(canvas, standards, xb + h, c + h / 4,
                  O.m_bNWCGStandard ? graphs::kBlack : kBrightRed);
        }
    }

    // Logo.
    if (!O.m_logo.IsEmpty())
    {
        Rect target{hw + 2 * (wr / 3), 1, W - 1, 2 * (hh / 7)};
        const double a = static_cast<double>(target.bottom - target.top) /
                         static_cast<double>(target.right - target.left);
        const double b = O.m_rcLogo.Width() > 0 ? static_cast<double>(O.m_rcLogo.Height()) /
                                                      static_cast<double>(O.m_rcLogo.Width())
                                                : 0.0;
        // Both ratios are height to width. In a space 150 wide and 100 high, a logo four times as
        // wide as high keeps the width and gets a height of 37; a narrower one keeps the height
        // and loses width. The top left corner stays fixed either way.
        if (a > b)
            target.bottom = target.top + static_cast<int>(b * (target.right - target.left));
        else if (a < b && b > 0.0)
            target.right = target.left + static_cast<int>((target.bottom - target.top) / b);
        canvas.DrawImage(O.m_logo, target);
    }

    // Interpretation.
    const int xi = hw + wr / 9;
    {
        canvas.SetFont(F1);
        const int top = 2 * (hh / 7);
        Piece(canvas, "Fire Danger Interpretation:", hw + wr / 12, top, graphs::kBlack);
        canvas.SetFont(F4);
        const int d = (hh / 5) / 4;
        // The gap behind the word is a seventh of its own width, so it scales with the font;
        // longer words push their text further right, and the texts do not form a column.
        auto explained = [&](const std::string& word, Colour colour, const std::string& text, int y)
        {
            const int w = canvas.GetTextExtent(word).width;
            Piece(canvas, word, xi, y, colour);
            Piece(canvas, text, xi + w + w / 7, y, graphs::kBlack);
        };
        explained("EXTREME", kRed, "-- Use extreme caution", top + d);
        explained("High", kYellow, "-- Watch for change", top + 2 * d);
        explained("Moderate", kGreen, "-- Lower Potential, but always be aware", top + 3 * d);

        const int y1 = top + hh / 5 + 2 * canvas.GetTextExtent("Moderate").height;
        const std::string word = inverted ? "Minimum" : "Maximum";
        const char* most = inverted ? "Lowest" : "Highest";
        // For a period length below 2 the text says "by day" instead of naming a number of days.
        explained(word, graphs::kBlack,
                  O.m_nPeriodLength < 2
                      ? Format("-- %s %s by day", most, O.m_strVariableName.c_str())
                      : Format("-- %s %s by %d day period", most, O.m_strVariableName.c_str(),
                               O.m_nPeriodLength),
                  y1);
        const int h1 = canvas.GetTextExtent(word).height;
        const int y2 = y1 + h1 + 1;
        Piece(canvas, Format("for %d - %d", O.m_nStartYear, O.m_nEndYear), xi, y2, graphs::kBlack);
        const int y3 = y2 + h1 + 1;
        explained("Average", kBlue,
                  Format("-- shows peak fire season over %d years (%d observations)", V.m_nYears,
                         V.m_nValues),
                  y3);
        const int y4 = y3 + canvas.GetTextExtent("Average").height + 1;
        const std::string pctText = Format("%.0fth Percentile", pct);
        explained(pctText, kBrightRed,
                  Format("-- %.0f%% of the %d days from %d - %d", V.m_dSharePercent, V.m_nValues,
                         O.m_nStartYear, O.m_nEndYear),
                  y4);
        // Finishes the sentence begun on the line above, as in "10% of the 500 days from ... had
        // an ERC above 72". "%.0f" rounds just as ShownValue does, so the number printed is the
        // one the share was counted against.
        Piece(canvas,
              Format("had %s %s %s %.0f", IndefiniteArticle(O.m_strVariableName).c_str(),
                     O.m_strVariableName.c_str(), inverted ? "below" : "above",
                     V.m_dPercentileValue),
              xi, y4 + canvas.GetTextExtent(pctText).height + 1, graphs::kBlack);
    }

    // Local thresholds.
    {
        canvas.SetFont(F1);
        const std::string caption = "Local Thresholds - Watch out:";
        const int y = 4 * (hh / 5);
        const int captionWidth = canvas.GetTextExtent(caption).width;
        Piece(canvas, caption, hw + wr / 12, y, graphs::kBlack);
        canvas.SetFont(F4);
        Piece(canvas, "Combinations", hw + wr / 12 + captionWidth + captionWidth / 28, y,
              graphs::kBlack);
        const int hC = canvas.GetTextExtent("Combinations").height;
        Piece(canvas, "of any of these factors can greatly increase fire behavior:", xi, y + hC + 1,
              graphs::kBlack);
        // Sets the font before Piece measures, so the returned end fits the font drawn and bold
        // and plain words can alternate on one line.
        auto piece = [&](const Font& font, const std::string& text, int x, int yy)
        {
            canvas.SetFont(font);
            return Piece(canvas, text, x, yy, graphs::kBlack);
        };
        const int yA = 4 * (hh / 5) + 2 * hC + 2;
        int x = piece(F3, "20' Wind Speed", xi, yA);
        x = piece(F4, Format(" over %d mph, ", O.m_nWindSpeed), x, yA);
        x = piece(F3, "RH ", x, yA);
        piece(F4, Format(" less than %d%%, ", O.m_nRH), x, yA);
        // The last piece left F4 active; the height of "RH " is wanted in the bold F3.
        canvas.SetFont(F3);
        const int yBline = yA + canvas.GetTextExtent("RH ").height + 1;
        x = piece(F3, "Temperature", xi, yBline);
        x = piece(F4, Format(" over %d", O.m_nTemp), x, yBline);
        if (!O.m_strExtraVar.empty())
        {
            static const char* const kinds[3] = {"less than", "over", "near"};
            x = piece(F4, ", ", x, yBline);
            x = piece(F3, O.m_strExtraVar, x, yBline);
            piece(F4,
                  Format(" %s %d", kinds[std::clamp(O.m_nExtraVarKind, 0, 2)], O.m_nExtraThreshold),
                  x, yBline);
        }
    }

    // Reminders.
    const int xs = hw + wr / 16;
    Rect r;
    {
        const int y0 = hh + hb / 12;
        canvas.SetFont(F1);
        Piece(canvas, "Remember what Fire Danger tells you:", xs, y0, graphs::kBlack);
        canvas.SetFont(F4);
        // `r` is the box of the check mark, and its bottom edge serves as the baseline of the text
        // beside it. It travels down the list and is read again below to place "Past Experience:".
        r = Rect{xs, y0 + 1, xs + wr / 40, y0 + hb / 25};
        const int h = canvas.GetTextExtent("Hg").height;
        auto check = [&]
        {
            if (pictures.check)
                canvas.DrawImage(*pictures.check, r);
        };
        auto down = [&](int by)
        {
            r.top += by;
            r.bottom += by;
        };
        // One box width right of the check mark, the indent of continuation lines. It can be
        // computed once, as `r` moves only vertically.
        const int x2 = 2 * r.right - r.left;
        check();
        Piece(canvas, V.m_strDescription1, r.right + 1, r.bottom, graphs::kBlack);
        int lines = 1;
        if (!V.m_strDescription2.empty())
        {
            Piece(canvas, V.m_strDescription2, x2, r.bottom + h + 1, graphs::kBlack);
            ++lines;
            // The third line depends on the second, so a description cannot have a hole in the
            // middle.
            if (!V.m_strDescription3.empty())
            {
                Piece(canvas, V.m_strDescription3, x2, r.bottom + 2 * (h + 1), graphs::kBlack);
                ++lines;
            }
        }
        // Skips as many lines as were printed, so the next check mark follows directly: three
        // lines move it by 3 * (h + 1).
        down((h + 1) * lines);
        if (!V.m_strWindNote.empty())
        {
            check();
            Piece(canvas, V.m_strWindNote, r.right + 1, r.bottom, graphs::kBlack);
            down(h + 1);
        }
        check();
        Piece(canvas, "Watch local conditions and variations across", r.right + 1, r.bottom,
              graphs::kBlack);
        Piece(canvas, "the landscape -- Fuel, Weather, Topography.", x2, r.bottom + h + 1,
              graphs::kBlack);
        down(2 * h + 1);
        check();
        Piece(canvas, "Listen to weather forecasts -- especially WIND.", r.right + 1, r.bottom,
              graphs::kBlack);
    }

    // Past experience.
    canvas.SetFont(F1);
    // Kept outside the block because the identification lines at the bottom use this height too.
    const int hP = canvas.GetTextExtent("Past Experience:").height;
    {
        const int y = r.bottom + hb / 12;
        Piece(canvas, "Past Experience:", xs, y, graphs::kBlack);
        canvas.SetFont(F4);
        const Rect box{xs, y + hP / 2, W, H};
        const int lineHeight = canvas.GetTextExtent("Hg").height;
        canvas.SetClipRect(box);
        int top = box.top;
        // Wrapped in F4, the font it is drawn with; measuring in another one would break the lines
        // at the wrong width.
        for (const std::string& line : WrapWords(canvas, O.m_strPastExperience, box.Width()))
        {
            // Lines starting below the box are not drawn at all, and the clip cuts one that starts
            // inside and runs over.
            if (top >= box.bottom)
                break;
            canvas.DrawText(line, {box.left, top}, TextAlign{HAlign::Left, VAlign::Top});
            top += lineHeight;
        }
        // Needed for the lines that follow: they begin at wr / 40, left of the box's edge at wr /
        // 16, and would lose their first letters.
        canvas.ResetClip();
    }

    // Identification lines.
    {
        canvas.SetFont(F3);
        canvas.SetTextColour(graphs::kBlack);
        canvas.DrawText("Design by NWCG Fire Danger Working Team", {W - wr / 40, H - 1},
                        TextAlign{HAlign::Right, VAlign::Bottom});
        // Stands one heading height above the card's bottom edge, which keeps these lines clear of
        // the design line printed there.
        const int ys = H - 1 - hP;
        const TextAlign bottom{HAlign::Left, VAlign::Bottom};
        canvas.SetFont(F6);
        const std::string stamp = O.m_strStamp + " ";
        const int x = hw + wr / 40;
        canvas.DrawText(stamp, {x, ys}, bottom);
        const int after = x + canvas.GetTextExtent(stamp).width;
        const std::string database =
            "(" + CompactPath(canvas, O.m_strDatabaseName, std::max(0, W - after - 8)) + ")";
        canvas.DrawText(database, {after, ys}, bottom);
        const int databaseHeight = canvas.GetTextExtent(database).height;
        canvas.SetFont(F4);
        // Placed one line above the stamp by the height taken while F6 was still set.
        canvas.DrawText("Responsible Agency: " + O.m_strRespAgency, {x, ys - databaseHeight},
                        bottom);
    }
}
