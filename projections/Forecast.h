// The projected days of one projection, as the statistics graphs draw them: the daily values of
// each graphed variable and their means per period of the analysis they are drawn over.
#pragma once

#include "db/OleDateTime.h"
#include "engine/Variables.h"

#include <array>
#include <cstdint>
#include <vector>

class CClimAnalysis;

class CForecast
{
public:
    // m_nDays days, every date zero, and a value array of m_nDays zeros for each given id.
    void SetDates(int nDays, const std::vector<int>& ids);
    // The periods of the analysis that the projected days fall in, and per variable the mean of
    // the projected values of each such period. The projected line runs from the first projected
    // day's period forward: days in no period of the annual window, and days in a period before
    // the first one (a projection that runs past the end of the window into its start again),
    // are left out of the means.
    void SummarizeByPeriod(const CClimAnalysis& analysis);

    int m_nDays = 0;
    std::vector<COleDateTime> m_dates;                             // each at 14:00
    std::array<std::vector<double>, kVariableSlots> m_values;      // by variable id; empty: none
    std::array<std::vector<double>, kVariableSlots> m_periodMeans; // m_nPeriods per variable
    int m_nFirstPeriod = -1;
    int m_nPeriods = 0;
    int m_bFirstPeriodPartial = 0; // the day before the first projected day is in its period
    std::uint32_t m_lineColor = 0;
    int m_lineWidth = 1;
    int m_lineStyle = 0;
};
