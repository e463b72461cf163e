// The live fuel index engine: the growing season index of Jolly et al. (2005) on hand-computed
// cases, the running window, and the herbaceous and woody moistures with curing.
#include "engine/LFIEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace
{

// A day count from 30 December 1899 (the date type of the weather records), at noon.
double Day(int y, unsigned m, unsigned d)
{
    using namespace std::chrono;
    const auto days = sys_days{year{y} / month{m} / day{d}} - sys_days{year{1899} / December / 30};
    return static_cast<double>(days.count()) + 0.5;
}

LFIParameters WindowOf(int days)
{
    LFIParameters p;
    p.LFIdaysAvg = p.HerbDaysAvg = p.WoodyDaysAvg = days;
    return p;
}

} // namespace

TEST(LFI, GsiHandCases)
{
    CLFIengine general(LFIParameters{}, CLFIengine::General, 0);
    // Every ramp at 1: minimum 50 F (10 C > 5 C), VPD of 60 F at 90 % is 177 Pa (< 900 Pa),
    // day length at 45 N near the solstice about 55 500 s (> 39 600 s).
    EXPECT_NEAR(general.CalcGSIMaxVPD(90.0, 60.0, 50.0, 45.0, 172), 100.0, 1e-9);
    // Minimum 35.6 F = 2 C: (2 + 2) / 7 = 0.571429. Maximum 77 F = 25 C: es = 3166.68 Pa, at
    // 40 % VPD = 1900.01 Pa: 1 - (1900.01 - 900) / 3200 = 0.687497. Day length at 45 N on
    // day 80 is 43 006 s > 39 600 s: 1. GSI = 39.2856.
    EXPECT_NEAR(general.CalcGSIMaxVPD(40.0, 77.0, 35.6, 45.0, 80), 39.2856, 1e-3);
    // Humidity below 5 % reads as 5 %.
    EXPECT_DOUBLE_EQ(general.CalcGSIMaxVPD(2.0, 77.0, 35.6, 45.0, 80),
                     general.CalcGSIMaxVPD(5.0, 77.0, 35.6, 45.0, 80));
    // Average-day VPD: 77 F at 40 % has a dew point of 50.851 F; the mean of 86 and 50 F is
    // 68 F: es(68 F) - es(50.851 F) = 2337.16 - 1266.76 = 1070.40 Pa, ramp 0.946750.
    // Minimum 50 F: 1; day length at 45 N on day 172: 1.
    EXPECT_NEAR(general.CalcGSIAvgVPD(40.0, 77.0, 86.0, 50.0, 45.0, 172), 94.6750, 1e-3);
    // At the equator the day is 43 200 s all year, above the day-length ramp.
    EXPECT_NEAR(general.CalcGSIMaxVPD(90.0, 60.0, 50.0, 0.0, 355), 100.0, 1e-9);
    // Polar night: day length 0, GSI 0.
    EXPECT_EQ(general.CalcGSIMaxVPD(90.0, 60.0, 50.0, 80.0, 355), 0.0);

    // Equal ramp limits give 0 whatever the weather.
    LFIParameters flat;
    flat.TMinMin = flat.TMinMax = 3.0;
    EXPECT_EQ(CLFIengine(flat, CLFIengine::General, 0).CalcGSIMaxVPD(90.0, 60.0, 50.0, 45.0, 172),
              0.0);
    flat = LFIParameters{};
    flat.VPDMin = flat.VPDMax = 1000.0;
    EXPECT_EQ(CLFIengine(flat, CLFIengine::General, 0).CalcGSIMaxVPD(90.0, 60.0, 50.0, 45.0, 172),
              0.0);
}

TEST(LFI, EachKindUsesItsOwnRamps)
{
    LFIParameters p;
    p.HerbTMinMin = 20.0; // herbaceous needs warmer nights
    p.HerbTMinMax = 30.0;
    p.WoodyUseVPDAvg = false;
    EXPECT_NEAR(CLFIengine(p, CLFIengine::General, 0).CalcGSIMaxVPD(90.0, 60.0, 50.0, 45.0, 172),
                100.0, 1e-9);
    EXPECT_EQ(CLFIengine(p, CLFIengine::Herbaceous, 0).CalcGSIMaxVPD(90.0, 60.0, 50.0, 45.0, 172),
              0.0);
    EXPECT_TRUE(CLFIengine(p, CLFIengine::Herbaceous, 0).UsesVPDAvg());
    EXPECT_FALSE(CLFIengine(p, CLFIengine::Woody, 0).UsesVPDAvg());
    p.HerbDaysAvg = 0;
    EXPECT_EQ(CLFIengine(p, CLFIengine::Herbaceous, 0).WindowLength(), 1);
}

