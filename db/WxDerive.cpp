#include "db/WxDerive.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace wxderive
{

int StepHours(double previous, double current)
{
    double diff = current - previous;
    diff += diff >= 0.0 ? kHalfSecond : -kHalfSecond;
    const double hours = std::trunc(diff * 24.0);
    // Invalid dates can lie anywhere on the scale; keep the count inside an int.
    return static_cast<int>(std::clamp(hours, -1.0e6, 1.0e6));
}

int DailyObsValue(const char* obsType, std::optional<long> hour, bool sowPresent, long regularHour)
{
    if (obsType == nullptr || obsType[0] == '\0')
        return 0;
    // A fixed-width column may come back padded with blanks.
    for (const char* rest = obsType + 1; *rest != '\0'; ++rest)
        if (*rest != ' ')
            return 0;
    const int type = std::toupper(static_cast<unsigned char>(obsType[0]));
    if (type == 'O')
        return 1;
    if (type == 'R' && hour && *hour == regularHour && sowPresent)
        return 1;
    return 0;
}

Summary24Walker::Result Summary24Walker::Next(const Row& row)
{
    const bool first = m_i == 0;
    int h = 1;
    if (first)
    {
        m_tmin = row.tmpMin.value_or(9999);
        m_tmax = row.tmpMax.value_or(kMissing);
        m_hmin = row.rhMin.value_or(9999);
        m_hmax = row.rhMax.value_or(kMissing);
        m_amt = 0.0;
        m_dur = 0;
        m_d0 = 0;
        m_a0 = 0.0;
    }
    else
    {
        // Out-of-order rows do not move the window: they count as the same hour.
        h = std::clamp(StepHours(m_prevDate, row.obsDate), 0, 24);
    }
    m_prevDate = row.obsDate;

    // 1. The window.
    if (first || h == 24)
    {
        m_T.fill(kMissing);
        m_H.fill(kMissing);
        m_P.fill(0.0);
        m_D.fill(0);
        m_U.fill(false);
        m_d0 = 0;
        m_a0 = 0.0;
    }
    else
    {
        m_d0 = m_D[0];
        m_a0 = m_A[0];
        for (int j = 0; j + h <= 23; ++j)
        {
            m_T[j] = m_T[j + h];
            m_H[j] = m_H[j + h];
            m_P[j] = m_P[j + h];
            m_U[j] = m_U[j + h];
            m_D[j] = m_D[j + h];
            m_A[j] = m_A[j + h];
        }
        for (int j = std::max(0, 24 - std::max(h, 1)); j <= 23; ++j)
        {
            m_T[j] = kMissing;
            m_H[j] = kMissing;
            m_P[j] = 0.0;
            m_U[j] = false;
            m_D[j] = 0;
        }
        m_amt = m_A[23];
    }

    // 2. The current hour.
    m_T[23] = row.temp.value_or(kMissing);
    m_H[23] = row.rh.value_or(kMissing);
    if (row.pptDur)
    {
        m_dur = *row.pptDur;
        m_D[23] = *row.pptDur;
        if (row.pptAmt)
        {
            m_amt = *row.pptAmt;
            m_A[23] = *row.pptAmt;
        }
    }
    else
    {
        m_dur = 0;
    }

    // 3. Rows and hours seen so far.
    const long n = h + m_i;

    // 4. Precipitation.
    double hourly = 0.0;
    // A row with neither its hour's rain nor the 24-hour totals to derive it from has a rain
    // that cannot be known: it stays missing, and so do the totals of the windows it is in.
    const bool unknown = !row.hourlyPrecip && (!m_rainFromTotals || !row.pptDur);
    m_U[23] = unknown;
    if (unknown)
        m_P[23] = 0.0;
    else if (!row.hourlyPrecip)
    {
        if (n >= 24 && m_dur > m_D[22])
        {
            hourly = m_amt - m_A[22];
            if (m_D[0] > m_d0)
                hourly += m_A[0] - m_a0;
            // A 24-hour total that falls (a reset gauge or a corrected total) yields no
            // negative precipitation.
            hourly = std::max(0.0, hourly);
        }
        m_P[23] = hourly;
    }
    else
    {
        m_P[23] = *row.hourlyPrecip;
        m_dur = 0;
        m_amt = 0.0;
        m_D[23] = 0;
        m_A[23] = 0.0;
        if (n >= 24)
        {
            double sum = 0.0;
            long wet = 0;
            for (double p : m_P)
            {
                sum += p;
                if (p > 0.0)
                    ++wet;
            }
            m_amt = sum;
            m_dur = wet;
        }
        m_D[23] = m_dur;
        m_A[23] = m_amt;
    }

    // 5. Starting extremes (the first row keeps those taken above).
    if (!first)
    {
        // A missing value of the hour starts neither extreme: the known hours give both.
        auto start = [n](const std::optional<long>& stored, long current, long none)
        {
            return (n < 24 && stored && *stored != kMissing) ? *stored
                   : current == kMissing                     ? none
                                                             : current;
        };
        m_tmin = start(row.tmpMin, m_T[23], 9999);
        m_tmax = start(row.tmpMax, m_T[23], kMissing);
        m_hmin = start(row.rhMin, m_H[23], 9999);
        m_hmax = start(row.rhMax, m_H[23], kMissing);
    }

    // 6. Extremes over the window.
    for (int j = 0; j < 24; ++j)
    {
        if (m_T[j] != kMissing)
        {
            m_tmin = std::min(m_tmin, m_T[j]);
            m_tmax = std::max(m_tmax, m_T[j]);
        }
        if (m_H[j] != kMissing)
        {
            m_hmin = std::min(m_hmin, m_H[j]);
            m_hmax = std::max(m_hmax, m_H[j]);
        }
    }

    // 7. What the row takes.
    Result result;
    result.write = !(h > 20 && row.firstType == 'O');
    if (result.write)
    {
        // Neither marker is a value: -9999 is a missing reading, 9999 the untouched starting
        // minimum of a first row without any temperature or humidity.
        auto value = [](long v) -> std::optional<long>
        {
            if (v == kMissing || v == 9999)
                return std::nullopt;
            return v;
        };
        result.tmpMin = value(m_tmin);
        result.tmpMax = value(m_tmax);
        result.rhMin = value(m_hmin);
        result.rhMax = value(m_hmax);
        if (!row.hourlyPrecip)
        {
            if (!unknown)
                result.hourlyPrecip = hourly;
        }
        else if (std::none_of(m_U.begin(), m_U.end(), [](bool u) { return u; }))
        {
            if (!row.pptAmt && n > 24)
                result.pptAmt = m_amt;
            if (!row.pptDur && n > 24)
                result.pptDur = m_dur;
        }
    }

    ++m_i;
    return result;
}

} // namespace wxderive
