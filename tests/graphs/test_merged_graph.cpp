// Merged graphs on the recording canvas: the shared value ranges, the series of the averages
// and of one year, and where the curves, the four value axes and their labels land for two
// variables with different ranges.
#include "graphs/MergedGraph.h"
#include "graphs/RecordingCanvas.h"
#include "graphs/StatisticsGraph.h"
#include "tests/graphs/graph_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{

using graphs::CMergedGraph;
using graphs::DrawOp;
using graphs::MergeLine;
using graphs::MergeRange;

constexpr std::array<MergeLine, 4> kLines = {MergeLine{0x0000FF, 1, 0}, MergeLine{0xFF0000, 2, 0},
                                             MergeLine{0x00FF00, 1, 1}, MergeLine{0, 1, 2}};

// The open paths stroked in one colour, in drawing order.
std::vector<graphs::Path> StrokesIn(const graphs::RecordingCanvas& canvas, std::uint32_t colour)
{
    std::vector<graphs::Path> paths;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::StrokePath))
        if (op.pen.colour == graphs::Colour::FromColorRef(colour))
            paths.push_back(op.path);
    return paths;
}

std::vector<graphs::Point> PointsOf(const graphs::Path& path)
{
    std::vector<graphs::Point> points;
    for (const auto& figure : path.figures)
        for (const graphs::Point& p : figure.points)
            if (points.empty() || !(points.back() == p))
                points.push_back(p);
    return points;
}

// Whether a text is drawn with that alignment at the point (y within a pixel: labels and
// curves truncate their own products).
bool HasTextAt(const graphs::RecordingCanvas& canvas, const std::string& text, graphs::Point at,
               graphs::HAlign align)
{
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Text))
        if (op.text == text && op.points[0].x == at.x && std::abs(op.points[0].y - at.y) <= 1 &&
            op.align.horizontal == align)
            return true;
    return false;
}

std::shared_ptr<graphs::CGraphRun> NamedRun()
{
    auto run = graphfixture::MakeRun();
    run->Analysis().m_strShortNames[0] = " Temp ";
    run->Analysis().m_strShortNames[8] = "PPT";
    return run;
}

