// Record sets of the agency hierarchy under which fires are recorded: agencies, their regions,
// units and subunits. Region, unit and subunit numbers are unique across agencies.
#pragma once

#include <string>

#include "db/Recordset.h"

// FireAgency: one row per agency.
class CFireAgencySet : public CRecordset
{
public:
    explicit CFireAgencySet(CDatabase* pDatabase);
    ~CFireAgencySet() override;

    long m_AgencyID = 0;
    std::string m_Name;
    bool m_Permanent = false;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[FireAgency]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// FireRegions: the regions of an agency.
class CFireRegionSet : public CRecordset
{
public:
    explicit CFireRegionSet(CDatabase* pDatabase);
    ~CFireRegionSet() override;

    long m_RegionID = 0;
    long m_AgencyID = 0;
    std::string m_Name;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[FireRegions]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// FireUnits: the units of a region.
class CFireUnitSet : public CRecordset
{
public:
    explicit CFireUnitSet(CDatabase* pDatabase);
    ~CFireUnitSet() override;

    long m_UnitID = 0;
    long m_RegionID = 0;
    std::string m_Name;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[FireUnits]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// FireSubunits: the subunits of a unit.
class CFireSubunitSet : public CRecordset
{
public:
    explicit CFireSubunitSet(CDatabase* pDatabase);
    ~CFireSubunitSet() override;

    long m_SubunitID = 0;
    long m_UnitID = 0;
    std::string m_Name;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[FireSubunits]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};
