// Geometry of the fire analysis graphs on a recording canvas: the probability graph's value
// axis (empty, positive and negative values, a zero range), no curve for a model not fitted, the
// cause line, the readouts, and the classes and readouts of the cumulative graphs.
#include "fires/FireGraphs.h"
#include "fires/FireStats.h"
#include "fires/LogisticRegression.h"
#include "graphs/RecordingCanvas.h"
#include "tests/support/canvas_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using graphs::DrawOp;
using graphs::RecordingCanvas;

namespace
{

CFireStats Stats(std::vector<double> values, int varId = 18)
{
    CFireStats s("ERC", static_cast<int>(values.size()), 0, 0, 0, varId);
    std::sort(values.begin(), values.end());
    s.allValues = values;
    s.siteName = "241513-TANBARK";
    s.startDate = {1986, 6, 1};
    s.endDate = {2019, 9, 30};
    return s;
}

std::vector<std::string> AxisLabels(const RecordingCanvas& canvas)
{
    std::vector<std::string> labels;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Text))
        if (op.align.vertical == graphs::VAlign::Top &&
            op.align.horizontal == graphs::HAlign::Centre)
            labels.push_back(op.text);
    return labels;
}

} // namespace

TEST(ProbabilityGraph, ValueAxis)
{
    struct Case
    {
        const char* name;
        std::vector<double> values;
        double min, max;
        std::string firstLabel;
    };
    const std::vector<Case> cases = {
        {"no days", {}, 0, 1, "0.0 "},
        {"all positive starts at 0", {20, 35, 80}, 0, 80, "0 "},
        {"largest value 0", {-4, 0}, -4, 1, "-4 "},
        {"minimum between multiples", {-4.5, 3}, -4.5, 3, "-5 "},
        {"equal negative values", {-3, -3}, -3, -2, "-3.0 "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFireStats s = Stats(c.values);
        const fires::ValueAxis axis = fires::ProbabilityValueAxis(s);
        EXPECT_DOUBLE_EQ(axis.min, c.min);
        EXPECT_DOUBLE_EQ(axis.max, c.max);
        RecordingCanvas canvas({640, 480});
        fires::DrawProbabilityGraph(canvas, {0, 0, 640, 480}, s);
        const auto labels = AxisLabels(canvas);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front(), c.firstLabel);
        // Every value tick lies on the plot: nothing is drawn left of the axis.
        for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Line))
        {
            if (op.points[0].y == 480 - 2 * 48 && op.points[1].y > op.points[0].y)
            {
                EXPECT_GE(op.points[0].x, 64);
            }
        }
    }
    // No days: eleven ticks 0.0 .. 1.0, the last at the plot's right end.
    RecordingCanvas canvas({640, 480});
    fires::DrawProbabilityGraph(canvas, {0, 0, 640, 480}, Stats({}));
    const auto labels = AxisLabels(canvas);
    EXPECT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels.back(), "1.0 ");
}

// The curves of the fitted models, each one path; a model that could not be fitted (its fit
// failed, or no day of the analysis is its event) draws no curve, where its zero coefficients
// drew a flat line at 50 %.
TEST(ProbabilityGraph, OnlyFittedModelsDrawACurveEachASinglePath)
{
    CFireStats s = Stats({0, 50, 100, 120});
    s.nFireDays = 2;
    s.nLargeFireDays = 1;
    s.nMultiFireDays = 0; // no multiple-fire day
    s.fdIntercept = -2.0;
    s.fdSlope = 0.03;
    s.lfdIntercept = -5.0;
    s.lfdSlope = 0.1;
    auto curves = [&s]
    {
        RecordingCanvas canvas({640, 480});
        fires::DrawProbabilityGraph(canvas, {0, 0, 640, 480}, s);
        std::vector<DrawOp> found;
        for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::StrokePath))
            if (op.path.figures.size() == 1 && op.path.figures[0].points.size() > 100)
                found.push_back(op);
        return found;
    };
    const std::vector<DrawOp> fitted = curves();
    ASSERT_EQ(fitted.size(), 2u);
    EXPECT_TRUE(fitted[0].pen.dashes.empty()); // fire day, solid
    const auto& large = fitted[1].path.figures[0].points;
    EXPECT_EQ(large.front().x, 64);
    EXPECT_GT(large.front().y, large.back().y); // rising with the value
    EXPECT_EQ(fitted[1].pen.dashes, (std::vector<int>{6, 6}));

    // The fire-day fit did not converge: only the large-fire-day curve is left.
    s.fdStatus = CLogisticRegression::kNoConvergence;
    const std::vector<DrawOp> one = curves();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].pen.dashes, (std::vector<int>{6, 6}));
}

