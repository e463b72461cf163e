#include "engine/LFIEngine.h"

#include "engine/WeatherFunctions.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace
{

constexpr double kHalfSecond = 5.787037037037037e-6; // days

// Calendar year of a day count from 30 December 1899.
int YearOfDayCount(double date)
{
    using namespace std::chrono;
    const auto day =
        sys_days{year{1899} / December / 30} + days{static_cast<long>(std::floor(date))};
    return static_cast<int>(year_month_day{day}.year());
}

} // namespace

std::string ValidateLFIMaxGSI(double maxGSI)
{
    if (!(maxGSI > 0.0))
        return "Error: Max GSI (for scaling) must be > 0.0";
    return {};
}

CLFIengine::CLFIengine(const LFIParameters& parameters, int kind, int annualHerb)
    : m_params(parameters), m_bAnnualHerb(annualHerb != 0 ? 1 : 0)
{
    Setup(kind);
}

void CLFIengine::Setup(int kind)
{
    const LFIParameters& p = m_params;
    switch (kind)
    {
    case Herbaceous:
        m_nDaysAvg = p.HerbDaysAvg;
        m_bUseVPDAvg = p.HerbUseVPDAvg;
        m_dTMinMin = p.HerbTMinMin;
        m_dTMinMax = p.HerbTMinMax;
        m_dVPDMin = p.HerbVPDMin;
        m_dVPDMax = p.HerbVPDMax;
        m_dDaylenMin = p.HerbDaylenMin;
        m_dDaylenMax = p.HerbDaylenMax;
        break;
    case Woody:
        m_nDaysAvg = p.WoodyDaysAvg;
        m_bUseVPDAvg = p.WoodyUseVPDAvg;
        m_dTMinMin = p.WoodyTMinMin;
        m_dTMinMax = p.WoodyTMinMax;
        m_dVPDMin = p.WoodyVPDMin;
        m_dVPDMax = p.WoodyVPDMax;
        m_dDaylenMin = p.WoodyDaylenMin;
        m_dDaylenMax = p.WoodyDaylenMax;
        break;
    default:
        m_nDaysAvg = p.LFIdaysAvg;
        m_bUseVPDAvg = p.UseVPDAvg;
        m_dTMinMin = p.TMinMin;
        m_dTMinMax = p.TMinMax;
        m_dVPDMin = p.VPDMin;
        m_dVPDMax = p.VPDMax;
        m_dDaylenMin = p.DaylenMin;
        m_dDaylenMax = p.DaylenMax;
        break;
    }
    m_nDaysAvg = std::max(1, m_nDaysAvg);
    if (m_params.HerbGreenup == 1.0)
        m_params.HerbGreenup = 0.9999;
    if (m_params.WoodyGreenup == 1.0)
        m_params.WoodyGreenup = 0.9999;
    // Lines through (green-up, Min) and (1, Max).
    m_dHerbSlope = (m_params.HerbMax - m_params.HerbMin) / (1.0 - m_params.HerbGreenup);
    m_dHerbIntercept = m_params.HerbMax - m_dHerbSlope;
    m_dWoodySlope = (m_params.WoodyMax - m_params.WoodyMin) / (1.0 - m_params.WoodyGreenup);
    m_dWoodyIntercept = m_params.WoodyMax - m_dWoodySlope;

    m_window.assign(static_cast<size_t>(m_nDaysAvg), -1.0);
    m_bLastDateValid = false;
    m_bGreenupReached = 0;
    m_b120Reached = 0;
    m_bGreenPhase = 0;
    m_dYesterdayHerb = -1.0;
}

double CLFIengine::Ramp(double x, double lo, double hi)
{
    if (lo == hi)
        return 0.0;
    if (x < lo)
        return 0.0;
    if (x > hi)
        return 1.0;
    return (x - lo) / (hi - lo);
}

double CLFIengine::ReverseRamp(double x, double lo, double hi)
{
    if (lo == hi)
        return 0.0;
    if (x < lo)
        return 1.0;
    if (x > hi)
        return 0.0;
    return 1.0 - (x - lo) / (hi - lo);
}

double CLFIengine::CalcGSIMaxVPD(double humidity, double maxTemp, double minTemp, double latitude,
                                 int dayOfYear) const
{
    // Jolly et al. (2005), Eq. 1: minimum-temperature index.
    const double iTmin = Ramp((minTemp - 32.0) * 5.0 / 9.0, m_dTMinMin, m_dTMinMax);
    // VPD at the maximum temperature and the given (minimum) humidity.
    const double es = SatVaporPressure(maxTemp);
    const double vpd = std::max(0.0, es - es * std::max(humidity, 5.0) / 100.0);
    // Eq. 2: VPD index.
    const double iVpd = ReverseRamp(vpd, m_dVPDMin, m_dVPDMax);
    // Eq. 3: photoperiod index.
    const double iPhoto = Ramp(DayLength(latitude, dayOfYear), m_dDaylenMin, m_dDaylenMax);
    // Eq. 4: GSI as the product, scaled 0..100.
    return 100.0 * iTmin * iVpd * iPhoto;
}

