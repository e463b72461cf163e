// Axis steps and the geometry of the fire summary's charts, checked on a recording canvas.
#include "fires/AxisStep.h"
#include "fires/FireSummary.h"
#include "fires/FireSummaryChart.h"
#include "graphs/RecordingCanvas.h"
#include "tests/support/canvas_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>

using graphs::DrawOp;

TEST(FireAxisStep, ChooseAxisStepTable)
{
    const std::pair<double, double> cases[] = {
        {0.1, 0.01}, {0.15, 0.05}, {0.59, 0.05}, {1.0, 0.1},   {2.0, 0.25},   {4.9, 0.5},
        {9.5, 1},    {10, 2},      {49, 5},      {99, 10},     {240, 20},     {499, 50},
        {999, 100},  {2400, 200},  {4999, 500},  {9999, 1000}, {12345, 1000}, {99999, 9000}};
    for (const auto& [range, step] : cases)
        EXPECT_DOUBLE_EQ(step, fires::ChooseAxisStep(range)) << range;
}

TEST(FireAxisStep, SummaryStepsAndYearLabels)
{
    EXPECT_DOUBLE_EQ(1.75, fires::SummaryAxisStep(7)); // the fires axis truncates it to 1
    EXPECT_DOUBLE_EQ(500, fires::SummaryAxisStep(2000));
    EXPECT_DOUBLE_EQ(2.325, fires::SummaryAxisStep(9.3));
    EXPECT_DOUBLE_EQ(1, fires::SummaryAxisStep(0));
    EXPECT_DOUBLE_EQ(1, fires::SummaryAxisStep(2));
    const std::pair<int, int> steps[] = {{1, 1},  {5, 1},  {6, 2}, {10, 2},
                                         {20, 4}, {40, 5}, {41, 9}};
    for (const auto& [years, step] : steps)
        EXPECT_EQ(step, fires::YearLabelStep(years)) << years;
}

namespace
{
void OneYear(CFireSummary& s)
{
    s.m_nFirstYear = 2000;
    s.m_nYears = 1;
    s.m_pFiresByYear = {7, 7};
    s.m_pAcresByYear = {9.3, 9.3};
    s.m_nFiresByMonth[6] = 7;
    s.m_nFiresByMonth[12] = 7;
    s.m_nSizeClass[1] = 7;
    s.m_nSizeClass[7] = 7;
    s.m_nFiresPerDay[0] = 7;
    s.m_nFireDays = 7;
    s.m_pAssociationNames = {"Unit 1"};
}

std::vector<std::string> Texts(const graphs::RecordingCanvas& canvas)
{
    std::vector<std::string> out;
    for (const DrawOp& op : canvas.Ops())
        if (op.kind == DrawOp::Kind::Text)
            out.push_back(op.text);
    return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}
} // namespace

// One year of 7 fires and 9.3 acres in an 800 x 600 image: the year's bars share the width
// in thirds, the acres axis is labelled 0, 2, 5, 7 and 9, the fires axis every fire, and a
// summary without causes draws no cause bar.
TEST(SummaryChart, OneYearGeometry)
{
    CFireSummary s;
    OneYear(s);
    const fires::SummaryScales scales = fires::ComputeScales(s);
    EXPECT_EQ(1.0, scales.fireStep);
    graphs::RecordingCanvas canvas({800, 600});
    fires::DrawFireSummary(canvas, {0, 0, 800, 600}, s, scales);

    // P1: w = 533, h = 360; xa = 71, xb = 462, yb = 293, yt = 67; u = (462 - 71) / 3 = 130.
    std::vector<graphs::Rect> red;
    for (const DrawOp& op : canvas.Ops())
        if (op.kind == DrawOp::Kind::Rectangle &&
            op.brush == graphs::Brush::Solid(graphs::Rgb(200, 0, 0)))
            red.push_back(op.rect);
    ASSERT_FALSE(red.empty());
    EXPECT_EQ((graphs::Rect{71 + 130, 67, 71 + 260, 293}), red.front());
    const auto texts = Texts(canvas);
    for (const char* label : {"0 ", "2 ", "5 ", "7 ", "9 "})
        EXPECT_TRUE(Has(texts, label)) << label;
    EXPECT_TRUE(Has(texts, "2000"));
    EXPECT_TRUE(Has(texts, "Fires (7)"));
    EXPECT_TRUE(Has(texts, "Acres (9)"));
    EXPECT_TRUE(Has(texts, "Fires/F-Day(F-Days=7)"));
    EXPECT_TRUE(Has(texts, "Unit 1"));
    // The year label is centred on the tick between the year's two bars.
    for (const DrawOp& op : canvas.Ops())
    {
        if (op.kind == DrawOp::Kind::Text && op.text == "2000")
        {
            EXPECT_EQ(71 + 2 * 130, op.points.front().x);
        }
    }
    // Bars: one year (fires), July, size class B and one fire per day; no cause bars.
    EXPECT_EQ(4u, red.size());
    // The tall bars' counts start below the panel's top edge (the label fits inside the panel).
    int counts = 0;
    for (const DrawOp& op : canvas.Ops())
        if (op.kind == DrawOp::Kind::Text && op.text == "7" && op.font.angle == 90.0)
        {
            ++counts;
            EXPECT_GE(op.points.front().y - canvas.GetTextExtent("7").width, 0);
        }
    EXPECT_EQ(3, counts);
}

