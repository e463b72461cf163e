// Geometry of the hour-of-day graph on the recording canvas. Expected positions follow from the
// graph's frame on an 800 x 600 page: plot left at 1/8 of the width (100), right 1/80 in from
// the edge (790), top at 1/10 of the height (60), bottom 2/10 up (480); 24 hours over 25 steps
// of (790 - 100) / 25 = 27.6 pixels, hour 0 at 100 + 690 / 50 = 113.
#include "graphs/RecordingCanvas.h"
#include "hourly/DiurnalGraph.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST(DiurnalGraphGeometry, EmptySeriesDrawsFrameWithoutCurve)
{
    hourly::DiurnalGraphInput in = Input(1);
    const auto ops = Draw(in);
    EXPECT_TRUE(std::none_of(ops.begin(), ops.end(),
                             [](const DrawOp& op) { return op.kind == DrawOp::Kind::Lines; }));
    EXPECT_TRUE(std::any_of(ops.begin(), ops.end(),
                            [](const DrawOp& op) { return op.kind == DrawOp::Kind::Rectangle; }));
}
