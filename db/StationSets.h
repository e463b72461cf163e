// Record sets of the weather-station catalogue (WxStation), the SIGs (cvrSIGS) and the
// membership of stations in SIGs (cvrSIGCatalog).
#pragma once

#include <string>

#include "db/Recordset.h"

// WxStation: one row per weather station. New members hold UseStick 1 and RegSchedObs 13.
class CSIGStationSet : public CRecordset
{
public:
    explicit CSIGStationSet(CDatabase* pDatabase);
    ~CSIGStationSet() override;

    std::string m_StationID;
    std::string m_Name;
    std::string m_NFDRSFM;
    long m_Use88 = 0;
    double m_LatDegrees = 0.0;
    double m_LonDegrees = 0.0;
    long m_Elevation = 0;
    long m_ClimateCls = 0;
    long m_SlopeCls = 0;
    long m_HerbAnnual = 0;
    COleDateTime m_GreenJulian;
    COleDateTime m_FreezeJulian;
    long m_StartGreenHerb = 0;
    long m_StartGreenShrub = 0;
    long m_StartKBDI = 0;
    long m_Deciduous = 0;
    float m_AvgPrecip = 0.0f;
    float m_Start1000 = 0.0f;
    long m_FM1Eq10 = 0;
    std::string m_Aspect;
    std::string m_PsnOnSlope;
    long m_StnType = 0;
    long m_Site = 0;
    std::string m_State;
    long m_County = 0;
    long m_ObsAgy = 0;
    std::string m_ObsUnit;
    long m_QVRegion = 0;
    std::string m_WRCC_ID;
    long m_UseStick = 1;
    long m_UseDormant = 0;
    COleDateTime m_DormantJulian;
    long m_RegSchedObs = 13;
    std::string m_NESDIS_ID;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[WxStation]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrSIGCatalog: one member station of a SIG with its weight.
class CStationInSIGSet : public CRecordset
{
public:
    explicit CStationInSIGSet(CDatabase* pDatabase);
    ~CStationInSIGSet() override;

    std::string m_SIG;
    std::string m_StationID;
    float m_NFDRSFMPriority = 0.0f;
    double m_WeightFactor = 0.0;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrSIGCatalog]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrSIGS: one row per SIG. WEIGHTED is bound but neither set nor read.
class CSIGSet : public CRecordset
{
public:
    explicit CSIGSet(CDatabase* pDatabase);
    ~CSIGSet() override;

    std::string m_SIG;
    std::string m_DESCRIPTION;
    bool m_WEIGHTED = false;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrSIGS]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};
