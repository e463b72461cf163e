// The stick-model driver: the gap rule of the four sticks, the sticks on several threads against
// one, the day rows of the fire analysis on stick moistures (positions across the new year,
// bridging, discards), and the reports and refusals of the driver on a small station and on the
// demo database, with the periods the hourly reports' headers name.
#include "db/WorkingSet.h"
#include "engine/FireDay.h"
#include "fires/FireDays.h"
#include "hourly/HourlyListing.h"
#include "hourly/NelsonDFM.h"
#include "platform/Headless.h"
#include "tests/hourly/hourly_fixture.h"
#include "tests/hourly/saddle_mountain.h"
#include "tests/support/demo_copy.h"
#include "vornex/Vornex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace
{
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

hourly::StickReading At(double when, double tempC = 25.0, double rh = 0.4)
{
    hourly::StickReading r;
    const COleDateTime date(when);
    r.year = date.GetYear();
    r.month = date.GetMonth();
    r.day = date.GetDay();
    r.hour = date.GetHour();
    r.minute = date.GetMinute();
    r.second = date.GetSecond();
    r.when = when;
    r.airTempC = tempC;
    r.relHumidity = rh;
    r.solarWm2 = 500.0;
    return r;
}

// The leading columns of a comparison row: date, weather and the two sets of moistures.
struct ComparisonRow
{
    int y = 0, m = 0, d = 0, h = 0, mi = 0, temp = 0, rh = 0;
    double ppt = 0, cum = 0;
    int a1 = 0, a10 = 0, a100 = 0, a1000 = 0, n1 = 0, n10 = 0, n100 = 0, n1000 = 0;
};
bool Parse(const std::string& row, ComparisonRow& c)
{
    return std::sscanf(row.c_str(), "%d/%d/%d %d:%d %d %d %lf %lf %d %d %d %d %d %d %d %d", &c.y,
                       &c.m, &c.d, &c.h, &c.mi, &c.temp, &c.rh, &c.ppt, &c.cum, &c.a1, &c.a10,
                       &c.a100, &c.a1000, &c.n1, &c.n10, &c.n100, &c.n1000) == 17;
}

class CountingProgress : public hourly::NelsonProgress
{
public:
    void Report(const std::string& text, int percent) override
    {
        last = text;
        lastPercent = percent;
        ++reports;
    }
    bool Cancelled() const override { return cancel; }
    std::string last;
    int lastPercent = -1;
    int reports = 0;
    bool cancel = false;
};
} // namespace

TEST(NelsonSticks, GapBelowTheLimitAdvancesAndAtTheLimitRestartsFromTheOwnMean)
{
    EXPECT_EQ(hourly::NelsonSticks::GapHours(0.0, 23.0 / 24.0), 23);
    EXPECT_EQ(hourly::NelsonSticks::GapHours(0.0, 24.0 / 24.0 - 0.2 / 86400.0), 24); // rounding
    EXPECT_EQ(hourly::NelsonSticks::GapHours(0.0, -1.0 / 24.0), -1);

    hourly::NelsonSticks sticks({0.08, 0.10, 0.15, 0.20}, false, true);
    const double start = COleDateTime(2020, 7, 1, 0, 0, 0).m_dt;
    sticks.Advance(At(start));
    EXPECT_EQ(sticks.Stick(0).name(), "1h");
    EXPECT_DOUBLE_EQ(sticks.Moisture(2), 0.15); // started at its initial moisture
    sticks.Advance(At(start + 23.0 / 24.0));    // 23 hours: every stick advances
    EXPECT_EQ(sticks.Stick(0).updates(), 1);
    EXPECT_EQ(sticks.Stick(1).updates(), 1);

    const double oneHourBefore = sticks.Moisture(0);
    sticks.Advance(At(start + 47.0 / 24.0)); // 24 hours later: the 1-hour stick restarts
    EXPECT_EQ(sticks.Stick(0).updates(), 1);
    EXPECT_NEAR(sticks.Moisture(0), oneHourBefore, 1e-12);
    EXPECT_EQ(sticks.Stick(1).updates(), 2); // the 10-hour stick bridges up to 47 hours
    EXPECT_EQ(sticks.Stick(3).updates(), 2);

    hourly::NelsonSticks two({0.08, 0.10, 0.15, 0.20}, true, false);
    two.Advance(At(start));
    two.Advance(At(start + 1.0 / 24.0));
    EXPECT_EQ(two.Stick(1).updates(), 1);
    EXPECT_EQ(two.Stick(2).updates(), 0); // the 100-hour and 1000-hour sticks are left alone
    EXPECT_EQ(two.Stick(3).updates(), 0);
}

