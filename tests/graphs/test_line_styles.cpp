// Line-style names and codes, dash patterns, the dashed walk and the stroke of a path.
#include "graphs/GraphSet.h"
#include "graphs/LineStyles.h"
#include "graphs/RecordingCanvas.h"

#include <gtest/gtest.h>

using namespace graphs;

TEST(LineStyles, NamesAndCodes)
{
    const std::pair<const char*, int> names[] = {{"Dash", 1},       {"Dot", 2},   {"DashDot", 3},
                                                 {"DashDotDot", 4}, {"Solid", 0}, {"", 0},
                                                 {"dash", 0},       {"Dash ", 0}};
    for (const auto& [name, code] : names)
    {
        EXPECT_EQ(LineStyleFromName(name), code) << name;
        EXPECT_EQ(LineStyleFromName2(name), code) << name;
    }
    for (int code = 0; code <= 4; ++code)
        EXPECT_EQ(LineStyleFromName(LineStyleName(code)), code);
    EXPECT_EQ(LineStyleName(5), "Solid");
    EXPECT_EQ(LineStyleName(-1), "Solid");
    EXPECT_EQ(static_cast<int>(PenStyleOfCode(3)), 3);
    EXPECT_EQ(PenStyleOfCode(7), PenStyle::Solid);
}

TEST(LineStyles, DashPatterns)
{
    struct Case
    {
        bool round;
        int width;
        int code;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {true, 1, 0, {}},
        {true, 1, 1, {2, 2}},
        {true, 1, 2, {1, 2}},
        {false, 3, 1, {9, 3}},
        {false, 3, 2, {3, 3}},
        {false, 3, 3, {9, 3, 3, 3}},
        {true, 2, 4, {4, 4, 1, 4, 1, 4}},
        {true, 1, 5, {2, 2, 1, 2, 1, 2, 1, 2}},
        {true, 1, 6, {2, 4}}, // codes 6 and above double the gaps
        {false, 2, 9, {6, 4, 2, 4, 2, 4}},
        {false, 1, 12, {3, 2, 1, 2, 1, 2, 1, 2}},
    };
    for (const Case& c : cases)
    {
        std::array<int, 8> pattern{};
        const int count = BuildDashPattern(pattern, c.round, c.width, c.code);
        EXPECT_EQ(std::vector<int>(pattern.begin(), pattern.begin() + count), c.expected)
            << "code " << c.code << " width " << c.width;
    }
}

namespace
{
// The drawn stretches of a dashed walk, as figures of the path it builds.
std::vector<std::vector<Point>> Walk(const std::vector<int>& pattern, Point from,
                                     const std::vector<Point>& to)
{
    RecordingCanvas canvas;
    canvas.BeginPath();
    CDashedLine line(canvas, pattern.data(), static_cast<int>(pattern.size()));
    line.MoveTo(from.x, from.y);
    for (const Point& p : to)
        line.LineTo(p.x, p.y);
    canvas.EndPath();
    canvas.StrokePath();
    std::vector<std::vector<Point>> out;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::StrokePath))
        for (const auto& figure : op.path.figures)
            if (figure.points.size() > 1)
                out.push_back(figure.points);
    return out;
}
} // namespace

TEST(DashedLine, WalksThePatternAlongTheMajorAxis)
{
    // Dash 2, gap 2 over 10 pixels: drawn 0-2, 4-6, 8-10.
    EXPECT_EQ(
        Walk({2, 2}, {0, 0}, {{10, 0}}),
        (std::vector<std::vector<Point>>{{{0, 0}, {2, 0}}, {{4, 0}, {6, 0}}, {{8, 0}, {10, 0}}}));
    // Leftward and steep lines step the same way.
    EXPECT_EQ(Walk({3, 1}, {0, 0}, {{0, -8}}),
              (std::vector<std::vector<Point>>{
                  {{0, 0}, {0, -3}}, {{0, -4}, {0, -7}}})); // a gap ends on the last pixel
    // A diagonal moves on the minor axis as its error term runs out.
    EXPECT_EQ(Walk({4, 4}, {0, 0}, {{8, 4}}), (std::vector<std::vector<Point>>{{{0, 0}, {4, 2}}}));
}

