#include "engine/ClimateSet.h"

CClimateSet::CClimateSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 14;
    m_nDefaultType = dynaset;
}

void CClimateSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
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
    RFX_Long(pFX, "[Daily List]", m_DailyList);
}

void CClimateSet::SetSortOrder(int sortOrder)
{
    switch (sortOrder)
    {
    case 1:
        m_strSort = "[Variable Name]";
        break;
    case 2:
        m_strSort = "[OptionType],[VarID]";
        break;
    default:
        m_strSort = "[VarID]";
        break;
    }
}

bool CClimateSet::AnyOutput() const
{
    return m_StatsTable || m_StatsGraph || m_DailyFreqs || m_PeriodMins || m_PeriodMaxs ||
           m_DataCount;
}

std::vector<int> CClimateSet::SelectedOutputIds()
{
    if (!IsOpen())
        Open();
    else
        Requery();
    std::vector<int> ids;
    for (; !IsEOF(); MoveNext())
        if (AnyOutput() && m_VarID >= 1 && m_VarID <= 100)
            ids.push_back(m_VarID - 1);
    return ids;
}