double CLFIengine::CalcGSIAvgVPD(double humidity, double temperature, double maxTemp,
                                 double minTemp, double latitude, int dayOfYear) const
{
    const double iTmin = Ramp((minTemp - 32.0) * 5.0 / 9.0, m_dTMinMin, m_dTMinMax);
    // VPD of the average day: the mean temperature against the dew point of the observation.
    const double dewPoint = DewPoint(static_cast<int>(humidity), temperature);
    const double mean = (maxTemp + minTemp) * 0.5;
    const double vpd = std::max(0.0, SatVaporPressure(mean) - SatVaporPressure(dewPoint));
    const double iVpd = ReverseRamp(vpd, m_dVPDMin, m_dVPDMax);
    const double iPhoto = Ramp(DayLength(latitude, dayOfYear), m_dDaylenMin, m_dDaylenMax);
    return 100.0 * iTmin * iVpd * iPhoto;
}

void CLFIengine::AddDay(double date, double gsi)
{
    if (!m_bLastDateValid)
    {
        std::fill(m_window.begin(), m_window.end(), -1.0);
    }
    else
    {
        const double diff = date - m_dLastDate;
        const long long n =
            static_cast<long long>(std::trunc(diff + (diff < 0 ? -kHalfSecond : kHalfSecond)));
        if (n > 30 || n < 0)
        {
            // A long gap empties the window; so does a day before the last one, whose place in
            // the window does not exist.
            std::fill(m_window.begin(), m_window.end(), -1.0);
        }
        else if (n > 0)
        {
            const size_t shift = static_cast<size_t>(n);
            const size_t len = m_window.size();
            for (size_t i = len; i-- > 0;)
                m_window[i] = i >= shift ? m_window[i - shift] : -1.0;
        }
        // A new calendar year starts the herbaceous cycle again.
        if (YearOfDayCount(date) != YearOfDayCount(m_dLastDate))
        {
            m_bGreenupReached = 0;
            m_b120Reached = 0;
            m_bGreenPhase = 1;
        }
    }
    m_window[0] = gsi;
    m_dLastDate = date;
    m_bLastDateValid = true;
}

void CLFIengine::AddDay(const COleDateTime& date, double gsi)
{
    if (date.IsValid())
        AddDay(date.m_dt, gsi);
}

double CLFIengine::GetWindowAverage() const
{
    double sum = 0.0;
    int count = 0;
    for (double v : m_window)
    {
        if (v >= 0.0)
        {
            sum += v;
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

namespace
{
// The fraction of full green. A non-positive maximum GSI (which the options sheet refuses) would
// divide by zero; it is read as "any GSI is full green", the limit of the formula.
double GreenFraction(double average, double maxGSI)
{
    if (!(maxGSI > 0.0))
        return average > 0.0 ? 1.0 : 0.0;
    return std::clamp(average / 100.0 / maxGSI, 0.0, 1.0);
}
} // namespace

double CLFIengine::GetHerbMoisture()
{
    const double f = GreenFraction(GetWindowAverage(), m_params.HerbMaxGSI);
    double moisture = m_params.HerbMin;
    if (f >= m_params.HerbGreenup)
    {
        moisture = m_dHerbSlope * f + m_dHerbIntercept;
        if (!m_bGreenupReached)
        {
            m_bGreenupReached = 1;
            m_bGreenPhase = 1;
        }
    }
    // Once cured, herbs do not green up again this year.
    if (!m_bGreenPhase && m_dYesterdayHerb >= 0.0)
        moisture = std::min(moisture, m_dYesterdayHerb);
    if (m_b120Reached && moisture < 120.0 && m_bAnnualHerb)
        m_bGreenPhase = 0;
    if (moisture >= 120.0)
        m_b120Reached = 1;
    m_dYesterdayHerb = moisture;
    return moisture;
}

double CLFIengine::GetWoodyMoisture() const
{
    const double f = GreenFraction(GetWindowAverage(), m_params.WoodyMaxGSI);
    if (f < m_params.WoodyGreenup)
        return m_params.WoodyMin;
    return m_dWoodySlope * f + m_dWoodyIntercept;
}
