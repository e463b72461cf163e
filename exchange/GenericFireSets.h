// The stored layouts of the user-defined fire import, one per agency: the file's delimiter, date
// and time formats, default region, unit and subunit and duplicate handling
// (cvrGenericFireImports), and the fields of the file in column order (cvrGenericFireFields).
#pragma once

#include <string>

#include "db/Recordset.h"

class CGenericFireImportSet : public CRecordset
{
public:
    explicit CGenericFireImportSet(CDatabase* pDatabase);
    ~CGenericFireImportSet() override;

    long m_AgencyID = 0;
    long m_Delimiter = 1;  // 0 tab, 1 comma, 2 semicolon
    long m_DateFormat = 0; // 0 "MM/DD/YYYY", 1 "MMDDYYYY", 2 "YYYYMMDD"
    long m_TimeFormat = 0; // 0 "HH:MM", 1 "HHMM"
    long m_UseRegion = 0;
    long m_DefaultRegionID = -1;
    long m_UseUnit = 0;
    long m_DefaultUnitID = -1;
    long m_UseSubunit = 0;
    long m_DefaultSubunitID = -1;
    long m_DupHandling = 0; // 0 overwrite, 1 reject

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrGenericFireImports]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

class CGenericFireFieldsSet : public CRecordset
{
public:
    explicit CGenericFireFieldsSet(CDatabase* pDatabase);
    ~CGenericFireFieldsSet() override;

    long m_AgencyID = 0;
    long m_FieldNum = 0;
    long m_Rank = 0;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrGenericFireFields]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};
