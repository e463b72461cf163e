// Whole runs of the daily station pass compared value for value with a stored record of the same
// runs: every variable of a station over six years of generated weather (gaps, repeated and
// out-of-order records, non-daily records between days, custom yearly starts, stick readings,
// both live-fuel variants), a two-member SIG and a weekly window across the new year. The
// record guards the pass against any change of result while it is reworked for speed; it is not
// a reference for the science (the published cases are tested elsewhere).
//
// The record is tests/engine/data/station_pass_golden.txt. To write it again after an intended
// change of results, run the test with CORVATH_WRITE_GOLDEN=1 and say why in the commit.
#include "engine/ClimAnalysis.h"
#include "platform/Headless.h"
#include "tests/engine/clim_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numeric>
#include <sstream>

using namespace climfixture;

namespace
{
constexpr int kFirstYear = 1995;
constexpr int kYears = 6;

std::filesystem::path GoldenFile()
{
    return std::filesystem::path(CORVATH_SOURCE_DIR) / "tests" / "engine" / "data" /
           "station_pass_golden.txt";
}

// A deterministic generator (the same numbers on every platform).
struct Lcg
{
    unsigned seed;
    int operator()(int range)
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(range));
    }
};

void AddLfiTable(CDatabase& db)
{
    db.ExecuteSQL(
        "CREATE TABLE [cvrLFI] ([SIG_Station] CHAR(20),[LFIdaysAvg] INTEGER,[TMinMin] DOUBLE,"
        "[TMinMax] DOUBLE,[VPDMin] DOUBLE,[VPDMax] DOUBLE,[DaylenMin] DOUBLE,[DaylenMax] DOUBLE,"
        "[UseVPDAvg] YESNO,[HerbUseVPDAvg] YESNO,[HerbDaysAvg] INTEGER,[HerbMaxGSI] DOUBLE,"
        "[HerbGreenup] DOUBLE,[HerbMax] DOUBLE,[HerbMin] DOUBLE,[HerbTMinMin] DOUBLE,"
        "[HerbTMinMax] DOUBLE,[HerbVPDMin] DOUBLE,[HerbVPDMax] DOUBLE,[HerbDaylenMin] DOUBLE,"
        "[HerbDaylenMax] DOUBLE,[WoodyDaysAvg] INTEGER,[WoodyUseVPDAvg] YESNO,[WoodyMax] DOUBLE,"
        "[WoodyMin] DOUBLE,[WoodyMaxGSI] DOUBLE,[WoodyGreenup] DOUBLE,[WoodyTMinMin] DOUBLE,"
        "[WoodyTMinMax] DOUBLE,[WoodyVPDMin] DOUBLE,[WoodyVPDMax] DOUBLE,[WoodyDaylenMin] DOUBLE,"
        "[WoodyDaylenMax] DOUBLE)");
    // The second station's engines all take the maximum-temperature variant.
    db.ExecuteSQL("INSERT INTO [cvrLFI] ([SIG_Station],[UseVPDAvg],[HerbUseVPDAvg],"
                  "[WoodyUseVPDAvg],[LFIdaysAvg],[HerbDaysAvg],[WoodyDaysAvg]) "
                  "VALUES ('200202',0,0,0,14,10,28)");
}

