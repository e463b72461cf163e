// The fire-risk export: the wind tables (calm rule, directions, hours, repeated times, possible
// days), a wind imported from an FW13 file as north and exported and drawn as north, the ERC
// time series with its gaps filled, the percentile table's claims, the golden export of a
// hand-made run, and the stored period length put back after the run.
#include "ExchangeFixture.h"

#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "engine/WeatherFunctions.h"
#include "exchange/FireRiskExport.h"
#include "exchange/WxImport.h"
#include "graphs/RecordingCanvas.h"
#include "graphs/Winds.h"
#include "reports/SeasonReport.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace exchange_test;
using firerisk::FireRiskSettings;
using firerisk::FireRiskWinds;

namespace
{

struct Row
{
    std::string date; // "YYYY-MM-DD HH:MM:SS"
    std::optional<long> ws{}, wdir{}, corct2{}, gustDir{}, gustSpd{};
};

void Insert(CDatabase& db, const std::string& station, const std::vector<Row>& rows)
{
    CStatement s = db.Prepare("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[WS],[WDir],"
                              "[CORCT2],[GustDir],[GustSpd],[DailyObs]) VALUES "
                              "(?1,?2,'R',?3,?4,?5,?6,?7,0)");
    for (const Row& r : rows)
    {
        s.Reset();
        s.Bind(1, station);
        s.Bind(2, r.date);
        const auto bind = [&s](int i, const std::optional<long>& v)
        {
            if (v)
                s.Bind(i, static_cast<std::int64_t>(*v));
            else
                s.BindNull(i);
        };
        bind(3, r.ws);
        bind(4, r.wdir);
        bind(5, r.corct2);
        bind(6, r.gustDir);
        bind(7, r.gustSpd);
        s.Step();
    }
}

FireRiskSettings Settings2021(int windType = 0, int calm = 0)
{
    FireRiskSettings s;
    s.startYear = 2021;
    s.endYear = 2021;
    s.windType = windType;
    s.calmLimit = calm;
    return s;
}

long Cells(const FireRiskWinds::Table& t)
{
    long n = 0;
    for (const auto& row : t)
        for (long c : row)
            n += c;
    return n;
}

double RoseCells(const FireRiskWinds& w)
{
    double n = 0;
    for (const auto& sector : w.rose)
        for (double c : sector)
            n += c;
    return n;
}

class FireRisk : public DatabaseTest
{
protected:
    FireRiskWinds Accumulate(const FireRiskSettings& s, const std::string& station = "FR0001")
    {
        FireRiskWinds w;
        firerisk::AccumulateFireRiskWinds(*db, station, s, w);
        return w;
    }
};

} // namespace

TEST_F(FireRisk, CalmRuleIsTheSameForWindsAndGusts)
{
    // One record a case: the ten-minute wind and the gust, with and without a calm limit.
    const struct
    {
        const char* name;
        Row row;
        int windType, calm;
        long total, calm_, cells, rose;
    } cases[] = {
        {"zero speed is calm at limit 0", {"", 0, 2, 90, {}, {}}, 0, 0, 1, 1, 0, 1},
        {"1 mph is a wind at limit 0", {"", 1, 2, 90, {}, {}}, 0, 0, 1, 0, 1, 1},
        {"3 mph is calm at limit 3", {"", 3, 2, 90, {}, {}}, 0, 3, 1, 1, 0, 1},
        {"4 mph is a wind at limit 3", {"", 4, 2, 90, {}, {}}, 0, 3, 1, 0, 1, 1},
        {"gust at the limit is calm", {"", {}, 2, 90, 90, 3}, 1, 3, 1, 1, 0, 1},
        {"gust above the limit", {"", {}, 2, 90, 90, 4}, 1, 3, 1, 0, 1, 1},
        {"code 0 is calm, not north-east", {"", 12, 0, {}, {}, {}}, 0, 0, 1, 1, 0, 1},
        {"code 9 names no direction", {"", 12, 9, {}, {}, {}}, 0, 0, 0, 0, 0, 0},
        {"azimuth outside 0-360 falls back on the code",
         {"", 12, 4, 400, {}, {}},
         0,
         0,
         1,
         0,
         1,
         1},
        {"gust without direction takes the record's code",
         {"", {}, 6, {}, {}, 20},
         1,
         0,
         1,
         0,
         1,
         1},
        {"both parts of a record count", {"", 12, 2, 90, 90, 20}, 2, 0, 2, 0, 2, 2},
        {"a missing speed counts nothing", {"", {}, 2, 90, 90, {}}, 2, 0, 0, 0, 0, 0},
    };
    int station = 0;
    for (const auto& c : cases)
    {
        const std::string id = "C" + std::to_string(++station);
        Row row = c.row;
        row.date = "2021-07-01 12:00:00";
        Insert(*db, id, {row});
        const FireRiskWinds w = Accumulate(Settings2021(c.windType, c.calm), id);
        EXPECT_EQ(w.total, c.total) << c.name;
        EXPECT_EQ(w.calm, c.calm_) << c.name;
        EXPECT_EQ(Cells(w.overall), c.cells) << c.name;
        EXPECT_EQ(static_cast<long>(RoseCells(w)) + w.calm, c.rose) << c.name;
        EXPECT_EQ(w.roseObservations, c.rose) << c.name;
    }
}

