// Opening the "Weather Stations" list (and the pickers and the SIG editor, which list the same
// stations) on a database of 500 stations and 10 million observations: the observed station ids
// come from one step of the (StationID, ObsDate) index per station, not from a scan of the
// observations. Goal: under 200 ms for the list.
//
// The same database opened by File > Open: the checks of the file for damage, and the whole open.
//
// The fixture database is made once (about a minute) and kept in a cache folder:
// $CORVATH_BENCH_CACHE, else $XDG_CACHE_HOME/corvath-bench, else ~/.cache/corvath-bench. A file
// left half-made by an interrupted run is made again.
#include "db/CorvathDoc.h"
#include "db/Database.h"
#include "db/WxSet.h"
#include "platform/Headless.h"
#include "refdata/Pickers.h"
#include "refdata/SigEditor.h"
#include "refdata/StationEditor.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr int kStations = 500;
constexpr long kObservationsPerStation = 20000; // 10 million in all

fs::path CacheFolder()
{
    if (const char* folder = std::getenv("CORVATH_BENCH_CACHE"))
        return folder;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"))
        return fs::path(xdg) / "corvath-bench";
    if (const char* home = std::getenv("HOME"))
        return fs::path(home) / ".cache" / "corvath-bench";
    return fs::temp_directory_path() / "corvath-bench";
}

std::string StationId(int i)
{
    char id[8];
    std::snprintf(id, sizeof id, "%06d", 100000 + i * 7);
    return id;
}