void AddWeather(CDatabase& db, const std::string& id, unsigned seed, bool sticks)
{
    CStatement insert = db.Prepare(
        "INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[SOW],[Temp],[RH],[WDir],[WS],"
        "[TmpMax],[TmpMin],[RHMax],[RHMin],[PPTDUR],[PPTAMT],[Season],[GreenHerb],[GreenShrub],"
        "[SolarRadiation],[WetFlag],[GustDir],[GustSpd],[CORCT2],[HourlyPrecip],[SnowFlag],"
        "[OMC10],[SR_SOW],[SR_WetFlag],[DailyObs]) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,"
        "?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22,?23,?24,?25,?26,?27,1)");
    Lcg next{seed};
    // A value, or null about one time in `gap`.
    auto bind = [&](int index, int value, int gap)
    {
        if (gap > 0 && next(gap) == 0)
            insert.BindNull(index);
        else
            insert.Bind(index, static_cast<std::int64_t>(value));
    };
    auto add = [&](int y, int m, int d, int h, char type)
    {
        const double season = std::sin((m - 4) * 3.14159265 / 6.0);
        const int temp = static_cast<int>(55 + 30 * season) + next(15);
        const int rh = 10 + next(70);
        const bool rain = next(10) < 2;
        insert.Reset();
        insert.Bind(1, id);
        insert.Bind(2, Iso(y, m, d, h, next(4) == 0 ? 30 : 0));
        insert.Bind(3, std::string(1, type));
        bind(4, rain ? 5 + next(4) : next(3), 40);
        bind(5, temp, 60);
        bind(6, rh, 60);
        bind(7, next(360), 20);
        bind(8, next(25), 30);
        bind(9, temp + 5 + next(10), 25);
        bind(10, temp - 20 - next(10), 25);
        bind(11, std::min(100, rh + 30), 25);
        bind(12, std::max(3, rh - 8), 15);
        bind(13, rain ? 1 + next(8) : 0, 30);
        if (rain || next(30) == 0)
            insert.Bind(14, 0.01 * (1 + next(120)));
        else
            insert.Bind(14, 0.0);
        bind(15, 1 + next(4), 10);
        bind(16, next(20), 10);
        bind(17, next(20), 10);
        bind(18, 150 + next(700), 8);
        bind(19, next(2), 8);
        bind(20, next(360), 8);
        bind(21, next(35), 8);
        bind(22, next(50), 8);
        if (next(6) == 0)
            insert.BindNull(23);
        else
            insert.Bind(23, 0.01 * next(15));
        bind(24, next(25) == 0 ? 1 : 0, 20);
        if (sticks && next(5) > 0)
            insert.Bind(25, 4.0 + 0.5 * next(40));
        else
            insert.BindNull(25);
        bind(26, next(7), 6);
        bind(27, next(2), 6);
        insert.Step();
    };
    for (int y = kFirstYear; y < kFirstYear + kYears; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= clim::DaysInMonth1993(m) + (m == 2 && clim::IsLeapYear(y)); ++d)
            {
                if (next(50) == 0)
                    continue; // a missing day
                add(y, m, d, 13, 'O');
                const int extra = next(40);
                if (extra == 0)
                    add(y, m, d, 13, 'O'); // the same date and time again
                else if (extra == 1)
                    add(y, m, d, 16, 'O'); // a second record that day
                else if (extra == 2)
                    add(y, m, d, 10, 'O'); // earlier than the day's first record
                else if (extra == 3)
                    add(y, m, d, 18, 'R'); // not a daily observation
            }
    // Records outside the run's years.
    add(kFirstYear - 1, 12, 31, 13, 'O');
    add(kFirstYear + kYears, 1, 1, 13, 'O');
}

