// Speed of the record-set layer on the weather-observation shape (45 columns): rows written
// through AddNew/Update inside one transaction, and read back through a record set.
#include "db/Recordset.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <unistd.h>

namespace
{

class CBenchWxSet : public CRecordset
{
public:
    explicit CBenchWxSet(CDatabase* db) : CRecordset(db)
    {
        m_nFields = 45;
        m_nDefaultType = dynaset;
    }
    std::string m_StationID;
    COleDateTime m_ObsDate;
    std::string m_ObsType;
    long m_UserWX = 0;
    long m_SOW = 0;
    long m_Temp = 0;
    long m_RH = 0;
    long m_WDir = 0;
    long m_WS = 0;
    float m_OMC10 = 0.0f;
    float m_OMCWood = 0.0f;
    COleDateTime m_OMCWoodDate;
    long m_TmpMax = 0;
    long m_TmpMin = 0;
    long m_RHMax = 0;
    long m_RHMin = 0;
    long m_PPTDUR = 0;
    float m_PPTAMT = 0.0f;
    long m_Season = 0;
    long m_GreenHerb = 0;
    long m_GreenShrub = 0;
    float m_MC1 = 0.0f;
    float m_MC10 = 0.0f;
    float m_MC100 = 0.0f;
    float m_MC1000 = 0.0f;
    float m_X1000 = 0.0f;
    float m_MCHerb = 0.0f;
    float m_MCWood = 0.0f;
    long m_GREN = 0;
    long m_HStage = 0;
    float m_ROS = 0.0f;
    float m_ERC = 0.0f;
    long m_BI = 0;
    long m_FIL = 0;
    long m_CORCT2 = 0;
    long m_SolarRadiation = 0;
    long m_WetFlag = 0;
    long m_GustDir = 0;
    long m_GustSpd = 0;
    float m_HourlyPrecip = 0.0f;
    long m_SR_SOW = 0;
    long m_SR_WetFlag = 0;
    long m_SnowFlag = 0;
    long m_Hour = 0;
    long m_DailyObs = 0;
    std::string GetDefaultSQL() override { return "[WXObs]"; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Text(pFX, "[StationID]", m_StationID);
        RFX_Date(pFX, "[ObsDate]", m_ObsDate);
        RFX_Text(pFX, "[ObsType]", m_ObsType);
        RFX_Long(pFX, "[UserWX]", m_UserWX);
        RFX_Long(pFX, "[SOW]", m_SOW);
        RFX_Long(pFX, "[Temp]", m_Temp);
        RFX_Long(pFX, "[RH]", m_RH);
        RFX_Long(pFX, "[WDir]", m_WDir);
        RFX_Long(pFX, "[WS]", m_WS);
        RFX_Single(pFX, "[OMC10]", m_OMC10);
        RFX_Single(pFX, "[OMCWood]", m_OMCWood);
        RFX_Date(pFX, "[OMCWoodDate]", m_OMCWoodDate);
        RFX_Long(pFX, "[TmpMax]", m_TmpMax);
        RFX_Long(pFX, "[TmpMin]", m_TmpMin);
        RFX_Long(pFX, "[RHMax]", m_RHMax);
        RFX_Long(pFX, "[RHMin]", m_RHMin);
        RFX_Long(pFX, "[PPTDUR]", m_PPTDUR);
        RFX_Single(pFX, "[PPTAMT]", m_PPTAMT);
        RFX_Long(pFX, "[Season]", m_Season);
        RFX_Long(pFX, "[GreenHerb]", m_GreenHerb);
        RFX_Long(pFX, "[GreenShrub]", m_GreenShrub);
        RFX_Single(pFX, "[MC1]", m_MC1);
        RFX_Single(pFX, "[MC10]", m_MC10);
        RFX_Single(pFX, "[MC100]", m_MC100);
        RFX_Single(pFX, "[MC1000]", m_MC1000);
        RFX_Single(pFX, "[X1000]", m_X1000);
        RFX_Single(pFX, "[MCHerb]", m_MCHerb);
        RFX_Single(pFX, "[MCWood]", m_MCWood);
        RFX_Long(pFX, "[GREN]", m_GREN);
        RFX_Long(pFX, "[HStage]", m_HStage);
        RFX_Single(pFX, "[ROS]", m_ROS);
        RFX_Single(pFX, "[ERC]", m_ERC);
        RFX_Long(pFX, "[BI]", m_BI);
        RFX_Long(pFX, "[FIL]", m_FIL);
        RFX_Long(pFX, "[CORCT2]", m_CORCT2);
        RFX_Long(pFX, "[SolarRadiation]", m_SolarRadiation);
        RFX_Long(pFX, "[WetFlag]", m_WetFlag);
        RFX_Long(pFX, "[GustDir]", m_GustDir);
        RFX_Long(pFX, "[GustSpd]", m_GustSpd);
        RFX_Single(pFX, "[HourlyPrecip]", m_HourlyPrecip);
        RFX_Long(pFX, "[SR_SOW]", m_SR_SOW);
        RFX_Long(pFX, "[SR_WetFlag]", m_SR_WetFlag);
        RFX_Long(pFX, "[SnowFlag]", m_SnowFlag);
        RFX_Long(pFX, "[Hour]", m_Hour);
        RFX_Long(pFX, "[DailyObs]", m_DailyObs);
    }
};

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
