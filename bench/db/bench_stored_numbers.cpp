// The open's search for texts stored where a number belongs (db/StoredNumbers.h): one pass over
// the number columns of every table the program reads. Measured on a database of 30,000
// observations (the size of the demonstration database) and of a million, each observation with
// its weather filled in and a hundred stations; no text is found, so every row is looked at.
// Beside it, the full check of the file for damage that every open of a file this size runs.
#include "db/DamageCheck.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/StoredNumbers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace
{

fs::path BenchFile(long observations)
{
    return fs::temp_directory_path() /
           ("corvath_bench_stored_numbers_" + std::to_string(observations) + ".cvr");
}

// Made once per size and run, and kept open to the end of the program (never destroyed among
// the statics at its exit).
CDatabase& Database(long observations)
{
    static auto* made = new std::map<long, std::unique_ptr<CDatabase>>;
    auto& db = (*made)[observations];
    if (db)
        return *db;
    fs::remove(BenchFile(observations));
    db = std::make_unique<CDatabase>();
    db->Open(BenchFile(observations));
    CreateAllTables(*db);
    db->BeginTrans();
    CStatement station = db->Prepare("INSERT INTO WxStation (StationID, Name, LatDegrees, "
                                     "Elevation, StartKBDI) VALUES (?1, 'Bench', 45.5, 1200, 100)");
    char id[16];
    for (int s = 0; s < 100; ++s)
    {
        std::snprintf(id, sizeof id, "%06d", 100000 + s);
        station.Reset();
        station.Bind(1, std::string(id));
        station.Step();
    }
    CStatement obs = db->Prepare(
        "INSERT INTO WXObs (StationID, ObsDate, ObsType, SOW, Temp, RH, PPTAMT, PPTDUR, WS, WDir, "
        "TmpMax, TmpMin, RHMax, RHMin, WetFlag) VALUES (?1, ?2, 'O', 1, 75.5, 40, 0.1, 2, 6, 4, "
        "82, 51, 80, 22, 0)");
    char date[32];
    for (long i = 0; i < observations; ++i)
    {
        std::snprintf(id, sizeof id, "%06ld", 100000 + i % 100);
        const long day = i / 100;
        std::snprintf(date, sizeof date, "%04ld-%02ld-%02ld 13:00:00", 1960 + day / 336,
                      day / 28 % 12 + 1, day % 28 + 1);
        obs.Reset();
        obs.Bind(1, std::string(id));
        obs.Bind(2, std::string(date));
        obs.Step();
    }
    db->CommitTrans();
    return *db;
}

void BM_TextsInNumberColumns(benchmark::State& state)
{
    CDatabase& db = Database(state.range(0));
    for (auto _ : state)
    {
        const TextsInNumberColumns found = FindTextsInNumberColumns(db);
        benchmark::DoNotOptimize(found.total);
    }
}
BENCHMARK(BM_TextsInNumberColumns)->Arg(30000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FullDamageCheck(benchmark::State& state)
{
    CDatabase& db = Database(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(FullDamage(db).size());
}
BENCHMARK(BM_FullDamageCheck)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace
