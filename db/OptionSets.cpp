#include "db/OptionSets.h"

CCVROptsSet::CCVROptsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 37;
    m_nDefaultType = dynaset;
}

void CCVROptsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[CP1]", m_CP1);
    RFX_Long(pFX, "[CP1Color]", m_CP1Color);
    RFX_Long(pFX, "[CP2]", m_CP2);
    RFX_Long(pFX, "[CP2Color]", m_CP2Color);
    RFX_Long(pFX, "[RunSaveOn]", m_RunSaveOn);
    RFX_Long(pFX, "[PctWxVarID]", m_PctWxVarID);
    RFX_Long(pFX, "[MaxMissWx]", m_MaxMissWx);
    RFX_Long(pFX, "[LastGfxFmt]", m_LastGfxFmt);
    RFX_Long(pFX, "[EventHours]", m_EventHours);
    RFX_Long(pFX, "[EventDays]", m_EventDays);
    RFX_Long(pFX, "[OverlayYear1]", m_OverlayYear1);
    RFX_Long(pFX, "[OverlayYear2]", m_OverlayYear2);
    RFX_Long(pFX, "[OverlayYear3]", m_OverlayYear3);
    RFX_Long(pFX, "[OverlayColor1]", m_OverlayColor1);
    RFX_Long(pFX, "[OverlayColor2]", m_OverlayColor2);
    RFX_Long(pFX, "[OverlayColor3]", m_OverlayColor3);
    RFX_Long(pFX, "[OverlayWidth1]", m_OverlayWidth1);
    RFX_Long(pFX, "[OverlayWidth2]", m_OverlayWidth2);
    RFX_Long(pFX, "[OverlayWidth3]", m_OverlayWidth3);
    RFX_Long(pFX, "[OverlayStyle1]", m_OverlayStyle1);
    RFX_Long(pFX, "[OverlayStyle2]", m_OverlayStyle2);
    RFX_Long(pFX, "[OverlayStyle3]", m_OverlayStyle3);
    RFX_Long(pFX, "[MergeColor1]", m_MergeColor1);
    RFX_Long(pFX, "[MergeColor2]", m_MergeColor2);
    RFX_Long(pFX, "[MergeColor3]", m_MergeColor3);
    RFX_Long(pFX, "[MergeColor4]", m_MergeColor4);
    RFX_Long(pFX, "[MergeStyle1]", m_MergeStyle1);
    RFX_Long(pFX, "[MergeStyle2]", m_MergeStyle2);
    RFX_Long(pFX, "[MergeStyle3]", m_MergeStyle3);
    RFX_Long(pFX, "[MergeStyle4]", m_MergeStyle4);
    RFX_Long(pFX, "[MergeWidth1]", m_MergeWidth1);
    RFX_Long(pFX, "[MergeWidth2]", m_MergeWidth2);
    RFX_Long(pFX, "[MergeWidth3]", m_MergeWidth3);
    RFX_Long(pFX, "[MergeWidth4]", m_MergeWidth4);
    RFX_Long(pFX, "[EnableFuture]", m_EnableFuture);
    RFX_Long(pFX, "[VarSortOrder]", m_VarSortOrder);
    RFX_Long(pFX, "[DL_Export]", m_DL_Export);
}

CCVROverlaysSet::CCVROverlaysSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 5;
    m_nDefaultType = dynaset;
}

void CCVROverlaysSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[runID]", m_runID);
    RFX_Long(pFX, "[Year]", m_Year);
    RFX_Long(pFX, "[Color]", m_Color);
    RFX_Long(pFX, "[Width]", m_Width);
    RFX_Long(pFX, "[Style]", m_Style);
}

CCVRMergesSet::CCVRMergesSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 4;
    m_nDefaultType = dynaset;
}

void CCVRMergesSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[runID]", m_runID);
    RFX_Long(pFX, "[Color]", m_Color);
    RFX_Long(pFX, "[Width]", m_Width);
    RFX_Long(pFX, "[Style]", m_Style);
}

CCVRfxOptsSet::CCVRfxOptsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 7;
    m_nDefaultType = dynaset;
}

void CCVRfxOptsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[AddType]", m_AddType);
    RFX_Double(pFX, "[TempPct]", m_TempPct);
    RFX_Double(pFX, "[RHPct]", m_RHPct);
    RFX_Double(pFX, "[WindPct]", m_WindPct);
    RFX_Long(pFX, "[LineColor]", m_LineColor);
    RFX_Long(pFX, "[LineWidth]", m_LineWidth);
    RFX_Long(pFX, "[LineStyle]", m_LineStyle);
}

CCVRfxVarsSet::CCVRfxVarsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 1;
    m_nDefaultType = dynaset;
}

void CCVRfxVarsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[VarID]", m_VarID);
}

CCVRDailyEventsSet::CCVRDailyEventsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 9;
    m_nDefaultType = dynaset;
}

void CCVRDailyEventsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[SIG_Station]", m_SIG_Station);
    RFX_Long(pFX, "[Row]", m_Row);
    RFX_Long(pFX, "[Category]", m_Category);
    RFX_Long(pFX, "[RowOp]", m_RowOp);
    RFX_Long(pFX, "[ValOp]", m_ValOp);
    RFX_Long(pFX, "[ValType]", m_ValType);
    RFX_Double(pFX, "[Value]", m_Value);
    RFX_Long(pFX, "[VarID]", m_VarID);
    RFX_Text(pFX, "[VarString]", m_VarString);
}

CCVRHourlyEventsSet::CCVRHourlyEventsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 9;
    m_nDefaultType = dynaset;
}

void CCVRHourlyEventsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[SIG_Station]", m_SIG_Station);
    RFX_Long(pFX, "[Row]", m_Row);
    RFX_Long(pFX, "[Category]", m_Category);
    RFX_Long(pFX, "[RowOp]", m_RowOp);
    RFX_Long(pFX, "[ValOp]", m_ValOp);
    RFX_Long(pFX, "[ValType]", m_ValType);
    RFX_Double(pFX, "[Value]", m_Value);
    RFX_Long(pFX, "[VarID]", m_VarID);
    RFX_Text(pFX, "[VarString]", m_VarString);
}

CcvrDescription::CcvrDescription(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 12;
    m_nDefaultType = dynaset;
}

void CcvrDescription::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_Text(pFX, "[SIG/Station]", m_SIG_Station);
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
