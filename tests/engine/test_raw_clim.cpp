// The interactive batch's compiled data sets: a climatology rebuilt from a compiled data set must
// hold exactly the values of a direct climatology run over the same working set (the demo
// database's real station and SIG, several windows and period lengths), and the compile's own
// rules on a small fixture (SIG weighting and years, the 366-day calendar, fires, a SIG without
// members, a climate-options list with a gap).
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "engine/RawClim.h"
#include "platform/Headless.h"
#include "tests/engine/clim_fixture.h"
#include "tests/support/demo_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace climfixture;
namespace fs = std::filesystem;

namespace
{

// Every value of a run per variable, period and year, in arrival order.
using RunValues = std::map<std::tuple<int, int, int>, std::vector<double>>;
RunValues ValuesOf(const CClimAnalysis& run)
{
    RunValues values;
    for (int id : run.SelectedIds())
        for (int p = 0; p < run.GetPeriodCount(); ++p)
            run.Bins(id)[p].ForEachValue([&](int y, double v) { values[{id, p, y}].push_back(v); });
    return values;
}

// Cells of a run (variable id, period, year index) that a comparison leaves out.
using Skip = std::function<bool(int id, int period, int year)>;

// Compares the rebuilt run with the direct one; `tolerance` 0 asks for the direct value itself,
// which is what a data set keeps.
void ExpectSameRun(const CClimAnalysis& direct, const CClimAnalysis& rebuilt, double tolerance,
                   const Skip& skip = {})
{
    ASSERT_EQ(direct.GetPeriodCount(), rebuilt.GetPeriodCount());
    ASSERT_EQ(direct.SelectedIds(), rebuilt.SelectedIds());
    const RunValues a = ValuesOf(direct);
    const RunValues b = ValuesOf(rebuilt);
    if (!skip)
    {
        ASSERT_EQ(a.size(), b.size());
    }
    int compared = 0;
    for (const auto& [key, values] : a)
    {
        if (skip && skip(std::get<0>(key), std::get<1>(key), std::get<2>(key)))
            continue;
        const auto it = b.find(key);
        ASSERT_NE(it, b.end()) << "variable " << std::get<0>(key) << " period " << std::get<1>(key);
        ASSERT_EQ(values.size(), it->second.size())
            << "variable " << std::get<0>(key) << " period " << std::get<1>(key) << " year "
            << std::get<2>(key);
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            if (tolerance == 0)
            {
                ASSERT_EQ(values[i], it->second[i])
                    << "variable " << std::get<0>(key) << " period " << std::get<1>(key);
            }
            else
            {
                ASSERT_NEAR(values[i], it->second[i],
                            tolerance * std::max(1.0, std::fabs(values[i])))
                    << "variable " << std::get<0>(key) << " period " << std::get<1>(key);
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
    // Both count every record of the years read, inside the window or not, and for a SIG the
    // records of its members.
    EXPECT_EQ(direct.m_nRecordsProcessed, rebuilt.m_nRecordsProcessed);
    EXPECT_EQ(direct.m_strFuelModel, rebuilt.m_strFuelModel);

    ASSERT_EQ(direct.GetFireYears(), rebuilt.GetFireYears());
    for (int y = 0; y < direct.GetFireYears(); ++y)
        for (int p = 0; p < direct.GetPeriodCount(); ++p)
        {
            const CFireDay& x = direct.FireDays().At(y, p);
            const CFireDay& z = rebuilt.FireDays().At(y, p);
            ASSERT_EQ(x.lightningCount, z.lightningCount) << y << " " << p;
            ASSERT_EQ(x.humanCount, z.humanCount) << y << " " << p;
            ASSERT_EQ(x.lightningSize, z.lightningSize) << y << " " << p;
            ASSERT_EQ(x.humanSize, z.humanSize) << y << " " << p;
            ASSERT_EQ(x.unknownCount, z.unknownCount) << y << " " << p;
            ASSERT_EQ(x.unknownSize, z.unknownSize) << y << " " << p;
        }
}

struct Window
{
    const char* startMonth;
    int startDay;
    const char* endMonth;
    int endDay;
    const char* periodLength;
};

class DemoRawClim : public wxtest::DemoDatabaseTest
{
protected:
    DemoRawClim() : DemoDatabaseTest("corvath_rawclim_demo_") {}

    // The direct run over the data set's whole years in the given window, with every row of
    // the climate options, and the same run rebuilt from the data set.
    void Compare(CRawClim& data, const Window& w, double tolerance, const Skip& skip = {})
    {
        CCorvathSet& row = *data.m_pWorkingSet;
        row.Edit();
        row.m_StartMonth = w.startMonth;
        row.m_StartDay = w.startDay;
        row.m_EndMonth = w.endMonth;
        row.m_EndDay = w.endDay;
        row.m_PeriodLength = w.periodLength;
        row.Update();
        data.BuildFireDays();

        std::vector<int> ids;
        for (const auto& block : data.m_pVars)
            ids.push_back(block->EngineId());
        CClimAnalysis direct(&db); // all fires, as the data set holds them
        ASSERT_EQ(direct.Run(ids, ClimWorkingSet::FromRow(row)), kClimDone);
        CClimAnalysis rebuilt(&db);
        ASSERT_EQ(rebuilt.RunFromRawClim(data), kClimDone);
        ExpectSameRun(direct, rebuilt, tolerance, skip);
    }

    platform::ScopedHeadless headless;
};

TEST_F(DemoRawClim, StationEqualsTheDirectRunValueForValue)
{
    CRawClim data(&db, "045421");
    ASSERT_EQ(data.Compile(), CRawClim::Status::Done);
    EXPECT_EQ(data.m_nFirstYear, 1972);
    EXPECT_EQ(data.m_nYears, 48);
    EXPECT_EQ(data.m_nVars, 45);
    // The whole year, in one-day periods: every variable, every day.
    Compare(data, Window{"January", 1, "December", 31, "1"}, 0);
    // Other windows and period lengths read the same compiled days. The direct run advances the
    // herbaceous engine's curing state (42) only on the days of its window, so its herbaceous
    // moisture depends on the window; the data set holds the moisture of every day.
    const Skip herbaceous = [](int id, int, int) { return id == 42; };
    for (const Window& w :
         {Window{"October", 1, "March", 15, "7"}, Window{"May", 1, "October", 31, "28 (Monthly)"}})
    {
        SCOPED_TRACE(w.startMonth);
        Compare(data, w, 0, herbaceous);
    }
}

TEST_F(DemoRawClim, SIGEqualsTheDirectRun)
{
    CRawClim data(&db, "SIG - WA RAWS");
    ASSERT_EQ(data.Compile(), CRawClim::Status::Done);
    EXPECT_EQ(data.m_strName, "Saddle Mountain and Wellpinit, 2020");
    EXPECT_EQ(data.m_nFirstYear, 2020);
    EXPECT_EQ(data.m_nYears, 2);
    // Value for value, as the members' values are kept as computed before they are weighted.
    // Both take a member's 29 February of 2020 into its 28 February (one mean value for the
    // SIG's day), and count the members' records: 2 x 349.
    Compare(data, Window{"January", 1, "December", 31, "1"}, 0);
    CClimAnalysis rebuilt(&db);
    ASSERT_EQ(rebuilt.RunFromRawClim(data), kClimDone);
    EXPECT_EQ(rebuilt.m_nRecordsProcessed, 698);
    // 28 February 2020: the SIG's 56.5 of that day and 50.5 of 29 February make one value.
    std::vector<double> feb28;
    rebuilt.Bins(0)[58].ForEachValue(
        [&](int y, double v)
        {
            if (y == 0)
                feb28.push_back(v);
        });
    ASSERT_EQ(feb28.size(), 1u);
    EXPECT_EQ(feb28[0], (56.5 + 50.5) / 2);
    // Another window: its last period (8-14 March, kept whole) holds only the window's days up
    // to 10 March, as the climatology's SIG pass combines its members on the window's days.
    const Skip herbaceous = [](int id, int, int) { return id == 42; };
    Compare(data, Window{"February", 20, "March", 10, "7"}, 0, herbaceous);
}

TEST_F(DemoRawClim, FreeDeletesTheWorkingSetRow)
{
    auto count = [this]
    {
        CStatement s = db.Prepare("SELECT COUNT(*) FROM [cvrDescription] WHERE [Description] = "
                                  "'Quick Batch'");
        s.Step();
        return sqlite3_column_int(s.get(), 0);
    };
    {
        CRawClim data(&db, "452701");
        ASSERT_EQ(data.Compile(), CRawClim::Status::Done);
        EXPECT_EQ(count(), 1);
        ASSERT_EQ(data.Compile(), CRawClim::Status::Done); // a recompile replaces the row
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(data.m_pWorkingSet->m_StartYear, 2020);
        EXPECT_EQ(data.m_pWorkingSet->m_EndYear, 2021);
        EXPECT_EQ(data.m_pWorkingSet->m_PeriodLength, "1");
    }
    EXPECT_EQ(count(), 0);
}

// ---- the fixture --------------------------------------------------------------------------

class RawClimFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = FreshFolder("rawclim_fixture");
        fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", folder / "fixture.cvr");
        db.Open(folder / "fixture.cvr");
        AddStation(db, "100001", "North");
        AddStation(db, "100002", "South");
        AddStation(db, "100003", "Empty");
    }
    void TearDown() override
    {
        db.Close();
        fs::remove_all(folder);
    }
    static Obs TempRH(int t, int rh)
    {
        Obs o;
        o.temp = t;
        o.rh = rh;
        return o;
    }
    void AddSIG(const std::string& name)
    {
        CStatement s = db.Prepare("INSERT INTO [cvrSIGS] ([SIG],[DESCRIPTION]) VALUES (?1,?2)");
        s.Bind(1, name);
        s.Bind(2, "Group " + name);
        s.Step();
    }

    platform::ScopedHeadless headless;
    fs::path folder;
    CDatabase db;
};

TEST_F(RawClimFixture, DaysOnThe366DayCalendar)
{
    AddObs(db, "100001", 2001, 2, 28, TempRH(40, 50));
    AddObs(db, "100001", 2001, 3, 1, TempRH(41, 50));
    AddObs(db, "100001", 2004, 2, 29, TempRH(42, 50));
    AddObs(db, "100001", 2004, 3, 1, TempRH(43, 50));
    CRawClim data(&db, "100001");
    ASSERT_EQ(data.Compile(), CRawClim::Status::Done);
    ASSERT_EQ(data.m_nFirstYear, 2001);
    ASSERT_EQ(data.m_nYears, 4);
    const CRawVariable* temp = data.FindVariable(0);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->Get(0, 58), 40.0f);
    EXPECT_EQ(temp->Get(0, 59), kRawMissing); // no 29 February in 2001
    EXPECT_EQ(temp->Get(0, 60), 41.0f);       // 1 March is always index 60
    EXPECT_EQ(temp->Get(3, 59), 42.0f);
    EXPECT_EQ(temp->Get(3, 60), 43.0f);
    EXPECT_EQ(temp->Get(1, 60), kRawMissing); // a year without records
    // A day with a maximum but no minimum temperature has no average.
    EXPECT_EQ(data.FindVariable(1)->Get(0, 58), kRawMissing);
}

