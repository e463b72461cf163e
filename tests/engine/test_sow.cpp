// The calculated state of weather and wet flag: the four cases of the estimate, the threshold
// boundaries, the three-record window, the usage codes and the clear-sky radiation.
#include "engine/StateOfWeather.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

SowPrecipWindow WindowOf(double a, double b, double c)
{
    SowPrecipWindow w;
    w.Push(c);
    w.Push(b);
    w.Push(a);
    return w;
}

SowDay Day(double percent, int solar = 600, double pptAmt = 0.0, double hourly = 0.0,
           double rh = 50.0, double temp = 60.0, double pptDur = 0.0)
{
    SowDay d;
    d.solarRadiation = solar;
    d.percentClear = percent;
    d.pptAmt = pptAmt;
    d.hourlyPrecip = hourly;
    d.rh = rh;
    d.temp = temp;
    d.pptDur = pptDur;
    return d;
}

const SowThresholds kClass3 = DefaultSowThresholds(3);

} // namespace

TEST(Sow, DefaultThresholdsByClimateClass)
{
    const SowThresholds c1 = DefaultSowThresholds(1), c2 = DefaultSowThresholds(2),
                        c4 = DefaultSowThresholds(4), c9 = DefaultSowThresholds(9);
    EXPECT_EQ(c1.PCNT_Clear, 85);
    EXPECT_EQ(c1.PCNT_Scattered, 75);
    EXPECT_EQ(c1.PCNT_Broken, 50);
    EXPECT_EQ(c1.HR1_Showers, 0.50);
    EXPECT_EQ(c1.HR24_DUR_WetFlag, 8);
    EXPECT_EQ(c2.HR24_DUR_WetFlag, 10);
    EXPECT_EQ(c2.HR24_AMT_WetFlag, 1.5);
    EXPECT_EQ(c4.HR3_AMT_WetFlag, 0.4);
    EXPECT_EQ(c4.HR24_AMT_WetFlag, 0.75);
    EXPECT_EQ(c9.HR3_AMT_WetFlag, 0.5);
    EXPECT_EQ(c9.HR24_AMT_WetFlag, 1.0);
    EXPECT_EQ(c9.HR1_Drizzle, 0.05);
}

TEST(Sow, CaseANoPrecipitation)
{
    const SowPrecipWindow none;
    struct Case
    {
        double percent;
        int solar;
        double rh;
        int sow;
    } cases[] = {
        {85.0, 600, 50, 0}, {84.9, 600, 50, 1}, {75.0, 600, 50, 1}, {74.9, 600, 50, 2},
        {50.0, 600, 50, 2}, {49.9, 600, 50, 3}, {40.0, 600, 95, 3}, {40.0, 600, 95.5, 4},
        {99.0, 24, 50, 3}, // low radiation alone: overcast
        {99.0, 25, 50, 0},
    };
    for (const Case& c : cases)
    {
        const SowEstimate e = EstimateSow(Day(c.percent, c.solar, 0.0, 0.0, c.rh), none, kClass3);
        EXPECT_EQ(e.sow, c.sow) << c.percent << " " << c.solar << " " << c.rh;
        EXPECT_EQ(e.wetFlag, 0);
    }
    // Precipitation in the window does not matter without precipitation in the day.
    EXPECT_EQ(EstimateSow(Day(90, 600, 0.0, 0.2), WindowOf(1, 1, 1), kClass3).wetFlag, 0);
}

