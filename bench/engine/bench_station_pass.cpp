// The daily station pass on a database exactly as an import leaves it: the template database,
// the TANBARK daily records of 1972-2019 (data/demo) brought in by the workbench's own FW13
// importer on the connection that then runs the climatology, as the workbench does after
// File > Import. The run covers 1986-2015 (30 years) with every computed variable.
//
// Beside it, in the same program run, the bare SQLite read of the same records (the same
// statement, every column taken): the floor under the pass, so that the pass's figure can be read
// as a multiple of it on a busy machine.
#include "db/Database.h"
#include "engine/ClimAnalysis.h"
#include "engine/DailyPass.h"
#include "exchange/WxImport.h"
#include "platform/Headless.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <unistd.h>

namespace
{
constexpr const char* kStation = "045421";

// The template database with a file of data/demo imported into it, then the statement `after`
// run on it.
struct ImportedDatabase
{
    std::filesystem::path folder;
    CDatabase db;
    bool ok = false;

    ImportedDatabase(const std::string& name, const char* fw13, const char* after)
        : folder(std::filesystem::temp_directory_path() /
                 ("corvath_bench_" + name + "_" + std::to_string(::getpid())))
    {
        platform::ScopedHeadless headless;
        std::filesystem::create_directories(folder);
        const auto file = folder / "imported.cvr";
        std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr",
                                   file, std::filesystem::copy_options::overwrite_existing);
        db.Open(file);
        std::FILE* log = std::fopen((folder / "import.log").string().c_str(), "w");
        CWxImport importer(db);
        const long errors = importer.ImportFw9Fw13File(
            std::filesystem::path(CORVATH_SOURCE_DIR) / "data" / "demo" / fw13, log);
        std::fclose(log);
        db.ExecuteSQL(after);
        ok = errors == 0;
    }
    ~ImportedDatabase()
    {
        db.Close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

ImportedDatabase& Imported()
{
    // The station's fuel model and latitude, which the import cannot know.
    static ImportedDatabase imported(
        "pass", "045421_tanbark_1972_2019.fw13",
        "UPDATE [WxStation] SET [NFDRSFM] = 'B', [LatDegrees] = 34.3, [ClimateCls] = 1, "
        "[SlopeCls] = 3 WHERE [StationID] = '045421'");
    return imported;
}

ClimWorkingSet ThirtyYears()
{
    ClimWorkingSet ws;
    ws.key = kStation;
    ws.startYear = 1986;
    ws.endYear = 2015;
    ws.periodLength = "1";
    return ws;
}

void BM_ImportedStationThirtyYearsAllVariables(benchmark::State& state)
{
    ImportedDatabase& imported = Imported();
    if (!imported.ok)
    {
        state.SkipWithError("the import failed");
        return;
    }
    platform::ScopedHeadless headless;
    std::vector<int> ids(kComputedVariables);
    std::iota(ids.begin(), ids.end(), 0);
    long records = 0;
    for (auto _ : state)
    {
        CClimAnalysis a(&imported.db);
        if (a.Run(ids, ThirtyYears()) != kClimDone)
            state.SkipWithError("run failed");
        records = a.m_nRecordsProcessed;
        benchmark::DoNotOptimize(a.Bins(0).data());
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_ImportedStationThirtyYearsAllVariables)->Unit(benchmark::kMillisecond);

// The pass's read of a station's daily records of the years, timed alone.
void ReadRecords(benchmark::State& state, ImportedDatabase& imported, const char* station,
                 int firstYear, int lastYear)
{
    if (!imported.ok)
    {
        state.SkipWithError("the import failed");
        return;
    }
    long rows = 0;
    for (auto _ : state)
    {
        const std::vector<ClimDayRecord> records =
            ReadDailyRecords(imported.db, station, firstYear, lastYear, false);
        rows = static_cast<long>(records.size());
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["records"] = static_cast<double>(rows);
}

// The floor: the pass's own statement over the same records, every column read, nothing else.
void BM_ImportedStationThirtyYearsReadAlone(benchmark::State& state)
{
    ReadRecords(state, Imported(), kStation, 1986, 2015);
}
BENCHMARK(BM_ImportedStationThirtyYearsReadAlone)->Unit(benchmark::kMillisecond);

void BM_ImportedStationThirtyYearsSqliteAlone(benchmark::State& state)
{
    ImportedDatabase& imported = Imported();
    if (!imported.ok)
    {
        state.SkipWithError("the import failed");
        return;
    }
    sqlite3* h = imported.db.Handle();
    sqlite3_stmt* s = nullptr;
    const std::string statement = "SELECT " + kClimRecordColumns +
                                  " FROM [WXObs] WHERE [StationID] = ?1 AND [DailyObs] = 1 AND "
                                  "([ObsDate] >= ?2 AND [ObsDate] < ?3) ORDER BY [ObsDate]";
    sqlite3_prepare_v2(h, statement.c_str(), -1, &s, nullptr);
    long rows = 0;
    for (auto _ : state)
    {
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, kStation, -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, "1986-01-01 00:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 3, "2016-01-01 00:00:00", -1, SQLITE_STATIC);
        double sum = 0;
        rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
        {
            ++rows;
            sum += sqlite3_column_bytes(s, 1);
            for (int c = 3; c < 27; ++c)
                sum += sqlite3_column_double(s, c);
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(s);
    state.counters["records"] = static_cast<double>(rows);
}
BENCHMARK(BM_ImportedStationThirtyYearsSqliteAlone)->Unit(benchmark::kMillisecond);

// The daily records of an automatic station whose day's record is an hourly record: the RAWS
// 452701 Saddle Mountain hours of 2020 (data/demo) imported as above, with its 13:00 daily
// observations turned into hourly records (a station that reports no daily observation). Each
// day's rain is then summed from the hourly rain of its 24 hours as the records are read.
void BM_HourlyStationYearReadAlone(benchmark::State& state)
{
    static ImportedDatabase hourly("hourly", "452701_saddle_mountain_2020.fw13",
                                   "UPDATE [WXObs] SET [ObsType] = 'R' WHERE [StationID] = "
                                   "'452701' AND [ObsType] = 'O'");
    ReadRecords(state, hourly, "452701", 2020, 2020);
}
BENCHMARK(BM_HourlyStationYearReadAlone)->Unit(benchmark::kMillisecond);
} // namespace