TEST(LFI, RunningWindowWithGaps)
{
    CLFIengine e(WindowOf(21), CLFIengine::General, 0);
    e.AddDay(Day(2001, 5, 1), 10.0);
    e.AddDay(Day(2001, 5, 2), 20.0);
    e.AddDay(Day(2001, 5, 6), 60.0);
    const auto& w = e.Window();
    ASSERT_EQ(w.size(), 21u);
    EXPECT_EQ(w[0], 60.0);
    EXPECT_EQ(w[1], -1.0);
    EXPECT_EQ(w[2], -1.0);
    EXPECT_EQ(w[3], -1.0);
    EXPECT_EQ(w[4], 20.0);
    EXPECT_EQ(w[5], 10.0);
    EXPECT_EQ(w[6], -1.0);
    EXPECT_DOUBLE_EQ(e.GetWindowAverage(), 30.0);

    // A second value on the same day (another hour) replaces the first.
    e.AddDay(Day(2001, 5, 6) + 0.25, 90.0);
    EXPECT_EQ(e.Window()[0], 90.0);
    EXPECT_EQ(e.Window()[4], 20.0);
    EXPECT_DOUBLE_EQ(e.GetWindowAverage(), 40.0);

    // Values older than the window drop out.
    e.AddDay(Day(2001, 5, 22) + 0.25, 0.0); // 16 days on: day 1 would be 21 days old
    EXPECT_EQ(e.Window()[16], 90.0);
    EXPECT_EQ(e.Window()[20], 20.0);
    EXPECT_DOUBLE_EQ(e.GetWindowAverage(), (90.0 + 20.0 + 0.0) / 3.0);

    // Days elapse as whole days of the date-time difference, with half a second of tolerance:
    // 0.4 s short of a full day after 18:00 on 22 May counts as the next day.
    e.AddDay(Day(2001, 5, 23) + 0.25 - 0.4 / 86400.0, 10.0);
    EXPECT_EQ(e.Window()[0], 10.0);
    EXPECT_EQ(e.Window()[1], 0.0);
    EXPECT_EQ(e.Window()[17], 90.0);

    // More than 30 days empties the window.
    e.AddDay(Day(2001, 6, 23), 50.0);
    EXPECT_DOUBLE_EQ(e.GetWindowAverage(), 50.0);
    EXPECT_EQ(e.Window()[1], -1.0);

    // An earlier day cannot reach outside the window: it starts the window again.
    e.AddDay(Day(2001, 6, 1), 40.0);
    EXPECT_DOUBLE_EQ(e.GetWindowAverage(), 40.0);

    // No values: average 0.
    EXPECT_EQ(CLFIengine(WindowOf(5), CLFIengine::General, 0).GetWindowAverage(), 0.0);
}

TEST(LFI, HerbaceousAndWoodyMoisturesFromTheAverage)
{
    // Average 60 with HerbMaxGSI 1, green-up 0.5, 250 and 30: f = 0.6, slope 440,
    // intercept -190, moisture 74. Woody with 250 and 60: slope 380, intercept -130: 98.
    CLFIengine herb(WindowOf(21), CLFIengine::Herbaceous, 0);
    herb.AddDay(Day(2001, 5, 1), 60.0);
    EXPECT_NEAR(herb.GetHerbMoisture(), 74.0, 1e-9);
    EXPECT_NEAR(herb.GetWoodyMoisture(), 98.0, 1e-9);
    // Below green-up: the minimum moistures.
    CLFIengine low(WindowOf(21), CLFIengine::Woody, 0);
    low.AddDay(Day(2001, 5, 1), 40.0);
    EXPECT_EQ(low.GetHerbMoisture(), 30.0);
    EXPECT_EQ(low.GetWoodyMoisture(), 60.0);
    // A smaller maximum GSI reaches full green sooner: 60 / 0.6 = 1, so 250.
    LFIParameters p = WindowOf(21);
    p.HerbMaxGSI = 0.6;
    CLFIengine scaled(p, CLFIengine::Herbaceous, 0);
    scaled.AddDay(Day(2001, 5, 1), 60.0);
    EXPECT_NEAR(scaled.GetHerbMoisture(), 250.0, 1e-9);
    // A green-up threshold of 1 is read as 0.9999, so full green still gives the maximum.
    p = WindowOf(21);
    p.HerbGreenup = 1.0;
    CLFIengine one(p, CLFIengine::Herbaceous, 0);
    one.AddDay(Day(2001, 5, 1), 100.0);
    EXPECT_NEAR(one.GetHerbMoisture(), 250.0, 1e-6);
}

