// The interactive batch without its windows, on a copy of the demo database: the selection
// list, the fit of each data set's working set to the batch's, the checks of a data set's
// working-set dialog, the fire caches and what the batch leaves behind.
#include "tests/support/demo_database.h"

#include "db/Database.h"
#include "db/WorkingSet.h"
#include "fires/FireStats.h"
#include "fires/FireSummary.h"
#include "platform/Headless.h"
#include "runs/QuickBatch.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace
{

class QuickBatchDemo : public wxtest::DemoDatabaseTest
{
protected:
    QuickBatchDemo() : DemoDatabaseTest("corvath_quickbatch_") {}

    int Count(const std::string& sql)
    {
        CStatement s = db.Prepare(sql);
        s.Step();
        return sqlite3_column_int(s.get(), 0);
    }
    static ClimWorkingSet Window(int startYear, int endYear)
    {
        ClimWorkingSet ws;
        ws.key = "045421";
        ws.startYear = startYear;
        ws.endYear = endYear;
        ws.startMonth = "May";
        ws.startDay = 15;
        ws.endMonth = "October";
        ws.endDay = 31;
        return ws;
    }

    platform::ScopedHeadless headless;
};

TEST_F(QuickBatchDemo, CandidatesListStationsThenSIGsThenUserValueStations)
{
    // A station with user values as well as observations is listed once; one with user values
    // only comes last.
    db.ExecuteSQL("INSERT INTO [cvrUserVals] ([StationID],[ObsDate]) VALUES ('045421',"
                  "'2000-07-01 13:00:00'),('999999','2000-07-01 13:00:00')");
    const std::vector<BatchCandidate> rows = ReadBatchCandidates(db);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].id, "045421");
    EXPECT_EQ(rows[0].name, "TANBARK");
    EXPECT_EQ(rows[1].id, "452701");
    EXPECT_EQ(rows[2].id, "452918");
    EXPECT_EQ(rows[3].id, "SIG - WA RAWS");
    EXPECT_EQ(rows[3].name, "Saddle Mountain and Wellpinit, 2020");
    EXPECT_EQ(rows[4].id, "999999");
    EXPECT_EQ(BatchTitle({"045421", "SIG - WA RAWS"}),
              "Interactive Batch - 045421,SIG - WA RAWS");
}

TEST_F(QuickBatchDemo, DataSetsTakeTheWindowAndTheOverlappingYears)
{
    struct Case
    {
        int startYear, endYear;     // the batch's working set
        int expectStart, expectEnd; // TANBARK's data set (data years 1972-2019)
    };
    for (const Case& c :
         {Case{1986, 2015, 1986, 2015}, Case{1960, 1980, 1972, 1980}, Case{2021, 2023, 1972, 2019}})
    {
        SCOPED_TRACE(c.startYear);
        CQuickBatch batch(&db, Window(c.startYear, c.endYear));
        batch.m_selection = {"045421"};
        ASSERT_TRUE(batch.CompileAll(nullptr));
        ASSERT_EQ(batch.m_dataSets.size(), 1u);
        const CCorvathSet& row = *batch.m_dataSets[0]->m_pWorkingSet;
        EXPECT_EQ(row.m_StartYear, c.expectStart);
        EXPECT_EQ(row.m_EndYear, c.expectEnd);
        EXPECT_EQ(row.m_StartMonth, "May");
        EXPECT_EQ(row.m_StartDay, 15);
        EXPECT_EQ(row.m_EndMonth, "October");
        EXPECT_EQ(row.m_PeriodLength, "1");
        ASSERT_NE(batch.m_pAnalysis, nullptr);
        EXPECT_EQ(batch.m_pAnalysis->GetFirstYear(), c.expectStart);
        EXPECT_EQ(batch.m_pCurrent, batch.m_dataSets[0].get());
    }
    // Every data set's row went with its batch.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [cvrDescription] WHERE [Description] = 'Quick Batch'"),
              0);
}

