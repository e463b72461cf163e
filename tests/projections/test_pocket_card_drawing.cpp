// Geometry of the pocket card on the recording canvas: plots, bands, curves, percentile line,
// axes, legend, fire markers and the texts of the right half, at the screen size 850 x 600.
#include "support_pocket_card.h"

#include "graphs/RecordingCanvas.h"
#include "projections/PocketCard.h"
#include "projections/PocketCardOptions.h"
#include "tests/support/canvas_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

using card_test::CardFixture;
using graphs::DrawOp;
using graphs::Point;
using graphs::RecordingCanvas;
using graphs::Rect;

namespace
{

class PocketCardDrawing : public CardFixture
{
protected:
    // ERC over June 2000-2002: period p of year y holds 10 * (y - 1999) + p, so the maxima are
    // the 2002 values (30..59), the means 20..49 and the 2001 values 20..49.
    void SetUp() override
    {
        CardFixture::SetUp();
        run = MakeRun(12, [](int p, int y) { return 10.0 * (y - 1999) + p; });
        options.m_nVariableId = 12;
        options.m_strVariableName = "Energy Release Component";
        options.m_strShortName = "ERC";
        options.m_strArea = "Angeles Front";
        options.m_dCriticalPercentile = 0.9;
        options.m_nRedPct = 70;
        options.m_nYellowPct = 10;
        options.m_nGreenPct = 20;
        options.m_nYear1 = 2001;
        options.m_nYear2 = 2001;
        options.m_nStartYear = 2000;
        options.m_nEndYear = 2002;
        options.m_nPeriodLength = 1;
        options.m_nPeriods = 30;
        options.m_strFire1 = "Station";
        options.m_dtFire1Date = COleDateTime(2001, 6, 20, 0, 0, 0);
        options.m_dFire1Value = GetValueOnDate(*run, 12, options.m_dtFire1Date);
        options.m_strFire2 = "Winter";
        options.m_dtFire2Date = COleDateTime(2001, 7, 2, 0, 0, 0); // outside the window
        options.m_dFire2Value = 25;
        options.m_strLine1 = "Angeles NF";
        options.m_strPastExperience = "Fires ran hard in late June when the ERC passed 50.";
        options.m_strRespAgency = "USFS";
        options.m_strStamp = "CV+4.2 build 24.19 12/14/2026-23:00";
        options.m_strDatabaseName = "Corvath Demo";
        picture.width = 2;
        picture.height = 2;
        picture.rgb.assign(12, 128);
        pictures = {&ryPic, &yrPic, &yPic, &gyPic, &ygPic, &checkPic};
    }

    RecordingCanvas Draw()
    {
        RecordingCanvas canvas({850, 600});
        const PocketCardStats stats = PrepareCard(*run, options);
        DrawCard(canvas, {0, 0, 850, 600}, *run, options, stats, pictures);
        return canvas;
    }

    // The picture rectangles drawn, in order.
    static std::vector<Rect> ImageRects(const RecordingCanvas& canvas)
    {
        std::vector<Rect> out;
        for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Image))
            out.push_back(op.rect);
        return out;
    }

    std::unique_ptr<CClimAnalysis> run;
    CPocketCardOptions options;
    graphs::Image picture;
    graphs::Image ryPic = MakePicture(1), yrPic = MakePicture(2), yPic = MakePicture(3),
                  gyPic = MakePicture(4), ygPic = MakePicture(5), checkPic = MakePicture(6);
    PocketCardPictures pictures;

    static graphs::Image MakePicture(int width)
    {
        graphs::Image image;
        image.width = width;
        image.height = 1;
        image.rgb.assign(static_cast<std::size_t>(width) * 3, 200);
        return image;
    }
};

std::vector<Point> LinesWith(const RecordingCanvas& canvas, graphs::Colour colour, int width,
                             std::size_t count)
{
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Lines))
        if (op.pen.colour == colour && op.pen.width == width && op.points.size() == count)
            return op.points;
    return {};
}

