// The report header: golden texts for a station, a SIG with weighted members, an empty SIG, a
// station without coordinates and a SIG whose name is longer than its key, and the options
// that choose the blocks.
#include "db/ReportOptionsSet.h"
#include "db/WorkingSet.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{

namespace fs = std::filesystem;

class ReportHeaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 2026-03-01 12:00:00 UTC: the "printed on" line of every golden text.
        headless.services.SetNow(1772366400);
        dir =
            fs::temp_directory_path() /
            ("corvath_header_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        db.Open(dir / "header.cvr");
        // The tables the header reads, with the columns of the database's own creators.
        db.ExecuteSQL(
            "CREATE TABLE [cvrReportOptions] ([WorkingSet] YESNO NOT NULL,[AnnualFilter] YESNO "
            "NOT NULL,[SIGStation] YESNO NOT NULL,[Addtl] YESNO NOT NULL,[Delimiter] INTEGER)");
        db.ExecuteSQL("INSERT INTO [cvrReportOptions] ([WorkingSet],[AnnualFilter],[SIGStation],"
                      "[Addtl],[Delimiter]) VALUES (1,1,1,1,0)");
        db.ExecuteSQL(
            "CREATE TABLE [WxStation] ([StationID] CHAR(6),[Name] CHAR(20),[NFDRSFM] CHAR(1),"
            "[Use88] INTEGER,[LatDegrees] DOUBLE,[LonDegrees] DOUBLE,[Elevation] INTEGER,"
            "[ClimateCls] INTEGER,[SlopeCls] INTEGER,[HerbAnnual] INTEGER,[GreenJulian] DATETIME,"
            "[FreezeJulian] DATETIME,[StartGreenHerb] INTEGER,[StartGreenShrub] INTEGER,"
            "[StartKBDI] INTEGER,[Deciduous] INTEGER,[AvgPrecip] REAL,[Start1000] REAL,"
            "[FM1Eq10] INTEGER,[Aspect] CHAR(1),[PsnOnSlope] CHAR(1),[StnType] INTEGER,"
            "[Site] INTEGER,[State] CHAR(2),[County] INTEGER,[ObsAgy] INTEGER,[ObsUnit] CHAR(20),"
            "[QVRegion] INTEGER,[WRCC_ID] CHAR(4),[UseStick] INTEGER,[UseDormant] INTEGER,"
            "[DormantJulian] DATETIME,[RegSchedObs] INTEGER,[NESDIS_ID] CHAR(8))");
        db.ExecuteSQL("CREATE TABLE [cvrSIGCatalog] ([SIG] CHAR(20),[StationID] CHAR(6),"
                      "[NFDRSFMPriority] REAL,[WeightFactor] DOUBLE)");
        db.ExecuteSQL("CREATE TABLE [cvrSowOptions] ([SIG_Station] CHAR(20),[SOW_Usage] INTEGER,"
                      "[WetFlag_Usage] INTEGER)");
        db.ExecuteSQL(
            "CREATE TABLE [cvrDescription] ([Description] CHAR(100),[SIG/Station] CHAR(20),"
            "[StartYear] INTEGER,[EndYear] INTEGER,[StartMonth] CHAR(12),[EndMonth] CHAR(12),"
            "[StartDay] INTEGER,[EndDay] INTEGER,[PeriodLength] CHAR(20),[Use78] YESNO NOT NULL "
            "DEFAULT 0,[Use88] YESNO NOT NULL DEFAULT 0,[UseCanadian] YESNO NOT NULL DEFAULT 0)");

        // A full station with dormancy, SOW usage 0 and wet-flag usage 1.
        db.ExecuteSQL(
            "INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM],[Use88],[LatDegrees],"
            "[LonDegrees],[Elevation],[ClimateCls],[SlopeCls],[HerbAnnual],[GreenJulian],"
            "[FreezeJulian],[StartKBDI],[Deciduous],[AvgPrecip],[Start1000],[FM1Eq10],[Aspect],"
            "[PsnOnSlope],[UseStick],[UseDormant],[DormantJulian]) VALUES ('241513',"
            "'Ninemile',  'G',1,47.08,-114.40,3200,2,3,0,#2004-04-15#,#2004-10-01#,100,1,"
            "14.75,25,0,'N','M',1,1,#2004-11-05#)");
        db.ExecuteSQL("INSERT INTO [cvrSowOptions] VALUES ('241513',0,1)");
        // A station without longitude and with null stick, null dates and no SOW row.
        db.ExecuteSQL(
            "INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM],[Use88],[LatDegrees],"
            "[Elevation],[ClimateCls],[SlopeCls],[HerbAnnual],[StartKBDI],[Deciduous],"
            "[AvgPrecip],[Start1000],[FM1Eq10],[Aspect],[PsnOnSlope],[UseDormant]) VALUES "
            "('35201','A very long station name indeed','H',0,45.5,850,3,1,1,5,0,32.0,18.4,1,"
            "'S','U',1)");
        // A station with a usage code outside 0..2 (computed as 0) and stick off.
        db.ExecuteSQL(
            "INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM],[Use88],[LatDegrees],"
            "[LonDegrees],[Elevation],[ClimateCls],[SlopeCls],[HerbAnnual],[StartKBDI],"
            "[Deciduous],[AvgPrecip],[Start1000],[FM1Eq10],[Aspect],[PsnOnSlope],[UseStick]) "
            "VALUES ('45605','Lolo Pass','C',0,46.6,-114.6,5200,1,5,1,0,0,60.5,30,1,'E','R',0)");
        db.ExecuteSQL("INSERT INTO [cvrSowOptions] VALUES ('45605',7,2)");

        db.ExecuteSQL("INSERT INTO [cvrSIGCatalog] VALUES ('Bitterroot','241513',1,0.75)");
        db.ExecuteSQL("INSERT INTO [cvrSIGCatalog] VALUES ('Bitterroot','45605',2,0.25)");
        // A name of 25 characters: only the first 20 are the key.
        db.ExecuteSQL("INSERT INTO [cvrSIGCatalog] VALUES ('Clearwater Highlands','35201',1,1.0)");
    }

    void TearDown() override
    {
        db.Close();
        fs::remove_all(dir);
    }

    void UseWorkingSet(const std::string& key, const std::string& period = "28 (Monthly)")
    {
        db.ExecuteSQL("DELETE FROM [cvrDescription]");
        db.ExecuteSQL("INSERT INTO [cvrDescription] ([Description],[SIG/Station],[StartYear],"
                      "[EndYear],[StartMonth],[EndMonth],[StartDay],[EndDay],[PeriodLength]) "
                      "VALUES ('Test', " +
                      SqlQuote(key) + ",1995,2024,'June','September',1,30," + SqlQuote(period) +
                      ")");
    }

    // A report as its writer begins it: title, printed-on and database lines, an empty line,
    // then the header.
    std::string Report(const std::string& key)
    {
        UseWorkingSet(key);
        CCorvathSet ws(&db);
        ws.Open();
        CReportOptionsSet options(&db);
        options.Open();
        std::string text = "Test Report\n";
        text += "Printed on: " + platform::NowText("%Y/%m/%d") + "\n";
        text += "Using database: " + db.GetDatabaseName() + "\n\n";
        options.AppendHeader(&text, &ws);
        options.Close();
        ws.Close();
        return text;
    }

    platform::ScopedHeadless headless;
    fs::path dir;
    CDatabase db;
};

