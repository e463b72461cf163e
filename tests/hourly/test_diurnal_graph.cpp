// Geometry of the hour-of-day graph on the recording canvas. Expected positions follow from the
// graph's frame on an 800 x 600 page: plot left at 1/8 of the width (100), right 1/80 in from
// the edge (790), top at 1/10 of the height (60), bottom 2/10 up (480); 24 hours over 25 steps
// of (790 - 100) / 25 = 27.6 pixels, hour 0 at 100 + 690 / 50 = 113.
#include "graphs/RecordingCanvas.h"
#include "hourly/DiurnalGraph.h"
#include "tests/support/canvas_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using graphs::DrawOp;
using graphs::Point;

hourly::DiurnalGraphInput Input(int varId)
{
    hourly::DiurnalGraphInput in;
    in.varId = varId;
    in.varName = varId == hourly::kWindDirectionVariable ? "Wind Dir" : "Temp";
    in.title = "HAND STATION";
    in.startYear = 2001;
    in.endYear = 2020;
    in.startMonth = 6;
    in.startDay = 1;
    in.endMonth = 9;
    in.endDay = 30;
    in.records = 4321;
    return in;
}

std::vector<DrawOp> Draw(const hourly::DiurnalGraphInput& in)
{
    graphs::RecordingCanvas canvas({800, 600});
    hourly::DrawDiurnalGraph(canvas, {0, 0, 800, 600}, in);
    return canvas.Ops();
}
} // namespace

TEST(DiurnalGraphGeometry, CurveBreaksAtHoursWithoutValues)
{
    hourly::DiurnalGraphInput in = Input(1);
    in.series.max = 40;
    in.series.tickStep = 5;
    for (int h = 0; h < 24; ++h)
    {
        in.series.has[h] = h != 6 && h != 7;
        in.series.value[h] = h == 0 ? 20.0 : h == 23 ? 40.0 : 10.0;
    }
    graphs::RecordingCanvas canvas({800, 600});
    hourly::DrawDiurnalGraph(canvas, {0, 0, 800, 600}, in);

    const auto curves = canvas.OpsOf(DrawOp::Kind::Lines);
    ASSERT_EQ(curves.size(), 2u);
    ASSERT_EQ(curves[0].points.size(), 6u);  // hours 0..5
    ASSERT_EQ(curves[1].points.size(), 16u); // hours 8..23
    // Hour 0 at 20 of 40: halfway up the 420-pixel plot.
    EXPECT_EQ(curves[0].points.front(), (Point{113, 270}));
    // Hour 5 at 10: x = 113 + trunc(5 x 27.6) = 251, y = 480 - trunc(0.25 x 420) = 375.
    EXPECT_EQ(curves[0].points.back(), (Point{251, 375}));
    // Hour 8: 113 + trunc(220.8) = 333.
    EXPECT_EQ(curves[1].points.front(), (Point{333, 375}));
    // Hour 23 at the maximum reaches the top of the plot: 113 + trunc(634.8) = 747.
    EXPECT_EQ(curves[1].points.back(), (Point{747, 60}));

    // Value ticks 0, 5, ..., 40 ("%.0f " for steps from 1 to under 10), the last on the top.
    const auto forty = canvas.FindText("40 ");
    ASSERT_TRUE(forty.has_value());
    EXPECT_EQ(forty->points[0].y, 60);
    const auto zero = canvas.FindText("0 ");
    ASSERT_TRUE(zero.has_value());
    EXPECT_EQ(zero->points[0].y, 480);
    EXPECT_FALSE(canvas.FindText("45 ").has_value());

    // Hour labels every second hour, centred under their ticks.
    const auto label22 = canvas.FindText("22");
    ASSERT_TRUE(label22.has_value());
    EXPECT_EQ(label22->points[0].x, 113 + static_cast<int>(22 * 27.6));
    EXPECT_EQ(label22->align.horizontal, graphs::HAlign::Centre);
    EXPECT_FALSE(canvas.FindText("23").has_value());

    // Titles and footer.
    for (const char* text : {"HAND STATION", "2001 - 2020", "6/1 - 9/30", "Hour of Day", "Avg Temp",
                             "4321 Wx Observations"})
        EXPECT_TRUE(canvas.FindText(text).has_value()) << text;
    EXPECT_EQ(canvas.FindText("Avg Temp")->font.angle, 90.0);

    // Every text is anchored inside the page.
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Text))
    {
        EXPECT_GE(op.points[0].x, 0) << op.text;
        EXPECT_LT(op.points[0].x, 800) << op.text;
        EXPECT_GE(op.points[0].y, 0) << op.text;
        EXPECT_LE(op.points[0].y, 600) << op.text;
    }
}

