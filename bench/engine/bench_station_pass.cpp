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
#include "exchange/WxImport.h"
#include "platform/Headless.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <numeric>
#include <unistd.h>

namespace
{
constexpr const char* kStation = "045421";

struct ImportedDatabase
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("corvath_bench_pass_" + std::to_string(::getpid()));
    CDatabase db;
    bool ok = false;

    ImportedDatabase()
    {
        platform::ScopedHeadless headless;
        std::filesystem::create_directories(folder);
        const auto file = folder / "imported.cvr";
        std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr",
                                   file, std::filesystem::copy_options::overwrite_existing);
        db.Open(file);
        std::FILE* log = std::fopen((folder / "import.log").string().c_str(), "w");
        CWxImport importer(db);
        const long errors =
            importer.ImportFw9Fw13File(std::filesystem::path(CORVATH_SOURCE_DIR) / "data" / "demo" /
                                           "045421_tanbark_1972_2019.fw13",
                                       log);
        std::fclose(log);
        // The station's fuel model and latitude, which the import cannot know.
        db.ExecuteSQL("UPDATE [WxStation] SET [NFDRSFM] = 'B', [LatDegrees] = 34.3, "
                      "[ClimateCls] = 1, [SlopeCls] = 3 WHERE [StationID] = '045421'");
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
    static ImportedDatabase imported;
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

// The floor: the pass's own statement over the same records, every column read, nothing else.
void BM_ImportedStationThirtyYearsReadAlone(benchmark::State& state)
{
    ImportedDatabase& imported = Imported();
    if (!imported.ok)
    {
        state.SkipWithError("the import failed");
        return;
    }
    long rows = 0;
    for (auto _ : state)
    {
        const std::vector<ClimDayRecord> records =
            ReadDailyRecords(imported.db, kStation, 1986, 2015, false);
        rows = static_cast<long>(records.size());
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["records"] = static_cast<double>(rows);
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
    sqlite3_prepare_v2(h,
                       "SELECT [StationID],[ObsDate],[ObsType],[SOW],[Temp],[RH],[WDir],[WS],"
                       "[TmpMax],[TmpMin],[RHMax],[RHMin],[PPTDUR],[Season],[GreenHerb],"
                       "[GreenShrub],[SolarRadiation],[WetFlag],[GustDir],[GustSpd],[SR_SOW],"
                       "[SR_WetFlag],[SnowFlag],[CORCT2],[OMC10],[PPTAMT],[HourlyPrecip] FROM "
                       "[WXObs] WHERE [StationID] = ?1 AND [DailyObs] = 1 AND ([ObsDate] >= ?2 "
                       "AND [ObsDate] < ?3) ORDER BY [ObsDate]",
                       -1, &s, nullptr);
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
struct HourlyStationDatabase
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("corvath_bench_hourly_" + std::to_string(::getpid()));
    CDatabase db;
    bool ok = false;

    HourlyStationDatabase()
    {
        platform::ScopedHeadless headless;
        std::filesystem::create_directories(folder);
        const auto file = folder / "hourly.cvr";
        std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr",
                                   file, std::filesystem::copy_options::overwrite_existing);
        db.Open(file);
        std::FILE* log = std::fopen((folder / "import.log").string().c_str(), "w");
        CWxImport importer(db);
        const long errors = importer.ImportFw9Fw13File(
            std::filesystem::path(CORVATH_SOURCE_DIR) / "data" / "demo" /
                "452701_saddle_mountain_2020.fw13",
            log);
        std::fclose(log);
        db.ExecuteSQL("UPDATE [WXObs] SET [ObsType] = 'R' WHERE [StationID] = '452701' AND "
                      "[ObsType] = 'O'");
        ok = errors == 0;
    }
    ~HourlyStationDatabase()
    {
        db.Close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void BM_HourlyStationYearReadAlone(benchmark::State& state)
{
    static HourlyStationDatabase hourly;
    if (!hourly.ok)
    {
        state.SkipWithError("the import failed");
        return;
    }
    long rows = 0;
    for (auto _ : state)
    {
        const std::vector<ClimDayRecord> records =
            ReadDailyRecords(hourly.db, "452701", 2020, 2020, false);
        rows = static_cast<long>(records.size());
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["records"] = static_cast<double>(rows);
}
BENCHMARK(BM_HourlyStationYearReadAlone)->Unit(benchmark::kMillisecond);
} // namespace