TEST_F(QuickBatchDemo, SIGWithoutMembersIsLeftOutWithAMessage)
{
    db.ExecuteSQL("INSERT INTO [cvrSIGS] ([SIG],[DESCRIPTION]) VALUES ('Empty','none')");
    CQuickBatch batch(&db, Window(2020, 2021));
    batch.m_selection = {"SIG - Empty", "452701"};
    ASSERT_TRUE(batch.CompileAll(nullptr));
    ASSERT_EQ(batch.m_dataSets.size(), 1u);
    EXPECT_EQ(batch.m_dataSets[0]->m_strID, "452701");
    ASSERT_EQ(batch.m_messages.size(), 1u);
    EXPECT_NE(batch.m_messages[0].find("SIG - Empty"), std::string::npos);
}

TEST_F(QuickBatchDemo, AFailedRecompileLeavesNoClimatologyOfTheFreedData)
{
    CQuickBatch batch(&db, Window(2020, 2021));
    batch.m_selection = {"SIG - WA RAWS"};
    ASSERT_TRUE(batch.CompileAll(nullptr));
    ASSERT_NE(batch.m_pAnalysis, nullptr);
    CRawClim& sig = *batch.m_dataSets[0];
    // Its members are taken away from outside, then the SIG is compiled again.
    db.ExecuteSQL("DELETE FROM [cvrSIGCatalog]");
    EXPECT_FALSE(batch.RecompileKeeping(sig, nullptr));
    ASSERT_EQ(batch.m_messages.size(), 1u);
    EXPECT_NE(batch.m_messages[0].find("SIG - WA RAWS"), std::string::npos);
    // The old climatology read the data set's freed rows: it is gone too.
    EXPECT_EQ(batch.m_pAnalysis, nullptr);
}

TEST_F(QuickBatchDemo, FireCachesFollowTheDataSetAndVariable)
{
    CQuickBatch batch(&db, Window(1986, 2015));
    batch.m_selection = {"SIG - WA RAWS", "045421"};
    ASSERT_TRUE(batch.CompileAll(nullptr));
    ASSERT_EQ(batch.m_dataSets.size(), 2u);
    CRawClim* sig = batch.m_dataSets[0].get();
    CRawClim* tanbark = batch.m_dataSets[1].get();

    // TANBARK has associated fires; a batch-made options row has 5 large-fire acres.
    batch.SelectDataSet(tanbark, 12); // energy release component
    ASSERT_NE(batch.FireSummary(), nullptr);
    CFireStats* erc = batch.FireStats();
    ASSERT_NE(erc, nullptr);
    EXPECT_GT(erc->nFireDays, 0);
    EXPECT_EQ(erc->varId, 13);
    EXPECT_EQ(erc->lfdAcres, 5);
    EXPECT_EQ(Count("SELECT [VarID] FROM [cvrFireOptions] WHERE [SIG/Station] = '045421'"), 13);
    // Another variable: new statistics.
    batch.SelectDataSet(tanbark, 0);
    CFireStats* temp = batch.FireStats();
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->varId, 1);

    // The SIG has no fire associations: neither summary nor statistics.
    batch.SelectDataSet(sig, 12);
    EXPECT_EQ(batch.FireSummary(), nullptr);
    EXPECT_EQ(batch.FireStats(), nullptr);
    EXPECT_EQ(batch.m_pCurrent, sig);
    EXPECT_EQ(batch.m_pAnalysis->WorkingSet().key, "SIG - WA RAWS");
}

