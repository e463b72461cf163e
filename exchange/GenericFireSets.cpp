/*
 * Binds the rows of the two fire layout tables to member variables, one RFX call per column, so
 * that the same exchange serves reading and writing a row.
 */
#include "exchange/GenericFireSets.h"

CGenericFireImportSet::CGenericFireImportSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    // Must equal the number of RFX calls in DoFieldExchange, here 11: a column added there raises
    // it too.
    m_nFields = 11;
    m_nDefaultType = dynaset;
}

CGenericFireImportSet::~CGenericFireImportSet() = default;

void CGenericFireImportSet::DoFieldExchange(CFieldExchange* pFX)
{
    // Set before the RFX calls, since it tells how the calls after it are taken: as table columns,
    // not parameters.
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[AgencyID]", m_AgencyID);
    RFX_Long(pFX, "[Delimiter]", m_Delimiter);
    RFX_Long(pFX, "[DateFormat]", m_DateFormat);
    RFX_Long(pFX, "[TimeFormat]", m_TimeFormat);
    RFX_Long(pFX, "[UseRegion]", m_UseRegion);
    RFX_Long(pFX, "[DefaultRegionID]", m_DefaultRegionID);
    RFX_Long(pFX, "[UseUnit]", m_UseUnit);
    RFX_Long(pFX, "[DefaultUnitID]", m_DefaultUnitID);
    RFX_Long(pFX, "[UseSubunit]", m_UseSubunit);
    RFX_Long(pFX, "[DefaultSubunitID]", m_DefaultSubunitID);
    RFX_Long(pFX, "[DupHandling]", m_DupHandling);
}

CGenericFireFieldsSet::CGenericFireFieldsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 3;
    m_nDefaultType = dynaset;
}

CGenericFireFieldsSet::~CGenericFireFieldsSet() = default;

void CGenericFireFieldsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[AgencyID]", m_AgencyID);
    RFX_Long(pFX, "[FieldNum]", m_FieldNum);
    // Nothing in this class sorts by it, so a reader that needs the file's column order must ask
    // for that order itself.
    RFX_Long(pFX, "[Rank]", m_Rank);
}
