// Date and weather helpers against independent values: the Gregorian calendar, psychrometric
// tables and the published saturation-vapour-pressure fits.
#include "engine/TempReport.h"
#include "engine/WeatherFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

TEST(WeatherFunctions, LeapYearRule)
{
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_FALSE(IsLeapYear(2001));
}

TEST(WeatherFunctions, DayOfYear366Table)
{
    struct Case
    {
        int y, m, d, expected;
    } cases[] = {
        {2001, 1, 1, 1},   {2001, 2, 28, 59}, {2001, 3, 1, 61},    {2000, 2, 29, 60},
        {2000, 3, 1, 61},  {1900, 3, 1, 61},  {2001, 12, 31, 366}, {2000, 12, 31, 366},
        {2023, 7, 4, 186}, {2024, 7, 4, 186}, {2001, 2, 29, -1},   {2001, 13, 1, -1},
        {2001, 4, 31, -1}, {2001, 0, 10, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DayOfYear366(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
    // 1 March is day 61 in every year.
    for (int y = 1890; y <= 2110; ++y)
        ASSERT_EQ(DayOfYear366(y, 3, 1), 61) << y;
}

TEST(WeatherFunctions, DateFromDayOfYear366)
{
    struct Case
    {
        int year, offset, y, m, d;
    } cases[] = {
        {2001, 0, 2001, 1, 1},     {2001, 59, 2001, 3, 1},    {2001, 60, 2001, 3, 1},
        {2001, 58, 2001, 2, 28},   {2000, 59, 2000, 2, 29},   {2000, 60, 2000, 3, 1},
        {2001, 365, 2001, 12, 31}, {2000, 365, 2000, 12, 31}, {2001, 366, 2002, 1, 1},
        {2001, -1, 2000, 12, 31},
    };
    for (const Case& c : cases)
    {
        int y = 0, m = 0, d = 0;
        ASSERT_TRUE(DateFromDayOfYear366(c.year, c.offset, y, m, d)) << c.year << " " << c.offset;
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d) << c.year << " " << c.offset;
    }
    // The round trip over a whole non-leap and leap year.
    for (int year : {2001, 2004})
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d)
            {
                const int doy = DayOfYear366(year, m, d);
                if (doy < 0)
                    continue;
                int y2, m2, d2;
                ASSERT_TRUE(DateFromDayOfYear366(year, doy - 1, y2, m2, d2));
                EXPECT_EQ(y2 * 10000 + m2 * 100 + d2, year * 10000 + m * 100 + d);
            }
    int y, m, d;
    EXPECT_FALSE(DateFromDayOfYear366(2001, 3615898, y, m, d));
    EXPECT_FALSE(DateFromDayOfYear366(2001, -3615898, y, m, d));
    EXPECT_EQ(y, -1);
}

TEST(WeatherFunctions, MonthFromName)
{
    EXPECT_EQ(MonthFromName("January"), 1);
    EXPECT_EQ(MonthFromName("may"), 5);
    EXPECT_EQ(MonthFromName("SEPTEMBER"), 9);
    EXPECT_EQ(MonthFromName("November"), 11);
    EXPECT_EQ(MonthFromName("December"), 12);
    EXPECT_EQ(MonthFromName("Dec"), 12);
    EXPECT_EQ(MonthFromName(""), 12);
    EXPECT_EQ(MonthFromName("Jan"), 12);
}

TEST(WeatherFunctions, DewPointAgainstPsychrometricValues)
{
    // At saturation the dew point is the temperature.
    for (double t : {-20.0, 32.0, 70.0, 140.0})
        EXPECT_NEAR(DewPoint(100, t), t, 1e-9) << t;
    // The Magnus form of Alduchov and Eskridge (1996), worked by hand: 70 F and 50 % give a
    // dew point of 50.5 F; 90 F and 30 % give 54.4 F; 32 F and 60 % give 19.7 F.
    EXPECT_NEAR(DewPoint(50, 70.0), 50.5, 0.4);
    EXPECT_NEAR(DewPoint(30, 90.0), 54.4, 0.4);
    EXPECT_NEAR(DewPoint(60, 32.0), 19.7, 0.5);
    // Humidity below 5 reads as 5; temperature above 140 as 140.
    EXPECT_DOUBLE_EQ(DewPoint(3, 70.0), DewPoint(5, 70.0));
    EXPECT_DOUBLE_EQ(DewPoint(40, 150.0), DewPoint(40, 140.0));
}

TEST(WeatherFunctions, SaturationVapourPressureAndDeficit)
{
    // 611 Pa at 0 C, 2339 Pa at 20 C, 4246 Pa at 30 C (WMO tables over water).
    EXPECT_NEAR(SatVaporPressure(32.0), 610.7, 1e-9);
    EXPECT_NEAR(SatVaporPressure(68.0), 2339.0, 15.0);
    EXPECT_NEAR(SatVaporPressure(86.0), 4246.0, 25.0);
    EXPECT_NEAR(VpdFromRH(40.0, 68.0), 0.6 * SatVaporPressure(68.0), 1e-9);
    EXPECT_EQ(VpdFromRH(120.0, 68.0), 0.0);
    EXPECT_EQ(VpdFromRH(100.0, 68.0), 0.0);
    EXPECT_NEAR(VpdFromDewPoint(50.0, 68.0), SatVaporPressure(68.0) - SatVaporPressure(50.0), 1e-9);
    EXPECT_EQ(VpdFromDewPoint(70.0, 68.0), 0.0);
}

TEST(WeatherFunctions, DayLength)
{
    // Equinox: twelve hours everywhere but at the poles.
    EXPECT_NEAR(DayLength(0.0, 80), 43200.0, 1.0);
    EXPECT_NEAR(DayLength(45.0, 80), 43200.0, 400.0);
    // Summer solstice at 45 N: about 15 h 25 min of geometric day (sunrise to sunset of the
    // sun's centre, no refraction).
    EXPECT_NEAR(DayLength(45.0, 172), 15.42 * 3600.0, 400.0);
    EXPECT_NEAR(DayLength(-45.0, 172), 8.58 * 3600.0, 400.0);
    // Polar day and night; latitudes beyond the pole are taken at the pole.
    EXPECT_NEAR(DayLength(80.0, 172), 86400.0, 1.0);
    EXPECT_NEAR(DayLength(80.0, 355), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(DayLength(95.0, 172), DayLength(90.0, 172));
}

TEST(WeatherFunctions, RoundHalfUp)
{
    EXPECT_EQ(RoundHalfUp(0.49999), 0.0);
    EXPECT_EQ(RoundHalfUp(0.5), 1.0);
    EXPECT_EQ(RoundHalfUp(2.5), 3.0);
    EXPECT_EQ(RoundHalfUp(-2.5), -2.0);
    EXPECT_EQ(RoundHalfUp(-2.6), -3.0);
    EXPECT_EQ(RoundHalfUp(7.0), 7.0);
}

TEST(WeatherFunctions, HumidityFromWetBulbAndDewPoint)
{
    EXPECT_NEAR(FahrenheitToKelvin(32.0), 273.16, 1e-12);
    EXPECT_NEAR(SatVaporPressureMb(273.16), 6.11, 0.01);
    EXPECT_EQ(SatVaporPressureMb(35.86), 0.0);
    // Saturated readings give 100.
    EXPECT_EQ(RHFromWetBulb(FahrenheitToKelvin(70), FahrenheitToKelvin(70), 900.0), 100);
    EXPECT_EQ(RHFromDewPoint(70.0, 70.0), 100);
    // Psychrometric table (sea level): dry 70 F, wet 60 F gives 56 %; at 900 mb the lower
    // pressure gives a few percent more.
    const int rh = RHFromWetBulb(FahrenheitToKelvin(70), FahrenheitToKelvin(60), 1013.0);
    EXPECT_NEAR(rh, 56, 2);
    EXPECT_GT(RHFromWetBulb(FahrenheitToKelvin(70), FahrenheitToKelvin(60), 900.0), rh);
    // A very dry reading is held at 1.
    EXPECT_EQ(RHFromWetBulb(FahrenheitToKelvin(110), FahrenheitToKelvin(40), 900.0), 1);
    // Dew point 50.5 F at 70 F is about 50 %.
    EXPECT_NEAR(RHFromDewPoint(70.0, 50.5), 50, 1);
    // A dew point far above the temperature (a "999" reading) stays a large humidity within the
    // range of int instead of overflowing it.
    EXPECT_GT(RHFromDewPoint(-300.0, 999.0), 100);
    EXPECT_GT(RHFromDewPoint(85.0, 999.0), 100);
}

TEST(WeatherFunctions, TempReportPathTakesFirstFreeName)
{
    const auto dir = std::filesystem::temp_directory_path() / "corvath_tmpreport_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EXPECT_EQ(MakeTempReportPath(dir).filename(), "CVR00000.txt");
    std::ofstream(dir / "CVR00000.txt") << "x";
    std::ofstream(dir / "CVR00001.txt") << "x";
    EXPECT_EQ(MakeTempReportPath(dir).filename(), "CVR00002.txt");
    std::filesystem::remove(dir / "CVR00000.txt");
    EXPECT_EQ(MakeTempReportPath(dir).filename(), "CVR00000.txt");
    EXPECT_EQ(MakeTempReportPath(dir).parent_path(), dir);
    // A link to nothing takes its name too: the report is never made where it points.
    std::filesystem::create_symlink(dir / "elsewhere.txt", dir / "CVR00000.txt");
    EXPECT_EQ(MakeTempReportPath(dir).filename(), "CVR00002.txt");
    std::filesystem::path made;
    ASSERT_EQ(WriteTempReportFile(dir, "report", made), 0);
    EXPECT_EQ(made.filename(), "CVR00002.txt");
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.txt"));
    std::filesystem::remove_all(dir);
}

TEST(WeatherFunctions, CalendarOnDates)
{
    EXPECT_EQ(DayOfYear366(COleDateTime(2001, 3, 1, 13, 0, 0)), 61);
    EXPECT_EQ(DayOfYear366(COleDateTime(2000, 2, 29, 0, 0, 0)), 60);
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(DayOfYear366(invalid), -1);
    EXPECT_EQ(DayOfYear366(COleDateTime::Null()), -1);

    const COleDateTime march = DateFromDayOfYear366(2001, 60);
    ASSERT_TRUE(march.IsValid());
    EXPECT_EQ(march.GetMonth(), 3);
    EXPECT_EQ(march.GetDay(), 1);
    EXPECT_EQ(DateFromDayOfYear366(2000, 59).GetDay(), 29);
    EXPECT_FALSE(DateFromDayOfYear366(2001, 4000000).IsValid());
}
