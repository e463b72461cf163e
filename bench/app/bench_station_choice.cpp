// Choosing a station in the working-set form: its data years (the smallest and largest
// observation date), its hourly flag and the list of observed stations, on a database with
// 30 years of hourly observations for each of four stations (1,051,200 rows).
#include "app/core/StationMetadata.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/WxSet.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace
{

constexpr int kFirstYear = 1991;
constexpr int kYears = 30;
const char* const kStations[] = {"041203", "041204", "1234", "352620"};
const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The fixture database, built once per run in the temporary folder and removed at exit.
struct FixtureFile
{
    CDatabase db;
    fs::path file;
    ~FixtureFile()
    {
        db.Close();
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(file.string() + suffix, ec);
    }
};

CDatabase& Fixture()
{
    static FixtureFile fixture;
    static bool built = false;
    CDatabase& db = fixture.db;
    if (built)
        return db;
    std::random_device rd;
    fixture.file = fs::temp_directory_path() / ("corvath-bench-" + std::to_string(rd()) + ".cvr");
    db.Open(fixture.file);
    CreateWxObsTable(db);
    CreateWxStationTable(db);
    db.BeginTrans();
    CStatement insert = db.Prepare(
        "INSERT INTO WXObs (StationID, ObsDate, DailyObs, Hour) VALUES (?1, ?2, ?3, ?4)");
    char date[32];
    for (const char* station : kStations)
        for (int year = kFirstYear; year < kFirstYear + kYears; ++year)
            for (int month = 1; month <= 12; ++month)
                for (int day = 1; day <= kMonthDays[month - 1]; ++day)
                    for (int hour = 0; hour < 24; ++hour)
                    {
                        std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:00:00", year, month,
                                      day, hour);
                        insert.Reset();
                        insert.Bind(1, std::string(station));
                        insert.Bind(2, std::string(date));
                        insert.Bind(3, std::int64_t(hour == 13 ? 1 : 0));
                        insert.Bind(4, std::int64_t(hour));
                        insert.Step();
                    }
    db.CommitTrans();
    EnsureIndexes(db);
    db.ExecuteDirect("ANALYZE");
    built = true;
    return db;
}

void BM_StationDataYears(benchmark::State& state)
{
    CDatabase& db = Fixture();
    for (auto _ : state)
    {
        const corvath::DataYears years = corvath::StationDataYears(db, "041204");
        benchmark::DoNotOptimize(years);
        if (years.first != kFirstYear || years.last != kFirstYear + kYears - 1)
            state.SkipWithError("wrong data years");
    }
}
BENCHMARK(BM_StationDataYears)->Unit(benchmark::kMillisecond);

void BM_StationHasHourly(benchmark::State& state)
{
    CDatabase& db = Fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(corvath::StationHasHourly(db, "041204"));
}
BENCHMARK(BM_StationHasHourly)->Unit(benchmark::kMillisecond);

void BM_ObservedStations(benchmark::State& state)
{
    CDatabase& db = Fixture();
    for (auto _ : state)
    {
        const auto ids = corvath::ObservedStations(db);
        if (ids.size() != std::size(kStations))
            state.SkipWithError("wrong station count");
        benchmark::DoNotOptimize(ids);
    }
}
BENCHMARK(BM_ObservedStations)->Unit(benchmark::kMillisecond);

// The reference: the same years by walking the station's rows in date order.
void BM_DataYearsByWalk(benchmark::State& state)
{
    CDatabase& db = Fixture();
    for (auto _ : state)
    {
        CStatement walk =
            db.Prepare("SELECT ObsDate FROM WXObs WHERE StationID = '041204' ORDER BY ObsDate");
        long rows = 0;
        while (walk.Step())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_DataYearsByWalk)->Unit(benchmark::kMillisecond);

} // namespace