TEST_F(PocketCardDrawing, PlotsAndBandsFollowTheFoldedPage)
{
    const RecordingCanvas canvas = Draw();
    const auto rects = canvas.OpsOf(DrawOp::Kind::Rectangle);
    const auto has = [&](const Rect& r) {
        return std::any_of(rects.begin(), rects.end(),
                           [&](const DrawOp& op) { return op.rect == r; });
    };
    EXPECT_TRUE(has({0, 0, 850, 600}));
    EXPECT_TRUE(has({47, 42, 376, 252}));
    EXPECT_TRUE(has({47, 342, 376, 552}));

    // 70 % red (147 px of 210), 10 % yellow (21 px), green the rest, from the top.
    const std::vector<Rect> bands = ImageRects(canvas);
    ASSERT_GE(bands.size(), 6u);
    EXPECT_EQ((Rect{47, 42, 376, 189}), bands[0]);
    EXPECT_EQ((Rect{47, 189, 376, 210}), bands[1]);
    EXPECT_EQ((Rect{47, 210, 376, 252}), bands[2]);
    EXPECT_EQ((Rect{47, 342, 376, 489}), bands[3]);
    const auto images = canvas.OpsOf(DrawOp::Kind::Image);
    EXPECT_EQ(1, images[0].points[0].x); // ry
    EXPECT_EQ(3, images[1].points[0].x); // y
    EXPECT_EQ(4, images[2].points[0].x); // gy

    // A moisture: the red band lies at the bottom, the yellow above it, the green on top.
    options.m_nVariableId = 19;
    run = MakeRun(19, [](int p, int y) { return 10.0 * (y - 1999) + p; });
    const RecordingCanvas moist = Draw();
    const std::vector<Rect> inverted = ImageRects(moist);
    ASSERT_GE(inverted.size(), 3u);
    EXPECT_EQ((Rect{47, 105, 376, 252}), inverted[0]);
    EXPECT_EQ((Rect{47, 84, 376, 105}), inverted[1]);
    EXPECT_EQ((Rect{47, 42, 376, 84}), inverted[2]);
    EXPECT_EQ(2, moist.OpsOf(DrawOp::Kind::Image)[0].points[0].x); // yr
    EXPECT_EQ(5, moist.OpsOf(DrawOp::Kind::Image)[2].points[0].x); // yg
    EXPECT_TRUE(moist.FindText("Minimum"));
    EXPECT_TRUE(moist.FindText("had an Energy Release Component below 51"));
}

TEST_F(PocketCardDrawing, CurvesPercentileLineAndAxesLieOnTheValueScale)
{
    const RecordingCanvas canvas = Draw();
    // Scale: 0 .. 1.1 x 59 = 64.9 over 210 pixels; periods 11.34 pixels apart from x = 47.
    const std::vector<Point> maxima = LinesWith(canvas, graphs::kBlack, 1, 30);
    ASSERT_EQ(30u, maxima.size());
    EXPECT_EQ((Point{47, 154}), maxima.front());
    EXPECT_EQ((Point{376, 61}), maxima.back());
    const std::vector<Point> blue = LinesWith(canvas, graphs::Rgb(0, 0, 204), 1, 30);
    ASSERT_EQ(30u, blue.size());
    EXPECT_EQ((Point{47, 187}), blue.front()); // average 20 on the upper plot
    const auto blues = [&]
    {
        std::vector<DrawOp> out;
        for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Lines))
            if (op.pen.colour == graphs::Rgb(0, 0, 204))
                out.push_back(op);
        return out;
    }();
    ASSERT_EQ(2u, blues.size());
    EXPECT_EQ((Point{47, 487}), blues[1].points.front()); // 2001's 20 on the lower plot
    // The second year equals the first: no red curve.
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Lines))
        EXPECT_NE(graphs::Rgb(204, 0, 0), op.pen.colour);

    // 90th percentile of the 90 values: the 82nd smallest, 51.
    std::vector<DrawOp> dashed;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Line))
        if (op.pen.style == graphs::PenStyle::Dash && op.pen.colour == graphs::Rgb(238, 0, 0) &&
            op.points[0].x == 47)
            dashed.push_back(op);
    ASSERT_EQ(2u, dashed.size());
    EXPECT_EQ((Point{47, 86}), dashed[0].points[0]);
    EXPECT_EQ((Point{376, 86}), dashed[0].points[1]);
    EXPECT_EQ(386, dashed[1].points[0].y);

    // Value axis in steps of 10 from 0 at the plot bottom; ticks (425 / 9) / 10 = 4 long left of
    // the frame, the labels right-aligned where their ticks begin: ended at the frame, a label's
    // trailing blank (narrower than the tick in the desktop's fonts) left its digits over the
    // tick.
    const int expectedY[] = {252, 220, 188, 155, 123, 91, 58};
    for (int j = 0; j < 7; ++j)
    {
        const auto label = canvas.FindText(std::to_string(10 * j) + " ");
        ASSERT_TRUE(label) << j;
        EXPECT_EQ((Point{43, expectedY[j]}), label->points[0]);
        EXPECT_EQ(graphs::HAlign::Right, label->align.horizontal);
        bool tick = false;
        for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Line))
            tick = tick || (op.points[0] == Point{43, expectedY[j]} &&
                            op.points[1] == Point{47, expectedY[j]});
        EXPECT_TRUE(tick) << j;
    }
    EXPECT_FALSE(canvas.FindText("70 "));

    // Time axis: June at the first period, below both plots.
    const auto june = canvas.FindText("Jun");
    ASSERT_TRUE(june);
    EXPECT_EQ((Point{47, 256}), june->points[0]);
    EXPECT_EQ(graphs::HAlign::Left, june->align.horizontal);
}

