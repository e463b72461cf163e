#include "hourly/DiurnalGraph.h"

#include "engine/Variables.h"
#include "graphs/AxisLabels.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace hourly
{
namespace
{
constexpr const char* kVersion = "4.2 build 24.19";

std::string Format(const char* format, auto... values)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

graphs::Font GraphFont(int pixelHeight, bool bold)
{
    graphs::Font font;
    font.face = "helvetica";
    font.height = std::max(1, pixelHeight);
    font.bold = bold;
    return font;
}

constexpr graphs::TextAlign kBaselineCentre{graphs::HAlign::Centre, graphs::VAlign::Baseline};
constexpr graphs::TextAlign kBaselineRight{graphs::HAlign::Right, graphs::VAlign::Baseline};
constexpr graphs::TextAlign kBottomRight{graphs::HAlign::Right, graphs::VAlign::Bottom};

// The text without the blanks a format puts before it, which take no ink.
std::string_view Inked(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// The widest of the texts (their inked part) in the font.
int WidestIn(graphs::Canvas& canvas, const graphs::Font& font,
             const std::vector<std::string>& texts)
{
    canvas.SetFont(font);
    int widest = 0;
    for (const std::string& text : texts)
        widest = std::max(widest, canvas.GetTextExtent(Inked(text)).width);
    return widest;
}

// The font, made smaller where needed, in which every text is at most `width` pixels long. The
// text sizes follow the pane's height; in a narrow pane this keeps them inside it.
graphs::Font FitWidth(graphs::Canvas& canvas, graphs::Font font,
                      const std::vector<std::string>& texts, int width)
{
    const graphs::Font kept = canvas.GetFont();
    width = std::max(width, 1);
    for (int widest = WidestIn(canvas, font, texts); widest > width && font.height > 1;
         widest = WidestIn(canvas, font, texts))
    {
        const int height = std::clamp(font.height * width / widest, 1, font.height - 1);
        font.width = font.width > 0 ? std::max(1, font.width * height / font.height) : 0;
        font.height = height;
    }
    canvas.SetFont(kept);
    return font;
}

graphs::Rect BoxOf(graphs::Canvas& canvas, std::string_view text, graphs::Point at,
                   graphs::TextAlign align)
{
    const graphs::TextExtent e = canvas.GetTextExtent(text);
    const graphs::Point corner = graphs::TextTopLeft(at, e, align, 0.0);
    return {corner.x, corner.y, corner.x + e.width, corner.y + e.height};
}

bool Overlap(const graphs::Rect& a, const graphs::Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
} // namespace

DiurnalLayout DiurnalLayout::Of(const graphs::Rect& rect)
{
    const int width = rect.Width();
    const int height = rect.Height();
    DiurnalLayout layout;
    layout.L = rect.left + width / 8;
    layout.R = rect.right - width / 80;
    layout.T = rect.top + height / 10;
    layout.B = rect.bottom - 2 * (height / 10);
    // 24 hours over 25 steps, with half a step of margin on the left.
    layout.hourStep = (layout.R - layout.L) / 25.0;
    layout.x0 = layout.L + (layout.R - layout.L) / 50;
    return layout;
}

void DrawDiurnalGraph(graphs::Canvas& canvas, const graphs::Rect& rect, const DiurnalGraphInput& in)
{
    graphs::CanvasStateSaver saved(canvas);
    const int l = rect.left;
    const int t = rect.top;
    const int r = rect.right;
    const int b = rect.bottom;
    const DiurnalLayout g = DiurnalLayout::Of(rect);
    const int L = g.L, R = g.R, T = g.T, B = g.B;

    const graphs::Pen thick = graphs::Pen::Solid(graphs::kBlack, 2);
    const graphs::Pen thin = graphs::Pen::Solid(graphs::kBlack, 1);

    canvas.SetPen(thin);
    canvas.SetBrush(graphs::Brush::Solid(graphs::kWhite));
    canvas.DrawRectangle(rect);
    canvas.SetPen(thick);
    canvas.DrawLine({R, B}, {L, B});
    canvas.DrawLine({L, B}, {L, T});
    canvas.SetTextColour(graphs::kBlack);

    // Every text takes the size the pane's height gives it, or less where the pane is too narrow
    // for it: a text never runs out of the pane or into its neighbours.
    const int centre = L + (R - L) / 2;
    const int headerWidth = 2 * std::min(centre - l, r - centre) - 2;

    // Title block: the analysis title and its years in one font.
    const std::string years = in.startYear == in.endYear
                                  ? Format("%d", in.startYear)
                                  : Format("%d - %d", in.startYear, in.endYear);
    const graphs::Font titleFont =
        FitWidth(canvas, GraphFont((T - t) / 2, true), {in.title, years}, headerWidth);
    canvas.SetFont(titleFont);
    canvas.DrawText(in.title, {centre, t + (T - t) / 3 + 1}, kBaselineCentre);
    canvas.DrawText(years, {centre, t + 2 * ((T - t) / 3) + 4}, kBaselineCentre);
    const int titleHeight = canvas.GetTextExtent("Hg").height;
    const std::string season =
        Format("%d/%d - %d/%d", in.startMonth, in.startDay, in.endMonth, in.endDay);
    canvas.SetFont(FitWidth(canvas, titleFont, {season}, R - L - 2));
    canvas.DrawText(season, {centre, T + 4 + titleHeight}, kBaselineCentre);
    const std::string hourTitle = "Hour of Day";
    const graphs::Point hourTitleAt{centre, B + 2 * ((b - B) / 3)};
    canvas.SetFont(FitWidth(canvas, titleFont, {hourTitle}, headerWidth));
    const graphs::Rect hourTitleBox = BoxOf(canvas, hourTitle, hourTitleAt, kBaselineCentre);
    canvas.DrawText(hourTitle, hourTitleAt, kBaselineCentre);

    // The value axis title, reading upward, centred on the plot's height.
    const bool wind = in.varId == kWindDirectionVariable;
    graphs::Font axisFont = GraphFont((L - l) / 4, true);
    axisFont.angle = 90.0;
    const std::string axis = (wind ? "Mode " : "Avg ") + in.varName;
    axisFont = FitWidth(canvas, axisFont, {axis}, B - T);
    canvas.SetFont(axisFont);
    // Turned upward, the text's ascent lies to the left of its baseline: the baseline sits half
    // an ascent right of the centre line.
    const graphs::TextExtent axisExtent = canvas.GetTextExtent(axis);
    const int axisX = l + (L - l) / 3 + axisExtent.Ascent() / 2;
    canvas.DrawText(axis, {axisX, (B + T) / 2}, {graphs::HAlign::Centre, graphs::VAlign::Baseline});
    const int axisRight = axisX + axisExtent.descent;

    // Value ticks: direction sectors for wind (code k is the sector centred on k x 45 degrees,
    // 8 is north, 0 calm), else multiples of the series' tick step up to the top. Their labels
    // stand between the axis title and the ticks.
    const int labelX = L - (L - l) / 10;
    const double max = in.series.max > 0 ? in.series.max : 0.1;
    std::vector<std::pair<std::string, int>> ticks;
    if (wind)
    {
        static const char* const kNames[] = {"Calm", "NE", "E", "SE", "S", "SW", "W", "NW", "N"};
        for (int k = 0; k < 9; ++k)
            ticks.emplace_back(kNames[k], B - static_cast<int>(k / 9.0 * (B - T)));
    }
    else if (in.series.tickStep > 0)
    {
        const double step = in.series.tickStep;
        for (int k = 0; k <= 1000; ++k)
        {
            const int y = g.ValueY(k * step, max);
            if (y < T)
                break;
            const double v = k * step;
            ticks.emplace_back(
                graphs::TickLabel(v, step, step < 1 ? 1 : 0, step < 10 ? 0 : 5) + " ", y);
        }
    }
    const graphs::Font tickFont = GraphFont((T - t) / 3, false);
    std::vector<std::string> tickLabels;
    for (const auto& tick : ticks)
        tickLabels.push_back(tick.first);
    canvas.SetFont(FitWidth(canvas, tickFont, tickLabels, labelX - axisRight - 1));
    canvas.SetPen(thin);
    for (const auto& [label, y] : ticks)
    {
        canvas.DrawText(label, {labelX, y}, kBaselineRight);
        canvas.DrawLine({labelX, y}, {L, y});
    }

    // Hour ticks, labelled every second hour; a label is narrower than the two hours it marks.
    const int tickEnd = B + (b - B) / 10;
    std::vector<std::string> hourLabels;
    for (int h = 0; h < 24; h += 2)
        hourLabels.push_back(Format("%d", h));
    const int labelRoom = static_cast<int>(2 * g.hourStep) - 2;
    canvas.SetFont(FitWidth(canvas, tickFont, hourLabels, labelRoom));
    for (int h = 0; h < 24; ++h)
    {
        const int x = g.HourX(h);
        canvas.DrawLine({x, B}, {x, tickEnd});
        if (h % 2 == 0)
            canvas.DrawText(Format("%d", h), {x, tickEnd},
                            {graphs::HAlign::Centre, graphs::VAlign::Top});
    }

    // The curve through the hours with a value; an hour without one breaks it, and an hour with
    // a value between two without (a variable observed once a day) is a point.
    std::vector<graphs::Point> run;
    const int dot = std::max(2, (R - L) / 200);
    auto flush = [&]()
    {
        if (run.size() > 1)
            canvas.DrawLines(run);
        else if (run.size() == 1)
        {
            canvas.SetBrush(graphs::Brush::Solid(graphs::kBlack));
            canvas.DrawCircle(run.front(), dot);
        }
        run.clear();
    };
    canvas.SetPen(thin);
    for (int h = 0; h < 24; ++h)
    {
        const auto hour = static_cast<std::size_t>(h);
        if (!in.series.has[hour])
        {
            flush();
            continue;
        }
        run.push_back({g.HourX(h), g.ValueY(in.series.value[hour], max)});
    }
    flush();

    // Footer, right-aligned to the plot's right edge, its last line just above the bottom edge
    // (even where the font's descent would push it out of a small image). Narrowed to the pane
    // and, where it would run into the hour axis title, made smaller until it clears it.
    std::vector<std::string> footer;
    if (GetVariableModelGroup(in.varId) == 1 && !in.modelDesc.empty())
        footer.push_back("Model: " + in.modelDesc);
    footer.push_back(Format("%ld Wx Observations", in.records));
    footer.push_back(std::string("CV+") + kVersion + " " +
                     platform::FormatTime(in.created, "%m/%d/%Y-%H:%M"));
    canvas.SetFont(tickFont);
    const int footerEnd = std::min(B + 6 * canvas.GetTextExtent("Hg").height, b - 2);
    graphs::Font footerFont = FitWidth(canvas, tickFont, footer, R - l - 1);
    const auto footerBoxes = [&](const graphs::Font& font)
    {
        canvas.SetFont(font);
        const int th = canvas.GetTextExtent("Hg").height;
        std::vector<std::pair<graphs::Point, graphs::Rect>> placed;
        const int n = static_cast<int>(footer.size());
        for (int i = 0; i < n; ++i)
        {
            const graphs::Point at{R, footerEnd - (n - 1 - i) * th};
            placed.emplace_back(
                at, BoxOf(canvas, footer[static_cast<std::size_t>(i)], at, kBottomRight));
        }
        return placed;
    };
    auto placed = footerBoxes(footerFont);
    const auto clear = [&hourTitleBox](const auto& boxes)
    {
        return std::none_of(boxes.begin(), boxes.end(),
                            [&hourTitleBox](const auto& p)
                            { return Overlap(p.second, hourTitleBox); });
    };
    while (!clear(placed) && footerFont.height > 1)
    {
        --footerFont.height;
        placed = footerBoxes(footerFont);
    }
    canvas.SetFont(footerFont);
    for (std::size_t i = 0; i < footer.size(); ++i)
        canvas.DrawText(footer[i], placed[i].first, kBottomRight);
}

} // namespace hourly
