#include "db/WorkingSet.h"

#include "db/Filters.h"

CCorvathSet::CCorvathSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 12;
    m_nDefaultType = dynaset;
}

CCorvathSet::~CCorvathSet() = default;

void CCorvathSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_Text(pFX, "[SIG/Station]", m_SIGStation);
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

void CCorvathSet::BuildDateFilter(std::string& filter, const char* column, bool yearsOnly,
                                  bool outsideYears) const
{
    filter = filters::DateCondition(column ? column : "", m_StartYear, m_EndYear,
                                    MonthFromName(m_StartMonth), m_StartDay,
                                    MonthFromName(m_EndMonth), m_EndDay, yearsOnly, outsideYears);
}
