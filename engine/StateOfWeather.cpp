#include "engine/StateOfWeather.h"

#include "engine/WeatherFunctions.h"

#include <cmath>

namespace
{
constexpr double kRadPerDegree = 0.017453293;
}

double ClearSkyRadiation(int dayOfYear, int hour, int minute, double latitude)
{
    const double t = hour + minute / 60.0;
    const double D = dayOfYear + t / 24.0;
    // Solar declination, a sine of the year through the spring equinox near day 80.
    const double sinTilt = std::sin(23.5 * kRadPerDegree);
    const double delta =
        D > 80.0 ? std::asin(sinTilt * std::sin(0.986301 * kRadPerDegree * (D - 80.0)))
                 : std::asin(sinTilt * std::sin(0.986301 * kRadPerDegree * (D + 285.0)));
    // Day angle (360 degrees / 365 days).
    const double gamma = D * 0.9863013698630136 * kRadPerDegree;
    // Hour angle: 15 degrees per hour from solar noon.
    const double h = (t - 12.0) * 15.0 * kRadPerDegree;
    const double phi = latitude * kRadPerDegree;
    const double cosZ =
        std::cos(h) * std::cos(phi) * std::cos(delta) + std::sin(phi) * std::sin(delta);
    // Eccentricity correction of the earth's orbit (Spencer 1971).
    const double E = 1.00011 + 0.034221 * std::cos(gamma) + 0.00128 * std::sin(gamma) +
                     0.000719 * std::cos(2.0 * gamma) + 0.000077 * std::sin(2.0 * gamma);
    // 1370 W/m2: the solar constant.
    return 1370.0 * E * cosZ;
}

double ClearSkyRadiation(const COleDateTime& when, double latitude)
{
    if (!when.IsValid())
        return 0.0;
    return ClearSkyRadiation(when.GetDayOfYear(), when.GetHour(), when.GetMinute(), latitude);
}

SowThresholds DefaultSowThresholds(int climateClass)
{
    SowThresholds t; // 85 / 75 / 50 for every class
    switch (climateClass)
    {
    case 1:
        t.HR1_Drizzle = 0.10, t.HR1_Rain = 0.15, t.HR1_Showers = 0.50;
        t.HR3_DUR_WetFlag = 2, t.HR3_AMT_WetFlag = 0.75;
        t.HR24_DUR_WetFlag = 8, t.HR24_AMT_WetFlag = 2.0;
        break;
    case 2:
        t.HR1_Drizzle = 0.10, t.HR1_Rain = 0.15, t.HR1_Showers = 0.50;
        t.HR3_DUR_WetFlag = 2, t.HR3_AMT_WetFlag = 0.75;
        t.HR24_DUR_WetFlag = 10, t.HR24_AMT_WetFlag = 1.5;
        break;
    case 4:
        t.HR1_Drizzle = 0.05, t.HR1_Rain = 0.10, t.HR1_Showers = 0.25;
        t.HR3_DUR_WetFlag = 3, t.HR3_AMT_WetFlag = 0.4;
        t.HR24_DUR_WetFlag = 12, t.HR24_AMT_WetFlag = 0.75;
        break;
    default:
        t.HR1_Drizzle = 0.05, t.HR1_Rain = 0.10, t.HR1_Showers = 0.25;
        t.HR3_DUR_WetFlag = 3, t.HR3_AMT_WetFlag = 0.5;
        t.HR24_DUR_WetFlag = 12, t.HR24_AMT_WetFlag = 1.0;
        break;
    }
    return t;
}

int SelectByUsage(int usage, std::optional<int> observed, std::optional<int> calculated)
{
    switch (usage)
    {
    case 1:
        return calculated.value_or(0);
    case 2:
        return observed.value_or(0);
    default:
        if (observed)
            return *observed;
        return calculated.value_or(0);
    }
}

int SowPrecipWindow::Count() const
{
    int n = 0;
    for (double v : values)
        n += v > 0.0 ? 1 : 0;
    return n;
}