// The fraction of full green divides by the maximum GSI; a stored 0 used to divide by zero
// (infinite or undefined moisture). The engine reads it as "any GSI is full green" and the options
// sheet refuses it.
TEST(LFI, ZeroMaxGsiDoesNotDivideByZero)
{
    LFIParameters p = WindowOf(3);
    p.HerbMaxGSI = 0.0;
    p.WoodyMaxGSI = 0.0;
    CLFIengine e(p, CLFIengine::Herbaceous, 0);
    e.AddDay(Day(2001, 5, 1), 0.0);
    EXPECT_EQ(e.GetHerbMoisture(), 30.0);
    EXPECT_EQ(e.GetWoodyMoisture(), 60.0);
    e.AddDay(Day(2001, 5, 2), 20.0);
    EXPECT_EQ(e.GetHerbMoisture(), 250.0);
    EXPECT_EQ(e.GetWoodyMoisture(), 250.0);

    EXPECT_FALSE(ValidateLFIMaxGSI(0.0).empty());
    EXPECT_FALSE(ValidateLFIMaxGSI(-0.5).empty());
    EXPECT_TRUE(ValidateLFIMaxGSI(0.01).empty());
    EXPECT_TRUE(ValidateLFIMaxGSI(1.0).empty());
}

// Window of one day, so each day's GSI is the average: moisture = 440 f - 190.
// GSI 72.7273 gives 130, 68.1818 gives 110, 65.9091 gives 100, 100 gives 250.
TEST(LFI, AnnualHerbCuresAfterFallingBelow120UntilNextYear)
{
    const double g130 = 320.0 / 440.0 * 100.0, g110 = 300.0 / 440.0 * 100.0,
                 g100 = 290.0 / 440.0 * 100.0;
    CLFIengine annual(WindowOf(1), CLFIengine::Herbaceous, 1);
    CLFIengine perennial(WindowOf(1), CLFIengine::Herbaceous, 0);
    const double gsi[] = {g130, g110, 100.0, g100, 100.0};
    const double annualExpected[] = {130.0, 110.0, 110.0, 100.0, 100.0};
    const double perennialExpected[] = {130.0, 110.0, 250.0, 100.0, 250.0};
    for (int i = 0; i < 5; ++i)
    {
        annual.AddDay(Day(2001, 6, 1 + i), gsi[i]);
        perennial.AddDay(Day(2001, 6, 1 + i), gsi[i]);
        EXPECT_NEAR(annual.GetHerbMoisture(), annualExpected[i], 1e-9) << i;
        EXPECT_NEAR(perennial.GetHerbMoisture(), perennialExpected[i], 1e-9) << i;
    }
    // A new calendar year greens up again.
    annual.AddDay(Day(2001, 12, 31), 100.0);
    EXPECT_NEAR(annual.GetHerbMoisture(), 100.0, 1e-9);
    annual.AddDay(Day(2002, 1, 1), 100.0);
    EXPECT_NEAR(annual.GetHerbMoisture(), 250.0, 1e-9);
}

// ---- Parameters stored in cvrLFI ----

#include "db/Database.h"
#include "engine/LFISet.h"
#include "tests/engine/station_options_fixture.h"

#include <filesystem>

namespace
{

class LFIDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = std::filesystem::temp_directory_path() /
               ("corvath_lfi_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".cvr");
        std::filesystem::remove(path);
        db.Open(path);
        stationfixture::CreateLFITable(db);
    }
    void TearDown() override
    {
        db.Close();
        std::filesystem::remove(path);
    }
    int Rows(const std::string& where = "1=1")
    {
        std::string n;
        db.QueryScalar("SELECT COUNT(*) FROM [cvrLFI] WHERE " + where, n);
        return std::stoi(n);
    }
    std::filesystem::path path;
    CDatabase db;
};

} // namespace