TEST_F(RawClimFixture, SIGWeightsMembersAndTakesTheirYearsOnly)
{
    const std::string sig = "O'Brien Ridge"; // a quote in the name reaches no SQL text
    AddSIG(sig);
    AddMember(db, sig, "100001", 3.0);
    AddMember(db, sig, "100002", 1.0);
    AddMember(db, sig, "100003", 5.0); // no observations: neither years nor values
    AddObs(db, "100001", 2010, 7, 1, TempRH(80, 20));
    AddObs(db, "100002", 2010, 7, 1, TempRH(60, 40));
    AddObs(db, "100002", 2012, 7, 2, TempRH(70, 30)); // only the second member
    CRawClim data(&db, "SIG - " + sig);
    ASSERT_EQ(data.Compile(), CRawClim::Status::Done);
    EXPECT_EQ(data.m_strName, "Group " + sig);
    EXPECT_EQ(data.m_nFirstYear, 2010);
    EXPECT_EQ(data.m_nYears, 3);
    const int jul1 = RawDayIndex(2010, 7, 1);
    const CRawVariable* temp = data.FindVariable(0);
    EXPECT_FLOAT_EQ(temp->Get(0, jul1), (3 * 80 + 1 * 60) / 4.0f);
    EXPECT_FLOAT_EQ(data.FindVariable(4)->Get(0, jul1), (3 * 20 + 1 * 40) / 4.0f);
    EXPECT_FLOAT_EQ(temp->Get(2, RawDayIndex(2012, 7, 2)), 70.0f);
    EXPECT_EQ(data.m_pWorkingSet->m_SIGStation, "SIG - " + sig);
    EXPECT_EQ(data.m_pWorkingSet->m_StartYear, 2010);
    EXPECT_EQ(data.m_pWorkingSet->m_EndYear, 2012);
}

