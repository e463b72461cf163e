// Geometry of the decision-point graphs on a recording canvas: the bar chart's bars, labels and
// class-range legend (five and nine classes, none, reverse), the percentile graph's curves and
// class lines, and the probability graph's model curve and group markers. Expected positions
// are worked out by hand from the layout rules.
#include "fires/DecisionGraphs.h"
#include "fires/FireStats.h"
#include "graphs/RecordingCanvas.h"
#include "tests/support/canvas_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>

using graphs::DrawOp;
using graphs::Point;
using graphs::RecordingCanvas;
using graphs::Rect;

namespace
{

constexpr graphs::Colour kBlue = graphs::Rgb(0, 0, 220);
constexpr graphs::Colour kTeal = graphs::Rgb(0, 200, 200);
constexpr graphs::Colour kRed = graphs::Rgb(200, 0, 0);
constexpr graphs::Colour kMagenta = graphs::Rgb(200, 0, 200);

CFireStats Stats(int varId, std::vector<double> all, std::vector<double> fire = {},
                 std::vector<double> large = {})
{
    CFireStats s("ERC", static_cast<int>(all.size()), static_cast<int>(fire.size()),
                 static_cast<int>(large.size()), 0, varId);
    s.allValues = std::move(all);
    s.fireDayValues = std::move(fire);
    s.lfdValues = std::move(large);
    s.varLabel = "ERC";
    s.siteName = "045421-TANBARK";
    s.startDate = {1986, 5, 1};
    s.endDate = {2019, 11, 30};
    return s;
}

std::vector<double> Ten()
{
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}

std::vector<Rect> RectanglesFilled(const RecordingCanvas& canvas, graphs::Colour colour)
{
    std::vector<Rect> out;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Rectangle))
        if (!op.brush.transparent && op.brush.colour == colour)
            out.push_back(op.rect);
    return out;
}

std::vector<DrawOp> PolylinesIn(const RecordingCanvas& canvas, graphs::Colour colour)
{
    std::vector<DrawOp> out;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Lines))
        if (op.pen.colour == colour && op.points.size() > 5)
            out.push_back(op);
    return out;
}

} // namespace

TEST(DecisionBars, FiveClassesStandWhereTheLayoutPutsThem)
{
    // 480 x 640: PH 144, X0 48, X1 476, Y0 32, Ya 176, Xr 296, Yb 356, Yc 536, BW 17.
    const CFireStats s = Stats(13, Ten(), {2, 4.5, 9, 10}, {9});
    fires::DecisionClasses c;
    c.SetDefaultClasses(s); // all days {2,2,4,0,2}, fire days {1,0,1,0,2}
    RecordingCanvas canvas({480, 640});
    fires::DrawDecisionBars(canvas, {0, 0, 480, 640}, c, s);

    const std::vector<Rect> blue = RectanglesFilled(canvas, kBlue);
    ASSERT_EQ(blue.size(), 10u);                    // five classes, top panel and all-days panel
    EXPECT_EQ(blue[0], (Rect{56, 148, 73, 176}));   // class 1, 2 of 10 days: trunc(28.8)
    EXPECT_EQ(blue[1], (Rect{56, 328, 73, 356}));   // the same in the all-days panel
    EXPECT_EQ(blue[4], (Rect{226, 119, 243, 176})); // class 3, 4 of 10 days
    EXPECT_EQ(blue[6].Height(), 0);                 // class 4 holds no day

    // Fire days of class 5 (2 of 4) in the fire-day panel: outlined and hatched teal.
    bool found = false;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Rectangle))
        found = found || op.rect == Rect{440, 284, 457, 356};
    EXPECT_TRUE(found);
    bool hatched = false;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Line))
        hatched = hatched || op.pen.colour == kTeal;
    EXPECT_TRUE(hatched);

    // The class number under the middle of its group of four.
    const auto three = canvas.FindText("3");
    ASSERT_TRUE(three);
    EXPECT_EQ(three->points[0], (Point{260, 181}));
    EXPECT_TRUE(canvas.FindText("Classes and Percent Days Based on ERC"));
    EXPECT_TRUE(canvas.FindText("Fire-Days (4)"));
    // Each class with the whole values it counts; the last reaches the largest value.
    EXPECT_TRUE(canvas.FindText("2     3 -     4")); // 2.25 <= v < 4.5
    EXPECT_TRUE(canvas.FindText("5     9 -    10"));
}

