#include "db/FireSets.h"

#include <vector>

#include "db/Filters.h"
#include "db/WorkingSet.h"

void FireColumns::ExchangeFireColumns(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[FireID]", m_FireID);
    RFX_Text(pFX, "[Year]", m_Year);
    RFX_Long(pFX, "[AgencyID]", m_AgencyID);
    RFX_Long(pFX, "[RegionID]", m_RegionID);
    RFX_Long(pFX, "[UnitID]", m_UnitID);
    RFX_Long(pFX, "[SubunitID]", m_SubunitID);
    RFX_Text(pFX, "[FireNumber]", m_FireNumber);
    RFX_Text(pFX, "[State]", m_State);
    RFX_Long(pFX, "[County]", m_County);
    RFX_Double(pFX, "[TotalAcres]", m_TotalAcres);
    RFX_Text(pFX, "[SizeClass]", m_SizeClass);
    RFX_Text(pFX, "[FireName]", m_FireName);
    RFX_Long(pFX, "[StatisticalCause]", m_StatisticalCause);
    RFX_Long(pFX, "[SpecificCause]", m_SpecificCause);
    RFX_Long(pFX, "[GeneralCause]", m_GeneralCause);
    RFX_Long(pFX, "[ClassPeople]", m_ClassPeople);
    RFX_Text(pFX, "[CauseNarr]", m_CauseNarr);
    RFX_Text(pFX, "[Township]", m_Township);
    RFX_Text(pFX, "[Range]", m_Range);
    RFX_Long(pFX, "[Section]", m_Section);
    RFX_Text(pFX, "[SubSection]", m_SubSection);
    RFX_Long(pFX, "[LatDD]", m_LatDD);
    RFX_Long(pFX, "[LatMM]", m_LatMM);
    RFX_Long(pFX, "[LatSS]", m_LatSS);
    RFX_Long(pFX, "[LonDD]", m_LonDD);
    RFX_Long(pFX, "[LonMM]", m_LonMM);
    RFX_Long(pFX, "[LonSS]", m_LonSS);
    RFX_Text(pFX, "[Other]", m_Other);
    RFX_Long(pFX, "[WildNum]", m_WildNum);
    RFX_Text(pFX, "[Notes]", m_Notes);
    RFX_Date(pFX, "[Ignition]", m_Ignition);
    RFX_Date(pFX, "[Discovery]", m_Discovery);
    RFX_Date(pFX, "[FirstAttack]", m_FirstAttack);
    RFX_Date(pFX, "[Reinforcement]", m_Reinforcement);
    RFX_Date(pFX, "[DeclareWildlandFire]", m_DeclareWildlandFire);
    RFX_Date(pFX, "[Contain]", m_Contain);
    RFX_Date(pFX, "[StrategyMet]", m_StrategyMet);
    RFX_Date(pFX, "[FireOut]", m_FireOut);
}

// ---- CFireEditSet ----

CFireEditSet::CFireEditSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 38;
    m_nDefaultType = dynaset;
}

CFireEditSet::~CFireEditSet() = default;

void CFireEditSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    ExchangeFireColumns(pFX);
}

// ---- CFireSet ----

CFireSet::CFireSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 43;
    m_nDefaultType = dynaset;
}

CFireSet::~CFireSet() = default;

void CFireSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    ExchangeFireColumns(pFX);
    RFX_Text(pFX, "[Slope]", m_Slope);
    RFX_Text(pFX, "[Elevation]", m_Elevation);
    RFX_Text(pFX, "[Aspect]", m_Aspect);
    RFX_Text(pFX, "[FuelModel]", m_FuelModel);
    RFX_Text(pFX, "[FireType]", m_FireType);
}

// ---- CFireSumSet ----

CFireSumSet::CFireSumSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 38;
    m_nDefaultType = dynaset;
}

CFireSumSet::~CFireSumSet() = default;

void CFireSumSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    ExchangeFireColumns(pFX);
}