TEST_F(FireRisk, DirectionsClassesAndMonths)
{
    Insert(*db, "FR0001",
           {{"2021-07-01 10:00:00", 4, 8, 0},     // N, below 5
            {"2021-07-01 11:00:00", 5, 1, 45},    // NE, 5-9
            {"2021-07-01 12:00:00", 14, 2, 112},  // E, 10-14
            {"2021-07-01 13:00:00", 15, 3, 113},  // SE, 15-19
            {"2021-08-01 13:00:00", 24, 7, 337},  // NW, 20-24
            {"2021-08-01 14:00:00", 25, 8, 338},  // N, 25 and above
            {"2021-08-01 15:00:00", 47, 6, {}}}); // W by its code
    const FireRiskWinds w = Accumulate(Settings2021());
    EXPECT_EQ(w.total, 7);
    EXPECT_EQ(w.overall[0][7], 1);
    EXPECT_EQ(w.overall[1][0], 1);
    EXPECT_EQ(w.overall[2][1], 1);
    EXPECT_EQ(w.overall[3][2], 1);
    EXPECT_EQ(w.overall[4][6], 1);
    EXPECT_EQ(w.overall[5][7], 1);
    EXPECT_EQ(w.overall[5][5], 1);
    EXPECT_EQ(Cells(w.monthly[6]), 4);
    EXPECT_EQ(Cells(w.monthly[7]), 3);
    // Rose: sector by azimuth, or the code's centre; speed class 2 (index 1) is 4-7 mph.
    EXPECT_EQ(w.rose[0][1], 1.0);  // 4 mph from 0 degrees
    EXPECT_EQ(w.rose[2][1], 1.0);  // 5 mph from 45
    EXPECT_EQ(w.rose[5][3], 2.0);  // 14 mph from 112 and 15 mph from 113
    EXPECT_EQ(w.rose[15][4], 1.0); // 24 mph from 337
    EXPECT_EQ(w.rose[15][5], 1.0); // 25 mph from 338 (north only from 348.75)
    EXPECT_EQ(w.rose[12][8], 1.0); // 47 mph, code 6 (west)
    EXPECT_EQ(w.daysWithData, 2);
    EXPECT_EQ(w.possibleDays, 365);
}

TEST_F(FireRisk, HoursWindowRepeatedTimesAndPossibleDays)
{
    std::vector<Row> rows;
    for (int h = 0; h < 24; ++h)
        rows.push_back({reports::Format("2021-12-31 %02d:00:00", h), 10, 2, 90});
    rows.push_back({"2021-12-31 13:00:00", 10, 2, 90}); // a daily record at an hourly's time
    Insert(*db, "FR0001", rows);

    FireRiskSettings all = Settings2021();
    EXPECT_EQ(Accumulate(all).total, 24); // 00:00 to 00:00 takes every hour, once
    FireRiskSettings night = all;
    night.startHour = 20;
    night.endHour = 4;
    EXPECT_EQ(Accumulate(night).total, 9); // 20, 21, 22, 23, 0, 1, 2, 3, 4
    FireRiskSettings day = all;
    day.startHour = 10;
    day.startMinute = 30;
    day.endHour = 14;
    day.endMinute = 0;
    EXPECT_EQ(Accumulate(day).total, 4); // 11, 12, 13, 14

    // A window over the year's end: 1 January to 31 January and 1 December to 31 December of
    // each year, in a leap and a common year.
    FireRiskSettings wrap = all;
    wrap.startYear = 2020;
    wrap.startMonth = 12;
    wrap.startDay = 1;
    wrap.endMonth = 1;
    wrap.endDay = 31;
    const FireRiskWinds w = Accumulate(wrap);
    EXPECT_EQ(w.possibleDays, 2 * 62);
    EXPECT_EQ(w.daysWithData, 1);
    FireRiskSettings february = all;
    february.startYear = 2020;
    february.startMonth = 2;
    february.startDay = 1;
    february.endMonth = 2;
    february.endDay = 29;
    EXPECT_EQ(Accumulate(february).possibleDays, 29 + 28);
}