TEST_F(PocketCardDrawing, NegativeMinimumStartsTheAxisBelowIt)
{
    // Values -3.5 .. 2: range 1.1 x 2 + 3.5 = 5.7, step 1, first label -4 at the plot bottom.
    run = MakeRun(12, [](int p, int) { return p == 0 ? -3.5 : 2.0; });
    const RecordingCanvas canvas = Draw();
    const auto first = canvas.FindText("-4 ");
    ASSERT_TRUE(first);
    EXPECT_EQ((Point{43, 252}), first->points[0]);
}

TEST_F(PocketCardDrawing, FireInsideTheWindowIsMarkedOnTheLowerPlot)
{
    const RecordingCanvas canvas = Draw();
    // Station fire, 20 June 2001: period 19 at x = 262, its value 39 at y = 425; size 210 / 32.
    std::vector<DrawOp> marker;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Line))
        if (op.pen.width == 2 && op.pen.colour == graphs::kBlack)
            marker.push_back(op);
    ASSERT_EQ(3u, marker.size()); // the July fire has no marker
    EXPECT_EQ((Point{256, 425}), marker[0].points[0]);
    EXPECT_EQ((Point{268, 425}), marker[0].points[1]);
    const auto name = canvas.FindText("Station");
    ASSERT_TRUE(name);
    EXPECT_EQ((Point{262, 419}), name->points[0]);
    EXPECT_FALSE(canvas.FindText("Winter"));
}

// Two fires of one day with nearly the same index, just under the 90th percentile line, and a
// fire on the season's first day with a long name: each name is drawn whole inside the card,
// covers no other text, marker or the percentile line.
TEST_F(PocketCardDrawing, FireNamesOfOneDayStandApart)
{
    options.m_strFire1 = "Station";
    options.m_dtFire1Date = COleDateTime(2001, 6, 20, 0, 0, 0);
    options.m_dFire1Value = 48;
    options.m_strFire2 = "Bobcat";
    options.m_dtFire2Date = COleDateTime(2001, 6, 20, 0, 0, 0);
    options.m_dFire2Value = 47;
    options.m_strFire3 = "Mill Creek Complex";
    options.m_dtFire3Date = COleDateTime(2001, 6, 1, 0, 0, 0);
    options.m_dFire3Value = 20;
    for (const graphs::Size size : {graphs::Size{850, 600}, graphs::Size{800, 600}})
    {
        RecordingCanvas canvas(size);
        const PocketCardStats stats = PrepareCard(*run, options);
        DrawCard(canvas, {0, 0, size.width, size.height}, *run, options, stats, pictures);
        const Rect card{0, 0, size.width, size.height};
        EXPECT_EQ(canvasboxes::Outside(canvas.Ops(), card), std::vector<std::string>{});

        // The dashed percentile line of the lower plot and the markers' strokes.
        int percentileY = -1;
        for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Line))
            if (op.pen.colour == graphs::Rgb(238, 0, 0) && op.points[0].y > size.height / 2)
                percentileY = op.points[0].y;
        ASSERT_GT(percentileY, 0);
        std::vector<Rect> markers;
        for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Line))
            if (op.pen.width == 2 && op.pen.colour == graphs::kBlack)
                markers.push_back(*canvasboxes::Box(op));
        EXPECT_EQ(9u, markers.size()) << "three markers of three strokes";

        for (const char* name : {"Station", "Bobcat", "Mill Creek Complex"})
        {
            const auto label = canvas.FindText(name);
            ASSERT_TRUE(label) << name;
            const Rect box = canvasboxes::TextBox(*label);
            EXPECT_TRUE(canvasboxes::Inside(box, {0, size.height / 2, size.width / 2, size.height}))
                << name << " leaves the lower left quarter";
            EXPECT_FALSE(box.top <= percentileY && percentileY < box.bottom)
                << name << " crosses the percentile line";
            for (const Rect& marker : markers)
                EXPECT_FALSE(canvasboxes::Overlap(box, marker)) << name << " covers a marker";
            for (const DrawOp& other : canvas.OpsOf(DrawOp::Kind::Text))
            {
                if (other.text != name && !other.text.empty())
                {
                    EXPECT_FALSE(canvasboxes::Overlap(box, canvasboxes::TextBox(other)))
                        << name << " covers \"" << other.text << '"';
                }
            }
        }
    }
}