TEST(SummaryChart, PrintingUsesTheWholePageAndEmptyRectDrawsNothing)
{
    CFireSummary s;
    OneYear(s);
    const auto scales = fires::ComputeScales(s);
    graphs::RecordingCanvas printer({2000, 1500}, true);
    fires::DrawFireSummary(printer, {0, 0, 100, 100}, s, scales);
    ASSERT_FALSE(printer.Ops().empty());
    EXPECT_EQ((graphs::Rect{0, 0, 1333, 900}), printer.Ops().front().rect);
    graphs::RecordingCanvas screen;
    fires::DrawFireSummary(screen, {10, 10, 10, 50}, s, scales);
    EXPECT_TRUE(screen.Ops().empty());
}

// Thirty years whose largest (2008) has 33 fires and 12,345 acres, under the names of two units:
// both axes end at a labelled step above the tallest bar, every mark stays inside the chart, the
// units' names stand clear of the frame's top edge, and no text covers another (the legend's two
// lines, the counts over narrow bars), in the window, the saved image and on paper.
TEST(SummaryChart, TallestBarsStandUnderTheirAxesTops)
{
    CFireSummary s;
    s.m_nFirstYear = 1990;
    s.m_nYears = 30;
    s.m_pFiresByYear.assign(31, 0);
    s.m_pAcresByYear.assign(31, 0.0);
    for (int i = 0; i < 30; ++i)
    {
        s.m_pFiresByYear[i] = 5 + (i * 7) % 23;
        s.m_pAcresByYear[i] = 100.0 + (i * 977) % 6000;
    }
    s.m_pFiresByYear[18] = 33;
    s.m_pAcresByYear[18] = 12345.0;
    for (int m = 0; m < 12; ++m)
        s.m_nFiresByMonth[m] = m == 6 ? 120 : 10 + m;
    s.m_nFiresByMonth[12] = 120 + 11 * 10 + 55;
    s.m_nSizeClass[0] = 200;
    s.m_nSizeClass[1] = 60;
    s.m_nSizeClass[7] = 260;
    s.m_nCauseClass[0] = 90;
    s.m_nCauseClass[8] = 30;
    s.m_nCauseClass[9] = 120;
    s.m_nFiresPerDay[0] = 150;
    s.m_nFiresPerDay[9] = 2;
    s.m_nFireDays = 152;
    s.m_pAssociationNames = {"Angeles National Forest", "Los Padres National Forest"};
    const fires::SummaryScales scales = fires::ComputeScales(s);
    EXPECT_EQ(33, scales.maxFires);
    EXPECT_DOUBLE_EQ(40, scales.fireAxis);     // steps of 8
    EXPECT_DOUBLE_EQ(15000, scales.acresAxis); // steps of 3000

    for (const graphs::Size size : {graphs::Size{1000, 620}, graphs::Size{800, 600},
                                    graphs::Size{3300, 2550}})
    {
        graphs::RecordingCanvas canvas(size, size.width > 2000);
        const graphs::Rect frame{0, 0, size.width, size.height};
        fires::DrawFireSummary(canvas, frame, s, scales);
        EXPECT_EQ(canvasboxes::Outside(canvas.Ops(), frame), std::vector<std::string>{})
            << size.width;
        EXPECT_EQ(canvasboxes::OverlappingTextsWhere(canvas.Ops()), std::vector<std::string>{})
            << size.width;
        // The tops of the tallest bars and of the two axes' top labels.
        int firesTop = size.height, acresTop = size.height;
        for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Rectangle))
        {
            const bool yearly = op.rect.bottom < size.height * 3 / 5 &&
                                op.rect.right <= size.width * 2 / 3; // the top left chart
            if (yearly && op.brush == graphs::Brush::Solid(graphs::Rgb(200, 0, 0)))
                firesTop = std::min(firesTop, op.rect.top);
            else if (yearly && op.pen.colour == graphs::Rgb(0, 0, 200) && op.brush.transparent)
                acresTop = std::min(acresTop, op.rect.top);
        }
        for (const char* unit : {"Angeles National Forest", "Los Padres National Forest"})
        {
            const auto name = canvas.FindText(unit);
            ASSERT_TRUE(name) << unit;
            EXPECT_GT(canvasboxes::TextBox(*name).top, frame.top) << unit << " touches the frame";
        }
        const auto fires40 = canvas.FindText("40 ");
        const auto acres15000 = canvas.FindText("15000 ");
        ASSERT_TRUE(fires40 && acres15000) << size.width;
        EXPECT_LT(canvasboxes::TextBox(*fires40).bottom, firesTop) << size.width;
        EXPECT_LT(canvasboxes::TextBox(*acres15000).bottom, acresTop) << size.width;
    }
}