// A wind read from an FW13 record as coming from 360 degrees is north everywhere: in the
// export's 360 column and north rose sector, in the winds report's north sector and row, and
// drawn straight up from the rose's centre.
TEST_F(FireRisk, WindImportedAsNorthIsExportedAndDrawnAsNorth)
{
    const std::string north =
        "W13123456202307151300O0 85 40360 10 8 90 55 80 20 2  120N    213 800230 20N";
    const auto file = folder / "north.fw13";
    WriteText(file, north + "\n");
    std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
    CWxImport importer(*db);
    EXPECT_EQ(importer.ImportFw9Fw13File(file, log), 0);
    std::fclose(log);
    ASSERT_EQ(Rows(*db, "SELECT WDir, CORCT2, WS FROM WXObs WHERE StationID = '123456'"),
              "8|360|10");

    FireRiskSettings s;
    s.startYear = s.endYear = 2023;
    FireRiskWinds w;
    firerisk::AccumulateFireRiskWinds(*db, "123456", s, w);
    EXPECT_EQ(w.overall[2][7], 1); // 10 mph in the 360 column
    EXPECT_EQ(w.rose[0][2], 1.0);  // north sector, 8-12 mph

    // The export's text puts it under 360.
    CClimAnalysis empty(db.get());
    ClimWorkingSet ws;
    ws.key = "123456";
    ws.startYear = ws.endYear = 2023;
    ws.startMonth = ws.endMonth = "July";
    ws.startDay = 15;
    ws.endDay = 15;
    empty.PrepareResults({12}, ws);
    empty.CloseResults();
    const std::string text = firerisk::FireRiskExportText(empty, s, w, "now", 0, "\n");
    EXPECT_NE(text.find("speed\t  45\t  90\t 135\t 180\t 225\t 270\t 315\t 360\n5.00\t0.00\t0.00\t"
                        "0.00\t0.00\t0.00\t0.00\t0.00\t0.00\n10.00\t0.00\t0.00\t0.00\t0.00\t0.00\t"
                        "0.00\t0.00\t0.00\n15.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t100.00"
                        "\n"),
              std::string::npos)
        << text;

    // The winds report.
    const winds::WindsTally tally = winds::ReadWinds(*db, ws, {"123456"}, winds::WindsOptions{});
    EXPECT_EQ(tally.RoseCount(winds::kCombined, 0, 3), 1);
    EXPECT_EQ(tally.TableCount(DayOfYear366(2023, 7, 15) - 1, 7, 2), 1);

    // Drawn: the one bar leaves the calm circle upward.
    const winds::WindRoseData rose = firerisk::FireRiskRose(w, s, "Station: 123456", "123456");
    graphs::RecordingCanvas canvas({800, 600});
    winds::DrawWindRose(canvas, {0, 0, 800, 600}, rose);
    const auto bars = canvas.OpsOf(graphs::DrawOp::Kind::Polygon);
    ASSERT_EQ(bars.size(), 1u);
    for (const auto& p : bars[0].points)
    {
        EXPECT_NEAR(p.x, 300, 5);
        EXPECT_LE(p.y, 300 - 25);
    }
}

TEST(FireRiskPercentiles, EachRowAveragesTheRecordsItClaims)
{
    // 200 records with ERC 1 to 200 and FM1 equal to the ERC: 2 records a percentile, each row
    // claiming its own ERC and the one below it.
    std::vector<firerisk::PercentileRecord> records;
    for (int e = 200; e >= 1; --e)
    {
        firerisk::PercentileRecord r;
        r.values = {double(e), double(e), 2.0 * e, 0, 0, 0, 0, 0};
        records.push_back(r);
    }
    const auto rows = firerisk::PercentileTable(records);
    ASSERT_EQ(rows.size(), 100u);
    for (int k = 0; k < 100; ++k)
    {
        EXPECT_DOUBLE_EQ(rows[k].Erc(), 200.0 - 2 * k) << k;
        EXPECT_DOUBLE_EQ(rows[k].values[1], 199.5 - 2 * k) << k;
        EXPECT_DOUBLE_EQ(rows[k].values[2], 2 * (199.5 - 2 * k)) << k;
    }
    EXPECT_EQ(firerisk::CompareErcRecords(records[0], records[1]), 1);
    EXPECT_EQ(firerisk::CompareErcRecords(records[1], records[0]), -1);
    EXPECT_EQ(firerisk::CompareErcRecords(records[1], records[1]), 0);
}

