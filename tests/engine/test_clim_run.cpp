// The climatology run on a small fixture database: one station over two years with a custom
// yearly initialisation, a repeated record and fires; a two-member SIG; the error paths.
// Expected bins and fire days are worked out by hand from the rows added below.
#include "engine/ClimAnalysis.h"
#include "engine/ClimateSet.h"
#include "engine/RawClim.h"
#include "engine/WeatherFunctions.h"
#include "platform/Headless.h"
#include "db/CorvathDoc.h"
#include "tests/engine/clim_fixture.h"
#include "tests/support/path_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

using namespace climfixture;

namespace
{
constexpr const char* kStation = "100101";

class ClimRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        db.Open(folder / "fixture.cvr");
        CreateTables(db);
        AddStation(db, kStation, "Test Station");

        auto obs = [](int t, int rh)
        {
            Obs o;
            o.temp = t;
            o.rh = rh;
            return o;
        };
        Obs jul1 = obs(80, 30);
        jul1.tmax = 85;
        jul1.tmin = 55;
        jul1.rhmax = 70;
        jul1.rhmin = 25;
        jul1.ws = 5;
        jul1.wdir = 180;
        jul1.pptamt = 0.10;
        AddObs(db, kStation, 2000, 7, 1, jul1);
        Obs jul2 = obs(90, 20);
        jul2.tmax = 95;
        jul2.ws = 10;
        AddObs(db, kStation, 2000, 7, 2, jul2);
        AddObs(db, kStation, 2000, 7, 3, obs(70, 40));
        AddObs(db, kStation, 2000, 7, 3, obs(200, 40)); // the same date and time: skipped
        Obs later = obs(75, 35);
        later.hour = 16; // the same day, later: kept
        AddObs(db, kStation, 2000, 7, 3, later);
        Obs noTemp;
        noTemp.rh = 45;
        AddObs(db, kStation, 2000, 7, 5, noTemp);
        AddObs(db, kStation, 2000, 7, 9, obs(60, 50));
        AddObs(db, kStation, 2000, 6, 30, obs(100, 10)); // outside the window
        AddObs(db, kStation, 2000, 7, 15, obs(100, 10)); // outside the window
        AddObs(db, kStation, 1999, 7, 1, obs(100, 10));  // outside the years
        AddObs(db, kStation, 2001, 7, 1, obs(82, 28));
        AddObs(db, kStation, 2001, 7, 10, obs(64, 44));

        // Custom yearly initialisation: enabled for 2001, disabled for 2000.
        db.ExecuteSQL("INSERT INTO [cvrInit] ([SIG_Station],[Year],[GreenJulian],[StartKBDI],"
                      "[Start1000],[Enabled]) VALUES ('100101',2001,'2001-04-01 00:00:00',200,"
                      "18,1)");
        db.ExecuteSQL("INSERT INTO [cvrInit] ([SIG_Station],[Year],[GreenJulian],[StartKBDI],"
                      "[Start1000],[Enabled]) VALUES ('100101',2000,'2000-04-01 00:00:00',200,"
                      "18,0)");

        AddAssociation(db, kStation, 5);
        AddFire(db, 5, 1, 1, 3.0, Iso(2000, 7, 2, 10));
        AddFire(db, 5, 1, 1, 12.0, Iso(2000, 7, 2, 15));
        AddFire(db, 5, 1, 1, 1.0, Iso(2000, 7, 3, 12));
        AddFire(db, 5, 1, 9, 40.0, Iso(2000, 7, 4, 12));   // human cause 9 (bit 8)
        AddFire(db, 6, 1, 1, 1000.0, Iso(2000, 7, 4, 12)); // another region: not counted
        AddFire(db, 5, 1, 1, 2.0, Iso(2001, 7, 12, 12));

        ws.key = kStation;
        ws.startYear = 2000;
        ws.endYear = 2001;
        ws.startMonth = "July";
        ws.endMonth = "July";
        ws.startDay = 1;
        ws.endDay = 14;
        ws.periodLength = "7";
    }

    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    CDatabase db;
    ClimWorkingSet ws;
};
} // namespace

