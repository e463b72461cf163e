// What an upgrade does to the values a database holds: user variables moved out of the ids of
// the newer computed variables keep their values and every setting that names them, stored
// values that are still valid stay, and the question names every value the upgrade must change.
#include "db/CorvathDoc.h"
#include "engine/ClimAnalysis.h"
#include "engine/ClimateSet.h"
#include "platform/Headless.h"
#include "reports/ClimatologyOptions.h"
#include "support_open.h"

#include <gtest/gtest.h>

using namespace schema_test;
using namespace open_test;

namespace
{

class StoredValuesTest : public ::testing::Test
{
protected:
    void SetUp() override { ui.services.SetProgramFolder(CORVATH_PROGRAM_DIR); }

    // The text of the upgrade's question, empty when none was asked.
    std::string Question() const
    {
        for (const auto& m : ui.services.Messages())
            if (m.caption == "Upgrade Database?")
                return m.text;
        return {};
    }

    // Opens and closes the database; false when the open failed.
    bool OpenAndClose(const std::filesystem::path& file)
    {
        CCorvathDoc doc;
        if (!doc.OnOpenDocument(file))
            return false;
        doc.OnCloseDocument();
        return true;
    }

    // A second open asks nothing and changes nothing.
    void ExpectSecondOpenChangesNothing(const std::filesystem::path& file)
    {
        const std::string upgraded = Picture(file);
        ui.services.ClearMessages();
        ASSERT_TRUE(OpenAndClose(file));
        EXPECT_TRUE(ui.services.Messages().empty());
        EXPECT_EQ(Picture(file), upgraded);
    }

    platform::ScopedHeadless ui;
    ScratchFolder folder;
};

// The sum and count of a variable's values over every period of a run.
std::pair<double, long> Values(CClimAnalysis& a, int id)
{
    double sum = 0;
    long count = 0;
    for (const auto& bin : a.Bins(id))
    {
        sum += bin.GetMean() * bin.GetCount();
        count += bin.GetCount();
    }
    return {sum, count};
}

} // namespace