TEST(DecisionBars, NineClassesThreeLegendColumnsAndNoClasses)
{
    const CFireStats s = Stats(13, Ten());
    fires::DecisionClasses c;
    c.classCount = 9;
    for (int k = 0; k < 9; ++k)
        c.limits[k] = k + 1;
    c.CountClasses(s);
    RecordingCanvas canvas({480, 640});
    fires::DrawDecisionBars(canvas, {0, 0, 480, 640}, c, s);
    // BW = (428 / 5) / 9 = 9.
    const std::vector<Rect> blue = RectanglesFilled(canvas, kBlue);
    ASSERT_EQ(blue.size(), 18u);
    EXPECT_EQ(blue[0].Width(), 9);
    // The heading is 16 characters of 6 pixels; columns 96 pixels apart, rows 17 apart.
    const auto one = canvas.FindText("1     1 -     1");
    const auto four = canvas.FindText("4     4 -     4");
    const auto seven = canvas.FindText("7     7 -     7");
    ASSERT_TRUE(one && four && seven);
    EXPECT_EQ(one->points[0], (Point{200, 581}));
    EXPECT_EQ(four->points[0], (Point{296, 581}));
    EXPECT_EQ(seven->points[0], (Point{392, 581}));

    // No classes: the five panel axes, the captions and the legend heading, and no bars.
    fires::DecisionClasses none;
    RecordingCanvas empty({480, 640});
    fires::DrawDecisionBars(empty, {0, 0, 480, 640}, none, s);
    EXPECT_TRUE(RectanglesFilled(empty, kBlue).empty());
    int axes = 0;
    for (const DrawOp& op : empty.OpsOf(DrawOp::Kind::Lines))
        axes += op.points.size() == 3 ? 1 : 0;
    EXPECT_EQ(axes, 5);
    EXPECT_TRUE(empty.FindText("Class ERC Ranges"));
    EXPECT_TRUE(empty.FindText("All Days (10)"));
}

TEST(DecisionBars, ReverseLegendEndsAtTheSmallestValue)
{
    const CFireStats s = Stats(17, {3, 4, 6, 8, 12, 20});
    fires::DecisionClasses c;
    c.reverse = true;
    c.classCount = 3;
    c.limits[0] = 20;
    c.limits[1] = 10;
    c.limits[2] = 5;
    c.CountClasses(s);
    RecordingCanvas canvas({480, 640});
    fires::DrawDecisionBars(canvas, {0, 0, 480, 640}, c, s);
    EXPECT_TRUE(canvas.FindText("3     3 -     5"));
}

TEST(DecisionPercentiles, CurvesAndClassLines)
{
    // 640 x 480: plot 64..634 x 48..384 (PW 570, PH 336); values 0..10 on the axis.
    const CFireStats s = Stats(13, Ten(), {2, 4.5, 9, 10}, {9});
    fires::DecisionClasses c;
    c.SetDefaultClasses(s);
    RecordingCanvas canvas({640, 480});
    fires::DrawDecisionPercentiles(canvas, {0, 0, 640, 480}, c, s);

    const auto all = PolylinesIn(canvas, graphs::kBlack);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].points.front(), (Point{121, 384})); // starts at the smallest value
    EXPECT_EQ(all[0].points.back(), (Point{634, 48}));   // 100 % at the largest
    EXPECT_EQ(PolylinesIn(canvas, kTeal).size(), 1u);
    EXPECT_TRUE(PolylinesIn(canvas, kRed).empty()); // no multiple-fire day: no curve

    // Class 3 at 4.5: x = 64 + trunc(0.45 * 570) = 320, numbered left of nothing.
    bool line = false;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Line))
        line = line || (op.points[0] == Point{320, 384} && op.points[1] == Point{320, 48});
    EXPECT_TRUE(line);
    bool label = false;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Text))
        label = label || (op.text == "3" && op.points[0] == Point{321, 48} &&
                          op.align.horizontal == graphs::HAlign::Left);
    EXPECT_TRUE(label);
}

