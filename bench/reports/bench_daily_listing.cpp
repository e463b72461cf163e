// The daily listing of a finished run of 30 years and 20 variables in one-day periods over the
// whole year (about 11,000 rows): written to its report file, and written with every row also
// exported into DL_Output. The run's values and the database are made once, outside the timed
// loop; the goal is well under a second for either.
#include "db/Database.h"
#include "db/Schema.h"
#include "engine/ClimAnalysis.h"
#include "platform/Headless.h"
#include "reports/DailyListing.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kFirstYear = 1991;
constexpr int kYears = 30;
constexpr int kVariables = 20;

struct Fixture
{
    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    CDatabase db;
    std::unique_ptr<CClimAnalysis> analysis;

    Fixture()
    {
        folder = std::filesystem::temp_directory_path() /
                 ("corvath_bench_listing_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        db.Open(folder / "bench.cvr");
        CreateAllTables(db);
        // Twenty computed variables listed in order.
        CStatement add = db.Prepare(
            "INSERT INTO [cvrClimateOptions] ([Variable Name],[ShortName],[VarID],[Daily List]) "
            "VALUES (?1,?2,?3,?4)");
        for (int k = 0; k < kVariables; ++k)
        {
            add.Reset();
            add.Bind(1, "Variable " + std::to_string(k));
            add.Bind(2, "V" + std::to_string(k));
            add.Bind(3, static_cast<std::int64_t>(k + 1));
            add.Bind(4, static_cast<std::int64_t>(k + 1));
            add.Step();
        }
        ClimWorkingSet ws;
        ws.key = "BENCH1";
        ws.startYear = kFirstYear;
        ws.endYear = kFirstYear + kYears - 1;
        ws.startMonth = "January";
        ws.endMonth = "December";
        ws.startDay = 1;
        ws.endDay = 31;
        ws.periodLength = "1";
        std::vector<int> ids;
        for (int k = 0; k < kVariables; ++k)
            ids.push_back(k);
        analysis = std::make_unique<CClimAnalysis>(&db);
        analysis->PrepareResults(ids, ws);
        unsigned seed = 7;
        for (int k = 0; k < kVariables; ++k)
            for (int p = 0; p < analysis->GetPeriodCount(); ++p)
                for (int y = kFirstYear; y < kFirstYear + kYears; ++y)
                {
                    seed = seed * 1103515245u + 12345u;
                    if ((seed >> 16) % 50 != 0) // about one value in fifty is missing
                        analysis->AddResultValue(k, p, y, ((seed >> 8) % 10000) / 100.0);
                }
        analysis->CloseResults();
    }
    ~Fixture()
    {
        analysis.reset();
        db.Close();
        std::filesystem::remove_all(folder);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void Listing(benchmark::State& state, bool exportTable)
{
    Fixture& f = Shared();
    reports::ListingOptions options;
    options.stationIdEachRecord = true;
    options.timeFormat = 0;
    for (auto _ : state)
    {
        const std::string path =
            reports::WriteDailyListingReport(*f.analysis, options, false, exportTable);
        benchmark::DoNotOptimize(path);
        std::filesystem::remove(path);
    }
    state.counters["rows"] = kYears * 365.0;
}

void BM_DailyListingToFile(benchmark::State& state)
{
    Listing(state, false);
}
BENCHMARK(BM_DailyListingToFile)->Unit(benchmark::kMillisecond);

void BM_DailyListingToFileAndTable(benchmark::State& state)
{
    Listing(state, true);
}
BENCHMARK(BM_DailyListingToFileAndTable)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