TEST(DiurnalGraphGeometry, WindDirectionUsesSectorsWithNorthOnTop)
{
    hourly::DiurnalGraphInput in = Input(hourly::kWindDirectionVariable);
    in.series.max = 9;
    in.series.tickStep = 1;
    in.series.has.fill(true);
    in.series.value.fill(8.0); // north all day
    graphs::RecordingCanvas canvas({800, 600});
    hourly::DrawDiurnalGraph(canvas, {0, 0, 800, 600}, in);

    // Sector k sits at k / 9 of the plot's height: calm on the axis, north highest.
    const char* const names[] = {"Calm", "NE", "E", "SE", "S", "SW", "W", "NW", "N"};
    for (int k = 0; k < 9; ++k)
    {
        const auto label = canvas.FindText(names[k]);
        ASSERT_TRUE(label.has_value()) << names[k];
        EXPECT_EQ(label->points[0].y, 480 - static_cast<int>(k / 9.0 * 420)) << names[k];
    }
    // A north wind (code 8) is drawn at the "N" tick.
    const auto curves = canvas.OpsOf(DrawOp::Kind::Lines);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].points.front().y, canvas.FindText("N")->points[0].y);
    EXPECT_TRUE(canvas.FindText("Mode Wind Dir").has_value());
}

// The value labels have the decimals of their tick step: a precipitation amount whose hourly
// means reach 0.23 in is stepped by 0.05, labelled 0.00, 0.05, ... 0.20 (one decimal printed
// "0.2, 0.2, 0.2, 0.1, 0.1, 0.0").
TEST(DiurnalGraphGeometry, ValueLabelsHaveTheDecimalsOfTheirStep)
{
    struct Case
    {
        double max;
        std::vector<std::string> labels; // bottom up
    };
    const Case cases[] = {
        {0.23, {"0.00 ", "0.05 ", "0.10 ", "0.15 ", "0.20 "}},
        {0.125,
         {"0.00 ", "0.01 ", "0.02 ", "0.03 ", "0.04 ", "0.05 ", "0.06 ", "0.07 ", "0.08 ", "0.09 ",
          "0.10 ", "0.11 ", "0.12 "}},
        {1.8, {"0.00 ", "0.25 ", "0.50 ", "0.75 ", "1.00 ", "1.25 ", "1.50 ", "1.75 "}},
        {4.2, {"0.0 ", "0.5 ", "1.0 ", "1.5 ", "2.0 ", "2.5 ", "3.0 ", "3.5 ", "4.0 "}},
        {12.0, {"0 ", "2 ", "4 ", "6 ", "8 ", "10 ", "12 "}},
    };
    for (const Case& c : cases)
    {
        hourly::DiurnalGraphInput in = Input(9);
        in.varName = "Precipitation Amount";
        in.series.max = c.max;
        in.series.tickStep = hourly::ChooseTickStep(c.max);
        in.series.has.fill(true);
        in.series.value.fill(c.max / 2);
        graphs::RecordingCanvas canvas({800, 600});
        hourly::DrawDiurnalGraph(canvas, {0, 0, 800, 600}, in);
        // The value labels end at their ticks, right-aligned on their baselines.
        std::vector<std::pair<int, std::string>> labels;
        for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Text))
            if (op.align.horizontal == graphs::HAlign::Right &&
                op.align.vertical == graphs::VAlign::Baseline && !op.text.empty() &&
                op.text.back() == ' ')
                labels.emplace_back(-op.points[0].y, op.text);
        std::sort(labels.begin(), labels.end());
        std::vector<std::string> texts;
        for (const auto& label : labels)
            texts.push_back(label.second);
        EXPECT_EQ(texts, c.labels) << c.max;
    }
}