TEST(MergedGraph, RangesCoverAllYearsAndPrecipitationUsesYearlyTotals)
{
    auto run = NamedRun();
    const auto ranges = graphs::MergeRanges(*run, {0, 8, -1, -1});
    // Temperature: the largest daily value 50; the minimum never rises above 0.
    EXPECT_DOUBLE_EQ(ranges[0].max, 50.0);
    EXPECT_DOUBLE_EQ(ranges[0].min, 0.0);
    // Precipitation: 15 x 0.2 in 2003 is the largest total; 2002's three days are too few.
    EXPECT_NEAR(ranges[1].max, 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(ranges[1].min, 0.0);
    // An empty slot keeps the starting range.
    EXPECT_DOUBLE_EQ(ranges[2].max, 0.1);
}

TEST(MergedGraph, SeriesOfTheAveragesAndOfOneYear)
{
    auto run = NamedRun();
    const std::array<int, 4> vars = {0, 8, -1, -1};
    const auto ranges = graphs::MergeRanges(*run, vars);
    CMergedGraph averages(run);
    averages.PrepareSeries(0, vars, ranges, kLines);
    EXPECT_EQ(averages.SlotAt(0).name, "Temp");
    EXPECT_EQ(averages.SlotAt(0).series, (std::vector<double>{30, 25, 0, 15}));
    EXPECT_NEAR(averages.SlotAt(1).series[0], 1.5, 1e-9);
    EXPECT_NEAR(averages.SlotAt(1).series[1], 3.0, 1e-9);
    EXPECT_EQ(averages.DataText(), "2001 - 2003");
    EXPECT_EQ(averages.ObservationCount(), 10); // the temperature values only
    EXPECT_FALSE(averages.ShowsModel());

    EXPECT_EQ(averages.SlotAt(0).present, (std::vector<char>{1, 1, 0, 1}));

    CMergedGraph y2002(run);
    y2002.PrepareSeries(2002, vars, ranges, kLines);
    EXPECT_EQ(y2002.DataText(), "2002");
    EXPECT_EQ(y2002.SlotAt(0).series, (std::vector<double>{30, 0, 0, 15}));
    EXPECT_EQ(y2002.SlotAt(0).present, (std::vector<char>{1, 0, 0, 1}));
    // 2002 has three days of rain in a 15-day period: too few for a total, so no value.
    EXPECT_EQ(y2002.SlotAt(1).present, (std::vector<char>{0, 0, 0, 0}));
    EXPECT_EQ(y2002.ObservationCount(), 2);

    // A year outside the run has no value anywhere.
    CMergedGraph y1990(run);
    y1990.PrepareSeries(1990, vars, ranges, kLines);
    EXPECT_EQ(y1990.SlotAt(0).present, (std::vector<char>(4, 0)));
}

// A period without an observation in the year shown is a gap in the curve, never a point at 0:
// the temperature of 2001 (15, 20, none, 5) is a line over periods 0 and 1 and a dot at period
// 3; of 2002 (30, none, none, 15) two dots. The axis runs 0..50 over y 480..60 (420 pixels),
// so a point at 0 would stand at y = 480. Formerly each missing period was drawn at 0 °F.
TEST(MergedGraph, MissingPeriodsAreGapsNotZeros)
{
    auto run = NamedRun();
    const std::array<int, 4> vars = {0, -1, -1, -1};
    const auto ranges = graphs::MergeRanges(*run, vars);
    const struct
    {
        int year;
        std::vector<std::vector<graphs::Point>> pieces;
    } cases[] = {
        {2001, {{{80, 354}, {293, 312}}, {{720, 438}, {720, 438}}}},
        {2002, {{{80, 228}, {80, 228}}, {{720, 354}, {720, 354}}}},
    };
    for (const auto& c : cases)
    {
        CMergedGraph graph(run);
        graph.PrepareSeries(c.year, vars, ranges, kLines);
        graphs::RecordingCanvas canvas({800, 600});
        graph.Draw(canvas, {0, 0, 800, 600});
        const std::vector<graphs::Path> strokes = StrokesIn(canvas, 0x0000FF);
        ASSERT_GE(strokes.size(), 1u) << c.year;
        std::vector<std::vector<graphs::Point>> pieces;
        for (const auto& figure : strokes[0].figures)
            pieces.push_back(figure.points);
        EXPECT_EQ(pieces, c.pieces) << c.year;
        for (const auto& piece : pieces)
            for (const graphs::Point& p : piece)
                EXPECT_NE(p.y, 480) << c.year << " has a point at 0";
    }
}

TEST(MergedGraph, TwoVariablesWithDifferentRangesDrawOnTheirOwnAxes)
{
    auto run = NamedRun();
    const std::array<int, 4> vars = {0, 8, -1, -1};
    CMergedGraph graph(run);
    graph.PrepareSeries(0, vars, graphs::MergeRanges(*run, vars), kLines);
    graphs::RecordingCanvas canvas({800, 600});
    graph.Draw(canvas, {0, 0, 800, 600});

    // x0 80, x1 720, y0 60, y1 480; four periods 640 / 3 pixels apart.
    const std::vector<graphs::Path> temp = StrokesIn(canvas, 0x0000FF);
    ASSERT_GE(temp.size(), 1u);
    // Period 2 has no values and is passed over; 0..50 maps onto 420 pixels.
    EXPECT_EQ(PointsOf(temp[0]), (std::vector<graphs::Point>{{80, 228}, {293, 270}, {720, 354}}));
    const std::vector<graphs::Path> rain = StrokesIn(canvas, 0xFF0000);
    ASSERT_GE(rain.size(), 1u);
    EXPECT_EQ(PointsOf(rain[0]), (std::vector<graphs::Point>{{80, 270}, {293, 60}}));

    // Slot 1's labels stand outside left, right-aligned at x0 - (R - x1) / 8; slot 2's outside
    // right, left-aligned at x1 + 10. Each label stands at the height of its value.
    struct Label
    {
        const char* text;
        graphs::Point at;
        graphs::HAlign align;
    };
    for (const Label& l : {Label{"    0 ", {70, 480}, graphs::HAlign::Right},
                           Label{"   50 ", {70, 60}, graphs::HAlign::Right},
                           Label{"   20 ", {70, 312}, graphs::HAlign::Right},
                           Label{"0.00 ", {730, 480}, graphs::HAlign::Left},
                           Label{"1.50 ", {730, 270}, graphs::HAlign::Left},
                           Label{"3.00 ", {730, 60}, graphs::HAlign::Left},
                           Label{"Temp", {70, 40}, graphs::HAlign::Right},
                           Label{"PPT", {730, 40}, graphs::HAlign::Left}})
        EXPECT_TRUE(HasTextAt(canvas, l.text, l.at, l.align)) << l.text;
    EXPECT_TRUE(canvas.FindText("TEST01-Golden Ridge"));
    EXPECT_TRUE(canvas.FindText("15 Day Periods"));
    EXPECT_TRUE(canvas.FindText("10 Wx Observations"));
    // The frame keeps its right axis for the second variable.
    bool rightAxis = false;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Lines))
        rightAxis = rightAxis || (op.points.size() == 4 && op.points[3] == graphs::Point{720, 60});
    EXPECT_TRUE(rightAxis);
}

