// A full climatology run (all 45 computed variables, one-day periods over the whole year) of one
// station with 30 years of daily observations, the database read included; and the same run
// for a SIG of 20 such stations. The database is built once, outside the timed loop.
#include "engine/ClimAnalysis.h"
#include "platform/Headless.h"
#include "tests/engine/clim_fixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numeric>

using namespace climfixture;

namespace
{
constexpr int kFirstYear = 1991;
constexpr int kYears = 30;
constexpr int kMembers = 20;

std::string StationId(int i)
{
    char id[8];
    std::snprintf(id, sizeof id, "3%05d", i);
    return id;
}

CDatabase& BenchDatabase()
{
    static CDatabase db;
    static bool built = false;
    if (built)
        return db;
    const auto folder = FreshFolder("bench_climatology");
    db.Open(folder / "bench.cvr");
    CreateTables(db);
    db.BeginTrans();
    CStatement insert = db.Prepare(
        "INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[SOW],[Temp],[RH],[WDir],[WS],"
        "[TmpMax],[TmpMin],[RHMax],[RHMin],[PPTDUR],[PPTAMT],[Season],[GreenHerb],[GreenShrub],"
        "[SolarRadiation],[WetFlag],[GustDir],[GustSpd],[CORCT2],[HourlyPrecip],[SnowFlag],"
        "[DailyObs]) VALUES (?1,?2,'O',?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,3,10,10,?14,0,?15,"
        "?16,?17,?18,0,1)");
    unsigned seed = 12345;
    auto next = [&seed](int range)
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(range));
    };
    for (int s = 0; s < kMembers; ++s)
    {
        const std::string id = StationId(s);
        AddStation(db, id, "Bench " + std::to_string(s), 'G', 40.0 + s * 0.3);
        AddMember(db, "Bench", id, 1.0 + s);
        for (int y = kFirstYear; y < kFirstYear + kYears; ++y)
            for (int m = 1; m <= 12; ++m)
            {
                const int days = m == 2 ? ((y % 4 == 0) ? 29 : 28)
                                        : (m == 4 || m == 6 || m == 9 || m == 11 ? 30 : 31);
                for (int d = 1; d <= days; ++d)
                {
                    const double season = std::sin((m - 4) * 3.14159265 / 6.0);
                    const int temp = static_cast<int>(60 + 25 * season) + next(15);
                    const int rh = 20 + next(60);
                    const bool rain = next(10) < 2;
                    insert.Reset();
                    insert.Bind(1, id);
                    insert.Bind(2, Iso(y, m, d, 13));
                    insert.Bind(3, static_cast<std::int64_t>(rain ? 6 : next(3)));
                    insert.Bind(4, static_cast<std::int64_t>(temp));
                    insert.Bind(5, static_cast<std::int64_t>(rh));
                    insert.Bind(6, static_cast<std::int64_t>(next(360)));
                    insert.Bind(7, static_cast<std::int64_t>(next(20)));
                    insert.Bind(8, static_cast<std::int64_t>(temp + 5 + next(10)));
                    insert.Bind(9, static_cast<std::int64_t>(temp - 15 - next(10)));
                    insert.Bind(10, static_cast<std::int64_t>(std::min(100, rh + 30)));
                    insert.Bind(11, static_cast<std::int64_t>(std::max(5, rh - 10)));
                    insert.Bind(12, static_cast<std::int64_t>(rain ? 1 + next(8) : 0));
                    insert.Bind(13, rain ? 0.01 * (1 + next(80)) : 0.0);
                    insert.Bind(14, static_cast<std::int64_t>(200 + next(600)));
                    insert.Bind(15, static_cast<std::int64_t>(next(360)));
                    insert.Bind(16, static_cast<std::int64_t>(next(30)));
                    insert.Bind(17, static_cast<std::int64_t>(next(360)));
                    insert.Bind(18, rain ? 0.01 * next(20) : 0.0);
                    insert.Step();
                }
            }
    }
    db.CommitTrans();
    built = true;
    return db;
}

ClimWorkingSet FullYear(const std::string& key)
{
    ClimWorkingSet ws;
    ws.key = key;
    ws.startYear = kFirstYear;
    ws.endYear = kFirstYear + kYears - 1;
    ws.startMonth = "January";
    ws.endMonth = "December";
    ws.startDay = 1;
    ws.endDay = 31;
    ws.periodLength = "1";
    return ws;
}

std::vector<int> AllComputed()
{
    std::vector<int> ids(kComputedVariables);
    std::iota(ids.begin(), ids.end(), 0);
    return ids;
}

void BM_StationThirtyYearsAllVariables(benchmark::State& state)
{
    CDatabase& db = BenchDatabase();
    platform::ScopedHeadless headless;
    const ClimWorkingSet ws = FullYear(StationId(0));
    const std::vector<int> ids = AllComputed();
    for (auto _ : state)
    {
        CClimAnalysis a(&db);
        const int result = a.Run(ids, ws);
        if (result != kClimDone)
            state.SkipWithError("run failed");
        benchmark::DoNotOptimize(a.Bins(0).data());
    }
}
BENCHMARK(BM_StationThirtyYearsAllVariables)->Unit(benchmark::kMillisecond);

void BM_SIGTwentyMembersAllVariables(benchmark::State& state)
{
    CDatabase& db = BenchDatabase();
    platform::ScopedHeadless headless;
    const ClimWorkingSet ws = FullYear("SIG - Bench");
    const std::vector<int> ids = AllComputed();
    for (auto _ : state)
    {
        CClimAnalysis a(&db);
        const int result = a.Run(ids, ws);
        if (result != kClimDone)
            state.SkipWithError("run failed");
        benchmark::DoNotOptimize(a.Bins(0).data());
    }
}
BENCHMARK(BM_SIGTwentyMembersAllVariables)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