TEST_F(ClimRun, StationBinsByHand)
{
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run({0, 3, 4, 8, 23, 36}, ws), kClimDone);
    ASSERT_EQ(a.GetPeriodCount(), 2);
    EXPECT_EQ(a.GetPeriodStart(0).Format("%Y-%m-%d"), "2000-07-01");
    EXPECT_EQ(a.GetPeriodEnd(1).Format("%Y-%m-%d"), "2001-07-14");

    // Temp, 1-7 July: 2000 gives 80, 90, 70, 75 (the repeated 13:00 record of 3 July is
    // skipped, the 16:00 one kept; 5 July has no temperature), 2001 gives 82.
    const CPeriodBin& t0 = a.Bins(0)[0];
    EXPECT_EQ(t0.GetCount(), 5);
    EXPECT_DOUBLE_EQ(t0.GetMean(), 397.0 / 5);
    EXPECT_EQ(t0.GetMin(), 70.0);
    EXPECT_EQ(t0.GetMax(), 90.0);
    EXPECT_EQ(t0.GetYear(0).GetCount(), 4);
    EXPECT_DOUBLE_EQ(t0.GetYear(0).GetMean(), 78.75);
    EXPECT_EQ(t0.GetYear(1).GetCount(), 1);
    const CPeriodBin& t1 = a.Bins(0)[1];
    EXPECT_EQ(t1.GetCount(), 2);
    EXPECT_DOUBLE_EQ(t1.GetMean(), 62.0);

    // RH includes 5 July (45): 30, 20, 40, 35, 45 in 2000.
    EXPECT_EQ(a.Bins(4)[0].GetYear(0).GetCount(), 5);
    // Maximum temperature only where given; rain only on 1 July.
    EXPECT_EQ(a.Bins(3)[0].GetCount(), 2);
    EXPECT_EQ(a.Bins(8)[0].GetCount(), 1);
    EXPECT_NEAR(a.Bins(8)[0].GetMean(), 0.10, 1e-6);
    // Wind direction always has a value: 0 where it is null.
    EXPECT_EQ(a.Bins(23)[0].GetYear(0).GetCount(), 5);
    EXPECT_DOUBLE_EQ(a.Bins(23)[0].GetYear(0).GetMean(), 36.0);
    // Dew point of 1 July 2000.
    EXPECT_NEAR(a.Bins(36)[0].GetYear(0).GetMin(),
                std::min({DewPoint(30, 80), DewPoint(20, 90), DewPoint(40, 70), DewPoint(35, 75)}),
                1e-9);

    // Every record of the years is processed, inside the window or not, but not the repeat.
    EXPECT_EQ(a.m_nRecordsProcessed, 10);
    EXPECT_TRUE(a.m_bCustomInitUsed);
    EXPECT_EQ(a.m_strFuelModel, "7G1PD2");
    EXPECT_EQ(a.GetLastDataDate().Format("%Y-%m-%d"), "2001-07-08");
}

TEST_F(ClimRun, FireDaysByHand)
{
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run({0}, ws), kClimDone);
    const FireDayTable& f = a.FireDays();
    ASSERT_EQ(f.Years(), 2);
    ASSERT_EQ(f.Periods(), 2);
    EXPECT_EQ(f.At(0, 0).lightningCount, 2); // two on 2 July, one on 3 July
    EXPECT_EQ(f.At(0, 0).lightningSize, 12.0);
    // No cause choice given: every fire, the human-caused ones apart, as in the batch.
    EXPECT_EQ(f.At(0, 0).humanCount, 1);
    EXPECT_EQ(f.At(0, 0).humanSize, 40.0);
    EXPECT_EQ(f.At(0, 1).lightningCount, 0);
    EXPECT_EQ(f.At(1, 1).lightningCount, 1);
    EXPECT_EQ(f.At(1, 1).lightningSize, 2.0);

    CClimAnalysis human(&db);
    human.m_nFireCause = 2;
    human.m_nFireCauseMask = 1 << 8;
    ASSERT_EQ(human.Run({0}, ws), kClimDone);
    EXPECT_EQ(human.FireDays().At(0, 0).humanCount, 1);
    EXPECT_EQ(human.FireDays().At(0, 0).lightningCount, 0); // only the choice's fires are read
}

