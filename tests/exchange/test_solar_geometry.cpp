// Solar geometry against published values (tests/data/reference/solar/solar_reference.csv: Julian
// days, sidereal times, the Sun's coordinates, the equation of time, noon altitudes and rising
// azimuths), the worked cases of the routines themselves, and the clear-sky radiation on level
// and sloping ground.
#include "exchange/SolarGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace solar;

namespace
{

struct Reference
{
    std::string kind;
    int year, month, day, hour, minute;
    double latitude, expected, tolerance;
    std::string source;
};

std::vector<Reference> LoadReference()
{
    std::ifstream in(std::string(CORVATH_TEST_DATA_DIR) + "/reference/solar/solar_reference.csv");
    std::vector<Reference> rows;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::stringstream s(line);
        Reference r;
        std::string field;
        std::vector<std::string> f;
        while (f.size() < 9 && std::getline(s, field, ','))
            f.push_back(field);
        std::getline(s, r.source);
        if (f.size() != 9)
            continue;
        r.kind = f[0];
        r.year = std::stoi(f[1]);
        r.month = std::stoi(f[2]);
        r.day = std::stoi(f[3]);
        r.hour = std::stoi(f[4]);
        r.minute = std::stoi(f[5]);
        r.latitude = std::stod(f[6]);
        r.expected = std::stod(f[7]);
        r.tolerance = std::stod(f[8]);
        rows.push_back(r);
    }
    return rows;
}

double Centuries(double jd)
{
    return (jd - 2451545.0) / 36525.0;
}

// Equation of time in minutes at Greenwich: the Sun's hour angle at a UT instant, less the mean
// Sun's (the UT clock time - 12 h).
double EquationOfTime(const Reference& r)
{
    const double jd = JulianDay(r.year, r.month, r.day, r.hour, r.minute);
    const Horizontal sun = SunAltitudeAzimuth(jd, 0.0, 0.0, 0.0);
    double minutes = sun.hourAngle * 4.0 - (r.hour * 60.0 + r.minute - 720.0);
    while (minutes > 720.0)
        minutes -= 1440.0;
    while (minutes < -720.0)
        minutes += 1440.0;
    return minutes;
}

// The highest altitude of the day at Greenwich, by the minute.
double NoonAltitude(const Reference& r)
{
    double best = -90.0;
    for (int m = 0; m < 24 * 60; ++m)
        best = std::max(best, SunAltitudeAzimuth(JulianDay(r.year, r.month, r.day, m / 60, m % 60),
                                                 0.0, r.latitude, 0.0)
                                  .altitude);
    return best;
}

// The azimuth of the Sun at the minute it rises (its centre crossing the horizon).
double RisingAzimuth(const Reference& r)
{
    double previous = -90.0;
    for (int m = 0; m < 24 * 60; ++m)
    {
        const Horizontal sun = SunAltitudeAzimuth(JulianDay(r.year, r.month, r.day, m / 60, m % 60),
                                                  0.0, r.latitude, 0.0);
        if (previous < 0.0 && sun.altitude >= 0.0)
            return sun.azimuth;
        previous = sun.altitude;
    }
    return -1.0;
}

} // namespace

TEST(SolarGeometry, MatchesPublishedValues)
{
    const std::vector<Reference> rows = LoadReference();
    ASSERT_FALSE(rows.empty()) << "reference file not found";
    for (const Reference& r : rows)
    {
        SCOPED_TRACE(r.kind + " " + std::to_string(r.year) + "-" + std::to_string(r.month) + "-" +
                     std::to_string(r.day) + " lat " + std::to_string(r.latitude) + ": " +
                     r.source);
        const double jd = JulianDay(r.year, r.month, r.day, r.hour, r.minute);
        double got = NAN;
        if (r.kind == "jd")
            got = jd;
        else if (r.kind == "gmst")
            got = LocalSiderealTime(ModifiedJulianDate(jd), 0.0);
        else if (r.kind == "ra")
            got = SunPosition(Centuries(jd)).rightAscension;
        else if (r.kind == "dec")
            got = SunPosition(Centuries(jd)).declination;
        else if (r.kind == "eot")
            got = EquationOfTime(r);
        else if (r.kind == "noonalt")
            got = NoonAltitude(r);
        else if (r.kind == "riseaz")
            got = RisingAzimuth(r);
        else
            ADD_FAILURE() << "unknown kind " << r.kind;
        EXPECT_NEAR(got, r.expected, r.tolerance);
    }
}

