// The climatology options window's logic: list texts, run checks, the run with its reports,
// clearing and the variable sort order.
#include "support_reports.h"

#include "db/OptionSets.h"
#include "reports/ClimatologyOptions.h"

using reportfixture::ReportDatabase;

namespace
{

TEST(ClimatologyOptions, WindowDaysAreKeptWithinTheirMonth)
{
    struct Case
    {
        const char* month;
        long day, expected;
    } cases[] = {
        {"February", 31, 28}, {"February", 29, 28},  {"February", 28, 28}, {"April", 31, 30},
        {"June", 31, 30},     {"September", 31, 30}, {"November", 31, 30}, {"July", 31, 31},
        {"December", 31, 31}, {"April", 30, 30},     {"January", 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(climopts::ClampWindowDay(c.month, c.day), c.expected) << c.month << c.day;
}

TEST(ClimatologyOptions, ClearedCheckBoxRemovesOnlyTheFirstMatchingEntry)
{
    std::vector<std::string> list;
    climopts::UpdateOutputList(list, "Temperature", climopts::kStatsGraph, true);
    climopts::UpdateOutputList(list, "Temperature", climopts::kStatsTable, true);
    climopts::UpdateOutputList(list, "Temperature", climopts::kStatsGraph, true);
    ASSERT_EQ(list.size(), 3u);
    climopts::UpdateOutputList(list, "TEMPERATURE", climopts::kStatsGraph, false);
    EXPECT_EQ(list, (std::vector<std::string>{"Temperature - Summary Statistics Table",
                                              "Temperature - Summary Statistics Graph"}));
    climopts::UpdateOutputList(list, "Temperature", climopts::kDataCount, true);
    EXPECT_EQ(list.back(), "Temperature - Analysis Period Data Count Table");
}

class ClimatologyRun : public ReportDatabase
{
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->Open();
        options = std::make_unique<CClimateSet>(&db);
        options->m_strFilter = climopts::kOptionsFilter;
        options->Open();
    }
    int Run()
    {
        return climopts::RunFromOptions(
            db, *options, *workingSet, [this](bool enable) { enables.push_back(enable); },
            [this](const std::string& description)
            {
                // Recorded before the analysis opens its "Working" dialog.
                EXPECT_EQ(headless.services.WorkingDialogsOpened(), 0);
                recorded.push_back(description);
            });
    }
    std::vector<bool> enables;
    std::vector<std::string> recorded;
};

TEST_F(ClimatologyRun, RowsListTheirChosenOutputsInOrder)
{
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Stats Table] = 1, [Period Maxs] = 1, "
                  "[Data Count] = 1 WHERE [VarID] = 1");
    options->Requery();
    EXPECT_EQ(climopts::OutputListEntries(*options),
              (std::vector<std::string>{"Temperature - Summary Statistics Table",
                                        "Temperature - Analysis Period Maximums Table",
                                        "Temperature - Analysis Period Data Count Table"}));
}

TEST_F(ClimatologyRun, MinimumsAloneAreNoReport)
{
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Period Mins] = 1, [Period Maxs] = 1");
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(headless.services.HasMessageContaining("ERROR: No reports selected.\n\n"));
    EXPECT_TRUE(enables.empty());
    EXPECT_TRUE(recorded.empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(ClimatologyRun, EndYearBeforeStartYearStops)
{
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Data Count] = 1 WHERE [VarID] = 1");
    workingSet->m_EndYear = 1999;
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(headless.services.HasMessageContaining(
        "ERROR: End year can not be less then Start Year.\n\n"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(ClimatologyRun, ChosenReportsOpenAndTheMainWindowComesBack)
{
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Stats Table] = 1, [Daily Freqs] = 1, "
                  "[Period Mins] = 1 WHERE [VarID] = 1");
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Data Count] = 1 WHERE [VarID] = 9");
    options->Requery();
    EXPECT_EQ(climopts::RunDescription(*options), "Climatology: Temp, Rain");
    EXPECT_EQ(Run(), kClimDone);
    EXPECT_EQ(recorded, (std::vector<std::string>{"Climatology: Temp, Rain"}));
    EXPECT_EQ(enables, (std::vector<bool>{false, true}));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].title, "TEST01 - Temperature - Statistics Table");
    EXPECT_EQ(opened[1].title, "TEST01 - Temperature Frequency Distribution");
    EXPECT_EQ(opened[2].title, "TEST01 - Precipitation Amount - Data Count");
}

TEST_F(ClimatologyRun, FebruaryThirtyFirstRunsAsTheTwentyEighth)
{
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Data Count] = 1 WHERE [VarID] = 1");
    workingSet->m_StartMonth = "February";
    workingSet->m_EndMonth = "February";
    workingSet->m_StartDay = 1;
    workingSet->m_EndDay = 31;
    climfixture::Obs o;
    o.temp = 40;
    climfixture::AddObs(db, "TEST01", 2001, 2, 28, o);
    EXPECT_EQ(Run(), kClimDone);
    ASSERT_EQ(opened.size(), 1u);
    const std::string text = reportfixture::ReadAll(opened[0].file);
    // The header shows the run's window, and the run reached 28 February.
    EXPECT_NE(text.find("Annual filter dates:  February 1  thru  February 28"), std::string::npos)
        << text;
    EXPECT_NE(text.find(" 02/16  "), std::string::npos) << text;
    // The working set keeps its own days.
    EXPECT_EQ(workingSet->m_EndDay, 31);
}

TEST_F(ClimatologyRun, ClearAllClearsEveryOutput)
{
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Stats Table] = 1, [Stats Graph] = 1, "
                  "[Daily Freqs] = 1, [Data Count] = 1, [Period Mins] = 1");
    climopts::ClearAllOutputs(*options);
    std::string count;
    ASSERT_TRUE(db.QueryScalar("SELECT COUNT(*) FROM [cvrClimateOptions] WHERE [Stats Table] "
                               "<> 0 OR [Stats Graph] <> 0 OR [Daily Freqs] <> 0 OR "
                               "[Data Count] <> 0",
                               count));
    EXPECT_EQ(count, "0");
    // The minimum tables are no output of this window and stay as they were.
    ASSERT_TRUE(
        db.QueryScalar("SELECT COUNT(*) FROM [cvrClimateOptions] WHERE [Period Mins] <> 0", count));
    EXPECT_EQ(count, "3");
}

TEST_F(ClimatologyRun, SortOrderCyclesAndIsStoredEachTime)
{
    int order = 0;
    for (int expected : {1, 2, 0})
    {
        order = climopts::AdvanceSortOrder(db, order);
        EXPECT_EQ(order, expected);
        std::string stored;
        ASSERT_TRUE(db.QueryScalar("SELECT [VarSortOrder] FROM [cvrOpts]", stored));
        EXPECT_EQ(stored, std::to_string(expected));
    }
    EXPECT_EQ(climopts::AdvanceSortOrder(db, 7), 0); // a stored value outside 0..2 counts as 0
}

} // namespace