const std::string kRule = "------------------------------------------------------\n";
const std::string kPreamble = "Test Report\nPrinted on: 2026/03/01\nUsing database: header\n\n";

const std::string kNinemileSig = kRule +
                                 "Station Details:\n"
                                 "   241513 Ninemile               Fuel model: G   (Use 88?: Y)\n"
                                 "\n"
                                 "   Slope class: 3   Climate class: 2   Greenup: 04/15   "
                                 "Freeze: 10/01\n"
                                 "   Start KBDI: 100  Start FM1000:  25  Avg. Precip: 14.75\n"
                                 "   FM1 = FM10?  N   Herb Annual?   N   Deciduous?  Y\n"
                                 "   Aspect:      N   Slope posit.:  M   Elevation: 3200\n"
                                 "   Latitude:   47.08   Longitude: -114.40\n"
                                 "   Weighed Stick Moistures Used:   Yes\n"
                                 "   Dormancy Date Used: 11/05\n"
                                 "   SOW:       Use SR_SOW if SOW is Missing\n"
                                 "   WetFlag:   Use Only SR_WetFlag\n";

TEST_F(ReportHeaderTest, StationGolden)
{
    const std::string expected =
        kPreamble + kRule +
        "Active Working Set:\n"
        "   Station: 241513  - Ninemile            \n"
        "   Data years:  1995 - 2024\n"
        "   Analysis Period Length: 28 (Monthly) days\n"
        "   Annual filter dates:  June 1  thru  September 30\n" +
        kRule +
        "Station Details:\n"
        "   241513 Ninemile               Fuel model: G   (Use 88?: Y)\n"
        "\n"
        "   Slope class: 3   Climate class: 2   Greenup: 04/15   Freeze: 10/01\n"
        "   Start KBDI: 100  Start FM1000:25   Avg. Precip: 14.75\n"
        "   FM1 = FM10?  N   Herb Annual?   N   Deciduous?  Y\n"
        "   Aspect:      N   Slope posit.:  M   Elevation: 3200\n"
        "   Latitude:   47.08   Longitude: -114.40\n"
        "   Weighed Stick Moistures Used:   Yes\n"
        "   Dormancy Date Used: 11/05\n"
        "   SOW:       Use SR_SOW if SOW is Missing\n"
        "   WetFlag:   Use Only SR_WetFlag\n" +
        kRule + "\n";
    EXPECT_EQ(Report("241513"), expected);
}

