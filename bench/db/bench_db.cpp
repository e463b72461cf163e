// Speed of the record-set layer on the weather-observation shape (45 columns): rows written
// through AddNew/Update inside one transaction, and read back through a record set; each beside
// the same work done with SQLite alone.
#include "db/Recordset.h"
#include "db/WxSet.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// The workbench's own observation record set, as every analysis reads it.
using CBenchWxSet = CWxSet;

const char* const kCreateWxObs =
    "CREATE TABLE [WXObs] ([StationID] CHAR(6), [ObsDate] DATETIME NOT NULL, [ObsType] "
    "CHAR(1), [UserWX] INTEGER, [SOW] INTEGER, [Temp] INTEGER, [RH] INTEGER, [WDir] "
    "INTEGER, [WS] INTEGER, [OMC10] REAL, [OMCWood] REAL, [OMCWoodDate] DATETIME, [TmpMax] "
    "INTEGER, [TmpMin] INTEGER, [RHMax] INTEGER, [RHMin] INTEGER, [PPTDUR] INTEGER, "
    "[PPTAMT] REAL, [Season] INTEGER, [GreenHerb] INTEGER, [GreenShrub] INTEGER, [MC1] "
    "REAL, [MC10] REAL, [MC100] REAL, [MC1000] REAL, [X1000] REAL, [MCHerb] REAL, [MCWood] "
    "REAL, [GREN] INTEGER, [HStage] INTEGER, [ROS] REAL, [ERC] REAL, [BI] INTEGER, [FIL] "
    "INTEGER, [CORCT2] INTEGER, [SolarRadiation] INTEGER, [WetFlag] INTEGER, [GustDir] "
    "INTEGER, [GustSpd] INTEGER, [HourlyPrecip] REAL, [SR_SOW] INTEGER, [SR_WetFlag] "
    "INTEGER, [SnowFlag] INTEGER, [Hour] INTEGER, [DailyObs] INTEGER)";

std::filesystem::path BenchFile()
{
    return std::filesystem::temp_directory_path() /
           ("corvath_bench_db_" + std::to_string(::getpid()) + ".cvr");
}

void RemoveFile(const std::filesystem::path& p)
{
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(p.string() + suffix, ec);
}

std::string CountRows(CDatabase& db)
{
    CStatement count = db.Prepare("SELECT count(*) FROM [WXObs]");
    count.Step();
    return std::to_string(sqlite3_column_int64(count.get(), 0));
}

void WriteRows(CDatabase& db, long rows)
{
    CBenchWxSet s(&db);
    s.Open();
    db.BeginTrans();
    COleDateTime start(1990, 1, 1, 13, 0, 0);
    for (long i = 0; i < rows; ++i)
    {
        s.AddNew();
        s.m_StationID = "0202" + std::to_string(10 + i % 50);
        s.m_ObsDate = start + COleDateTimeSpan(static_cast<double>(i / 50));
        s.m_ObsType = "O";
        s.m_Temp = 40 + i % 60;
        s.m_RH = 10 + i % 80;
        s.m_WDir = i % 360;
        s.m_WS = i % 25;
        s.m_TmpMax = 90;
        s.m_TmpMin = 50;
        s.m_RHMax = 80;
        s.m_RHMin = 10;
        s.m_PPTDUR = 0;
        s.m_PPTAMT = 0.0f;
        s.m_Season = 3;
        s.m_GreenHerb = 20;
        s.m_GreenShrub = 15;
        s.m_MC1 = 3.5f;
        s.m_MC10 = 4.5f;
        s.m_MC100 = 9.0f;
        s.m_MC1000 = 14.0f;
        s.m_MCHerb = 60.0f;
        s.m_MCWood = 90.0f;
        s.m_ERC = static_cast<float>(i % 100);
        s.m_BI = i % 120;
        s.m_SOW = 0;
        s.m_WetFlag = 0;
        s.m_Hour = 13;
        s.m_DailyObs = 1;
        s.Update();
    }
    db.CommitTrans();
    s.Close();
}