namespace
{
// Saddle Mountain 2020 as the driver hands it to the sticks: the hours as recorded (the year has
// gaps), the rain summed in cm.
std::vector<hourly::StickReading> SaddleMountainReadings()
{
    std::vector<hourly::StickReading> readings;
    double rainCm = 0.0;
    for (const saddlemountain::HourRow& h : saddlemountain::Read())
    {
        rainCm += h.precipMm / 10.0;
        hourly::StickReading r =
            At(COleDateTime(h.y, h.mo, h.d, h.h, 0, 0).m_dt, h.tempC, h.rh / 100.0);
        r.solarWm2 = h.solar;
        r.cumRainCm = rainCm;
        readings.push_back(r);
    }
    return readings;
}

// Two years of hourly weather with what makes a stick take another path: gaps that restart the
// sticks in turn (a day and a half, three days, a week, three weeks), six-hour showers (the
// second stage of rain uptake), downpours, saturated nights (dew), and three readings that every
// stick rejects: an out-of-range humidity, a falling rain total and a repeated hour.
std::vector<hourly::StickReading> SyntheticYears()
{
    std::vector<hourly::StickReading> readings;
    const double start = COleDateTime(2001, 1, 1, 0, 0, 0).m_dt;
    const auto gap = [](int day)
    {
        return day == 40 || (day >= 100 && day <= 102) || (day >= 200 && day <= 206) ||
               (day >= 400 && day <= 420);
    };
    double rainCm = 0.0;
    for (int hour = 0; hour < 2 * 8760; ++hour)
    {
        const int day = hour / 24;
        const int h = hour % 24;
        if (gap(day) || (day == 41 && h < 12))
            continue;
        const double season = std::sin(2.0 * M_PI * (day - 100) / 365.0);
        const double diurnal = std::sin(2.0 * M_PI * (h - 9) / 24.0);
        double rh = std::clamp(0.55 - 0.25 * season - 0.3 * diurnal, 0.03, 1.0);
        if (day % 13 == 0 && h < 6)
            rh = 1.0;
        if (day % 9 == 0 && h >= 3 && h < 9)
            rainCm += 0.08 * (1 + day % 4);
        if (day % 61 == 5 && h == 15)
            rainCm += 3.0;
        hourly::StickReading r = At(start + hour / 24.0, 12.0 + 14.0 * season + 8.0 * diurnal, rh);
        r.solarWm2 = h >= 6 && h <= 18 ? 950.0 * std::sin(M_PI * (h - 6) / 12.0) : 0.0;
        r.cumRainCm = rainCm;
        if (day == 300 && h == 12)
            r.relHumidity = 1.2;
        if (day == 500 && h == 12)
            r.cumRainCm = rainCm - 0.5;
        readings.push_back(r);
        if (day == 600 && h == 12)
            readings.push_back(r);
    }
    return readings;
}

std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines = Lines(text);
    std::sort(lines.begin(), lines.end());
    return lines;
}
} // namespace

