// The statistics graph and the percentile view on a recording canvas: statistics, the value
// axis, bars, lines, overlays with fire-day markers, labels and readouts land where the graph's
// formulas put them.
#include "graphs/PercentileGraph.h"
#include "graphs/RecordingCanvas.h"
#include "graphs/StatisticsGraph.h"
#include "platform/Headless.h"
#include "tests/graphs/graph_fixture.h"
#include "tests/support/canvas_boxes.h"
#include "tests/support/demo_copy.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace graphs;

namespace
{

CGraphOptions TemperatureOptions()
{
    CGraphOptions o;
    o.variable = 0;
    o.variableName = "Temperature";
    o.cp1 = 0.75;
    o.cp2 = 0.90;
    o.overallCP1Colour = 0x0000FF; // red
    o.overallCP2Colour = 0xFF0000; // blue
    return o;
}

// The plot of an 800 x 600 graph: X0 100, X1 790, Y0 60, Y1 480.
constexpr Rect kRect{0, 0, 800, 600};
constexpr int X0 = 100, X1 = 790, Y0 = 60, Y1 = 480, PW = 690, PH = 420;
// The value axis of the fixture's temperatures runs from 0 to 50.
int MapY(double v)
{
    return Y1 - static_cast<int>(v / 50.0 * PH);
}

bool HasLine(const std::vector<DrawOp>& ops, Point a, Point b)
{
    return std::any_of(ops.begin(), ops.end(),
                       [&](const DrawOp& op)
                       {
                           return op.kind == DrawOp::Kind::Line && op.points.size() == 2 &&
                                  ((op.points[0] == a && op.points[1] == b) ||
                                   (op.points[0] == b && op.points[1] == a));
                       });
}

} // namespace

TEST(AxisStep, Table)
{
    const std::pair<double, double> cases[] = {
        {0.0, 0.01},   {0.1, 0.01},   {0.15, 0.05},  {0.59, 0.05},   {1.0, 0.1},  {2.0, 0.25},
        {4.9, 0.5},    {9.99, 1},     {24, 2},       {49, 5},        {50, 10},    {99, 10},
        {200, 20},     {499, 50},     {999, 100},    {2000, 200},    {4999, 500}, {9999, 1000},
        {10000, 1000}, {34000, 3000}, {99999, 9000}, {250000, 20000}};
    for (const auto& [range, step] : cases)
        EXPECT_NEAR(AxisStep(range), step, 1e-9) << range;
}

TEST(StatisticsGraph, PeriodStatistics)
{
    auto run = graphfixture::MakeRun();
    const auto& periods = run->Analysis().Periods();
    ASSERT_EQ(periods.size(), 4u);
    EXPECT_EQ(periods[1], (PeriodSpan{6, 16, 30}));
    EXPECT_EQ(periods[3], (PeriodSpan{7, 16, 31}));

    CStatisticsGraph graph(run, TemperatureOptions());
    graph.ComputeStatistics();
    // Period 0: values 10 20 30 40 50; CP1 at index trunc(5 x 0.75) = 3, CP2 at 4.
    EXPECT_DOUBLE_EQ(graph.CP1Values()[0], 40);
    EXPECT_DOUBLE_EQ(graph.CP2Values()[0], 50);
    EXPECT_DOUBLE_EQ(graph.HighestMeans()[0], 45);
    EXPECT_DOUBLE_EQ(graph.LowestMeans()[0], 15);
    EXPECT_DOUBLE_EQ(graph.HighestMeans()[1], 30);
    EXPECT_DOUBLE_EQ(graph.LowestMeans()[1], 20);
    EXPECT_DOUBLE_EQ(graph.CP1Values()[2], 0); // no values
    // All ten values: 5 10 15 20 20 25 30 30 40 50: index 7 and 9.
    EXPECT_DOUBLE_EQ(graph.OverallCP1(), 30);
    EXPECT_DOUBLE_EQ(graph.OverallCP2(), 50);
    EXPECT_DOUBLE_EQ(graph.AxisMax(), 50);
    EXPECT_DOUBLE_EQ(graph.AxisMin(), 0); // the axis always includes 0
    EXPECT_DOUBLE_EQ(graph.AxisStepValue(), 10);
}

