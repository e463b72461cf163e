// The winds report's computation over 20 years of hourly observations of one station (about
// 175,000 rows) read from the database: one pass in date order binning every reading by hour
// period, sector and speed class, the daily speed and direction table, then both report texts.
#include <benchmark/benchmark.h>

#include "db/Database.h"
#include "db/Filters.h"
#include "db/OleDateTime.h"
#include "db/WxSet.h"
#include "engine/ClimAnalysis.h"
#include "engine/WindCodes.h"
#include "graphs/Winds.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// Loads a temporary database with made-up hourly winds and times the path from its rows to the two
// report texts. The database is a function-local static, so the load runs once, before the first
// timed loop, and later runs share it. Each iteration reads the observations into a tally, and
// both reports are then written from that one tally. The two registered arguments select the wind
// type, so each type gets its own timing.
constexpr int kFirstYear = 2001;
constexpr int kYears = 20;

class WindsDatabase
{
public:
    WindsDatabase()
    {
        m_path = std::filesystem::temp_directory_path() /
                 ("corvath_bench_winds_" + std::to_string(::getpid()) + ".cvr");
        // A file left under this name would already hold the table, and CREATE TABLE would fail.
        std::filesystem::remove(m_path);
        db.Open(m_path);
        db.ExecuteSQL("CREATE TABLE [WXObs] ([StationID] CHAR(6),[ObsDate] DATETIME NOT NULL,"
                      "[ObsType] CHAR(1),[Temp] INTEGER,[RH] INTEGER,[WDir] INTEGER,[WS] INTEGER,"
                      "[CORCT2] INTEGER,[GustDir] INTEGER,[GustSpd] INTEGER,[Hour] INTEGER,"
                      "[DailyObs] SHORT)");
        EnsureIndexes(db);
        db.BeginTrans();
        CStatement insert = db.Prepare(
            "INSERT INTO WXObs (StationID, ObsDate, ObsType, WDir, WS, CORCT2, GustDir, GustSpd, "
            "Hour, DailyObs) VALUES ('WIND01', ?1, 'R', ?2, ?3, ?4, ?5, ?6, ?7, 0)");
        unsigned seed = 2024;
        auto next = [&seed](int range)
        {
            // Unsigned arithmetic wraps, which the generator relies on. The shift drops the low
            // bits, which repeat soonest, and the remainder gives 0 to range - 1. The fixed seed
            // makes the same rows on every run.
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
        };
        const COleDateTime first(kFirstYear, 1, 1, 0, 0, 0);
        const COleDateTime end(kFirstYear + kYears, 1, 1, 0, 0, 0);
        for (long hour = 0;; ++hour)
        {
            // A second past the hour, so that rounding never falls back into the hour before.
            const COleDateTime at(first.m_dt + hour / 24.0 + 1.0 / 86400.0);
            // The loop has no other exit. The end is exclusive: the last row is in the final hour
            // of 2020, so 7,305 days give 175,320 rows.
            if (!(at < end))
                break;
            const int azimuth = next(361);
            insert.Reset();
            insert.Bind(1, at.ToIsoText());
            // The direction code and the azimuth bound as ?4 come from the same draw, so both
            // columns describe one wind; the gust direction is drawn separately.
            insert.Bind(2, static_cast<std::int64_t>(winds::DirectionCode(azimuth)));
            insert.Bind(3, static_cast<std::int64_t>(next(30)));
            insert.Bind(4, static_cast<std::int64_t>(azimuth));
            insert.Bind(5, static_cast<std::int64_t>(next(361)));
            insert.Bind(6, static_cast<std::int64_t>(next(45)));
            // Taken from the shifted time, so the hour column agrees with ObsDate.
            insert.Bind(7, static_cast<std::int64_t>(at.GetHour()));
            insert.Step();
            ++rows;
        }
        db.CommitTrans();
    }
    ~WindsDatabase()
    {
        // The connection has to let go of the file before it is removed.
        db.Close();
        std::filesystem::remove(m_path);
    }

    CDatabase db;
    long rows = 0;

private:
    std::filesystem::path m_path;
};

WindsDatabase& Database()
{
    static WindsDatabase database;
    return database;
}

void BM_WindsComputation(benchmark::State& state)
{
    WindsDatabase& d = Database();
    ClimWorkingSet ws;
    ws.key = "WIND01";
    ws.startYear = kFirstYear;
    ws.endYear = kFirstYear + kYears - 1;
    ws.periodLength = "7";
    winds::WindsOptions options;
    options.windType = static_cast<int>(state.range(0));
    winds::WindsReportText text;
    // Kept equal to the period length in ws, so the texts are written for the same periods as the
    // tally.
    text.periodLength = 7;
    for (auto _ : state)
    {
        const winds::WindsTally tally = winds::ReadWinds(d.db, ws, {"WIND01"}, options);
        std::string reports = winds::FrequencyTableReport(tally, text);
        reports += winds::SpeedDirectionReport(tally, text);
        benchmark::DoNotOptimize(reports);
    }
    state.counters["rows"] = static_cast<double>(d.rows);
}
BENCHMARK(BM_WindsComputation)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