// A SIG has no 29 February: a member's 28 February of a leap year is the mean of its two days,
// then weighted with the other members, as the climatology's SIG pass combines them.
TEST_F(RawClimFixture, SIGTakes29FebruaryInto28February)
{
    AddSIG("Leap");
    AddMember(db, "Leap", "100001", 1.0);
    AddMember(db, "Leap", "100002", 3.0);
    AddObs(db, "100001", 2004, 2, 28, TempRH(40, 50));
    AddObs(db, "100001", 2004, 2, 29, TempRH(50, 30));
    AddObs(db, "100002", 2004, 2, 28, TempRH(60, 40)); // no 29 February
    AddObs(db, "100002", 2004, 3, 1, TempRH(70, 20));
    AddObs(db, "100001", 2005, 2, 28, TempRH(44, 50));
    CRawClim data(&db, "SIG - Leap");
    ASSERT_EQ(data.Compile(), CRawClim::Status::Done);
    const CRawVariable* temp = data.FindVariable(0);
    // (1 x (40 + 50) / 2 + 3 x 60) / 4 = 56.25; RH (1 x (50 + 30) / 2 + 3 x 40) / 4 = 40.
    EXPECT_FLOAT_EQ(temp->Get(0, RawDayIndex(2004, 2, 28)), 56.25f);
    EXPECT_FLOAT_EQ(data.FindVariable(4)->Get(0, RawDayIndex(2004, 2, 28)), 40.0f);
    EXPECT_EQ(temp->Get(0, RawDayIndex(2004, 2, 29)), kRawMissing);
    EXPECT_FLOAT_EQ(temp->Get(0, RawDayIndex(2004, 3, 1)), 70.0f);
    EXPECT_FLOAT_EQ(temp->Get(1, RawDayIndex(2005, 2, 28)), 44.0f);
    // The records read: the members' own, year by year.
    EXPECT_EQ(data.m_recordsPerYear, (std::vector<long>{4, 1}));

    // The climatology of the data set equals the direct run's: one value of 28 February 2004.
    std::vector<int> ids;
    for (const auto& block : data.m_pVars)
        ids.push_back(block->EngineId());
    ClimWorkingSet ws = ClimWorkingSet::FromRow(*data.m_pWorkingSet);
    CClimAnalysis direct(&db);
    ASSERT_EQ(direct.Run(ids, ws), kClimDone);
    CClimAnalysis rebuilt(&db);
    ASSERT_EQ(rebuilt.RunFromRawClim(data), kClimDone);
    const int feb28 = rebuilt.GetPeriodIndex(COleDateTime(2004, 2, 28, 0, 0, 0));
    ASSERT_GE(feb28, 0);
    for (const CClimAnalysis* run : {&direct, &rebuilt})
    {
        std::vector<double> values;
        run->Bins(0)[feb28].ForEachValue([&](int, double v) { values.push_back(v); });
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values, (std::vector<double>{44.0, 56.25}));
        EXPECT_EQ(run->m_nRecordsProcessed, 5);
    }
}