// The fire analysis's own fire days hold the fires of its cause choice, as the fire query selects
// them: the largest human fire is one of the causes counted, and a fire of no cause recorded
// counts with all causes only.
TEST_F(ClimRun, FireAnalysisDaysCountTheCausesChosen)
{
    AddFire(db, 5, 1, 0, 7.0, Iso(2000, 7, 4, 15)); // no cause recorded
    const struct
    {
        int cause;
        long mask;
        int humanCount;
        double humanSize;
        int unknownCount;
    } cases[] = {
        {2, 1 << 1, 0, 0.0, 0},  // Equipment only: the day's cause-9 fire is left out
        {2, 1 << 8, 1, 40.0, 0}, // Miscellaneous only
        {2, 0, 1, 40.0, 0},      // every human cause: a cause above 1
        {0, 1 << 1, 1, 40.0, 1}, // All, whatever mask is stored: the fire of no cause as well
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cause << " " << c.mask);
        CClimAnalysis run(&db);
        run.m_nFireCause = c.cause;
        run.m_nFireCauseMask = c.mask;
        ASSERT_EQ(run.Run({0}, ws), kClimDone);
        EXPECT_EQ(run.FireDays().At(0, 0).humanCount, c.humanCount);
        EXPECT_EQ(run.FireDays().At(0, 0).humanSize, c.humanSize);
        EXPECT_EQ(run.FireDays().At(0, 0).unknownCount, c.unknownCount);
    }
}

TEST_F(ClimRun, DisabledCustomInitIsNotUsed)
{
    ws.endYear = 2000;
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run({0}, ws), kClimDone);
    EXPECT_FALSE(a.m_bCustomInitUsed);
}

TEST_F(ClimRun, TwoMemberSIGIsWeighted)
{
    AddStation(db, "200001", "Light", 'A');
    AddStation(db, "200002", "Heavy", 'B');
    AddMember(db, "North", "200002", 3.0);
    AddMember(db, "North", "200001", 1.0);
    Obs o;
    o.rh = 40;
    o.temp = 10;
    AddObs(db, "200001", 2000, 7, 1, o);
    o.temp = 12;
    AddObs(db, "200001", 2000, 7, 2, o);
    o.temp = 20;
    AddObs(db, "200002", 2000, 7, 1, o);

    ws.key = "SIG - North";
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run({0}, ws), kClimDone);
    const CPeriodBin& bin = a.Bins(0)[0];
    // 1 July: (1 x 10 + 3 x 20) / 4 = 17.5; 2 July: only the first member, 12.
    ASSERT_EQ(bin.GetYear(0).GetCount(), 2);
    EXPECT_DOUBLE_EQ(bin.GetYear(0).GetMin(), 12.0);
    EXPECT_DOUBLE_EQ(bin.GetYear(0).GetMax(), 17.5);
    EXPECT_EQ(a.Bins(0)[1].GetCount(), 0);
    // The descriptor comes from the first member in weight order (the lighter one).
    EXPECT_EQ(a.m_strFuelModel, "7A");
    EXPECT_EQ(a.m_nRecordsProcessed, 3);
}

TEST_F(ClimRun, SIGWithoutMembersGivesNoData)
{
    ws.key = "SIG - Empty";
    CClimAnalysis a(&db);
    EXPECT_EQ(a.Run({0}, ws), kClimNoData);
    const auto& messages = headless.services.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text,
              "ERROR: No stations in SIG.\n Redefine Working Set Query or SIG. \n\n");
    EXPECT_EQ(messages[1].text, "Error: No valid data values found.");
    // An auxiliary run keeps the SIG pass's own result.
    CClimAnalysis aux(&db);
    EXPECT_EQ(aux.Run({0}, ws, true), kClimNoMembers);
}

// A SIG whose member weights add up to 0 has no weighted value on any day; it was refused as
// "No valid data values found" although its members have observations. It is refused with the
// one weights message, which names the group and each member's weight, and nothing else.
TEST_F(ClimRun, SIGWhoseWeightsAddUpToZeroIsNamedWithItsWeights)
{
    AddMember(db, "Nil Group", kStation, 0.0);
    AddStation(db, "200001", "Light", 'A');
    AddMember(db, "Nil Group", "200001", 0.0);
    Obs o;
    o.rh = 40;
    o.temp = 10;
    AddObs(db, "200001", 2000, 7, 1, o);
    ws.key = "SIG - Nil Group";
    CClimAnalysis a(&db);
    EXPECT_EQ(a.Run({0}, ws), kClimNoData);
    const auto& messages = headless.services.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "The weights of the member stations of SIG \"Nil Group\" add up "
                                "to 0 (100101 0, 200001 0): no weighted values can be made.\n"
                                "Give the members weights in Data > SIGS.");

    // The data sets of the interactive batch refuse it with the same words.
    CRawClim data(&db, "SIG - Nil Group");
    EXPECT_EQ(data.Compile(), CRawClim::Status::ZeroWeights);
    EXPECT_EQ(data.m_strError, messages[0].text);
}