// A release that knew the computed variables up to 39 held user variables at 40 and 41, kept no
// UserVarID and named their value columns by their ids. After the upgrade they are variables 46
// and 47 with their values, options, classes and every saved setting, and the computed variables
// 40 and 41 can be chosen.
TEST_F(StoredValuesTest, UserVariablesOfTheNewIdsMoveWithTheirValuesAndSettings)
{
    const auto file = NewUserDatabase(folder, "Old.cvr");
    {
        auto db = Connect(file);
        for (const char* sql : {
                 "DELETE FROM cvrClimateOptions WHERE VarID BETWEEN 40 AND 45",
                 "DELETE FROM cvrSeasonBins WHERE VarID BETWEEN 40 AND 45",
                 "ALTER TABLE cvrUserVars DROP COLUMN UserVarID",
                 "INSERT INTO cvrUserVars (VarID, [Variable Name], Abbrev, Decimals) VALUES "
                 "(40, 'My Var A', 'VarA', 1), (41, 'My Var B', 'VarB', 1)",
                 "INSERT INTO cvrClimateOptions ([Variable Name], ShortName, VarID, BinSize, "
                 "OptionType, CriticalPercentile) VALUES ('My Var A', 'VarA', 40, 1.0, 4, 60), "
                 "('My Var B', 'VarB', 41, 1.0, 4, 70)",
                 "INSERT INTO cvrSeasonBins (VarID, Bin1Max) VALUES (40, 5.5), (41, 7.5)",
                 "ALTER TABLE cvrUserVals ADD COLUMN [40] REAL",
                 "ALTER TABLE cvrUserVals ADD COLUMN [41] REAL",
                 "INSERT INTO WxStation (StationID, Name, LatDegrees) VALUES ('100101', 'First', "
                 "45)",
                 "INSERT INTO cvrUserVals VALUES ('100101', '2001-06-01 13:00:00', 4.5, 7.5), "
                 "('100101', '2001-06-02 13:00:00', 5.5, 8.5)",
                 // Settings that name the variables by their id, or by the id less one.
                 "INSERT INTO cvrRunClimateOptions (runID, [Variable Name], VarID, [Stats Table], "
                 "[Stats Graph], [Daily Freqs], [Period Mins], [Period Maxs], [Data Count]) "
                 "VALUES (1, 'Dew Point Temperature', 37, 0, 0, 0, 0, 0, 0), "
                 "(1, 'My Var A', 40, 0, 0, 0, 0, 0, 0), (2, 'My Var A', 40, 0, 0, 0, 0, 0, 0)",
                 "INSERT INTO cvrRunFireOptions (runID, VarID, CauseFlag, Lightning, Human, [All], "
                 "Cumulative, Probability, Both) VALUES (1, 41, 6, 0, 0, 1, 0, 0, 1)",
                 "INSERT INTO cvrFireOptions ([SIG/Station], VarID) VALUES ('100101', 41)",
                 "INSERT INTO cvrRunOptions (runID, reportID, row, Variable, Value) VALUES "
                 "(1, 8, 0, 'varID', '40'), (1, 8, 0, 'cp', '40'), (1, 12, 0, 'varID', '40'), "
                 "(1, 11, 0, 'varID2', '41')",
                 "INSERT INTO cvrRunPocketCard (runID, varID, NWCGStd) VALUES (1, 39, 0)",
                 "INSERT INTO cvrDailyEvents (SIG_Station, Row, VarID, VarString) VALUES "
                 "('100101', 0, 39, 'My Var A')",
             })
            db->ExecuteDirect(sql);
    }

    {
        CCorvathDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        EXPECT_NE(Question().find("User variable \"My Var A\" changes from VarID 40 to VarID 46"),
                  std::string::npos)
            << Question();
        EXPECT_NE(Question().find("User variable \"My Var B\" changes from VarID 41 to VarID 47"),
                  std::string::npos);

        // A climatology of the two reads their values.
        ClimWorkingSet ws;
        ws.key = "100101";
        ws.startYear = ws.endYear = 2001;
        CClimAnalysis a(doc.m_pDatabase);
        ASSERT_EQ(a.Run({45, 46}, ws), kClimDone);
        EXPECT_EQ(Values(a, 45), std::make_pair(10.0, 2L));
        EXPECT_EQ(Values(a, 46), std::make_pair(16.0, 2L));

        // The climatology window lists the computed variables of the freed ids.
        CClimateSet options(doc.m_pDatabase);
        options.m_strFilter = climopts::kOptionsFilter;
        options.m_strSort = "[VarID]";
        options.Open();
        std::string listed;
        for (; !options.IsEOF(); options.MoveNext())
            if (options.m_VarID >= 40)
                listed += std::to_string(options.m_VarID) + ":" + options.m_VariableName + ";";
        EXPECT_EQ(listed, "40:Live Fuel Index;41:Wind Azimuth;42:Hourly Precip;43:LFI HerbFM;"
                          "44:LFI WoodyFM;45:Fosberg FWI;46:My Var A;47:My Var B;");
        doc.OnCloseDocument();
    }

    auto db = Connect(file);
    EXPECT_EQ(Text(*db, "SELECT group_concat(VarID || '/' || CriticalPercentile || '/' || Bin1Max) "
                        "FROM cvrClimateOptions JOIN cvrSeasonBins USING (VarID) WHERE VarID "
                        "IN (46, 47)"),
              "46/60/5.5,47/70/7.5");
    EXPECT_EQ(Text(*db, "SELECT group_concat(runID || ':' || VarID) FROM (SELECT * FROM "
                        "cvrRunClimateOptions ORDER BY rowid)"),
              "1:37,1:46,2:46");
    EXPECT_EQ(Text(*db, "SELECT VarID || '/' || CauseFlag FROM cvrRunFireOptions"), "47/6");
    EXPECT_EQ(Int(*db, "SELECT VarID FROM cvrFireOptions WHERE [SIG/Station] = '100101'"), 47);
    EXPECT_EQ(Text(*db, "SELECT group_concat(Variable || '=' || Value) FROM (SELECT * FROM "
                        "cvrRunOptions ORDER BY rowid)"),
              "varID=46,cp=40,varID=46,varID2=47");
    EXPECT_EQ(Int(*db, "SELECT varID FROM cvrRunPocketCard"), 45);
    EXPECT_EQ(Int(*db, "SELECT VarID FROM cvrDailyEvents WHERE SIG_Station = '100101'"), 45);
    db.reset();

    ExpectSecondOpenChangesNothing(file);
}

