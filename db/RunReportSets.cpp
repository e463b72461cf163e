#include "db/RunReportSets.h"

// ---- CDistinctRunReportsSet ----

CDistinctRunReportsSet::CDistinctRunReportsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 1;
    m_nDefaultType = dynaset;
}

CDistinctRunReportsSet::~CDistinctRunReportsSet() = default;

void CDistinctRunReportsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[reportID]", m_reportID);
}

// ---- CDistinctRunsSet ----

CDistinctRunsSet::CDistinctRunsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 1;
    m_nDefaultType = dynaset;
}

CDistinctRunsSet::~CDistinctRunsSet() = default;

void CDistinctRunsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[runID]", m_runID);
}