bool CFireSumSet::OpenForWorkingSet(CCorvathSet* pWorkingSet, long causeType, long causeMask,
                                    bool outsideYears)
{
    // The association rows of the station or SIG, in table order.
    std::vector<filters::Association> rows;
    {
        CFireAssocSet assoc(pWorkingSet->m_pDatabase);
        assoc.m_strFilter =
            filters::EqualsText("SIG/Station", filters::AssociationKey(pWorkingSet->m_SIGStation));
        assoc.Open();
        for (; !assoc.IsEOF(); assoc.MoveNext())
        {
            filters::Association row;
            if (!assoc.IsFieldNull(&assoc.m_SubunitID))
                row.subunitId = assoc.m_SubunitID;
            if (!assoc.IsFieldNull(&assoc.m_UnitID))
                row.unitId = assoc.m_UnitID;
            if (!assoc.IsFieldNull(&assoc.m_RegionID))
                row.regionId = assoc.m_RegionID;
            rows.push_back(row);
        }
        assoc.Close();
    }
    const std::string associations = filters::AssociationClause(rows);
    // No row, or only rows that name no agency unit: no fire filter can be built.
    if (associations.empty())
        return false;

    std::string dates;
    pWorkingSet->BuildDateFilter(dates, "Discovery", false, outsideYears);

    m_strFilter = "(" + associations + ") and (" + dates + ")";
    m_strFilter += filters::CauseClause(causeType, causeMask);
    m_strSort = "[Discovery]";
    if (IsOpen())
        Requery();
    else
        Open();
    return !IsBOF() && !IsEOF();
}

// ---- CFireAssocSet ----

CFireAssocSet::CFireAssocSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 5;
    m_nDefaultType = dynaset;
}

CFireAssocSet::~CFireAssocSet() = default;

void CFireAssocSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[SIG/Station]", m_SIGStation);
    RFX_Long(pFX, "[AgencyID]", m_AgencyID);
    RFX_Long(pFX, "[RegionID]", m_RegionID);
    RFX_Long(pFX, "[UnitID]", m_UnitID);
    RFX_Long(pFX, "[SubunitID]", m_SubunitID);
}

// ---- CFireOptionsSet ----

CFireOptionsSet::CFireOptionsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 12;
    m_nDefaultType = dynaset;
}

CFireOptionsSet::~CFireOptionsSet() = default;

void CFireOptionsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[SIG/Station]", m_SIGStation);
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
    RFX_Bool(pFX, "[Conditional]", m_Conditional);
}

// ---- CCustomFireSet ----

CCustomFireSet::CCustomFireSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 24;
    m_nDefaultType = dynaset;
}

CCustomFireSet::~CCustomFireSet() = default;

void CCustomFireSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[AgencyID]", m_AgencyID);
    RFX_Long(pFX, "[FRegion]", m_FRegion);
    RFX_Long(pFX, "[LRegion]", m_LRegion);
    RFX_Long(pFX, "[FUnit]", m_FUnit);
    RFX_Long(pFX, "[LUnit]", m_LUnit);
    RFX_Long(pFX, "[FSubunit]", m_FSubunit);
    RFX_Long(pFX, "[LSubunit]", m_LSubunit);
    RFX_Bool(pFX, "[UseRegion]", m_UseRegion);
    RFX_Text(pFX, "[Region]", m_Region);
    RFX_Bool(pFX, "[UseUnit]", m_UseUnit);
    RFX_Text(pFX, "[Unit]", m_Unit);
    RFX_Bool(pFX, "[UseSubunit]", m_UseSubunit);
    RFX_Text(pFX, "[Subunit]", m_Subunit);
    RFX_Long(pFX, "[Year]", m_Year);
    RFX_Long(pFX, "[Month]", m_Month);
    RFX_Long(pFX, "[Day]", m_Day);
    RFX_Long(pFX, "[FFireNum]", m_FFireNum);
    RFX_Long(pFX, "[LFireNum]", m_LFireNum);
    RFX_Long(pFX, "[FAcres]", m_FAcres);
    RFX_Long(pFX, "[LAcres]", m_LAcres);
    RFX_Long(pFX, "[Cause]", m_Cause);
    RFX_Long(pFX, "[Duplicates]", m_Duplicates);
    RFX_Long(pFX, "[FName]", m_FName);
    RFX_Long(pFX, "[LName]", m_LName);
}