TEST_F(ClimRun, StationWithoutRecordsGivesNoData)
{
    ws.startYear = ws.endYear = 1990;
    CClimAnalysis a(&db);
    EXPECT_EQ(a.Run({0}, ws), kClimNoData);
    EXPECT_TRUE(headless.services.HasMessageContaining("No valid data"));
    EXPECT_TRUE(a.FireDays().Empty()); // no fire pass
}

// A database error used to end in "No valid data": it is now reported as itself, result 4.
TEST_F(ClimRun, DatabaseErrorIsNotNoData)
{
    db.ExecuteSQL("DROP TABLE [WXObs]");
    CClimAnalysis a(&db);
    EXPECT_EQ(a.Run({0}, ws), kClimDatabaseError);
    EXPECT_FALSE(headless.services.HasMessageContaining("No valid data"));
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].icon, platform::Icon::Warning);
    // What was not done, then the database's own words.
    EXPECT_EQ(headless.services.Messages()[0].text,
              "ERROR: The analysis stopped at a database error, so no report was made.\n"
              "no such table: WXObs");
}

TEST_F(ClimRun, CancelEndsTheRun)
{
    headless.services.CancelAfterPumps(1);
    CClimAnalysis a(&db);
    EXPECT_EQ(a.Run({0}, ws), kClimCancelled);
    EXPECT_FALSE(a.Bins(0)[0].IsFinalized());
    EXPECT_TRUE(a.FireDays().Empty());
}

// The state file of the fire-danger library goes to the folder of the run's own database. It
// holds the state at the end of the window's last day with a record (9 July 2000), although the
// pass goes on through 15 July, after the window of 1 to 14 July.
TEST_F(ClimRun, StateFileInTheDatabaseFolder)
{
    ws.endYear = 2000;
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run({12}, ws), kClimDone);
    EXPECT_EQ(a.DatabaseFolder(), folder);
    std::ifstream in(folder / "100101.nfd");
    std::stringstream state;
    state << in.rdbuf();
    EXPECT_NE(state.str().find("\nlastYear 2000\nlastJulian 191\n"), std::string::npos);
    ASSERT_TRUE(a.GetStateDate().has_value());
    EXPECT_EQ(a.GetStateDate()->Format("%Y-%m-%d"), "2000-07-09");
}

