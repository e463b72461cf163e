// The WFMI fire reader on one file of 100,000 fire records into a database that already holds
// 20,000 fires of the same units: header search, the fire-type choice (every twentieth record is
// of a type not chosen), unit-code look-ups (200 codes, 10 of them new), the duplicate test
// against stored and staged fires (every tenth record repeats a stored fire), staging and the
// writer. Goal: at least 50,000 records a second.
//
// Before it, its baseline: the same file cut at its bars and its fields inserted as they come
// into their columns of Fire, with one prepared statement in one transaction; the import reports
// its share of it.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/exchange/ImportRuns.h"
#include "bench/exchange/ScratchFolder.h"
#include "db/Database.h"
#include "exchange/WfmiFireImport.h"
#include "platform/Headless.h"

namespace
{

constexpr int kRecords = 100000;
constexpr int kStored = 20000;
constexpr int kCodes = 200;
constexpr int kKnownCodes = 190;

// The folder of the test files and the databases, removed when the program ends.
std::filesystem::path Folder()
{
    return exchange_bench::ScratchFolder("corvath_bench_wfmi_import_");
}

// Record with fire number n of unit code c; type 2/4 (code 24) is never imported.
void Line(std::FILE* out, int id, int n, int c, bool skipped)
{
    const int year = 1990 + n % 30;
    std::fprintf(out,
                 "%d|BLM|x|USB%04d|Fire %d|F%07d||%s|%s|%02d/%02d/%04d %02d:%02d|%02d/%02d/%04d "
                 "16:00||%.1f|%d||%.4f|%.4f|3|2|N|C|more\n",
                 id, c, n, n, skipped ? "2" : "1", skipped ? "4" : "1", 1 + n % 12, 1 + n % 28,
                 year, n % 24, n % 60, 1 + n % 12, 1 + n % 28, year, 0.1 * (n % 5000), 1 + n % 9,
                 34.0 + (n % 1000) * 0.001, -118.0 - (n % 1000) * 0.001);
}

const std::filesystem::path& InputFile()
{
    static const std::filesystem::path file = []
    {
        const auto path = Folder() / "fires.txt";
        std::FILE* out = std::fopen(path.string().c_str(), "w");
        std::fputs("Export Name|PCHA fire report\n", out);
        for (int i = 0; i < kRecords; ++i)
        {
            const bool repeat = i % 10 == 0;
            const int n = repeat ? i / 10 : kStored + i;
            Line(out, i + 1, n, repeat ? n % kKnownCodes : n % kCodes, i % 20 == 7);
        }
        std::fclose(out);
        return path;
    }();
    return file;
}

// The template with 190 BLM units and their codes (codes 190 to 199 are new to it) and the
// stored fires.
const std::filesystem::path& BaseDatabase()
{
    static const std::filesystem::path file = []
    {
        const auto path = exchange_bench::CopyTemplate(Folder());
        CDatabase db;
        db.Open(path);
        db.BeginTrans();
        for (int u = 0; u < kKnownCodes; ++u)
        {
            char sql[256];
            std::snprintf(
                sql, sizeof sql,
                "INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (%d, 24, 'B%04d'); "
                "INSERT INTO refDOIUnits (WFMIcode, AgencyID, RegionID, UnitID, SubunitID) "
                "VALUES ('B%04d', 3, 24, %d, 0)",
                7000 + u, u, u, 7000 + u);
            db.ExecuteDirect(sql);
        }
        db.CommitTrans();
        const auto stored = Folder() / "stored.txt";
        std::FILE* out = std::fopen(stored.string().c_str(), "w");
        std::fputs("Export Name|PCHA fire report\n", out);
        for (int n = 0; n < kStored; ++n)
            Line(out, n + 1, n, n % kKnownCodes, false);
        std::fclose(out);
        ReadWfmiFile(db, stored, nullptr, FireTypeFilter::All());
        db.ExecuteDirect("PRAGMA wal_checkpoint(TRUNCATE)");
        return path;
    }();
    return file;
}

// The fields of a line, in line order, and the Fire column each goes into (none for the rest).
constexpr const char* kBaselineColumns[] = {nullptr,       nullptr,
                                            nullptr,       "UnitID",
                                            "FireName",    "FireNumber",
                                            nullptr,       "FireType",
                                            nullptr,       "Discovery",
                                            "FirstAttack", "StrategyMet",
                                            "TotalAcres",  "StatisticalCause",
                                            nullptr,       "LatDD",
                                            "LonDD",       "Slope",
                                            "Elevation",   "Aspect",
                                            "FuelModel"};

void BM_BaselineParseAndInsert100k(benchmark::State& state)
{
    const std::string sql = exchange_bench::BaselineFireInsert(3, kBaselineColumns);
    exchange_bench::RunImports(
        state, Folder(), BaseDatabase(), "the baseline could not read its file",
        [&](CDatabase& db, std::FILE*)
        {
            return exchange_bench::BaselineInsert(
                db, InputFile(), '|', true, sql,
                [&](CStatement& insert, const std::vector<std::string_view>& fields, long record)
                {
                    sqlite3_stmt* st = insert.get();
                    sqlite3_bind_int64(st, 1, kStored + 1 + record);
                    const std::string_view start = fields.size() > 9 ? fields[9] : "";
                    sqlite3_bind_text(st, 2, start.data() + (start.size() >= 10 ? 6 : 0),
                                      start.size() >= 10 ? 4 : 0, SQLITE_STATIC);
                    int p = 2;
                    for (std::size_t i = 0; i < std::size(kBaselineColumns); ++i)
                        if (kBaselineColumns[i])
                        {
                            const std::string_view f = i < fields.size() ? fields[i] : "";
                            sqlite3_bind_text(st, ++p, f.data(), static_cast<int>(f.size()),
                                              SQLITE_STATIC);
                        }
                });
        },
        "wfmi", true);
}
BENCHMARK(BM_BaselineParseAndInsert100k)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

void BM_WfmiImport100k(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    headless.services.SetNow(1735689600); // 2025-01-01
    const FireTypeFilter filter = FireTypeFilter::All();
    // Repeats of stored fires are the only rejections.
    exchange_bench::RunImports(
        state, Folder(), BaseDatabase(), "the import rejected other records or missed stored fires",
        [&](CDatabase& db, std::FILE* log) {
            return ReadWfmiFile(db, InputFile(), log, filter) == kRecords / 10 ? long{kRecords}
                                                                               : -1L;
        },
        "wfmi");
}
BENCHMARK(BM_WfmiImport100k)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