TEST(DashedLine, KeepsTheRhythmAcrossVerticesAndRestartsOnMove)
{
    // Dash 3, gap 3: the second segment continues the dash begun on the first.
    EXPECT_EQ(Walk({3, 3}, {0, 0}, {{2, 0}, {2, 5}}),
              (std::vector<std::vector<Point>>{{{0, 0}, {2, 0}, {2, 1}}, {{2, 4}, {2, 5}}}));

    RecordingCanvas canvas;
    const int pattern[] = {2, 2};
    CDashedLine line(canvas, pattern, 2);
    line.MoveTo(0, 0);
    line.LineTo(3, 0); // ends in a gap with 1 pixel left
    EXPECT_EQ(line.EntryIndex(), 1);
    EXPECT_EQ(line.PixelsLeft(), 1);
    line.MoveTo(0, 10);
    EXPECT_EQ(line.EntryIndex(), 0);
    EXPECT_EQ(line.PixelsLeft(), 2);
}

TEST(DashedLine, ZeroLengthAndZeroWidthPatterns)
{
    // An end point equal to the current point: nothing in a gap, a zero-length line in a dash.
    EXPECT_TRUE(Walk({2, 2}, {0, 0}, {{3, 0}, {3, 0}}).size() == 1u);
    EXPECT_EQ(Walk({2, 2}, {0, 0}, {{1, 0}, {1, 0}}),
              (std::vector<std::vector<Point>>{{{0, 0}, {1, 0}, {1, 0}}}));
    // An entry of 0 pixels is never completed: the line stays drawn to its end.
    EXPECT_EQ(Walk({0, 0}, {0, 0}, {{7, 0}}), (std::vector<std::vector<Point>>{{{0, 0}, {7, 0}}}));
    // Without a pattern LineTo is a plain line.
    RecordingCanvas canvas;
    CDashedLine line(canvas, nullptr, 0);
    line.MoveTo(1, 1);
    line.LineTo(9, 1);
    ASSERT_EQ(canvas.Ops().size(), 1u);
    EXPECT_EQ(canvas.Ops()[0].points, (std::vector<Point>{{1, 1}, {9, 1}}));
}

TEST(StrokeCurrentPath, UsesCapsAndJoinsOfTheEndsAndRestoresThePen)
{
    RecordingCanvas canvas;
    canvas.SetPen(Pen::Solid(Rgb(1, 2, 3), 7));
    for (bool round : {true, false})
    {
        canvas.BeginPath();
        canvas.MoveTo({0, 0});
        canvas.LineTo({5, 5});
        canvas.EndPath();
        StrokeCurrentPath(Rgb(200, 0, 0), canvas, round, 4);
    }
    const auto strokes = canvas.OpsOf(DrawOp::Kind::StrokePath);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].pen.colour, Rgb(200, 0, 0));
    EXPECT_EQ(strokes[0].pen.width, 4);
    EXPECT_EQ(strokes[0].pen.cap, LineCap::Round);
    EXPECT_EQ(strokes[0].pen.join, LineJoin::Round);
    EXPECT_EQ(strokes[1].pen.cap, LineCap::Flat);
    EXPECT_EQ(strokes[1].pen.join, LineJoin::Miter);
    EXPECT_EQ(canvas.GetPen(), Pen::Solid(Rgb(1, 2, 3), 7));
}

TEST(GraphSet, AutoSaveExtension)
{
    CGraphSet set(nullptr);
    EXPECT_EQ(set.GetAutoSaveExtension(), "PNG"); // before any row is read
    const std::pair<long, const char*> types[] = {{0, "BMP"}, {1, "GIF"}, {2, "JPG"},
                                                  {3, "PNG"}, {7, "PNG"}, {-1, "PNG"}};
    for (const auto& [type, ext] : types)
    {
        set.m_AutoSaveFileType = type;
        EXPECT_EQ(set.GetAutoSaveExtension(), ext) << type;
    }
}