// What holds a state file's name and is not the program's own (a file of the user's, read-only or
// not, a folder, links and a hard link to the user's files) is left exactly as it was by the run
// and by the program's exit: the state goes under the next name, byte for byte what the run
// writes when the name is free, and only that file goes at exit.
TEST_F(ClimRun, StateFilesLeaveWhatHoldsTheirNames)
{
    using pathsnapshot::Snapshot;
    namespace fs = std::filesystem;
    ws.endYear = 2000;
    const fs::path plain = folder / "100101.nfd", next = folder / "100101_2.nfd";
    DeleteStateFilesWrittenByThisProgram(); // what earlier tests of this program left
    std::string clean;
    {
        CClimAnalysis a(&db);
        ASSERT_EQ(a.Run({12}, ws), kClimDone);
        ASSERT_EQ(a.StateFileOf(kStation), plain);
        std::ifstream in(plain, std::ios::binary);
        clean.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_NE(clean.find("VORNEX-STATE"), std::string::npos);
    }
    ASSERT_EQ(DeleteStateFilesWrittenByThisProgram(), 1);
    ASSERT_FALSE(fs::exists(plain));

    const fs::path outside = FreshFolder("state_outside");
    const fs::path usersFile = outside / "kept.nfd";
    std::ofstream(usersFile) << "the user's own state, kept elsewhere\n";
    struct Case
    {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"a file of the user's", [&] { std::ofstream(plain) << "my notes on 100101\n"; }},
        {"a read-only file",
         [&]
         {
             std::ofstream(plain) << "read only\n";
             fs::permissions(plain, fs::perms::owner_read | fs::perms::group_read);
         }},
        {"an empty folder", [&] { fs::create_directory(plain); }},
        {"a folder with a file", [&]
         {
             fs::create_directory(plain);
             std::ofstream(plain / "inside.txt") << "x";
         }},
        {"a link to a file of the user's", [&] { fs::create_symlink(usersFile, plain); }},
        {"a link to nothing", [&] { fs::create_symlink(outside / "made.nfd", plain); }},
        {"a hard link to a file of the user's", [&] { fs::create_hard_link(usersFile, plain); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.plant();
        const std::string before = Snapshot(plain), beforeOutside = Snapshot(outside);
        {
            CClimAnalysis a(&db);
            ASSERT_EQ(a.Run({12}, ws), kClimDone);
            EXPECT_EQ(a.StateFileOf(kStation), next);
            std::ifstream in(next, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), clean);
        }
        EXPECT_EQ(Snapshot(plain), before);
        EXPECT_EQ(Snapshot(outside), beforeOutside);
        EXPECT_EQ(DeleteStateFilesWrittenByThisProgram(), 1);
        EXPECT_FALSE(fs::exists(fs::symlink_status(next)));
        EXPECT_EQ(Snapshot(plain), before);
        EXPECT_EQ(Snapshot(outside), beforeOutside);
        if (fs::is_regular_file(fs::symlink_status(plain)))
            fs::permissions(plain, fs::perms::owner_write, fs::perm_options::add);
        fs::remove_all(plain);
    }
    fs::remove_all(outside);
}

// FindVariableSlot used to answer 0 both for temperature and for "not found".
TEST_F(ClimRun, FindVariableSlotTellsNotFoundFromTemperature)
{
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run({0, 4}, ws), kClimDone);
    a.m_strShortNames[0] = "Temp";
    a.m_strShortNames[4] = "RH";
    a.m_strShortNames[5] = "X"; // named, but not run
    EXPECT_EQ(a.FindVariableSlot("Temp"), 0);
    EXPECT_EQ(a.FindVariableSlot("RH"), 4);
    EXPECT_EQ(a.FindVariableSlot("X"), kNoVariableSlot);
    EXPECT_EQ(a.FindVariableSlot("rh"), kNoVariableSlot);
}

TEST_F(ClimRun, ClimatologyRunsTheChosenOutputs)
{
    CClimateSet options(&db);
    CClimAnalysis none(&db);
    EXPECT_EQ(none.RunClimatology(options, ws), kClimNoOutput);

    db.ExecuteSQL("INSERT INTO [cvrClimateOptions] ([Variable Name],[ShortName],[VarID],"
                  "[OptionType],[Stats Table],[Stats Graph],[Daily Freqs],[Period Mins],"
                  "[Period Maxs],[Data Count]) VALUES ('Temperature','Temp',1,0,1,0,0,0,0,0)");
    db.ExecuteSQL("INSERT INTO [cvrClimateOptions] ([Variable Name],[ShortName],[VarID],"
                  "[OptionType],[Stats Table],[Stats Graph],[Daily Freqs],[Period Mins],"
                  "[Period Maxs],[Data Count]) VALUES ('Relative Humidity','RH',5,0,0,0,0,0,0,0)");
    CClimateSet set(&db);
    set.SetSortOrder(0);
    CClimAnalysis a(&db);
    ASSERT_EQ(a.RunClimatology(set, ws), kClimDone);
    EXPECT_EQ(a.SelectedIds(), std::vector<int>{0});
    EXPECT_FALSE(a.HasBins(4));
}