// Fires on three days running with nearly the same index, their markers a few pixels apart:
// each name stands next to its own marker (within the marker's size of it), not up above the
// others, and covers no other name or marker; at the screen size and two image sizes.
TEST_F(PocketCardDrawing, FireNamesStayNextToTheirOwnMarkers)
{
    const char* const names[] = {"Station", "Bobcat", "Sayre"};
    std::string* name[] = {&options.m_strFire1, &options.m_strFire2, &options.m_strFire3};
    COleDateTime* date[] = {&options.m_dtFire1Date, &options.m_dtFire2Date,
                            &options.m_dtFire3Date};
    double* value[] = {&options.m_dFire1Value, &options.m_dFire2Value, &options.m_dFire3Value};
    for (int i = 0; i < 3; ++i)
    {
        *name[i] = names[i];
        *date[i] = COleDateTime(2001, 6, 20 + i, 0, 0, 0);
        *value[i] = GetValueOnDate(*run, 12, *date[i]);
    }
    for (const graphs::Size size :
         {graphs::Size{850, 600}, graphs::Size{640, 450}, graphs::Size{1000, 480}})
    {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        RecordingCanvas canvas(size);
        const PocketCardStats stats = PrepareCard(*run, options);
        DrawCard(canvas, {0, 0, size.width, size.height}, *run, options, stats, pictures);
        // A marker is three strokes of the 2 px black pen (at these sizes), in the fires' order.
        std::vector<Rect> markers;
        const auto strokes = [&]
        {
            std::vector<DrawOp> found;
            for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Line))
                if (op.pen.width == 2 && op.pen.colour == graphs::kBlack)
                    found.push_back(op);
            return found;
        }();
        ASSERT_EQ(strokes.size(), 9u);
        for (std::size_t m = 0; m < 3; ++m)
        {
            Rect box = *canvasboxes::Box(strokes[3 * m]);
            for (std::size_t k = 1; k < 3; ++k)
            {
                const Rect more = *canvasboxes::Box(strokes[3 * m + k]);
                box = {std::min(box.left, more.left), std::min(box.top, more.top),
                       std::max(box.right, more.right), std::max(box.bottom, more.bottom)};
            }
            markers.push_back(box);
        }
        const int hh = size.height / 2, hb = size.height - hh;
        const int reach = (hh + 6 * (hb / 7) - (hh + hb / 7)) / 32; // the marker size
        std::vector<Rect> labels;
        for (int i = 0; i < 3; ++i)
        {
            const auto label = canvas.FindText(names[i]);
            ASSERT_TRUE(label) << names[i];
            labels.push_back(canvasboxes::TextBox(*label));
            const Rect& m = markers[static_cast<std::size_t>(i)];
            const Rect near{m.left - reach, m.top - reach, m.right + reach, m.bottom + reach};
            EXPECT_TRUE(canvasboxes::Overlap(labels.back(), near))
                << names[i] << " stands away from its marker";
            for (const Rect& marker : markers)
                EXPECT_FALSE(canvasboxes::Overlap(labels.back(), marker))
                    << names[i] << " covers a marker";
        }
        for (std::size_t a = 0; a < 3; ++a)
            for (std::size_t b = a + 1; b < 3; ++b)
                EXPECT_FALSE(canvasboxes::Overlap(labels[a], labels[b]))
                    << names[a] << " covers " << names[b];
    }
}

