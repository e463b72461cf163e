// The toolkit-free canvas: paths built from a current point, text anchors turned with the font,
// the state saver and the recording canvas that geometry tests read.
#include "graphs/Canvas.h"
#include "graphs/RecordingCanvas.h"

#include <gtest/gtest.h>

using namespace graphs;

// A colour reference packs red lowest, then green, then blue: 0x00FF8001 splits into red 0x01,
// green 0x80 and blue 0xFF. Swapping the red and blue ends would fail both directions here.
TEST(Canvas, ColourRefKeepsRedInTheLowByte)
{
    EXPECT_EQ(Colour::FromColorRef(0x00FF8001), Rgb(1, 0x80, 0xFF));
    EXPECT_EQ(Rgb(204, 0, 0).ToColorRef(), 0x0000CCu);
    EXPECT_EQ(Colour::FromColorRef(0xAB123456).ToColorRef(), 0x123456u); // the high byte is dropped
}

// Outside a path, MoveTo only sets the current point and LineTo records an operation at once.
// Between BeginPath and EndPath the same calls collect points instead, and each MoveTo starts
// another figure.
TEST(Canvas, LinesOutsideAPathDrawAtOnceAndInsideBuildFigures)
{
    RecordingCanvas canvas;
    canvas.MoveTo({1, 2});
    canvas.LineTo({5, 2});
    ASSERT_EQ(canvas.Ops().size(), 1u);
    EXPECT_EQ(canvas.Ops()[0].points, (std::vector<Point>{{1, 2}, {5, 2}}));

    canvas.Clear();
    canvas.BeginPath();
    canvas.MoveTo({0, 0});
    canvas.LineTo({10, 0});
    canvas.LineTo({10, 10});
    canvas.MoveTo({20, 20}); // a second figure
    canvas.LineTo({30, 20});
    canvas.EndPath();
    EXPECT_TRUE(canvas.Ops().empty()); // nothing is drawn while the path is built
    // The pen is chosen after the path is complete, so the width of 4 found in the recorded
    // operation shows that StrokePath uses the pen in force when it is called, not the one held
    // while the path was built.
    canvas.SetPen(Pen::Solid(Rgb(1, 2, 3), 4));
    canvas.StrokePath();
    ASSERT_EQ(canvas.Ops().size(), 1u);
    const DrawOp& op = canvas.Ops()[0];
    EXPECT_EQ(op.kind, DrawOp::Kind::StrokePath);
    EXPECT_EQ(op.pen.width, 4);
    ASSERT_EQ(op.path.figures.size(), 2u);
    EXPECT_EQ(op.path.figures[0].points, (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_EQ(op.path.figures[1].points, (std::vector<Point>{{20, 20}, {30, 20}}));

    // Stroking consumes the path; a second stroke draws nothing.
    canvas.StrokePath();
    EXPECT_EQ(canvas.Ops().size(), 1u);
}

// The current point set before BeginPath survives it, so the first LineTo opens its figure at {3,
// 4} without a MoveTo inside the path.
TEST(Canvas, ALineWithoutMoveStartsAtTheCurrentPoint)
{
    RecordingCanvas canvas;
    canvas.MoveTo({3, 4});
    canvas.BeginPath();
    canvas.LineTo({6, 8});
    canvas.ClosePath();
    canvas.LineTo({9, 9}); // after a closed figure: a new figure from where it began
    canvas.FillPath();
    const auto fills = canvas.OpsOf(DrawOp::Kind::FillPath);
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(fills[0].path.figures.size(), 2u);
    EXPECT_EQ(fills[0].path.figures[0].points, (std::vector<Point>{{3, 4}, {6, 8}}));
    // Closing only sets the flag: the figure keeps its two points and {3, 4} is not appended
    // again.
    EXPECT_TRUE(fills[0].path.figures[0].closed);
    // The line after ClosePath starts at {6, 8}, the last point reached, not at {3, 4}.
    EXPECT_EQ(fills[0].path.figures[1].points, (std::vector<Point>{{6, 8}, {9, 9}}));
}

TEST(Canvas, StateSaverRestoresPenBrushFontAndTextColour)
{
    RecordingCanvas canvas;
    canvas.SetPen(Pen::Solid(Rgb(9, 9, 9), 3));
    {
        // The saver must go out of scope before the checks below, because leaving the block is
        // what puts the state back.
        CanvasStateSaver saver(canvas);
        canvas.SetPen(Pen::None());
        canvas.SetBrush(Brush::Solid(Rgb(1, 1, 1)));
        Font font;
        font.height = 40;
        canvas.SetFont(font);
        canvas.SetTextColour(Rgb(5, 5, 5));
    }
    EXPECT_EQ(canvas.GetPen(), Pen::Solid(Rgb(9, 9, 9), 3));
    // Only the pen was set before the saver, so brush, font height 12 and black text are the
    // values a new canvas starts with.
    EXPECT_EQ(canvas.GetBrush(), Brush{});
    EXPECT_EQ(canvas.GetFont().height, 12);
    EXPECT_EQ(canvas.GetTextColour(), kBlack);
}

TEST(Canvas, RecordedOperationsCarryTheirState)
{
    RecordingCanvas canvas({640, 480}, true, 6.25);
    EXPECT_TRUE(canvas.IsPrinting());
    EXPECT_EQ(canvas.PageSize(), (Size{640, 480}));
    EXPECT_DOUBLE_EQ(canvas.ResolutionScale(), 6.25);

    canvas.SetBrush(Brush::Solid(Rgb(221, 221, 221)));
    canvas.DrawRectangle({10, 20, 30, 40});
    canvas.DrawCircle({50, 50}, 3);
    Font font;
    font.height = 10;
    font.width = 4;
    canvas.SetFont(font);
    canvas.DrawText("ERC", {100, 200}, {HAlign::Centre, VAlign::Baseline});

    EXPECT_EQ(canvas.OpsOf(DrawOp::Kind::Rectangle).at(0).brush.colour, Rgb(221, 221, 221));
    // The circle is recorded as an ellipse in its bounding box: centre 50 less and plus radius 3
    // gives 47 to 53 on both axes.
    EXPECT_EQ(canvas.OpsOf(DrawOp::Kind::Ellipse).at(0).rect, (Rect{47, 47, 53, 53}));
    const auto text = canvas.FindText("ERC");
    ASSERT_TRUE(text);
    // The operation keeps the anchor as it was passed, with the alignment beside it, not a
    // top-left corner worked out from them.
    EXPECT_EQ(text->points.at(0), (Point{100, 200}));
    EXPECT_EQ(text->align, (TextAlign{HAlign::Centre, VAlign::Baseline}));
    const TextExtent extent = canvas.GetTextExtent("ERC");
    // Three characters at font width 4 make 12, so the measure does not depend on installed fonts.
    EXPECT_EQ(extent.width, 12);
    EXPECT_EQ(extent.height, 10);
    EXPECT_EQ(extent.descent, 2);
    EXPECT_FALSE(canvas.FindText("BI"));
}

TEST(Canvas, TextTopLeftFollowsAlignmentAndTurn)
{
    const TextExtent extent{40, 10, 2}; // ascent 8
    struct Case
    {
        TextAlign align;
        double angle;
        Point expected;
    };
    // Unturned, centre and baseline move the corner left by half of 40 and up by the ascent: {100
    // - 20, 100 - 8} is {80, 92}. At 90 degrees the same offsets turn with the text, the 20 going
    // to +y and the 8 to -x, which gives {92, 120}.
    const Case cases[] = {
        {{HAlign::Left, VAlign::Top}, 0, {100, 100}},
        {{HAlign::Centre, VAlign::Baseline}, 0, {80, 92}},
        {{HAlign::Right, VAlign::Bottom}, 0, {60, 90}},
        // Reading upward: the text runs toward -y, its top edge faces -x.
        {{HAlign::Left, VAlign::Top}, 90, {100, 100}},
        {{HAlign::Centre, VAlign::Baseline}, 90, {92, 120}},
        {{HAlign::Right, VAlign::Top}, 90, {100, 140}},
        // Upside down.
        {{HAlign::Centre, VAlign::Top}, 180, {120, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextTopLeft({100, 100}, extent, c.align, c.angle), c.expected)
            << static_cast<int>(c.align.horizontal) << "/" << static_cast<int>(c.align.vertical)
            << " at " << c.angle;
}

TEST(Canvas, NormalizedRectangle)
{
    EXPECT_EQ((Rect{10, 20, 0, 5}.Normalized()), (Rect{0, 5, 10, 20}));
    // No width is enough to make a rectangle empty, even with a height of 5.
    EXPECT_TRUE((Rect{0, 0, 0, 5}.IsEmpty()));
    EXPECT_EQ((Rect{2, 3, 12, 8}.Width()), 10);
}
