// Saved runs: the record sets on the schema's tables, id allocation, run descriptions, the
// switch, report options, and the round trip of save, change and restore, including restores of
// runs with missing parts and restores that fail part-way.
#include "support_runs.h"

#include "db/Recordset.h"
#include "engine/ClimAnalysis.h"
#include "engine/SowSets.h"
#include "runs/RunRecording.h"
#include "runs/RunSave.h"
#include "runs/RunSets.h"

#include <cmath>

using runs_test::RunsFixture;

namespace
{

class RunSaveTest : public RunsFixture
{
protected:
    // Every live row a restore may change, table by table in stored order.
    std::vector<std::string> LiveState()
    {
        std::vector<std::string> all;
        for (const char* sql : {"SELECT * FROM [cvrDescription] ORDER BY rowid",
                                "SELECT * FROM [cvrClimateOptions] ORDER BY rowid",
                                "SELECT * FROM [cvrFireOptions] ORDER BY rowid",
                                "SELECT * FROM [cvrFireAssociations] ORDER BY rowid",
                                "SELECT * FROM [cvrOverlays] WHERE [runID] = 0 ORDER BY rowid",
                                "SELECT * FROM [WxStation] ORDER BY rowid"})
        {
            all.push_back(std::string("-- ") + sql);
            for (const std::string& r : Rows(sql))
                all.push_back(r);
        }
        return all;
    }

    std::vector<std::string> WorkingSetInMemory() const
    {
        const CCorvathSet& w = *ws;
        return {w.m_Description,
                w.m_SIGStation,
                std::to_string(w.m_StartYear),
                std::to_string(w.m_EndYear),
                w.m_StartMonth,
                w.m_EndMonth,
                std::to_string(w.m_StartDay),
                std::to_string(w.m_EndDay),
                w.m_PeriodLength,
                std::to_string(w.m_Use78),
                std::to_string(w.m_Use88),
                std::to_string(w.m_UseCanadian)};
    }

    // Changes every live option a saved run holds.
    void ChangeEveryLiveOption()
    {
        ws->Edit();
        ws->m_Description = "Another set";
        ws->m_SIGStation = "452918";
        ws->m_StartYear = 2001;
        ws->m_EndYear = 2002;
        ws->m_StartMonth = "January";
        ws->m_EndMonth = "March";
        ws->m_StartDay = 5;
        ws->m_EndDay = 6;
        ws->m_PeriodLength = "7 Day";
        ws->m_Use78 = true;
        ws->m_Use88 = false;
        ws->m_UseCanadian = true;
        ws->Update();
        Exec("UPDATE [cvrClimateOptions] SET [Variable Name] = 'x', [ShortName] = 'y', "
             "[VarID] = 1, [BinSize] = 99.5, [OptionType] = 7, [Stats Table] = NOT [Stats Table],"
             " [Stats Graph] = NOT [Stats Graph], [Daily Freqs] = NOT [Daily Freqs], "
             "[Period Mins] = NOT [Period Mins], [Period Maxs] = NOT [Period Maxs], "
             "[Data Count] = NOT [Data Count], [CriticalPercentile] = 1, "
             "[CriticalPercentile2] = 2, [Daily List] = 3");
        Exec("INSERT INTO [cvrClimateOptions] VALUES ('Extra','Ex',40,1,0,0,0,0,0,0,0,0,0,0)");
        Exec("UPDATE [cvrFireOptions] SET [SIG/Station] = 'z', [Lightning] = 0, [Human] = 1, "
             "[All] = 0, [Cumulative] = 1, [Probability] = 0, [Both] = 1, [LFAcres] = 5, "
             "[MFDFires] = 6, [CauseFlag] = 7, [VarID] = 8");
        Exec("DELETE FROM [cvrFireAssociations]");
        Exec("INSERT INTO [cvrFireAssociations] VALUES ('q',9,9,9,9)");
        Exec("UPDATE [cvrOverlays] SET [Year] = 1999, [Color] = 1, [Width] = 4, [Style] = 3 "
             "WHERE [runID] = 0");
        Exec("UPDATE [WxStation] SET [Name] = 'n', [NFDRSFM] = 'A', [Use88] = 9, "
             "[LatDegrees] = 1, [LonDegrees] = 2, [Elevation] = 3, [ClimateCls] = 4, "
             "[SlopeCls] = 5, [HerbAnnual] = 6, [GreenJulian] = #2010-01-01#, "
             "[FreezeJulian] = #2010-02-02#, [StartKBDI] = 7, [Deciduous] = 8, [AvgPrecip] = 9, "
             "[Start1000] = 10, [FM1Eq10] = 11, [Aspect] = 'W', [PsnOnSlope] = 'L', "
             "[StnType] = 12, [Site] = 13, [State] = 'ID', [County] = 14, [ObsAgy] = 15, "
             "[ObsUnit] = 'u', [QVRegion] = 16, [WRCC_ID] = 'w'");
    }