TEST(ProbabilityGraph, HeadingsAndCauseLine)
{
    CFireStats s = Stats({1, 2});
    s.conditional = true;
    s.causeClass = 2;
    s.causeMask = 2 | 16;
    s.startDate.year = 2019;
    RecordingCanvas canvas({640, 480});
    fires::DrawProbabilityGraph(canvas, {0, 0, 640, 480}, s);
    EXPECT_TRUE(canvas.FindText("Conditional Probability"));
    EXPECT_TRUE(canvas.FindText("Cause = 2 5 "));
    EXPECT_TRUE(canvas.FindText("2019")); // single year
    EXPECT_TRUE(canvas.FindText("6/1 - 9/30"));
    EXPECT_FALSE(canvas.FindText("Model: "));
}

// The cause line of a partial human mask lists its codes and ran over the variable's name under
// the plot. On each fire graph it ends before the name (in a smaller font where it must), and a
// mask that holds every human cause reads "Human".
TEST(FireGraphs, CauseLineKeepsClearOfTheAxisTitle)
{
    CFireStats s = Stats({1, 5, 9, 30});
    s.varName = "WindAzi"; // the longest short name of the variable list
    s.fireDayValues = {5, 30};
    s.binSize = 5;
    s.causeClass = 2;
    s.causeMask = 1022 & ~2; // every human cause but code 2
    const fires::CumulativeClasses classes = fires::ComputeCumulativeClasses(s);
    using Draw = std::function<void(RecordingCanvas&, const graphs::Rect&)>;
    const std::pair<const char*, Draw> graphs[] = {
        {"probability",
         [&](RecordingCanvas& c, const graphs::Rect& r) { fires::DrawProbabilityGraph(c, r, s); }},
        {"cumulative bars", [&](RecordingCanvas& c, const graphs::Rect& r)
         { fires::DrawCumulativeBars(c, r, s, classes); }},
        {"cumulative percentiles", [&](RecordingCanvas& c, const graphs::Rect& r)
         { fires::DrawCumulativePercentiles(c, r, s); }},
    };
    const std::string cause = "Cause = 3 4 5 6 7 8 9 10 ";
    for (const auto& [name, draw] : graphs)
        for (const graphs::Rect pane : {graphs::Rect{0, 0, 640, 480}, graphs::Rect{0, 0, 420, 520},
                                        graphs::Rect{0, 0, 900, 400}})
        {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(pane.right));
            RecordingCanvas canvas({pane.right, pane.bottom});
            draw(canvas, pane);
            const auto line = canvas.FindText(cause);
            const auto title = canvas.FindText(s.varName);
            ASSERT_TRUE(line.has_value());
            ASSERT_TRUE(title.has_value());
            EXPECT_FALSE(
                canvasboxes::Overlap(canvasboxes::TextBox(*line), canvasboxes::TextBox(*title)))
                << canvasboxes::Where(*line) << " and " << canvasboxes::Where(*title);
            // Still a readable size: at least two thirds of the graph's small font.
            const auto multi = canvas.FindText("Multi = 0+");
            ASSERT_TRUE(multi.has_value());
            EXPECT_GE(3 * line->font.height, 2 * multi->font.height);
        }
    s.causeMask = 0x7FFFFFFF;
    EXPECT_EQ(s.GraphCauseText(), "Cause = Human");
}

