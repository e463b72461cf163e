// Record sets of the saved-run tables (cvrRun*), of the joined run list and of the batch tables.
//
// A saved run is spread over eight tables linked by runID; none has a declared key. Every class
// except CRunSaveViewSet names its table as its default source, binds its columns by bracketed
// name in the order below, and opens as a dynaset. Members start empty (texts) or 0.
#pragma once

#include <string>

#include "db/PocketCardColumns.h"
#include "db/Recordset.h"

// cvrRuns: one row per saved run.
class CRunsSet : public CRecordset
{
public:
    explicit CRunsSet(CDatabase* pDatabase);

    long m_runID = 0;
    std::string m_CreatedOn; // "%Y/%m/%d-%H:%M:%S"
    std::string m_LastRun;   // same format: time made, then time of every restore
    std::string m_Description;
    long m_BatchInc = 0; // include flag of the batch dialogs; a new run leaves it unset

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrRuns]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrRunDescription: the working set of the run (the working set's [SIG/Station] is
// [SIG_Station] here).
class CRunDescriptionSet : public CRecordset
{
public:
    explicit CRunDescriptionSet(CDatabase* pDatabase);

    long m_runID = 0;
    std::string m_Description;
    std::string m_SIG_Station;
    long m_StartYear = 0;
    long m_EndYear = 0;
    std::string m_StartMonth;
    std::string m_EndMonth;
    long m_StartDay = 0;
    long m_EndDay = 0;
    std::string m_PeriodLength;
    bool m_Use78 = false;
    bool m_Use88 = false;
    bool m_UseCanadian = false;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrRunDescription]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrRunClimateOptions: the climatology options rows at the time of saving.
class CRunClimateOptionsSet : public CRecordset
{
public:
    explicit CRunClimateOptionsSet(CDatabase* pDatabase);

    long m_runID = 0;
    std::string m_VariableName; // [Variable Name]
    std::string m_ShortName;
    unsigned char m_VarID = 0; // variable id plus one
    // The bin size as the live options hold it (a fraction such as 7.6 is kept; the column
    // is declared whole but stores the value unchanged).
    float m_BinSize = 0.0f;
    long m_OptionType = 0;
    bool m_StatsTable = false;
    bool m_StatsGraph = false;
    bool m_DailyFreqs = false;
    bool m_PeriodMins = false;
    bool m_PeriodMaxs = false;
    bool m_DataCount = false;
    long m_CriticalPercentile = 0;
    long m_CriticalPercentile2 = 0;
    long m_DailyList = 0; // [Daily list]

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrRunClimateOptions]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrRunFireAssociations: every fire association at the time of saving.
class CRunFireAssocSet : public CRecordset
{
public:
    explicit CRunFireAssocSet(CDatabase* pDatabase);

    long m_runID = 0;
    std::string m_SIG_Station;
    long m_AgencyID = 0;
    long m_RegionID = 0;
    long m_UnitID = 0;
    long m_SubunitID = 0;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrRunFireAssociations]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrRunFireOptions: every fire-options row at the time of saving (without Conditional).
class CRunFireOptionsSet : public CRecordset
{
public:
    explicit CRunFireOptionsSet(CDatabase* pDatabase);

    long m_runID = 0;
    std::string m_SIG_Station;
    bool m_Lightning = false;
    bool m_Human = false;
    bool m_All = false;
    bool m_Cumulative = false;
    bool m_Probability = false;
    bool m_Both = false;
    long m_LFAcres = 0;
    long m_MFDFires = 0;
    long m_CauseFlag = 0;
    unsigned char m_VarID = 0;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrRunFireOptions]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrRunWxStation: station metadata of the run's station or SIG members. The table's columns
// UseStick, UseDormant, DormantJulian, RegSchedObs and NESDIS_ID are not bound.
class CRunWxStationSet : public CRecordset
{
public:
    explicit CRunWxStationSet(CDatabase* pDatabase);

    long m_runID = 0;
    std::string m_StationID;
    std::string m_Name;
    std::string m_NFDRSFM;
    long m_Use88 = 0;
    double m_LatDegrees = 0.0;
    double m_LongDegrees = 0.0; // the station table's LonDegrees
    long m_Elevation = 0;
    long m_ClimateCls = 0;
    long m_SlopeCls = 0;
    long m_HerbAnnual = 0;
    COleDateTime m_GreenJulian;
    COleDateTime m_FreezeJulian;
    long m_StartGreenHerb = 0; // bound, neither saved nor restored
    long m_StartGreenShrub = 0;
    long m_StartKBDI = 0;
    long m_Deciduous = 0;
    float m_AvgPrecip = 0.0f;
    float m_Start1000 = 0.0f;
    long m_FM1Eq10 = 0;
    std::string m_Aspect;
    std::string m_PsnOnSlope;
    long m_StnType = 0;
    long m_Site = 0;
    std::string m_State;
    long m_County = 0;
    long m_ObsAgy = 0;
    std::string m_ObsUnit;
    long m_QVRegion = 0;
    std::string m_WRCC_ID;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrRunWxStation]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrRunOptions: a report's own choices as numbered key and value texts.
class CRunOptionsSet : public CRecordset
{
public:
    explicit CRunOptionsSet(CDatabase* pDatabase);

    long m_runID = 0;
    long m_reportID = 0; // 1..16
    long m_row = 0;
    std::string m_Variable; // key, 30 characters in the table
    std::string m_Value;    // value as the caller formatted it

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrRunOptions]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrRunPocketCard: the pocket-card settings of a pocket-card run.
class CRunPocketCardSet : public CRecordset, public PocketCardColumns
{
public:
    explicit CRunPocketCardSet(CDatabase* pDatabase);

    long m_runID = 0;
    long m_varID = 0; // 0-based id of the card's variable

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrRunPocketCard]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// The runs joined with their working sets, for the restore, maintenance and batch lists. Always
// opened with an explicit statement; the 18 result columns are bound by position.
class CRunSaveViewSet : public CRecordset
{
public:
    explicit CRunSaveViewSet(CDatabase* pDatabase);

    // The statement of the restore command and the batch dialogs.
    static constexpr const char* kListSQL =
        "SELECT *  FROM cvrRuns, cvrRunDescription WHERE cvrRuns.runID = "
        "cvrRunDescription.runID ORDER BY cvrRuns.runID";

    long m_runID = 0; // cvrRuns
    std::string m_CreatedOn;
    std::string m_LastRun;
    std::string m_Description;
    long m_BatchInc = 0;
    long m_runID2 = 0; // cvrRunDescription
    std::string m_WSDescription;
    std::string m_SIG_Station;
    long m_StartYear = 0;
    long m_EndYear = 0;
    std::string m_StartMonth;
    std::string m_EndMonth;
    long m_StartDay = 0;
    long m_EndDay = 0;
    std::string m_PeriodLength;
    long m_Use78 = 0;
    long m_Use88 = 0;
    long m_UseCanadian = 0;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return kListSQL; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrBatch: one row per batch.
class CBatchSet : public CRecordset
{
public:
    explicit CBatchSet(CDatabase* pDatabase);

    long m_batchID = 0;
    std::string m_CreatedOn;
    std::string m_LastRun; // null until the batch is first run
    std::string m_Description;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrBatch]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrBatchRuns: one row per run of a batch.
class CBatchRunsSet : public CRecordset
{
public:
    explicit CBatchRunsSet(CDatabase* pDatabase);

    long m_batchID = 0;
    long m_runID = 0;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrBatchRuns]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrBatchOptions: the single row of batch and saved-run options.
class CBatchOptionsSet : public CRecordset
{
public:
    explicit CBatchOptionsSet(CDatabase* pDatabase);

    long m_maintScheme = 2; // 0, 1 or 2 (2 = no maintenance)
    long m_maintValue = 0;  // runs the maintenance keeps
    bool m_PromptDesc = false;
    std::string m_runDesc; // custom description added to every saved run

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrBatchOptions]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};
