// The hourly pass and the diurnal analysis on small hand-made stations.
#include "hourly/DiurnalAnalysis.h"
#include "hourly/HourlyPass.h"
#include "platform/Headless.h"
#include "tests/hourly/hourly_fixture.h"
#include "vornex/Vornex.h"

#include <gtest/gtest.h>

#include <map>

using hourlyfixture::Reading;

namespace
{
class HourlyFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = climfixture::FreshFolder(
            std::string("hourly_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        db.Open(folder / "fixture.cvr");
        climfixture::CreateTables(db);
        climfixture::AddStation(db, "100001", "HAND STATION");
    }
    void TearDown() override
    {
        db.Close();
        std::filesystem::remove_all(folder);
    }
    ClimWorkingSet Years(int first, int last)
    {
        ClimWorkingSet ws;
        ws.key = "100001";
        ws.startYear = first;
        ws.endYear = last;
        return ws;
    }
    std::filesystem::path folder;
    CDatabase db;
    platform::ScopedHeadless headless;
};

// Every record the pass hands over.
struct Recorder : hourly::HourlySink
{
    std::vector<hourly::HourlyValues> rows;
    void Add(const hourly::HourlyValues& v) override { rows.push_back(v); }
};
} // namespace

TEST(HourlyDayIndex, RecordsFromHalfPastElevenCountForTheNextDay)
{
    struct Case
    {
        int y, m, d, h, mi, index;
    } cases[] = {
        {2020, 3, 5, 14, 0, 64}, // 5 March is index 64 in every year
        {2019, 3, 5, 14, 0, 64},   {2020, 12, 31, 23, 29, 365},
        {2020, 12, 31, 23, 30, 0},                            // leap year: to 1 January
        {2019, 12, 31, 23, 30, 0}, {2020, 2, 28, 23, 30, 59}, // leap year: to 29 February
        {2019, 2, 28, 23, 30, 60}, // common year: to 1 March, not to the missing 29 February
        {2019, 2, 30, 12, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hourly::HourlyDayIndex(c.y, c.m, c.d, c.h, c.mi), c.index)
            << c.y << "-" << c.m << "-" << c.d << " " << c.h << ":" << c.mi;
}

// Hand-computed means of a three-day fixture over three years.
//   5 March 14:00: 40 (2019), 46 and a repeat 99 at the same time (2020), 52 (2021) -> 46
//   5 March 10:29 (hour 10): 50 and 56 (2021) -> 53; 10:30 and 11:10 (hour 11): 60, 70
//   and 56 (2021) -> 62
//   28 February 2019 23:30 -> 1 March hour 0: 30; 29 February 2020 12:00: 20
//   31 December 2020 23:30 -> 1 January hour 0: 10
// Wind direction at 5 March 14:00: 3, 3, 1 -> mode 3; at 10:00 and 11:00 2021: 5 and 2 -> 2.
TEST_F(HourlyFixture, DiurnalMeansOfAThreeDayFixture)
{
    CStatement s = hourlyfixture::PrepareInsert(db);
    auto add = [&](int y, int m, int d, int h, int mi, int temp, std::optional<int> wdir = {})
    {
        Reading r;
        r.y = y, r.m = m, r.d = d, r.h = h, r.mi = mi, r.temp = temp, r.rh = 30, r.wdir = wdir;
        hourlyfixture::Add(s, "100001", r);
    };
    add(2019, 3, 5, 14, 0, 40, 3);
    add(2020, 3, 5, 14, 0, 46, 3);
    add(2020, 3, 5, 14, 0, 99, 7); // same time: passed over
    add(2021, 3, 5, 14, 0, 52, 1);
    add(2019, 3, 5, 10, 29, 50);
    add(2019, 3, 5, 10, 30, 60);
    add(2020, 3, 5, 11, 10, 70);
    add(2021, 3, 5, 10, 0, 56, 5);
    add(2021, 3, 5, 11, 0, 56, 2);
    add(2019, 2, 28, 23, 30, 30);
    add(2020, 2, 29, 12, 0, 20);
    add(2020, 12, 31, 23, 30, 10);

    hourly::CDiurnalAnalysis a;
    ASSERT_EQ(a.Run(db, Years(2019, 2021), {0, 23}), hourly::kDiurnalDone);
    EXPECT_EQ(a.m_nRecords, 11);
    EXPECT_EQ(a.m_strTitle, "100001 - HAND STATION");

    auto cell = [&](int id, int day, int hour) -> const hourly::HourCell&
    { return a.GetDay(id, day)->m_hours[static_cast<std::size_t>(hour)]; };
    EXPECT_DOUBLE_EQ(cell(0, 64, 14).Mean(), 46.0);
    EXPECT_EQ(cell(0, 64, 14).Count(), 3);
    EXPECT_DOUBLE_EQ(cell(0, 64, 10).Mean(), (50.0 + 56.0) / 2);
    EXPECT_DOUBLE_EQ(cell(0, 64, 11).Mean(), (60.0 + 70.0 + 56.0) / 3);
    EXPECT_DOUBLE_EQ(cell(0, 60, 0).Mean(), 30.0);
    EXPECT_DOUBLE_EQ(cell(0, 59, 12).Mean(), 20.0);
    EXPECT_DOUBLE_EQ(cell(0, 0, 0).Mean(), 10.0);
    EXPECT_EQ(cell(0, 58, 23).Count(), 0);
    EXPECT_DOUBLE_EQ(cell(23, 64, 14).Mode(), 3.0);
    EXPECT_DOUBLE_EQ(cell(23, 64, 11).Mode(), 2.0);

    // The report's line of 5 March and its mode heading for wind direction.
    const std::string report =
        hourly::FormatDiurnalReport(hourly::MakeReportInput(a, 0, "Temperature"));
    const std::string blank(6, ' ');
    const std::string line5 = " 3/ 5" + std::string(10 * 6, ' ') + "   53 " + "   62 " + blank +
                              blank + "   46 " + std::string(9 * 6, ' ') + "\r\n";
    EXPECT_NE(report.find(line5), std::string::npos) << report;
    EXPECT_NE(report.find("\n 2/29"), std::string::npos);
    EXPECT_NE(report.find("\r\n11 weather observations used.\r\n"), std::string::npos);
    const std::string wind =
        hourly::FormatDiurnalReport(hourly::MakeReportInput(a, 23, "Wind Direction"));
    EXPECT_NE(wind.find("               Mode Values by Hour of Day by Date\r\n"),
              std::string::npos);

    // The graph: hour 14 is the mean of the day means that have hour 14 (only 5 March: 46);
    // hour 0 the mean of 1 March (30) and 1 January (10).
    const hourly::DiurnalSeries series = hourly::PrepareSeries(a, 0);
    EXPECT_DOUBLE_EQ(series.value[14], 46.0);
    EXPECT_DOUBLE_EQ(series.value[0], 20.0);
    EXPECT_FALSE(series.has[5]);
    EXPECT_DOUBLE_EQ(series.max, 62.0);
    EXPECT_DOUBLE_EQ(series.tickStep, 10.0);
    const hourly::DiurnalSeries windSeries = hourly::PrepareSeries(a, 23);
    EXPECT_DOUBLE_EQ(windSeries.max, 9.0);
    EXPECT_DOUBLE_EQ(windSeries.value[14], 3.0);
}

TEST_F(HourlyFixture, ReportListsAWindowAcrossTheYearEndWithTwentyNinthFebruary)
{
    Reading r;
    r.y = 2020, r.m = 1, r.d = 10, r.h = 12, r.temp = 20, r.rh = 40;
    hourlyfixture::Add(db, "100001", r);
    ClimWorkingSet ws = Years(2020, 2020);
    ws.startMonth = "November";
    ws.startDay = 1;
    ws.endMonth = "March";
    ws.endDay = 31;
    hourly::CDiurnalAnalysis a;
    ASSERT_EQ(a.Run(db, ws, {0}), hourly::kDiurnalDone);
    const std::string report =
        hourly::FormatDiurnalReport(hourly::MakeReportInput(a, 0, "Temperature"));
    const auto first = report.find("\n"
                                   "11/ 1");
    const auto dec31 = report.find("\n"
                                   "12/31");
    const auto jan1 = report.find("\n"
                                  " 1/ 1");
    const auto feb29 = report.find("\n"
                                   " 2/29");
    const auto last = report.find("\n"
                                  " 3/31");
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(first, dec31);
    EXPECT_LT(dec31, jan1);
    EXPECT_LT(jan1, feb29);
    EXPECT_LT(feb29, last);
    EXPECT_EQ(report.find("\n"
                          " 4/ 1"),
              std::string::npos);
    EXPECT_EQ(report.find("\n"
                          "10/31"),
              std::string::npos);
}

TEST(DiurnalGraph, TickSteps)
{
    const std::pair<double, double> cases[] = {
        {0.1, 0.01}, {0.5, 0.05}, {1.0, 0.1},   {2.0, 0.25},   {4.0, 0.5},     {9.0, 1.0},
        {12.0, 2.0}, {40, 5},     {99, 10},     {200, 20},     {400, 50},      {999, 100},
        {2000, 200}, {4000, 500}, {9999, 1000}, {34567, 3000}, {123456, 10000}};
    for (const auto& [max, step] : cases)
        EXPECT_DOUBLE_EQ(hourly::ChooseTickStep(max), step) << max;
}

TEST_F(HourlyFixture, SigAndEmptyWorkingSets)
{
    hourly::CDiurnalAnalysis sig;
    ClimWorkingSet ws = Years(2020, 2020);
    ws.key = "SIG - Washington RAWS";
    EXPECT_EQ(sig.Run(db, ws, {0}), hourly::kDiurnalSIG);
    EXPECT_TRUE(headless.services.Messages().empty());

    hourly::CDiurnalAnalysis none;
    EXPECT_EQ(none.Run(db, Years(2020, 2020), {0}), hourly::kDiurnalNoRecords);
    EXPECT_TRUE(
        headless.services.HasMessageContaining("ERROR: No matching weather observation records."));
}

TEST_F(HourlyFixture, CancelEndsThePass)
{
    for (int h = 0; h < 24; ++h)
    {
        Reading r;
        r.y = 2020, r.m = 6, r.d = 1, r.h = h, r.temp = 60 + h, r.rh = 30;
        hourlyfixture::Add(db, "100001", r);
    }
    headless.services.CancelAfterPumps(5);
    hourly::CDiurnalAnalysis a;
    EXPECT_EQ(a.Run(db, Years(2020, 2020), {0}), hourly::kDiurnalCancelled);
}

// With only weather variables, records without temperature are read; with a model variable
// they are passed over whole.
TEST_F(HourlyFixture, MissingTemperatureSkipsRecordsOnlyForTheModels)
{
    Reading r;
    r.y = 2020, r.m = 6, r.d = 1, r.h = 10, r.rh = 30, r.ws = 5;
    hourlyfixture::Add(db, "100001", r);
    Vornex library;
    hourly::HourlyPassRequest request;
    request.stationID = "100001";
    request.firstYear = request.lastYear = 2020;
    request.ids = {4, 10};
    Recorder weather;
    hourly::ReadHourly(db, library, request, weather, nullptr);
    ASSERT_EQ(weather.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(weather.rows[0].value[10], 5.0);
    EXPECT_FALSE(weather.rows[0].Has(0));

    request.ids = {4, 12};
    Recorder models;
    hourly::ReadHourly(db, library, request, models, nullptr);
    EXPECT_TRUE(models.rows.empty());
}

// The daily-only models step once a day, on the day's daily record, exactly as the daily
// climatology pass steps them; between daily records their hourly values stay at the day's,
// while the 1-hour moisture follows every hour.
TEST_F(HourlyFixture, DailyModelsAdvanceOncePerDayAsTheDailyPassDoes)
{
    CStatement s = hourlyfixture::PrepareInsert(db);
    for (int d = 1; d <= 4; ++d)
        for (int h = 0; h < 24; ++h)
        {
            Reading r;
            r.y = 2020, r.m = 7, r.d = d, r.h = h;
            r.temp = 55 + (h < 14 ? h * 2 : (28 - h) * 2) + d;
            r.rh = 70 - (h < 14 ? h * 3 : (28 - h) * 3);
            r.ws = 3 + h % 5;
            r.tmax = 85 + d, r.tmin = 52, r.rhmax = 80, r.rhmin = 20 + d;
            r.pptamt = d == 2 ? 0.3 : 0.0;
            hourlyfixture::Add(s, "100001", r);
            if (h == 13)
            {
                r.daily = true; // the day's observation at the same time comes first
                hourlyfixture::Add(s, "100001", r);
            }
        }

    const std::vector<int> ids = {14, 16, 18, 19, 26, 27};
    Vornex library;
    hourly::HourlyPassRequest request;
    request.stationID = "100001";
    request.firstYear = request.lastYear = 2020;
    request.ids = ids;
    Recorder pass;
    hourly::HourlyPassStats stats;
    ASSERT_EQ(hourly::ReadHourly(db, library, request, pass, nullptr, &stats), 0);
    EXPECT_EQ(stats.dailySteps, 4);
    EXPECT_EQ(stats.records, 96); // the repeat readings at 13:00 are passed over
    ASSERT_EQ(pass.rows.size(), 96u);

    // Before the first daily record there is no model state.
    EXPECT_FALSE(pass.rows[12].Has(14));
    EXPECT_TRUE(pass.rows[13].dailyRecord);

    // The daily pass over the same station, one-day periods.
    CClimAnalysis daily(&db);
    daily.m_bReadFires = false;
    Vornex dailyLibrary;
    daily.SetVornex(&dailyLibrary);
    ClimWorkingSet ws = Years(2020, 2020);
    ASSERT_EQ(daily.Run(ids, ws), kClimDone);

    for (const hourly::HourlyValues& row : pass.rows)
    {
        if (row.dailyRecord)
            for (int id : ids)
            {
                const CPeriodBin* bin = daily.GetBin(id, daily.GetPeriodIndex(7, row.day));
                ASSERT_NE(bin, nullptr);
                EXPECT_NEAR(row.value[id], bin->GetMean(), 1e-9)
                    << "id " << id << " day " << row.day;
            }
    }
    // From one daily record to the next the daily values hold while FM1 moves.
    std::map<double, int> fm1Values;
    for (std::size_t i = 14; i < 37; ++i)
    {
        for (int id : {14, 18, 19, 26, 27})
            EXPECT_DOUBLE_EQ(pass.rows[i].value[id], pass.rows[13].value[id]) << i << " " << id;
        ++fm1Values[pass.rows[i].value[16]];
    }
    EXPECT_GT(fm1Values.size(), 5u);
}
