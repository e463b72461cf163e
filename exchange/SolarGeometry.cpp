#include "exchange/SolarGeometry.h"

#include <cmath>

namespace solar
{

namespace
{
constexpr double kTwoPi = 6.283185307;
constexpr double kDegreesPerRadian = 57.29577951308231;

double Sin(double degrees)
{
    return std::sin(degrees * kRadiansPerDegree);
}
double Cos(double degrees)
{
    return std::cos(degrees * kRadiansPerDegree);
}
// asin of a value that rounding may have pushed just past +-1.
double Asin(double x)
{
    return std::asin(x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x)) * kDegreesPerRadian;
}
} // namespace

long MillisecondsOfDay(int hour, int minute)
{
    return (60L * hour + minute) * 60000L;
}

double DayFraction(int hour, int minute)
{
    return static_cast<double>(MillisecondsOfDay(hour, minute)) / 86400000.0;
}

double FracPart(double x)
{
    double f = x - std::trunc(x);
    if (f < 0.0)
        f += 1.0;
    return f;
}

// Meeus ch. 7: the calendar date before any month shift decides the Gregorian correction.
double JulianDay(int year, int month, int day, int hour, int minute)
{
    const long dateNumber = year * 10000L + month * 100L + day;
    if (month <= 2)
    {
        year -= 1;
        month += 12;
    }
    long b = 0;
    if (dateNumber >= 15821015L)
    {
        const long a = year / 100;
        b = 2 - a + a / 4;
    }
    return std::trunc(365.25 * year) + std::trunc(30.6001 * (month + 1)) + day + b + 1720994.5 +
           DayFraction(hour, minute);
}

// Meeus ch. 12 (IAU 1982 expression for the sidereal time at 0h UT, plus the elapsed sidereal
// time of the day).
double LocalSiderealTime(double mjd, double longitudeWest)
{
    const double d = std::trunc(mjd);
    const double f = mjd - d;
    const double t0 = (d - 51544.5) / 36525.0;
    const double g = ((0.093104 - 6.2e-6 * t0) * t0 + 8640184.812866) * t0 / 3600.0 +
                     (f * 24.0 * 1.0027379093 + 6.697374558) - longitudeWest / 15.0;
    return 24.0 * FracPart(g / 24.0);
}

// Montenbruck and Pfleger, MiniSun: mean anomaly, ecliptic longitude, equatorial coordinates
// with the obliquity of J2000 (sin 0.39778, cos 0.91748).
Equatorial SunPosition(double t)
{
    const double m = kTwoPi * FracPart(0.993133 + 99.997361 * t);
    const double l =
        kTwoPi *
        FracPart(0.7859453 + m / kTwoPi +
                 (72.0 * std::sin(2.0 * m) + 6893.0 * std::sin(m) + 6191.2 * t) / 1296000.0);
    const double z = 0.39778 * std::sin(l);
    const double r = std::sqrt(1.0 - z * z);
    Equatorial out;
    out.declination = std::atan(z / r) * 57.29577951471995;
    // atan of the half-angle form gives half the right ascension in (-90, 90) degrees.
    out.rightAscension = std::atan(0.91748 * std::sin(l) / (std::cos(l) + r)) * 7.639437268629327;
    if (out.rightAscension < 0.0)
        out.rightAscension += 24.0;
    return out;
}

Horizontal SunAltitudeAzimuth(double jdClock, double longitudeWest, double latitude,
                              double zoneHours)
{
    const double mjd = ModifiedJulianDate(jdClock) - zoneHours / 24.0;
    const double t = (mjd - 51544.5) / 36525.0;
    const Equatorial sun = SunPosition(t);
    const double s = LocalSiderealTime(mjd, longitudeWest);
    double h = (s - sun.rightAscension) * 15.0;
    while (h > 180.0)
        h -= 360.0;
    while (h <= -180.0)
        h += 360.0;

    Horizontal out;
    out.hourAngle = h;
    const double sinAlt =
        Cos(latitude) * Cos(sun.declination) * Cos(h) + Sin(latitude) * Sin(sun.declination);
    out.altitude = Asin(sinAlt);
    // True azimuth from north through east: tan A = sin H / (cos H sin phi - tan dec cos phi),
    // measured from the south, then turned to north.
    const double fromSouth =
        std::atan2(Sin(h), Cos(h) * Sin(latitude) -
                               std::tan(sun.declination * kRadiansPerDegree) * Cos(latitude)) *
        kDegreesPerRadian;
    double azimuth = fromSouth + 180.0;
    if (azimuth >= 360.0)
        azimuth -= 360.0;
    out.azimuth = azimuth;
    return out;
}

double SunElevationOnSlope(double slope, double aspect, double altitude, double azimuth)
{
    return Asin(Cos(azimuth - aspect) * Cos(altitude) * Cos(90.0 - slope) +
                Sin(altitude) * Sin(90.0 - slope));
}

double ClearSkyRadiationOnSlope(double jdClock, double longitudeWest, double latitude,
                                double zoneHours, double slope, double aspect, double elevationFeet,
                                double transmissivity, double factor1, double factor2)
{
    const Horizontal sun = SunAltitudeAzimuth(jdClock, longitudeWest, latitude, zoneHours);
    if (sun.altitude <= 0.0)
        return 0.0;
    const double e = SunElevationOnSlope(slope, aspect, sun.altitude, sun.azimuth);
    if (e < 0.0)
        return 0.0;
    // Pressure ratio of the site, the elevation converted from feet to metres once.
    const double pressureRatio = std::exp(-0.0001467 * elevationFeet / kFeetPerMetre);
    const double airMass = pressureRatio / Sin(sun.altitude);
    return std::pow(transmissivity, airMass) * factor1 * factor2 * Sin(e);
}

double ZoneOfLongitude(double longitudeWest)
{
    return -std::round(longitudeWest / 15.0);
}

double PotentialSolarRadiation(int year, int month, int day, int hour, int minute, double latitude,
                               double longitudeWest, long elevationFeet, int slope, int aspect)
{
    const double jd = JulianDay(year, month, day, hour, minute);
    return ClearSkyRadiationOnSlope(jd, longitudeWest, latitude, ZoneOfLongitude(longitudeWest),
                                    slope, aspect, static_cast<double>(elevationFeet), 0.7, 1370.0,
                                    1.0);
}

} // namespace solar
