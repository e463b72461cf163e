// The 24-hour summaries over 30 years of hourly observations of one station (about 263,000
// rows): one walk of the station's rows in date order, writing the extremes and totals.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "db/Database.h"
#include "db/Filters.h"
#include "db/WxSet.h"

namespace
{

constexpr int kYears = 30;

class HourlyDatabase
{
public:
    HourlyDatabase()
    {
        m_path = std::filesystem::temp_directory_path() /
                 ("corvath_bench_hourly_" + std::to_string(::getpid()) + ".cvr");
        std::filesystem::remove(m_path);
        db.Open(m_path);
        db.ExecuteSQL(
            "CREATE TABLE [WXObs] ([StationID] CHAR(6), [ObsDate] DATETIME NOT NULL, "
            "[ObsType] CHAR(1), [UserWX] INTEGER, [SOW] INTEGER, [Temp] INTEGER, [RH] INTEGER, "
            "[WDir] INTEGER, [WS] INTEGER, [OMC10] REAL, [OMCWood] REAL, [OMCWoodDate] DATETIME, "
            "[TmpMax] INTEGER, [TmpMin] INTEGER, [RHMax] INTEGER, [RHMin] INTEGER, "
            "[PPTDUR] INTEGER, [PPTAMT] REAL, [Season] INTEGER, [GreenHerb] INTEGER, "
            "[GreenShrub] INTEGER, [MC1] REAL, [MC10] REAL, [MC100] REAL, [MC1000] REAL, "
            "[X1000] REAL, [MCHerb] REAL, [MCWood] REAL, [GREN] INTEGER, [HStage] INTEGER, "
            "[ROS] REAL, [ERC] REAL, [BI] INTEGER, [FIL] INTEGER, [CORCT2] INTEGER, "
            "[SolarRadiation] INTEGER, [WetFlag] INTEGER, [GustDir] INTEGER, [GustSpd] INTEGER, "
            "[HourlyPrecip] REAL, [SR_SOW] INTEGER, [SR_WetFlag] INTEGER, [SnowFlag] INTEGER, "
            "[Hour] INTEGER, [DailyObs] SHORT)");
        EnsureIndexes(db);

        db.BeginTrans();
        CStatement insert = db.Prepare("INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp, RH, "
                                       "WS, HourlyPrecip, Hour, DailyObs) "
                                       "VALUES ('020207', ?, 'R', ?, ?, ?, ?, ?, 0)");
        unsigned seed = 4242;
        auto next = [&seed](int range)
        {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
        };
        const COleDateTime first(1991, 1, 1, 0, 0, 0);
        const COleDateTime end(1991 + kYears, 1, 1, 0, 0, 0);
        COleDateTime at = first;
        for (long hour = 0; at < end; ++hour)
        {
            insert.Bind(1, at.ToIsoText());
            insert.Bind(2, static_cast<std::int64_t>(40 + next(50)));
            insert.Bind(3, static_cast<std::int64_t>(10 + next(80)));
            insert.Bind(4, static_cast<std::int64_t>(next(20)));
            insert.Bind(5, next(10) == 0 ? 0.01 * next(20) : 0.0);
            insert.Bind(6, static_cast<std::int64_t>(hour % 24));
            insert.Step();
            insert.Reset();
            ++rows;
            at = COleDateTime(first.m_dt + static_cast<double>(hour + 1) / 24.0);
        }
        db.CommitTrans();
    }

    ~HourlyDatabase()
    {
        db.Close();
        std::filesystem::remove(m_path);
        std::filesystem::remove(m_path.string() + "-wal");
        std::filesystem::remove(m_path.string() + "-shm");
    }

    // Clears what the summaries write, so that every run writes every row again.
    void Reset()
    {
        db.ExecuteSQL("UPDATE [WXObs] SET [TmpMin] = NULL, [TmpMax] = NULL, [RHMin] = NULL, "
                      "[RHMax] = NULL, [PPTAMT] = NULL, [PPTDUR] = NULL");
    }

    CDatabase db;
    long rows = 0;

private:
    std::filesystem::path m_path;
};

void BM_Compute24HourSummaries(benchmark::State& state)
{
    static HourlyDatabase data;
    for (auto _ : state)
    {
        state.PauseTiming();
        data.Reset();
        state.ResumeTiming();
        CWxSet wx(&data.db);
        wx.m_strFilter = filters::EqualsText("StationID", filters::StationKey("020207"));
        wx.m_strSort = "[ObsDate]";
        wx.Open();
        wx.Compute24HourSummaries();
        benchmark::DoNotOptimize(wx.IsEOF());
    }
    state.counters["rows"] = static_cast<double>(data.rows);
    state.counters["rows/s"] = benchmark::Counter(
        static_cast<double>(data.rows) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Compute24HourSummaries)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// For comparison: the same seven fields written to every row by row id, with nothing read or
// computed; what one UPDATE per row of this 45-column table costs by itself.
void BM_BareUpdateOfTheSameFields(benchmark::State& state)
{
    static HourlyDatabase data;
    for (auto _ : state)
    {
        state.PauseTiming();
        data.Reset();
        state.ResumeTiming();
        data.db.BeginTrans();
        CStatement update =
            data.db.Prepare("UPDATE WXObs SET TmpMin = ?1, TmpMax = ?2, RHMin = ?3, RHMax = ?4, "
                            "HourlyPrecip = ?5, PPTAMT = ?6, PPTDUR = ?7 WHERE rowid = ?8");
        for (long rowid = 1; rowid <= data.rows; ++rowid)
        {
            for (int k = 1; k <= 4; ++k)
                update.Bind(k, static_cast<std::int64_t>(40 + k));
            update.Bind(5, 0.01);
            update.Bind(6, 0.25);
            update.Bind(7, static_cast<std::int64_t>(3));
            update.Bind(8, static_cast<std::int64_t>(rowid));
            update.Step();
            update.Reset();
        }
        data.db.CommitTrans();
    }
    state.counters["rows/s"] = benchmark::Counter(
        static_cast<double>(data.rows) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareUpdateOfTheSameFields)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_MarkDailyObs(benchmark::State& state)
{
    static HourlyDatabase data;
    for (auto _ : state)
    {
        state.PauseTiming();
        data.db.ExecuteSQL("UPDATE [WXObs] SET [DailyObs] = NULL"); // as after the upgrade adds it
        state.ResumeTiming();
        CWxSet wx(&data.db);
        wx.m_strFilter = filters::EqualsText("StationID", "020207");
        wx.Open();
        wx.MarkDailyObs(13, nullptr, 0);
    }
    state.counters["rows/s"] = benchmark::Counter(
        static_cast<double>(data.rows) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MarkDailyObs)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