TEST(StatisticsGraph, PrecipitationIsGraphedByYearlyTotals)
{
    auto run = graphfixture::MakeRun();
    CGraphOptions o = TemperatureOptions();
    o.variable = kPrecipitationVariable;
    CStatisticsGraph graph(run, o);
    graph.ComputeStatistics();
    // 2001's 15 days of 0.1 make a total of 1.5; 2002's three days are below the minimum count.
    const CPeriodBin* total = graph.PeriodBin(0);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->GetCount(), 1);
    EXPECT_NEAR(total->GetMean(), 1.5, 1e-9);
    EXPECT_NEAR(graph.AxisMax(), 3.0, 1e-9); // 15 x 0.2 in period 1
    EXPECT_NEAR(graph.AxisStepValue(), 0.5, 1e-9);
    EXPECT_EQ(graph.ValueReadout(300, 600), "1.29"); // 3 x (480 - 300) / 420
}

TEST(StatisticsGraph, AllZeroValuesGiveTheSmallestAxis)
{
    auto a = std::make_shared<CClimAnalysis>(nullptr);
    a->PrepareResults({3}, graphfixture::SummerWorkingSet());
    a->AddResultValue(3, 0, 2001, 0.0);
    a->CloseResults();
    CGraphOptions o = TemperatureOptions();
    o.variable = 3;
    CStatisticsGraph graph(std::make_shared<CGraphRun>(a), o);
    graph.ComputeStatistics();
    EXPECT_DOUBLE_EQ(graph.AxisMax(), 0.1);
    EXPECT_DOUBLE_EQ(graph.AxisStepValue(), 0.01);
    RecordingCanvas canvas;
    graph.Draw(canvas, kRect);
    EXPECT_TRUE(canvas.FindText("0.10 "));
}

TEST(StatisticsGraph, BarsAxisAndLabels)
{
    platform::ScopedHeadless headless;
    auto run = graphfixture::MakeRun();
    CGraphOptions o = TemperatureOptions();
    o.rangeTics = 1;
    o.cpTics = 1;
    o.horizontalLines = 1;
    CStatisticsGraph graph(run, o);
    graph.ComputeStatistics();
    RecordingCanvas canvas;
    graph.Draw(canvas, kRect);
    const auto& ops = canvas.Ops();

    // Axes.
    const auto lines = canvas.OpsOf(DrawOp::Kind::Lines);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].points, (std::vector<Point>{{X0, Y0}, {X0, Y1}, {X1, Y1}}));
    EXPECT_EQ(lines[1].pen.width, 2);

    // Value axis: ticks and labels every 10 from 0 to 50, right-aligned at X0 - 10.
    for (int i = 0; i <= 5; ++i)
    {
        const int y = Y1 - static_cast<int>(i * 10.0 / 50.0 * PH);
        char label[16];
        std::snprintf(label, sizeof label, "%5.0f ", i * 10.0);
        const auto text = canvas.FindText(label);
        ASSERT_TRUE(text) << label;
        EXPECT_EQ(text->points[0], (Point{X0 - 10, y}));
        EXPECT_EQ(text->align, (TextAlign{HAlign::Right, VAlign::Baseline}));
        EXPECT_TRUE(HasLine(ops, {X0 - 10, y}, {X0, y}));
        EXPECT_TRUE(HasLine(ops, {X0, y}, {X1, y})); // horizontal grid line
    }
    EXPECT_FALSE(canvas.FindText("   60 "));

    // Four periods: bar width PW / 5 = 138, gap 138 / 4 = 34.
    EXPECT_EQ(graph.BarWidth(), 138);
    EXPECT_EQ(graph.BarGap(), 34);
    const auto bars = canvas.OpsOf(DrawOp::Kind::Rectangle);
    ASSERT_EQ(bars.size(), 1u + 3u); // the background and three periods with values
    // Period 0: mean 30, sample deviation sqrt(250).
    const double sd = std::sqrt(250.0);
    EXPECT_EQ(bars[1].rect, (Rect{134, MapY(30 + sd), 272, MapY(30 - sd)}));
    EXPECT_EQ(bars[1].brush.colour, Rgb(221, 221, 221));
    EXPECT_TRUE(HasLine(ops, {134, MapY(30)}, {272, MapY(30)})); // the mean
    EXPECT_TRUE(HasLine(ops, {134, MapY(45)}, {272, MapY(45)})); // range tics at the
    EXPECT_TRUE(HasLine(ops, {134, MapY(15)}, {272, MapY(15)})); // yearly mean extremes
    EXPECT_TRUE(HasLine(ops, {203, MapY(45)}, {203, MapY(15)}));
    EXPECT_TRUE(HasLine(ops, {134, MapY(40)}, {272, MapY(40)})); // CP1 tick
    // Period 3's bar lies at xl = 100 + 34 + 3 x 172.
    EXPECT_EQ(bars[3].rect.left, 650);

    // Overall percentile lines: CP1 (30) in its colour, labelled "75%".
    EXPECT_TRUE(HasLine(ops, {X0, MapY(30)}, {X1, MapY(30)}));
    const auto cp1Label = canvas.FindText("75%");
    ASSERT_TRUE(cp1Label);
    EXPECT_EQ(cp1Label->points[0], (Point{X0 + 1, MapY(30) - 1}));
    EXPECT_EQ(cp1Label->textColour, Rgb(255, 0, 0));
    EXPECT_TRUE(canvas.FindText("90%"));

    // Period labels under long ticks, every second one lowered by the height of "M" (20).
    const int tickEnd = Y1 + (600 - Y1) / 10;
    const std::pair<const char*, Point> labels[] = {{"6/1", {134, tickEnd}},
                                                    {"6/16", {306, tickEnd + 20}},
                                                    {"7/1", {478, tickEnd}},
                                                    {"7/16", {650, tickEnd + 20}}};
    for (const auto& [text, at] : labels)
    {
        const auto label = canvas.FindText(text);
        ASSERT_TRUE(label) << text;
        EXPECT_EQ(label->points[0], at) << text;
    }

    // Titles and captions.
    EXPECT_EQ(canvas.FindText("TEST01-Golden Ridge")->points[0], (Point{X0 + PW / 2, 31}));
    EXPECT_EQ(canvas.FindText("2001 - 2003")->points[0], (Point{X0 + PW / 2, 5 * (60 / 6) + 4}));
    EXPECT_TRUE(canvas.FindText("15 Day Periods"));
    const auto caption = canvas.FindText("Temperature");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->font.angle, 90.0);
    EXPECT_EQ(caption->points[0], (Point{33, (Y0 + Y1) / 2}));
    EXPECT_EQ(canvas.FindText("10 Wx Observations")->points[0], (Point{X1, Y1 + 100}));
}

