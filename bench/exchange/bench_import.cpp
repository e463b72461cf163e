// Import of one FW13 file of 1,750,000 hourly records (ten stations, 175,000 hours each) into an
// empty database, end to end: reading, staging, the move into WXObs with new stations, and the
// derived-field pass of every station; then the same file imported again into the database that
// holds it (every record merged into its stored observation), and a quarter of it likewise.
//
// Beside them, their baseline (registered first, so that each import reports its share of it):
// the same file read line by line, its fields cut out by column and inserted into WXObs with one
// prepared statement in one transaction (no staging, no merge, no derived fields), the least that
// storing these records costs. Every run reports its records a second by the clock
// ("records_per_s") and by processor time ("records_per_cpu_s"), the peak resident memory of
// one import ("peak_MiB") and, for the imports, the share of the baseline's rate
// ("of_baseline"); see ImportRuns.h. Last, the check for damage that the import command makes
// first, on the database holding the file.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "bench/exchange/ImportRuns.h"
#include "bench/exchange/ScratchFolder.h"
#include "db/DamageCheck.h"
#include "db/Database.h"
#include "db/OleDateTime.h"
#include "exchange/ImportRun.h"
#include "exchange/WxImport.h"
#include "platform/Headless.h"

namespace
{

constexpr int kStations = 10;
constexpr int kHours = 175000;
constexpr const char* kBaseline = "fw13";

// The folder of the test files and the databases, removed when the program ends.
std::filesystem::path Folder()
{
    return exchange_bench::ScratchFolder("corvath_bench_import_");
}

// The test file of `hours` records a station, written once: each station's hours in order, one
// station after the other.
std::filesystem::path InputFile(int hours = kHours)
{
    static std::map<int, std::filesystem::path> files;
    if (auto it = files.find(hours); it != files.end())
        return it->second;
    const std::filesystem::path file = [hours]
    {
        const auto path = Folder() / ("records" + std::to_string(hours) + ".fw13");
        std::FILE* out = std::fopen(path.string().c_str(), "w");
        const double start = COleDateTime(1990, 1, 1, 0, 0, 0).m_dt;
        char line[128];
        for (int s = 0; s < kStations; ++s)
            for (int h = 0; h < hours; ++h)
            {
                const COleDateTime t(start + h / 24.0 + 1e-7);
                const int temp = 40 + (h * 7 + s) % 50;
                const int rh = 15 + (h * 13 + s) % 80;
                const int dir = (h * 37) % 360 + 1;
                const int ws = (h * 3) % 25;
                const int rain = (h % 97 == 0) ? 20 : 0;
                std::snprintf(line, sizeof line,
                              "W13%06d%04d%02d%02d%02d00R %3d%3d%3d%3d%2d            %2d%5dN    21 "
                              "%4d%3d%3dN\n",
                              452700 + s, t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), temp,
                              rh, dir, ws, 10, rain ? 1 : 0, rain, 200 + h % 600, dir, ws + 5);
                std::fputs(line, out);
            }
        std::fclose(out);
        return path;
    }();
    files[hours] = file;
    return file;
}

// The empty template the imports start from.
std::filesystem::path Template()
{
    return std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr";
}

// Imports the file; the observations written into WXObs (added or merged into), or -1 when the
// import reports errors.
long Import(CDatabase& db, const std::filesystem::path& input, std::FILE* log)
{
    CWxImport importer(db);
    if (importer.ImportFw9Fw13File(input, log) != 0)
        return -1;
    return importer.m_nStored;
}