// Every moisture of every stick after every reading, and the sticks' nodes at the end, are the
// same to the last bit on one thread and on several, with the blocks cut anywhere; the sticks
// reject the same readings.
TEST(NelsonSticks, ThreadsGiveTheSerialMoisturesToTheBit)
{
    const std::array<double, 4> initial{0.06, 0.08, 0.12, 0.15};
    struct Series
    {
        const char* name;
        std::vector<hourly::StickReading> readings;
    };
    const Series series[] = {{"Saddle Mountain 2020", SaddleMountainReadings()},
                             {"two synthetic years", SyntheticYears()}};
    ASSERT_GT(series[0].readings.size(), 8000u);
    struct Case
    {
        int series;
        bool onlyOneTen;
        int threads;
        std::size_t block;
    };
    const Case cases[] = {{0, false, 4, hourly::NelsonSticks::kBlock},
                          {0, false, 2, hourly::NelsonSticks::kBlock},
                          {1, false, 4, 13},
                          {1, false, 3, hourly::NelsonSticks::kBlock},
                          {1, true, 3, hourly::NelsonSticks::kBlock}};
    struct Serial
    {
        std::unique_ptr<hourly::NelsonSticks> sticks;
        std::array<std::vector<double>, 4> moisture;
        std::vector<std::string> rejections;
    };
    std::map<std::pair<int, bool>, Serial> serialRuns;
    for (const Case& c : cases)
    {
        const std::vector<hourly::StickReading>& readings = series[c.series].readings;
        SCOPED_TRACE(testing::Message()
                     << series[c.series].name << ", threads " << c.threads << ", blocks of "
                     << c.block << (c.onlyOneTen ? ", 1 and 10 hours" : ""));
        // One reading at a time on this thread, once for each series and set of sticks.
        Serial& reference = serialRuns[{c.series, c.onlyOneTen}];
        if (!reference.sticks)
        {
            reference.sticks = std::make_unique<hourly::NelsonSticks>(initial, c.onlyOneTen, true);
            testing::internal::CaptureStderr();
            for (const hourly::StickReading& r : readings)
            {
                reference.sticks->Advance(r);
                for (int k = 0; k < 4; ++k)
                    reference.moisture[k].push_back(reference.sticks->Moisture(k));
            }
            reference.rejections = SortedLines(testing::internal::GetCapturedStderr());
        }
        const hourly::NelsonSticks& serial = *reference.sticks;
        const std::array<std::vector<double>, 4>& expected = reference.moisture;
        const std::vector<std::string>& serialRejections = reference.rejections;

        hourly::NelsonSticks parallel(initial, c.onlyOneTen, true, c.threads);
        EXPECT_EQ(parallel.Threads(), c.threads);
        std::array<std::vector<double>, 4> got;
        std::array<std::vector<double>, 4> moisture;
        testing::internal::CaptureStderr();
        for (std::size_t i = 0; i < readings.size(); i += c.block)
        {
            const std::vector<hourly::StickReading> block(
                readings.begin() + static_cast<std::ptrdiff_t>(i),
                readings.begin() +
                    static_cast<std::ptrdiff_t>(std::min(readings.size(), i + c.block)));
            parallel.Advance(block, moisture);
            for (int k = 0; k < 4; ++k)
                got[k].insert(got[k].end(), moisture[k].begin(), moisture[k].end());
        }
        EXPECT_EQ(SortedLines(testing::internal::GetCapturedStderr()), serialRejections);

        for (int k = 0; k < 4; ++k)
        {
            ASSERT_EQ(got[k].size(), readings.size());
            std::size_t differing = 0, first = 0;
            for (std::size_t i = 0; i < readings.size(); ++i)
                if (std::bit_cast<std::uint64_t>(got[k][i]) !=
                        std::bit_cast<std::uint64_t>(expected[k][i]) &&
                    differing++ == 0)
                    first = i;
            EXPECT_EQ(differing, 0u) << "stick " << k << ", first at reading " << first << ": "
                                     << got[k][first] << " against " << expected[k][first];
            const Qel::DeadFuelMoisture& a = parallel.Stick(k);
            const Qel::DeadFuelMoisture& b = serial.Stick(k);
            EXPECT_EQ(a.nodeMoistures(), b.nodeMoistures()) << "stick " << k;
            EXPECT_EQ(a.nodeTemperatures(), b.nodeTemperatures()) << "stick " << k;
            EXPECT_EQ(a.updates(), b.updates()) << "stick " << k;
            EXPECT_EQ(a.state(), b.state()) << "stick " << k;
            if (k < (c.onlyOneTen ? 2 : 4)) // the others keep the clock of their making
            {
                EXPECT_EQ(a.clock().julianDay(), b.clock().julianDay()) << "stick " << k;
            }
        }
        if (c.series == 1)
        {
            // The synthetic years meet the rejections, and the 1-hour stick restarts where the
            // 10-hour stick bridges.
            EXPECT_EQ(serialRejections.size(), 3u * (c.onlyOneTen ? 2 : 4));
            EXPECT_LT(serial.Stick(0).updates(), serial.Stick(1).updates());
        }
    }
}

TEST(FireDayRows, PositionsOfWindowsAndSeasons)
{
    struct Case
    {
        int sm, sd, em, ed;
        int days;
    };
    for (const Case& c : {Case{1, 1, 12, 31, 366}, Case{11, 1, 3, 31, 152}, Case{6, 10, 6, 20, 11},
                          Case{2, 1, 2, 29, 28}, Case{7, 4, 7, 4, 1}})
        EXPECT_EQ(FireDayRows("100001", 2000, 2002, c.sm, c.sd, c.em, c.ed).Days(), c.days)
            << c.sm << "/" << c.sd << " - " << c.em << "/" << c.ed;

    // A window across the new year: 31 December and 1 January are neighbours in one row, the row
    // of the year the season began.
    FireDayRows winter("100001", 2000, 2004, 11, 1, 3, 31);
    int row = -1, dec31 = -1, jan1 = -1;
    ASSERT_TRUE(winter.Position(2000, 12, 31, row, dec31));
    EXPECT_EQ(row, 0);
    ASSERT_TRUE(winter.Position(2001, 1, 1, row, jan1));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(jan1, dec31 + 1);
    EXPECT_FALSE(winter.Position(2000, 3, 1, row, jan1)); // belongs to the season of 1999
    EXPECT_FALSE(winter.Position(2001, 6, 1, row, jan1)); // outside the window
    int feb29 = -1;
    EXPECT_FALSE(winter.Position(2000, 2, 28, row, feb29)); // no row: season 1999
    ASSERT_TRUE(winter.Position(2004, 2, 28, row, feb29));  // a leap year's February ...
    EXPECT_TRUE(winter.IsDay(row, feb29 + 1));              // ... has a 29th ...
    EXPECT_FALSE(winter.IsDay(0, feb29 + 1));               // ... 2001's (season 2000) has none
}