// A day's rain is the day record's own amount and duration: a daily archive's lone "R" record
// at the regular hour keeps its 24-hour reading, and the hourly rain of rows around a record is
// never summed in its place. A day whose rain is not known (amount null) is missing in the rain
// bins, and KBDI and the Canadian codes are held on it, neither dried as if no rain fell nor
// wetted.
TEST_F(ClimRun, DayRainIsTheDayRecordsOwn)
{
    db.ExecuteSQL("DELETE FROM [WXObs]");
    const auto add = [this](int day, int hour, const char* type, const char* amount,
                            const char* duration, const char* hourly, int daily)
    {
        db.ExecuteSQL(std::string("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Temp],"
                                  "[RH],[TmpMax],[TmpMin],[RHMax],[RHMin],[SOW],[PPTAMT],"
                                  "[PPTDUR],[HourlyPrecip],[Hour],[DailyObs]) VALUES ('100101','") +
                      Iso(2000, 7, day, hour) + "','" + type + "',95,15,98,70,40,12,0," + amount +
                      "," + duration + "," + hourly + "," + std::to_string(hour) + "," +
                      std::to_string(daily) + ")");
    };
    add(1, 13, "R", "1.05", "16", "NULL", 1); // a daily archive's lone "R" record
    add(2, 13, "O", "0.0", "0", "NULL", 1);   // a dry day
    add(3, 12, "R", "NULL", "NULL", "0.30", 0);
    add(3, 13, "R", "NULL", "NULL", "NULL", 1); // rain not known
    add(4, 13, "O", "0.0", "0", "NULL", 1);
    ws.startYear = ws.endYear = 2000;
    ws.periodLength = "1";
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run({8, 9, 14, 27}, ws), kClimDone);
    const auto count = [&a](int id)
    {
        long n = 0;
        for (int p = 0; p < 4; ++p)
            n += a.Bins(id)[p].GetCount();
        return n;
    };
    EXPECT_EQ(count(8), 3);
    EXPECT_NEAR(a.Bins(8)[0].GetMean(), 1.05, 1e-6);
    EXPECT_EQ(a.Bins(9)[0].GetMean(), 16.0);
    EXPECT_EQ(a.Bins(8)[2].GetCount(), 0);
    EXPECT_EQ(a.Bins(9)[2].GetCount(), 0);
    // KBDI: the dry, hot 2 July dries, the unknown 3 July holds, 4 July dries again.
    const double kbdi[4] = {a.Bins(14)[0].GetMean(), a.Bins(14)[1].GetMean(),
                            a.Bins(14)[2].GetMean(), a.Bins(14)[3].GetMean()};
    EXPECT_GT(kbdi[1], kbdi[0]);
    EXPECT_EQ(kbdi[2], kbdi[1]);
    EXPECT_GT(kbdi[3], kbdi[2]);
    // The Canadian drought code holds on 3 July too: a dry day of the same temperature in the
    // same month adds the same 0.5 (0.36 (T + 2.8) + Lf) to the code, so 4 July adds one such
    // step to 2 July's code, as 2 July added one to 1 July's (not two, as a dry 3 July would).
    const double dc[4] = {a.Bins(27)[0].GetMean(), a.Bins(27)[1].GetMean(),
                          a.Bins(27)[2].GetMean(), a.Bins(27)[3].GetMean()};
    EXPECT_NEAR(dc[3] - dc[1], dc[1] - dc[0], 1e-6);
    EXPECT_EQ(dc[2], dc[1]);
}

// What the fire-danger library receives for a record with missing fields.
TEST(ClimLibraryInputs, MissingValuesAndSticks)
{
    using F = ClimDayRecord;
    ClimDayRecord rec;
    rec.Set(F::Temp, 71);
    rec.Set(F::RH, 33);
    rec.Set(F::OMC10, 9.5);
    rec.Set(F::SOW, 2);
    rec.Set(F::SR_SOW, 6);
    ClimStation station;
    station.slopeCls = 7;

    // UseStick null: the stick reading is used; extremes missing go as -10000.
    LibraryDayInputs in = MakeLibraryInputs(rec, station, 0, 0);
    EXPECT_EQ(in.temp, 71);
    EXPECT_EQ(in.tmpMax, -10000);
    EXPECT_EQ(in.tmpMin, -10000);
    EXPECT_EQ(in.rhMax, -10000);
    EXPECT_EQ(in.rhMin, -10000);
    EXPECT_EQ(in.stick10, 9.5);
    EXPECT_EQ(in.pptDur, 0);
    EXPECT_EQ(in.pptAmt, -10000.0); // rain not known
    EXPECT_EQ(in.wind, 0);
    EXPECT_EQ(in.slope, 5);                                  // clamped to 1..5
    EXPECT_EQ(in.sow, 2);                                    // usage 0: the observed value first
    EXPECT_EQ(MakeLibraryInputs(rec, station, 1, 0).sow, 6); // usage 1: the calculated one

    // UseStick 0: no stick reading, whatever the record holds.
    station.useStick = 0;
    EXPECT_EQ(MakeLibraryInputs(rec, station, 0, 0).stick10, -1000.0);
    // A station that uses sticks but a record without one.
    station.useStick = 1;
    ClimDayRecord noStick = rec;
    noStick.present &= ~(1u << F::OMC10);
    EXPECT_EQ(MakeLibraryInputs(noStick, station, 0, 0).stick10, -1000.0);
    station.slopeCls.reset();
    EXPECT_EQ(MakeLibraryInputs(rec, station, 0, 0).slope, 1);

    // A duration recorded without its amount is no known rain: it goes as none. With the
    // amount it goes as recorded.
    ClimDayRecord duration = rec;
    duration.Set(F::PPTDUR, 6);
    EXPECT_EQ(MakeLibraryInputs(duration, station, 0, 0).pptDur, 0);
    EXPECT_EQ(MakeLibraryInputs(duration, station, 0, 0).pptAmt, -10000.0);
    duration.Set(F::PPTAMT, 0.4);
    EXPECT_EQ(MakeLibraryInputs(duration, station, 0, 0).pptDur, 6);
    EXPECT_NEAR(MakeLibraryInputs(duration, station, 0, 0).pptAmt, 0.4, 1e-6);
}

