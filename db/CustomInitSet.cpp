#include "db/CustomInitSet.h"

// ---- CCustomInitSet ----

CCustomInitSet::CCustomInitSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 10;
    m_nDefaultType = dynaset;
}

CCustomInitSet::~CCustomInitSet() = default;

void CCustomInitSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[SIG_Station]", m_SIG_Station);
    RFX_Long(pFX, "[Year]", m_Year);
    RFX_Date(pFX, "[GreenJulian]", m_GreenJulian);
    RFX_Long(pFX, "[StartKBDI]", m_StartKBDI);
    RFX_Single(pFX, "[Start1000]", m_Start1000);
    RFX_Single(pFX, "[FFMC]", m_FFMC);
    RFX_Single(pFX, "[DMC]", m_DMC);
    RFX_Single(pFX, "[DC]", m_DC);
    RFX_Bool(pFX, "[Enabled]", m_Enabled);
    RFX_Date(pFX, "[StartUpDay]", m_StartUpDay);
}
