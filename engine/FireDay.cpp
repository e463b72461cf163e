#include "engine/FireDay.h"

#include <algorithm>

int HumanCauseBit(int agencyId, int cause)
{
    int code = cause;
    if (agencyId != 1)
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
        default:
            code = 1;
            break;
        }
    }
    const int bit = code - 1;
    return bit >= 0 && bit < 31 ? bit : -1;
}

FireDayBuilder::FireDayBuilder(int firstYear, int years, const PeriodDayTable& days, int periods,
                               int humanCauseMask)
    : m_firstYear(firstYear), m_years(std::max(years, 0)), m_periods(std::max(periods, 0)),
      m_mask(humanCauseMask), m_days(days), m_lightning(static_cast<std::size_t>(m_years) * 366, 0),
      m_human(static_cast<std::size_t>(m_years) * 366, 0), m_sizes(m_years, m_periods)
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
    const std::size_t cell = static_cast<std::size_t>(y) * 366 + (d366 - 1);
    CFireDay& sizes = m_sizes.At(y, period);
    if (fire.statisticalCause == 1)
    {
        ++m_lightning[cell];
        sizes.lightningSize = std::max(sizes.lightningSize, fire.totalAcres);
        return;
    }
    const int bit = HumanCauseBit(fire.agencyId, fire.statisticalCause);
    if (bit >= 0 && (m_mask >> bit) & 1)
        ++m_human[cell];
    sizes.humanSize = std::max(sizes.humanSize, fire.totalAcres);
}

FireDayTable FireDayBuilder::Build() const
{
    FireDayTable table = m_sizes;
    for (int y = 0; y < m_years; ++y)
        for (int d = 1; d <= 366; ++d)
        {
            const int period = m_days.PeriodOfDay366(d);
            if (period < 0 || period >= m_periods)
                continue;
            const std::size_t cell = static_cast<std::size_t>(y) * 366 + (d - 1);
            CFireDay& fd = table.At(y, period);
            fd.lightningCount = std::max(fd.lightningCount, m_lightning[cell]);
            fd.humanCount = std::max(fd.humanCount, m_human[cell]);
        }
    return table;
}
