#include "db/AgencySets.h"

// ---- CFireAgencySet ----

CFireAgencySet::CFireAgencySet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 3;
    m_nDefaultType = dynaset;
}

CFireAgencySet::~CFireAgencySet() = default;

void CFireAgencySet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[AgencyID]", m_AgencyID);
    RFX_Text(pFX, "[Name]", m_Name);
    RFX_Bool(pFX, "[Permanent]", m_Permanent);
}

// ---- CFireRegionSet ----

CFireRegionSet::CFireRegionSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 3;
    m_nDefaultType = dynaset;
}

CFireRegionSet::~CFireRegionSet() = default;

void CFireRegionSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[RegionID]", m_RegionID);
    RFX_Long(pFX, "[AgencyID]", m_AgencyID);
    RFX_Text(pFX, "[Name]", m_Name);
}

// ---- CFireUnitSet ----

CFireUnitSet::CFireUnitSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 3;
    m_nDefaultType = dynaset;
}

CFireUnitSet::~CFireUnitSet() = default;

void CFireUnitSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[UnitID]", m_UnitID);
    RFX_Long(pFX, "[RegionID]", m_RegionID);
    RFX_Text(pFX, "[Name]", m_Name);
}

// ---- CFireSubunitSet ----

CFireSubunitSet::CFireSubunitSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 3;
    m_nDefaultType = dynaset;
}

CFireSubunitSet::~CFireSubunitSet() = default;

void CFireSubunitSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[SubunitID]", m_SubunitID);
    RFX_Long(pFX, "[UnitID]", m_UnitID);
    RFX_Text(pFX, "[Name]", m_Name);
}
