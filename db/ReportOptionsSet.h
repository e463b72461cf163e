// The report options of a database (cvrReportOptions: which header blocks every report carries
// and the column delimiter of the data-export reports), the list of report kinds (cvrReports),
// and the writer of the report header that every report shares.
//
// A report writer constructs the options set on the working set's connection, opens it with no
// filter, asks for the header with AppendHeader, then (if it lays out columns) moves to the
// first row, reads m_Delimiter and closes the set.
#pragma once

#include "db/Recordset.h"

#include <string>

class CCorvathSet;

// Delimiter codes of the data-export reports.
enum ReportDelimiter
{
    kDelimiterSpaces = 0, // fixed-width columns separated by blanks
    kDelimiterTabs = 1,
    kDelimiterCommas = 2,
    kDelimiterPipes = 3,
};

class CReportOptionsSet : public CRecordset
{
public:
    explicit CReportOptionsSet(CDatabase* pDatabase);
    ~CReportOptionsSet() override;

    bool m_WorkingSet = false;
    bool m_AnnualFilter = false;
    bool m_SIGStation = false;
    bool m_Addtl = false;
    long m_Delimiter = 0;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrReportOptions]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Appends the blocks that the current row selects (working set, annual filter, station
    // details, in that order), then one empty line. Nothing when text or workingSet is null.
    // Database errors while the station tables are read propagate as CDBException; the text
    // then keeps what was appended before the failing block.
    void AppendHeader(std::string* text, CCorvathSet* workingSet) const;

    // The blocks by themselves (no options row needed). Each does nothing when text or
    // workingSet is null, and reads on the working set's connection; a run's copy of its
    // working set (CopyOfRun, db/WorkingSet.h) gives its blocks as they stood when it was made.
    static void AppendWorkingSet(std::string* text, CCorvathSet* workingSet);
    static void AppendAnnualFilter(std::string* text, CCorvathSet* workingSet);
    static void AppendStationDetails(std::string* text, std::string key, CCorvathSet* workingSet);
};

// The header the report options choose (CReportOptionsSet::AppendHeader) for the working set,
// from the first options row of the database: "\n" without a working set or an options row.
// Throws CDBException.
std::string ReportHeaderText(CDatabase& db, CCorvathSet* workingSet);

// cvrReports: the report kinds, written once when the table is created.
class CReportsSet : public CRecordset
{
public:
    explicit CReportsSet(CDatabase* pDatabase);
    ~CReportsSet() override;

    long m_reportID = 0;
    std::string m_reportName;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrReports]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};
