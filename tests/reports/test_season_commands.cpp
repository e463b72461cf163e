// What the season dialogs' OK does: the saved run and its options, the stored classes, the
// working set's period length around one-day runs, and the listing's variable order.
#include "support_reports.h"

#include "reports/SeasonCommands.h"

#include <sqlite3.h>

using reportfixture::ReportDatabase;

namespace
{

// Each test calls one of the seasons:: commands as a dialog's OK would, then reads the outcome
// back through SQL, the working set and the list of opened reports. workingSet is opened on the
// same db that the SQL helpers query, so a test can compare the member in memory with the stored
// column.
class SeasonCommands : public ReportDatabase
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the statements below already use db.
        ReportDatabase::SetUp();
        if (!HasRow("SELECT 1 FROM cvrOpts"))
            db.ExecuteSQL("INSERT INTO [cvrOpts] ([RunSaveOn],[DL_Export]) VALUES (1, 0)");
        // Runs whether the row was just inserted or already there, so each test starts with run
        // saving on and listing export off.
        db.ExecuteSQL("UPDATE [cvrOpts] SET [RunSaveOn] = 1, [DL_Export] = 0");
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->Open();
    }
    // True as soon as the query yields a row; the selected value itself is ignored.
    bool HasRow(const std::string& sql)
    {
        CStatement s = db.Prepare(sql);
        return s.Step();
    }
    std::string Scalar(const std::string& sql)
    {
        std::string out;
        db.QueryScalar(sql, out);
        return out;
    }
    // The options of a report of the newest run, "key=value;" in row and insertion order.
    std::string Options(int report)
    {
        std::string out;
        // Newest means the highest runID, so after two runs in one test only the second one's
        // options come back. Sorting by rowid keeps the order of writing, which the prefix checks
        // in the tests rely on.
        CStatement s = db.Prepare(
            "SELECT [row],[Variable],[Value] FROM [cvrRunOptions] WHERE [reportID] = ?1 AND "
            "[runID] = (SELECT max([runID]) FROM [cvrRuns]) ORDER BY rowid");
        s.Bind(1, static_cast<std::int64_t>(report));
        // The text pointers belong to the statement and last only until the next Step, so each row
        // is copied into out at once.
        while (s.Step())
            out += std::to_string(sqlite3_column_int(s.get(), 0)) + ":" +
                   reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)) + "=" +
                   reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 2)) + ";";
        return out;
    }

    // Six classes without gaps, from 40-50 (k = 0) up to 90-100 (k = 5): each maximum is the next
    // minimum.
    reports::SeasonClasses Tens()
    {
        reports::SeasonClasses c;
        for (int k = 0; k < 6; ++k)
        {
            c.min[k] = 40 + 10 * k;
            c.max[k] = 50 + 10 * k;
        }
        // Without this flag BinOf puts no value in a class, whatever the bounds are.
        c.defined = true;
        return c;
    }
};

TEST_F(SeasonCommands, SeveritySavesTheVariableIdAndKeepsThePeriodLength)
{
    seasons::RunContext context;
    int enabled = 0;
    // Enabling adds 1 and disabling subtracts 1, so the 0 expected after the run means as many
    // enables as disables.
    context.enableParent = [&](bool on) { enabled += on ? 1 : -1; };
    EXPECT_EQ(seasons::RunSeverity(db, *workingSet, 9, 90, true, false, context), kClimDone);
    EXPECT_EQ(enabled, 0);
    // The saved run names the variable by its VarID, whatever order the dialog's list had.
    EXPECT_EQ(Options(9), "0:varID= 9;0:cp= 90;0:radiobutton=1;");
    EXPECT_EQ(Scalar("SELECT [Description] FROM [cvrRuns] ORDER BY [runID] DESC LIMIT 1")
                      .find("Severity List: Rain") != std::string::npos,
              true);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].title, "TEST01 - Precipitation Amount - Severity List");
    // The run used one-day periods; the working set is the analyst's again, stored and shown.
    EXPECT_NE(reportfixture::ReadAll(opened[0].file).find("Analysis Period Length: 1 days"),
              std::string::npos);
    // Member and column are checked separately, since restoring one would not show that the other
    // still holds 15.
    EXPECT_EQ(workingSet->m_PeriodLength, "15");
    EXPECT_EQ(Scalar("SELECT [PeriodLength] FROM [cvrDescription]"), "15");
}

TEST_F(SeasonCommands, ACancelledSeverityRunStillLeavesThePeriodLengthAlone)
{
    // Must be set before the run starts, so that the run ends as cancelled and opens no report.
    headless.services.CancelAfterPumps(0);
    seasons::RunContext context;
    EXPECT_EQ(seasons::RunSeverity(db, *workingSet, 1, 50, false, true, context), kClimCancelled);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(workingSet->m_PeriodLength, "15");
    EXPECT_EQ(Scalar("SELECT [PeriodLength] FROM [cvrDescription]"), "15");
    // The options are stored even though the run was cancelled. With the two flags swapped against
    // the test above, the run is saved under report 10 instead of 9.
    EXPECT_EQ(Options(10), "0:varID= 1;0:cp= 50;0:radiobutton=0;");
}