TEST(Sow, CaseBDayPrecipitationNoneBefore)
{
    const SowPrecipWindow none;
    // RH of exactly 95 with a low percentage: fog.
    EXPECT_EQ(EstimateSow(Day(40, 600, 0.3, 0.0, 95), none, kClass3).sow, 4);
    EXPECT_EQ(EstimateSow(Day(40, 600, 0.3, 0.0, 94), none, kClass3).sow, 3);
    // Low radiation alone does not give 3.
    EXPECT_EQ(EstimateSow(Day(90, 20, 0.3), none, kClass3).sow, 0);
    // Wet flag from the 24-hour criteria alone.
    EXPECT_EQ(EstimateSow(Day(90, 600, 1.0, 0.0, 50, 60, 12), none, kClass3).wetFlag, 0);
    EXPECT_EQ(EstimateSow(Day(90, 600, 1.01, 0.0, 50, 60, 12), none, kClass3).wetFlag, 1);
    EXPECT_EQ(EstimateSow(Day(90, 600, 0.3, 0.0, 50, 60, 13), none, kClass3).wetFlag, 1);
    // The record's own hourly precipitation does not make it case D without rain before.
    EXPECT_EQ(EstimateSow(Day(90, 600, 0.3, 0.2), none, kClass3).sow, 0);
}

TEST(Sow, CaseCRainBeforeNotInTheHour)
{
    // Wet flag from the three-hour criteria alone (the 24-hour ones would say wet).
    const SowEstimate dry =
        EstimateSow(Day(40, 600, 2.0, 0.0, 95, 60, 20), WindowOf(0.1, 0, 0), kClass3);
    EXPECT_EQ(dry.sow, 4);
    EXPECT_EQ(dry.wetFlag, 0);
    EXPECT_EQ(EstimateSow(Day(90, 20, 0.3), WindowOf(0.3, 0.3, 0), kClass3).wetFlag,
              1); // S3 0.6 > 0.5
    EXPECT_EQ(EstimateSow(Day(90, 20, 0.3), WindowOf(0.3, 0.3, 0), kClass3).sow, 0);
    EXPECT_EQ(EstimateSow(Day(90, 600, 0.3), WindowOf(0.25, 0.25, 0), kClass3).wetFlag, 0); // 0.5
    // Three wet hours exceed a duration of 2 (class 1) but not of 3 (class 3).
    EXPECT_EQ(
        EstimateSow(Day(90, 600, 0.3), WindowOf(0.01, 0.01, 0.01), DefaultSowThresholds(1)).wetFlag,
        1);
    EXPECT_EQ(EstimateSow(Day(90, 600, 0.3), WindowOf(0.01, 0.01, 0.01), kClass3).wetFlag, 0);
}

TEST(Sow, CaseDPrecipitationInTheHour)
{
    const SowPrecipWindow before = WindowOf(0.01, 0, 0);
    struct Case
    {
        double hourly, temp, percent, rh;
        int sow, wet;
    } cases[] = {
        {0.05, 60, 90, 50, 0, 0}, // exactly the drizzle limit: the cloud code
        {0.05, 60, 40, 95, 3, 0}, // RH 95 is overcast here (rule RH > 95)
        {0.05, 30, 90, 50, 0, 0}, // freezing drizzle is not snow
        {0.06, 60, 90, 50, 6, 1}, // rain
        {0.10, 60, 90, 50, 6, 1}, // exactly the rain limit
        {0.11, 60, 90, 50, 8, 0}, // showers
        {0.25, 60, 90, 50, 8, 0}, // exactly the showers limit
        {0.26, 60, 90, 50, 9, 0}, // thunderstorms
        {0.06, 32, 90, 50, 7, 1}, // snow at 32 F
        {0.30, 20, 90, 50, 7, 1}, // snow whatever the amount
    };
    for (const Case& c : cases)
    {
        const SowEstimate e =
            EstimateSow(Day(c.percent, 600, 0.3, c.hourly, c.rh, c.temp), before, kClass3);
        EXPECT_EQ(e.sow, c.sow) << c.hourly << " " << c.temp;
        EXPECT_EQ(e.wetFlag, c.wet) << c.hourly << " " << c.temp;
    }
    // Low radiation with drizzle: 3, as without precipitation.
    EXPECT_EQ(EstimateSow(Day(90, 10, 0.3, 0.02), before, kClass3).sow, 3);
    // Showers with the 24-hour or 3-hour criteria met are wet.
    EXPECT_EQ(EstimateSow(Day(90, 600, 1.2, 0.2), before, kClass3).wetFlag, 1);
    EXPECT_EQ(EstimateSow(Day(90, 600, 0.3, 0.2), WindowOf(0.3, 0.3, 0), kClass3).wetFlag, 1);
}