TEST(SolarGeometry, WorkedCasesOfTheRoutines)
{
    // Half past six in the evening of 31 December 1999 lies 17.5 hours before J2000.0.
    EXPECT_NEAR(JulianDay(2000, 1, 1, 12, 0) - JulianDay(1999, 12, 31, 18, 30), 17.5 / 24.0, 1e-9);
    // Sidereal time with the longitude west of Greenwich: 105 W is 7 hours behind.
    EXPECT_NEAR(LocalSiderealTime(51544.5, 0.0), 18.6973746, 1e-6);
    EXPECT_NEAR(LocalSiderealTime(51544.5, 105.0), 18.6973746 - 7.0, 1e-6);
    const Equatorial epoch = SunPosition(0.0);
    EXPECT_NEAR(epoch.rightAscension, 18.753, 0.002);
    EXPECT_NEAR(epoch.declination, -23.03, 0.01);
    // 21 June 2000 at noon, 45 N on the Greenwich meridian: the Sun half a degree east of south.
    const Horizontal june = SunAltitudeAzimuth(JulianDay(2000, 6, 21, 12, 0), 0.0, 45.0, 0.0);
    EXPECT_NEAR(june.altitude, 68.44, 0.01);
    EXPECT_NEAR(june.hourAngle + 180.0, 179.5, 0.1);
    EXPECT_NEAR(june.azimuth, 179.0, 1.0);
    EXPECT_DOUBLE_EQ(FracPart(-0.25), 0.75);
    EXPECT_DOUBLE_EQ(FracPart(3.0), 0.0);
    EXPECT_EQ(MillisecondsOfDay(13, 5), 47100000L);
}

TEST(SolarGeometry, ClockTimeIsReadAtTheStationsLongitude)
{
    // At 105 W (zone -7) the Sun culminates near 12:00 local standard time, not at 5:00 as it
    // would if the clock time were read at Greenwich.
    const double zone = ZoneOfLongitude(105.0);
    EXPECT_DOUBLE_EQ(zone, -7.0);
    double best = -90.0;
    int bestMinute = 0;
    for (int m = 0; m < 24 * 60; ++m)
    {
        const double alt =
            SunAltitudeAzimuth(JulianDay(2000, 6, 21, m / 60, m % 60), 105.0, 40.0, zone).altitude;
        if (alt > best)
        {
            best = alt;
            bestMinute = m;
        }
    }
    // Local apparent noon at 105 W on 21 June: 12:00 + 0 min of longitude - EoT (-1.6 min).
    EXPECT_NEAR(bestMinute, 12 * 60 + 2, 2);
    EXPECT_NEAR(best, 73.44, 0.1);
}

TEST(SolarGeometry, ClearSkyRadiation)
{
    const auto level =
        [](int month, int day, int hour, double lat, double lonWest, long feet, int minute = 0)
    { return PotentialSolarRadiation(2000, month, day, hour, minute, lat, lonWest, feet, 0, 0); };
    // Night, and the Sun below the horizon of a polar winter.
    EXPECT_EQ(level(6, 21, 0, 45.0, 0.0, 0), 0.0);
    EXPECT_EQ(level(12, 21, 12, 80.0, 0.0, 0), 0.0);
    // Overhead Sun at sea level (the equator at apparent noon of an equinox, 12:08 UT with the
    // equation of time of -7.5 min): transmissivity x solar constant, 0.7 x 1370 = 959.
    EXPECT_NEAR(level(3, 20, 12, 0.0, 0.0, 0, 8), 959.0, 0.5);
    // Thinner air above: 10000 ft (3048 m) gives 0.7^exp(-0.0001467 x 3048) x 1370.
    EXPECT_NEAR(level(3, 20, 12, 0.0, 0.0, 10000, 8),
                std::pow(0.7, std::exp(-0.0001467 * 3048.0)) * 1370.0, 0.5);

    // Slopes take the Sun's true azimuth: at 45 N on a June morning (6:00 solar time) the Sun
    // stands north of east, so a 30-degree slope facing north-east catches more than one facing
    // south-east; a steep north slope in a December noon lies in its own shade.
    const auto onSlope = [](int month, int day, int hour, double lat, int slope, int aspect)
    { return PotentialSolarRadiation(2000, month, day, hour, 0, lat, 0.0, 0, slope, aspect); };
    const Horizontal morning = SunAltitudeAzimuth(JulianDay(2000, 6, 21, 6, 0), 0.0, 45.0, 0.0);
    EXPECT_LT(morning.azimuth, 90.0);
    EXPECT_GT(onSlope(6, 21, 6, 45.0, 30, 45), onSlope(6, 21, 6, 45.0, 30, 135));
    EXPECT_EQ(onSlope(12, 21, 12, 45.0, 60, 0), 0.0);
    EXPECT_GT(onSlope(12, 21, 12, 45.0, 30, 180), 1.5 * onSlope(12, 21, 12, 45.0, 0, 0));
    // On a level surface the elevation above the slope is the altitude.
    EXPECT_NEAR(SunElevationOnSlope(0.0, 123.0, 37.5, 211.0), 37.5, 1e-9);
}