TEST_F(ReportHeaderTest, SigWithWeightedMembersGolden)
{
    const std::string expected = kPreamble + kRule +
                                 "Active Working Set:\n"
                                 "   SIG:     SIG - Bitterroot    \n" // padded to 20
                                 "   Data years:  1995 - 2024\n"
                                 "   Analysis Period Length: 28 (Monthly) days\n"
                                 "   Annual filter dates:  June 1  thru  September 30\n" +
                                 kNinemileSig + kRule +
                                 "Station Details:\n"
                                 "   45605 Lolo Pass              Fuel model: C   (Use 88?: N)\n"
                                 "\n"
                                 "   Slope class: 5   Climate class: 1   Greenup:    Freeze: \n"
                                 "   Start KBDI:   0  Start FM1000:  30  Avg. Precip: 60.50\n"
                                 "   FM1 = FM10?  Y   Herb Annual?   Y   Deciduous?  N\n"
                                 "   Aspect:      E   Slope posit.:  R   Elevation: 5200\n"
                                 "   Latitude:   46.60   Longitude: -114.60\n"
                                 "   Weighed Stick Moistures Used:   No\n"
                                 "   SOW:       Use SR_SOW if SOW is Missing\n"
                                 "   WetFlag:   Never Use SR_WetFlag\n" +
                                 kRule + "\n";
    EXPECT_EQ(Report("SIG - Bitterroot"), expected);
}

TEST_F(ReportHeaderTest, EmptySigGivesTheClosingRuleAlone)
{
    const std::string expected = kPreamble + kRule +
                                 "Active Working Set:\n"
                                 "   SIG:     SIG - Nobody Here   \n"
                                 "   Data years:  1995 - 2024\n"
                                 "   Analysis Period Length: 28 (Monthly) days\n"
                                 "   Annual filter dates:  June 1  thru  September 30\n" +
                                 kRule + "\n";
    EXPECT_EQ(Report("SIG - Nobody Here"), expected);
}

TEST_F(ReportHeaderTest, NullCoordinatesStickAndDatesGolden)
{
    // Null longitude reads NA, null UseStick reads Yes, null dates are empty, UseDormant on
    // with a null date writes no dormancy line, and a station without a SOW row uses the
    // calculated values where the observed ones are missing, as its computation does.
    const std::string expected = kPreamble + kRule +
                                 "Active Working Set:\n"
                                 "   Station: 35201  - A very long station \n"
                                 "   Data years:  1995 - 2024\n"
                                 "   Analysis Period Length: 28 (Monthly) days\n"
                                 "   Annual filter dates:  June 1  thru  September 30\n" +
                                 kRule +
                                 "Station Details:\n"
                                 "   35201 A very long station    Fuel model: H   (Use 88?: N)\n"
                                 "\n"
                                 "   Slope class: 1   Climate class: 3   Greenup:    Freeze: \n"
                                 "   Start KBDI:   5  Start FM1000:18   Avg. Precip: 32.00\n"
                                 "   FM1 = FM10?  Y   Herb Annual?   Y   Deciduous?  N\n"
                                 "   Aspect:      S   Slope posit.:  U   Elevation:  850\n"
                                 "   Latitude:   45.50   Longitude: NA\n"
                                 "   Weighed Stick Moistures Used:   Yes\n"
                                 "   SOW:       Use SR_SOW if SOW is Missing\n"
                                 "   WetFlag:   Use SR_WetFlag if WetFlag is Missing\n" +
                                 kRule + "\n";
    EXPECT_EQ(Report("35201"), expected);
}