TEST(StatisticsGraph, LineAtAverageBreaksAtEmptyPeriods)
{
    auto run = graphfixture::MakeRun();
    CGraphOptions o = TemperatureOptions();
    o.statisticalBars = false;
    o.averageWidth = 3;
    o.averageColour = 0x00FF00;
    o.maxLine = 1;
    o.maxColour = 0x0000FF;
    CStatisticsGraph graph(run, o);
    graph.ComputeStatistics();
    RecordingCanvas canvas;
    graph.Draw(canvas, kRect);
    // Points PW / 3 = 230 apart: 100, 330, 560, 790.
    std::vector<DrawOp> average;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Line))
        if (op.pen.width == 3 && op.pen.colour == Rgb(0, 255, 0) && op.points[0].x >= X0)
            average.push_back(op);
    ASSERT_EQ(average.size(), 1u); // period 2 is empty: no line into or out of it
    EXPECT_EQ(average[0].points, (std::vector<Point>{{100, MapY(30)}, {330, MapY(25)}}));
    // The highest-mean line follows the same break rule.
    EXPECT_TRUE(HasLine(canvas.Ops(), {100, MapY(45)}, {330, MapY(30)}));
    // Legend: "Avg" and "Max" in rows of (600 - 480) / 5 = 24 from 480 + ((6 - 2) / 2) x 24.
    EXPECT_EQ(canvas.FindText("Avg")->points[0], (Point{X0 / 3 + 2, 528}));
    EXPECT_EQ(canvas.FindText("Max")->points[0], (Point{X0 / 3 + 2, 552}));
    EXPECT_FALSE(canvas.FindText("Min"));
    EXPECT_EQ(canvas.OpsOf(DrawOp::Kind::Rectangle).size(), 1u); // no bars
    EXPECT_EQ(graph.PeriodReadout(330, 800), "6/16 - 6/30");
}