// A day without a temperature is read by a climatology of variables that need neither the
// fire-danger library nor the Canadian model: the data set counts the records of either kind of
// climatology, each as the direct run of that kind counts them.
TEST_F(RawClimFixture, RecordsProcessedAreThoseTheClimatologyOfTheVariableCounts)
{
    // Dry days (a measured 0.00: a day of unknown rain holds the Canadian codes).
    const auto dry = [](Obs o)
    {
        o.pptamt = 0.0;
        return o;
    };
    AddObs(db, "100001", 2003, 7, 1, dry(TempRH(80, 20)));
    AddObs(db, "100001", 2003, 7, 2, dry(TempRH(82, 18)));
    Obs noTemp;
    noTemp.rh = 30;
    noTemp.pptamt = 0.2;
    AddObs(db, "100001", 2003, 7, 3, noTemp);
    AddObs(db, "100001", 2004, 7, 1, dry(TempRH(70, 25)));
    CRawClim data(&db, "100001");
    ASSERT_EQ(data.Compile(), CRawClim::Status::Done);
    CClimAnalysis rebuilt(&db);
    ASSERT_EQ(rebuilt.RunFromRawClim(data), kClimDone);
    const ClimWorkingSet ws = ClimWorkingSet::FromRow(*data.m_pWorkingSet);
    const struct
    {
        int id;
        long records;
    } cases[] = {{0, 4}, {8, 4}, {12, 3}, {25, 3}};
    for (const auto& c : cases)
    {
        CClimAnalysis direct(&db);
        ASSERT_EQ(direct.Run({c.id}, ws), kClimDone) << c.id;
        EXPECT_EQ(direct.m_nRecordsProcessed, c.records) << c.id;
        EXPECT_EQ(rebuilt.RecordsProcessedFor(ModelFlagsFor({c.id})), c.records) << c.id;
    }
    // The data set's own run, of every variable, needs the library.
    EXPECT_EQ(rebuilt.m_nRecordsProcessed, 3);
}

