// The working set: the analyst's current choice of station or SIG, data years, annual window,
// period length and model switches, one row of cvrDescription. Besides its columns it builds the
// date condition that every analysis appends to its queries.
#pragma once

#include <memory>
#include <string>

#include "db/Recordset.h"

// The description of the working-set rows that the interactive batch keeps for its compiled data
// sets while its window is open (engine/RawClim.h); a row of a killed session goes at the next open
// (db/SessionRows.h).
inline constexpr const char* kQuickBatchDescription = "Quick Batch";

class CCorvathSet : public CRecordset
{
public:
    explicit CCorvathSet(CDatabase* pDatabase);
    ~CCorvathSet() override;

    std::string m_Description;
    std::string m_SIGStation; // [SIG/Station]: a station id, or "SIG - " and the SIG name
    long m_StartYear = 0;
    long m_EndYear = 0;
    std::string m_StartMonth;
    std::string m_EndMonth;
    long m_StartDay = 0;
    long m_EndDay = 0;
    std::string m_PeriodLength;
    bool m_Use78 = false;
    bool m_Use88 = false;
    bool m_UseCanadian = false;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrDescription]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Replaces `filter` with the condition that restricts the date column `column` (a name
    // without brackets, such as "ObsDate" or "Discovery") to the current row's data years and,
    // unless yearsOnly, its annual window. outsideYears selects the years before StartYear and
    // after EndYear instead. Reads the current row only; touches no database.
    void BuildDateFilter(std::string& filter, const char* column, bool yearsOnly,
                         bool outsideYears) const;

    // The blocks of the report header (db/ReportOptionsSet.h) as they stood when a copy of a
    // run's working set was made (CopyOfRun): what the run's reports, graphs and windows print
    // of it. Null on a row read from the table, whose header is read when it is written.
    struct HeldHeader
    {
        std::string workingSet;
        std::string annualFilter;
        std::string stationDetails;
    };
    std::shared_ptr<const HeldHeader> m_pHeldHeader;
};

// The working set of a run: the row's values as the run takes them (its in-memory changes
// included), on the same connection and never open, with the report header's blocks as they
// stand now (kept from `row` when it is such a copy itself). A run, and every window that keeps
// one, describes this copy, whatever the working set, its station or their options hold later.
// A database error while the header is read leaves the copy without it (its header is then read
// when it is written).
std::shared_ptr<CCorvathSet> CopyOfRun(const CCorvathSet& row);

// Values of the working set that one run takes in place of the analyst's, in memory only: the
// engine reads the record set's members, so the stored row (and the form) keep the analyst's
// values at every instant, a kill included. The members go back when the object ends.
class CRunWorkingSet
{
public:
    explicit CRunWorkingSet(CCorvathSet& ws)
        : m_ws(ws), m_periodLength(ws.m_PeriodLength), m_startYear(ws.m_StartYear),
          m_endYear(ws.m_EndYear)
    {
    }
    ~CRunWorkingSet()
    {
        m_ws.m_PeriodLength = m_periodLength;
        m_ws.m_StartYear = m_startYear;
        m_ws.m_EndYear = m_endYear;
    }
    CRunWorkingSet(const CRunWorkingSet&) = delete;
    CRunWorkingSet& operator=(const CRunWorkingSet&) = delete;

    // Periods of one day.
    CRunWorkingSet& OneDayPeriods()
    {
        m_ws.m_PeriodLength.assign(1, '1'); // (assigning "1" trips a false -Wrestrict of GCC 12)
        return *this;
    }
    CRunWorkingSet& Years(long first, long last)
    {
        m_ws.m_StartYear = first;
        m_ws.m_EndYear = last;
        return *this;
    }

    // Periods of the length the text gives (a period-length text of the working set).
    CRunWorkingSet& PeriodLength(const std::string& length)
    {
        m_ws.m_PeriodLength = length;
        return *this;
    }

private:
    CCorvathSet& m_ws;
    std::string m_periodLength;
    long m_startYear;
    long m_endYear;
};