TEST(Sow, UsageCodes)
{
    EXPECT_EQ(SelectByUsage(0, 6, 2), 6);
    EXPECT_EQ(SelectByUsage(0, std::nullopt, 2), 2);
    EXPECT_EQ(SelectByUsage(0, std::nullopt, std::nullopt), 0);
    EXPECT_EQ(SelectByUsage(1, 6, 2), 2);
    EXPECT_EQ(SelectByUsage(1, 6, std::nullopt), 0);
    EXPECT_EQ(SelectByUsage(2, 6, 2), 6);
    EXPECT_EQ(SelectByUsage(2, std::nullopt, 2), 0);
    EXPECT_EQ(SelectByUsage(7, std::nullopt, 2), 2); // any other code behaves as 0
}

TEST(Sow, ClearSkyRadiation)
{
    // Noon at the equator at the March equinox: the sun overhead, cos Z = 1, with the orbit's
    // eccentricity factor near 1 + 0.033 cos(2 pi 80.5 / 365) = 1.0061: about 1378 W/m2.
    EXPECT_NEAR(ClearSkyRadiation(80, 12, 0, 0.0), 1370.0 * 1.0061, 3.0);
    // Noon at 45 N at the June solstice: zenith angle 45 - 23.45 = 21.55 degrees and the earth
    // near aphelion (factor 0.967): 1370 x 0.967 x cos(21.55) = 1232 W/m2.
    EXPECT_NEAR(ClearSkyRadiation(172, 12, 0, 45.0), 1232.0, 6.0);
    // Symmetric about noon.
    EXPECT_NEAR(ClearSkyRadiation(172, 9, 0, 45.0), ClearSkyRadiation(172, 15, 0, 45.0), 2.0);
    // Night: not above zero.
    EXPECT_LE(ClearSkyRadiation(172, 0, 0, 45.0), 0.0);
    EXPECT_LE(ClearSkyRadiation(355, 12, 0, 80.0), 0.0); // polar night
}

TEST(Sow, RecalculationOverRecords)
{
    auto rec =
        [](const char* type, int hour, std::optional<int> solar, double hourly, double pptAmt = 0.3)
    {
        SowRecord r;
        r.obsType = type;
        r.year = 2001;
        r.month = 6;
        r.day = 21;
        r.hour = hour;
        r.solarRadiation = solar;
        r.hourlyPrecip = hourly;
        r.pptAmt = pptAmt;
        r.rh = 50;
        r.temp = 60;
        return r;
    };
    std::vector<SowRecord> records = {
        rec("O", 13, 1200, 0.0), // first record: window of zeros, so case B
        rec("R", 10, 1200, 0.3), // hourly records only feed the window
        rec("R", 11, 1200, 0.3),         rec("O", 13, 1200, 0.0), // S3 = 0.6 > 0.5: case C, wet
        rec("O", 13, std::nullopt, 0.0),                          // no radiation: untouched
        rec("O", 0, 1200, 0.0),                                   // night: untouched
        rec("R", 12, 1200, 0.0),         rec("R", 12, 1200, 0.0),
        rec("O", 13, 1200, 0.0), // the rain has left the window: case B again
    };
    records[4].srSow = 5; // kept as it was
    const long n = RecalcSowRecords(records, 40.0, kClass3);
    EXPECT_EQ(n, 3);
    ASSERT_TRUE(records[0].srSow.has_value());
    EXPECT_EQ(*records[0].srSow, 0);
    EXPECT_EQ(*records[0].srWetFlag, 0);
    EXPECT_FALSE(records[1].srSow.has_value());
    EXPECT_EQ(*records[3].srWetFlag, 1);
    EXPECT_EQ(*records[4].srSow, 5);
    EXPECT_FALSE(records[4].srWetFlag.has_value());
    EXPECT_FALSE(records[5].srSow.has_value());
    EXPECT_EQ(*records[8].srWetFlag, 0);
}