// The user-variable reports of a SIG print the rows of user values its members hold in the
// window's years, in a batch as in the climatology: a member without observations in those years
// is passed over by both, and so are rows outside the years.
TEST_F(RawClimFixture, SIGUserValueRowsAreThoseOfTheClimatology)
{
    db.ExecuteSQL("INSERT INTO [cvrClimateOptions] ([Variable Name],[ShortName],[VarID],"
                  "[OptionType]) VALUES ('Soil moisture','Soil',46,0)");
    db.ExecuteSQL("INSERT INTO [cvrUserVars] ([VarID],[UserVarID],[Variable Name],[Abbrev],"
                  "[Decimals]) VALUES (46,1,'Soil moisture','Soil',1)");
    db.ExecuteSQL("ALTER TABLE [cvrUserVals] ADD COLUMN [1] REAL");
    const auto value = [this](const std::string& id, int y, int m, int d, const char* v)
    {
        db.ExecuteSQL("INSERT INTO [cvrUserVals] ([StationID],[ObsDate],[1]) VALUES ('" + id +
                      "','" + Iso(y, m, d) + "'," + v + ")");
    };
    AddSIG("Soils");
    AddMember(db, "Soils", "100001", 1.0);
    AddMember(db, "Soils", "100002", 1.0);
    AddMember(db, "Soils", "100003", 1.0); // user values but no observations
    AddObs(db, "100001", 2010, 7, 1, TempRH(80, 20));
    AddObs(db, "100002", 2011, 7, 1, TempRH(60, 40));
    value("100001", 2010, 7, 1, "4.5");
    value("100001", 2010, 7, 2, "NULL");
    value("100001", 2009, 7, 1, "3.0"); // before the years
    value("100002", 2011, 7, 1, "6.0");
    value("100003", 2010, 7, 1, "9.0");
    CRawClim data(&db, "SIG - Soils");
    ASSERT_EQ(data.Compile(), CRawClim::Status::Done);
    CClimAnalysis direct(&db);
    ASSERT_EQ(direct.Run({45}, ClimWorkingSet::FromRow(*data.m_pWorkingSet)), kClimDone);
    EXPECT_EQ(direct.m_nUserValueRows, 3);
    CClimAnalysis rebuilt(&db);
    ASSERT_EQ(rebuilt.RunFromRawClim(data), kClimDone);
    EXPECT_EQ(rebuilt.m_nUserValueRows, 3);
    // And the same values: 4.5 of the first member on 1 July 2010, 6.0 of the second in 2011.
    for (const CClimAnalysis* run : {&direct, &rebuilt})
    {
        const int jul1 = run->GetPeriodIndex(COleDateTime(2010, 7, 1, 0, 0, 0));
        ASSERT_GE(jul1, 0);
        std::vector<double> values;
        run->Bins(45)[jul1].ForEachValue([&](int, double v) { values.push_back(v); });
        EXPECT_EQ(values, (std::vector<double>{4.5, 6.0}));
    }
}

TEST_F(RawClimFixture, DayOfOnlyWeightlessMembersStaysMissing)
{
    AddSIG("Weights");
    AddMember(db, "Weights", "100001", 0.0);
    AddMember(db, "Weights", "100002", 2.0);
    AddObs(db, "100001", 2010, 7, 1, TempRH(80, 20));
    AddObs(db, "100002", 2010, 7, 2, TempRH(60, 40));
    CRawClim data(&db, "SIG - Weights");
    ASSERT_EQ(data.Compile(), CRawClim::Status::Done);
    EXPECT_EQ(data.FindVariable(0)->Get(0, RawDayIndex(2010, 7, 1)), kRawMissing);
    EXPECT_EQ(data.FindVariable(0)->Get(0, RawDayIndex(2010, 7, 2)), 60.0f);
}

