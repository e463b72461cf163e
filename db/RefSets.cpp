#include "db/RefSets.h"

// ---- CDOICauseSet ----

CDOICauseSet::CDOICauseSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 5;
    m_nDefaultType = dynaset;
}

CDOICauseSet::~CDOICauseSet() = default;

void CDOICauseSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[GeneralCause]", m_GeneralCause);
    RFX_Long(pFX, "[SpecificCause]", m_SpecificCause);
    RFX_Text(pFX, "[Abbr]", m_Abbr);
    RFX_Text(pFX, "[GeneralDescription]", m_GeneralDescription);
    RFX_Text(pFX, "[SpecificDescription]", m_SpecificDescription);
}

// ---- CDOIFireSet ----

CDOIFireSet::CDOIFireSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 5;
    m_nDefaultType = dynaset;
}

CDOIFireSet::~CDOIFireSet() = default;

void CDOIFireSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[FireType]", m_FireType);
    RFX_Long(pFX, "[ProtectionType]", m_ProtectionType);
    RFX_Long(pFX, "[AgencyID]", m_AgencyID);
    RFX_Text(pFX, "[FireTypeDef]", m_FireTypeDef);
    RFX_Text(pFX, "[ProtectionTypeDef]", m_ProtectionTypeDef);
}

// ---- CDOIUnitSet ----

CDOIUnitSet::CDOIUnitSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 5;
    m_nDefaultType = dynaset;
}

CDOIUnitSet::~CDOIUnitSet() = default;

void CDOIUnitSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[UnitID]", m_UnitID);
    RFX_Long(pFX, "[RegionID]", m_RegionID);
    RFX_Long(pFX, "[AgencyID]", m_AgencyID);
    RFX_Long(pFX, "[SubunitID]", m_SubunitID);
    RFX_Text(pFX, "[WFMIcode]", m_WFMIcode);
}

// ---- CCountySet ----

CCountySet::CCountySet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 4;
    m_nDefaultType = dynaset;
}

CCountySet::~CCountySet() = default;

void CCountySet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[State]", m_State);
    RFX_Long(pFX, "[CountyID]", m_CountyID);
    RFX_Text(pFX, "[CountyName]", m_CountyName);
    RFX_Long(pFX, "[StateCode]", m_StateCode);
}

// ---- CStateSet ----

CStateSet::CStateSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 19;
    m_nDefaultType = dynaset;
}

CStateSet::~CStateSet() = default;

void CStateSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[State]", m_State);
    RFX_Text(pFX, "[StateName]", m_StateName);
    RFX_Long(pFX, "[StateCode]", m_StateCode);
    RFX_Long(pFX, "[AFFState]", m_AFFState);
    RFX_Long(pFX, "[MinElev]", m_MinElev);
    RFX_Long(pFX, "[MaxElev]", m_MaxElev);
    RFX_Long(pFX, "[LatDDN]", m_LatDDN);
    RFX_Long(pFX, "[LatMMN]", m_LatMMN);
    RFX_Long(pFX, "[LatSSN]", m_LatSSN);
    RFX_Long(pFX, "[LatDDS]", m_LatDDS);
    RFX_Long(pFX, "[LatMMS]", m_LatMMS);
    RFX_Long(pFX, "[LatSSS]", m_LatSSS);
    RFX_Long(pFX, "[LonDDE]", m_LonDDE);
    RFX_Long(pFX, "[LonMME]", m_LonMME);
    RFX_Long(pFX, "[LonSSE]", m_LonSSE);
    RFX_Long(pFX, "[LonDDW]", m_LonDDW);
    RFX_Long(pFX, "[LonMMW]", m_LonMMW);
    RFX_Long(pFX, "[LonSSW]", m_LonSSW);
    RFX_Text(pFX, "[PLSS]", m_PLSS);
}

// ---- CStnTypeSet ----

CStnTypeSet::CStnTypeSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 2;
    m_nDefaultType = dynaset;
}

CStnTypeSet::~CStnTypeSet() = default;

void CStnTypeSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[StnType]", m_StnType);
    RFX_Text(pFX, "[TypeDescr]", m_TypeDescr);
}

// ---- CObsAgySet ----

CObsAgySet::CObsAgySet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 2;
    m_nDefaultType = dynaset;
}

CObsAgySet::~CObsAgySet() = default;

void CObsAgySet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[WxAgy]", m_WxAgy);
    RFX_Text(pFX, "[AgencyDescr]", m_AgencyDescr);
}
