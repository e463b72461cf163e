// Record sets of the fire records (Fire), the fire associations of stations and SIGs
// (cvrFireAssociations), the fire-analysis options (cvrFireOptions) and cvrCustomFire, and the
// selection of a working set's fires.
#pragma once

#include <string>

#include "db/Recordset.h"

class CCorvathSet;

// The first 38 columns of Fire (up to FireOut), shared by the fire record sets.
struct FireColumns
{
    long m_FireID = 0;
    std::string m_Year; // four digits, text in this table
    long m_AgencyID = 0;
    long m_RegionID = 0;
    long m_UnitID = 0;
    long m_SubunitID = 0;
    std::string m_FireNumber;
    std::string m_State;
    long m_County = 0;
    double m_TotalAcres = 0.0;
    std::string m_SizeClass;
    std::string m_FireName;
    long m_StatisticalCause = 0;
    long m_SpecificCause = 0;
    long m_GeneralCause = 0;
    long m_ClassPeople = 0;
    std::string m_CauseNarr;
    std::string m_Township;
    std::string m_Range;
    long m_Section = 0;
    std::string m_SubSection;
    long m_LatDD = 0;
    long m_LatMM = 0;
    long m_LatSS = 0;
    long m_LonDD = 0;
    long m_LonMM = 0;
    long m_LonSS = 0;
    std::string m_Other;
    long m_WildNum = 0;
    std::string m_Notes;
    COleDateTime m_Ignition;
    COleDateTime m_Discovery;
    COleDateTime m_FirstAttack;
    COleDateTime m_Reinforcement;
    COleDateTime m_DeclareWildlandFire;
    COleDateTime m_Contain;
    COleDateTime m_StrategyMet;
    COleDateTime m_FireOut;

    void ExchangeFireColumns(CFieldExchange* pFX);
};

// Fire through its first 38 columns: editing a row leaves Slope, Elevation, Aspect, FuelModel
// and FireType as they are.
class CFireEditSet : public CRecordset, public FireColumns
{
public:
    explicit CFireEditSet(CDatabase* pDatabase);
    ~CFireEditSet() override;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[Fire]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// Fire through all 43 columns.
class CFireSet : public CRecordset, public FireColumns
{
public:
    explicit CFireSet(CDatabase* pDatabase);
    ~CFireSet() override;

    std::string m_Slope;
    std::string m_Elevation;
    std::string m_Aspect;
    std::string m_FuelModel;
    std::string m_FireType;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[Fire]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// Fire through its first 38 columns, with the selection of a working set's fires.
class CFireSumSet : public CRecordset, public FireColumns
{
public:
    explicit CFireSumSet(CDatabase* pDatabase);
    ~CFireSumSet() override;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[Fire]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Selects the fires of the working set's station or SIG associations, discovered within its
    // data years (or, with outsideYears, outside them) and annual window, of the cause chosen by
    // causeType (1 lightning, 2 human by causeMask, else all), sorted by discovery. The set must
    // be open. False when the station or SIG has no association (the set is then left as it
    // was) or when no fire passes.
    bool OpenForWorkingSet(CCorvathSet* pWorkingSet, long causeType, long causeMask,
                           bool outsideYears);
};

// cvrFireAssociations: one agency region, unit or subunit whose fires count for a station or SIG.
class CFireAssocSet : public CRecordset
{
public:
    explicit CFireAssocSet(CDatabase* pDatabase);
    ~CFireAssocSet() override;

    std::string m_SIGStation; // [SIG/Station]
    long m_AgencyID = 0;
    long m_RegionID = 0;
    long m_UnitID = 0;
    long m_SubunitID = 0;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrFireAssociations]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrFireOptions: the fire-analysis options of one station or SIG.
class CFireOptionsSet : public CRecordset
{
public:
    explicit CFireOptionsSet(CDatabase* pDatabase);
    ~CFireOptionsSet() override;

    std::string m_SIGStation; // [SIG/Station]
    bool m_Lightning = false;
    bool m_Human = false;
    bool m_All = false;
    bool m_Cumulative = false;
    bool m_Probability = false;
    bool m_Both = false;
    long m_LFAcres = 0;
    long m_MFDFires = 0;
    long m_CauseFlag = 0;
    unsigned char m_VarID = 0; // variable id plus one
    bool m_Conditional = false;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrFireOptions]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// cvrCustomFire, a table of the template database that no operation reads or writes.
class CCustomFireSet : public CRecordset
{
public:
    explicit CCustomFireSet(CDatabase* pDatabase);
    ~CCustomFireSet() override;

    long m_AgencyID = 0;
    long m_FRegion = 0;
    long m_LRegion = 0;
    long m_FUnit = 0;
    long m_LUnit = 0;
    long m_FSubunit = 0;
    long m_LSubunit = 0;
    bool m_UseRegion = false;
    std::string m_Region;
    bool m_UseUnit = false;
    std::string m_Unit;
    bool m_UseSubunit = false;
    std::string m_Subunit;
    long m_Year = 0;
    long m_Month = 0;
    long m_Day = 0;
    long m_FFireNum = 0;
    long m_LFireNum = 0;
    long m_FAcres = 0;
    long m_LAcres = 0;
    long m_Cause = 0;
    long m_Duplicates = 0;
    long m_FName = 0;
    long m_LName = 0;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrCustomFire]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};