TEST(StatisticsGraph, OverlayWithFireDayMarkers)
{
    auto run = graphfixture::MakeRun();
    run->overlays[0] = OverlaySlot{2003, 0x0000FF, 2, 0};
    run->overlays[1] = OverlaySlot{1990, 0x00FF00, 1, 0}; // outside the run: not drawn
    CGraphOptions o = TemperatureOptions();
    o.fireDays = 1;
    o.largeFireDays = 1;
    o.largeFireAcres = 50;
    o.multiFireDays = 1;
    o.multiFireCount = 2;
    CStatisticsGraph graph(run, o);
    graph.ComputeStatistics();
    RecordingCanvas canvas;
    graph.Draw(canvas, kRect);

    // The overlay path runs through the 2003 means at the bar centres, skipping period 2.
    const auto strokes = canvas.OpsOf(DrawOp::Kind::StrokePath);
    ASSERT_EQ(strokes.size(), 2u); // the line and its legend sample
    ASSERT_EQ(strokes[0].path.figures.size(), 1u);
    EXPECT_EQ(strokes[0].path.figures[0].points,
              (std::vector<Point>{{186, MapY(45)}, {358, MapY(30)}, {702, MapY(25)}}));
    EXPECT_EQ(strokes[0].pen.colour, Rgb(255, 0, 0));
    EXPECT_EQ(strokes[0].pen.width, 2);
    EXPECT_EQ(strokes[0].pen.cap, LineCap::Round);

    // Period 0 is a large- and multiple-fire day: two triangles, no circle; period 1 a fire
    // day: a circle. Small font: "M" is 10 x 20, so hw 3, hh 10, r 1.
    const auto triangles = canvas.OpsOf(DrawOp::Kind::Polygon);
    ASSERT_GE(triangles.size(), 2u);
    const int y = MapY(45);
    EXPECT_EQ(triangles[0].points, (std::vector<Point>{{186, y + 10}, {183, y}, {189, y}}));
    EXPECT_EQ(triangles[1].points, (std::vector<Point>{{186, y - 10}, {183, y}, {189, y}}));
    EXPECT_EQ(triangles[0].brush.colour, Rgb(255, 0, 0));
    const auto circles = canvas.OpsOf(DrawOp::Kind::Ellipse);
    ASSERT_GE(circles.size(), 1u);
    EXPECT_EQ(circles[0].rect, (Rect{357, MapY(30) - 1, 359, MapY(30) + 1}));

    // Legend: markers 3 (two triangles and a circle), large-fire days 1, multiple-fire days 1.
    const auto legend = canvas.FindText("2003 (3/1/1)");
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->points[0], (Point{X0 + 2 + PW / 20, Y1 + 3 * 20 + 10}));
    EXPECT_FALSE(canvas.FindText("1990"));
    EXPECT_TRUE(canvas.FindText("Fire Day"));
    EXPECT_TRUE(canvas.FindText("Large Fire Day (50+)"));
    EXPECT_TRUE(canvas.FindText("Multi Fire Day (2+)"));
}

TEST(StatisticsGraph, PrintingScalesLineWidthsOnlyAboveScreenResolution)
{
    auto run = graphfixture::MakeRun();
    run->overlays[0] = OverlaySlot{2002, 0, 2, 0};
    CGraphOptions o = TemperatureOptions();
    o.statisticalBars = false;
    o.averageWidth = 2;
    for (double scale : {6.25, 0.5})
    {
        CStatisticsGraph graph(run, o);
        graph.ComputeStatistics();
        RecordingCanvas page({6600, 5100}, true, scale);
        graph.Draw(page, {});
        const int expected = scale > 1.0 ? 12 : 2; // trunc(2 x 6.25)
        EXPECT_EQ(page.OpsOf(DrawOp::Kind::StrokePath).at(0).pen.width, expected) << scale;
        // The page is the whole printable area.
        EXPECT_EQ(page.OpsOf(DrawOp::Kind::Rectangle).at(0).rect, (Rect{0, 0, 6600, 5100}));
    }
}

TEST(StatisticsGraph, AVariableNotFoundGraphsNothing)
{
    // A short name that matches no variable gives no slot: the graph must not fall back to
    // variable 0 (temperature).
    auto run = graphfixture::MakeRun();
    CGraphOptions o = TemperatureOptions();
    o.variable = run->Analysis().FindVariableSlot("NoSuchVar");
    ASSERT_EQ(o.variable, kNoVariableSlot);
    CStatisticsGraph graph(run, o);
    graph.ComputeStatistics();
    RecordingCanvas canvas;
    graph.Draw(canvas, kRect);
    EXPECT_EQ(canvas.OpsOf(DrawOp::Kind::Rectangle).size(), 1u);
    EXPECT_TRUE(canvas.FindText("0 Wx Observations"));
    EXPECT_FALSE(canvas.FindText("2001 - 2003"));
}