TEST_F(ClimRun, UserVariablesJoinTheirPeriods)
{
    db.ExecuteSQL("INSERT INTO [cvrUserVars] ([VarID],[UserVarID],[Variable Name],[Abbrev],"
                  "[Decimals]) VALUES (46,1,'Soil moisture','Soil',1)");
    db.ExecuteSQL("ALTER TABLE [cvrUserVals] ADD COLUMN [1] REAL");
    auto add = [this](const std::string& date, const char* value)
    {
        db.ExecuteSQL("INSERT INTO [cvrUserVals] ([StationID],[ObsDate],[1]) VALUES ('100101','" +
                      date + "'," + value + ")");
    };
    add(Iso(2000, 7, 2), "4.5");
    add(Iso(2000, 7, 9), "NULL"); // a row without a value
    add(Iso(2000, 7, 20), "9.0"); // outside the window
    add(Iso(2001, 7, 3), "5.5");
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run({0, 45}, ws), kClimDone);
    EXPECT_EQ(a.CountUserVariables(), 1);
    EXPECT_EQ(a.m_nUserValueRows, 3);
    EXPECT_EQ(a.Bins(45)[0].GetCount(), 2);
    EXPECT_DOUBLE_EQ(a.Bins(45)[0].GetMean(), 5.0);
    EXPECT_EQ(a.Bins(45)[1].GetCount(), 0);
}

TEST_F(ClimRun, SIGMemberWithoutObservationsIsPassedOver)
{
    AddStation(db, "200001", "Light", 'A');
    AddStation(db, "200003", "Silent", 'C');
    AddMember(db, "South", "200001", 1.0);
    AddMember(db, "South", "200003", 5.0);
    Obs o;
    o.rh = 40;
    o.temp = 10;
    AddObs(db, "200001", 2000, 7, 1, o);
    ws.key = "SIG - South";
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run({0}, ws), kClimDone);
    EXPECT_EQ(a.Bins(0)[0].GetCount(), 1);
    EXPECT_DOUBLE_EQ(a.Bins(0)[0].GetMean(), 10.0);
}

#include "db/WorkingSet.h"

