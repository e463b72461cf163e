// Astronomical geometry of the Sun for the weather exports: Julian day, sidereal time, the Sun's
// low-precision coordinates, its altitude and azimuth at a place, its elevation above a sloping
// surface and the clear-sky radiation that reaches that surface.
//
// Conventions: angles in degrees; longitude positive WEST of Greenwich (it is subtracted from
// the Greenwich sidereal time); latitude positive north; a time-zone offset in hours is added to
// Universal Time to give the clock time (clock time - offset = UT). No function allocates or keeps
// state.
//
// Sources: Julian day and sidereal time after J. Meeus, Astronomical Algorithms (2nd ed., 1998),
// chapters 7 and 12; the Sun's coordinates after O. Montenbruck and T. Pfleger, Astronomy on the
// Personal Computer (4th ed., 2000), section 3.3 (accurate to about one arc minute).
#pragma once

namespace solar
{

inline constexpr double kRadiansPerDegree = 0.0174532925199433;
inline constexpr double kFeetPerMetre = 3.2808;

// (60 x hour + minute) x 60000: the clock time in whole milliseconds.
long MillisecondsOfDay(int hour, int minute);
// The clock time as a fraction of a day.
double DayFraction(int hour, int minute);
// x - trunc(x), plus 1 when negative: a value in [0, 1).
double FracPart(double x);

// Julian day of a calendar date and clock time (Gregorian from 15 October 1582, Julian before).
double JulianDay(int year, int month, int day, int hour, int minute);
inline double ModifiedJulianDate(double jd)
{
    return jd - 2400000.5;
}

// Local mean sidereal time in hours [0, 24) at a Modified Julian Date (UT).
double LocalSiderealTime(double mjd, double longitudeWest);

struct Equatorial
{
    double rightAscension = 0.0; // hours, [0, 24)
    double declination = 0.0;    // degrees
};
// The Sun's right ascension and declination at T Julian centuries from J2000.0.
Equatorial SunPosition(double t);

struct Horizontal
{
    double altitude = 0.0;  // degrees above the horizon
    double hourAngle = 0.0; // degrees, west of the meridian positive, (-180, 180]
    double azimuth = 0.0;   // true azimuth, degrees clockwise from north, [0, 360)
};
// The Sun's altitude, hour angle and azimuth for a clock time given as a Julian day.
Horizontal SunAltitudeAzimuth(double jdClock, double longitudeWest, double latitude,
                              double zoneHours);

// Elevation of the Sun above a surface of the given slope and aspect (degrees clockwise from
// north, the direction the surface faces), from the Sun's altitude and true azimuth. On a level
// surface it equals the altitude.
double SunElevationOnSlope(double slope, double aspect, double altitude, double azimuth);

// Clear-sky beam radiation on a slope: transmissivity^m x factor1 x factor2 x sin(elevation on
// the slope), with the air mass m = p/p0 / sin(altitude) and p/p0 = exp(-0.0001467 x metres).
// 0 when the Sun is down or behind the slope.
double ClearSkyRadiationOnSlope(double jdClock, double longitudeWest, double latitude,
                                double zoneHours, double slope, double aspect, double elevationFeet,
                                double transmissivity, double factor1, double factor2);

// The standard time zone of a longitude (positive west): the nearest whole hour, 105 W giving -7.
double ZoneOfLongitude(double longitudeWest);

// Potential (clear-sky) solar radiation in W/m2 on a surface at a station, for an observation's
// local standard clock time: transmissivity 0.7 and solar constant 1370 W/m2. The clock time is
// read in the standard zone of the station's longitude, so the Sun stands where it stands at the
// station. 0 at night and when the Sun is behind the slope.
double PotentialSolarRadiation(int year, int month, int day, int hour, int minute, double latitude,
                               double longitudeWest, long elevationFeet, int slope, int aspect);

} // namespace solar