// A goodness-of-fit group whose days were all fire days has its marker on the plot's top edge,
// where the season's heading stands, and in a wide graph the marker reaches the years above it:
// a marker was drawn over the heading. Groups at 100 % around the middle of the axis, in an image,
// on a printed page and in wide panes: no heading covers a marker.
TEST(ProbabilityGraph, HeadingsStayClearOfTheMarkers)
{
    CFireStats s = Stats({0, 25, 50, 75, 100});
    const auto group = [](int events, int nonEvents, double median)
    {
        GroupRecord g;
        g.events = events;
        g.nonEvents = nonEvents;
        g.xMedian = median;
        return g;
    };
    s.fdGroups = {group(2, 8, 20), group(5, 0, 48), group(6, 0, 55)};
    s.lfdGroups = {group(3, 0, 50)};
    s.mfdGroups = {group(4, 0, 45), group(1, 3, 70)};
    const std::string headings[] = {s.siteName, "1986 - 2019", "6/1 - 9/30"};
    for (const graphs::Rect area : {graphs::Rect{0, 0, 640, 480}, graphs::Rect{0, 0, 720, 540},
                                    graphs::Rect{0, 0, 1200, 400}, graphs::Rect{0, 0, 1600, 400}})
    {
        SCOPED_TRACE(std::to_string(area.right) + " x " + std::to_string(area.bottom));
        RecordingCanvas canvas({area.right, area.bottom});
        fires::DrawProbabilityGraph(canvas, area, s);
        std::vector<graphs::Rect> markers;
        for (const DrawOp& op : canvas.Ops())
            if ((op.kind == DrawOp::Kind::Ellipse && op.brush.colour == graphs::Rgb(0, 200, 200)) ||
                (op.kind == DrawOp::Kind::Lines && op.points.size() == 5 &&
                 op.pen.colour != graphs::kBlack))
                markers.push_back(*canvasboxes::Box(op));
        ASSERT_GE(markers.size(), 6u);
        for (const std::string& text : headings)
        {
            const auto heading = canvas.FindText(text);
            ASSERT_TRUE(heading) << text;
            const graphs::Rect box = canvasboxes::TextBox(*heading);
            EXPECT_TRUE(canvasboxes::Inside(box, area)) << text;
            for (const graphs::Rect& marker : markers)
                EXPECT_FALSE(canvasboxes::Overlap(box, marker))
                    << text << " (" << canvasboxes::Where(*heading) << ") under a marker at "
                    << marker.left << "," << marker.top;
        }
    }
}

TEST(ProbabilityGraph, Readout)
{
    CFireStats s = Stats({0, 80});
    std::string x, y;
    // 640 x 480 client: plot from 64 to 634 across, 48 to 384 down.
    ASSERT_TRUE(fires::ProbabilityReadout(s, 640, 480, 64, 48, x, y));
    EXPECT_EQ(x, "0");
    EXPECT_EQ(y, "100");
    fires::ProbabilityReadout(s, 640, 480, 63, 47, x, y);
    EXPECT_EQ(x, "NA");
    EXPECT_EQ(y, "NA");
    CFireStats rain = Stats({0, 1.5}, kRainVarId);
    fires::ProbabilityReadout(rain, 640, 480, 634, 384, x, y);
    EXPECT_EQ(x, "1.50");
    EXPECT_EQ(y, "0");
    EXPECT_FALSE(fires::ProbabilityReadout(s, 0, 480, 1, 1, x, y));
}