// The baseline: fixed columns cut out and inserted as they come.
void BM_BaselineParseAndInsert(benchmark::State& state)
{
    const auto input = InputFile();
    exchange_bench::RunImports(
        state, Folder(), Template(), "the baseline's insert failed",
        [&input](CDatabase& cdb, std::FILE*) -> long
        {
            sqlite3* db = cdb.Handle();
            CTransactionScope transaction(cdb);
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(
                db,
                "INSERT INTO WXObs (StationID, ObsDate, Hour, ObsType, Temp, RH, CORCT2, "
                "WS, OMC10, PPTDUR, PPTAMT, WetFlag, SolarRadiation, GustDir, GustSpd, "
                "SnowFlag) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                -1, &insert, nullptr);
            std::FILE* in = std::fopen(input.string().c_str(), "rb");
            char line[1024];
            auto field = [&](int first, int last)
            {
                char buf[16];
                const int n = last - first + 1;
                std::memcpy(buf, line + first - 1, static_cast<std::size_t>(n));
                buf[n] = 0;
                return std::atoi(buf);
            };
            long inserted = 0;
            while (std::fgets(line, sizeof line, in))
            {
                char date[20];
                std::snprintf(date, sizeof date, "%.4s-%.2s-%.2s %.2s:00:00", line + 9, line + 13,
                              line + 15, line + 17);
                sqlite3_bind_text(insert, 1, line + 3, 6, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 2, date, 19, SQLITE_TRANSIENT);
                sqlite3_bind_int(insert, 3, field(18, 19));
                sqlite3_bind_text(insert, 4, line + 21, 1, SQLITE_TRANSIENT);
                sqlite3_bind_int(insert, 5, field(24, 26));
                sqlite3_bind_int(insert, 6, field(27, 29));
                sqlite3_bind_int(insert, 7, field(30, 32));
                sqlite3_bind_int(insert, 8, field(33, 35));
                sqlite3_bind_double(insert, 9, field(36, 37));
                sqlite3_bind_int(insert, 10, field(50, 51));
                sqlite3_bind_double(insert, 11, field(52, 56) / 1000.0);
                sqlite3_bind_int(insert, 12, line[56] == 'Y');
                sqlite3_bind_int(insert, 13, field(65, 68));
                sqlite3_bind_int(insert, 14, field(69, 71));
                sqlite3_bind_int(insert, 15, field(72, 74));
                sqlite3_bind_int(insert, 16, line[74] == 'Y');
                if (sqlite3_step(insert) != SQLITE_DONE)
                {
                    inserted = -1;
                    break;
                }
                sqlite3_reset(insert);
                ++inserted;
            }
            std::fclose(in);
            sqlite3_finalize(insert);
            if (inserted >= 0)
                transaction.Commit();
            return inserted;
        },
        kBaseline, true);
}
BENCHMARK(BM_BaselineParseAndInsert)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ImportFw13Records(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    const auto input = InputFile();
    exchange_bench::RunImports(
        state, Folder(), Template(), "the import reported errors",
        [&input](CDatabase& db, std::FILE* log) { return Import(db, input, log); }, kBaseline);
}
BENCHMARK(BM_ImportFw13Records)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The database holding the file of `hours` records a station, made once (untimed).
std::filesystem::path HoldingDatabase(int hours)
{
    const auto holding = Folder() / ("holding" + std::to_string(hours) + ".cvr");
    if (!std::filesystem::exists(holding))
    {
        std::filesystem::copy_file(Template(), holding);
        CDatabase db;
        db.Open(holding);
        std::FILE* log = std::fopen((Folder() / "holding.txt").string().c_str(), "w");
        Import(db, InputFile(hours), log);
        std::fclose(log);
    }
    return holding;
}

// The same file imported a second time into the database that holds it: every record meets a
// stored observation and is merged into it, and the derived fields are recomputed over the whole
// span of every station.
void BM_ReimportFw13Records(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    const int hours = static_cast<int>(state.range(0));
    const auto input = InputFile(hours);
    const auto holding = HoldingDatabase(hours);
    exchange_bench::RunImports(
        state, Folder(), holding, "the import reported errors",
        [&input](CDatabase& db, std::FILE* log) { return Import(db, input, log); }, kBaseline);
}
BENCHMARK(BM_ReimportFw13Records)
    ->Arg(kHours)
    ->Arg(kHours / 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The check for damage that File > Import makes before the first import of a connection: the full
// check of every table the imports write into, on the database holding the 1,750,000 records.
void BM_ImportDamageCheck(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    const auto holding = HoldingDatabase(kHours);
    for (auto _ : state)
    {
        CDatabase db; // a new connection has found nothing sound yet
        db.Open(holding);
        if (!ReadyToWrite(db, ImportedTables(), "the import"))
            state.SkipWithError("damage found");
    }
}
BENCHMARK(BM_ImportDamageCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