TEST(StatisticsGraph, AuxiliaryRunOfAnotherPeriodCountIsReadWithinItsBins)
{
    auto main = graphfixture::MakeAnalysis();
    // The auxiliary run over 1995..2003 cut into 30-day periods: fewer periods than the main run.
    auto aux = std::make_shared<CClimAnalysis>(nullptr);
    aux->PrepareResults({0, 8}, graphfixture::SummerWorkingSet(1995, 2003, "30"));
    ASSERT_LT(aux->GetPeriodCount(), main->GetPeriodCount());
    for (int p = 0; p < aux->GetPeriodCount(); ++p)
    {
        aux->AddResultValue(0, p, 1996, 70.0 + p);
        for (int d = 0; d < 30; ++d)
            aux->AddResultValue(8, p, 1996, 0.3);
    }
    aux->CloseResults();
    auto run = std::make_shared<CGraphRun>(main, aux);
    run->overlays[0] = OverlaySlot{1996, 0, 1, 0};
    for (int variable : {0, kPrecipitationVariable})
    {
        CGraphOptions o = TemperatureOptions();
        o.variable = variable;
        CStatisticsGraph graph(run, o);
        graph.ComputeStatistics();
        RecordingCanvas canvas;
        graph.Draw(canvas, kRect);
        const auto strokes = canvas.OpsOf(DrawOp::Kind::StrokePath);
        ASSERT_FALSE(strokes.empty()) << variable;
        EXPECT_EQ(strokes[0].path.figures.at(0).points.size(),
                  static_cast<std::size_t>(aux->GetPeriodCount()));
    }
    // The auxiliary values widen the axis.
    CStatisticsGraph graph(run, TemperatureOptions());
    graph.ComputeStatistics();
    EXPECT_GE(graph.AxisMax(), 70.0);
}

// A drought index over a year of one-day periods, as a 640 x 480 image and a printed page:
// every day has two years near the top and one dry year (800, 790, 0), so that the mean plus
// one deviation (1007) lies above every value, and the 90th and 97th percentiles are equal.
TEST(StatisticsGraph, DroughtIndexBarsStayInTheirFrameAcrossTheWholePlot)
{
    ClimWorkingSet ws = graphfixture::SummerWorkingSet(2001, 2003, "1");
    ws.startMonth = "January";
    ws.endMonth = "December";
    auto analysis = std::make_shared<CClimAnalysis>(nullptr);
    const int kbdi = 13;
    analysis->PrepareResults({kbdi}, ws);
    const int n = analysis->GetPeriodCount();
    ASSERT_GE(n, 365);
    for (int p = 0; p < n; ++p)
        for (const auto& [year, value] : {std::pair{2001, 800.0}, {2002, 790.0}, {2003, 0.0}})
            analysis->AddResultValue(kbdi, p, year, value);
    analysis->CloseResults();
    auto run = std::make_shared<CGraphRun>(analysis);
    run->title = "045421-TANBARK";
    run->periodLength = 1;
    CGraphOptions o;
    o.variable = kbdi;
    o.variableName = "Keetch-Byram Drought Index";
    o.cp1 = 0.90;
    o.cp2 = 0.97;
    o.rangeTics = 1;
    o.cpTics = 1;

    struct Case
    {
        const char* name;
        Rect rect;
        RecordingCanvas canvas;
    };
    Case cases[] = {{"image", {0, 0, 640, 480}, RecordingCanvas({640, 480})},
                    {"page", {0, 0, 3300, 2550}, RecordingCanvas({3300, 2550}, true, 3.125)}};
    for (Case& c : cases)
    {
        CStatisticsGraph graph(run, o);
        graph.ComputeStatistics();
        graph.Draw(c.canvas, c.rect);
        const PlotLayout l = PlotLayout::Of(c.rect, 8);
        const auto& ops = c.canvas.Ops();
        EXPECT_EQ(canvasboxes::Outside(ops, c.rect), std::vector<std::string>{}) << c.name;
        // The two title lines stand a cell apart, so their cells touch (the layout's, as the
        // window draws it); no other text touches another.
        EXPECT_EQ(canvasboxes::OverlappingTexts(ops),
                  std::vector<std::string>{"\"045421-TANBARK\" and \"2001 - 2003\""})
            << c.name;
        // The bars stand inside the plot, over its whole width.
        std::vector<Rect> bars;
        for (const DrawOp& op : c.canvas.OpsOf(DrawOp::Kind::Rectangle))
            if (op.brush.colour == Rgb(221, 221, 221))
                bars.push_back(op.rect);
        ASSERT_EQ(bars.size(), static_cast<std::size_t>(n)) << c.name;
        for (const Rect& bar : bars)
            ASSERT_TRUE(canvasboxes::Inside(bar, {l.x0, l.y0, l.x1, l.y1}))
                << c.name << ": bar " << bar.left << "," << bar.top << " - " << bar.right << ","
                << bar.bottom << " outside the plot " << l.x0 << "," << l.y0 << " - " << l.x1
                << "," << l.y1;
        EXPECT_EQ(bars.front().left, l.x0) << c.name;
        EXPECT_EQ(bars.back().right, l.x1) << c.name;
        // The axis reaches the bars' top (mean + SD = 530 + 459.2), its labels with it.
        EXPECT_GE(graph.AxisMax(), 989.0) << c.name;
        EXPECT_TRUE(c.canvas.FindText("  900 ")) << c.name;
        // The readout follows the bars: the last pixel of the plot is the last day.
        EXPECT_EQ(graph.PeriodReadout(l.x1 - 1, c.rect.Width()), "12/31 - 12/31") << c.name;
    }
}

