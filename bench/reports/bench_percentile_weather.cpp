// Percentile weather on one station with 30 years of daily observations (about 11,000 days, the
// whole year as the annual window): the data pass (reading, the library's daily steps, the eight
// direction histograms), and one recomputation of the classes with every direction checked,
// which the dialog runs on each click of a direction or change of a breakpoint. The pass should
// take well under a second and a recomputation well under a frame (16 ms).
#include "db/Database.h"
#include "db/Schema.h"
#include "engine/ClimAnalysis.h"
#include "platform/Headless.h"
#include "reports/PercentileWeather.h"
#include "vornex/Vornex.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace
{

struct Fixture
{
    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    CDatabase db;
    ClimWorkingSet ws;

    Fixture()
    {
        folder = std::filesystem::temp_directory_path() /
                 ("corvath_bench_pctwx_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        db.Open(folder / "bench.cvr");
        CreateAllTables(db);
        // The live-fuel table gets its station key from the upgrade of an opened database,
        // which a fresh file has not had; the pass then takes the live-fuel defaults.
        db.ExecuteSQL("DROP TABLE [cvrLFI]");
        db.ExecuteSQL("INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM],[Use88],"
                      "[LatDegrees],[ClimateCls],[SlopeCls],[HerbAnnual],[GreenJulian],"
                      "[FreezeJulian],[StartKBDI],[Deciduous],[AvgPrecip],[Start1000],"
                      "[FM1Eq10],[UseDormant],[RegSchedObs]) VALUES ('BENCH1','Bench Ridge','G',"
                      "0,45,2,2,0,'2000-04-15 00:00:00','2000-10-15 00:00:00',100,1,20.0,20.0,"
                      "0,0,13)");
        std::mt19937 random(7);
        std::uniform_int_distribution<int> wind(0, 8), speed(0, 20), temp(40, 100), rh(5, 90);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        db.ExecuteSQL("BEGIN");
        CStatement add = db.Prepare(
            "INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Temp],[RH],[TmpMax],[TmpMin],"
            "[RHMax],[RHMin],[WS],[WDir],[SOW],[PPTDUR],[PPTAMT],[DailyObs]) "
            "VALUES ('BENCH1',?1,'O',?2,?3,?4,?5,?6,?7,?8,?9,0,?10,?11,1)");
        for (int year = 1991; year <= 2020; ++year)
            for (int month = 1; month <= 12; ++month)
                for (int day = 1; day <= 28; ++day)
                {
                    char date[32];
                    std::snprintf(date, sizeof date, "%04d-%02d-%02d 13:00:00", year, month, day);
                    const int t = temp(random), h = rh(random);
                    const bool rain = u(random) < 0.15;
                    add.Reset();
                    add.Bind(1, std::string(date));
                    add.Bind(2, static_cast<std::int64_t>(t));
                    add.Bind(3, static_cast<std::int64_t>(h));
                    add.Bind(4, static_cast<std::int64_t>(t + 10));
                    add.Bind(5, static_cast<std::int64_t>(t - 20));
                    add.Bind(6, static_cast<std::int64_t>(std::min(100, h + 30)));
                    add.Bind(7, static_cast<std::int64_t>(std::max(1, h - 5)));
                    add.Bind(8, static_cast<std::int64_t>(speed(random)));
                    add.Bind(9, static_cast<std::int64_t>(wind(random)));
                    add.Bind(10, static_cast<std::int64_t>(rain ? 4 : 0));
                    add.Bind(11, rain ? 0.4 * u(random) : 0.0);
                    add.Step();
                }
        db.ExecuteSQL("COMMIT");
        ws.key = "BENCH1";
        ws.startYear = 1991;
        ws.endYear = 2020;
        ws.startMonth = "January";
        ws.endMonth = "December";
        ws.startDay = 1;
        ws.endDay = 31;
    }
    ~Fixture()
    {
        db.Close();
        std::filesystem::remove_all(folder);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_PercentileWeatherPass(benchmark::State& state)
{
    Fixture& f = Shared();
    Vornex library;
    for (auto _ : state)
    {
        reports::PercentileWeatherData data;
        const auto result = reports::LoadPercentileWeather(f.db, f.ws, 13, library, data);
        if (result != reports::PercentileLoad::Loaded)
            state.SkipWithError("the pass did not load");
        benchmark::DoNotOptimize(data.weatherDays);
    }
}
BENCHMARK(BM_PercentileWeatherPass)->Unit(benchmark::kMillisecond);

void BM_PercentileRecomputeClasses(benchmark::State& state)
{
    Fixture& f = Shared();
    Vornex library;
    reports::PercentileWeatherData data;
    reports::LoadPercentileWeather(f.db, f.ws, 13, library, data);
    reports::PercentileClasses classes(data);
    for (int d = 0; d < reports::DirectionCount; ++d)
        classes.SetDirection(d, true);
    for (auto _ : state)
    {
        classes.RecomputeClasses();
        benchmark::DoNotOptimize(classes.Observations(0));
    }
    state.counters["wind_days"] = static_cast<double>(classes.WindDays());
}
BENCHMARK(BM_PercentileRecomputeClasses)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