// Where each fire's name stands against its marker, in the fires' order: above, level with or
// below it, and left of, over or right of it.
std::vector<std::string> NameSides(const RecordingCanvas& canvas,
                                   const std::vector<std::string>& names)
{
    // A marker is three strokes of one black pen wider than the frame's.
    std::vector<Rect> markers;
    std::vector<DrawOp> strokes;
    for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Line))
        if (op.pen.width >= 2 && op.pen.colour == graphs::kBlack)
            strokes.push_back(op);
    for (std::size_t m = 0; m + 2 < strokes.size(); m += 3)
    {
        Rect box = *canvasboxes::Box(strokes[m]);
        for (std::size_t k = 1; k < 3; ++k)
        {
            const Rect more = *canvasboxes::Box(strokes[m + k]);
            box = {std::min(box.left, more.left), std::min(box.top, more.top),
                   std::max(box.right, more.right), std::max(box.bottom, more.bottom)};
        }
        markers.push_back(box);
    }
    std::vector<std::string> sides;
    for (std::size_t i = 0; i < names.size() && i < markers.size(); ++i)
    {
        const auto label = canvas.FindText(names[i]);
        if (!label)
        {
            sides.push_back("none");
            continue;
        }
        const Rect box = canvasboxes::TextBox(*label);
        const Rect& m = markers[i];
        const std::string vertical = box.bottom <= m.top   ? "above"
                                     : box.top >= m.bottom ? "below"
                                                           : "level";
        const std::string horizontal = box.right <= m.left   ? "-left"
                                       : box.left >= m.right ? "-right"
                                                             : "";
        sides.push_back(vertical + horizontal);
    }
    return sides;
}

// A fire's name stands next to its marker where it stands on the screen's card, on printed
// pages and images of other proportions too. Placed on each card's own proportions, fires a few
// days apart had a name under its marker (over the curves) on a printed page where the screen
// has it above or beside the marker. Three fires, on the screen, on letter and A4 pages (their
// printable parts in points) and in images.
TEST_F(PocketCardDrawing, FireNamesStandWhereTheScreenHasThem)
{
    const std::vector<std::string> names = {"Station", "Bobcat", "Sayre"};
    // A year of one-day periods: a fire's day is a pixel or two from the next one's.
    ClimWorkingSet year = ClimWorkingSet::FromRow(*ws);
    year.startMonth = "January";
    year.endMonth = "December";
    year.startDay = 1;
    year.endDay = 31;
    run = std::make_unique<CClimAnalysis>(db.get());
    run->PrepareResults({12}, year);
    for (int p = 0; p < run->GetPeriodCount(); ++p)
        for (int y = year.startYear; y <= year.endYear; ++y)
            run->AddResultValue(12, p, y, 40.0 + 30.0 * std::sin(p / 20.0) + 10.0 * (y - 2000));
    run->CloseResults();
    options.m_nPeriods = run->GetPeriodCount();
    std::string* name[] = {&options.m_strFire1, &options.m_strFire2, &options.m_strFire3};
    COleDateTime* date[] = {&options.m_dtFire1Date, &options.m_dtFire2Date, &options.m_dtFire3Date};
    double* value[] = {&options.m_dFire1Value, &options.m_dFire2Value, &options.m_dFire3Value};
    // Fires on days 0, 2 and 5 of a stretch, the second 3 above the curve.
    for (const COleDateTime first :
         {COleDateTime(2001, 4, 20, 0, 0, 0), COleDateTime(2001, 10, 1, 0, 0, 0)})
    {
        SCOPED_TRACE(first.Format("%m/%d"));
        for (int i = 0; i < 3; ++i)
        {
            *name[i] = names[static_cast<std::size_t>(i)];
            *date[i] = first + COleDateTimeSpan(i == 0 ? 0 : i == 1 ? 2 : 5, 0, 0, 0);
            *value[i] = GetValueOnDate(*run, 12, *date[i]) + (i == 1 ? 3 : 0);
        }
        const PocketCardStats stats = PrepareCard(*run, options);
        RecordingCanvas screen({850, 600});
        DrawCard(screen, {0, 0, 850, 600}, *run, options, stats, pictures);
        const std::vector<std::string> onScreen = NameSides(screen, names);
        ASSERT_EQ(onScreen.size(), 3u);
        for (const graphs::Size size : {graphs::Size{720, 540}, graphs::Size{770, 523},
                                        graphs::Size{800, 600}, graphs::Size{640, 450}})
        {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
            const bool page = size.width == 720 || size.width == 770;
            RecordingCanvas canvas(size, page);
            DrawCard(canvas, {0, 0, size.width, size.height}, *run, options, stats, pictures);
            EXPECT_EQ(NameSides(canvas, names), onScreen);
        }
    }
}

