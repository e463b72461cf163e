// Dashed lines as the canvas on a device context draws them: the pattern of a pen, and a
// polyline cut into its dashes.
#include "gui/DcCanvas.h"

#include <gtest/gtest.h>

using graphs::CutIntoDashes;
using graphs::DashPatternOf;
using graphs::Pen;
using graphs::PenStyle;
using graphs::Point;
using Lines = std::vector<std::vector<Point>>;

TEST(DashCutting, PatternOfAPen)
{
    Pen pen = Pen::Solid(graphs::kBlack, 3);
    EXPECT_TRUE(DashPatternOf(pen).empty());
    const std::pair<PenStyle, std::vector<int>> styles[] = {
        {PenStyle::Dash, {9, 6}},
        {PenStyle::Dot, {3, 5}}, // dots as long as the pen is wide
        {PenStyle::DashDot, {9, 6, 3, 3}},
        {PenStyle::DashDotDot, {9, 6, 3, 3, 3, 3}}};
    for (const auto& [style, pattern] : styles)
    {
        pen.style = style;
        EXPECT_EQ(DashPatternOf(pen), pattern) << static_cast<int>(style);
    }
    // A pattern of the pen's own wins; lengths below a pixel count as one; a drawn stretch
    // without its gap gets one as long.
    pen.dashes = {6, 0, 1};
    EXPECT_EQ(DashPatternOf(pen), (std::vector<int>{6, 1, 1, 1}));
    EXPECT_TRUE(DashPatternOf(Pen::None()).empty());
}

TEST(DashCutting, ThePatternRunsOnAlongThePolyline)
{
    const std::vector<int> pattern{4, 2};
    const std::pair<const char*, std::pair<Lines, Lines>> cases[] = {
        // A straight line: dashes of 4 every 6 pixels; the last gap ends at the line's end.
        {"line",
         {{{{0, 0}, {30, 0}}},
          {{{0, 0}, {4, 0}}, {{6, 0}, {10, 0}}, {{12, 0}, {16, 0}}, {{18, 0}, {22, 0}},
           {{24, 0}, {28, 0}}}}},
        // Round a corner: the gap that begins before it ends after it, and the dash across a
        // corner keeps the corner.
        {"corner",
         {{{{0, 0}, {5, 0}, {5, 5}}},
          {{{0, 0}, {4, 0}}, {{5, 1}, {5, 5}}}}},
        {"dash round a corner",
         {{{{0, 0}, {2, 0}, {2, 10}}}, {{{0, 0}, {2, 0}, {2, 2}}, {{2, 4}, {2, 8}}}}},
    };
    for (const auto& [name, io] : cases)
    {
        const auto& [figures, expected] = io;
        EXPECT_EQ(CutIntoDashes(figures.front(), false, pattern), expected) << name;
    }
    // A closed square runs back to its start (its last side from 18 to 24: a dash to 22, then
    // the gap); without a pattern the figure comes back whole.
    const std::vector<Point> square{{0, 0}, {0, 6}, {6, 6}, {6, 0}};
    const Lines closed = CutIntoDashes(square, true, pattern);
    ASSERT_EQ(closed.size(), 4u);
    EXPECT_EQ(closed.back(), (std::vector<Point>{{6, 0}, {2, 0}}));
    EXPECT_EQ(CutIntoDashes(square, true, {}), (Lines{{{0, 0}, {0, 6}, {6, 6}, {6, 0}, {0, 0}}}));
}
