// The working set: the analyst's current choice of station or SIG, data years, annual window,
// period length and model switches, one row of cvrDescription. Besides its columns it builds the
// date condition that every analysis appends to its queries.
#pragma once

#include <string>

#include "db/Recordset.h"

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
};