TEST(PocketCardAsterisk, SizeAndPenFollowTheMarkerSize)
{
    struct Case
    {
        int size, half, dx, dy, pen;
    } cases[] = {{6, 6, 3, 4, 2}, {7, 8, 4, 5, 2}, {4, 4, 2, 2, 1}};
    for (const Case& c : cases)
    {
        RecordingCanvas canvas;
        DrawAsterisk(canvas, 100, 50, c.size);
        const auto lines = canvas.OpsOf(DrawOp::Kind::Line);
        ASSERT_EQ(3u, lines.size());
        EXPECT_EQ((Point{100 - c.half, 50}), lines[0].points[0]) << c.size;
        EXPECT_EQ((Point{100 + c.half, 50}), lines[0].points[1]) << c.size;
        EXPECT_EQ((Point{100 - c.dx, 50 - c.dy}), lines[1].points[0]) << c.size;
        EXPECT_EQ((Point{100 + c.dx, 50 - c.dy}), lines[2].points[1]) << c.size;
        EXPECT_EQ(c.pen, lines[0].pen.width) << c.size;
    }
}

TEST_F(PocketCardDrawing, LegendAndTextsStayInsideTheCard)
{
    for (const graphs::Size size : {graphs::Size{850, 600}, graphs::Size{3300, 2550}})
    {
        RecordingCanvas canvas(size);
        const PocketCardStats stats = PrepareCard(*run, options);
        DrawCard(canvas, {0, 0, size.width, size.height}, *run, options, stats, pictures);
        for (const DrawOp& op : canvas.OpsOf(DrawOp::Kind::Text))
        {
            const Point at = op.points[0];
            EXPECT_TRUE(at.x >= 0 && at.x <= size.width && at.y >= 0 && at.y <= size.height)
                << op.text;
            if (op.font.angle != 0.0)
                continue;
            RecordingCanvas measure;
            measure.SetFont(op.font);
            const graphs::TextExtent e = measure.GetTextExtent(op.text);
            const Point tl = graphs::TextTopLeft(at, e, op.align, 0.0);
            EXPECT_GE(tl.x, 0) << op.text;
            EXPECT_LE(tl.x + e.width, size.width) << op.text << " at " << size.width;
            EXPECT_GE(tl.y, 0) << op.text;
            EXPECT_LE(tl.y + e.height, size.height) << op.text;
        }
    }
    const RecordingCanvas canvas = Draw();
    EXPECT_TRUE(canvas.FindText("FIRE DANGER -- Angeles Front"));
    EXPECT_TRUE(canvas.FindText("Maximum"));
    EXPECT_TRUE(canvas.FindText("90th Percentile"));
    // Three years of data: the count stands out in bright red.
    const auto years = canvas.FindText("3");
    ASSERT_TRUE(years);
    EXPECT_EQ(graphs::Rgb(238, 0, 0), years->textColour);
    EXPECT_TRUE(canvas.FindText("had an Energy Release Component above 51"));
    // 52..59 of 2002 are the 8 values of the 90 above 51: 8.9 %.
    EXPECT_TRUE(canvas.FindText("-- 9% of the 90 days from 2000 - 2002"));
    // The year to remember is listed once when both years are the same.
    const auto texts = canvas.Texts();
    EXPECT_EQ(1, std::count(texts.begin(), texts.end(), "2001"));
    EXPECT_TRUE(canvas.FindText("* Does NOT Meet NWCG Wx Station Standards"));
    EXPECT_TRUE(canvas.FindText("Responsible Agency: USFS"));
}

TEST_F(PocketCardDrawing, PrinterPageTakesTheWholePageWithWiderLines)
{
    // A 600-dpi landscape letter page (6.25 printer pixels per screen pixel): the rectangle
    // passed in is ignored, and the 1-pixel curves become 6 pixels wide.
    RecordingCanvas canvas({6600, 5100}, true, 6.25);
    DrawCard(canvas, {0, 0, 850, 600}, *run, options, PrepareCard(*run, options), pictures);
    const auto rects = canvas.OpsOf(DrawOp::Kind::Rectangle);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ((Rect{0, 0, 6600, 5100}), rects[0].rect);
    // Upper plot: x from 3300 / 9 = 366 to 8 x 366; the maximum curve ends on the right frame.
    const std::vector<Point> maxima = LinesWith(canvas, graphs::kBlack, 6, 30);
    ASSERT_EQ(30u, maxima.size());
    EXPECT_EQ(366, maxima.front().x);
    EXPECT_EQ(2928, maxima.back().x);
}

