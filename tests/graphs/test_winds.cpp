// The winds report: the direction mapping, a hand-counted week of hourly winds binned into
// sectors, speed classes and table rows, the analysis periods of the speed-versus-direction
// report, both report files against golden files, the roses' geometry on a recording canvas,
// and the whole run with its files and windows.
#include "engine/ClimAnalysis.h"
#include "engine/WindCodes.h"
#include "graphs/RecordingCanvas.h"
#include "graphs/WindRose.h"
#include "graphs/Winds.h"
#include "platform/Headless.h"
#include "reports/SeasonReport.h"
#include "tests/graphs/winds_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

using namespace winds;

namespace
{

ClimWorkingSet WeekWorkingSet(const std::string& key = "WIND01")
{
    ClimWorkingSet ws;
    ws.key = key;
    ws.startYear = 2021;
    ws.endYear = 2021;
    ws.startMonth = "July";
    ws.endMonth = "July";
    ws.startDay = 1;
    ws.endDay = 31;
    ws.periodLength = "10";
    return ws;
}

class WindsDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = climfixture::FreshFolder(
            std::string("winds_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        db.Open(folder / "Winds.cvr");
        climfixture::CreateTables(db);
        climfixture::AddStation(db, "WIND01", "Windy Ridge");
        windsfixture::AddWeek(db);
    }
    void TearDown() override
    {
        db.Close();
        std::filesystem::remove_all(folder);
    }
    WindsTally Read(const WindsOptions& options, const ClimWorkingSet& ws = WeekWorkingSet())
    {
        return ReadWinds(db, ws, WorkingSetStations(db, ws), options);
    }

    std::filesystem::path folder;
    CDatabase db;
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

WindsReportText FixedText()
{
    WindsReportText t;
    t.description = "WIND01";
    t.printedOn = "07/15/2021   at  10:00:00 AM";
    t.runId = 3;
    t.databaseName = "Winds";
    t.header = "   Working Set: a week of winds\n\n";
    t.periodLength = 10;
    t.startMonth = "July";
    t.startDay = 1;
    t.endMonth = "July";
    t.endDay = 31;
    t.startYear = 2021;
    t.endYear = 2021;
    t.stationText = "Station: WIND01 Windy Ridge";
    return t;
}

// Compares a text with a golden file of tests/graphs/golden.
void ExpectGolden(const std::string& text, const char* name)
{
    const std::filesystem::path path =
        std::filesystem::path(CORVATH_SOURCE_DIR) / "tests/graphs/golden" / name;
    if (std::getenv("CORVATH_WRITE_GOLDEN"))
    {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    EXPECT_EQ(text, ReadFile(path)) << name;
}

} // namespace

TEST(WindCodes, CodeKIsTheSectorCentredOnKTimes45Degrees)
{
    // The 8-point code read from an azimuth and the sector each one names.
    const struct
    {
        int degrees;
        int code;
        int sector;
    } azimuths[] = {{0, 8, 0},    {11, 8, 0},  {12, 8, 1},  {22, 8, 1},   {23, 1, 1},
                    {45, 1, 2},   {90, 2, 4},  {180, 4, 8}, {225, 5, 10}, {337, 7, 15},
                    {348, 8, 15}, {349, 8, 0}, {360, 8, 0}};
    for (const auto& c : azimuths)
    {
        EXPECT_EQ(DirectionCode(c.degrees), c.code) << c.degrees;
        EXPECT_EQ(SectorOfAzimuth(c.degrees), c.sector) << c.degrees;
    }
    EXPECT_EQ(SectorOfAzimuth(348.75), 0);
    EXPECT_EQ(SectorOfAzimuth(-1), -1);
    EXPECT_EQ(SectorOfAzimuth(361), -1);
    // A code's sector is the one its centre azimuth falls in: 8 is north, 1 north-east.
    for (int code = 1; code <= 8; ++code)
        EXPECT_EQ(SectorOfCode(code), SectorOfAzimuth(CodeToDegrees(code))) << code;
    EXPECT_STREQ(SectorName(SectorOfCode(8)), "N");
    EXPECT_STREQ(SectorName(SectorOfCode(1)), "NE");
    EXPECT_STREQ(SectorName(SectorOfCode(6)), "W");
    for (long none : {0L, 9L, -1L})
    {
        EXPECT_EQ(SectorOfCode(none), -1) << none;
        EXPECT_EQ(ColumnOfCode(none), -1) << none;
    }
}

TEST(WindClasses, BoundariesOfRoseAndTableClasses)
{
    const struct
    {
        long speed;
        int rose;
        int table;
    } cases[] = {{0, 0, 0},  {1, 1, 0},  {3, 1, 0},  {4, 2, 1},  {7, 2, 1},  {8, 3, 2},
                 {12, 3, 2}, {13, 4, 3}, {18, 4, 3}, {19, 5, 4}, {24, 5, 4}, {25, 6, 5},
                 {31, 6, 5}, {32, 7, 5}, {38, 7, 5}, {39, 8, 5}, {46, 8, 5}, {47, 9, 5}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(RoseClass(c.speed), c.rose) << c.speed;
        EXPECT_EQ(TableClass(c.speed), c.table) << c.speed;
    }
}

TEST_F(WindsDb, HandCountedWeekOfHourlyWinds)
{
    const WindsTally t = Read(WindsOptions{});
    // 24 readings on 5 days, 12 with a speed on 6 July, 18 with a direction on 7 July.
    EXPECT_EQ(t.Observations(kCombined), 150);
    const int N = 0, SE = 6, E = 4, SW = 10, W = 12;
    EXPECT_EQ(t.RoseCount(kCombined, N, 2), 24); // 1 July
    EXPECT_EQ(t.RoseCount(kCombined, N, 1), 24); // 5 July, by its code 8
    EXPECT_EQ(t.RoseCount(kCombined, N, 0), 24); // 3 July, calm
    EXPECT_EQ(t.RoseCount(kCombined, E, 3), 24);
    EXPECT_EQ(t.RoseCount(kCombined, SW, 5), 24);
    EXPECT_EQ(t.RoseCount(kCombined, W, 6), 12);
    EXPECT_EQ(t.RoseCount(kCombined, SE, 1), 18);
    long all = 0;
    for (int s = 0; s < kSectors; ++s)
        all += t.SectorCount(kCombined, s);
    EXPECT_EQ(all, 150);
    EXPECT_DOUBLE_EQ(t.SectorSpeed(kCombined, N), 24 * 5 + 24 * 2);
    // Each hour period gets 4 readings a day: 6 July's first three periods have 30 mph winds,
    // 7 July's first 6 hours have no direction.
    EXPECT_EQ(t.Observations(0), 4 * 6);
    EXPECT_EQ(t.Observations(1), 4 * 6 + 2);
    EXPECT_EQ(t.Observations(3), 4 * 6);

    // The speed-versus-direction table by day (1 July is day index 182 of the 366-day year).
    const int first = 182;
    const int NE_ = 0, E_ = 1, SE_ = 2, SW_ = 4, W_ = 5, N_ = 7;
    EXPECT_EQ(t.TableCount(first, N_, 1), 24);
    EXPECT_EQ(t.TableCount(first + 1, E_, 2), 24);
    EXPECT_EQ(t.TableCount(first + 2, kCalmRow, 0), 24);
    EXPECT_EQ(t.TableCount(first + 3, SW_, 4), 24);
    EXPECT_EQ(t.TableCount(first + 4, N_, 0), 24);
    EXPECT_EQ(t.TableCount(first + 5, W_, 5), 12);
    EXPECT_EQ(t.TableCount(first + 6, SE_, 0), 18);
    EXPECT_EQ(t.TableTotal(first + 6, kTotalRow), 18);
    EXPECT_EQ(t.TableTotal(first + 2, NE_), 0);
    EXPECT_DOUBLE_EQ(t.TableSpeed(first + 2, kCalmRow), 0.0);
    EXPECT_EQ(t.TableObservations(), 150);

    // Seven days with wind; 7 July had speeds without a direction.
    EXPECT_EQ(t.Days(), 7);
    EXPECT_EQ(t.CompleteDays(), 6);
    EXPECT_EQ(t.PossibleObservations(), 7 * 24);
}

TEST_F(WindsDb, GustsAndBothWindTypes)
{
    WindsOptions both;
    both.windType = kBoth;
    const WindsTally t = Read(both);
    // 2 July's gusts come from the north: sector N, class 4 (13-18 mph), table row N. The gusts
    // of 6 July afternoon have no ten-minute speed and are not used.
    EXPECT_EQ(t.Observations(kCombined), 150 + 24);
    EXPECT_EQ(t.RoseCount(kCombined, 0, 4), 24);
    EXPECT_EQ(t.TableCount(183, 7, 3), 24);
    EXPECT_EQ(t.PossibleObservations(), 7 * 48);

    WindsOptions gusts;
    gusts.windType = kGusts;
    const WindsTally g = Read(gusts);
    EXPECT_EQ(g.Observations(kCombined), 24);
    EXPECT_EQ(g.RoseCount(kCombined, 0, 4), 24);
    EXPECT_EQ(g.Days(), 7); // days with a ten-minute speed
}

TEST_F(WindsDb, PeriodSwitchesChooseHoursTablesAndRoses)
{
    WindsOptions o;
    o.periods = {true, false, false, false, false, true};
    const WindsTally t = Read(o);
    // Hours 0-3 and 20-23: 6 July has winds in the first only, 7 July in the second only.
    EXPECT_EQ(t.Observations(0), 4 * 6);
    EXPECT_EQ(t.Observations(5), 4 * 6);
    EXPECT_EQ(t.Observations(1), 0);
    EXPECT_EQ(t.Observations(kCombined), t.Observations(0) + t.Observations(5));
    EXPECT_EQ(t.TableObservations(), t.Observations(kCombined));
    EXPECT_EQ(RosePeriods(o), (std::vector<int>{0, 5, kCombined}));
    EXPECT_EQ(RoseTitle(o, kCombined, "WIND01"), "WIND01 - Wind Rose - Combined hourly periods");
    EXPECT_EQ(RoseOf(t, kCombined, FixedText()).hoursText, "Hrs: 0-3,20-23");
    const std::string table = FrequencyTableReport(t, FixedText());
    EXPECT_NE(table.find("Combined Hours: 0-3, 20-23\n"), std::string::npos);
    EXPECT_NE(table.find("Hourly Period: 2000 - 2300 hours"), std::string::npos);
    EXPECT_EQ(table.find("Hourly Period: 0400 - 0700 hours"), std::string::npos);

    o.split = false;
    EXPECT_EQ(RosePeriods(o), (std::vector<int>{kCombined}));
}

TEST_F(WindsDb, SigDaysAndObservationsStayWithinTheirPossibleCounts)
{
    climfixture::AddStation(db, "WIND02", "Second Ridge");
    windsfixture::AddWeek(db, "WIND02");
    climfixture::AddMember(db, "Ridges", "WIND01", 1.0);
    climfixture::AddMember(db, "Ridges", "WIND02", 1.0);
    const ClimWorkingSet ws = WeekWorkingSet("SIG - Ridges");
    const WindsTally t = Read(WindsOptions{}, ws);
    // Each station's days count: 14 station days for 300 observations.
    EXPECT_EQ(t.Observations(kCombined), 300);
    EXPECT_EQ(t.Days(), 14);
    EXPECT_EQ(t.CompleteDays(), 12);
    EXPECT_EQ(t.PossibleObservations(), 14 * 24);
    const std::string report = FrequencyTableReport(t, FixedText());
    EXPECT_NE(report.find("300 total observations used out of a possible 336 (89%)"),
              std::string::npos);
    EXPECT_NE(report.find("14 days (12 w/ complete wind dirs - 85%)"), std::string::npos);
    EXPECT_EQ(StationText(db, ws), "Stations: WIND01-Windy Ridge, WIND02-Second Ridge");
}

TEST_F(WindsDb, GoldenReports)
{
    const WindsTally t = Read(WindsOptions{});
    ExpectGolden(FrequencyTableReport(t, FixedText()), "winds_frequency_table.txt");
    ExpectGolden(SpeedDirectionReport(t, FixedText()), "winds_speed_direction.txt");
}

TEST(AnalysisPeriods, CutAtMonthEndsAndClampImpossibleDays)
{
    using P = AnalysisPeriod;
    const auto cut = [](int sm, int sd, int em, int ed, int length)
    { return AnalysisPeriods(sm, sd, em, ed, length); };
    const auto same = [](const std::vector<P>& got, const std::vector<P>& want)
    {
        if (got.size() != want.size())
            return false;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i].month != want[i].month || got[i].startDay != want[i].startDay ||
                got[i].endDay != want[i].endDay)
                return false;
        return true;
    };
    // A rest of more than half a period joins the last period; a shorter one is its own.
    EXPECT_TRUE(same(cut(1, 1, 1, 31, 10), {{1, 1, 10}, {1, 11, 20}, {1, 21, 31}}));
    EXPECT_TRUE(same(cut(1, 1, 2, 28, 10),
                     {{1, 1, 10}, {1, 11, 20}, {1, 21, 31}, {2, 1, 10}, {2, 11, 20}, {2, 21, 28}}));
    EXPECT_TRUE(same(cut(6, 1, 6, 30, 7), {{6, 1, 7}, {6, 8, 14}, {6, 15, 21}, {6, 22, 30}}));
    EXPECT_TRUE(same(cut(3, 1, 3, 31, 8), {{3, 1, 8}, {3, 9, 16}, {3, 17, 24}, {3, 25, 31}}));
    // Over the year's end.
    EXPECT_TRUE(same(cut(11, 1, 2, 28, 28), {{11, 1, 30}, {12, 1, 31}, {1, 1, 31}, {2, 1, 28}}));
    // End days that the 1993 calendar does not have close the list on the month's last day.
    EXPECT_TRUE(same(cut(2, 1, 2, 29, 15), {{2, 1, 15}, {2, 16, 28}}));
    EXPECT_TRUE(same(cut(2, 1, 2, 30, 28), {{2, 1, 28}}));
    EXPECT_TRUE(same(cut(4, 20, 4, 31, 5), {{4, 20, 24}, {4, 25, 30}}));
    // One-day periods: every day of the year but 29 February.
    const auto days = cut(1, 1, 12, 31, 1);
    EXPECT_EQ(days.size(), 365u);
    EXPECT_EQ(days[59].month, 3);
    EXPECT_EQ(days[58].FirstIndex(), 58);
    EXPECT_EQ(days[59].FirstIndex(), 60);
}