class ClimGolden : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = FreshFolder("clim_golden");
        db.Open(folder / "golden.cvr");
        CreateTables(db);
        AddLfiTable(db);
        AddStation(db, "100101", "Golden One", 'G', 44.6);
        AddStation(db, "200202", "Golden Two", 'C', 37.2);
        db.ExecuteSQL("UPDATE [WxStation] SET [HerbAnnual] = 1, [UseStick] = 1, [SlopeCls] = 3,"
                      "[UseDormant] = 1, [DormantJulian] = '2000-11-01 00:00:00', [Use88] = 1 "
                      "WHERE [StationID] = '200202'");
        db.ExecuteSQL("INSERT INTO [cvrSowOptions] VALUES ('200202', 1, 2)");
        AddWeather(db, "100101", 4242u, false);
        AddWeather(db, "200202", 777u, true);
        // Custom starts: library and Canadian in 1997, Canadian alone in 1999 (library from the
        // station), a disabled row in 1998.
        db.ExecuteSQL("INSERT INTO [cvrInit] VALUES ('100101',1997,'1997-05-01 00:00:00',250,"
                      "14.5,80,20,200,1,'1997-03-15 00:00:00')");
        db.ExecuteSQL("INSERT INTO [cvrInit] VALUES ('100101',1999,NULL,NULL,NULL,88,10,50,1,"
                      "'1999-04-01 00:00:00')");
        db.ExecuteSQL("INSERT INTO [cvrInit] VALUES ('200202',1998,'1998-05-01 00:00:00',300,"
                      "12,80,20,200,0,'1998-03-15 00:00:00')");
        AddMember(db, "Golden", "100101", 1.0);
        AddMember(db, "Golden", "200202", 3.0);
    }

    static std::vector<int> AllComputed()
    {
        std::vector<int> ids(kComputedVariables);
        std::iota(ids.begin(), ids.end(), 0);
        return ids;
    }

    static ClimWorkingSet Window(const std::string& key, const char* startMonth, int startDay,
                                 const char* endMonth, int endDay, const char* length)
    {
        ClimWorkingSet ws;
        ws.key = key;
        ws.startYear = kFirstYear;
        ws.endYear = kFirstYear + kYears - 1;
        ws.startMonth = startMonth;
        ws.startDay = startDay;
        ws.endMonth = endMonth;
        ws.endDay = endDay;
        ws.periodLength = length;
        return ws;
    }

    // One line per variable: its total count and a hash over every period, year and value
    // (the exact bits), plus the run's counters and end states.
    std::string Describe(const std::string& name, const ClimWorkingSet& ws)
    {
        CClimAnalysis a(&db);
        const int result = a.Run(AllComputed(), ws);
        std::ostringstream out;
        out << "[" << name << "] result " << result << " records " << a.m_nRecordsProcessed
            << " custom " << a.m_bCustomInitUsed << " periods " << a.GetPeriodCount()
            << " canadian " << a.m_canadianState.m_nDay << " " << a.m_canadianState.m_nYear;
        char text[64];
        for (double v :
             {a.m_canadianState.m_dFFMC, a.m_canadianState.m_dDMC, a.m_canadianState.m_dDC})
        {
            std::snprintf(text, sizeof text, " %.17g", v);
            out << text;
        }
        out << "\n";
        // The library state the pass leaves in the database folder.
        for (const char* station : {"100101", "200202"})
        {
            std::ifstream state(folder / (std::string(station) + ".nfd"), std::ios::binary);
            std::stringstream bytes;
            bytes << state.rdbuf();
            std::filesystem::remove(folder / (std::string(station) + ".nfd"));
            std::uint64_t hash = 1469598103934665603ull;
            for (unsigned char c : bytes.str())
                hash = (hash ^ c) * 1099511628211ull;
            std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
            out << "state " << station << " " << bytes.str().size() << " " << text << "\n";
        }
        for (int id = 0; id < kComputedVariables; ++id)
        {
            std::uint64_t hash = 1469598103934665603ull;
            auto mix = [&hash](std::uint64_t x)
            {
                for (int b = 0; b < 8; ++b)
                {
                    hash ^= (x >> (8 * b)) & 0xFFu;
                    hash *= 1099511628211ull;
                }
            };
            long count = 0;
            const std::vector<CPeriodBin>& bins = a.Bins(id);
            for (std::size_t p = 0; p < bins.size(); ++p)
            {
                mix(p);
                for (double stat : {bins[p].GetSum(), bins[p].GetMean(), bins[p].GetStdDev(),
                                    bins[p].GetMin(), bins[p].GetMax()})
                {
                    std::uint64_t bits;
                    std::memcpy(&bits, &stat, sizeof bits);
                    mix(bits);
                }
                for (int y = 0; y < bins[p].GetYears(); ++y)
                {
                    const CStatAccumulator& acc = bins[p].GetYear(y);
                    if (acc.GetCount() == 0)
                        continue;
                    mix(static_cast<std::uint64_t>(y));
                    for (double stat : {acc.GetSum(), acc.GetMean(), acc.GetVariance(),
                                        acc.GetMode(), acc.GetMedian()})
                    {
                        std::uint64_t bits;
                        std::memcpy(&bits, &stat, sizeof bits);
                        mix(bits);
                    }
                    for (int k = 0; k < acc.GetCount(); ++k)
                    {
                        std::uint64_t bits;
                        std::memcpy(&bits, &acc.SortedValues()[k], sizeof bits);
                        mix(bits);
                        ++count;
                    }
                }
            }
            std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
            out << id << " " << count << " " << text << "\n";
        }
        return out.str();
    }

    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    CDatabase db;
};
} // namespace

TEST_F(ClimGolden, WholeRunsMatchTheRecord)
{
    std::string now;
    now += Describe("station 100101 daily", Window("100101", "January", 1, "December", 31, "1"));
    now += Describe("station 200202 daily", Window("200202", "January", 1, "December", 31, "1"));
    now += Describe("station 200202 weekly Nov-Feb",
                    Window("200202", "November", 10, "February", 20, "7"));
    now += Describe("SIG Golden daily", Window("SIG - Golden", "January", 1, "December", 31, "1"));

    if (const char* write = std::getenv("CORVATH_WRITE_GOLDEN"); write && *write == '1')
    {
        std::filesystem::create_directories(GoldenFile().parent_path());
        std::ofstream(GoldenFile(), std::ios::binary) << now;
        GTEST_SKIP() << "record written to " << GoldenFile();
    }
    std::ifstream in(GoldenFile(), std::ios::binary);
    ASSERT_TRUE(in) << "no record at " << GoldenFile();
    std::stringstream recorded;
    recorded << in.rdbuf();
    EXPECT_EQ(now, recorded.str());
}