// The template database with 500 stations, 10 million hourly and daily observations and one
// SIG. The marker table tells a finished file from one an interrupted run left.
fs::path Fixture()
{
    const fs::path folder = CacheFolder();
    fs::create_directories(folder);
    const fs::path file = folder / "stations500_obs10M.cvr";
    if (fs::exists(file))
    {
        CDatabase db;
        db.Open(file, true);
        if (db.TableExists("benchFixtureDone"))
            return file;
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(file.string() + suffix);
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", file);

    CDatabase db;
    db.Open(file);
    db.ExecuteDirect("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF");
    db.BeginTrans();
    CStatement station = db.Prepare("INSERT INTO WxStation (StationID, Name, NFDRSFM, "
                                    "RegSchedObs, UseStick) VALUES (?1, ?2, 'G', 13, 1)");
    CStatement obs = db.Prepare("INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp, RH, WS, "
                                "Hour, DailyObs, SOW) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0)");
    for (int s = 0; s < kStations; ++s)
    {
        const std::string id = StationId(s);
        station.Reset();
        station.Bind(1, id);
        station.Bind(2, "Station " + std::to_string(s));
        station.Step();
        // Hourly readings from 1 January 2000, the 13:00 reading the daily one.
        const COleDateTime start(2000, 1, 1, 0, 0, 0);
        for (long i = 0; i < kObservationsPerStation; ++i)
        {
            const COleDateTime when(start.m_dt + static_cast<double>(i) / 24.0);
            const int hour = static_cast<int>(i % 24);
            obs.Reset();
            obs.Bind(1, id);
            obs.Bind(2, when.ToIsoText());
            obs.Bind(3, std::string(hour == 13 ? "O" : "R"));
            obs.Bind(4, static_cast<std::int64_t>(40 + i % 50));
            obs.Bind(5, static_cast<std::int64_t>(10 + i % 80));
            obs.Bind(6, static_cast<std::int64_t>(i % 20));
            obs.Bind(7, static_cast<std::int64_t>(hour));
            obs.Bind(8, static_cast<std::int64_t>(hour == 13 ? 1 : 0));
            obs.Step();
        }
    }
    db.ExecuteDirect("INSERT INTO cvrSIGS (SIG, DESCRIPTION) VALUES ('Bench', 'Five stations')");
    for (int s = 0; s < 5; ++s)
        db.ExecuteDirect("INSERT INTO cvrSIGCatalog (SIG, StationID, WeightFactor) VALUES "
                         "('Bench', '" +
                         StationId(s * 100) + "', 1.0)");
    db.CommitTrans();
    EnsureIndexes(db);
    db.ExecuteDirect("ANALYZE");
    db.ExecuteDirect("CREATE TABLE benchFixtureDone (x INTEGER)");
    db.Close();
    return file;
}

const fs::path& FixtureFile()
{
    static const fs::path file = Fixture();
    return file;
}

// The list as Data > Stations opens it: a connection to the file, then the rows of the list.
void BM_OpenStationList(benchmark::State& state)
{
    const fs::path& file = FixtureFile();
    for (auto _ : state)
    {
        CDatabase db;
        db.Open(file);
        const auto rows = refdata::StationListRows(db, false);
        if (rows.size() != static_cast<std::size_t>(kStations))
            state.SkipWithError("wrong station count");
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_OpenStationList)->Unit(benchmark::kMillisecond);

// The SIG-or-station picker: the same stations and every group.
void BM_SigStationPicker(benchmark::State& state)
{
    CDatabase db;
    db.Open(FixtureFile());
    for (auto _ : state)
    {
        const auto rows = refdata::SigStationPickerRows(db, false);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_SigStationPicker)->Unit(benchmark::kMillisecond);

// The SIG editor opening on a group: members and the stations with observations.
void BM_SigEditorStations(benchmark::State& state)
{
    CDatabase db;
    db.Open(FixtureFile());
    for (auto _ : state)
    {
        const auto lists = refdata::SigEditorStations(db, "Bench");
        benchmark::DoNotOptimize(lists.available.data());
    }
}
BENCHMARK(BM_SigEditorStations)->Unit(benchmark::kMillisecond);

// A station's daily-record mark re-derived after its regular hour changed (20,000 rows, set
// back so that every run writes the same rows).
void BM_RederiveDailyObs(benchmark::State& state)
{
    CDatabase db;
    db.Open(FixtureFile());
    const std::string id = StationId(250);
    long hour = 14;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(refdata::RederiveDailyObs(db, id, hour));
        hour = hour == 14 ? 13 : 14;
    }
    refdata::RederiveDailyObs(db, id, 13);
}
BENCHMARK(BM_RederiveDailyObs)->Unit(benchmark::kMillisecond);

// File > Open of the whole database (10 million observations): the check of the file for damage
// that every open makes first (the page check), and the open with it (probes, options, saved
// runs, working set). Beside them the full check, which also reads every index entry against its
// table's rows: of the whole file (what the open of a file of at most kFullCheckAtOpenBytes runs
// in place of the page check), and of the observations alone (what the first import of a session
// into a larger file adds).
void BM_DamageCheck(benchmark::State& state)
{
    CDatabase db;
    db.Open(FixtureFile());
    for (auto _ : state)
    {
        const auto damage = DatabaseDamage(db);
        if (!damage.empty())
            state.SkipWithError(damage.front().c_str());
    }
}
BENCHMARK(BM_DamageCheck)->Unit(benchmark::kMillisecond);

void BM_FullDamageCheck(benchmark::State& state)
{
    CDatabase db;
    db.Open(FixtureFile());
    const std::vector<std::string> tables =
        state.range(0) ? std::vector<std::string>{"WXObs"} : std::vector<std::string>{};
    for (auto _ : state)
    {
        const auto damage = FullDamage(db, tables);
        if (!damage.empty())
            state.SkipWithError(damage.front().c_str());
    }
    state.SetLabel(state.range(0) ? "WXObs" : "whole file");
}
BENCHMARK(BM_FullDamageCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenDatabase(benchmark::State& state)
{
    platform::ScopedHeadless ui;
    ui.services.SetProgramFolder(CORVATH_PROGRAM_DIR);
    for (auto _ : state)
    {
        CCorvathDoc doc;
        if (!doc.OnOpenDocument(FixtureFile()))
            state.SkipWithError("the open failed");
        doc.OnCloseDocument();
    }
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond);

} // namespace
