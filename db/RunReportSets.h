// Single-column views of cvrRunOptions, the stored options of saved runs.
#pragma once

#include <string>

#include "db/Recordset.h"

// The report ids one saved run recorded; opened with
// "SELECT DISTINCT cvrRunOptions.reportID FROM cvrRunOptions WHERE cvrRunOptions.runID = %d".
class CDistinctRunReportsSet : public CRecordset
{
public:
    explicit CDistinctRunReportsSet(CDatabase* pDatabase);
    ~CDistinctRunReportsSet() override;

    long m_reportID = 0;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrRunOptions]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// The run ids of cvrRunOptions; no operation constructs it.
class CDistinctRunsSet : public CRecordset
{
public:
    explicit CDistinctRunsSet(CDatabase* pDatabase);
    ~CDistinctRunsSet() override;

    long m_runID = 0;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrRunOptions]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};
