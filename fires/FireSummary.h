// The fire occurrence summary of one station, SIG or the general key: the fires of the key's
// associations within a date filter, counted by year, month, size class and cause class, the
// fire days by their number of fires, and the fire sizes at percentiles 1 to 100.
//
// The summary also writes its two text reports: the summary report ("View Graph Data") and the
// definitions of its size and cause classes.
#pragma once

#include <array>
#include <string>
#include <vector>

class CCorvathSet;
class CDatabase;

namespace fires
{

// The nine statistical cause classes, by class number 1..9 (index 0 is class 1).
extern const std::array<const char*, 9> kCauseClassNames;

// Size class of a fire by its total acres: 0 (A) .. 6 (G). A fire without acres is class A.
int SizeClassOf(double acres);

// The cause class of a stored statistical cause for the fire's agency: agencies 2 to 5 record
// DOI codes, which are translated (2->4, 3->3, 4->5, 5->7, 6->2, 7->6); other agencies' codes are
// the class. 0 when the result is not a class 1..9.
int CauseClassOf(long agencyId, long statisticalCause);

// The listing of the size-percentile table: the highest percentile at most 0.1 acres (left out
// when there is none), then every multiple of 5 above it and below 90, then every percentile
// from 90 (or the first one above it) to 100.
std::vector<int> PercentileListing(const std::array<double, 100>& sizes);

class CFireSummary
{
public:
    CFireSummary();
    virtual ~CFireSummary();
    CFireSummary(const CFireSummary&) = delete;
    CFireSummary& operator=(const CFireSummary&) = delete;

    // The fires of the working set's station or SIG within its years and annual window.
    int ComputeForWorkingSet(CDatabase* database, CCorvathSet* workingSet);
    // The fires of the key's associations discovered in firstYear..lastYear (not reordered).
    int ComputeForYears(CDatabase* database, const std::string& key, int firstYear, int lastYear);
    // 0 done; 1 the key has no association rows; 2 no fire matches.
    int Compute(CDatabase* database, const std::string& key, const std::string& dateFilter);

    int m_nAssociations = 0;
    std::vector<std::string> m_pAssociationNames;
    int m_nFirstYear = 0;
    int m_nYears = 0;
    std::vector<double> m_pAcresByYear; // m_nYears + 1, the last the total
    std::vector<int> m_pFiresByYear;    // m_nYears + 1, the last the total
    std::array<int, 13> m_nFiresByMonth{};
    std::array<int, 12> m_nLightningByMonth{};
    std::array<int, 8> m_nSizeClass{};
    std::array<int, 10> m_nCauseClass{};
    std::array<int, 10> m_nFiresPerDay{};
    int m_nFireDays = 0;
    CCorvathSet* m_pWorkingSet = nullptr;
    CDatabase* m_pDatabase = nullptr;
    std::array<double, 100> m_dSizePercentile{};
    // The name the connection gave its database when the summary was computed.
    std::string m_strDatabaseName;
};

// "Corvath Occurrence Summary Report": the yearly, monthly, size, cause, fires-per-day and
// percentile tables. `printedOn` is the time line's text; `header` the report-options header of
// the working set (used only for a working-set summary).
std::string FireSummaryReport(const CFireSummary& summary, const std::string& printedOn,
                              const std::string& header);
// "Corvath Fire Size and Cause Class Definitions".
std::string FireClassDefinitions(const std::string& printedOn);

} // namespace fires

using fires::CFireSummary;
