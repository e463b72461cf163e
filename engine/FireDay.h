// Fire days: per year and period, the largest number of lightning and of human-caused fires
// discovered on one day of the period, and the largest fire sizes.
#pragma once

#include "engine/PeriodBin.h"

#include <algorithm>
#include <vector>

struct CFireDay
{
    int lightningCount = 0;     // most lightning fires discovered on one day of the period
    int humanCount = 0;         // most fires of a masked human cause discovered on one day
    double lightningSize = 0.0; // largest lightning fire (acres)
    double humanSize = 0.0;     // largest non-lightning fire (acres), whatever its cause
};

// One fire record as the fire pass reads it.
struct FireRecord
{
    int year = 0;
    int month = 0;
    int day = 0;
    int agencyId = 0;
    int statisticalCause = 0; // 1 = lightning
    double totalAcres = 0.0;
};

// The bit of the human-cause mask that a non-lightning cause sets: agency 1 uses its cause code
// directly, every other agency's code is translated first (2 to 4, 4 to 5, 5 to 7, 6 to 2, 7 to
// 6, any other code to 1). -1 when the code maps to no bit.
int HumanCauseBit(int agencyId, int statisticalCause);

// The per-year fire-day arrays of a run: years x periods cells.
class FireDayTable
{
public:
    FireDayTable() = default;
    FireDayTable(int years, int periods)
        : m_years(years), m_periods(periods),
          m_cells(static_cast<std::size_t>(std::max(years, 0)) * std::max(periods, 0))
    {
    }

    int Years() const { return m_years; }
    int Periods() const { return m_periods; }
    bool Empty() const { return m_cells.empty(); }
    CFireDay& At(int yearIndex, int period) { return m_cells[Index(yearIndex, period)]; }
    const CFireDay& At(int yearIndex, int period) const
    {
        return m_cells[Index(yearIndex, period)];
    }
    void Clear()
    {
        m_cells.clear();
        m_years = 0;
        m_periods = 0;
    }

private:
    std::size_t Index(int y, int p) const { return static_cast<std::size_t>(y) * m_periods + p; }
    int m_years = 0;
    int m_periods = 0;
    std::vector<CFireDay> m_cells;
};

// Builds the fire days of a run from its fire records, in any order. Every fire is counted on
// its own calendar day in its own year (a window across the new year included); 29 February is
// a day of its own that belongs to the period holding 28 February. Fires outside the run's years
// or outside every period are ignored.
class FireDayBuilder
{
public:
    FireDayBuilder(int firstYear, int years, const PeriodDayTable& days, int periods,
                   int humanCauseMask);
    void Add(const FireRecord& fire);
    // The fire days: per period, the maxima over its days of the daily counts and sizes.
    FireDayTable Build() const;

private:
    int m_firstYear;
    int m_years;
    int m_periods;
    int m_mask;
    const PeriodDayTable& m_days;
    std::vector<int> m_lightning; // years x 366 daily counts
    std::vector<int> m_human;
    FireDayTable m_sizes; // the largest sizes per year and period
};
