// Speed of the fire occurrence summary over 100,000 fires of one association (goal: well under
// 200 ms for the whole computation, the two fire passes and the percentile sort included).
#include "db/Database.h"
#include "fires/FireSummary.h"
#include "platform/Headless.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace
{

// Fills a temporary copy of the program's database with random fires, then times the summary over
// them. The fixture's constructor does all the loading before the timed loop, and its destructor
// removes the folder afterwards. The loop only computes, and each pass checks its count against
// the number of fires inserted.
struct SummaryFixture
{
    std::filesystem::path folder;
    CDatabase db;
    platform::ScopedHeadless headless;

    explicit SummaryFixture(long fires)
    {
        folder = std::filesystem::temp_directory_path() /
                 ("corvath_bench_fires_" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same ID would make copy_file fail on the
        // existing file.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const auto file = folder / "Bench.cvr";
        std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr",
                                   file);
        db.Open(file);
        db.ExecuteDirect(
            "INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'Bench', 0)");
        db.ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (100, 7, 'R')");
        // The key written here has to match the one the benchmark passes to ComputeForYears;
        // agency 7 and region 100 tie it to the fires below.
        db.ExecuteDirect("INSERT INTO cvrFireAssociations ([SIG/Station], AgencyID, RegionID) "
                         "VALUES ('######', 7, 100)");
        std::mt19937 random(1);
        std::uniform_int_distribution<int> day(0, 40 * 365), hour(0, 23), cause(0, 10);
        // The median is 1 acre and about one fire in six exceeds exp(2.5), or 12 acres, so the
        // sizes spread widely.
        std::lognormal_distribution<double> acres(0.0, 2.5);
        // One transaction around the whole load spares a separate commit for each of the inserts.
        db.BeginTrans();
        CStatement insert = db.Prepare(
            "INSERT INTO Fire (FireID, Year, AgencyID, RegionID, FireNumber, TotalAcres, "
            "StatisticalCause, Discovery) VALUES (?1, ?2, 7, 100, ?3, ?4, ?5, "
            "datetime('1980-01-01', ?6 || ' days', ?7 || ' hours'))");
        for (long i = 1; i <= fires; ++i)
        {
            const int d = day(random);
            insert.Reset();
            insert.Bind(1, static_cast<std::int64_t>(i));
            // Counts years of 365 days: d = 400 gives 1981, and the largest d, 14600, gives 2020.
            // All of them fall inside the 1900 to 2100 the benchmark asks for.
            insert.Bind(2, std::to_string(1980 + d / 365));
            insert.Bind(3, "B" + std::to_string(i));
            insert.Bind(4, acres(random));
            insert.Bind(5, static_cast<std::int64_t>(cause(random)));
            insert.Bind(6, std::to_string(d));
            insert.Bind(7, std::to_string(hour(random)));
            insert.Step();
        }
        db.CommitTrans();
    }
    ~SummaryFixture()
    {
        // Closed before the folder goes, so that the file is not deleted under an open connection.
        db.Close();
        std::filesystem::remove_all(folder);
    }
};

void BM_FireSummary100k(benchmark::State& state)
{
    SummaryFixture fixture(100000);
    for (auto _ : state)
    {
        fires::CFireSummary summary;
        const int result = summary.ComputeForYears(&fixture.db, "######", 1900, 2100);
        if (result != 0 || summary.m_nSizeClass[7] != 100000)
            state.SkipWithError("the summary did not count every fire");
        benchmark::DoNotOptimize(summary.m_dSizePercentile);
    }
}
BENCHMARK(BM_FireSummary100k)->Unit(benchmark::kMillisecond);

} // namespace