// Stored values that the current layout still holds stay as they are: a saved run's cause mask,
// an options row named in another letter case, a fire number longer than the new column, fire
// causes that differ. What must change is named in the question, and nothing else changes.
TEST_F(StoredValuesTest, ValidValuesStayAndTheQuestionNamesWhatMustChange)
{
    const auto file = NewUserDatabase(folder, "Values.cvr");
    {
        auto db = Connect(file);
        for (const char* sql : {
                 "ALTER TABLE cvrFireOptions DROP COLUMN CauseFlag",
                 "INSERT INTO cvrFireOptions ([SIG/Station], VarID) VALUES ('100101', 1)",
                 "INSERT INTO cvrRunFireOptions (runID, CauseFlag, Lightning, Human, [All], "
                 "Cumulative, Probability, Both) VALUES (1, 6, 0, 1, 0, 0, 0, 1), "
                 "(2, 0, 0, 1, 0, 0, 0, 1), (3, 2048, 0, 1, 0, 0, 0, 1), "
                 "(4, NULL, 0, 1, 0, 0, 0, 1), (5, 3, 0, 1, 0, 0, 0, 1)",
                 "UPDATE cvrClimateOptions SET [Variable Name] = 'SOLAR RADIATION', "
                 "CriticalPercentile = 60, [Stats Table] = 1 WHERE VarID = 35",
                 "UPDATE cvrClimateOptions SET [Variable Name] = 'Old Thing' WHERE VarID = 36",
                 "INSERT INTO Fire (FireID, FireNumber, GeneralCause, StatisticalCause) VALUES "
                 "(1, ' A17 ', 5, 2), (2, '2019-ORBLM-000123', 0, 9), (3, 'B2', 6, NULL)",
             })
            db->ExecuteDirect(sql);
        db->ExecuteSQL("ALTER TABLE [Fire] ALTER COLUMN [FireNumber] CHAR(10)");
    }
    ASSERT_TRUE(OpenAndClose(file));

    const std::string question = Question();
    for (const char* named : {
             "The upgrade changes these stored values:",
             "- Saved runs whose human fire cause choice (CauseFlag) is no valid cause mask (2: "
             "2048, 3) or is empty (1 without a value, 1 of 0) get every human cause (1022).",
             "- The climatology options of VarID 36 (\"Old Thing\") become those of the "
             "program's \"Wet Flag\"",
             "- Fire numbers with blanks around them (1)",
             "- Fires without a statistical cause (1) take their general cause",
         })
        EXPECT_NE(question.find(named), std::string::npos) << named << "\n" << question;
    EXPECT_EQ(question.find("VarID 35"), std::string::npos);

    auto db = Connect(file);
    EXPECT_EQ(Text(*db, "SELECT group_concat(runID || ':' || CauseFlag) FROM (SELECT * FROM "
                        "cvrRunFireOptions ORDER BY runID)"),
              "1:6,2:1022,3:1022,4:1022,5:1022");
    EXPECT_EQ(Int(*db, "SELECT CauseFlag FROM cvrFireOptions WHERE [SIG/Station] = '100101'"),
              1022);
    EXPECT_EQ(Text(*db, "SELECT group_concat(VarID || '/' || [Variable Name] || '/' || "
                        "CriticalPercentile || '/' || [Stats Table]) FROM (SELECT * FROM "
                        "cvrClimateOptions WHERE VarID IN (35, 36) ORDER BY VarID)"),
              "35/SOLAR RADIATION/60/1,36/Wet Flag/50/0");
    EXPECT_EQ(Text(*db, "SELECT group_concat(FireNumber || '=' || GeneralCause || '/' || "
                        "StatisticalCause) FROM (SELECT * FROM Fire ORDER BY FireID)"),
              "A17=5/2,2019-ORBLM-000123=0/9,B2=6/6");
    db.reset();

    ExpectSecondOpenChangesNothing(file);
}

// A saved run's cause mask follows one rule at every upgrade, whether the fire options get their
// CauseFlag column at it or have it already: a valid mask stays, an invalid or empty one (none
// stored, or 0: no cause at all) becomes every human cause, and the question names both with
// their numbers.
TEST_F(StoredValuesTest, SavedRunCauseMasksFollowOneRuleWhetherTheColumnIsAddedOrFound)
{
    const std::pair<const char*, const char*> cases[] = {
        {"column added", "ALTER TABLE cvrFireOptions DROP COLUMN CauseFlag"},
        {"column found", "ALTER TABLE cvrBatchOptions DROP COLUMN PromptDesc"},
    };
    for (const auto& [name, older] : cases)
    {
        SCOPED_TRACE(name);
        ui.services.ClearMessages();
        const auto file = NewUserDatabase(folder, std::string(name) + ".cvr");
        {
            auto db = Connect(file);
            db->ExecuteDirect(older);
            db->ExecuteDirect("INSERT INTO cvrRunFireOptions (runID, CauseFlag, Lightning, Human, "
                              "[All], Cumulative, Probability, Both) VALUES (1, 5000, 0, 1, 0, 0, "
                              "0, 1), (2, NULL, 0, 1, 0, 0, 0, 1), (3, 6, 0, 1, 0, 0, 0, 1), "
                              "(4, 0, 0, 1, 0, 0, 0, 1), (5, 1, 0, 1, 0, 0, 0, 1), "
                              "(6, -2, 0, 1, 0, 0, 0, 1), (7, 1022, 0, 1, 0, 0, 0, 1)");
        }
        ASSERT_TRUE(OpenAndClose(file));
        EXPECT_NE(Question().find("- Saved runs whose human fire cause choice (CauseFlag) is no "
                                  "valid cause mask (3: 5000, 1, -2) or is empty (1 without a "
                                  "value, 1 of 0) get every human cause (1022)."),
                  std::string::npos)
            << Question();
        EXPECT_EQ(Text(*Connect(file), "SELECT group_concat(CauseFlag) FROM (SELECT * FROM "
                                       "cvrRunFireOptions ORDER BY runID)"),
                  "1022,1022,6,1022,1022,1022,1022");
    }
}

