/*
 * Turns the daily values of a projection into one mean per analysis period. SetDates comes first
 * and sizes the arrays; the dates and values are filled in next, and SummarizeByPeriod then reads
 * them. An empty vector marks a variable without values, in the daily values and in the means
 * alike.
 */
#include "projections/Forecast.h"

#include "engine/ClimAnalysis.h"
#include "engine/StatAccumulator.h"

void CForecast::SetDates(int nDays, const std::vector<int>& ids)
{
    m_nDays = nDays > 0 ? nDays : 0;
    m_dates.assign(static_cast<std::size_t>(m_nDays), COleDateTime());
    // Emptied for each variable, so that ids from an earlier call do not keep values of another
    // length.
    for (auto& v : m_values)
        v.clear();
    for (auto& v : m_periodMeans)
        v.clear();
    for (int id : ids)
        if (id >= 0 && id < kVariableSlots)
            m_values[static_cast<std::size_t>(id)].assign(static_cast<std::size_t>(m_nDays), 0.0);
}

void CForecast::SummarizeByPeriod(const CClimAnalysis& analysis)
{
    // Reset before the early returns, which then leave a summary without periods instead of the
    // previous one.
    m_nFirstPeriod = -1;
    m_nPeriods = 0;
    m_bFirstPeriodPartial = 0;
    for (auto& v : m_periodMeans)
        v.clear();
    const int days = std::min<int>(m_nDays, static_cast<int>(m_dates.size()));
    if (days <= 0)
        return;

    // The period of each day; the line starts at the first day that has one.
    std::vector<int> period(static_cast<std::size_t>(days), -1);
    int last = -1;
    for (int d = 0; d < days; ++d)
    {
        const int p = analysis.GetPeriodIndex(m_dates[static_cast<std::size_t>(d)]);
        if (p < 0)
            continue;
        if (m_nFirstPeriod < 0)
            m_nFirstPeriod = p;
        if (p < m_nFirstPeriod)
            continue; // before the line's start
        period[static_cast<std::size_t>(d)] = p;
        last = std::max(last, p);
    }
    if (m_nFirstPeriod < 0)
        return;
    // Days in periods 10, 10, none, 12 give a first period of 10 and a count of 3; period 11 has
    // its place although no day falls in it.
    m_nPeriods = last - m_nFirstPeriod + 1;

    for (int id : analysis.SelectedIds())
    {
        if (id < 0 || id >= kVariableSlots)
            continue;
        const std::vector<double>& values = m_values[static_cast<std::size_t>(id)];
        if (values.size() < static_cast<std::size_t>(days))
            continue; // no projected values of this variable
        std::vector<CStatAccumulator> collectors(static_cast<std::size_t>(m_nPeriods));
        for (int d = 0; d < days; ++d)
        {
            const int p = period[static_cast<std::size_t>(d)];
            if (p >= 0)
                collectors[static_cast<std::size_t>(p - m_nFirstPeriod)].Add(
                    values[static_cast<std::size_t>(d)]);
        }
        std::vector<double>& means = m_periodMeans[static_cast<std::size_t>(id)];
        means.assign(static_cast<std::size_t>(m_nPeriods), 0.0);
        for (int k = 0; k < m_nPeriods; ++k)
        {
            const CStatAccumulator& c = collectors[static_cast<std::size_t>(k)];
            // A period inside the span without a projected day gets 0.0, which also avoids a
            // division by zero.
            means[static_cast<std::size_t>(k)] = c.GetCount() > 0 ? c.GetSum() / c.GetCount() : 0.0;
        }
    }
    const COleDateTime dayBefore = m_dates.front() - COleDateTimeSpan(1.0);
    // If the first projected day is the third day of its period, the day before is in that period
    // too and the flag is 1; if it opens the period, the flag is 0.
    m_bFirstPeriodPartial = analysis.GetPeriodIndex(dayBefore) == m_nFirstPeriod ? 1 : 0;
}
