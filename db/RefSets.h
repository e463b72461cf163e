// Record sets of the reference tables: cause and unit codes, counties, states, station types and
// observing agencies.
#pragma once

#include <string>

#include "db/Recordset.h"

// refDOICause: the DOI general and specific cause codes.
class CDOICauseSet : public CRecordset
{
public:
    explicit CDOICauseSet(CDatabase* pDatabase);
    ~CDOICauseSet() override;

    long m_GeneralCause = 0;
    long m_SpecificCause = 0;
    std::string m_Abbr;
    std::string m_GeneralDescription;
    std::string m_SpecificDescription;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[refDOICause]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// refDOIFires, a table of the template database that no operation reads or writes.
class CDOIFireSet : public CRecordset
{
public:
    explicit CDOIFireSet(CDatabase* pDatabase);
    ~CDOIFireSet() override;

    long m_FireType = 0;
    long m_ProtectionType = 0;
    long m_AgencyID = 0;
    std::string m_FireTypeDef;
    std::string m_ProtectionTypeDef;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[refDOIFires]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// refDOIUnits: a WFMI unit code and its place in the agency hierarchy.
class CDOIUnitSet : public CRecordset
{
public:
    explicit CDOIUnitSet(CDatabase* pDatabase);
    ~CDOIUnitSet() override;

    long m_UnitID = 0;
    long m_RegionID = 0;
    long m_AgencyID = 0;
    long m_SubunitID = 0;
    std::string m_WFMIcode;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[refDOIUnits]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// refCounty: one row per county of a state.
class CCountySet : public CRecordset
{
public:
    explicit CCountySet(CDatabase* pDatabase);
    ~CCountySet() override;

    std::string m_State;
    long m_CountyID = 0;
    std::string m_CountyName;
    long m_StateCode = 0;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[refCounty]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// refState: one row per state; most columns are carried and read by nobody.
class CStateSet : public CRecordset
{
public:
    explicit CStateSet(CDatabase* pDatabase);
    ~CStateSet() override;

    std::string m_State;
    std::string m_StateName;
    long m_StateCode = 0;
    long m_AFFState = 0;
    long m_MinElev = 0;
    long m_MaxElev = 0;
    long m_LatDDN = 0;
    long m_LatMMN = 0;
    long m_LatSSN = 0;
    long m_LatDDS = 0;
    long m_LatMMS = 0;
    long m_LatSSS = 0;
    long m_LonDDE = 0;
    long m_LonMME = 0;
    long m_LonSSE = 0;
    long m_LonDDW = 0;
    long m_LonMMW = 0;
    long m_LonSSW = 0;
    std::string m_PLSS;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[refState]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// refWxStnType: the weather station types.
class CStnTypeSet : public CRecordset
{
public:
    explicit CStnTypeSet(CDatabase* pDatabase);
    ~CStnTypeSet() override;

    long m_StnType = 0;
    std::string m_TypeDescr;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[refWxStnType]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// refWxObsAgy: the observing agencies.
class CObsAgySet : public CRecordset
{
public:
    explicit CObsAgySet(CDatabase* pDatabase);
    ~CObsAgySet() override;

    long m_WxAgy = 0;
    std::string m_AgencyDescr;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[refWxObsAgy]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};