TEST(MergedGraph, InnerSlotsOnlyAndANegativeRangeWithTheModelLine)
{
    // Index 14 (a library index) from -7 to 13 in the inner-left slot, temperature inner right.
    auto analysis = std::make_shared<CClimAnalysis>(nullptr);
    analysis->PrepareResults({0, 14}, graphfixture::SummerWorkingSet());
    for (int p = 0; p < 4; ++p)
    {
        analysis->AddResultValue(14, p, 2001, p == 0 ? -7.0 : 13.0);
        analysis->AddResultValue(0, p, 2002, 20.0);
    }
    analysis->CloseResults();
    analysis->m_strShortNames[14] = "BI";
    analysis->m_strShortNames[0] = "Temp";
    auto run = std::make_shared<graphs::CGraphRun>(analysis);
    run->modelText = "7B3";
    const std::array<int, 4> vars = {-1, -1, 14, 0};
    CMergedGraph graph(run);
    graph.PrepareSeries(0, vars, graphs::MergeRanges(*run, vars), kLines);
    EXPECT_TRUE(graph.ShowsModel());
    graphs::RecordingCanvas canvas({800, 600});
    graph.Draw(canvas, {0, 0, 800, 600});
    EXPECT_TRUE(canvas.FindText("Model: 7B3"));
    // Slot 0 is empty: no observations are counted.
    EXPECT_TRUE(canvas.FindText("0 Wx Observations"));

    // The axis of BI: step 2, bottom -8 (the multiple of the step at or below -7).
    EXPECT_DOUBLE_EQ(graph.AxisStepOf(2), 2.0);
    EXPECT_DOUBLE_EQ(graph.AxisMin(2), -8.0);
    const double span = 13.0 - -8.0;
    int labels = 0;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Text))
    {
        // Inner left labels: left-aligned at x0 + 10.
        if (op.points[0].x != 90 || op.text == "BI")
            continue;
        const double value = std::atof(op.text.c_str());
        EXPECT_NEAR(op.points[0].y, 480 - static_cast<int>((value + 8.0) / span * 420), 1)
            << op.text;
        ++labels;
    }
    EXPECT_TRUE(canvas.FindText("-8 "));
    EXPECT_GE(labels, 10);
    EXPECT_EQ(StrokesIn(canvas, 0x00FF00).size(), 2u); // the curve and its legend sample
    EXPECT_EQ(StrokesIn(canvas, 0x000000).size(), 2u);
}

TEST(MergedGraph, NoVariableDrawsNothing)
{
    CMergedGraph graph(NamedRun());
    graph.PrepareSeries(0, {-1, -1, -1, -1}, {}, kLines);
    graphs::RecordingCanvas canvas({800, 600});
    graph.Draw(canvas, {0, 0, 800, 600});
    EXPECT_TRUE(canvas.Ops().empty());
}

} // namespace
