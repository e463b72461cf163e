// The weather passes of an upgrade over five million observations: the hour of every row from
// its date-time, then the daily-record mark of every row of every station.
#include "db/Database.h"
#include "db/Schema.h"
#include "db/Upgrade.h"
#include "platform/Headless.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace
{

constexpr long kStations = 100;
constexpr long kRowsPerStation = 50000; // 5,000,000 rows in all

std::filesystem::path BenchFile()
{
    return std::filesystem::temp_directory_path() / "corvath_bench_upgrade.cvr";
}

// Builds the database once: one hourly reading per hour and station, a daily observation row
// every 24th hour, a state of weather on most readings.
CDatabase& Database()
{
    static std::unique_ptr<CDatabase> db;
    if (db)
        return *db;
    db = std::make_unique<CDatabase>();
    if (std::filesystem::exists(BenchFile()))
    {
        // A database left by an earlier run is used again when it is whole.
        db->Open(BenchFile());
        std::string rows;
        try
        {
            if (db->QueryScalar("SELECT COUNT(*) FROM WXObs", rows) &&
                std::stol(rows) == kStations * kRowsPerStation)
                return *db;
        }
        catch (const CDBException&)
        {
        }
        db->Close();
        std::filesystem::remove(BenchFile());
    }
    db->Open(BenchFile());
    db->ExecuteDirect("PRAGMA journal_mode=WAL");
    CreateWxObsTable(*db);
    CreateWxStationTable(*db);
    db->BeginTrans();
    CStatement station =
        db->Prepare("INSERT INTO WxStation (StationID, RegSchedObs) VALUES (?, 13)");
    CStatement obs =
        db->Prepare("INSERT INTO WXObs (StationID, ObsDate, ObsType, SOW) VALUES (?, ?, ?, ?)");
    char id[16];
    char date[32];
    for (long s = 0; s < kStations; ++s)
    {
        std::snprintf(id, sizeof id, "%06ld", 100000 + s);
        station.Reset();
        station.Bind(1, std::string(id));
        station.Step();
        for (long h = 0; h < kRowsPerStation; ++h)
        {
            const long day = h / 24;
            const long year = 2000 + day / 365;
            const long doy = day % 365;
            std::snprintf(date, sizeof date, "%04ld-%02ld-%02ld %02ld:00:00", year,
                          doy / 31 % 12 + 1, doy % 28 + 1, h % 24);
            obs.Reset();
            obs.Bind(1, std::string(id));
            obs.Bind(2, std::string(date));
            obs.Bind(3, std::string(h % 24 == 13 && h % 48 == 13 ? "O" : "R"));
            if (h % 7 == 0)
                obs.BindNull(4);
            else
                obs.Bind(4, static_cast<std::int64_t>(h % 4));
            obs.Step();
        }
    }
    db->CommitTrans();
    return *db;
}

void BM_HourFillAndDailyObs(benchmark::State& state)
{
    platform::ScopedHeadless ui;
    CDatabase& db = Database();
    for (auto _ : state)
    {
        state.PauseTiming();
        db.ExecuteDirect("UPDATE WXObs SET Hour = NULL, DailyObs = NULL");
        state.ResumeTiming();
        const long rows = upgrade::FillHoursAndDailyObs(db, nullptr);
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kStations * kRowsPerStation);
}

} // namespace

BENCHMARK(BM_HourFillAndDailyObs)->Unit(benchmark::kSecond)->Iterations(2);