TEST_F(LFIDatabase, NoRowsKeepsBuiltInDefaultsAndWritesNothing)
{
    CLFIengine e(&db, CLFIengine::Herbaceous, "ST0001", 0);
    EXPECT_EQ(e.WindowLength(), 21);
    EXPECT_TRUE(e.UsesVPDAvg());
    EXPECT_EQ(e.Parameters().HerbMin, 30.0);
    EXPECT_EQ(Rows(), 0);
}

TEST_F(LFIDatabase, StationGetsItsOwnCopyOfTheDefaultsRow)
{
    db.ExecuteSQL("INSERT INTO [cvrLFI] ([SIG_Station],[LFIdaysAvg],[UseVPDAvg],[HerbDaysAvg],"
                  "[HerbMin],[WoodyUseVPDAvg],[TminMin]) VALUES ('######',10,0,5,40,0,-4)");
    {
        CLFIengine general(&db, CLFIengine::General, "ST0001", 0);
        EXPECT_EQ(general.WindowLength(), 10);
        EXPECT_FALSE(general.UsesVPDAvg());
        EXPECT_EQ(general.Parameters().TMinMin, -4.0);
        EXPECT_EQ(general.Parameters().HerbMaxGSI, 1.0); // null: the built-in default
        CLFIengine herb(&db, CLFIengine::Herbaceous, "ST0001", 0);
        EXPECT_EQ(herb.WindowLength(), 5);
        EXPECT_EQ(herb.Parameters().HerbMin, 40.0);
        CLFIengine woody(&db, CLFIengine::Woody, "ST0001", 0);
        EXPECT_FALSE(woody.UsesVPDAvg());
        EXPECT_EQ(woody.WindowLength(), 21); // null in the defaults row
    }
    // One copy, made by the first engine.
    EXPECT_EQ(Rows("[SIG_Station] = 'ST0001'"), 1);
    EXPECT_EQ(Rows(), 2);
    // Later changes of the defaults leave the station's copy as it was.
    db.ExecuteSQL("UPDATE [cvrLFI] SET [HerbMin] = 55 WHERE [SIG_Station] = '######'");
    EXPECT_EQ(CLFIengine(&db, CLFIengine::Herbaceous, "ST0001", 0).Parameters().HerbMin, 40.0);
    EXPECT_EQ(CLFIengine(&db, CLFIengine::Herbaceous, "ST0002", 0).Parameters().HerbMin, 55.0);
}

// A SIG without its own row used to get a copy stored under the first six characters of its key
// ("SIG - "), which no later read finds, so every pass added another row. The copy is now stored
// under the whole key.
TEST_F(LFIDatabase, SigCopyIsStoredUnderItsWholeKey)
{
    db.ExecuteSQL(
        "INSERT INTO [cvrLFI] ([SIG_Station],[LFIdaysAvg],[UseVPDAvg]) VALUES ('######',9,1)");
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(CLFIengine(&db, CLFIengine::General, "SIG - O'Brien hills", 0).WindowLength(), 9);
    EXPECT_EQ(Rows("[SIG_Station] = 'SIG - O''Brien hills'"), 1);
    EXPECT_EQ(Rows(), 2);
}

TEST_F(LFIDatabase, StationRowIsReadPerKind)
{
    db.ExecuteSQL("INSERT INTO [cvrLFI] ([SIG_Station],[LFIdaysAvg],[UseVPDAvg],[WoodyDaysAvg],"
                  "[WoodyUseVPDAvg],[WoodyMaxGSI],[WoodyMin],[HerbGreenup]) "
                  "VALUES ('ST0003',30,1,7,0,0.8,70,1.0)");
    CLFIengine woody(&db, CLFIengine::Woody, "ST0003", 0);
    EXPECT_EQ(woody.WindowLength(), 7);
    EXPECT_FALSE(woody.UsesVPDAvg());
    EXPECT_EQ(woody.Parameters().WoodyMaxGSI, 0.8);
    EXPECT_EQ(woody.Parameters().WoodyMin, 70.0);
    EXPECT_EQ(woody.Parameters().HerbGreenup, 0.9999);
    EXPECT_EQ(CLFIengine(&db, CLFIengine::General, "ST0003", 0).WindowLength(), 30);
    EXPECT_EQ(Rows(), 1);
}
