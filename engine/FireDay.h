// Fire days: per year and period, the largest number of lightning and of human-caused fires
// discovered on one day of the period, and the largest fire sizes.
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

struct CFireDay
{
    int lightningCount = 0;     // most lightning fires discovered on one day of the period
    int humanCount = 0;         // most fires of a masked human cause discovered on one day
    double lightningSize = 0.0; // largest lightning fire (acres)
    double humanSize = 0.0;     // largest non-lightning fire (acres), whatever its cause
                                // (of a masked cause only, where the fire pass is told so)
};

// The human-cause mask under which every non-lightning fire counts as human, those whose cause
// maps to no bit (none recorded, or a code beyond the mask) included: the fire analysis of All
// causes.
inline constexpr int kEveryHumanCause = 0x7FFFFFFF;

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

// The bit of the human-cause mask (ORVA codes: bit = code - 1) that a non-lightning cause sets.
// The DOI agencies 2 to 5 have their code translated first (2 to 4, 4 to 5, 5 to 7, 6 to 2, 7 to
// 6; other codes are the same in both schemes); every other agency records ORVA codes and uses
// its code directly. -1 when the code maps to no bit.
int HumanCauseBit(int agencyId, int statisticalCause);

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
// or outside every period are ignored.
class FireDayBuilder
{
public:
    // `maskSizes`: the largest human fire is that of the masked causes (the fire analysis, whose
    // large-fire days are those of the causes it counts); otherwise of every non-lightning fire.
    FireDayBuilder(int firstYear, int years, const PeriodDayTable& days, int periods,
                   int humanCauseMask, bool maskSizes = false);
    void Add(const FireRecord& fire);
    // The fire days: per period, the maxima over its days of the daily counts and sizes.
    FireDayTable Build() const;

private:
    int m_firstYear;
    int m_years;
    int m_periods;
    int m_mask;
    bool m_maskSizes;
    const PeriodDayTable& m_days;
    // Daily counts of lightning and of masked human fires, for the years that had a fire.
    struct YearCounts
    {
        std::array<int, 366> lightning{};
        std::array<int, 366> human{};
    };
    std::map<int, YearCounts> m_counts;
    FireDayTable m_sizes; // the largest sizes per year and period
};