TEST(DecisionPercentiles, RainStepsReverseLabelsAndAZeroMaximum)
{
    // Precipitation steps by 0.05: 0 .. 1.40 is 29 points after the starting one.
    CFireStats rain = Stats(kRainVarId, {0.1, 0.2, 0.5, 1.0, 1.4});
    RecordingCanvas canvas({640, 480});
    fires::DrawDecisionPercentiles(canvas, {0, 0, 640, 480}, fires::DecisionClasses{}, rain);
    const auto all = PolylinesIn(canvas, graphs::kBlack);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].points.size(), 30u);

    // A reverse variable's class numbers stand left of their lines.
    const CFireStats fm = Stats(17, {3, 4, 6, 8, 12, 20});
    fires::DecisionClasses c;
    c.SetDefaultClasses(fm);
    RecordingCanvas reverse({640, 480});
    fires::DrawDecisionPercentiles(reverse, {0, 0, 640, 480}, c, fm);
    const auto one = reverse.FindText("1");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->align.horizontal, graphs::HAlign::Right);

    // All values 0: the axis spans 0 to 1 with step 0.1.
    const CFireStats zero = Stats(13, {0, 0, 0, 0, 0});
    RecordingCanvas flat({640, 480});
    fires::DrawDecisionPercentiles(flat, {0, 0, 640, 480}, fires::DecisionClasses{}, zero);
    EXPECT_TRUE(flat.FindText("0.1 "));
    EXPECT_TRUE(flat.FindText("1.0 "));
}

TEST(DecisionProbabilities, ModelCurveAndGroupMarkers)
{
    CFireStats s = Stats(13, Ten(), {2, 4.5, 9, 10});
    s.fdIntercept = 0.0;
    s.fdSlope = 0.0;
    GroupRecord group;
    group.events = 1;
    group.nonEvents = 3;
    group.xMedian = 5;
    GroupRecord emptyGroup;
    s.fdGroups = {group, emptyGroup};
    RecordingCanvas canvas({640, 480});
    fires::DrawDecisionProbabilities(canvas, {0, 0, 640, 480}, fires::DecisionClasses{}, s);

    // A flat 50 % model: every column at 384 - 168.
    const auto curves = PolylinesIn(canvas, kTeal);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].points.size(), 571u);
    EXPECT_TRUE(std::all_of(curves[0].points.begin(), curves[0].points.end(),
                            [](const Point& p) { return p.y == 216; }));
    // No large or multiple fire day: those models could not be fitted and draw no curve (their
    // zero coefficients once drew two more flat 50 % lines).
    EXPECT_TRUE(PolylinesIn(canvas, kMagenta).empty());
    EXPECT_TRUE(PolylinesIn(canvas, kRed).empty());
    // One marker for the group with members: 1 in 4 at the median 5, radius 640 / 200 = 3.
    int markers = 0;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Ellipse))
        markers += op.rect == Rect{346, 297, 352, 303} ? 1 : 0;
    EXPECT_EQ(markers, 1);
    EXPECT_EQ(canvas.OpsOf(DrawOp::Kind::Ellipse).size(), 2u); // the marker and the legend's
    EXPECT_TRUE(canvas.FindText("Probability"));
    EXPECT_TRUE(canvas.FindText("5/1 - 11/30"));
}