// A record of 107 years (1913-2019) in the 800 x 600 image: the years share the axis between
// its two sides whatever their number (a whole number of pixels per third of a year gave 1 and
// left the bars ending at 321 of the axis' 391 pixels), and each year's label stands on its tick.
TEST(SummaryChart, LongRecordSpreadsOverTheWholeAxis)
{
    CFireSummary s;
    s.m_nFirstYear = 1913;
    s.m_nYears = 107;
    s.m_pFiresByYear.assign(108, 0);
    s.m_pAcresByYear.assign(108, 0.0);
    for (int i = 0; i < 107; ++i)
    {
        s.m_pFiresByYear[i] = 3 + i % 11;
        s.m_pAcresByYear[i] = 100.0 + (i * 37) % 500;
    }
    const fires::SummaryScales scales = fires::ComputeScales(s);
    EXPECT_EQ(22, scales.yearLabelStep); // 107 / 5 + 1
    graphs::RecordingCanvas canvas({800, 600});
    fires::DrawFireSummary(canvas, {0, 0, 800, 600}, s, scales);

    // P1: xa = 71, xb = 462; a third of a year is 391 / 321 pixels.
    const int xa = 71, xb = 462;
    const auto third = [&](int k) { return xa + static_cast<int>(k * 391.0 / 321); };
    std::vector<graphs::Rect> fires, acres;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Rectangle))
    {
        if (op.rect.bottom > 360 || op.rect.left < xa || op.rect.right > xb)
            continue; // not a bar of the yearly chart
        if (op.brush == graphs::Brush::Solid(graphs::Rgb(200, 0, 0)))
            fires.push_back(op.rect);
        else if (op.pen.colour == graphs::Rgb(0, 0, 200) && op.brush.transparent)
            acres.push_back(op.rect);
    }
    ASSERT_EQ(107u, fires.size());
    ASSERT_EQ(107u, acres.size());
    EXPECT_EQ(third(1), fires.front().left);
    EXPECT_EQ(third(3 * 106 + 1), fires.back().left);
    EXPECT_EQ(xb, acres.back().right); // the last year ends on the right-hand axis
    for (std::size_t i = 0; i < fires.size(); ++i)
        EXPECT_EQ(fires[i].right, acres[i].left) << i;
    // The labels 1913, 1935, ... 2001 on the ticks between their years' two bars.
    for (int i = 0; i < 107; i += 22)
    {
        const auto label = canvas.FindText(std::to_string(1913 + i));
        ASSERT_TRUE(label) << 1913 + i;
        EXPECT_EQ(third(3 * i + 2), label->points.front().x) << 1913 + i;
    }
}