// ---- Options, thresholds and the recalculation on a database ----

#include "db/Database.h"
#include "engine/SowSets.h"

#include <filesystem>

namespace
{

class SowDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = std::filesystem::temp_directory_path() /
               (std::string("corvath_sow_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".cvr");
        std::filesystem::remove(path);
        db.Open(path);
        db.ExecuteSQL("CREATE TABLE [cvrSowOptions] ([SIG_Station] CHAR(20),[SOW_Usage] INTEGER,"
                      "[WetFlag_Usage] INTEGER)");
        db.ExecuteSQL(
            "CREATE TABLE [cvrSowThresholds] ([SIG_Station] CHAR(20),[PCNT_Clear] INTEGER,"
            "[PCNT_Scattered] INTEGER,[PCNT_Broken] INTEGER,[1HR_Drizzle] DOUBLE,"
            "[1HR_Rain] DOUBLE,[1HR_Showers] DOUBLE,[3HR_DUR_WetFlag] INTEGER,"
            "[3HR_AMT_WetFlag] DOUBLE,[24HR_DUR_WetFlag] INTEGER,[24HR_AMT_WetFlag] DOUBLE)");
        // The station and weather columns that the state of weather reads.
        db.ExecuteSQL("CREATE TABLE [WxStation] ([StationID] CHAR(6),[LatDegrees] DOUBLE,"
                      "[ClimateCls] INTEGER)");
        // The weather table with the columns of the weather record set.
        std::string create = "CREATE TABLE [WXObs] ([StationID] CHAR(6),[ObsDate] DATETIME,"
                             "[ObsType] CHAR(1),[OMCWoodDate] DATETIME";
        for (const char* c : {"UserWX",   "SOW",     "Temp",      "RH",         "WDir",
                              "WS",       "TmpMax",  "TmpMin",    "RHMax",      "RHMin",
                              "PPTDUR",   "Season",  "GreenHerb", "GreenShrub", "GREN",
                              "HStage",   "BI",      "FIL",       "CORCT2",     "SolarRadiation",
                              "WetFlag",  "GustDir", "GustSpd",   "SR_SOW",     "SR_WetFlag",
                              "SnowFlag", "Hour",    "DailyObs"})
            create += std::string(",[") + c + "] INTEGER";
        for (const char* c : {"OMC10", "OMCWood", "PPTAMT", "MC1", "MC10", "MC100", "MC1000",
                              "X1000", "MCHerb", "MCWood", "ROS", "ERC", "HourlyPrecip"})
            create += std::string(",[") + c + "] REAL";
        db.ExecuteSQL(create + ")");
    }
    void TearDown() override
    {
        db.Close();
        std::filesystem::remove(path);
    }
    std::string Scalar(const std::string& sql)
    {
        std::string v;
        return db.QueryScalar(sql, v) ? v : "NULL";
    }
    void Obs(const char* station, const char* date, const char* type, const char* solar,
             const char* pptAmt, const char* hourly, int rh = 50, int temp = 60, int pptDur = 0)
    {
        db.ExecuteSQL(
            std::string("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[SolarRadiation],"
                        "[PPTAMT],[HourlyPrecip],[RH],[Temp],[PPTDUR]) VALUES ('") +
            station + "','" + date + "','" + type + "'," + solar + "," + pptAmt + "," + hourly +
            "," + std::to_string(rh) + "," + std::to_string(temp) + "," + std::to_string(pptDur) +
            ")");
    }
    std::filesystem::path path;
    CDatabase db;
};

} // namespace

