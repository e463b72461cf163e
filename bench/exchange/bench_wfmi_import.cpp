// The WFMI fire reader on one file of 100,000 fire records into a database that already holds
// 20,000 fires of the same units: header search, the fire-type choice (every twentieth record is
// of a type not chosen), unit-code look-ups (200 codes, 10 of them new), the duplicate test
// against stored and staged fires (every tenth record repeats a stored fire), staging and the
// writer. Goal: at least 50,000 records a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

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
        const auto path = Folder() / "base.cvr";
        std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr",
                                   path, std::filesystem::copy_options::overwrite_existing);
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

void BM_WfmiImport100k(benchmark::State& state)
{
    platform::ScopedHeadless headless;
    headless.services.SetNow(1735689600); // 2025-01-01
    const auto& input = InputFile();
    const auto& base = BaseDatabase();
    long records = 0;
    int run = 0;
    FireTypeFilter filter = FireTypeFilter::All();
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto dbFile = Folder() / ("run" + std::to_string(run++) + ".cvr");
        std::filesystem::copy_file(base, dbFile, std::filesystem::copy_options::overwrite_existing);
        std::FILE* log = std::fopen((Folder() / "log.txt").string().c_str(), "w");
        state.ResumeTiming();
        {
            CDatabase db;
            db.Open(dbFile);
            // Repeats of stored fires are the only rejections.
            if (ReadWfmiFile(db, input, log, filter) != kRecords / 10)
                state.SkipWithError("the import rejected other records or missed stored fires");
            records += kRecords;
        }
        state.PauseTiming();
        std::fclose(log);
        std::filesystem::remove(dbFile);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(records);
}
BENCHMARK(BM_WfmiImport100k)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