TEST_F(ReportHeaderTest, SigNameOf25CharactersUsesItsFirst20)
{
    // The membership is found by the first 20 characters of the name, and the working-set line
    // names that group: "SIG - " and those 20 characters (it once cut the whole line to 20,
    // "SIG - Clearwater Hig", naming no group).
    const std::string expected = kPreamble + kRule +
                                 "Active Working Set:\n"
                                 "   SIG:     SIG - Clearwater Highlands\n"
                                 "   Data years:  1995 - 2024\n"
                                 "   Analysis Period Length: 28 (Monthly) days\n"
                                 "   Annual filter dates:  June 1  thru  September 30\n" +
                                 kRule +
                                 "Station Details:\n"
                                 "   35201 A very long station    Fuel model: H   (Use 88?: N)\n"
                                 "\n"
                                 "   Slope class: 1   Climate class: 3   Greenup:    Freeze: \n"
                                 "   Start KBDI:   5  Start FM1000:  18  Avg. Precip: 32.00\n"
                                 "   FM1 = FM10?  Y   Herb Annual?   Y   Deciduous?  N\n"
                                 "   Aspect:      S   Slope posit.:  U   Elevation:  850\n"
                                 "   Latitude:   45.50   Longitude: NA\n"
                                 "   Weighed Stick Moistures Used:   Yes\n"
                                 "   SOW:       Use SR_SOW if SOW is Missing\n"
                                 "   WetFlag:   Use SR_WetFlag if WetFlag is Missing\n" +
                                 kRule + "\n";
    EXPECT_EQ(Report("SIG - Clearwater Highlands East"), expected);
}

// The working-set line names the group the run used whatever the length of its name: padded
// to 20 when shorter, whole up to the 20 characters of a SIG name, never cut at 20 with the
// prefix ("SIG - Washington RAW" for a group of 15 characters).
TEST_F(ReportHeaderTest, SigLineNamesTheWholeGroup)
{
    const std::pair<const char*, const char*> cases[] = {
        {"SIG - Bitterroot", "   SIG:     SIG - Bitterroot    \n"},
        {"SIG - Washington RAWS", "   SIG:     SIG - Washington RAWS\n"},
        {"SIG - Ñorth Fork Clearwater", "   SIG:     SIG - Ñorth Fork Clearwate\n"},
    };
    for (const auto& [key, line] : cases)
        EXPECT_NE(Report(key).find(line), std::string::npos) << key;
}

TEST_F(ReportHeaderTest, OptionsChooseTheBlocks)
{
    UseWorkingSet("241513");
    CCorvathSet ws(&db);
    ws.Open();
    CReportOptionsSet options(&db);
    options.Open();
    struct Case
    {
        bool workingSet, annual, station;
        std::string expected;
    };
    const std::string annual = "   Annual filter dates:  June 1  thru  September 30\n";
    const Case cases[] = {
        {false, false, false, "\n"},
        {false, true, false, annual + "\n"},
        {true, false, false,
         kRule + "Active Working Set:\n   Station: 241513  - Ninemile            \n"
                 "   Data years:  1995 - 2024\n   Analysis Period Length: 28 (Monthly) days\n\n"},
    };
    for (const Case& c : cases)
    {
        options.m_WorkingSet = c.workingSet;
        options.m_AnnualFilter = c.annual;
        options.m_SIGStation = c.station;
        std::string text;
        options.AppendHeader(&text, &ws);
        EXPECT_EQ(text, c.expected);
    }
    // Missing text or working set: nothing at all.
    options.AppendHeader(nullptr, &ws);
    std::string untouched = "x";
    options.AppendHeader(&untouched, nullptr);
    EXPECT_EQ(untouched, "x");
    CReportOptionsSet::AppendWorkingSet(&untouched, nullptr);
    CReportOptionsSet::AppendStationDetails(&untouched, "241513", nullptr);
    EXPECT_EQ(untouched, "x");
}

TEST_F(ReportHeaderTest, OptionsRowAndReportKindsBind)
{
    CReportOptionsSet options(&db);
    EXPECT_FALSE(options.m_WorkingSet);
    EXPECT_EQ(options.m_Delimiter, 0);
    options.Open();
    ASSERT_FALSE(options.IsEOF());
    EXPECT_TRUE(options.m_WorkingSet && options.m_AnnualFilter && options.m_SIGStation &&
                options.m_Addtl);
    options.Edit();
    options.m_Delimiter = kDelimiterPipes;
    options.Update();
    options.Close();
    CReportOptionsSet again(&db);
    again.Open();
    EXPECT_EQ(again.m_Delimiter, 3);
    again.Close();

    db.ExecuteSQL("CREATE TABLE [cvrReports] ([reportID] INTEGER,[reportName] CHAR(50))");
    db.ExecuteSQL("INSERT INTO [cvrReports] VALUES (14,'Fires/Summary')");
    CReportsSet reports(&db);
    reports.Open();
    ASSERT_FALSE(reports.IsEOF());
    EXPECT_EQ(reports.m_reportID, 14);
    EXPECT_EQ(reports.m_reportName, "Fires/Summary");
}