void BM_WriteWxObs(benchmark::State& state)
{
    const long rows = state.range(0);
    const auto path = BenchFile();
    for (auto _ : state)
    {
        state.PauseTiming();
        RemoveFile(path);
        CDatabase db;
        db.Open(path);
        db.ExecuteSQL(kCreateWxObs);
        state.ResumeTiming();
        WriteRows(db, rows);
        state.PauseTiming();
        db.Close();
        RemoveFile(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows_per_s"] = benchmark::Counter(
        static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WriteWxObs)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same rows through one prepared INSERT of SQLite alone, bound and stepped row by row in one
// transaction: the floor under the record-set write, measured in the same program run so that
// the record set's figure can be read as a multiple of it on a busy machine.
void WriteRowsSqliteAlone(CDatabase& db, long rows)
{
    sqlite3* h = db.Handle();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        h,
        "INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Temp],[RH],[WDir],[WS],[TmpMax],"
        "[TmpMin],[RHMax],[RHMin],[PPTDUR],[PPTAMT],[Season],[GreenHerb],[GreenShrub],[MC1],"
        "[MC10],[MC100],[MC1000],[MCHerb],[MCWood],[ERC],[BI],[SOW],[WetFlag],[Hour],[DailyObs]) "
        "VALUES (?1,?2,'O',?3,?4,?5,?6,90,50,80,10,0,0.0,3,20,15,3.5,4.5,9.0,14.0,60.0,90.0,?7,"
        "?8,0,0,13,1)",
        -1, &s, nullptr);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    const COleDateTime start(1990, 1, 1, 13, 0, 0);
    for (long i = 0; i < rows; ++i)
    {
        const std::string id = "0202" + std::to_string(10 + i % 50);
        const std::string date =
            (start + COleDateTimeSpan(static_cast<double>(i / 50))).ToIsoText();
        sqlite3_bind_text(s, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, date.c_str(), static_cast<int>(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 3, 40 + i % 60);
        sqlite3_bind_int64(s, 4, 10 + i % 80);
        sqlite3_bind_int64(s, 5, i % 360);
        sqlite3_bind_int64(s, 6, i % 25);
        sqlite3_bind_double(s, 7, static_cast<double>(static_cast<float>(i % 100)));
        sqlite3_bind_int64(s, 8, i % 120);
        if (sqlite3_step(s) != SQLITE_DONE)
            break;
        sqlite3_reset(s);
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(s);
}

void BM_WriteWxObsSqliteAlone(benchmark::State& state)
{
    const long rows = state.range(0);
    const auto path = BenchFile();
    for (auto _ : state)
    {
        state.PauseTiming();
        RemoveFile(path);
        CDatabase db;
        db.Open(path);
        db.ExecuteSQL(kCreateWxObs);
        state.ResumeTiming();
        WriteRowsSqliteAlone(db, rows);
        state.PauseTiming();
        if (std::to_string(rows) != CountRows(db))
            state.SkipWithError("not every row was written");
        db.Close();
        RemoveFile(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows_per_s"] = benchmark::Counter(
        static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WriteWxObsSqliteAlone)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReadWxObs(benchmark::State& state)
{
    const long rows = state.range(0);
    const auto path = BenchFile();
    RemoveFile(path);
    {
        CDatabase db;
        db.Open(path);
        db.ExecuteSQL(kCreateWxObs);
        WriteRows(db, rows);
    }
    CDatabase db;
    db.Open(path);
    double checksum = 0;
    for (auto _ : state)
    {
        CBenchWxSet s(&db);
        s.Open();
        long n = 0;
        while (!s.IsEOF())
        {
            checksum += s.m_Temp + s.m_ERC + s.m_ObsDate.m_dt;
            ++n;
            s.MoveNext();
        }
        s.Close();
        if (n != rows)
            state.SkipWithError("wrong row count");
    }
    benchmark::DoNotOptimize(checksum);
    db.Close();
    RemoveFile(path);
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows_per_s"] = benchmark::Counter(
        static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadWxObs)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same rows stepped with SQLite alone, every column fetched once, nothing kept.
void BM_ReadWxObsSqliteAlone(benchmark::State& state)
{
    const long rows = state.range(0);
    const auto path = BenchFile();
    RemoveFile(path);
    {
        CDatabase db;
        db.Open(path);
        db.ExecuteSQL(kCreateWxObs);
        WriteRows(db, rows);
    }
    CDatabase db;
    db.Open(path);
    double checksum = 0;
    for (auto _ : state)
    {
        CStatement st = db.Prepare("SELECT rowid, * FROM [WXObs]");
        long n = 0;
        while (st.Step())
        {
            const int columns = sqlite3_data_count(st.get());
            for (int c = 0; c < columns; ++c)
            {
                sqlite3_value* v = sqlite3_column_value(st.get(), c);
                switch (sqlite3_value_type(v))
                {
                case SQLITE_INTEGER:
                    checksum += static_cast<double>(sqlite3_value_int64(v));
                    break;
                case SQLITE_FLOAT:
                    checksum += sqlite3_value_double(v);
                    break;
                case SQLITE_TEXT:
                    checksum += sqlite3_value_bytes(v);
                    break;
                default:
                    break;
                }
            }
            ++n;
        }
        if (n != rows)
            state.SkipWithError("wrong row count");
    }
    benchmark::DoNotOptimize(checksum);
    db.Close();
    RemoveFile(path);
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows_per_s"] = benchmark::Counter(
        static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadWxObsSqliteAlone)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