    void RestoreAll(int runID)
    {
        CRunSave::RestoreRunDescription(runID, ws.get());
        CRunSave::RestoreClimateOptions(runID, ws.get());
        CRunSave::RestoreStations(runID, ws.get());
        CRunSave::RestoreFireOptions(runID, ws.get());
    }
};

// Each record set opens on the table its creator makes (a wrong column name fails the open),
// and a row added through it reads back through the same binding.
TEST_F(RunSaveTest, RecordSetsBindTheSchemaTables)
{
    CRunsSet runs(db.get());
    CRunDescriptionSet description(db.get());
    CRunClimateOptionsSet climate(db.get());
    CRunFireAssocSet assoc(db.get());
    CRunFireOptionsSet fire(db.get());
    CRunWxStationSet station(db.get());
    CRunOptionsSet options(db.get());
    CRunPocketCardSet card(db.get());
    CBatchSet batch(db.get());
    CBatchRunsSet batchRuns(db.get());
    CBatchOptionsSet batchOptions(db.get());
    for (CRecordset* set :
         std::initializer_list<CRecordset*>{&runs, &description, &climate, &assoc, &fire, &station,
                                            &options, &card, &batch, &batchRuns, &batchOptions})
    {
        ASSERT_NO_THROW(set->Open()) << set->GetDefaultSQL();
        EXPECT_EQ(set->Fields().size(), set->m_nFields) << set->GetDefaultSQL();
    }
    // The batch options row the creator stores.
    ASSERT_FALSE(batchOptions.IsEOF());
    EXPECT_EQ(batchOptions.m_maintScheme, 2);
    EXPECT_EQ(batchOptions.m_maintValue, 500);
    EXPECT_FALSE(batchOptions.m_PromptDesc);
    EXPECT_EQ(batchOptions.m_runDesc, "");

    card.AddNew();
    card.m_runID = 4;
    card.m_PastExperience = std::string(6000, 'p');
    card.m_SIGStation = "452701";
    card.m_NWCGStd = true;
    card.m_RespAgency = "BLM";
    card.Update();
    card.Requery();
    ASSERT_FALSE(card.IsEOF());
    EXPECT_EQ(card.m_PastExperience.size(), 6000u);
    EXPECT_EQ(card.m_SIGStation, "452701");
    EXPECT_TRUE(card.m_NWCGStd);
    EXPECT_EQ(card.m_RespAgency, "BLM");
}

// The joined list binds by position: a run and its working set side by side; a run without a
// working-set row is left out of the list but still counts for the next id.
TEST_F(RunSaveTest, JoinedListBindsByPositionAndSkipsRunsWithoutWorkingSet)
{
    CRunSave save(ws.get());
    ASSERT_TRUE(save.SaveRun("Winds", ws.get()));
    ASSERT_TRUE(save.SaveRun("Fires Summary", ws.get()));
    Exec("DELETE FROM [cvrRunDescription] WHERE [runID] = 2");

    CRunSaveViewSet list(db.get());
    list.Open(CRecordset::dynaset, CRunSaveViewSet::kListSQL);
    ASSERT_FALSE(list.IsEOF());
    EXPECT_EQ(list.m_runID, 1);
    EXPECT_EQ(list.m_Description, "Winds");
    EXPECT_EQ(list.m_CreatedOn, list.m_LastRun);
    EXPECT_EQ(list.m_CreatedOn.size(), 19u);
    EXPECT_EQ(list.m_runID2, 1);
    EXPECT_EQ(list.m_WSDescription, "Ridge fire season");
    EXPECT_EQ(list.m_SIG_Station, "SIG - O'Neil Ridge");
    EXPECT_EQ(list.m_StartYear, 1995);
    EXPECT_EQ(list.m_EndMonth, "September");
    EXPECT_EQ(list.m_PeriodLength, "1 Day");
    EXPECT_EQ(list.m_Use88, 1);
    EXPECT_EQ(list.m_UseCanadian, 0);
    list.MoveNext();
    EXPECT_TRUE(list.IsEOF());
    EXPECT_EQ(CRunSave::NextRunID(ws.get()), 3);
}

// Ids: 1 in an empty table, then the last stored id plus one, so that deleting the last run
// gives its id again and deleting an earlier one does not.
TEST_F(RunSaveTest, IdAllocation)
{
    EXPECT_EQ(CRunSave::NextRunID(ws.get()), 1);
    CRunSave save(ws.get());
    for (int expected : {1, 2, 3})
    {
        ASSERT_TRUE(save.SaveRun("Winds", ws.get()));
        EXPECT_EQ(CRunSave::s_nCurrentRunID, expected);
    }
    Exec("DELETE FROM [cvrRuns] WHERE [runID] = 3");
    ASSERT_TRUE(save.SaveRun("Winds", ws.get()));
    EXPECT_EQ(CRunSave::s_nCurrentRunID, 3);
    Exec("DELETE FROM [cvrRuns] WHERE [runID] = 1");
    ASSERT_TRUE(save.SaveRun("Winds", ws.get()));
    EXPECT_EQ(CRunSave::s_nCurrentRunID, 4);

    // An option copy with no current run files under the next free id without making a run.
    CRunSave::s_nCurrentRunID = 0;
    ASSERT_TRUE(save.SaveFireOptions(ws.get()));
    EXPECT_EQ(CRunSave::s_nCurrentRunID, 5);
    EXPECT_EQ(Count("cvrRunFireOptions", "[runID] = 5"), 1);
    EXPECT_EQ(Count("cvrRuns", "[runID] = 5"), 0);
    ASSERT_TRUE(save.SaveRun("Winds", ws.get()));
    EXPECT_EQ(CRunSave::s_nCurrentRunID, 5);
}

TEST(RunDescription, LengthLimits)
{
    const std::string user80(80, 'u');
    const std::string name24 = "Severity Summary: ERC 12";
    ASSERT_EQ(name24.size(), 24u);
    const std::string both = BuildRunDescription(user80, name24);
    EXPECT_EQ(both.size(), 107u);
    EXPECT_EQ(both, user80 + " - " + name24);

    const std::string long150 = BuildRunDescription(std::string(100, 'a'), std::string(47, 'b'));
    EXPECT_EQ(long150.size(), 119u);
    EXPECT_EQ(long150, std::string(100, 'a') + " - " + std::string(13, 'b') + "...");

    const std::string exact(119, 'e');
    EXPECT_EQ(BuildRunDescription("", exact), exact);
    const std::string over(120, 'o');
    EXPECT_EQ(BuildRunDescription("", over), std::string(116, 'o') + "...");
    EXPECT_EQ(BuildRunDescription("", "  Winds \t"), "Winds");
    // Lengths count characters: 119 accented letters stay whole, 120 are cut between letters.
    std::string accents;
    for (int i = 0; i < 119; ++i)
        accents += "\xC3\xA9";
    EXPECT_EQ(BuildRunDescription("", accents), accents);
    EXPECT_EQ(BuildRunDescription("", accents + "\xC3\xA9"), accents.substr(0, 232) + "...");
    EXPECT_EQ(AcceptPromptDescription("  typed here  "), "typed here");
    EXPECT_EQ(AcceptPromptDescription("   "), "");
}

// The stored description takes the default description of the batch options, or what the
// prompt returns when it is asked for.
TEST_F(RunSaveTest, DescriptionFromBatchOptionsAndPrompt)
{
    Exec("UPDATE [cvrBatchOptions] SET [runDesc] = '  North zone ''A''  ', [PromptDesc] = 0");
    CRunSave save(ws.get());
    std::string description = "unchanged";
    ASSERT_TRUE(save.NewRun("Winds", ws.get(), &description));
    EXPECT_EQ(description, "North zone 'A' - Winds");
    EXPECT_EQ(One("SELECT [Description] FROM [cvrRuns] WHERE [runID] = 1"),
              "North zone 'A' - Winds");

    Exec("UPDATE [cvrBatchOptions] SET [PromptDesc] = 1");
    struct Case
    {
        bool ok;
        std::string typed;
        std::string stored;
    };
    for (const Case& c : {Case{false, "ignored", "North zone 'A' - Winds"}, Case{true, "", "Winds"},
                          Case{true, "   ", "Winds"}, Case{true, "  Mine ", "Mine - Winds"}})
    {
        std::string shown;
        CRunSave::SetDescriptionPrompt(
            [&](std::string& text)
            {
                shown = text;
                text = c.typed;
                return c.ok;
            });
        ASSERT_TRUE(save.NewRun("Winds", ws.get(), &description));
        EXPECT_EQ(shown, "North zone 'A'");
        EXPECT_EQ(description, c.stored);
        EXPECT_EQ(One("SELECT [Description] FROM [cvrRuns] WHERE [runID] = " +
                      std::to_string(CRunSave::s_nCurrentRunID)),
                  c.stored);
    }
}

// With saving off nothing is written and the current id stays; a new analysis copies it.
TEST_F(RunSaveTest, SavingOffWritesNothing)
{
    SetRunSaving(false);
    CRunSave::s_nCurrentRunID = 6;
    CRunSave save(ws.get());
    EXPECT_FALSE(save.IsEnabled());
    std::string description = "kept";
    EXPECT_FALSE(save.NewRun("Winds", ws.get(), &description));
    EXPECT_EQ(description, "kept");
    EXPECT_FALSE(RecordClimatologyRun("Climatology: ERC", ws.get()));
    EXPECT_FALSE(save.SaveReportOption(0, 14, 0, "wind_0_4", "1", ws.get()));
    EXPECT_EQ(CRunSave::s_nCurrentRunID, 6);
    for (const char* table :
         {"cvrRuns", "cvrRunDescription", "cvrRunClimateOptions", "cvrRunFireAssociations",
          "cvrRunFireOptions", "cvrRunWxStation", "cvrRunOptions"})
        EXPECT_EQ(Count(table), 0) << table;
    EXPECT_EQ(Count("cvrOverlays", "[runID] <> 0"), 0);
    CClimAnalysis analysis(db.get());
    EXPECT_EQ(analysis.m_nRunID, 6);

    // No cvrOpts row: off as well.
    SetRunSaving(true);
    Exec("DELETE FROM [cvrOpts]");
    EXPECT_FALSE(CRunSave(ws.get()).IsEnabled());
}

// The climatology run records every part, and the analysis made after it carries its number.
TEST_F(RunSaveTest, ClimatologyRunRecordsEveryPart)
{
    CRunSave::s_nCurrentRunID = 0;
    ASSERT_TRUE(RecordClimatologyRun("Climatology: ERC, Precp", ws.get()));
    EXPECT_EQ(CRunSave::s_nCurrentRunID, 1);
    EXPECT_EQ(One("SELECT [runID],[CreatedOn],[LastRun],[Description],[BatchInc] FROM [cvrRuns]"),
              One("SELECT 1, [CreatedOn], [CreatedOn], 'Climatology: ERC, Precp', NULL FROM "
                  "[cvrRuns]"));
    EXPECT_EQ(Count("cvrRunDescription", "[runID] = 1"), 1);
    EXPECT_EQ(Count("cvrRunClimateOptions", "[runID] = 1"), 3);
    EXPECT_EQ(Count("cvrRunFireAssociations", "[runID] = 1"), 2);
    EXPECT_EQ(Count("cvrRunFireOptions", "[runID] = 1"), 1);
    // Both members of the SIG whose name holds a quote.
    EXPECT_EQ(Rows("SELECT [StationID],[LongDegrees],[StartGreenHerb] FROM [cvrRunWxStation] "
                   "ORDER BY rowid"),
              (std::vector<std::string>{"452701|-119.99|NULL", "452918|-117.99|NULL"}));
    EXPECT_EQ(Rows("SELECT [reportID],[row],[Variable],[Value] FROM [cvrRunOptions]"),
              std::vector<std::string>{"1|0||"});
    EXPECT_EQ(Rows("SELECT [Year],[Color],[Width],[Style] FROM [cvrOverlays] WHERE [runID] = 1 "
                   "ORDER BY rowid"),
              (std::vector<std::string>{"2015|255|2|1", "2018|65280|1|0"}));
    // The fractional bin size is kept as it is.
    EXPECT_EQ(One("SELECT [BinSize] FROM [cvrRunClimateOptions] WHERE [ShortName] = 'ERC'"), "7.6");
    CClimAnalysis analysis(db.get());
    EXPECT_EQ(analysis.m_nRunID, 1);
}

// Saving twice for one run keeps one copy: option copies and report options alike.
TEST_F(RunSaveTest, SavingTwiceKeepsOneCopy)
{
    CRunSave save(ws.get());
    ASSERT_TRUE(save.SaveRun("Winds", ws.get()));
    ASSERT_TRUE(save.SaveClimateOptions(ws.get()));
    ASSERT_TRUE(save.SaveClimateOptions(ws.get()));
    EXPECT_EQ(Count("cvrRunClimateOptions"), 3);
    const int run = CRunSave::s_nCurrentRunID;
    ASSERT_TRUE(save.SaveReportOption(run, 14, 0, "wind_0_4", "1", ws.get()));
    ASSERT_TRUE(save.SaveReportOption(run, 14, 0, "wind_0_4", "0", ws.get()));
    ASSERT_TRUE(save.SaveReportOption(run, 14, 1, "wind_0_4", "row 1", ws.get()));
    // A key with a quote reaches SQL as a value, not as text of the statement.
    ASSERT_TRUE(save.SaveReportOption(run, 14, 0, "O'Neil' OR '1'='1", "a", ws.get()));
    ASSERT_TRUE(save.SaveReportOption(run, 14, 0, "O'Neil' OR '1'='1", "b", ws.get()));
    EXPECT_EQ(
        Rows("SELECT [row],[Variable],[Value] FROM [cvrRunOptions] ORDER BY rowid"),
        (std::vector<std::string>{"0|wind_0_4|0", "1|wind_0_4|row 1", "0|O'Neil' OR '1'='1|b"}));
    std::string value;
    ASSERT_TRUE(CRunSave::GetReportOption(run, 14, "O'Neil' OR '1'='1", &value, ws.get()));
    EXPECT_EQ(value, "b");
}

// Reading options: run 0 is the newest run that filed the key; an unknown run reads nothing;
// leading blanks go, trailing blanks stay.
TEST_F(RunSaveTest, GetReportOptionNewestRunAndUnknownRun)
{
    CRunSave save(ws.get());
    for (int i = 1; i <= 7; ++i)
        ASSERT_TRUE(save.SaveRun("Winds", ws.get()));
    ASSERT_TRUE(save.SaveReportOption(7, 14, 0, "wind_0_4", "  1.50 ", ws.get()));
    ASSERT_TRUE(save.SaveReportOption(3, 14, 0, "wind_0_4", "3", ws.get()));
    ASSERT_TRUE(save.SaveReportOption(5, 14, 1, "wind_0_4", "row one", ws.get()));
    ASSERT_TRUE(save.SaveReportOption(6, 13, 0, "wind_0_4", "other report", ws.get()));

    std::string value = "unchanged";
    ASSERT_TRUE(CRunSave::GetReportOption(0, 14, "wind_0_4", &value, ws.get()));
    EXPECT_EQ(value, "1.50 ");
    ASSERT_TRUE(CRunSave::GetReportOption(3, 14, "wind_0_4", &value, ws.get()));
    EXPECT_EQ(value, "3");
    value = "unchanged";
    EXPECT_FALSE(CRunSave::GetReportOption(5, 14, "wind_0_4", &value, ws.get()));
    EXPECT_FALSE(CRunSave::GetReportOption(0, 14, "wind_4_8", &value, ws.get()));
    // Run 12 does not exist: false, whatever cvrRunOptions holds for it.
    Exec("INSERT INTO [cvrRunOptions] VALUES (12,14,0,'wind_0_4','9')");
    EXPECT_FALSE(CRunSave::GetReportOption(12, 14, "wind_0_4", &value, ws.get()));
    EXPECT_EQ(value, "unchanged");
    // Reading works with saving off.
    SetRunSaving(false);
    EXPECT_TRUE(CRunSave::GetReportOption(7, 14, "wind_0_4", &value, ws.get()));
}

// Save a run, change every live option, restore: the live options equal the saved ones, the
// fractional bin size included; only LastRun of the run's own rows changes.
TEST_F(RunSaveTest, RestoreBringsBackEveryLiveOption)
{
    const std::vector<std::string> before = LiveState();
    const std::vector<std::string> wsBefore = WorkingSetInMemory();
    ASSERT_TRUE(RecordClimatologyRun("Climatology: ERC", ws.get()));
    const std::string created = One("SELECT [CreatedOn] FROM [cvrRuns] WHERE [runID] = 1");

    ChangeEveryLiveOption();
    ASSERT_NE(LiveState(), before);
    headless.services.SetNow(1772366400 + 3600);
    CRunSave::s_nCurrentRunID = 42;

    EXPECT_TRUE(CRunSave::RestoreRunDescription(1, ws.get()));
    EXPECT_TRUE(CRunSave::RestoreClimateOptions(1, ws.get()));
    EXPECT_TRUE(CRunSave::RestoreStations(1, ws.get()));
    EXPECT_TRUE(CRunSave::RestoreFireOptions(1, ws.get()));

    // cvrFireOptions' Conditional is not saved and comes back as the table's default.
    std::vector<std::string> expected = before;
    for (std::string& row : expected)
        if (row.rfind("SIG - O'Neil Ridge|1|0|1|0|1|0|100|3|12|1|1022", 0) == 0)
            row = "SIG - O'Neil Ridge|1|0|1|0|1|0|100|3|12|0|1022";
    EXPECT_EQ(LiveState(), expected);
    EXPECT_EQ(WorkingSetInMemory(), wsBefore);
    EXPECT_EQ(One("SELECT [BinSize] FROM [cvrClimateOptions] WHERE [ShortName] = 'ERC'"), "7.6");
    EXPECT_EQ(One("SELECT [CreatedOn] FROM [cvrRuns] WHERE [runID] = 1"), created);
    EXPECT_NE(One("SELECT [LastRun] FROM [cvrRuns] WHERE [runID] = 1"), created);
    EXPECT_EQ(CRunSave::s_nCurrentRunID, 42);

    // Restoring works with saving off.
    ChangeEveryLiveOption();
    SetRunSaving(false);
    RestoreAll(1);
    EXPECT_EQ(LiveState(), expected);
}

// A run lacking parts: each step reports false and leaves what it could not restore alone.
TEST_F(RunSaveTest, RestoreWithMissingParts)
{
    // Run 1: saved while there were no fire associations and no overlays; no options copied.
    Exec("DELETE FROM [cvrFireAssociations]");
    Exec("DELETE FROM [cvrOverlays]");
    CRunSave save(ws.get());
    ASSERT_TRUE(save.SaveRun("Fires Summary", ws.get()));
    Exec("INSERT INTO [cvrFireAssociations] VALUES ('452701',3,3,3,3)");
    Exec("INSERT INTO [cvrOverlays] VALUES (0,2011,1,1,1)");
    ws->Edit();
    ws->m_Description = "Changed";
    ws->Update();
    const std::vector<std::string> before = LiveState();

    EXPECT_FALSE(CRunSave::RestoreRunDescription(1, ws.get()));
    EXPECT_EQ(ws->m_Description, "Ridge fire season"); // the working set was restored
    EXPECT_EQ(Rows("SELECT * FROM [cvrFireAssociations]"),
              std::vector<std::string>{"452701|3|3|3|3"});
    EXPECT_EQ(Rows("SELECT [Year] FROM [cvrOverlays] WHERE [runID] = 0"),
              std::vector<std::string>{"2011"});
    EXPECT_FALSE(CRunSave::RestoreClimateOptions(1, ws.get()));
    EXPECT_FALSE(CRunSave::RestoreStations(1, ws.get()));
    EXPECT_FALSE(CRunSave::RestoreFireOptions(1, ws.get()));
    EXPECT_EQ(Count("cvrClimateOptions"), 3);
    EXPECT_EQ(Count("cvrFireOptions"), 1);

    // Run 2 has fire associations but no overlays: the current overlays stay.
    ASSERT_TRUE(save.SaveRun("Fires Summary", ws.get()));
    Exec("DELETE FROM [cvrOverlays] WHERE [runID] = 2");
    EXPECT_TRUE(CRunSave::RestoreRunDescription(2, ws.get()));
    EXPECT_EQ(Rows("SELECT [Year] FROM [cvrOverlays] WHERE [runID] = 0"),
              std::vector<std::string>{"2011"});

    // Unknown runs, run 0, and a run deleted from cvrRuns with its other rows left: nothing.
    ASSERT_TRUE(RecordClimatologyRun("Climatology: ERC", ws.get()));
    Exec("DELETE FROM [cvrRuns] WHERE [runID] = 3");
    const std::vector<std::string> now = LiveState();
    for (int run : {0, 3, 99})
    {
        EXPECT_FALSE(CRunSave::RestoreRunDescription(run, ws.get())) << run;
        EXPECT_FALSE(CRunSave::RestoreClimateOptions(run, ws.get())) << run;
        EXPECT_FALSE(CRunSave::RestoreStations(run, ws.get())) << run;
        EXPECT_FALSE(CRunSave::RestoreFireOptions(run, ws.get())) << run;
    }
    EXPECT_EQ(LiveState(), now);
}

// A SIG member deleted since the run was saved: the others are updated, nothing is added.
TEST_F(RunSaveTest, RestoreStationsSkipsDeletedMember)
{
    ASSERT_TRUE(RecordClimatologyRun("Climatology: ERC", ws.get()));
    Exec("DELETE FROM [WxStation] WHERE [StationID] = '452701'");
    Exec("UPDATE [WxStation] SET [Name] = 'Renamed', [UseStick] = 1");
    EXPECT_TRUE(CRunSave::RestoreStations(1, ws.get()));
    EXPECT_EQ(Rows("SELECT [StationID],[Name],[UseStick] FROM [WxStation]"),
              std::vector<std::string>{"452918|Wellpinit|1"});
}

// Restored stations bring their calculated state of weather with them: a daily record of
// Saddle Mountain (352 W/m2 on 1 January at 13:00), derived while the station stood at latitude
// 1 (28 % of clear sky: overcast, 3), holds after the restore what the recalculation gives at its
// saved latitude 46.68 (76 %: scattered clouds, 1).
TEST_F(RunSaveTest, RestoredStationsDeriveTheirStateOfWeather)
{
    ASSERT_TRUE(RecordClimatologyRun("Climatology: ERC", ws.get()));
    Exec("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Temp],[RH],[PPTAMT],[PPTDUR],"
         "[HourlyPrecip],[SolarRadiation]) VALUES ('452701','2020-01-01 13:00:00','O',56,46,0,0,"
         "0,352)");
    ChangeEveryLiveOption();
    RecalcSowWetFlag(*db, "452701", "[ObsDate]");
    ASSERT_EQ(One("SELECT [SR_SOW] FROM [WXObs]"), "3");
    EXPECT_TRUE(CRunSave::RestoreStations(1, ws.get()));
    EXPECT_EQ(One("SELECT [SR_SOW] FROM [WXObs]"), "1");
}

// A restore that fails part-way leaves every live table as it was, and the working set too.
TEST_F(RunSaveTest, FailedRestoreLeavesLiveTablesAsTheyWere)
{
    ASSERT_TRUE(RecordClimatologyRun("Climatology: ERC", ws.get()));
    ChangeEveryLiveOption();
    const std::vector<std::string> before = LiveState();
    const std::vector<std::string> wsBefore = WorkingSetInMemory();
    const std::string lastRun = One("SELECT [LastRun] FROM [cvrRuns] WHERE [runID] = 1");
    headless.services.SetNow(1772366400 + 7200);

    // Each live table refuses the last row a restore would add, after the earlier ones went in.
    db->ExecuteDirect("CREATE TRIGGER [fail_climate] BEFORE INSERT ON [cvrClimateOptions] "
                      "WHEN NEW.[ShortName] = 'Precp' BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    db->ExecuteDirect("CREATE TRIGGER [fail_fire] BEFORE INSERT ON [cvrFireOptions] "
                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    db->ExecuteDirect("CREATE TRIGGER [fail_overlay] BEFORE INSERT ON [cvrOverlays] "
                      "WHEN NEW.[Year] = 2018 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    db->ExecuteDirect(
        "CREATE TRIGGER [fail_station] BEFORE UPDATE ON [WxStation] "
        "WHEN NEW.[StationID] = '452918' BEGIN SELECT RAISE(ABORT, 'disk full'); END");

    EXPECT_THROW(CRunSave::RestoreRunDescription(1, ws.get()), CDBException);
    EXPECT_THROW(CRunSave::RestoreClimateOptions(1, ws.get()), CDBException);
    EXPECT_THROW(CRunSave::RestoreStations(1, ws.get()), CDBException);
    EXPECT_THROW(CRunSave::RestoreFireOptions(1, ws.get()), CDBException);

    EXPECT_EQ(LiveState(), before);
    EXPECT_EQ(WorkingSetInMemory(), wsBefore);
    EXPECT_EQ(One("SELECT [LastRun] FROM [cvrRuns] WHERE [runID] = 1"), lastRun);
    EXPECT_FALSE(db->InTransaction());

    // The working set stays usable, and once the cause is gone the restore goes through.
    Exec("DROP TRIGGER [fail_overlay]");
    EXPECT_TRUE(CRunSave::RestoreRunDescription(1, ws.get()));
    EXPECT_EQ(ws->m_Description, "Ridge fire season");
    EXPECT_EQ(Rows("SELECT [Year] FROM [cvrOverlays] WHERE [runID] = 0 ORDER BY rowid"),
              (std::vector<std::string>{"2015", "2018"}));
}

} // namespace