TEST_F(ReportHeaderTest, QuoteInKeyChangesNoStatement)
{
    // A station id or SIG name with a quote is compared as a value.
    EXPECT_NO_THROW(Report("O'Hara"));
    EXPECT_NO_THROW(Report("SIG - O'Hara's group"));
}

} // namespace

#include "engine/SowSets.h"
#include "engine/StateOfWeather.h"

// The state-of-weather lines say what the computation does with the station's observed and
// calculated values, for every kind of options row: none (as for a station never computed),
// null codes, each code and a code outside 0 to 2. The line is read before the computation
// reads the codes (which makes a missing row), and the rule it names is told from what the
// computation selects with an observed value (6) and without one, the calculated value being 2.
TEST_F(ReportHeaderTest, StateOfWeatherLinesSayWhatTheComputationDoes)
{
    struct Case
    {
        const char* row; // the values of SOW_Usage and WetFlag_Usage, or nothing
    };
    const Case cases[] = {{nullptr}, {"NULL,NULL"}, {"0,0"}, {"1,1"}, {"2,2"}, {"7,-3"}, {"1,2"}};
    const auto ruleOf = [](int usage, const char* name)
    {
        const int observed = SelectByUsage(usage, 6, 2);
        const int missing = SelectByUsage(usage, std::nullopt, 2);
        const std::string n = name;
        if (observed == 6 && missing == 2)
            return "Use SR_" + n + " if " + n + " is Missing";
        if (observed == 2 && missing == 2)
            return "Use Only SR_" + n;
        EXPECT_TRUE(observed == 6 && missing == 0) << usage;
        return "Never Use SR_" + n;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row ? c.row : "no row");
        db.ExecuteSQL("DELETE FROM [cvrSowOptions] WHERE [SIG_Station] = '35201'");
        if (c.row)
            db.ExecuteSQL(std::string("INSERT INTO [cvrSowOptions] VALUES ('35201',") + c.row +
                          ")");
        UseWorkingSet("35201");
        CCorvathSet ws(&db);
        ws.Open();
        std::string details;
        CReportOptionsSet::AppendStationDetails(&details, "35201", &ws);
        ws.Close();

        int sow = -1, wet = -1;
        ReadSowUsage(db, "35201", sow, wet);
        EXPECT_NE(details.find("   SOW:       " + ruleOf(sow, "SOW") + "\n"), std::string::npos)
            << details;
        EXPECT_NE(details.find("   WetFlag:   " + ruleOf(wet, "WetFlag") + "\n"), std::string::npos)
            << details;
    }
}

// A run's copy of its working set keeps what the header said when the run was made: a later
// change of the working set, of its station's details or of the station's state-of-weather
// options shows in the header of the row, never in that of the copy (nor of a copy of it).
TEST_F(ReportHeaderTest, ARunsCopyOfTheWorkingSetKeepsItsHeader)
{
    UseWorkingSet("241513");
    CCorvathSet ws(&db);
    ws.Open();
    const std::shared_ptr<CCorvathSet> run = CopyOfRun(ws);
    ws.Close();
    CReportOptionsSet options(&db);
    options.Open();
    const auto header = [&options](CCorvathSet* set)
    {
        std::string text;
        options.AppendHeader(&text, set);
        return text;
    };
    const std::string asRun = Report("241513").substr(kPreamble.size());
    EXPECT_EQ(header(run.get()), asRun);

    UseWorkingSet("45605");
    db.ExecuteSQL("UPDATE [WxStation] SET [NFDRSFM] = 'B' WHERE [StationID] = '241513'");
    db.ExecuteSQL("UPDATE [cvrSowOptions] SET [SOW_Usage] = 2 WHERE [SIG_Station] = '241513'");
    CCorvathSet now(&db);
    now.Open();
    EXPECT_NE(header(&now).find("   Station: 45605  - Lolo Pass"), std::string::npos);
    EXPECT_EQ(header(run.get()), asRun);
    EXPECT_EQ(header(CopyOfRun(*run).get()), asRun);
    EXPECT_EQ(run->m_SIGStation, "241513");
    EXPECT_EQ(run->m_PeriodLength, "28 (Monthly)");
    now.Close();
    options.Close();
}
