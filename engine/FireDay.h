// Fire days: per year and period, the largest number of lightning fires, of human-caused fires
// and of fires of no recorded cause discovered on one day of the period, and the largest fire
// sizes.
#pragma once

#include "engine/PeriodBin.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

class CDatabase;

// The condition on [Fire] rows of the fire associations of a station or SIG (its
// cvrFireAssociations rows, each by its subunit, else unit, else region id, joined with "or");
// empty when it has none. `key` is the station id or the SIG name without trailing blanks.
std::string FireAssociationClause(CDatabase& db, const std::string& key);

// The fires of one period of one year (of one day in a compiled data set), split as the cause
// choices read them (filters::CauseKindOf): the largest number discovered on one day of the
// period and the largest size, of lightning fires, of fires of a human cause and of fires of no
// recorded cause. A run that reads the fires of a cause choice holds only that choice's fires.
struct CFireDay
{
    int lightningCount = 0;     // most lightning fires discovered on one day of the period
    int humanCount = 0;         // most fires of a human cause discovered on one day
    int unknownCount = 0;       // most fires of no recorded cause discovered on one day
    double lightningSize = 0.0; // largest lightning fire (acres)
    double humanSize = 0.0;     // largest fire of a human cause (acres)
    double unknownSize = 0.0;   // largest fire of no recorded cause (acres)

    // Adds one fire of the day (a compiled day or a day of its own).
    void Add(long statisticalCause, double acres);
    // The fires of a cause choice (1 lightning, 2 human): the busiest day's count of that kind;
    // for all causes (0) the sum of the three kinds' counts (the day's fires when the period is
    // one day).
    int Count(int causeChoice) const;
    // Whether the largest fire of a cause choice has at least `acres`.
    bool HasFireOf(int causeChoice, double acres) const;
    // Keeps the larger of each count and size.
    void KeepMaxima(const CFireDay& other);
    bool Empty() const
    {
        return lightningCount == 0 && humanCount == 0 && unknownCount == 0 && lightningSize <= 0 &&
               humanSize <= 0 && unknownSize <= 0;
    }
};

// One fire record as the fire pass reads it.
struct FireRecord
{
    int year = 0;
    int month = 0;
    int day = 0;
    int statisticalCause = 0; // 1 = lightning
    double totalAcres = 0.0;
};

// The per-year fire-day arrays of a run: years x periods cells, of which only the years that
// had a fire take room (every other cell reads as no fire).
class FireDayTable
{
public:
    FireDayTable() = default;
    FireDayTable(int years, int periods)
        : m_years(std::max(years, 0)), m_periods(std::max(periods, 0))
    {
    }

    int Years() const { return m_years; }
    int Periods() const { return m_periods; }
    // True when the table has no cell at all (no fire pass has run).
    bool Empty() const { return m_years == 0 || m_periods == 0; }
    // The cell of a year index and period; the year's row is made on first use.
    CFireDay& At(int yearIndex, int period);
    const CFireDay& At(int yearIndex, int period) const;
    // The number of years that hold a row.
    int StoredYears() const { return static_cast<int>(m_rowYears.size()); }
    // Whether a cell holds a fire of a cause choice (0 all, 1 lightning, 2 human).
    bool AnyFire(int causeChoice) const
    {
        return std::any_of(m_rows.begin(), m_rows.end(),
                           [causeChoice](const CFireDay& d) { return d.Count(causeChoice) > 0; });
    }
    void Clear()
    {
        m_rowYears.clear();
        m_rows.clear();
        m_years = 0;
        m_periods = 0;
    }

private:
    int m_years = 0;
    int m_periods = 0;
    std::vector<int> m_rowYears;  // year indexes with a row, ascending
    std::vector<CFireDay> m_rows; // periods cells per row, in the order of m_rowYears
};

// Builds the fire days of a run from its fire records, in any order. Every fire is counted on
// its own calendar day in its own year (a window across the new year included); 29 February is
// a day of its own that belongs to the period holding 28 February. Fires outside the run's years
// or outside every period are ignored. Which fires are given is the caller's cause choice.
class FireDayBuilder
{
public:
    FireDayBuilder(int firstYear, int years, const PeriodDayTable& days, int periods);
    void Add(const FireRecord& fire);
    // The fire days: per period, the maxima over its days of the daily counts and sizes.
    FireDayTable Build() const;

private:
    int m_firstYear;
    int m_years;
    int m_periods;
    const PeriodDayTable& m_days;
    // The fires of each day of the years that had a fire.
    std::map<int, std::array<CFireDay, 366>> m_daysOfYear;
};