TEST(DiurnalGraphGeometry, EmptySeriesDrawsFrameWithoutCurve)
{
    hourly::DiurnalGraphInput in = Input(1);
    const auto ops = Draw(in);
    EXPECT_TRUE(std::none_of(ops.begin(), ops.end(),
                             [](const DrawOp& op) { return op.kind == DrawOp::Kind::Lines; }));
    EXPECT_TRUE(std::any_of(ops.begin(), ops.end(),
                            [](const DrawOp& op) { return op.kind == DrawOp::Kind::Rectangle; }));
}

// The text sizes follow the pane's height. A pane narrowed to about 220 pixels cut the title to
// "701 - SADDLE MOUN", the 100 label to "00" and the stamp, and ran the hour labels together;
// a wide, low pane must keep its texts apart too. In every shape each text stays inside the
// pane, the hour labels and the value labels stay apart, and no label runs into another text.
TEST(DiurnalGraphGeometry, TextsFitThePaneInBothDirections)
{
    hourly::DiurnalGraphInput in = Input(19); // 1000-hour moisture: the model line is shown
    in.title = "452701 - SADDLE MOUNTAIN";
    in.varName = "1000-Hour Fuel Moisture";
    in.modelDesc = "8G3PE2";
    in.records = 8658;
    in.created = 1718000000;
    in.series.max = 100;
    in.series.tickStep = 10;
    for (int h = 0; h < 24; ++h)
    {
        in.series.has[h] = true;
        in.series.value[h] = 50 + h;
    }
    const graphs::Rect panes[] = {{0, 0, 220, 600},
                                  {0, 0, 120, 500},
                                  {0, 0, 800, 600},
                                  {0, 0, 1200, 160},
                                  {30, 20, 250, 620}};
    for (const graphs::Rect& pane : panes)
    {
        SCOPED_TRACE(std::to_string(pane.Width()) + " x " + std::to_string(pane.Height()));
        graphs::RecordingCanvas canvas({pane.right, pane.bottom});
        hourly::DrawDiurnalGraph(canvas, pane, in);
        const std::vector<DrawOp> texts = canvas.OpsOf(DrawOp::Kind::Text);
        for (const std::string& outside : canvasboxes::Outside(texts, pane))
            ADD_FAILURE() << outside;
        // The texts are drawn whole: the title, the top value label, the axis title, the footer.
        for (const char* whole :
             {"452701 - SADDLE MOUNTAIN", "  100 ", "Avg 1000-Hour Fuel Moisture", "Model: 8G3PE2",
              "8658 Wx Observations"})
            EXPECT_TRUE(canvas.FindText(whole).has_value()) << whole;
        // No two texts cover each other, but for the title's descent touching the years below
        // it, as the graph's geometry has it (neither has letters that reach below the line).
        for (const std::string& pair : canvasboxes::OverlappingTextsWhere(texts))
            if (pair.rfind(in.title + " (", 0) != 0 ||
                pair.find(") and 2001 - 2020 (") == std::string::npos)
                ADD_FAILURE() << pair;
    }
}

// A variable observed once a day (the daily maximum temperature) has values at one hour only:
// that hour is drawn as a point, where a curve of one point drew nothing.
TEST(DiurnalGraphGeometry, ALoneHourIsDrawnAsAPoint)
{
    hourly::DiurnalGraphInput in = Input(3);
    in.series.max = 90;
    in.series.tickStep = 10;
    in.series.has[13] = true;
    in.series.value[13] = 45;
    // Two more hours, each between hours without a value.
    in.series.has[3] = in.series.has[20] = true;
    in.series.value[3] = in.series.value[20] = 30;
    graphs::RecordingCanvas canvas({800, 600});
    hourly::DrawDiurnalGraph(canvas, {0, 0, 800, 600}, in);
    EXPECT_TRUE(canvas.OpsOf(DrawOp::Kind::Lines).empty());
    const auto dots = canvas.OpsOf(DrawOp::Kind::Ellipse);
    ASSERT_EQ(dots.size(), 3u);
    // Hour 13 at 45 of 90: x = 113 + trunc(13 x 27.6) = 471, halfway up the plot (270).
    const graphs::Rect& dot = dots[1].rect;
    EXPECT_EQ((dot.left + dot.right) / 2, 471);
    EXPECT_EQ((dot.top + dot.bottom) / 2, 270);
    EXPECT_GT(dot.Width(), 2);
    EXPECT_FALSE(dots[1].brush.transparent);
}