TEST(FireRiskPercentiles, FewRecordsAndTiesRepeatTheRowAbove)
{
    // Four records: every row falls on one of them; equal ERCs share their records' means.
    const auto make = [](double erc, double fm1)
    {
        firerisk::PercentileRecord r;
        r.values = {erc, fm1, 0, 0, 0, 0, 0, 0};
        return r;
    };
    const auto rows =
        firerisk::PercentileTable({make(30, 3), make(10, 1), make(30, 5), make(40, 4)});
    EXPECT_DOUBLE_EQ(rows[0].Erc(), 40);
    EXPECT_DOUBLE_EQ(rows[0].values[1], 4);
    EXPECT_DOUBLE_EQ(rows[99].Erc(), 10);
    EXPECT_DOUBLE_EQ(rows[99].values[1], 1);
    for (int k = 1; k < 100; ++k)
    {
        EXPECT_LE(rows[k].Erc(), rows[k - 1].Erc());
        if (rows[k].Erc() == 30)
        {
            EXPECT_DOUBLE_EQ(rows[k].values[1], 4) << k; // both 30s: (3 + 5) / 2
        }
    }
    // A missing moisture is left out of its mean.
    auto a = make(20, 2), b = make(20, 0);
    b.values[1] = std::nan("");
    EXPECT_DOUBLE_EQ(firerisk::PercentileTable({a, b})[0].values[1], 2);
}

namespace
{

// A hand-made run over 1-10 June of 2019-2021 in one-day periods: ERC on some days only, the
// moistures on the same days.
std::unique_ptr<CClimAnalysis> HandRun(CDatabase* db)
{
    auto a = std::make_unique<CClimAnalysis>(db);
    ClimWorkingSet ws;
    ws.key = "FR0001";
    ws.startYear = 2019;
    ws.endYear = 2021;
    ws.startMonth = ws.endMonth = "June";
    ws.startDay = 1;
    ws.endDay = 10;
    ws.periodLength = "1";
    a->PrepareResults({12, 16, 17, 18, 19, 20, 21, 22}, ws);
    const auto day = [&](int period, int year, double erc)
    {
        a->AddResultValue(12, period, year, erc);
        for (int id = 16; id <= 22; ++id)
            a->AddResultValue(id, period, year, erc / 10.0 + (id - 16));
    };
    // 2019: days 2 and 6; 2020: nothing; 2021: days 3 to 5.
    day(1, 2019, 20);
    day(5, 2019, 40);
    day(2, 2021, 31);
    day(3, 2021, 32);
    day(4, 2021, 35);
    a->CloseResults();
    return a;
}

} // namespace

TEST(FireRiskTimeSeries, GapsAreFilledLinearlyAndTheLastYearStopsAtItsLastValue)
{
    const auto a = HandRun(nullptr);
    const firerisk::TimeSeries t = firerisk::BuildTimeSeries(*a);
    ASSERT_EQ(t.average.size(), 10u);
    // Days with a value: 2 (20), 3 (31), 4 (32), 5 (35), 6 (40); the others borrow or
    // interpolate.
    const double avg[10] = {20, 20, 31, 32, 35, 40, 40, 40, 40, 40};
    for (int d = 0; d < 10; ++d)
        EXPECT_DOUBLE_EQ(t.average[d], avg[d]) << d;
    EXPECT_EQ(t.years, (std::vector<int>{2019, 2021})); // 2020 has no value
    // 2019: 20 on day 2, 40 on day 6: 25, 30, 35 between.
    EXPECT_EQ(t.yearly[0], (std::vector<int>{20, 20, 25, 30, 35, 40, 40, 40, 40, 40}));
    EXPECT_EQ(t.yearly[1], (std::vector<int>{31, 31, 31, 32, 35, 35, 35, 35, 35, 35}));
    const int M = firerisk::TimeSeries::kMissing;
    EXPECT_EQ(t.current, (std::vector<int>{31, 31, 31, 32, 35, M, M, M, M, M}));
    EXPECT_EQ(t.dates[0], "06/01/2021");
    EXPECT_DOUBLE_EQ(t.stdDev[0], 0.0);
}