double SowPrecipWindow::Sum() const
{
    double s = 0.0;
    for (double v : values)
        if (v > 0.0)
            s += v;
    return s;
}

void SowPrecipWindow::Push(double hourlyPrecip)
{
    values[2] = values[1];
    values[1] = values[0];
    values[0] = hourlyPrecip;
}

namespace
{
// Cloud cover from the percentage of clear-sky radiation; below the broken-cloud limit the
// humidity rule tells fog (4) from overcast (3).
int CloudCode(double percent, const SowThresholds& t, bool foggy)
{
    if (percent >= t.PCNT_Clear)
        return 0;
    if (percent >= t.PCNT_Scattered)
        return 1;
    if (percent >= t.PCNT_Broken)
        return 2;
    return foggy ? 4 : 3;
}
} // namespace

SowEstimate EstimateSow(const SowDay& d, const SowPrecipWindow& window, const SowThresholds& t)
{
    const int N3 = window.Count();
    const double S3 = window.Sum();
    const double H = d.hourlyPrecip;
    const bool wet24 = d.pptDur > t.HR24_DUR_WetFlag || d.pptAmt > t.HR24_AMT_WetFlag;
    const bool wet3 = N3 > t.HR3_DUR_WetFlag || S3 > t.HR3_AMT_WetFlag;
    // Without precipitation: low radiation alone means overcast.
    auto dryCode = [&]
    { return d.solarRadiation < 25 ? 3 : CloudCode(d.percentClear, t, d.rh > 95.0); };

    SowEstimate e;
    if (d.pptAmt <= 0.0)
    {
        // Case A: no precipitation in the day.
        e.sow = dryCode();
        e.wetFlag = 0;
    }
    else if (S3 <= 0.0)
    {
        // Case B: precipitation in the day but none in the three hours before.
        e.sow = CloudCode(d.percentClear, t, d.rh >= 95.0);
        e.wetFlag = wet24 ? 1 : 0;
    }
    else if (H <= 0.0)
    {
        // Case C: it rained in the three hours before but not in the record's hour.
        e.sow = CloudCode(d.percentClear, t, d.rh >= 95.0);
        e.wetFlag = wet3 ? 1 : 0;
    }
    else
    {
        // Case D: precipitation in the record's hour.
        int code = H <= t.HR1_Drizzle ? dryCode() : 3;
        if (H > t.HR1_Drizzle && H <= t.HR1_Rain)
            code = 6;
        if (H > t.HR1_Rain && H <= t.HR1_Showers)
            code = 8;
        if (H > t.HR1_Showers)
            code = 9;
        if (d.temp <= 32.0 && H > t.HR1_Drizzle)
            code = 7;
        e.sow = code;
        e.wetFlag = (code == 6 || code == 7 || wet24 || wet3) ? 1 : 0;
    }
    return e;
}

long RecalcSowRecords(std::vector<SowRecord>& records, double latitude, const SowThresholds& t)
{
    long count = 0;
    SowPrecipWindow window;
    for (SowRecord& r : records)
    {
        if (r.obsType == "O" && r.dateValid)
        {
            const int doy = DayOfYear366(r.year, r.month, r.day) -
                            ((!IsLeapYear(r.year) && r.month > 2) ? 1 : 0);
            const double R = ClearSkyRadiation(doy, r.hour, r.minute, latitude);
            if (R > 0.0 && r.solarRadiation)
            {
                SowDay d;
                d.solarRadiation = *r.solarRadiation;
                d.percentClear = *r.solarRadiation / R * 100.0;
                d.pptAmt = r.pptAmt;
                d.pptDur = r.pptDur;
                d.hourlyPrecip = r.hourlyPrecip;
                d.rh = r.rh;
                d.temp = r.temp;
                const SowEstimate e = EstimateSow(d, window, t);
                r.srSow = e.sow;
                r.srWetFlag = e.wetFlag;
                ++count;
            }
        }
        window.Push(r.hourlyPrecip);
    }
    return count;
}