TEST_F(SeasonCommands, ProbabilityStoresBothClassTablesAndTheirOptions)
{
    db.ExecuteSQL("DELETE FROM [cvrSeasonBins]");
    // Only variable 1 gets a row, so storing the classes has to update one row and insert the
    // other, for 38.
    db.ExecuteSQL("INSERT INTO [cvrSeasonBins] ([VarID]) VALUES (1)");
    const reports::SeasonClasses classes = Tens();
    seasons::RunContext context;
    EXPECT_EQ(seasons::RunProbabilityAnalysis(db, *workingSet, 1, 38, classes, classes, context),
              kClimDone);
    // Both rows hold the classes; the missing one was added.
    EXPECT_TRUE(reports::LoadSeasonClasses(db, 1).defined);
    EXPECT_EQ(reports::LoadSeasonClasses(db, 38).max[5], 100.0);
    const std::string options = Options(11);
    // The first table's bounds directly follow its variable. IDs are padded to two places and
    // bounds to six, hence the blank in " 40.00" but none in "100.00".
    EXPECT_EQ(options.substr(0, 49), "0:varID1= 1;0:table1-Bin1Min= 40.00;0:table1-Bin1");
    EXPECT_NE(options.find("0:varID2=38;0:table2-Bin1Min= 40.00;"), std::string::npos);
    EXPECT_NE(options.find("0:table2-Bin6Max=100.00;"), std::string::npos);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].title, "TEST01 - Vapor Pressure Deficit (Max) - Probability Analysis");
}

TEST_F(SeasonCommands, PersistenceRecordsItsClassesUnderReportEight)
{
    seasons::RunContext context;
    EXPECT_EQ(seasons::RunPersistence(db, *workingSet, 1, Tens(), context), kClimDone);
    EXPECT_EQ(Options(8).substr(0, 41), "0:varID= 1;0:Bin1Min= 40.00;0:Bin1Max= 50");
    EXPECT_TRUE(reports::LoadSeasonClasses(db, 1).defined);
    // A bound of more decimals than two is saved whole, so that a batch replaying the run
    // counts and stores the bounds the run did.
    reports::SeasonClasses fine = Tens();
    // Both sides of the shared bound change together, so classes 1 and 2 still meet without a gap.
    fine.max[0] = fine.min[1] = 50.125;
    // With two decimals this would be saved as 0.00.
    fine.min[0] = 0.00001;
    EXPECT_EQ(seasons::RunPersistence(db, *workingSet, 1, fine, context), kClimDone);
    const std::string options = Options(8);
    EXPECT_NE(options.find("0:Bin1Min=0.00001;0:Bin1Max=50.125;0:Bin2Min=50.125;0:Bin2Max= 60.00;"),
              std::string::npos)
        << options;
}

TEST_F(SeasonCommands, ListingOrderAndOptionsAreRecordedAndTheRunUsesThem)
{
    reports::ListingOptions o;
    o.dateFormat = 3;
    o.largeFireAcres = 25;
    // Precipitation first, temperature second; the description follows the sort order.
    seasons::RecordDailyListing(db, *workingSet, {9, 1}, o, 0);
    // The stored number is the place in the list counted from 1: 9 comes first, 1 second, and 38,
    // which is not listed, gets 0.
    EXPECT_EQ(Scalar("SELECT group_concat([VarID] || ':' || [Daily List]) FROM "
                     "(SELECT * FROM [cvrClimateOptions] ORDER BY [VarID])"),
              "1:2,9:1,38:0");
    const std::string options = Options(12);
    EXPECT_EQ(options.substr(0, 20), "0:varID= 0;1:varID= ");
    EXPECT_NE(options.find("0:spin_LFDAcres=   25;"), std::string::npos);
    EXPECT_NE(options.find("0:radio_DateFormat= 3;"), std::string::npos);
    EXPECT_NE(options.find("0:checkbox_ExportToDB= 0;"), std::string::npos);
    EXPECT_NE(Scalar("SELECT [Description] FROM [cvrRuns] ORDER BY [runID] DESC LIMIT 1")
                  .find("Daily Listing: Temp, Rain"),
              std::string::npos);

    EXPECT_FALSE(seasons::DailyListingExportOn(db));
    // Returns the new state. It has to come before the run for the output to go to the table; the
    // options checked above were recorded earlier and so hold 0.
    EXPECT_TRUE(seasons::ToggleDailyListingExport(db));
    seasons::RunContext context;
    EXPECT_EQ(seasons::RunDailyListing(db, *workingSet, o, context), kClimDone);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].title, "TEST01 - Daily Listing - Output exported to table 'DL_Output'");
    // Rain stands before Temp because the columns follow the recorded list order, not the VarID
    // order; variable 38 with its 0 gets no column.
    EXPECT_EQ(Scalar("SELECT group_concat(name) FROM pragma_table_info('DL_Output')"),
              "ID,ObsDate,StationID,Rain,Temp,memo");
    EXPECT_EQ(workingSet->m_PeriodLength, "15");

    // Nothing listed: nothing runs.
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Daily List] = 0");
    EXPECT_EQ(seasons::RunDailyListing(db, *workingSet, o, context), kClimNoOutput);
    // Still the one report from the run before.
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