TEST_F(SowDatabase, EffectiveValuesCreateTheOptionsRowOnce)
{
    CSowOptionsHolder holder(&db);
    EXPECT_EQ(holder.GetEffectiveSow("ST0001", std::nullopt, std::nullopt), 0);
    EXPECT_EQ(holder.GetEffectiveSow("ST0001", std::nullopt, 3), 3);
    EXPECT_EQ(holder.GetEffectiveSow("ST0001", 1, 3), 1);
    EXPECT_EQ(holder.GetEffectiveWetFlag("ST0001", std::nullopt, 1), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrSowOptions]"), "1");
    EXPECT_EQ(Scalar("SELECT [SOW_Usage] FROM [cvrSowOptions] WHERE [SIG_Station] = 'ST0001'"),
              "0");

    // Another station with "never use the calculated values".
    db.ExecuteSQL("INSERT INTO [cvrSowOptions] VALUES ('ST0002', 2, 1)");
    EXPECT_EQ(holder.GetEffectiveSow("ST0002", std::nullopt, 3), 0);
    EXPECT_EQ(holder.GetEffectiveWetFlag("ST0002", 0, 1), 1);
    // Back to the first station: its row is read again, not added again.
    EXPECT_EQ(holder.GetEffectiveSow("ST0001", std::nullopt, 3), 3);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrSowOptions]"), "2");
}

TEST_F(SowDatabase, DefaultThresholdRowsFollowTheClimateClass)
{
    db.ExecuteSQL("INSERT INTO [WxStation] VALUES ('ST0001', 40.0, 1)");
    CSowThresholdsSet set(&db);
    set.m_strFilter = "[SIG_Station] = 'ST0001'";
    set.Open();
    ASSERT_TRUE(set.IsEOF());
    set.AddDefaultRow("ST0001");
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_24HR_DUR_WetFlag, 8);
    EXPECT_EQ(set.m_24HR_AMT_WetFlag, 2.0);
    EXPECT_EQ(set.m_1HR_Showers, 0.5);
    set.Close();
    // A station missing from the station table gets the thresholds of class 3.
    set.m_strFilter = "[SIG_Station] = 'NOSUCH'";
    set.Open();
    set.AddDefaultRow("NOSUCH");
    EXPECT_EQ(set.m_24HR_DUR_WetFlag, 12);
    EXPECT_EQ(set.m_3HR_AMT_WetFlag, 0.5);
    set.Close();
}