TEST(WindRose, GeometryFollowsThePageSize)
{
    const struct
    {
        graphs::Rect rect;
        int pen, radius, centre;
    } cases[] = {
        {{0, 0, 800, 600}, 1, 250, 300},
        // Pages in points inside half-inch margins: landscape Letter from the height, portrait
        // Letter from the width (the rose, the east label and the legend beside it); a square
        // window too narrow for the legend beside a rose of its height.
        {{0, 0, 720, 540}, 1, 220, 270},
        {{0, 0, 540, 720}, 1, 203, 253},
        {{0, 0, 450, 450}, 1, 158, 208},
        {{0, 0, 2400, 1800}, 3, 700, 850},   // a printer page: the smaller side
        {{0, 0, 4800, 3600}, 3, 1600, 1750}, // above 3000: h / 1000 = 3
        {{0, 0, 6000, 4500}, 4, 1550, 1750}, // 4, and 500 smaller
        {{0, 0, 9000, 7000}, 5, 2800, 3050},
    };
    for (const auto& c : cases)
    {
        const RoseGeometry g = RoseGeometryFor(c.rect);
        EXPECT_EQ(g.penWidth, c.pen) << c.rect.bottom;
        EXPECT_EQ(g.radius, c.radius) << c.rect.bottom;
        EXPECT_EQ(g.centre, c.centre) << c.rect.bottom;
    }
    const struct
    {
        double m;
        int step, rings;
    } scales[] = {{0, 1, 6},  {6, 1, 6},   {6.1, 2, 4},   {10, 2, 5}, {12, 2, 6},
                  {15, 3, 5}, {18, 3, 6},  {20, 4, 5},    {25, 5, 5}, {30, 5, 6},
                  {36, 6, 6}, {50, 10, 5}, {50.5, 10, 10}};
    for (const auto& s : scales)
    {
        EXPECT_EQ(RingScaleFor(s.m).step, s.step) << s.m;
        EXPECT_EQ(RingScaleFor(s.m).rings, s.rings) << s.m;
    }
}