// A reverse variable's class numbers stand left of their lines, and a class limit at the axis's
// start put its number over the "100" tick and label left of the axis. In the percentile and the
// probability graph, at the window's and narrow sizes: the number stays right of the axis, clear
// of the percent axis' ticks and labels, at the top of its line.
TEST(DecisionLines, ReverseClassNumbersStayClearOfThePercentAxis)
{
    const CFireStats s = Stats(17, {0, 3, 4, 6, 8, 12, 20});
    fires::DecisionClasses c;
    c.reverse = true;
    c.classCount = 3;
    c.limits[0] = 20;
    c.limits[1] = 10;
    c.limits[2] = 0; // at the axis's start
    using Draw =
        void (*)(graphs::Canvas&, const Rect&, const fires::DecisionClasses&, const CFireStats&);
    const std::pair<const char*, Draw> graphs[] = {
        {"percentiles", fires::DrawDecisionPercentiles},
        {"probabilities", fires::DrawDecisionProbabilities}};
    for (const auto& [name, draw] : graphs)
        for (const Rect area : {Rect{0, 0, 640, 480}, Rect{0, 0, 300, 480}, Rect{0, 0, 240, 600}})
        {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(area.right) + " x " +
                         std::to_string(area.bottom));
            RecordingCanvas canvas({area.right, area.bottom});
            draw(canvas, area, c, s);
            const int pL = area.left + area.Width() / 10;
            const int pT = area.top + area.Height() / 10;
            const auto number = canvas.FindText("3");
            ASSERT_TRUE(number);
            const Rect box = canvasboxes::TextBox(*number);
            EXPECT_GT(box.left, pL) << canvasboxes::Where(*number);
            EXPECT_EQ(number->points[0].y, pT);
            // The percent axis' labels and ticks lie left of it.
            for (const DrawOp& op : canvas.Ops())
            {
                const bool label = op.kind == DrawOp::Kind::Text &&
                                   op.align.horizontal == graphs::HAlign::Right &&
                                   op.align.vertical == graphs::VAlign::Baseline;
                const bool tick =
                    op.kind == DrawOp::Kind::Line && op.points[0].x == pL && op.points[1].x < pL;
                if (label || tick)
                {
                    EXPECT_FALSE(canvasboxes::Overlap(box, *canvasboxes::Box(op)))
                        << canvasboxes::Where(*number) << " covers "
                        << (label ? "the label " + op.text : "a tick");
                }
            }
        }
}

// Human fires of chosen causes: each graph names their codes, as the fire analysis graphs do (it
// said "Human"). The long line of eight codes stays clear of the variable's name under the line
// graphs (in a smaller font where it must) and inside the fire-day panel of the bar chart.
TEST(DecisionGraphs, CauseLineNamesTheChosenCauses)
{
    CFireStats s = Stats(18, Ten(), {5, 9});
    s.varName = "WindAzi"; // the longest short name of the variable list
    s.causeClass = 2;
    s.causeMask = 1022 & ~2; // every human cause but code 2
    const std::string cause = "Cause = 3 4 5 6 7 8 9 10 ";
    fires::DecisionClasses c;
    c.SetDefaultClasses(s);
    using Draw =
        void (*)(graphs::Canvas&, const Rect&, const fires::DecisionClasses&, const CFireStats&);
    const std::pair<const char*, Draw> graphs[] = {
        {"bars", fires::DrawDecisionBars},
        {"percentiles", fires::DrawDecisionPercentiles},
        {"probabilities", fires::DrawDecisionProbabilities}};
    for (const auto& [name, draw] : graphs)
        for (const Rect area : {Rect{0, 0, 640, 480}, Rect{0, 0, 480, 640}, Rect{0, 0, 420, 520},
                                Rect{0, 0, 900, 400}})
        {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(area.right));
            RecordingCanvas canvas({area.right, area.bottom});
            draw(canvas, area, c, s);
            const auto line = canvas.FindText(cause);
            ASSERT_TRUE(line.has_value());
            const Rect box = canvasboxes::TextBox(*line);
            if (std::string(name) == "bars")
            {
                // The fire-day panel ends at the chart's right axis end, X1.
                const int X0 = area.left + area.Width() / 10;
                const int X1 = area.right - (X0 - area.left) / 10;
                EXPECT_LE(box.right, X1) << canvasboxes::Where(*line);
                continue;
            }
            const auto title = canvas.FindText(s.varName);
            ASSERT_TRUE(title.has_value());
            EXPECT_FALSE(canvasboxes::Overlap(box, canvasboxes::TextBox(*title)))
                << canvasboxes::Where(*line) << " and " << canvasboxes::Where(*title);
        }
}