// In a narrow pane beside the percentile view the small font is narrowed to the pane's width and
// its rows are lower than the room under the axis gives them: the model, count and stamp lines
// rose into the period labels ("Model: 7G2P2" over "12/1") and so did an overlay's legend
// ("2002 (0)" over "2/1"). A year of one-day periods, bars and line, at narrow sizes: no text
// under the axis covers a period label.
TEST(StatisticsGraph, RowsUnderTheAxisStayClearOfThePeriodLabelsInANarrowPane)
{
    ClimWorkingSet ws = graphfixture::SummerWorkingSet(2001, 2003, "1");
    ws.startMonth = "January";
    ws.endMonth = "December";
    auto analysis = std::make_shared<CClimAnalysis>(nullptr);
    const int erc = 12;
    analysis->PrepareResults({erc}, ws);
    for (int p = 0; p < analysis->GetPeriodCount(); ++p)
        for (const auto& [year, value] :
             {std::pair{2001, 80.0 + p % 7}, {2002, 79.0}, {2003, 10.0}})
            analysis->AddResultValue(erc, p, year, value);
    analysis->CloseResults();
    auto run = std::make_shared<CGraphRun>(analysis);
    run->title = "045421-TANBARK";
    run->periodLength = 1;
    run->modelText = "7G2P2";
    run->overlays[0] = OverlaySlot{2002, 0x0000FF, 2, 0};
    const Size sizes[] = {{160, 300}, {200, 480}, {250, 600}, {300, 600}, {250, 800}};
    for (const bool bars : {true, false})
        for (const Size size : sizes)
        {
            SCOPED_TRACE(std::string(bars ? "bars " : "line ") + std::to_string(size.width) +
                         " x " + std::to_string(size.height));
            CGraphOptions o;
            o.variable = erc;
            o.variableName = "Energy Release Component";
            o.optionType = 1;
            o.statisticalBars = bars;
            o.fireDays = 1;
            CStatisticsGraph graph(run, o);
            graph.ComputeStatistics();
            RecordingCanvas canvas(size);
            canvas.SetNarrowedCells(true);
            graph.Draw(canvas, {0, 0, size.width, size.height});
            const int y1 = PlotLayout::Of({0, 0, size.width, size.height}, 8).y1;
            std::vector<DrawOp> labels;
            std::vector<DrawOp> rows;
            for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Text))
            {
                if (op.points[0].y <= y1 || op.font.angle != 0.0)
                    continue;
                const bool label = op.text.find('/') != std::string::npos &&
                                   op.text.find_first_not_of("0123456789/") == std::string::npos;
                (label ? labels : rows).push_back(op);
            }
            ASSERT_EQ(labels.size(), 12u);
            EXPECT_TRUE(canvas.FindText("Model: 7G2P2"));
            EXPECT_TRUE(canvas.FindText("2002 (0)"));
            for (const DrawOp& row : rows)
                for (const DrawOp& label : labels)
                    EXPECT_FALSE(canvasboxes::Overlap(canvasboxes::TextBox(row),
                                                      canvasboxes::TextBox(label)))
                        << '"' << row.text << "\" (" << canvasboxes::Where(row) << ") covers \""
                        << label.text << "\" (" << canvasboxes::Where(label) << ")";
        }
}

TEST(StatisticsGraph, Readouts)
{
    auto run = graphfixture::MakeRun();
    CStatisticsGraph graph(run, TemperatureOptions());
    graph.ComputeStatistics();
    RecordingCanvas canvas;
    graph.Draw(canvas, kRect);
    // Bars 172 pixels apart from X0 = 100.
    EXPECT_EQ(graph.PeriodReadout(99, 800), "NA");
    EXPECT_EQ(graph.PeriodReadout(100, 800), "6/1 - 6/15");
    EXPECT_EQ(graph.PeriodReadout(272, 800), "6/16 - 6/30");
    EXPECT_EQ(graph.PeriodReadout(789, 800), "7/16 - 7/31"); // past the last bar: the last period
    EXPECT_EQ(graph.PeriodReadout(791, 800), "NA");
    // Values: 0 at y 480, 50 at y 60.
    EXPECT_EQ(graph.ValueReadout(480, 600), "0");
    EXPECT_EQ(graph.ValueReadout(60, 600), "50");
    EXPECT_EQ(graph.ValueReadout(270, 600), "25");
    EXPECT_EQ(graph.ValueReadout(481, 600), "NA");
    EXPECT_EQ(graph.ValueReadout(59, 600), "NA");
    EXPECT_EQ(graph.PeriodReadout(300, 0), "NA");
}