TEST_F(QuickBatchDemo, EachFireModelKeepsItsOwnFit)
{
    // All causes; large fires from 100 acres, counted among fire days; multiple-fire days from
    // five fires (there are none, so that model cannot be fitted).
    db.ExecuteSQL("DELETE FROM [cvrFireOptions] WHERE [SIG/Station] = '045421'");
    db.ExecuteSQL("INSERT INTO [cvrFireOptions] ([SIG/Station],[Lightning],[Human],[All],"
                  "[Cumulative],[Probability],[Both],[LFAcres],[MFDFires],[CauseFlag],[VarID],"
                  "[Conditional]) VALUES ('045421',0,0,1,0,0,1,100,5,1022,1,1)");
    CQuickBatch batch(&db, Window(1986, 2015));
    batch.m_selection = {"045421"};
    ASSERT_TRUE(batch.CompileAll(nullptr));
    ASSERT_EQ(batch.m_dataSets.size(), 1u);
    batch.SelectDataSet(batch.m_dataSets[0].get(), 0); // temperature
    CFireStats* stats = batch.FireStats();
    ASSERT_NE(stats, nullptr);
    ASSERT_GT(stats->nFireDays, 0);
    ASSERT_GT(stats->nLargeFireDays, 0);
    // A maximum-likelihood logistic fit with an intercept expects as many events as it saw: the
    // fire-day model's expected fire days add up to the observed ones. A fire-day model that
    // carried the large-fire-day coefficients expected thousands.
    // The same holds for the large-fire-day model over the fire days.
    for (int which : {1, 2}) // fire day, large-fire day
    {
        double expected = 0.0;
        int observed = 0;
        for (const GroupRecord& g : stats->Groups(which))
        {
            expected += g.expected;
            observed += g.events;
        }
        EXPECT_EQ(observed, which == 1 ? stats->nFireDays : stats->nLargeFireDays);
        EXPECT_NEAR(expected, observed, 0.5) << "model " << which;
    }
    EXPECT_NE(stats->Intercept(1), stats->Intercept(2));
    EXPECT_NE(stats->Slope(1), stats->Slope(2));
}

TEST(QuickBatchWorkingSet, ChecksAndCorrections)
{
    BatchWorkingSetValues v;
    v.startYear = 1995;
    v.endYear = 2000;
    EXPECT_EQ(CheckBatchWorkingSet(v, 1990, 2005), "");
    struct Case
    {
        int startYear, endYear, startDay, endDay;
        const char* message;
    };
    for (const Case& c :
         {Case{1989, 2000, 1, 31, "Error: Start Year 1989 less than raw data start year of 1990"},
          Case{1995, 1980, 1, 31, "Error: End Year 1980 less than raw data start year of 1990"},
          Case{2006, 2000, 1, 31, "Error: Start Year 2006 greater than raw data end year of 2005"},
          Case{1995, 2007, 1, 31, "Error: End Year 2007 greater than raw data end year of 2005"},
          Case{1995, 2000, 0, 31, "Error: Start Day must be greater than zero"},
          Case{1995, 2000, 32, 31, "Error: Start Day must be less than or equal to 31"},
          Case{1995, 2000, 1, 0, "Error: End Day must be greater than zero"},
          Case{1995, 2000, 1, 32, "Error: End Day must be less than or equal to 31"},
          Case{2004, 1995, 1, 31, ""}}) // a start year after the end year is accepted
    {
        v.startYear = c.startYear;
        v.endYear = c.endYear;
        v.startDay = c.startDay;
        v.endDay = c.endDay;
        EXPECT_EQ(CheckBatchWorkingSet(v, 1990, 2005), c.message);
    }

    struct Day
    {
        const char* month;
        int day, expect;
    };
    for (const Day& d : {Day{"February", 31, 28}, Day{"June", 31, 30}, Day{"April", 29, 29},
                         Day{"September", 31, 30}, Day{"July", 31, 31}})
    {
        BatchWorkingSetValues w;
        w.startMonth = w.endMonth = d.month;
        w.startDay = w.endDay = d.day;
        CorrectBatchDays(w);
        EXPECT_EQ(w.startDay, d.expect) << d.month;
        EXPECT_EQ(w.endDay, d.expect) << d.month;
    }
    EXPECT_EQ(SpinDaysOfMonth("february"), 28);
    EXPECT_EQ(SpinDaysOfMonth("November"), 30);
    EXPECT_EQ(SpinDaysOfMonth("December"), 31);
}

} // namespace