// Every text, bar and ring of a rose lies inside the rectangle it is drawn into, tall or wide:
// a portrait page took the radius from its height alone and lost the east half of the rings,
// the east labels and the whole legend past its right edge.
TEST(WindRose, EverythingLiesInsideTheRectangle)
{
    WindRoseData rose;
    for (int sector = 0; sector < kSectors; ++sector)
        for (int c = 0; c < kRoseSpeedClasses; ++c)
            rose.percent[sector][c] = 0.3 + 0.05 * c + (sector == 4 ? 1.0 : 0.0); // east longest
    rose.maxSectorPercent = rose.LargestSectorSum();
    rose.observations = 1000;
    rose.days = 60;
    rose.completeDays = 50;
    rose.stationText = "Station: 045421 TANBARK";
    rose.hoursText = "All hours combined";
    rose.windsText = "Winds: Ave.";
    rose.yearsText = "Data years:  2000 - 2019";
    rose.filterText = "Annual filter dates:  June 1  thru  October 31";
    const graphs::Rect rects[] = {{0, 0, 800, 600}, {0, 0, 540, 720}, {0, 0, 720, 540},
                                  {0, 0, 450, 450}, {0, 0, 400, 900}, {36, 36, 576, 756}};
    for (const graphs::Rect& r : rects)
    {
        SCOPED_TRACE(std::to_string(r.Width()) + " x " + std::to_string(r.Height()));
        graphs::RecordingCanvas canvas({r.right, r.bottom});
        DrawWindRose(canvas, r, rose);
        const auto inside = [&](int x, int y, const std::string& what)
        {
            EXPECT_TRUE(x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
                << what << " at " << x << ", " << y;
        };
        std::vector<std::string> texts;
        for (const auto& op : canvas.OpsOf(graphs::DrawOp::Kind::Text))
        {
            const int width = static_cast<int>(op.text.size()) * op.font.width;
            const int left = op.align.horizontal == graphs::HAlign::Centre
                                 ? op.points[0].x - width / 2
                                 : op.points[0].x;
            inside(left, op.points[0].y - op.font.height, op.text);
            inside(left + width, op.points[0].y + op.font.height / 5, op.text);
            texts.push_back(op.text);
        }
        for (const char* label :
             {"N",      "NNE",  "NE",
              "ENE",    "E",    "ESE",
              "SE",     "SSE",  "S",
              "SSW",    "SW",   "WSW",
              "W",      "WNW",  "NW",
              "NNW",    "MPH",  "  1 -  4",
              "  47 +", "calm", "Annual filter dates:  June 1  thru  October 31"})
            EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
        for (const auto& op : canvas.OpsOf(graphs::DrawOp::Kind::Polygon))
            for (const auto& p : op.points)
                inside(p.x, p.y, "a bar");
        for (const auto& op : canvas.OpsOf(graphs::DrawOp::Kind::Ellipse))
        {
            inside(op.rect.left, op.rect.top, "a ring");
            inside(op.rect.right, op.rect.bottom, "a ring");
        }
    }
}

// A rose without observations has no percentages: no calm of 100 % (nothing was calm), no
// ring labels; it says that nothing was used.
TEST(WindRose, EmptyRoseSaysNothingWasUsed)
{
    WindRoseData rose;
    rose.hoursText = "All hours combined";
    rose.windsText = "";
    graphs::RecordingCanvas canvas({800, 600});
    DrawWindRose(canvas, {0, 0, 800, 600}, rose);
    EXPECT_TRUE(canvas.FindText("No observations used"));
    EXPECT_FALSE(canvas.FindText("calm"));
    EXPECT_FALSE(canvas.FindText("100.0%"));
    EXPECT_FALSE(canvas.FindText(" 1%"));
    EXPECT_TRUE(canvas.FindText("Observations: 0 (0%)"));
    EXPECT_TRUE(canvas.FindText("Days: 0 of 0 (0%)"));
    EXPECT_TRUE(canvas.OpsOf(graphs::DrawOp::Kind::Polygon).empty());
    // An empty winds text leaves its line out.
    for (const auto& op : canvas.OpsOf(graphs::DrawOp::Kind::Text))
        EXPECT_NE(op.points[0].y, 49) << op.text;
}

TEST_F(WindsDb, RoseBarsPointAtTheirSectors)
{
    const WindsTally t = Read(WindsOptions{});
    WindRoseData rose = RoseOf(t, kCombined, FixedText());
    // 24 + 24 of 150 from the north, 24 from the east, 24 from the south-west...
    EXPECT_NEAR(rose.percent[0][1], 16.0, 1e-9);
    EXPECT_NEAR(rose.percent[0][0], 16.0, 1e-9);
    EXPECT_NEAR(rose.maxSectorPercent, 32.0, 1e-9);
    EXPECT_EQ(rose.hoursText, "All hours combined");
    EXPECT_EQ(rose.windsText, "Winds: Ave.");
    graphs::RecordingCanvas canvas({800, 600});
    DrawWindRose(canvas, {0, 0, 800, 600}, rose);
    // 32 % gives rings of 6 %, 6 of them 37 pixels apart; the calm is 16 % of 150.
    EXPECT_TRUE(canvas.FindText("36%"));
    EXPECT_TRUE(canvas.FindText("16.0%"));
    EXPECT_TRUE(canvas.FindText("Days: 6 of 7 (85%)"));
    EXPECT_TRUE(canvas.FindText("Observations: 150 (89%)"));
    const auto bars = canvas.OpsOf(graphs::DrawOp::Kind::Polygon);
    ASSERT_EQ(bars.size(), 6u);
    // The first bar is the north one: straight up from the calm circle (radius 25), 16 % long
    // at 37 pixels per 6 %, in class 1's pen.
    const auto& north = bars[0];
    const int top = std::min_element(north.points.begin(), north.points.end(),
                                     [](auto a, auto b) { return a.y < b.y; })
                        ->y;
    const int bottom = std::max_element(north.points.begin(), north.points.end(),
                                        [](auto a, auto b) { return a.y < b.y; })
                           ->y;
    EXPECT_EQ(bottom, 300 - 25);
    EXPECT_EQ(top, 300 - 25 - static_cast<int>(std::lround(37 * 16.0 / 6)));
    EXPECT_EQ(north.pen.colour, graphs::Rgb(204, 0, 0));
    for (const auto& p : north.points)
        EXPECT_NEAR(p.x, 300, 3);
    // The east bar lies right of the centre on the horizontal.
    const auto east =
        std::find_if(bars.begin(), bars.end(), [](const auto& op) { return op.points[0].x > 320; });
    ASSERT_NE(east, bars.end());
    for (const auto& p : east->points)
        EXPECT_NEAR(p.y, 300, 4);
}

TEST_F(WindsDb, RunWritesBothFilesAndOpensTheRosesThenTheReports)
{
    platform::ScopedHeadless headless;
    std::vector<std::string> opened;
    const auto previousReport = reports::SetReportWindowOpener(
        [&](const std::filesystem::path&, const std::string& title)
        {
            opened.push_back(title);
            return true;
        });
    const auto previousRose = SetWindRoseOpener(
        [&](const WindRoseData& rose)
        {
            opened.push_back(rose.title);
            return true;
        });
    WindsOptions o;
    o.periods = {false, false, false, true, false, false};
    WindsRun run;
    ASSERT_TRUE(RunWindsReport(db, nullptr, WeekWorkingSet(), o, "", &run));
    reports::SetReportWindowOpener(previousReport);
    SetWindRoseOpener(previousRose);
    EXPECT_EQ(opened, (std::vector<std::string>{"WIND01 - Wind Rose - 1200-1500 hrs",
                                                "WIND01 - Wind Rose - Combined hourly periods",
                                                "WIND01 - Wind Speed vs Wind Direction",
                                                "WIND01 - Wind Frequency Table"}));
    const std::string speed = ReadFile(run.speedDirectionFile);
    EXPECT_EQ(speed.rfind("WIND01 - Wind Speed vs. Direction Report\n\n", 0), 0u);
    EXPECT_NE(speed.find("10-Day Period Beginning 7/1\n"), std::string::npos);
    EXPECT_NE(speed.find("10-Day Period Beginning 7/21\n"), std::string::npos);
    EXPECT_EQ(ReadFile(run.frequencyFile).rfind("WIND01 - Frequency Table\n\n", 0), 0u);
    EXPECT_EQ(run.roses.size(), 2u);
    EXPECT_EQ(run.roses[0].stationText, "Station: WIND01 Windy Ridge");
    EXPECT_EQ(run.roses[0].filterText, "Annual filter dates:  July 1  thru  July 31");
}

// Wind speeds without any direction (no code, no azimuth) give no observation: the frequency
// table and the roses say so instead of showing percentages of nothing (a calm of 100 % where
// no hour was calm). The speed-versus-direction report keeps its empty tables.
TEST_F(WindsDb, SpeedsWithoutDirectionsAreNoObservations)
{
    climfixture::AddStation(db, "WIND03", "No Vane");
    CStatement insert = windsfixture::PrepareInsert(db);
    for (int d = 1; d <= 3; ++d)
        for (int h = 0; h < 24; ++h)
            windsfixture::Add(insert, "WIND03", 2021, 7, d, h, {1 + h % 2, {}, {}, {}, {}});
    const WindsTally t = Read(WindsOptions{}, WeekWorkingSet("WIND03"));
    EXPECT_EQ(t.Observations(kCombined), 0);
    EXPECT_EQ(t.Days(), 3);
    const std::string table = FrequencyTableReport(t, FixedText());
    const std::string nothing =
        "  No observations used: no record of these hours had a wind speed with a direction.\n";
    std::size_t said = 0;
    for (auto at = table.find(nothing); at != std::string::npos; at = table.find(nothing, at + 1))
        ++said;
    EXPECT_EQ(said, 7u) << table; // the six hour periods and their combination
    EXPECT_EQ(table.find("Calm"), std::string::npos) << table;
    EXPECT_EQ(table.find("100.0"), std::string::npos) << table;
    EXPECT_EQ(table.find("Range"), std::string::npos) << table;
    EXPECT_NE(table.find("\n0 observation records used\n"), std::string::npos);
    EXPECT_NE(table.find("0 total observations used out of a possible 72 (0%)"), std::string::npos);
    EXPECT_NE(table.find("3 days (0 w/ complete wind dirs - 0%)"), std::string::npos);
    graphs::RecordingCanvas canvas({800, 600});
    DrawWindRose(canvas, {0, 0, 800, 600}, RoseOf(t, kCombined, FixedText()));
    EXPECT_TRUE(canvas.FindText("No observations used"));
    EXPECT_FALSE(canvas.FindText("100.0%"));

    // No record at all: the same, and the speed-versus-direction tables stay empty.
    ClimWorkingSet ws = WeekWorkingSet();
    ws.startYear = ws.endYear = 2019;
    const WindsTally none = Read(WindsOptions{}, ws);
    EXPECT_NE(FrequencyTableReport(none, FixedText()).find(nothing), std::string::npos);
    const std::string speed = SpeedDirectionReport(none, FixedText());
    EXPECT_NE(speed.find("\nTOT" + std::string(7 * 13, ' ') + "\n"), std::string::npos);
    EXPECT_NE(speed.find("0 observations used out of a possible 0 (0%)"), std::string::npos);
}
