// Compiling one station into an interactive-batch data set: the demo database's TANBARK station
// cut to its 30 years 1986-2015, every variable of the climate options (the 45 computed ones),
// with the data set's working-set row and fire days. Beside it, rebuilding the climatology of
// the whole data set from the compiled arrays, which the batch window does at every change of
// station.
#include "db/Database.h"
#include "engine/ClimAnalysis.h"
#include "engine/RawClim.h"
#include "platform/Headless.h"
#include "vornex/Vornex.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace
{
constexpr const char* kStation = "045421";

struct ThirtyYearDatabase
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("corvath_bench_rawclim_" + std::to_string(::getpid()));
    CDatabase db;

    ThirtyYearDatabase()
    {
        std::filesystem::create_directories(folder);
        const auto file = folder / "demo.cvr";
        std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "demo" /
                                       "Corvath Demo.cvr",
                                   file, std::filesystem::copy_options::overwrite_existing);
        db.Open(file);
        db.ExecuteSQL("DELETE FROM [WXObs] WHERE [StationID] = '045421' AND ([ObsDate] < "
                      "'1986-01-01' OR [ObsDate] >= '2016-01-01')");
    }
    ~ThirtyYearDatabase()
    {
        db.Close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

ThirtyYearDatabase& Database()
{
    static ThirtyYearDatabase database;
    return database;
}

void BM_CompileStationThirtyYearsEveryVariable(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    ThirtyYearDatabase& d = Database();
    Vornex library;
    int years = 0;
    for (auto _ : state)
    {
        CRawClim data(&d.db, kStation);
        if (data.Compile(&library) != CRawClim::Status::Done)
            state.SkipWithError("compile failed");
        years = data.m_nYears;
        benchmark::DoNotOptimize(data.m_pVars.data());
    }
    state.counters["years"] = years;
}
BENCHMARK(BM_CompileStationThirtyYearsEveryVariable)->Unit(benchmark::kMillisecond);

void BM_ClimatologyFromCompiledThirtyYears(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    ThirtyYearDatabase& d = Database();
    CRawClim data(&d.db, kStation);
    data.Compile();
    for (auto _ : state)
    {
        CClimAnalysis a(&d.db);
        if (a.RunFromRawClim(data) != kClimDone)
            state.SkipWithError("rebuild failed");
        benchmark::DoNotOptimize(a.Bins(0).data());
    }
}
BENCHMARK(BM_ClimatologyFromCompiledThirtyYears)->Unit(benchmark::kMillisecond);
} // namespace
