#include "db/StationSets.h"

// ---- CSIGStationSet ----

CSIGStationSet::CSIGStationSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 34;
    m_nDefaultType = dynaset;
}

CSIGStationSet::~CSIGStationSet() = default;

void CSIGStationSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[StationID]", m_StationID);
    RFX_Text(pFX, "[Name]", m_Name);
    RFX_Text(pFX, "[NFDRSFM]", m_NFDRSFM);
    RFX_Long(pFX, "[Use88]", m_Use88);
    RFX_Double(pFX, "[LatDegrees]", m_LatDegrees);
    RFX_Double(pFX, "[LonDegrees]", m_LonDegrees);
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
    RFX_Long(pFX, "[UseStick]", m_UseStick);
    RFX_Long(pFX, "[UseDormant]", m_UseDormant);
    RFX_Date(pFX, "[DormantJulian]", m_DormantJulian);
    RFX_Long(pFX, "[RegSchedObs]", m_RegSchedObs);
    RFX_Text(pFX, "[NESDIS_ID]", m_NESDIS_ID);
}

// ---- CStationInSIGSet ----

CStationInSIGSet::CStationInSIGSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 4;
    m_nDefaultType = dynaset;
}

CStationInSIGSet::~CStationInSIGSet() = default;

void CStationInSIGSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[SIG]", m_SIG);
    RFX_Text(pFX, "[StationID]", m_StationID);
    RFX_Single(pFX, "[NFDRSFMPriority]", m_NFDRSFMPriority);
    RFX_Double(pFX, "[WeightFactor]", m_WeightFactor);
}

// ---- CSIGSet ----

CSIGSet::CSIGSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 3;
    m_nDefaultType = dynaset;
}

CSIGSet::~CSIGSet() = default;

void CSIGSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[SIG]", m_SIG);
    RFX_Text(pFX, "[DESCRIPTION]", m_DESCRIPTION);
    RFX_Bool(pFX, "[WEIGHTED]", m_WEIGHTED);
}