TEST(FireDayRows, ShortGapsAreBridgedStraightLongOnesDiscardedWithTheirFires)
{
    // One June season: values on days 1, 2, 5 and 9; days 3-4 are a gap of two (bridged with a
    // gap limit of 2), days 6-8 a gap of three (skipped).
    FireDayRows rows("100001", 2010, 2010, 6, 1, 6, 10);
    const std::pair<int, float> values[] = {{1, 10.0f}, {2, 10.0f}, {5, 11.0f}, {9, 20.0f}};
    for (const auto& [day, v] : values)
    {
        int r = 0, p = 0;
        ASSERT_TRUE(rows.Position(2010, 6, day, r, p));
        rows.Set(r, p, v);
    }
    const std::vector<FireRecord> fires = {
        {2010, 6, 4, 9, 3.0},   // human-caused, on a bridged day
        {2010, 6, 4, 1, 120.0}, // lightning, large, same day
        {2010, 6, 7, 9, 1.0},   // on a skipped day: discarded
        {2010, 6, 10, 1, 1.0},  // after the year's last valued day: discarded too
    };
    FireDayOptions options;
    options.all = true;
    options.lfAcres = 100;
    options.mfdFires = 2;
    options.conditional = false;
    const auto folder = climfixture::FreshFolder("nelson_rows");
    bool listed = false;
    const FireDayCounts c =
        CountFireDays(rows, fires, options, 2, folder / "discards.dat", "FM10", &listed);
    EXPECT_TRUE(listed);
    EXPECT_EQ(c.nDays, 6); // days 1, 2, 3, 4, 5, 9
    EXPECT_EQ(c.nFilled, 2);
    EXPECT_EQ(c.nFireDays, 1);
    EXPECT_EQ(c.nLargeFireDays, 1);
    EXPECT_EQ(c.nMultiFireDays, 1);
    EXPECT_EQ(c.nDiscarded, 2);
    // Every fire on a day that is not examined is listed, day 10's after the last valued day too.
    EXPECT_EQ(ReadAll(folder / "discards.dat"),
              "Discards for Station: 100001\n(Fire records with no corresponding weather "
              "record)\nVariable: FM10\nData Years: 2010 - 2010\nTime Frame: 6/1 - 6/10\n"
              " 6/ 7/2010\t1 human caused fires\n 6/10/2010\t1 lightning caused fires\n");

    const FireDayArrays a = FillFireDayArrays(rows, fires, options, 2, c);
    ASSERT_EQ(a.values.size(), 6u);
    // Stored values as they are; the gap straight between 10 (day 2) and 11 (day 5), unrounded.
    EXPECT_DOUBLE_EQ(a.values[2], 10.0 + 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(a.values[3], 10.0 + 2.0 / 3.0);
    EXPECT_EQ(a.fireFlags, (std::vector<double>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(a.lfdFlags.size(), 6u); // not conditional: every counted day

    options.conditional = true;
    const FireDayArrays cond = FillFireDayArrays(rows, fires, options, 2, c);
    EXPECT_EQ(cond.lfdFlags, std::vector<double>{1.0});
    EXPECT_DOUBLE_EQ(cond.lfdValues[0], 10.0 + 2.0 / 3.0);
    std::filesystem::remove_all(folder);
}

TEST(FireDayRows, TwentyNinthOfFebruaryOfACommonYearIsNoDay)
{
    FireDayRows rows("100001", 2001, 2001, 2, 27, 3, 2);
    ASSERT_EQ(rows.Days(), 5);
    for (const int day : {27, 28})
    {
        int r = 0, p = 0;
        ASSERT_TRUE(rows.Position(2001, 2, day, r, p));
        rows.Set(r, p, 5.0f);
    }
    for (const int day : {1, 2})
    {
        int r = 0, p = 0;
        ASSERT_TRUE(rows.Position(2001, 3, day, r, p));
        rows.Set(r, p, 7.0f);
    }
    FireDayOptions options;
    const auto folder = climfixture::FreshFolder("nelson_feb");
    // A gap limit of 0 bridges nothing: the four real days are counted, no day is filled.
    const FireDayCounts c = CountFireDays(rows, {}, options, 0, folder / "discards.dat", "ERC");
    EXPECT_EQ(c.nDays, 4);
    EXPECT_EQ(c.nFilled, 0);
    std::filesystem::remove_all(folder);
}

namespace
{
// A station with three July days of hourly records (solar radiation and hourly rain on every
// one), the 13:00 record of each day its daily observation, plus one June reading before the
// window.
class NelsonDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        headless.services.SetNow(1700000000);
        setenv("TZ", "UTC", 1);
        folder = climfixture::FreshFolder(
            std::string("nelson_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        db.Open(folder / "Nelson.cvr");
        climfixture::CreateTables(db);
        climfixture::AddStation(db, "100001", "HAND STATION");
        CStatement s = hourlyfixture::PrepareInsert(db);
        auto reading = [](int m, int d, int h)
        {
            hourlyfixture::Reading r;
            r.y = 2020, r.m = m, r.d = d, r.h = h;
            r.temp = 60 + (h > 12 ? 24 - h : h), r.rh = 70 - (h > 12 ? 24 - h : h) * 3;
            r.ws = 6, r.tmax = 85, r.tmin = 55, r.rhmax = 80, r.rhmin = 25, r.pptamt = 0.0;
            r.hourlyPrecip = (d == 2 && h == 3) ? 0.10 : 0.0;
            return r;
        };
        hourlyfixture::Add(s, "100001", reading(6, 30, 12)); // before the window
        for (int d = 1; d <= 3; ++d)
            for (int h = 0; h < 24; ++h)
            {
                // The 13:00 record is the day's observation, as automatic stations store it.
                hourlyfixture::Reading r = reading(7, d, h);
                r.daily = h == 13;
                hourlyfixture::Add(s, "100001", r);
            }
        db.ExecuteSQL("UPDATE [WXObs] SET [SolarRadiation] = CASE WHEN [Hour] BETWEEN 6 AND 19 "
                      "THEN 100 * (7 - ABS([Hour] - 13)) ELSE 0 END");
        ws.key = "100001";
        ws.startYear = ws.endYear = 2020;
        ws.startMonth = "July";
        ws.endMonth = "July";
        ws.startDay = 1;
        ws.endDay = 31;
    }
    void TearDown() override
    {
        db.Close();
        std::filesystem::remove_all(folder);
    }
    // The data rows of a report (those that begin with the year).
    static std::vector<std::string> DataRows(const std::string& text)
    {
        std::vector<std::string> rows;
        for (const std::string& line : Lines(text))
            if (line.rfind("2020/", 0) == 0)
                rows.push_back(line);
        return rows;
    }

    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    CDatabase db;
    ClimWorkingSet ws;
};
} // namespace

TEST_F(NelsonDriver, RefusalsSayWhy)
{
    struct Case
    {
        std::string key;
        hourly::NelsonRun run;
        std::string message;
    };
    climfixture::AddStation(db, "SIG - LONG NAME", "A STATION ROW UNDER A SIG'S NAME");
    climfixture::AddStation(db, "200002", "NO HOURLY DATA");
    climfixture::Obs obs;
    obs.temp = 80;
    obs.rh = 30;
    climfixture::AddObs(db, "200002", 2020, 7, 1, obs);
    const Case cases[] = {
        {"999999", hourly::NelsonRun::HourlyReport, "ERROR: Weather station data not found."},
        // A SIG is named as one whether or not a station row carries its key.
        {"SIG - NOWHERE", hourly::NelsonRun::HourlyReport,
         "The Nelson Dead Fuel Moisture report cannot be run on a SIG."},
        {"SIG - LONG NAME", hourly::NelsonRun::HourlyReport,
         "The Nelson Dead Fuel Moisture report cannot be run on a SIG."},
        {"200002", hourly::NelsonRun::HourlyReport,
         "Error: No valid weather records with Solar Radiation field populated."},
        {"200002", hourly::NelsonRun::Comparison,
         "Error: No valid weather records with Solar Radiation and Hourly Precip fields "
         "populated."},
    };
    for (const Case& c : cases)
    {
        headless.services.ClearMessages();
        ws.key = c.key;
        hourly::CNelsonDFM dfm;
        EXPECT_FALSE(dfm.Prepare(db, ws, c.run)) << c.key;
        ASSERT_EQ(headless.services.Messages().size(), 1u) << c.key;
        EXPECT_EQ(headless.services.Messages()[0].text, c.message) << c.key;
    }
}

TEST_F(NelsonDriver, HourlyReportPrintsTheWindowOnly)
{
    struct Case
    {
        int startDay, endDay;
        std::size_t rows;
        const char* first;
    };
    // The June reading lies before the window in the first year and reaches neither the report
    // nor the sticks.
    for (const Case& c : {Case{1, 31, 72, "2020/07/01 00:00"}, Case{2, 2, 24, "2020/07/02 00:00"},
                          Case{4, 31, 0, nullptr}})
    {
        ws.startDay = c.startDay;
        ws.endDay = c.endDay;
        hourly::CNelsonDFM dfm;
        ASSERT_TRUE(dfm.Prepare(db, ws, hourly::NelsonRun::HourlyReport));
        CountingProgress progress;
        ASSERT_TRUE(dfm.WriteHourlyReport(progress, folder)) << dfm.Error();
        EXPECT_EQ(dfm.ReportTitle(), "100001 - Nelson Dead Fuel Moistures");
        const std::string text = ReadAll(dfm.ReportPath());
        EXPECT_EQ(text.rfind("Corvath - Nelson Dead Fuel Moistures\n", 0), 0u);
        const auto rows = DataRows(text);
        EXPECT_EQ(rows.size(), c.rows) << c.startDay;
        EXPECT_EQ(text.find("No usable hourly data found.") != std::string::npos, c.rows == 0);
        if (c.first)
        {
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows[0].substr(0, 16), c.first);
            EXPECT_GT(progress.reports, 0);
        }
        std::filesystem::remove(dfm.ReportPath());
    }
}

// Records that run the sticks but give no row of the report: the report says why instead of
// ending at its headings (a station whose only readings with solar radiation and hourly rain are
// regular "R" readings has nothing to compare).
TEST_F(NelsonDriver, ReportsWithoutADataRowSayWhy)
{
    struct Case
    {
        hourly::NelsonRun run;
        const char* month;
        int endDay;
        const char* expected;
    };
    // The daily observations carry no solar radiation: only the "R" readings run the sticks.
    db.ExecuteSQL("UPDATE [WXObs] SET [SolarRadiation] = NULL WHERE [ObsType] = 'O'");
    const Case cases[] = {
        // A June window ending before the June reading: the readings run past it unprinted.
        {hourly::NelsonRun::HourlyReport, "June", 29,
         "\nNo usable hourly data found: no record with solar radiation and hourly precipitation "
         "lies in the annual window.\n\n"},
        {hourly::NelsonRun::Comparison, "July", 31,
         "\nNo usable hourly data found: no observation of type \"O\" in the annual window has "
         "both solar radiation and hourly precipitation.\n\n"},
    };
    for (const Case& c : cases)
    {
        ws.startMonth = ws.endMonth = c.month;
        ws.endDay = c.endDay;
        hourly::CNelsonDFM dfm;
        ASSERT_TRUE(dfm.Prepare(db, ws, c.run));
        CountingProgress progress;
        ASSERT_TRUE(c.run == hourly::NelsonRun::Comparison
                        ? dfm.WriteComparisonReport(progress, folder)
                        : dfm.WriteHourlyReport(progress, folder))
            << dfm.Error();
        const std::string text = ReadAll(dfm.ReportPath());
        EXPECT_TRUE(DataRows(text).empty()) << c.month;
        EXPECT_GE(text.size(), std::string(c.expected).size());
        EXPECT_EQ(text.substr(text.size() - std::string(c.expected).size()), c.expected) << c.month;
        std::filesystem::remove(dfm.ReportPath());
    }
}

TEST_F(NelsonDriver, WithoutAnObservationTheSticksStartAtTwentyPercent)
{
    db.ExecuteSQL("DELETE FROM [WXObs] WHERE [ObsType] = 'O'");
    hourly::CNelsonDFM dfm;
    ASSERT_TRUE(dfm.Prepare(db, ws, hourly::NelsonRun::HourlyReport));
    CountingProgress progress;
    ASSERT_TRUE(dfm.WriteHourlyReport(progress, folder));
    EXPECT_NE(ReadAll(dfm.ReportPath())
                  .find("Initialization Moistures: 1hr = 20.00  10hr = 20.00  100hr = 20.00  "
                        "1000hr = 20.00\n"),
              std::string::npos);
    std::filesystem::remove(dfm.ReportPath());
}

TEST_F(NelsonDriver, ComparisonRowsPerObservationAndTheOneTenMode)
{
    for (const bool onlyOneTen : {false, true})
    {
        hourly::CNelsonDFM dfm;
        dfm.SetOnlyOneTen(onlyOneTen);
        ASSERT_TRUE(dfm.Prepare(db, ws, hourly::NelsonRun::Comparison));
        CountingProgress progress;
        ASSERT_TRUE(dfm.WriteComparisonReport(progress, folder)) << dfm.Error();
        const std::string text = ReadAll(dfm.ReportPath());
        EXPECT_NE(text.find(onlyOneTen ? "\tUsing 1hr and 10hr Nelson Moistures\n"
                                       : "\tUsing 1hr, 10hr, 100hr and 1000hr Nelson Moistures\n"),
                  std::string::npos);
        const auto rows = DataRows(text);
        ASSERT_EQ(rows.size(), 3u); // one per daily observation
        for (const std::string& row : rows)
        {
            ComparisonRow c;
            ASSERT_TRUE(Parse(row, c)) << row;
            EXPECT_EQ(c.h, 13);
            if (onlyOneTen)
            {
                EXPECT_EQ(c.n100, c.a100) << row;
                EXPECT_EQ(c.n1000, c.a1000) << row;
            }
            // Moistures of a dry July afternoon, in percent.
            for (const int v : {c.n1, c.n10})
            {
                EXPECT_GT(v, 1) << row;
                EXPECT_LT(v, 40) << row;
            }
            // 0.10 inch fell at 03:00 on 2 July.
            EXPECT_NEAR(c.cum, c.d >= 2 ? 0.10 : 0.0, 1e-9) << row;
        }
        std::filesystem::remove(dfm.ReportPath());
    }
}

TEST_F(NelsonDriver, FireAnalysisValuesAreTheComparisonsStickColumns)
{
    hourly::CNelsonDFM report;
    ASSERT_TRUE(report.Prepare(db, ws, hourly::NelsonRun::Comparison));
    CountingProgress progress;
    ASSERT_TRUE(report.WriteComparisonReport(progress, folder));
    const auto rows = DataRows(ReadAll(report.ReportPath()));
    std::filesystem::remove(report.ReportPath());
    ASSERT_EQ(rows.size(), 3u);

    hourly::CNelsonDFM dfm;
    ASSERT_TRUE(dfm.Prepare(db, ws, hourly::NelsonRun::FireAnalysis));
    FireDayRows days("100001", 2020, 2020, 7, 1, 7, 31);
    ASSERT_TRUE(dfm.ComputeFireAnalysis(progress, 18, days)); // 10-hour stick moisture
    for (int d = 1; d <= 31; ++d)
    {
        int r = 0, p = 0;
        ASSERT_TRUE(days.Position(2020, 7, d, r, p));
        if (d > 3)
        {
            EXPECT_LT(days.Value(r, p), 0.0f) << d;
            continue;
        }
        ComparisonRow c;
        ASSERT_TRUE(Parse(rows[d - 1], c));
        EXPECT_EQ(static_cast<int>(days.Value(r, p)), c.n10) << d;
    }

    hourly::CNelsonDFM cancelled;
    ASSERT_TRUE(cancelled.Prepare(db, ws, hourly::NelsonRun::FireAnalysis));
    CountingProgress stop;
    stop.cancel = true;
    FireDayRows none("100001", 2020, 2020, 7, 1, 7, 31);
    EXPECT_FALSE(cancelled.ComputeFireAnalysis(stop, 18, none));
    EXPECT_TRUE(cancelled.Cancelled());
}

TEST_F(NelsonDriver, AnUncreatableReportFileIsAFailure)
{
    hourly::CNelsonDFM dfm;
    ASSERT_TRUE(dfm.Prepare(db, ws, hourly::NelsonRun::HourlyReport));
    CountingProgress progress;
    EXPECT_FALSE(dfm.WriteHourlyReport(progress, folder / "no such folder"));
    EXPECT_NE(dfm.Error().find("could not be created"), std::string::npos);
    EXPECT_TRUE(dfm.ReportPath().empty());
}

// The demo's Saddle Mountain 2020 hourly records through the driver's three runs, on one thread
// and on four: the same reports to the byte and the same day values.
TEST(NelsonDemo, ThreadsGiveTheSerialReportsAndDayValues)
{
    platform::ScopedHeadless headless;
    headless.services.SetNow(1700000000);
    const std::filesystem::path folder = wxtest::CopyDemoDatabase("corvath_nelson_");
    ASSERT_FALSE(folder.empty());
    CDatabase db;
    db.Open(folder / "Demo.cvr");
    ClimWorkingSet ws;
    ws.key = "452701";
    ws.startYear = ws.endYear = 2020;
    ws.startMonth = "January";
    ws.startDay = 1;
    ws.endMonth = "December";
    ws.endDay = 31;

    const auto report = [&](int threads, hourly::NelsonRun run, bool onlyOneTen)
    {
        hourly::CNelsonDFM dfm;
        dfm.SetThreads(threads);
        dfm.SetOnlyOneTen(onlyOneTen);
        EXPECT_TRUE(dfm.Prepare(db, ws, run));
        CountingProgress progress;
        EXPECT_TRUE(run == hourly::NelsonRun::HourlyReport
                        ? dfm.WriteHourlyReport(progress, folder)
                        : dfm.WriteComparisonReport(progress, folder))
            << dfm.Error();
        const std::string text = ReadAll(dfm.ReportPath());
        std::filesystem::remove(dfm.ReportPath());
        return text;
    };
    for (const auto& [run, onlyOneTen] : {std::pair{hourly::NelsonRun::HourlyReport, false},
                                          std::pair{hourly::NelsonRun::Comparison, false},
                                          std::pair{hourly::NelsonRun::Comparison, true}})
    {
        const std::string serial = report(1, run, onlyOneTen);
        // A year of rows: every usable hour in the hourly report, every daily observation in the
        // comparison.
        EXPECT_GT(Lines(serial).size(), run == hourly::NelsonRun::HourlyReport ? 8000u : 300u);
        EXPECT_EQ(report(4, run, onlyOneTen), serial)
            << (run == hourly::NelsonRun::HourlyReport ? "hourly report" : "comparison");
    }

    const auto dayValues = [&](int threads, int varId)
    {
        hourly::CNelsonDFM dfm;
        dfm.SetThreads(threads);
        EXPECT_TRUE(dfm.Prepare(db, ws, hourly::NelsonRun::FireAnalysis));
        FireDayRows rows("452701", 2020, 2020, 1, 1, 12, 31);
        CountingProgress progress;
        EXPECT_TRUE(dfm.ComputeFireAnalysis(progress, varId, rows));
        std::vector<float> values;
        for (int p = 0; p < rows.Days(); ++p)
            values.push_back(rows.Value(0, p));
        return values;
    };
    for (const int varId : {13, 17, 20}) // ERC, the 1-hour and the 1000-hour moisture
    {
        const std::vector<float> serial = dayValues(1, varId);
        EXPECT_GT(std::count_if(serial.begin(), serial.end(), [](float v) { return v >= 0.0f; }),
                  300);
        EXPECT_EQ(dayValues(4, varId), serial) << "variable " << varId;
    }
    db.Close();
    std::filesystem::remove_all(folder);
}

// The hourly reports' header names the periods each report goes through, whatever period
// length the working set holds: the hourly listing (its report and the memo of HL_Output) and
// the stick model's hourly report the hourly records ("1 hours"), the stick model's comparison
// the daily observations ("1 days"). They gave the working set's "7 days". Saddle Mountain, two
// July days of 2020, on a copy of the demo database.
TEST(HourlyHeaders, NameThePeriodsOfEachReport)
{
    platform::ScopedHeadless headless;
    const std::filesystem::path folder = wxtest::CopyDemoDatabase("corvath_hourly_headers_");
    ASSERT_FALSE(folder.empty());
    CDatabase db;
    db.Open(folder / "Demo.cvr");
    CCorvathSet row(&db);
    row.Open();
    ASSERT_FALSE(row.IsEOF());
    row.m_SIGStation = "452701";
    row.m_StartYear = row.m_EndYear = 2020;
    row.m_StartMonth = row.m_EndMonth = "July";
    row.m_StartDay = 1;
    row.m_EndDay = 2;
    row.m_PeriodLength = "7";
    const ClimWorkingSet ws = ClimWorkingSet::FromRow(row);

    std::map<std::string, std::string> texts; // by report
    for (const hourly::NelsonRun run :
         {hourly::NelsonRun::HourlyReport, hourly::NelsonRun::Comparison})
    {
        hourly::CNelsonDFM dfm;
        ASSERT_TRUE(dfm.Prepare(db, ws, run, &row));
        CountingProgress progress;
        ASSERT_TRUE(run == hourly::NelsonRun::HourlyReport
                        ? dfm.WriteHourlyReport(progress, folder)
                        : dfm.WriteComparisonReport(progress, folder))
            << dfm.Error();
        texts[run == hourly::NelsonRun::HourlyReport ? "sticks hourly" : "sticks comparison"] =
            ReadAll(dfm.ReportPath());
    }
    hourly::HourlyListingRequest request;
    request.workingSet = ws;
    request.workingSetRow = &row;
    request.ids = {0, 16};
    request.exportToTable = true;
    request.folder = folder;
    request.openWindow = false;
    Vornex library;
    hourly::HourlyListingOutcome outcome;
    ASSERT_EQ(hourly::WriteHourlyListing(db, library, request, &outcome), hourly::kListingDone);
    texts["listing"] = ReadAll(outcome.file);
    ASSERT_TRUE(db.QueryScalar("SELECT [memo] FROM [HL_Output] WHERE [ID] = 0", texts["memo"]));

    const std::map<std::string, std::string> periods = {{"sticks hourly", "1 hours"},
                                                        {"sticks comparison", "1 days"},
                                                        {"listing", "1 hours"},
                                                        {"memo", "1 hours"}};
    for (const auto& [report, text] : texts)
    {
        SCOPED_TRACE(report);
        EXPECT_NE(text.find("   Station: 452701  - SADDLE MOUNTAIN"), std::string::npos) << text;
        EXPECT_NE(text.find("   Analysis Period Length: " + periods.at(report) + "\n"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("7 days"), std::string::npos) << text;
    }
    EXPECT_EQ(row.m_PeriodLength, "7"); // the working set keeps its own
    row.Close();
    db.Close();
    std::filesystem::remove_all(folder);
}