namespace
{

// The percentile graph of the fixture's temperature with critical percentiles 75 and 90.
PercentileOptions TemperatureAt75And90()
{
    PercentileOptions o;
    o.variable = 0;
    o.variableName = "Temperature";
    o.cp1 = 0.75;
    o.cp2 = 0.9;
    return o;
}

} // namespace

TEST(PercentileGraph, CurveAndCriticalPercentiles)
{
    auto run = graphfixture::MakeRun();
    CPercentileGraph graph(run, TemperatureAt75And90());
    graph.Gather();
    EXPECT_EQ(graph.Values().GetCount(), 10);
    EXPECT_DOUBLE_EQ(graph.AxisMax(), 50);
    EXPECT_DOUBLE_EQ(graph.AxisMin(), 0);
    RecordingCanvas canvas;
    graph.Draw(canvas, kRect);
    // Layout with a left margin of a tenth: X0 80, X1 792, Y0 60, Y1 480.
    const int px0 = 80, px1 = 792, pw = 712;
    // CP1: the value 30, horizontal at trunc(480 - 0.75 x 420 + 1) = 166; its percent rank is
    // 7 / 10 (the index of the last value not above 30).
    const int x30 = px0 + static_cast<int>(30.0 / 50.0 * pw);
    EXPECT_TRUE(HasLine(canvas.Ops(), {px0, 166}, {x30, 166}));
    EXPECT_TRUE(HasLine(canvas.Ops(), {x30, static_cast<int>(480 - 0.7 * 420 + 1)}, {x30, 480}));
    // The curve: 51 steps from 0 to 50, the last at full height.
    std::vector<DrawOp> curve;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Line))
        if (op.pen.colour == Rgb(0, 153, 0))
            curve.push_back(op);
    ASSERT_EQ(curve.size(), 51u);
    EXPECT_EQ(curve.front().points[0], (Point{px0, 480}));
    EXPECT_EQ(curve.back().points[1], (Point{px1, 60}));
    // Percentage labels 10 .. 100, no 0.
    EXPECT_TRUE(canvas.FindText("100"));
    EXPECT_FALSE(canvas.FindText("0"));
    EXPECT_TRUE(canvas.FindText("Percentile"));
    const auto count = canvas.FindText("10 Wx Observations");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->points[0].x + 18 * count->font.width, px1); // ends at x1
    // Readouts.
    EXPECT_EQ(graph.ValueReadout(80, 800), "0");
    EXPECT_EQ(graph.ValueReadout(792, 800), "50");
    EXPECT_EQ(graph.ValueReadout(79, 800), "NA");
    EXPECT_EQ(graph.PercentReadout(270, 600), "50");
    EXPECT_EQ(graph.PercentReadout(490, 600), "NA");
}

TEST(PercentileGraph, ValueLabelsStayInsideTheFrame)
{
    // The last value label falls on the plot's right end, a hundredth of the width from the
    // frame: centred there, "   50 " would run past the frame and lose its last digit.
    auto run = graphfixture::MakeRun();
    CPercentileGraph graph(run, TemperatureAt75And90());
    graph.Gather();
    RecordingCanvas canvas;
    graph.Draw(canvas, kRect);
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Text))
    {
        const int charWidth = op.font.width > 0 ? op.font.width : std::max(1, op.font.height / 2);
        const TextExtent extent{static_cast<int>(op.text.size()) * charWidth, op.font.height,
                                op.font.height / 5};
        const Point at = TextTopLeft(op.points[0], extent, op.align, op.font.angle);
        if (op.font.angle != 0.0)
            continue;
        EXPECT_GE(at.x, kRect.left) << '"' << op.text << '"';
        EXPECT_LE(at.x + extent.width, kRect.right - 1) << '"' << op.text << '"';
    }
    // The label is still there, its tick still at the plot's end.
    EXPECT_TRUE(canvas.FindText("   50 "));
    EXPECT_TRUE(HasLine(canvas.Ops(), {792, 480}, {792, 480 + 120 / 10}));
}

