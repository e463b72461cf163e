#include "hourly/DiurnalGraph.h"

#include "engine/Variables.h"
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

    // Title block: the analysis title, its years and its season.
    canvas.SetFont(GraphFont((T - t) / 2, true));
    const int centre = L + (R - L) / 2;
    canvas.DrawText(in.title, {centre, t + (T - t) / 3 + 1}, kBaselineCentre);
    const std::string years = in.startYear == in.endYear
                                  ? Format("%d", in.startYear)
                                  : Format("%d - %d", in.startYear, in.endYear);
    canvas.DrawText(years, {centre, t + 2 * ((T - t) / 3) + 4}, kBaselineCentre);
    const int titleHeight = canvas.GetTextExtent("Hg").height;
    canvas.DrawText(Format("%d/%d - %d/%d", in.startMonth, in.startDay, in.endMonth, in.endDay),
                    {centre, T + 4 + titleHeight}, kBaselineCentre);
    canvas.DrawText("Hour of Day", {centre, B + 2 * ((b - B) / 3)}, kBaselineCentre);

    // The value axis title, reading upward, centred on the plot's height.
    const bool wind = in.varId == kWindDirectionVariable;
    graphs::Font axisFont = GraphFont((L - l) / 4, true);
    axisFont.angle = 90.0;
    canvas.SetFont(axisFont);
    const std::string axis = (wind ? "Mode " : "Avg ") + in.varName;
    // Turned upward, the text's ascent lies to the left of its baseline: the baseline sits half
    // an ascent right of the centre line.
    const int ascent = canvas.GetTextExtent(axis).Ascent();
    canvas.DrawText(axis, {l + (L - l) / 3 + ascent / 2, (B + T) / 2},
                    {graphs::HAlign::Centre, graphs::VAlign::Baseline});

    // Value ticks: direction sectors for wind (code k is the sector centred on k x 45 degrees,
    // 8 is north, 0 calm), else multiples of the series' tick step up to the top.
    canvas.SetFont(GraphFont((T - t) / 3, false));
    canvas.SetPen(thin);
    const int labelX = L - (L - l) / 10;
    const double max = in.series.max > 0 ? in.series.max : 0.1;
    if (wind)
    {
        static const char* const kNames[] = {"Calm", "NE", "E", "SE", "S", "SW", "W", "NW", "N"};
        for (int k = 0; k < 9; ++k)
        {
            const int y = B - static_cast<int>(k / 9.0 * (B - T));
            canvas.DrawText(kNames[k], {labelX, y}, kBaselineRight);
            canvas.DrawLine({labelX, y}, {L, y});
        }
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
            const std::string label = step < 1    ? Format("%.1f ", v)
                                      : step < 10 ? Format("%.0f ", v)
                                                  : Format("%5.0f ", v);
            canvas.DrawText(label, {labelX, y}, kBaselineRight);
            canvas.DrawLine({labelX, y}, {L, y});
        }
    }

    // Hour ticks, labelled every second hour.
    const int tickEnd = B + (b - B) / 10;
    for (int h = 0; h < 24; ++h)
    {
        const int x = g.HourX(h);
        canvas.DrawLine({x, B}, {x, tickEnd});
        if (h % 2 == 0)
            canvas.DrawText(Format("%d", h), {x, tickEnd},
                            {graphs::HAlign::Centre, graphs::VAlign::Top});
    }

    // The curve through the hours with a value; an hour without one breaks it.
    std::vector<graphs::Point> run;
    auto flush = [&canvas, &run]()
    {
        if (run.size() > 1)
            canvas.DrawLines(run);
        run.clear();
    };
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

    // Footer, right-aligned to the plot's right edge.
    // The last line ends just above the bottom edge even where the font's descent would push
    // it out of a small image.
    const int th = canvas.GetTextExtent("Hg").height;
    const int footerEnd = std::min(B + 6 * th, b - 2);
    constexpr graphs::TextAlign kBottomRight{graphs::HAlign::Right, graphs::VAlign::Bottom};
    if (GetVariableModelGroup(in.varId) == 1 && !in.modelDesc.empty())
        canvas.DrawText("Model: " + in.modelDesc, {R, footerEnd - 2 * th}, kBottomRight);
    canvas.DrawText(Format("%ld Wx Observations", in.records), {R, footerEnd - th}, kBottomRight);
    canvas.DrawText(std::string("CV+") + kVersion + " " +
                        platform::FormatTime(in.created, "%m/%d/%Y-%H:%M"),
                    {R, footerEnd}, kBottomRight);
}

} // namespace hourly
