#include "runs/RunSets.h"

CRunsSet::CRunsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 5;
    m_nDefaultType = dynaset;
}

void CRunsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[runID]", m_runID);
    RFX_Text(pFX, "[CreatedOn]", m_CreatedOn);
    RFX_Text(pFX, "[LastRun]", m_LastRun);
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_Long(pFX, "[BatchInc]", m_BatchInc);
}

CRunDescriptionSet::CRunDescriptionSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 13;
    m_nDefaultType = dynaset;
}

void CRunDescriptionSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[runID]", m_runID);
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_Text(pFX, "[SIG_Station]", m_SIG_Station);
    RFX_Long(pFX, "[StartYear]", m_StartYear);
    RFX_Long(pFX, "[EndYear]", m_EndYear);
    RFX_Text(pFX, "[StartMonth]", m_StartMonth);
    RFX_Text(pFX, "[EndMonth]", m_EndMonth);
    RFX_Long(pFX, "[StartDay]", m_StartDay);
    RFX_Long(pFX, "[EndDay]", m_EndDay);
    RFX_Text(pFX, "[PeriodLength]", m_PeriodLength);
    RFX_Bool(pFX, "[Use78]", m_Use78);
    RFX_Bool(pFX, "[Use88]", m_Use88);
    RFX_Bool(pFX, "[UseCanadian]", m_UseCanadian);
}

CRunClimateOptionsSet::CRunClimateOptionsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 15;
    m_nDefaultType = dynaset;
}

void CRunClimateOptionsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[runID]", m_runID);
    RFX_Text(pFX, "[Variable Name]", m_VariableName);
    RFX_Text(pFX, "[ShortName]", m_ShortName);
    RFX_Byte(pFX, "[VarID]", m_VarID);
    RFX_Single(pFX, "[BinSize]", m_BinSize);
    RFX_Long(pFX, "[OptionType]", m_OptionType);
    RFX_Bool(pFX, "[Stats Table]", m_StatsTable);
    RFX_Bool(pFX, "[Stats Graph]", m_StatsGraph);
    RFX_Bool(pFX, "[Daily Freqs]", m_DailyFreqs);
    RFX_Bool(pFX, "[Period Mins]", m_PeriodMins);
    RFX_Bool(pFX, "[Period Maxs]", m_PeriodMaxs);
    RFX_Bool(pFX, "[Data Count]", m_DataCount);
    RFX_Long(pFX, "[CriticalPercentile]", m_CriticalPercentile);
    RFX_Long(pFX, "[CriticalPercentile2]", m_CriticalPercentile2);
    RFX_Long(pFX, "[Daily list]", m_DailyList);
}

CRunFireAssocSet::CRunFireAssocSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 6;
    m_nDefaultType = dynaset;
}

void CRunFireAssocSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[runID]", m_runID);
    RFX_Text(pFX, "[SIG_Station]", m_SIG_Station);
    RFX_Long(pFX, "[AgencyID]", m_AgencyID);
    RFX_Long(pFX, "[RegionID]", m_RegionID);
    RFX_Long(pFX, "[UnitID]", m_UnitID);
    RFX_Long(pFX, "[SubunitID]", m_SubunitID);
}

CRunFireOptionsSet::CRunFireOptionsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 12;
    m_nDefaultType = dynaset;
}

void CRunFireOptionsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[runID]", m_runID);
    RFX_Text(pFX, "[SIG_Station]", m_SIG_Station);
    RFX_Bool(pFX, "[Lightning]", m_Lightning);
    RFX_Bool(pFX, "[Human]", m_Human);
    RFX_Bool(pFX, "[All]", m_All);
    RFX_Bool(pFX, "[Cumulative]", m_Cumulative);
    RFX_Bool(pFX, "[Probability]", m_Probability);
    RFX_Bool(pFX, "[Both]", m_Both);
    RFX_Long(pFX, "[LFAcres]", m_LFAcres);
    RFX_Long(pFX, "[MFDFires]", m_MFDFires);
    RFX_Long(pFX, "[CauseFlag]", m_CauseFlag);
    RFX_Byte(pFX, "[VarID]", m_VarID);
}

CRunWxStationSet::CRunWxStationSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 30;
    m_nDefaultType = dynaset;
}

void CRunWxStationSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[runID]", m_runID);
    RFX_Text(pFX, "[StationID]", m_StationID);
    RFX_Text(pFX, "[Name]", m_Name);
    RFX_Text(pFX, "[NFDRSFM]", m_NFDRSFM);
    RFX_Long(pFX, "[Use88]", m_Use88);
    RFX_Double(pFX, "[LatDegrees]", m_LatDegrees);
    RFX_Double(pFX, "[LongDegrees]", m_LongDegrees);
    RFX_Long(pFX, "[Elevation]", m_Elevation);
    RFX_Long(pFX, "[ClimateCls]", m_ClimateCls);
    RFX_Long(pFX, "[SlopeCls]", m_SlopeCls);
    RFX_Long(pFX, "[HerbAnnual]", m_HerbAnnual);
    RFX_Date(pFX, "[GreenJulian]", m_GreenJulian);
    RFX_Date(pFX, "[FreezeJulian]", m_FreezeJulian);
    RFX_Long(pFX, "[StartGreenHerb]", m_StartGreenHerb);
    RFX_Long(pFX, "[StartGreenShrub]", m_StartGreenShrub);
    RFX_Long(pFX, "[StartKBDI]", m_StartKBDI);
    RFX_Long(pFX, "[Deciduous]", m_Deciduous);
    RFX_Single(pFX, "[AvgPrecip]", m_AvgPrecip);
    RFX_Single(pFX, "[Start1000]", m_Start1000);
    RFX_Long(pFX, "[FM1Eq10]", m_FM1Eq10);
    RFX_Text(pFX, "[Aspect]", m_Aspect);
    RFX_Text(pFX, "[PsnOnSlope]", m_PsnOnSlope);
    RFX_Long(pFX, "[StnType]", m_StnType);
    RFX_Long(pFX, "[Site]", m_Site);
    RFX_Text(pFX, "[State]", m_State);
    RFX_Long(pFX, "[County]", m_County);
    RFX_Long(pFX, "[ObsAgy]", m_ObsAgy);
    RFX_Text(pFX, "[ObsUnit]", m_ObsUnit);
    RFX_Long(pFX, "[QVRegion]", m_QVRegion);
    RFX_Text(pFX, "[WRCC_ID]", m_WRCC_ID);
}

CRunOptionsSet::CRunOptionsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 5;
    m_nDefaultType = dynaset;
}

void CRunOptionsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[runID]", m_runID);
    RFX_Long(pFX, "[reportID]", m_reportID);
    RFX_Long(pFX, "[row]", m_row);
    RFX_Text(pFX, "[Variable]", m_Variable);
    RFX_Text(pFX, "[Value]", m_Value);
}

CRunPocketCardSet::CRunPocketCardSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 33;
    m_nDefaultType = dynaset;
}

void CRunPocketCardSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[runID]", m_runID);
    RFX_Long(pFX, "[varID]", m_varID);
    ExchangePocketCardColumns(pFX);
}

CRunSaveViewSet::CRunSaveViewSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 18;
    m_nDefaultType = dynaset;
}

void CRunSaveViewSet::DoFieldExchange(CFieldExchange* pFX)
{
    // Bound by position: cvrRuns' five columns, then cvrRunDescription's thirteen.
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "cvrRuns.[runID]", m_runID);
    RFX_Text(pFX, "cvrRuns.[CreatedOn]", m_CreatedOn);
    RFX_Text(pFX, "cvrRuns.[LastRun]", m_LastRun);
    RFX_Text(pFX, "cvrRuns.[Description]", m_Description);
    RFX_Long(pFX, "cvrRuns.[BatchInc]", m_BatchInc);
    RFX_Long(pFX, "cvrRunDescription.[runID]", m_runID2);
    RFX_Text(pFX, "cvrRunDescription.[Description]", m_WSDescription);
    RFX_Text(pFX, "cvrRunDescription.[SIG_Station]", m_SIG_Station);
    RFX_Long(pFX, "cvrRunDescription.[StartYear]", m_StartYear);
    RFX_Long(pFX, "cvrRunDescription.[EndYear]", m_EndYear);
    RFX_Text(pFX, "cvrRunDescription.[StartMonth]", m_StartMonth);
    RFX_Text(pFX, "cvrRunDescription.[EndMonth]", m_EndMonth);
    RFX_Long(pFX, "cvrRunDescription.[StartDay]", m_StartDay);
    RFX_Long(pFX, "cvrRunDescription.[EndDay]", m_EndDay);
    RFX_Text(pFX, "cvrRunDescription.[PeriodLength]", m_PeriodLength);
    RFX_Long(pFX, "cvrRunDescription.[Use78]", m_Use78);
    RFX_Long(pFX, "cvrRunDescription.[Use88]", m_Use88);
    RFX_Long(pFX, "cvrRunDescription.[UseCanadian]", m_UseCanadian);
}

CBatchSet::CBatchSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 4;
    m_nDefaultType = dynaset;
}

void CBatchSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[batchID]", m_batchID);
    RFX_Text(pFX, "[CreatedOn]", m_CreatedOn);
    RFX_Text(pFX, "[LastRun]", m_LastRun);
    RFX_Text(pFX, "[Description]", m_Description);
}

CBatchRunsSet::CBatchRunsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 2;
    m_nDefaultType = dynaset;
}

void CBatchRunsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[batchID]", m_batchID);
    RFX_Long(pFX, "[runID]", m_runID);
}

CBatchOptionsSet::CBatchOptionsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 4;
    m_nDefaultType = dynaset;
}

void CBatchOptionsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[maintScheme]", m_maintScheme);
    RFX_Long(pFX, "[maintValue]", m_maintValue);
    RFX_Bool(pFX, "[PromptDesc]", m_PromptDesc);
    RFX_Text(pFX, "[runDesc]", m_runDesc);
}