TEST(PercentileGraph, EqualValuesKeepARange)
{
    // Every value -5: without a guard the axis would span nothing and every position divide
    // by zero.
    auto a = std::make_shared<CClimAnalysis>(nullptr);
    a->PrepareResults({3}, graphfixture::SummerWorkingSet());
    for (int i = 0; i < 4; ++i)
        a->AddResultValue(3, 0, 2001, -5.0);
    a->CloseResults();
    PercentileOptions o;
    o.variable = 3;
    o.cp1 = 0.5;
    o.cp2 = 0.9;
    CPercentileGraph graph(std::make_shared<CGraphRun>(a), o);
    graph.Gather();
    EXPECT_GT(graph.AxisMax(), graph.AxisMin());
    RecordingCanvas canvas;
    graph.Draw(canvas, kRect);
    for (const DrawOp& op : canvas.Ops())
        for (const Point& p : op.points)
        {
            EXPECT_GE(p.x, -1000);
            EXPECT_LE(p.x, 2000);
        }
    // No values at all: an empty distribution still draws its axes and a count of 0.
    PercentileOptions none = o;
    none.variable = 5;
    CPercentileGraph empty(std::make_shared<CGraphRun>(a), none);
    RecordingCanvas canvas2;
    empty.Draw(canvas2, kRect);
    EXPECT_TRUE(canvas2.FindText("0 Wx Observations"));
    EXPECT_DOUBLE_EQ(empty.AxisMax(), 1.0);
}

// The fire-day markers of an overlay count the fires of every cause the user chose, human
// causes included, on a climatology that no fire analysis gave a cause mask: TANBARK's ERC of
// 2009 and 1997 on one-day periods, each legend checked against the stored fire rows counted by
// SQL (days with a fire of the cause and an observation to put the marker on; large: a fire of
// 1000 acres or more).
TEST(StatisticsGraph, OverlayFireDaysCountTheChosenCausesOfTheStoredFires)
{
    platform::ScopedHeadless headless;
    const std::filesystem::path folder = wxtest::CopyDemoDatabase("corvath_overlay_fires_");
    ASSERT_FALSE(folder.empty());
    CDatabase db;
    db.Open(folder / "Demo.cvr");
    const auto count = [&db](int year, const std::string& cause, double acres)
    {
        CStatement s = db.Prepare(
            "SELECT count(DISTINCT substr(f.[Discovery], 1, 10)) FROM [Fire] f JOIN "
            "[cvrFireAssociations] a ON a.[SIG/Station] = '045421' AND a.[AgencyID] = "
            "f.[AgencyID] AND a.[RegionID] = f.[RegionID] AND a.[UnitID] = f.[UnitID] WHERE "
            "substr(f.[Discovery], 1, 4) = ?1 AND f.[TotalAcres] >= ?2 AND " + cause +
            " AND EXISTS (SELECT 1 FROM [WXObs] w WHERE w.[StationID] = '045421' AND "
            "w.[DailyObs] = 1 AND w.[Temp] IS NOT NULL AND w.[RH] IS NOT NULL AND "
            "substr(w.[ObsDate], 1, 10) = substr(f.[Discovery], 1, 10))");
        s.Bind(1, std::to_string(year));
        s.Bind(2, acres);
        EXPECT_TRUE(s.Step());
        return sqlite3_column_int(s.get(), 0);
    };
    for (int year : {2009, 1997})
    {
        ClimWorkingSet ws;
        ws.key = "045421";
        ws.startYear = ws.endYear = year;
        ws.periodLength = "1";
        auto analysis = std::make_shared<CClimAnalysis>(&db);
        ASSERT_EQ(analysis->Run({12}, ws), kClimDone);
        auto run = std::make_shared<CGraphRun>(analysis);
        run->title = "045421-TANBARK";
        run->periodLength = 1;
        run->overlays[0] = OverlaySlot{year, 0x0000FF, 1, 0};
        for (int cause : {0, 2})
        {
            CGraphOptions o;
            o.variable = 12;
            o.variableName = "Energy Release Component";
            o.fireDays = 1;
            o.largeFireDays = 1;
            o.largeFireAcres = 1000;
            o.cause = cause;
            CStatisticsGraph graph(run, o);
            graph.ComputeStatistics();
            RecordingCanvas canvas;
            graph.Draw(canvas, kRect);
            const std::string which = cause == 2 ? "f.[StatisticalCause] <> 1" : "1 = 1";
            const std::string legend = std::to_string(year) + " (" +
                                       std::to_string(count(year, which, 0.0)) + "/" +
                                       std::to_string(count(year, which, 1000.0)) + ")";
            EXPECT_TRUE(canvas.FindText(legend)) << legend << " cause " << cause;
        }
    }
    db.Close();
    std::filesystem::remove_all(folder);
}
