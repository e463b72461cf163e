#include "engine/FireDay.h"

#include "db/Database.h"
#include "engine/SqlColumns.h"

#include <sqlite3.h>

#include <algorithm>

int HumanCauseBit(int agencyId, int cause)
{
    // Agencies 2 to 5 record DOI causes; every other agency records the ORVA codes of the mask.
    int code = cause;
    if (agencyId >= 2 && agencyId <= 5)
    {
        switch (cause)
        {
        case 2:
            code = 4;
            break;
        case 4:
            code = 5;
            break;
        case 5:
            code = 7;
            break;
        case 6:
            code = 2;
            break;
        case 7:
            code = 6;
            break;
        default: // 3 Smoking, 8 Children, 9 Miscellaneous: the same in both schemes
            break;
        }
    }
    const int bit = code - 1;
    return bit >= 0 && bit < 31 ? bit : -1;
}

FireDayBuilder::FireDayBuilder(int firstYear, int years, const PeriodDayTable& days, int periods,
                               int humanCauseMask, bool maskSizes)
    : m_firstYear(firstYear), m_years(std::max(years, 0)), m_periods(std::max(periods, 0)),
      m_mask(humanCauseMask), m_maskSizes(maskSizes), m_days(days), m_sizes(m_years, m_periods)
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
    YearCounts& counts = m_counts[y];
    CFireDay& sizes = m_sizes.At(y, period);
    if (fire.statisticalCause == 1)
    {
        ++counts.lightning[d366 - 1];
        sizes.lightningSize = std::max(sizes.lightningSize, fire.totalAcres);
        return;
    }
    const int bit = HumanCauseBit(fire.agencyId, fire.statisticalCause);
    const bool counted = bit >= 0 ? ((m_mask >> bit) & 1) != 0 : m_mask == kEveryHumanCause;
    if (counted)
        ++counts.human[d366 - 1];
    if (counted || !m_maskSizes)
        sizes.humanSize = std::max(sizes.humanSize, fire.totalAcres);
}

FireDayTable FireDayBuilder::Build() const
{
    FireDayTable table = m_sizes;
    for (const auto& [y, counts] : m_counts)
        for (int d = 1; d <= 366; ++d)
        {
            const int period = m_days.PeriodOfDay366(d);
            if (period < 0 || period >= m_periods)
                continue;
            CFireDay& fd = table.At(y, period);
            fd.lightningCount = std::max(fd.lightningCount, counts.lightning[d - 1]);
            fd.humanCount = std::max(fd.humanCount, counts.human[d - 1]);
        }
    return table;
}

CFireDay& FireDayTable::At(int yearIndex, int period)
{
    const auto it = std::lower_bound(m_rowYears.begin(), m_rowYears.end(), yearIndex);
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
    return clause;
}
