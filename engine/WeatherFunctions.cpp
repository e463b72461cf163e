#include "engine/WeatherFunctions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace
{

// Days from 1 January of year 0 (proleptic Gregorian) to the given date, after H. Hinnant's
// "days_from_civil"; used only for offsets within one calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe);
}

void CivilFromDays(long long z, int& y, int& m, int& d)
{
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year))
        return 29;
    return days[month - 1];
}

} // namespace

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DayOfYear366(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return -1;
    static const int before[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    // The table is that of a leap year, which is the 366-day calendar itself.
    return before[month - 1] + day;
}

int DayOfYear366(const COleDateTime& date)
{
    if (!date.IsValid())
        return -1;
    return DayOfYear366(date.GetYear(), date.GetMonth(), date.GetDay());
}

COleDateTime DateFromDayOfYear366(int year, int offset)
{
    int y = 0, m = 0, d = 0;
    COleDateTime result;
    if (!DateFromDayOfYear366(year, offset, y, m, d) || result.SetDate(y, m, d) != 0)
        result.SetStatus(COleDateTime::invalid);
    return result;
}

bool DateFromDayOfYear366(int year, int offset, int& outYear, int& outMonth, int& outDay)
{
    outYear = outMonth = outDay = -1;
    if (offset > 3615897 || offset < -3615897)
        return false;
    if (!IsLeapYear(year) && offset >= 60)
        --offset;
    const long long days = DaysFromCivil(year, 1, 1) + offset;
    int y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    if (y < 100 || y > 9999)
        return false;
    outYear = y;
    outMonth = m;
    outDay = d;
    return true;
}

// MonthFromName is defined once, with the working-set filters of the database layer
// (db/Filters.cpp), which need it below the engine.

double DewPoint(int relativeHumidity, double temperature)
{
    const double t = std::min(temperature, 140.0);
    const double es = std::exp(15.675 - 7482.6 / (t + 398.36));
    const double h = static_cast<int>(std::max(relativeHumidity, 5)) / 100.0;
    return -398.36 - 7482.6 / (std::log(es * h) - 15.675);
}

double SatVaporPressure(double temperature)
{
    const double tc = (temperature - 32.0) / 1.8;
    return 610.7 * std::exp(17.38 * tc / (tc + 239.0));
}

double VpdFromRH(double relativeHumidity, double temperature)
{
    const double es = SatVaporPressure(temperature);
    return std::max(0.0, es - relativeHumidity / 100.0 * es);
}

double VpdFromDewPoint(double dewPoint, double temperature)
{
    return std::max(0.0, SatVaporPressure(temperature) - SatVaporPressure(dewPoint));
}

double DayLength(double latitude, int dayOfYear)
{
    const double lat = std::clamp(latitude * 0.01745329, -1.5707, 1.5707);
    const double declination = -0.4092797 * std::cos(0.017214 * (dayOfYear + 10.25));
    const double c = std::clamp(-std::tan(lat) * std::tan(declination), -1.0, 1.0);
    // 13750.9871 s per radian of hour angle = 86400 / (2 pi).
    return 2.0 * std::acos(c) * 13750.9871;
}

double RoundHalfUp(double x)
{
    const double f = std::floor(x);
    return x - f < 0.5 ? f : std::ceil(x);
}

double FahrenheitToKelvin(double fahrenheit)
{
    return (fahrenheit - 32.0) / 1.8 + 273.16;
}

double SatVaporPressureMb(double kelvin)
{
    if (kelvin == 35.86)
        return 0.0;
    return std::exp((17.27 * kelvin - 4717.31) / (kelvin - 35.86) + 1.81);
}

namespace
{
int FloorHalfUp(double rh)
{
    // Far outside any humidity (a dew point far above the temperature): kept within int.
    if (std::isnan(rh))
        return 0;
    rh = std::clamp(rh, -1.0e9, 1.0e9);
    const double f = std::floor(rh);
    return static_cast<int>(rh - f >= 0.5 ? f + 1.0 : f);
}
} // namespace

int RHFromWetBulb(double dryKelvin, double wetKelvin, double pressureMb)
{
    // Psychrometric depression at the station pressure.
    const double depression =
        0.00066 * pressureMb * (1.0 + 0.00115 * (wetKelvin - 273.16)) * (dryKelvin - wetKelvin);
    const double esDry = SatVaporPressureMb(dryKelvin);
    double rh = esDry > 0.0 ? 100.0 * (SatVaporPressureMb(wetKelvin) - depression) / esDry : 1.0;
    if (!(rh <= 100.0))
        rh = rh > 100.0 ? 100.0 : 1.0;
    if (rh < 1.0)
        rh = 1.0;
    return FloorHalfUp(rh);
}

int RHFromDewPoint(double temperature, double dewPoint)
{
    // Saturation vapour pressure in inches of mercury.
    auto e = [](double x) { return std::exp(15.674 - 7482.6 / (x + 398.36)); };
    return FloorHalfUp(100.0 * e(dewPoint) / e(temperature));
}

std::filesystem::path MakeTempReportPath(const std::filesystem::path& folder)
{
    for (int i = 0; i <= 99999; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "CVR%05d.txt", i);
        std::filesystem::path candidate = folder / name;
        // Taken by anything of that name, a link to nothing included.
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)) &&
            (!ec || ec == std::errc::no_such_file_or_directory))
            return candidate;
    }
    return {};
}