TEST_F(ClimRun, RunsOnTheWorkingSetRow)
{
    db.ExecuteSQL(
        "CREATE TABLE [cvrDescription] ([Description] CHAR(100),[SIG/Station] CHAR(20),"
        "[StartYear] INTEGER,[EndYear] INTEGER,[StartMonth] CHAR(12),[EndMonth] CHAR(12),"
        "[StartDay] INTEGER,[EndDay] INTEGER,[PeriodLength] CHAR(20),[Use78] YESNO NOT NULL,"
        "[Use88] YESNO NOT NULL,[UseCanadian] YESNO NOT NULL)");
    db.ExecuteSQL("INSERT INTO [cvrDescription] VALUES ('Summer','100101',2000,2001,'July','July',"
                  "1,14,'7',0,0,0)");
    CCorvathSet row(&db);
    row.Open();
    ASSERT_FALSE(row.IsEOF());
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run({0}, row), kClimDone);
    EXPECT_EQ(a.WorkingSet().description, "Summer");
    EXPECT_EQ(a.GetPeriodCount(), 2);
    EXPECT_EQ(a.Bins(0)[0].GetCount(), 5);

    // The run keeps the row as it took it, whatever the working set becomes afterwards.
    ASSERT_NE(a.WorkingSetRow(), nullptr);
    row.Edit();
    row.m_SIGStation = "100102";
    row.m_StartYear = 2010;
    row.m_EndMonth = "August";
    row.Update();
    EXPECT_EQ(a.WorkingSetRow()->m_SIGStation, "100101");
    EXPECT_EQ(a.WorkingSetRow()->m_StartYear, 2000);
    EXPECT_EQ(a.WorkingSetRow()->m_EndMonth, "July");
    EXPECT_EQ(a.WorkingSetRow()->m_pDatabase, &db);
}

#include "engine/LFIEngine.h"

// The live-fuel index of a day is the window average of the general engine, here after its only
// day with every input (1 July 2000: RH 30, 80 F, maximum 85, minimum 55, latitude 45).
TEST_F(ClimRun, LiveFuelIndexFromTheGeneralEngine)
{
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run({39, 43}, ws), kClimDone);
    ASSERT_EQ(a.Bins(39)[0].GetCount(), 1);
    CLFIengine general(LFIParameters{}, 0, 0);
    const double gsi = std::trunc(general.CalcGSIAvgVPD(30, 80, 85, 55, 45, 183));
    EXPECT_DOUBLE_EQ(a.Bins(39)[0].GetMean(), gsi);
    EXPECT_EQ(a.Bins(43)[0].GetCount(), 1);
}

// The Canadian codes start from 85, 6 and 15 at the first record of the years (30 June, outside
// the window, still steps the model); the end state kept is that of the window's last day.
TEST_F(ClimRun, CanadianCodesFromTheModel)
{
    ws.endYear = 2000;
    ws.endDay = 1;
    ws.periodLength = "1";
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run({25, 27}, ws), kClimDone);
    // The record of 30 June gives no rain: it holds the codes, and 1 July steps on from the
    // start values.
    Canadian model;
    model.SetCurrentCodes(85, 6, 15);
    double ffmc, dmc, dc, bui, isi, fwi, dsr;
    model.CalcDay(183, 7, 2000, 80, 30, 5 * 1.15, 0.10, ffmc, dmc, dc, bui, isi, fwi, dsr);
    EXPECT_DOUBLE_EQ(a.Bins(25)[0].GetMean(), ffmc);
    EXPECT_DOUBLE_EQ(a.Bins(27)[0].GetMean(), dc);
    // The records of 2 to 15 July still step the model, but a projection goes on from 1 July,
    // the window's last day.
    EXPECT_EQ(a.m_canadianState.m_nYear, 2000);
    EXPECT_EQ(a.m_canadianState.m_nDay, 183);
    EXPECT_DOUBLE_EQ(a.m_canadianState.m_dFFMC, ffmc);
    EXPECT_DOUBLE_EQ(a.m_canadianState.m_dDC, dc);
}

// An auxiliary run takes the years outside the working set's range: here the one record of
// 1999, and the bins span 1999 to 2001.
TEST_F(ClimRun, AuxiliaryRunTakesTheOtherYears)
{
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run({0}, ws, true), kClimDone);
    EXPECT_EQ(a.GetFirstYear(), 1999);
    EXPECT_EQ(a.GetLastYear(), 2001);
    EXPECT_EQ(a.Bins(0)[0].GetCount(), 1);
    EXPECT_EQ(a.Bins(0)[0].GetYear(0).GetMax(), 100.0);
    EXPECT_EQ(a.FireDays().Years(), 3);
    EXPECT_TRUE(headless.services.Messages().empty());

    // With every record inside the range: no message, result 0, empty bins.
    db.ExecuteSQL("DELETE FROM [WXObs] WHERE [ObsDate] < '2000-01-01'");
    CClimAnalysis inside(&db);
    EXPECT_EQ(inside.Run({0}, ws, true), kClimDone);
    EXPECT_EQ(inside.Bins(0)[0].GetCount(), 0);
    EXPECT_TRUE(headless.services.Messages().empty());
}