TEST_F(RawClimFixture, SIGWithoutMembersIsRefused)
{
    AddSIG("Lonely");
    CRawClim data(&db, "SIG - Lonely");
    EXPECT_EQ(data.Compile(), CRawClim::Status::NoMembers);
    EXPECT_NE(data.m_strError.find("no member stations"), std::string::npos);
    EXPECT_EQ(data.m_pWorkingSet, nullptr);
    CStatement s = db.Prepare("SELECT COUNT(*) FROM [cvrDescription] WHERE [Description] = "
                              "'Quick Batch'");
    s.Step();
    EXPECT_EQ(sqlite3_column_int(s.get(), 0), 0);
}

TEST_F(RawClimFixture, BlocksFollowTheirVariableIdsNotTheirPositions)
{
    // A list with a gap (no average temperature row) and a user variable row.
    db.ExecuteSQL("DELETE FROM [cvrClimateOptions] WHERE [VarID] = 2");
    db.ExecuteSQL("INSERT INTO [cvrClimateOptions] ([Variable Name],[ShortName],[VarID],"
                  "[OptionType]) VALUES ('My Variable','Mine',46,0)");
    Obs o = TempRH(80, 20);
    o.tmax = 90;
    o.tmin = 50;
    AddObs(db, "100001", 2010, 7, 1, o);
    CRawClim data(&db, "100001");
    ASSERT_EQ(data.Compile(), CRawClim::Status::Done);
    EXPECT_EQ(data.m_nVars, 45);
    EXPECT_EQ(data.FindVariable(1), nullptr);
    const int d = RawDayIndex(2010, 7, 1);
    EXPECT_EQ(data.FindVariable(2)->Get(0, d), 50.0f); // MinT in the second block
    EXPECT_EQ(data.FindVariable(3)->Get(0, d), 90.0f);
    EXPECT_EQ(data.FindVariable(45)->Get(0, d), kRawMissing);
}

TEST_F(RawClimFixture, FireDaysOfTheDataYears)
{
    AddObs(db, "100001", 2010, 7, 1, TempRH(80, 20));
    AddObs(db, "100001", 2011, 7, 1, TempRH(80, 20));
    AddAssociation(db, "100001", 7);
    AddFire(db, 7, 1, 1, 3.0, Iso(2010, 7, 4, 10));
    AddFire(db, 7, 1, 1, 9.0, Iso(2010, 7, 4, 15));
    AddFire(db, 7, 1, 5, 20.0, Iso(2010, 7, 4, 16));
    AddFire(db, 7, 1, 1, 1.0, Iso(2009, 7, 4, 10));  // before the data years
    AddFire(db, 7, 1, 1, 1.0, Iso(2012, 7, 4, 10));  // after them
    AddFire(db, 8, 1, 1, 99.0, Iso(2011, 7, 4, 10)); // not associated
    db.ExecuteSQL("INSERT INTO [Fire] ([RegionID],[StatisticalCause],[TotalAcres]) "
                  "VALUES (7,1,5.0)"); // no discovery date
    CRawClim data(&db, "100001");
    ASSERT_EQ(data.Compile(), CRawClim::Status::Done);
    const CFireDay day = data.FireDayAt(0, RawDayIndex(2010, 7, 4));
    EXPECT_EQ(day.lightningCount, 2);
    EXPECT_EQ(day.lightningSize, 9.0);
    EXPECT_EQ(day.humanCount, 1);
    EXPECT_EQ(day.humanSize, 20.0);
    int total = 0;
    for (int y = 0; y < data.m_nYears; ++y)
        for (int d = 0; d < 366; ++d)
            total += data.FireDayAt(y, d).lightningCount + data.FireDayAt(y, d).humanCount;
    EXPECT_EQ(total, 3);
}

TEST_F(RawClimFixture, TerminatingKeepsWhatWasRead)
{
    struct StopAtOnce : RawClimProgress
    {
        bool Terminating() const override { return true; }
    } stop;
    AddObs(db, "100001", 2010, 7, 1, TempRH(80, 20));
    CRawClim data(&db, "100001");
    data.m_pProgress = &stop;
    EXPECT_EQ(data.Compile(), CRawClim::Status::Cancelled);
    ASSERT_NE(data.m_pWorkingSet, nullptr); // the row and arrays are in place
    EXPECT_EQ(data.m_nYears, 1);
}

} // namespace
