// The user-defined fire import of one comma-separated file of 200,000 fire records into a
// database that already holds 50,000 fires of the agency: reading, checks and conversions, code
// lookups (200 unit codes, 20 of them new), staging, and the move into Fire with its duplicate
// test (every tenth record repeats a stored fire and overwrites it). Two layouts: all 34 fields
// but the subunit, and the nine fields of a typical incident list (region, unit, fire number,
// discovery date and time, acres, cause, name, latitude). Goal: at least 50,000 records a second.
//
// A third run imports a file of 500,000 records of the typical layout and reports the peak
// resident memory of the import ("peak_MiB"): it must not grow with the file (goal: under
// 100 MiB).
//
// Before them, the baseline of the all-field import: the same file cut at its commas and its 33
// fields inserted as they come into their columns of Fire (date and time joined), with one
// prepared statement in one transaction; the all-field import reports its share of it.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/exchange/ImportRuns.h"
#include "bench/exchange/ScratchFolder.h"
#include "db/Database.h"
#include "exchange/GenericFireImport.h"
#include "platform/Headless.h"

namespace
{

constexpr int kRecords = 200000;
constexpr int kLargeRecords = 500000;
constexpr int kStored = 50000;

// The folder of the test files and the databases, removed when the program ends.
std::filesystem::path Folder()
{
    return exchange_bench::ScratchFolder("corvath_bench_fire_import_");
}

// Fire number of record i: the stored fires are numbers 0 to kStored-1 of their years.
void Line(std::FILE* out, int i, bool stored)
{
    const int year = 1990 + i % 30;
    const int month = 1 + i % 12;
    const int day = 1 + i % 28;
    std::fprintf(out,
                 "R1,U%03d,F%07d,%02d/%02d/%04d,%02d:%02d,%.1f,%d,\"Fire %d, ridge\",%.5f,%.5f,"
                 "CA,%d,T12N,R3E,%d,NE,1,2,3,4,G,%02d/%02d/%04d,%02d%02d,%d,%d,%d,cause text,"
                 "%02d/%02d/%04d,1800,%02d/%02d/%04d,1900,%02d/%02d/%04d,2000\n",
                 i % (stored ? 180 : 200), i, month, day, year, i % 24, i % 60, 0.1 * (i % 5000),
                 1 + i % 9, i, 34.0 + (i % 1000) * 0.001, -118.0 - (i % 1000) * 0.001, 1 + i % 60,
                 1 + i % 36, month, day, year, i % 24, i % 60, i % 7, i % 11, i % 5, month, day,
                 year, month, day, year, month, day, year);
}

// The first nine columns of a line, as the typical layout reads them.
constexpr int kTypicalFields[] = {kGfRegion,           kGfUnit,          kGfFireNumber,
                                  kGfDiscoveryDate,    kGfDiscoveryTime, kGfTotalAcres,
                                  kGfStatisticalCause, kGfFireName,      kGfLatitude};

GenericFireLayout TypicalLayout()
{
    GenericFireLayout layout;
    layout.agency = 7;
    layout.fields.assign(std::begin(kTypicalFields), std::end(kTypicalFields));
    return layout;
}

GenericFireLayout Layout()
{
    GenericFireLayout layout;
    layout.agency = 7;
    layout.fields = {kGfRegion,
                     kGfUnit,
                     kGfFireNumber,
                     kGfDiscoveryDate,
                     kGfDiscoveryTime,
                     kGfTotalAcres,
                     kGfStatisticalCause,
                     kGfFireName,
                     kGfLatitude,
                     kGfLongitude,
                     kGfState,
                     kGfCounty,
                     kGfTownship,
                     kGfRange,
                     kGfSection,
                     kGfSubsection,
                     kGfFireType,
                     kGfSlope,
                     kGfElevation,
                     kGfAspect,
                     kGfFuelModel,
                     kGfFirstAttackDate,
                     kGfFirstAttackTime,
                     kGfGeneralCause,
                     kGfSpecificCause,
                     kGfClassPeople,
                     kGfCauseNarrative,
                     kGfContainDate,
                     kGfContainTime,
                     kGfStrategyMetDate,
                     kGfStrategyMetTime,
                     kGfFireOutDate,
                     kGfFireOutTime};
    return layout;
}

// A file of n records; every tenth repeats a stored fire.
std::filesystem::path MakeInput(int n)
{
    const auto path = Folder() / ("fires" + std::to_string(n) + ".csv");
    std::FILE* out = std::fopen(path.string().c_str(), "w");
    for (int i = 0; i < n; ++i)
        Line(out, i % 10 == 0 ? i / 10 : kStored + i, i % 10 == 0);
    std::fclose(out);
    return path;
}

const std::filesystem::path& InputFile()
{
    static const std::filesystem::path file = MakeInput(kRecords);
    return file;
}

const std::filesystem::path& LargeInputFile()
{
    static const std::filesystem::path file = MakeInput(kLargeRecords);
    return file;
}

// The database every run starts from: the template with agency 7, its region and 180 units,
// and 50,000 fires imported from a file of the same layout.
const std::filesystem::path& BaseDatabase()
{
    static const std::filesystem::path file = []
    {
        const auto path = exchange_bench::CopyTemplate(Folder());
        CDatabase db;
        db.Open(path);
        db.ExecuteDirect(
            "INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'Bench', 0)");
        db.ExecuteDirect(
            "INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (100, 7, 'R1')");
        for (int u = 0; u < 180; ++u)
        {
            char sql[128];
            std::snprintf(
                sql, sizeof sql,
                "INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (%d, 100, 'U%03d')",
                5000 + u, u);
            db.ExecuteDirect(sql);
        }
        const auto stored = Folder() / "stored.csv";
        std::FILE* out = std::fopen(stored.string().c_str(), "w");
        for (int i = 0; i < kStored; ++i)
            Line(out, i, true);
        std::fclose(out);
        GenericFireImport import(db, Layout());
        import.ImportFile(stored, nullptr);
        db.ExecuteDirect("PRAGMA wal_checkpoint(TRUNCATE)");
        return path;
    }();
    return file;
}

void Run(benchmark::State& state, const GenericFireLayout& layout,
         const std::filesystem::path& input, int records, const char* baseline = "")
{
    platform::ScopedHeadless headless;
    headless.services.SetNow(1735689600); // 2025-01-01
    exchange_bench::RunImports(
        state, Folder(), BaseDatabase(), "the import rejected records or missed stored fires",
        [&](CDatabase& db, std::FILE* log)
        {
            GenericFireImport import(db, layout);
            const GenericFireResult r = import.ImportFile(input, log);
            const bool good = r.rejected == 0 && r.updated == records / 10;
            return good ? r.records : -1L;
        },
        baseline);
}

// The all-field file's fields, in line order, and the Fire column each goes into; a time field
// goes into the column of the date before it.
constexpr const char* kBaselineColumns[] = {
    "RegionID",    "UnitID",           "FireNumber", "Discovery",    nullptr,
    "TotalAcres",  "StatisticalCause", "FireName",   "LatDD",        "LonDD",
    "State",       "County",           "Township",   "Range",        "Section",
    "SubSection",  "FireType",         "Slope",      "Elevation",    "Aspect",
    "FuelModel",   "FirstAttack",      nullptr,      "GeneralCause", "SpecificCause",
    "ClassPeople", "CauseNarr",        "Contain",    nullptr,        "StrategyMet",
    nullptr,       "FireOut",          nullptr};

void BM_BaselineParseAndInsert200kAllFields(benchmark::State& state)
{
    const std::string sql = exchange_bench::BaselineFireInsert(7, kBaselineColumns);
    const long firstId = kStored + 2;
    exchange_bench::RunImports(
        state, Folder(), BaseDatabase(), "the baseline could not read its file",
        [&](CDatabase& db, std::FILE*)
        {
            std::string joined[std::size(kBaselineColumns)];
            return exchange_bench::BaselineInsert(
                db, InputFile(), ',', false, sql,
                [&](CStatement& insert, const std::vector<std::string_view>& fields, long record)
                {
                    sqlite3_stmt* st = insert.get();
                    sqlite3_bind_int64(st, 1, firstId + record);
                    const std::string_view date = fields.size() > 3 ? fields[3] : "";
                    sqlite3_bind_text(st, 2, date.data() + (date.size() >= 4 ? date.size() - 4 : 0),
                                      date.size() >= 4 ? 4 : 0, SQLITE_STATIC);
                    int p = 2;
                    for (std::size_t i = 0; i < std::size(kBaselineColumns) && i < fields.size();
                         ++i)
                    {
                        if (!kBaselineColumns[i])
                            continue;
                        ++p;
                        if (i + 1 < std::size(kBaselineColumns) && !kBaselineColumns[i + 1] &&
                            i + 1 < fields.size())
                        {
                            joined[i].assign(fields[i]);
                            joined[i] += ' ';
                            joined[i] += fields[i + 1];
                            sqlite3_bind_text(st, p, joined[i].data(),
                                              static_cast<int>(joined[i].size()), SQLITE_STATIC);
                        }
                        else
                            sqlite3_bind_text(st, p, fields[i].data(),
                                              static_cast<int>(fields[i].size()), SQLITE_STATIC);
                    }
                });
        },
        "all fields", true);
}
BENCHMARK(BM_BaselineParseAndInsert200kAllFields)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

void BM_GenericFireImport200kAllFields(benchmark::State& state)
{
    Run(state, Layout(), InputFile(), kRecords, "all fields");
}
BENCHMARK(BM_GenericFireImport200kAllFields)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

void BM_GenericFireImport200kTypicalFields(benchmark::State& state)
{
    Run(state, TypicalLayout(), InputFile(), kRecords);
}
BENCHMARK(BM_GenericFireImport200kTypicalFields)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GenericFireImport500kPeakMemory(benchmark::State& state)
{
    Run(state, TypicalLayout(), LargeInputFile(), kLargeRecords);
}
BENCHMARK(BM_GenericFireImport500kPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