TEST_F(PocketCardDrawing, LogoKeepsItsProportionsInItsCorner)
{
    options.m_logo.width = 200;
    options.m_logo.height = 100;
    options.m_logo.rgb.assign(200 * 100 * 3, 0);
    options.m_rcLogo = {0, 0, 200, 100};
    const RecordingCanvas canvas = Draw();
    const auto images = canvas.OpsOf(DrawOp::Kind::Image);
    const auto logo = std::find_if(images.begin(), images.end(),
                                   [](const DrawOp& op) { return op.points[0].x == 200; });
    ASSERT_NE(images.end(), logo);
    EXPECT_EQ((Rect{707, 1, 849, 72}), logo->rect); // 142 x 71 of the 142 x 83 corner
}

} // namespace

// The percentile sentence states what the days show: "-- P% of the N days ..." and "had a(n)
// <variable> below|above V", where P is the share of the N values below V (relative humidity
// and the other variables whose low values are dangerous) or above V (the others). The shares
// are counted here from the values the run was made of, against V as the card prints it. The
// relative humidity's 90th percentile once read "10% ... had an Relative Humidity below 54"
// while nearly 90 % of the days were below it.
TEST_F(PocketCardDrawing, PercentileSentenceStatesTheCountedShare)
{
    struct Case
    {
        int id;
        const char* name;
        const char* article;
        bool below;
        std::function<double(int, int)> value; // period, year
    };
    const Case cases[] = {
        // Humidity 8..77 with ties: (7 p + 13 y) mod 70 + 8.
        {4, "Relative Humidity", "a", true,
         [](int p, int y) { return static_cast<double>((7 * p + 13 * y) % 70 + 8); }},
        {12, "Energy Release Component", "an", false,
         [](int p, int y) { return 10.0 * (y - 1999) + p; }},
    };
    for (const Case& c : cases)
    {
        run = MakeRun(c.id, c.value);
        options.m_nVariableId = c.id;
        options.m_strVariableName = c.name;
        const RecordingCanvas canvas = Draw();
        std::string percent, verdict;
        for (const std::string& text : canvas.Texts())
        {
            if (text.rfind("-- ", 0) == 0 && text.find(" days from ") != std::string::npos)
                percent = text;
            if (text.rfind("had ", 0) == 0)
                verdict = text;
        }
        ASSERT_FALSE(verdict.empty()) << c.name;
        const std::string lead = std::string("had ") + c.article + " " + c.name +
                                 (c.below ? " below " : " above ");
        ASSERT_EQ(verdict.rfind(lead, 0), 0u) << verdict;
        const double v = std::stod(verdict.substr(lead.size()));

        int n = 0, beyond = 0;
        for (int p = 0; p < 30; ++p)
            for (int y = 2000; y <= 2002; ++y)
            {
                const double x = c.value(p, y);
                ++n;
                beyond += c.below ? x < v : x > v;
            }
        char expected[128];
        std::snprintf(expected, sizeof expected, "-- %.0f%% of the %d days from 2000 - 2002",
                      100.0 * beyond / n, n);
        EXPECT_EQ(percent, expected) << verdict;
        // The 90th percentile: most days lie below it, few above it.
        EXPECT_GT(100.0 * beyond / n, c.below ? 80.0 : 5.0) << verdict;
        EXPECT_LT(100.0 * beyond / n, c.below ? 95.0 : 15.0) << verdict;
    }
}

TEST(PocketCardArticle, ByTheSoundOfTheName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Relative Humidity", "a"},   {"Energy Release Component", "an"},
        {"Ignition Component", "an"}, {"1000-Hour Fuel Moisture", "a"},
        {"ERC", "an"},                {"RH", "an"},
        {"KBDI", "a"},                {"X-1000", "an"},
        {"Hourly Precip", "an"},      {"Herbaceous Fuel Moisture", "a"},
        {"8-Day Rain", "an"},         {"", "a"},
    };
    for (const auto& [name, article] : cases)
        EXPECT_EQ(IndefiniteArticle(name), article) << name;
}
