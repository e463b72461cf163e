/*
 * Turns single fire records into per-period maxima and writes the SQL condition that picks a
 * station's or SIG's fires. FireDayBuilder first adds up the fires of each calendar day, and Build
 * then folds those days into the cells of a FireDayTable. The two stages must stay apart, because
 * a daily count is complete only once the last record has been added. The table stores rows only
 * for years with a fire and answers reads of other cells with an empty day.
 */
#include "engine/FireDay.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "engine/SqlColumns.h"

#include <sqlite3.h>

#include <algorithm>

void CFireDay::Add(long statisticalCause, double acres)
{
    switch (filters::CauseKindOf(statisticalCause))
    {
    case filters::FireCauseKind::Lightning:
        ++lightningCount;
        lightningSize = std::max(lightningSize, acres);
        break;
    case filters::FireCauseKind::Human:
        ++humanCount;
        humanSize = std::max(humanSize, acres);
        break;
    case filters::FireCauseKind::Unknown:
        ++unknownCount;
        unknownSize = std::max(unknownSize, acres);
        break;
    }
}

int CFireDay::Count(int causeChoice) const
{
    if (causeChoice == 1)
        return lightningCount;
    if (causeChoice == 2)
        return humanCount;
    return lightningCount + humanCount + unknownCount;
}

bool CFireDay::HasFireOf(int causeChoice, double acres) const
{
    if (causeChoice == 1)
        return lightningSize >= acres;
    if (causeChoice == 2)
        return humanSize >= acres;
    return lightningSize >= acres || humanSize >= acres || unknownSize >= acres;
}

// Each field is maximised on its own, so a cell can mix days: 3 lightning fires on one day and 2
// human fires on another give 3 and 2, and Count(0) then returns 5.
void CFireDay::KeepMaxima(const CFireDay& other)
{
    lightningCount = std::max(lightningCount, other.lightningCount);
    humanCount = std::max(humanCount, other.humanCount);
    unknownCount = std::max(unknownCount, other.unknownCount);
    lightningSize = std::max(lightningSize, other.lightningSize);
    humanSize = std::max(humanSize, other.humanSize);
    unknownSize = std::max(unknownSize, other.unknownSize);
}

FireDayBuilder::FireDayBuilder(int firstYear, int years, const PeriodDayTable& days, int periods)
    : m_firstYear(firstYear), m_years(std::max(years, 0)), m_periods(std::max(periods, 0)),
      m_days(days)
{
}

void FireDayBuilder::Add(const FireRecord& fire)
{
    const int y = fire.year - m_firstYear;
    if (y < 0 || y >= m_years)
        return;
    const int d366 = clim::DayOfYear366(fire.year, fire.month, fire.day);
    const int period = m_days.PeriodOfDay366(d366);
    if (period < 0 || period >= m_periods)
        return;
    // The first fire of a year creates its 366 empty days; day 1 is stored at index 0.
    m_daysOfYear[y][d366 - 1].Add(fire.statisticalCause, fire.totalAcres);
}

FireDayTable FireDayBuilder::Build() const
{
    FireDayTable table(m_years, m_periods);
    for (const auto& [y, days] : m_daysOfYear)
        for (int d = 1; d <= 366; ++d)
        {
            if (days[d - 1].Empty())
                continue;
            const int period = m_days.PeriodOfDay366(d);
            if (period < 0 || period >= m_periods)
                continue;
            // Years come out of the map in ascending order, so each new row lands at the end of
            // the table and no stored cells move.
            table.At(y, period).KeepMaxima(days[d - 1]);
        }
    return table;
}

CFireDay& FireDayTable::At(int yearIndex, int period)
{
    const auto it = std::lower_bound(m_rowYears.begin(), m_rowYears.end(), yearIndex);
    // Taken before the inserts, which invalidate the iterator. With rows for years 2 and 5 and 10
    // periods, year 4 gets row 1, its cells start at 10 and year 5 moves to 20. References
    // returned earlier do not survive such an insert.
    const std::size_t row = static_cast<std::size_t>(it - m_rowYears.begin());
    if (it == m_rowYears.end() || *it != yearIndex)
    {
        m_rowYears.insert(it, yearIndex);
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(row * m_periods), m_periods,
                      CFireDay{});
    }
    return m_rows[row * m_periods + period];
}

const CFireDay& FireDayTable::At(int yearIndex, int period) const
{
    static const CFireDay none;
    const auto it = std::lower_bound(m_rowYears.begin(), m_rowYears.end(), yearIndex);
    if (it == m_rowYears.end() || *it != yearIndex || period < 0 || period >= m_periods)
        return none;
    return m_rows[static_cast<std::size_t>(it - m_rowYears.begin()) * m_periods + period];
}

std::string FireAssociationClause(CDatabase& db, const std::string& key)
{
    using sqlcol::OptLong;
    // The ids are numbers read from the table, so the clause holds no outside text.
    std::string clause;
    CStatement s = db.Prepare("SELECT [RegionID],[UnitID],[SubunitID] FROM "
                              "[cvrFireAssociations] WHERE RTRIM([SIG/Station]) = ?1");
    s.Bind(1, key);
    while (s.Step())
    {
        const auto region = OptLong(s.get(), 0);
        const auto unit = OptLong(s.get(), 1);
        const auto subunit = OptLong(s.get(), 2);
        std::string term;
        // The narrowest id present decides alone; a row with none of the three adds no term.
        if (subunit)
            term = "[SubunitID] = " + std::to_string(*subunit);
        else if (unit)
            term = "[UnitID] = " + std::to_string(*unit);
        else if (region)
            term = "[RegionID] = " + std::to_string(*region);
        else
            continue;
        clause += (clause.empty() ? "" : " or ") + term;
    }
    // The terms are not enclosed in parentheses, so a caller joining them with "and" must add its
    // own.
    return clause;
}
