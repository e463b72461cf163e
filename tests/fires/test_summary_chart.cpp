// Axis steps and the geometry of the fire summary's charts, checked on a recording canvas.
#include "fires/AxisStep.h"
#include "fires/FireSummary.h"
#include "fires/FireSummaryChart.h"
#include "graphs/RecordingCanvas.h"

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