TEST_F(FireRisk, GoldenExportOfAHandMadeRun)
{
    const auto a = HandRun(db.get());
    FireRiskWinds w;
    w.overall[0][7] = 2;
    w.overall[3][4] = 1;
    w.total = 4;
    w.calm = 1;
    w.monthly[5][0][7] = 2;
    w.monthly[5][3][4] = 1;
    w.monthlyCalm[5] = 1;
    FireRiskSettings s = Settings2021(2, 3);
    s.monthlySummaries = true;
    s.startHour = 20;
    s.endHour = 4;
    s.endMinute = 30;
    const std::string text = firerisk::FireRiskExportText(*a, s, w, "01/01/2024   at  12:00:00 PM",
                                                          7, "   Working Set: June\n\n");
    const auto path =
        std::filesystem::path(CORVATH_SOURCE_DIR) / "tests/exchange/golden/fire_risk_export.txt";
    if (std::getenv("CORVATH_WRITE_GOLDEN"))
        WriteText(path, text);
    else
        EXPECT_EQ(text, ReadText(path));
}

// The run's one-day periods are never stored: the user's row holds its length at every instant
// (a kill during the run included).
TEST_F(FireRisk, StoredPeriodLengthIsNeverWritten)
{
    db->ExecuteSQL("UPDATE [cvrDescription] SET [SIG/Station] = 'NODATA', [PeriodLength] = '7'");
    CCorvathSet row(db.get());
    row.Open();
    ASSERT_FALSE(row.IsEOF());
    int writes = 0;
    sqlite3_update_hook(
        db->Handle(),
        [](void* count, int, const char*, const char* table, sqlite3_int64)
        {
            if (std::string(table) == "cvrDescription")
                ++*static_cast<int*>(count);
        },
        &writes);
    std::string path;
    // No weather: the run fails, nothing is written, and the user's length stays.
    EXPECT_NE(firerisk::RunFireRiskExport(*db, row, Settings2021(), nullptr, &path), 0);
    sqlite3_update_hook(db->Handle(), nullptr, nullptr);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(Rows(*db, "SELECT [PeriodLength] FROM [cvrDescription]"), "7");
    EXPECT_EQ(row.m_PeriodLength, "7");
}

TEST(FireRiskRun, DemoStationExportWithRose)
{
    const auto folder = NewFolder("demo_export");
    const auto file = folder / "Demo.cvr";
    std::filesystem::copy_file(
        std::filesystem::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr", file);
    platform::ScopedHeadless headless;
    std::vector<std::string> windows;
    const auto previousReport = reports::SetReportWindowOpener(
        [&](const std::filesystem::path&, const std::string& title)
        {
            windows.push_back(title);
            return true;
        });
    std::optional<winds::WindRoseData> rose;
    const auto previousRose = winds::SetWindRoseOpener(
        [&](const winds::WindRoseData& r)
        {
            rose = r;
            return true;
        });
    {
        CDatabase db;
        db.Open(file);
        db.ExecuteSQL("UPDATE [cvrDescription] SET [SIG/Station] = 'SIG - WA RAWS', "
                      "[StartYear] = 2020, [EndYear] = 2020, [StartMonth] = 'January', "
                      "[EndMonth] = 'December', [StartDay] = 1, [EndDay] = 31, "
                      "[PeriodLength] = '15'");
        CCorvathSet row(&db);
        row.Open();
        FireRiskSettings s = Settings2021();
        s.startYear = s.endYear = 2020;
        s.windRose = true;
        std::string path;
        EXPECT_EQ(firerisk::RunFireRiskExport(db, row, s, nullptr, &path), 0);
        ASSERT_FALSE(path.empty());
        const std::string text = ReadText(path);
        // One-day periods over the whole year, one year of values.
        EXPECT_NE(text.find("Time Series Data\n365 1 ERC_AVG ERC_STDDEV ERC_CURR\n"),
                  std::string::npos);
        EXPECT_NE(text.find("Wind Speed vs Dir\n6 8\n"), std::string::npos);
        // The header names the periods of the run, not the 15 days stored before and after it.
        EXPECT_NE(text.find("Analysis Period Length: 1 days\n"), std::string::npos);
        EXPECT_EQ(text.find("Analysis Period Length: 15 days"), std::string::npos);
        EXPECT_EQ(Rows(db, "SELECT [PeriodLength] FROM [cvrDescription]"), "15");
    }
    reports::SetReportWindowOpener(previousReport);
    winds::SetWindRoseOpener(previousRose);
    EXPECT_EQ(windows, (std::vector<std::string>{
                           "SIG - WA RAWS - Mosslea Fire Risk Export (unsaved)"}));
    ASSERT_TRUE(rose);
    EXPECT_EQ(rose->title, "SIG - WA RAWS - Wind Rose");
    // Two stations' hourly records of 2020, each hour once: within the possible count.
    EXPECT_EQ(rose->days, 2 * 366);
    EXPECT_GT(rose->observations, 2 * 366 * 20);
    EXPECT_LE(rose->observations, 2 * 366 * 24);
    std::filesystem::remove_all(folder);
}