TEST(CumulativeGraphs, ClassesAndReadout)
{
    CFireStats s = Stats({12, 14, 15, 21, 40});
    s.fireDayValues = {14, 40};
    s.binSize = 5;
    const fires::CumulativeClasses c = fires::ComputeCumulativeClasses(s);
    EXPECT_EQ(c.count, 6);
    EXPECT_EQ(c.all, (std::vector<int>{2, 1, 1, 0, 0, 1})); // 15 rounds up to 17
    EXPECT_EQ(c.fire, (std::vector<int>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(c.maximum, 2);

    RecordingCanvas canvas({640, 480});
    fires::DrawCumulativeBars(canvas, {0, 0, 640, 480}, s, c);
    for (const char* label : {"12", "17", "22", "27", "32", "37"})
        EXPECT_TRUE(canvas.FindText(label)) << label;
    EXPECT_TRUE(canvas.FindText("Multi Fire Days"));

    // The readout names the class under the click, whatever the bin size.
    std::string x, y;
    const double U = (634.0 - 64.0) / 7.0;
    fires::CumulativeBarsReadout(s, c, 640, 480, static_cast<int>(64 + 2 * U / 3 + 2 * U), 200, x,
                                 y);
    EXPECT_EQ(x, "22");

    // Many classes: every bar stays at least a pixel wide.
    CFireStats wide = Stats({0, 5000});
    wide.binSize = 1;
    const fires::CumulativeClasses many = fires::ComputeCumulativeClasses(wide);
    EXPECT_EQ(many.count, 5001);
    RecordingCanvas small({640, 480});
    fires::DrawCumulativeBars(small, {0, 0, 640, 480}, wide, many);
    for (const DrawOp& op : small.OpsOf(DrawOp::Kind::Rectangle))
        EXPECT_GT(op.rect.Width(), 0);
}

TEST(CumulativeGraphs, PercentileAxisAndRanks)
{
    EXPECT_EQ(fires::PercentRank({1, 2, 3, 4}, 0.5), 0.0);
    EXPECT_EQ(fires::PercentRank({1, 2, 3, 4}, 2.5), 0.25);
    EXPECT_EQ(fires::PercentRank({1, 2, 3, 4}, 4), 1.0);
    const fires::PercentileAxis negative = fires::CumulativePercentileAxis(Stats({-7, 30}));
    EXPECT_DOUBLE_EQ(negative.step, 5);
    EXPECT_DOUBLE_EQ(negative.min, -10);
    const fires::PercentileAxis flat = fires::CumulativePercentileAxis(Stats({-2, -2}));
    EXPECT_GT(flat.Range(), 0.0);
    RecordingCanvas canvas({640, 480});
    fires::DrawCumulativePercentiles(canvas, {0, 0, 640, 480}, Stats({-2, -2}));
    EXPECT_TRUE(canvas.FindText("Percentile"));
}

// The value axes of the probability and the cumulative percentile graphs label their ticks with
// the decimals of their step: rain up to 0.3 in is stepped by 0.05 (one decimal printed "0.1"
// for 0.05 and 0.10, and "0.1", "0.2", "0.2" ...); the bars' classes of 0.05 in likewise.
TEST(FireGraphs, ValueLabelsHaveTheDecimalsOfTheirStep)
{
    const CFireStats rain = []
    {
        CFireStats s = Stats({0.0, 0.05, 0.1, 0.3}, kRainVarId);
        s.binSize = 0.05;
        return s;
    }();
    const std::vector<std::string> byFive = {"0.00 ", "0.05 ", "0.10 ", "0.15 ",
                                             "0.20 ", "0.25 ", "0.30 "};
    {
        RecordingCanvas canvas({640, 480});
        fires::DrawProbabilityGraph(canvas, {0, 0, 640, 480}, rain);
        EXPECT_EQ(AxisLabels(canvas), byFive);
    }
    {
        RecordingCanvas canvas({640, 480});
        fires::DrawCumulativePercentiles(canvas, {0, 0, 640, 480}, rain);
        EXPECT_EQ(AxisLabels(canvas), byFive);
    }
    {
        RecordingCanvas canvas({640, 480});
        fires::DrawCumulativeBars(canvas, {0, 0, 640, 480}, rain,
                                  fires::ComputeCumulativeClasses(rain));
        // One class a bar from the lowest value, each labelled (0.3 / 0.05 makes 5.999...).
        std::vector<std::string> classes;
        for (const std::string& label : AxisLabels(canvas))
            classes.push_back(label + " ");
        ASSERT_GE(classes.size(), 6u);
        EXPECT_EQ(classes,
                  std::vector<std::string>(byFive.begin(), byFive.begin() + classes.size()));
    }
}