TEST_F(SowDatabase, RecalculationWritesDailyRecordsInOneTransaction)
{
    db.ExecuteSQL("INSERT INTO [WxStation] VALUES ('ST0001', 40.0, 3)");
    // Noon-ish daily records around hourly rain on 21 June 2001 at 40 N (clear sky ~1150 W/m2).
    Obs("ST0001", "2001-06-21 13:00:00", "O", "1100", "0.3", "0"); // window empty: case B -> 0
    Obs("ST0001", "2001-06-21 10:00:00", "R", "NULL", "NULL",
        "0.3"); // hourly rain feeds the window
    Obs("ST0001", "2001-06-21 11:00:00", "R", "NULL", "NULL", "0.3");
    Obs("ST0001", "2001-06-21 13:00:00", "O", "300", "0.3", "0.12"); // case D, showers -> 8, wet
    Obs("ST0001", "2001-06-21 02:00:00", "O", "300", "0.3", "0");    // night: untouched
    Obs("ST0001", "2001-06-21 13:00:00", "O", "NULL", "0.3", "0");   // no radiation: untouched
    Obs("ST0002", "2001-06-21 13:00:00", "O", "1100", "0", "0");     // another station
    // Hourly precipitation stored in single precision equal to the thresholds: 0.05 is drizzle
    // (a cloud code), 0.10 rain (6), 0.25 showers (8).
    Obs("ST0001", "2001-06-21 13:00:00", "O", "1100", "0.3", "0.05"); // rowid 8
    Obs("ST0001", "2001-06-21 13:00:00", "O", "1100", "0.3", "0.10");
    Obs("ST0001", "2001-06-21 13:00:00", "O", "1100", "0.3", "0.25");
    EXPECT_EQ(RecalcSowWetFlag(db, "ST0001"), 5);
    EXPECT_EQ(Scalar("SELECT [SR_SOW] FROM [WXObs] WHERE rowid = 8"), "0");
    EXPECT_EQ(Scalar("SELECT [SR_SOW] FROM [WXObs] WHERE rowid = 9"), "6");
    EXPECT_EQ(Scalar("SELECT [SR_SOW] FROM [WXObs] WHERE rowid = 10"), "8");
    EXPECT_EQ(Scalar("SELECT [SR_SOW] || ',' || [SR_WetFlag] FROM [WXObs] WHERE rowid = 1"), "0,0");
    EXPECT_EQ(Scalar("SELECT [SR_SOW] || ',' || [SR_WetFlag] FROM [WXObs] WHERE rowid = 4"), "8,1");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [WXObs] WHERE [SR_SOW] IS NOT NULL"), "5");
    // The station's thresholds row was created with its class defaults.
    EXPECT_EQ(
        Scalar("SELECT [24HR_DUR_WetFlag] FROM [cvrSowThresholds] WHERE [SIG_Station] = 'ST0001'"),
        "12");

    // Inside a caller's transaction the updates are the caller's to keep or undo.
    db.ExecuteSQL("UPDATE [WXObs] SET [SR_SOW] = NULL, [SR_WetFlag] = NULL");
    ASSERT_TRUE(db.BeginTrans());
    EXPECT_EQ(RecalcSowWetFlag(db, "ST0001"), 5);
    db.Rollback();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [WXObs] WHERE [SR_SOW] IS NOT NULL"), "0");
}

TEST_F(SowDatabase, StationMissingFromStationTableUsesClassThreeAndLatitudeZero)
{
    // At the equator on 21 March the sun is near the zenith at noon: 1000 W/m2 is about 73 % of
    // clear sky, broken-to-scattered: 2 with the class 3 limits 85/75/50.
    Obs("ZZ0001", "2001-03-21 12:00:00", "O", "1000", "0", "0");
    EXPECT_EQ(RecalcSowWetFlag(db, "ZZ0001", "[ObsDate]"), 1);
    EXPECT_EQ(Scalar("SELECT [SR_SOW] FROM [WXObs]"), "2");
    EXPECT_EQ(Scalar("SELECT [1HR_Drizzle] FROM [cvrSowThresholds] WHERE [SIG_Station] = 'ZZ0001'"),
              "0.05");
}

TEST_F(SowDatabase, WeatherSetAccessorsAndRecalculation)
{
    db.ExecuteSQL("INSERT INTO [WxStation] VALUES ('ST0001', 40.0, 3)");
    db.ExecuteSQL("INSERT INTO [cvrSowOptions] VALUES ('ST0001', 1, 2)");
    Obs("ST0001", "2001-06-21 13:00:00", "O", "1100", "0", "0");
    db.ExecuteSQL("UPDATE [WXObs] SET [SOW] = 6, [WetFlag] = 1");
    CWxSet set(&db);
    set.m_strFilter = "[StationID] = 'ST0001'";
    set.Open();
    CSowOptionsHolder holder(&db);
    // Usage 1 ("only SR_SOW") with SR_SOW still null: 0; usage 2 for the wet flag: WetFlag.
    EXPECT_EQ(GetEffectiveSow(set, holder), 0);
    EXPECT_EQ(GetEffectiveWetFlag(set, holder), 1);
    EXPECT_EQ(RecalcSowWetFlag(set), 1);
    set.Requery();
    EXPECT_EQ(set.m_SR_SOW, 0);
    EXPECT_FALSE(set.IsFieldNull(&set.m_SR_SOW));
    set.Close();
}