// An agency 6 of the database's own moves only at the open that brings in the template's
// hierarchy; an ordinary open of a current database leaves it and asks nothing.
TEST_F(StoredValuesTest, OwnAgencySixStaysAtAnOrdinaryOpen)
{
    const auto file = NewUserDatabase(folder, "Current.cvr");
    Connect(file)->ExecuteDirect("UPDATE FireAgency SET Name = 'Tribal Lands' WHERE AgencyID = 6");
    ASSERT_TRUE(OpenAndClose(file));
    EXPECT_TRUE(ui.services.Messages().empty());
    EXPECT_EQ(Text(*Connect(file), "SELECT group_concat(AgencyID || ' ' || Name) FROM FireAgency "
                                   "WHERE AgencyID IN (6, 206)"),
              "6 Tribal Lands");
}

// A database of the release before the gauge's own totals were kept: an hourly series holds a
// gauge's running totals as its amounts, and its 13:00 record its file's duration. The upgrade
// adds the column, counts the rain of each row's 24 hours from the hourly rain, says so in its
// question, and leaves a daily station's readings as they are.
TEST_F(StoredValuesTest, HourlySeriesAmountsBecomeTheRainOfTheirTwentyFourHours)
{
    const auto file = NewUserDatabase(folder, "Rain.cvr");
    {
        auto db = Connect(file);
        db->ExecuteDirect("ALTER TABLE WXObs DROP COLUMN PrecipTotal");
        // 41 hours from 06/01 00:00: a running total rising 0.02 at 05:00 and 0.03 at 20:00;
        // the 13:00 records give the amount of their 24 hours.
        for (int h = 0; h <= 40; ++h)
        {
            const double total = h % 24 == 13
                                     ? (h < 24 ? 0.02 : 0.03)
                                     : 3.0 + (h >= 5 ? 0.02 : 0.0) + (h >= 20 ? 0.03 : 0.0);
            const double hourly = h == 5 ? 0.02 : h == 20 ? 0.03 : 0.0;
            char sql[300];
            std::snprintf(sql, sizeof sql,
                          "INSERT INTO WXObs (StationID, ObsDate, ObsType, PPTDUR, PPTAMT, "
                          "HourlyPrecip, Hour, DailyObs) VALUES ('HR0001', '2021-06-%02d "
                          "%02d:00:00', '%s', %s, %.2f, %.2f, %d, %d)",
                          1 + h / 24, h % 24, h % 24 == 13 ? "O" : "R", h % 24 == 13 ? "0" : "NULL",
                          total, hourly, h % 24, h % 24 == 13 ? 1 : 0);
            db->ExecuteDirect(sql);
        }
        db->ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, ObsType, PPTDUR, PPTAMT, Hour, "
                          "DailyObs) VALUES ('DA0001', '2021-06-01 13:00:00', 'O', 4, 0.32, 13, "
                          "1), ('DA0001', '2021-06-02 13:00:00', 'R', 6, 0.56, 13, 1)");
    }
    ASSERT_TRUE(OpenAndClose(file));
    EXPECT_NE(Question().find("(41 rows with an hourly precipitation) become the rain and wet "
                              "hours of the 24 hours ending at each"),
              std::string::npos)
        << Question();

    auto db = Connect(file);
    // 06/02 13:00 holds 06/01 14:00 to 06/02 13:00: the 0.03 of 20:00 in one wet hour.
    EXPECT_EQ(Text(*db, "SELECT round(PPTAMT, 4) || '/' || PPTDUR FROM WXObs WHERE StationID = "
                        "'HR0001' AND ObsDate = '2021-06-02 13:00:00'"),
              "0.03/1");
    // 06/02 04:00 holds 06/01 05:00 to 06/02 04:00: both wet hours.
    EXPECT_EQ(Text(*db, "SELECT round(PPTAMT, 4) || '/' || PPTDUR FROM WXObs WHERE StationID = "
                        "'HR0001' AND ObsDate = '2021-06-02 04:00:00'"),
              "0.05/2");
    // The hours without a full day behind them are not known (the first day's 13:00 record
    // keeps its own reading).
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM WXObs WHERE StationID = 'HR0001' AND PPTAMT IS NULL"),
              23);
    EXPECT_EQ(Text(*db, "SELECT group_concat(PPTAMT || '/' || PPTDUR) FROM (SELECT * FROM WXObs "
                        "WHERE StationID = 'DA0001' ORDER BY ObsDate)"),
              "0.32/4,0.56/6");
    db.reset();
    ExpectSecondOpenChangesNothing(file);
}
