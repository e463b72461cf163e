// The upgrade steps one by one on small databases: climatology variables and season bins, the
// live-fuel table, the option tables and the auto-save folder, hours and daily marks, and the
// saved-run pruning.
#include "db/RunMaintenance.h"
#include "db/Schema.h"
#include "db/Upgrade.h"
#include "platform/Headless.h"
#include "support_schema.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace schema_test;

namespace
{

void Exec(CDatabase& db, const std::string& sql)
{
    db.ExecuteDirect(sql);
}

} // namespace

TEST(UpgradeClimate, UserVariablesMoveOutOfTheNewIdsAndDefinitionsAreWritten)
{
    platform::ScopedHeadless ui;
    ScratchFolder folder;
    auto db = NewDatabase(folder, "c.cvr");
    ASSERT_TRUE(CreateClimateOptionsTable(*db));
    ASSERT_TRUE(CreateSeasonBinsTable(*db));
    ASSERT_TRUE(CreateUserVarsTable(*db));
    Exec(*db, "INSERT INTO cvrUserVars (VarID, [Variable Name]) VALUES (34,'u34'),(35,'u35'),"
              "(50,'u50'),(42,'u42')");
    Exec(*db, "INSERT INTO cvrClimateOptions ([Variable Name], VarID, CriticalPercentile) VALUES "
              "('u34', 34, 11), ('u35', 35, 12), ('Dew Point Temperature', 37, 13), "
              "('Mine', 40, 14), ('solar radiation', 36, 15), ('GUST direction', 33, 16), "
              "('Wind Azimuth', 41, 17), ('u42', 42, 18)");
    Exec(*db, "INSERT INTO cvrSeasonBins (VarID, Bin1Max) VALUES (34, 1.5), (35, 2.5), (99, 3.5)");

    upgrade::ValueChanges changes;
    upgrade::PurgeSeasonBins(*db, &changes);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM cvrSeasonBins WHERE VarID = 99"), 0);
    upgrade::UpgradeClimateOptionsTable(*db, &changes);

    EXPECT_EQ(Text(*db, "SELECT group_concat(VarID, ',') FROM (SELECT VarID FROM cvrUserVars "
                        "ORDER BY rowid)"),
              "51,52,50,53");
    EXPECT_EQ(Int(*db, "SELECT CriticalPercentile FROM cvrClimateOptions WHERE VarID = 51"), 11);
    EXPECT_EQ(Text(*db, "SELECT Bin1Max FROM cvrSeasonBins WHERE VarID = 52"), "2.500000");
    // Row 37 held its current name: row 40 keeps the user's settings. Row 41 did too, but the
    // move freed row 42, which its variable takes.
    EXPECT_EQ(Text(*db, "SELECT [Variable Name] FROM cvrClimateOptions WHERE VarID = 40"), "Mine");
    EXPECT_EQ(Text(*db, "SELECT [Variable Name] FROM cvrClimateOptions WHERE VarID = 42"),
              "Hourly Precip");
    // Another variable's row takes the definition; a name in another letter case is the
    // variable's own and keeps its settings.
    EXPECT_EQ(Text(*db, "SELECT group_concat([Variable Name] || '/' || CriticalPercentile) FROM "
                        "(SELECT * FROM cvrClimateOptions WHERE VarID IN (33, 36) ORDER BY VarID)"),
              "GUST direction/16,Wet Flag/50");
    // What changed of the stored values, for the upgrade's question, and the row 40 that is
    // kept by the row 37 (the question names it, so that no one expects Live Fuel Index there).
    ASSERT_EQ(changes.size(), 6u); // the bins row, three moved variables, row 36, row 40 kept
    EXPECT_EQ(changes[4], "The climatology options of VarID 36 (\"solar radiation\") become "
                          "those of the program's \"Wet Flag\", with its bin size, "
                          "percentiles and report choices.");
    EXPECT_EQ(changes[5], "The climatology options of VarID 40 (\"Mine\") stay as they are, not "
                          "those of the program's \"Live Fuel Index\": row 37 already holds "
                          "\"Dew Point Temperature\".");
    EXPECT_EQ(Int(*db, "SELECT count(DISTINCT VarID) FROM cvrClimateOptions WHERE VarID BETWEEN "
                       "33 AND 45"),
              13);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM cvrSeasonBins WHERE VarID BETWEEN 33 AND 45 AND "
                       "Bin1Max IS NULL"),
              13);

    // A second pass changes nothing.
    const std::string before =
        Text(*db, "SELECT group_concat(VarID || [Variable Name] || CriticalPercentile) FROM "
                  "cvrClimateOptions") +
        Text(*db, "SELECT group_concat(VarID) FROM cvrSeasonBins");
    upgrade::PurgeSeasonBins(*db);
    upgrade::UpgradeClimateOptionsTable(*db);
    EXPECT_EQ(Text(*db, "SELECT group_concat(VarID || [Variable Name] || CriticalPercentile) FROM "
                        "cvrClimateOptions") +
                  Text(*db, "SELECT group_concat(VarID) FROM cvrSeasonBins"),
              before);
}

TEST(UpgradeLFI, OldTableWithSeveralRowsGetsColumnsAndOneDefaultsRow)
{
    platform::ScopedHeadless ui;
    ScratchFolder folder;
    auto db = NewDatabase(folder, "l.cvr");
    ASSERT_TRUE(CreateLFITable(*db));
    Exec(*db,
         "INSERT INTO cvrLFI (LFIdaysAvg, TminMin, UseVPDAvg) VALUES (30, -4.0, 0), (7, 1.0, 1)");
    upgrade::UpgradeFlags flags;
    flags.lfiTableFound = true;
    upgrade::UpgradeLFITable(*db, flags);
    EXPECT_EQ(Text(*db, "SELECT LFIdaysAvg || '/' || SIG_Station || '/' || HerbMin || '/' || "
                        "WoodyMin FROM cvrLFI ORDER BY rowid LIMIT 1"),
              "30/######/30.0/60.0");
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM cvrLFI WHERE SIG_Station IS NULL AND HerbMin IS NULL"),
              1);

    // An existing empty table gets one row, UseVPDAvg true.
    auto empty = NewDatabase(folder, "e.cvr");
    ASSERT_TRUE(CreateLFITable(*empty));
    upgrade::UpgradeLFITable(*empty, flags);
    EXPECT_EQ(Text(*empty, "SELECT count(*) || '/' || max(UseVPDAvg) || '/' || max(SIG_Station) "
                           "FROM cvrLFI"),
              "1/1/######");
}

TEST(UpgradeOptions, GraphOptionsLackingOnlyTheFolderGetItAndTheFolderCheckFixesIt)
{
    platform::ScopedHeadless ui;
    ScratchFolder folder;
    auto db = NewDatabase(folder, "g.cvr");
    ASSERT_TRUE(CreateGraphOptionsTable(*db));
    Exec(*db, "INSERT INTO cvrGraphOptions (AutoSaveWidth) VALUES (800)");
    Exec(*db, "ALTER TABLE cvrGraphOptions DROP COLUMN AutoSaveLocation");
    upgrade::UpgradeFlags flags;
    upgrade::UpgradeGraphOptionsTable(*db, flags);
    EXPECT_TRUE(flags.needsUpgrade);
    EXPECT_EQ(Int(*db, "SELECT AutoSaveWidth FROM cvrGraphOptions"), 800);
    upgrade::CheckAutoSaveFolder(*db, folder.path());
    EXPECT_TRUE(ui.services.HasMessageContaining(
        "ERROR: The Batch AutoSave directory '' was invalid.\n\nBatch files will now be "
        "autosaved to '" +
        folder.path().string() + "'."));
    EXPECT_EQ(Text(*db, "SELECT AutoSaveLocation FROM cvrGraphOptions"), folder.path().string());

    // A folder that exists once trimmed passes, and keeps its blanks.
    ui.services.ClearMessages();
    Exec(*db, "UPDATE cvrGraphOptions SET AutoSaveLocation = '  .  '");
    upgrade::CheckAutoSaveFolder(*db, folder.path());
    EXPECT_TRUE(ui.services.Messages().empty());
    EXPECT_EQ(Text(*db, "SELECT AutoSaveLocation FROM cvrGraphOptions"), "  .  ");
}

TEST(UpgradeOptions, OptsColumnsAndFireOptionsCauseFlag)
{
    platform::ScopedHeadless ui;
    ScratchFolder folder;
    auto db = NewDatabase(folder, "o.cvr");
    Exec(*db, "CREATE TABLE cvrOpts (CP1 INTEGER)");
    Exec(*db, "INSERT INTO cvrOpts VALUES (5)");
    upgrade::UpgradeOptsTable(*db);
    EXPECT_EQ(Text(*db, "SELECT coalesce(DL_Export, 'null') || '/' || coalesce(VarSortOrder, "
                        "'null') FROM cvrOpts"),
              "null/null");

    ASSERT_TRUE(CreateFireOptionsTable(*db));
    Exec(*db, "CREATE TABLE cvrRunFireOptions (runID INTEGER, CauseFlag INTEGER)");
    Exec(*db, "ALTER TABLE cvrFireOptions DROP COLUMN CauseFlag");
    Exec(*db, "INSERT INTO cvrFireOptions ([SIG/Station]) VALUES ('A')");
    Exec(*db, "INSERT INTO cvrRunFireOptions (runID, CauseFlag) VALUES (1, 3), (2, 6)");
    upgrade::UpgradeFlags flags;
    upgrade::UpgradeFireOptionsTable(*db, flags);
    EXPECT_TRUE(flags.fireOptionsUpgraded);
    EXPECT_FALSE(flags.needsUpgrade);
    EXPECT_EQ(Int(*db, "SELECT CauseFlag FROM cvrFireOptions"), 1022);
    // The saved runs' masks are the upgrade's rule, the same whether the column came now or was
    // there: one the fire analysis can hold (human causes only) stays.
    EXPECT_EQ(Text(*db, "SELECT group_concat(CauseFlag) FROM cvrRunFireOptions"), "3,6");
    upgrade::RepairSavedCauseMasks(*db);
    EXPECT_EQ(Text(*db, "SELECT group_concat(CauseFlag) FROM cvrRunFireOptions"), "1022,6");
}

TEST(UpgradeWeather, HoursAndDailyMarksFollowTheRules)
{
    platform::ScopedHeadless ui;
    ScratchFolder folder;
    auto db = NewDatabase(folder, "w.cvr");
    ASSERT_TRUE(CreateWxObsTable(*db));
    ASSERT_TRUE(CreateWxStationTable(*db));
    Exec(*db, "INSERT INTO WxStation (StationID, RegSchedObs) VALUES ('A', 14), ('B', NULL)");
    // ObsDate as text, as an OLE date number (0.75 = 18:00), and not a date.
    Exec(*db, "INSERT INTO WXObs (StationID, ObsDate, ObsType, SOW, DailyObs) VALUES "
              "('A', '2010-07-01 14:00:00', 'R', 0, NULL),"
              "('A', '2010-07-01 14:00:00', 'R', NULL, 1),"
              "('A', '2010-07-01 13:00:00', 'o', NULL, 0),"
              "('A', 40360.75, 'R', 1, NULL),"
              "('A', 'junk', 'R', 1, NULL),"
              "('B', '2010-07-01 13:00:00', 'R', 1, 1),"
              "('Z', '2010-07-01 14:00:00', 'R', 1, 7)");
    EXPECT_EQ(upgrade::FillHoursAndDailyObs(*db, nullptr), 7);
    EXPECT_EQ(Text(*db, "SELECT group_concat(Hour || ':' || coalesce(DailyObs, 'n'), ',') FROM "
                        "(SELECT * FROM WXObs ORDER BY rowid)"),
              "14:1,14:0,13:1,18:0,-1:0,13:0,14:7");
}

TEST(UpgradeWeather, LargeTableKeepsItsIndexesAndCancelIsRefused)
{
    platform::ScopedHeadless ui;
    ScratchFolder folder;
    auto db = NewDatabase(folder, "big.cvr");
    ASSERT_TRUE(CreateWxObsTable(*db));
    ASSERT_TRUE(CreateWxStationTable(*db));
    Exec(*db, "INSERT INTO WxStation (StationID, RegSchedObs) VALUES ('A', 13), ('B', 13)");
    // 60000 hourly rows for each of two stations.
    Exec(*db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 59999) "
              "INSERT INTO WXObs (StationID, ObsDate, ObsType, SOW) SELECT s.id, "
              "datetime('2000-01-01', '+' || n.i || ' hours'), 'R', 1 FROM n, "
              "(SELECT 'A' AS id UNION ALL SELECT 'B') s");
    const std::string indexes =
        Text(*db, "SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master WHERE "
                  "type = 'index' ORDER BY name)");

    // Cancel pressed before the first station and held: refused at every station, and every
    // hour and every mark is filled.
    ui.services.CancelAfterPumps(1);
    auto working = ui.services.StartWorking("Working");
    EXPECT_EQ(upgrade::FillHoursAndDailyObs(*db, working.get()), 120000);
    EXPECT_EQ(ui.services.Messages().size(), 2u);
    EXPECT_TRUE(ui.services.HasMessageContaining(upgrade::kIntegrityMessage));
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM WXObs WHERE Hour IS NULL OR DailyObs IS NULL"), 0);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM WXObs WHERE DailyObs = 1"), 5000);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM WXObs WHERE Hour = 13 AND DailyObs = 0"), 0);
    EXPECT_EQ(Text(*db, "SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master WHERE "
                        "type = 'index' ORDER BY name)"),
              indexes);
}

TEST(UpgradeWeather, EmptyObservationsAskForRecalcButFillNothing)
{
    platform::ScopedHeadless ui;
    ScratchFolder folder;
    auto db = NewDatabase(folder, "e.cvr");
    ASSERT_TRUE(CreateWxObsTable(*db));
    upgrade::UpgradeFlags flags;
    upgrade::UpgradeWxObsTable(*db, flags);
    EXPECT_TRUE(flags.weatherRecalc);
    EXPECT_FALSE(flags.needsUpgrade);
    EXPECT_EQ(upgrade::FillHoursAndDailyObs(*db, nullptr), 0);
}

// An old card keyed by its station keeps the station: it goes over into SIG/Station before the
// key column goes.
TEST(UpgradeRuns, PocketCardOfTheOldLayoutLosesItsKeyAndKeepsItsRowsAndStations)
{
    platform::ScopedHeadless ui;
    ScratchFolder folder;
    auto db = NewDatabase(folder, "p.cvr");
    db->ExecuteSQL("CREATE TABLE [cvrPocketCard] ([StationID] CHAR(6),[FireDangerArea] CHAR(30),"
                   "CONSTRAINT PrimaryKey PRIMARY KEY ([StationID]))");
    Exec(*db, "INSERT INTO cvrPocketCard VALUES ('045421', 'Ridge'), ('452701', 'Saddle')");
    upgrade::UpgradePocketCardTable(*db);
    EXPECT_EQ(Text(*db, "SELECT group_concat(x, ',') FROM (SELECT FireDangerArea || '/' || "
                        "coalesce([SIG/Station], 'null') || '/' || NWCGStd AS x FROM "
                        "cvrPocketCard ORDER BY rowid)"),
              "Ridge/045421/0,Saddle/452701/0");
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM pragma_table_info('cvrPocketCard') WHERE "
                       "name = 'StationID'"),
              0);
}

// ---- saved-run pruning ----

namespace
{

class PruneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = NewDatabase(folder, "r.cvr");
        for (auto create :
             {CreateRunsTable, CreateRunDescriptionTable, CreateRunClimateOptionsTable,
              CreateRunFireAssociationsTable, CreateRunFireOptionsTable, CreateRunWxStationTable,
              CreateRunOptionsTable, CreateRunPocketCardTable, CreateBatchTable,
              CreateBatchRunsTable, CreateBatchOptionsTable, CreateOverlaysTable})
            ASSERT_TRUE(create(*db));
        // 2026-12-14 12:00:00 local time.
        std::tm tm{};
        tm.tm_year = 126;
        tm.tm_mon = 11;
        tm.tm_mday = 14;
        tm.tm_hour = 12;
        tm.tm_isdst = -1;
        now = std::mktime(&tm);
    }
    void AddRun(long id, const std::string& lastRun)
    {
        schema_sql::ExecuteBound(*db, "INSERT INTO cvrRuns (runID, LastRun) VALUES (?, ?)",
                                 {std::int64_t{id}, lastRun});
        for (const char* t : {"cvrRunOptions", "cvrRunWxStation"})
            schema_sql::ExecuteBound(*db, std::string("INSERT INTO ") + t + " (runID) VALUES (?)",
                                     {std::int64_t{id}});
    }
    void Scheme(const std::string& scheme, const std::string& value)
    {
        Exec(*db, "UPDATE cvrBatchOptions SET maintScheme = " + scheme + ", maintValue = " + value);
    }
    std::string Runs()
    {
        return Text(*db, "SELECT group_concat(runID, ',') FROM (SELECT runID FROM cvrRuns ORDER "
                         "BY runID)");
    }

    platform::ScopedHeadless ui;
    ScratchFolder folder;
    std::unique_ptr<CDatabase> db;
    std::time_t now = 0;
};

} // namespace

TEST_F(PruneTest, NumberOfRecordsKeepsTheNewestRuns)
{
    // Stored out of order: the newest are the highest ids whatever the order.
    for (long id : {3L, 1L, 5L, 2L, 4L})
        AddRun(id, "2026/12/01-10:00:00");
    Exec(*db, "INSERT INTO cvrBatch (batchID) VALUES (1), (2)");
    Exec(*db, "INSERT INTO cvrBatchRuns (batchID, runID) VALUES (1, 1), (2, 1), (1, 5)");
    Exec(*db, "INSERT INTO cvrOverlays (runID) VALUES (1)");
    Scheme("0", "2");
    EXPECT_EQ(RunMaintenance(*db, now), 0);
    EXPECT_EQ(Runs(), "4,5");
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM cvrRunOptions WHERE runID < 4"), 0);
    EXPECT_EQ(Text(*db, "SELECT group_concat(runID) FROM cvrBatchRuns"), "5");
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM cvrBatch"), 2);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM cvrOverlays WHERE runID = 1"), 1);

    // A new run, then the next open: the oldest goes, the new one stays.
    AddRun(6, "2026/12/14-11:00:00");
    RunMaintenance(*db, now);
    EXPECT_EQ(Runs(), "5,6");
}

TEST_F(PruneTest, SchemesAndValuesThatKeepEverything)
{
    for (long id = 1; id <= 3; ++id)
        AddRun(id, "2000/01/01-00:00:00");
    const std::pair<const char*, const char*> keepAll[] = {{"2", "0"},    {"7", "0"}, {"NULL", "0"},
                                                           {"0", "NULL"}, {"0", "3"}, {"0", "10"}};
    for (const auto& [scheme, value] : keepAll)
    {
        Scheme(scheme, value);
        RunMaintenance(*db, now);
        EXPECT_EQ(Runs(), "1,2,3") << scheme << " " << value;
    }
    Scheme("0", "-1");
    RunMaintenance(*db, now);
    EXPECT_EQ(Runs(), "");
}

TEST_F(PruneTest, LeastRecentlyUsedDeletesOnlyOldRunsBeyondTheKeptOnes)
{
    AddRun(1, "2026/11/30-12:00:00"); // exactly 14 days: kept
    AddRun(2, "2026/11/29-12:00:00"); // 15 days: deleted
    AddRun(3, "2027/01/01-00:00:00"); // in the future: kept
    AddRun(4, "yesterday");           // unreadable: kept
    AddRun(5, "2026/11/30-11:59:58"); // 14 days and 2 seconds: deleted
    AddRun(9, "1999/01/01-00:00:00"); // very old but among the newest kept back
    Scheme("1", "1");
    RunMaintenance(*db, now);
    EXPECT_EQ(Runs(), "1,3,4,9");
}

TEST_F(PruneTest, EmptyOptionsGetTheDefaultRowAndNothingIsDeleted)
{
    Exec(*db, "DELETE FROM cvrBatchOptions");
    AddRun(1, "2000/01/01-00:00:00");
    RunMaintenance(*db, now);
    EXPECT_EQ(Text(*db, "SELECT maintScheme || '/' || maintValue FROM cvrBatchOptions"), "2/1000");
    EXPECT_EQ(Runs(), "1");
}

TEST(PruneParse, LastRunTexts)
{
    EXPECT_TRUE(ParseLastRun("2026/12/01-10:00:00"));
    EXPECT_TRUE(ParseLastRun("2026-12-01 10:00:00"));
    EXPECT_FALSE(ParseLastRun("2026/02/30-10:00:00"));
    EXPECT_FALSE(ParseLastRun("2026/12/01-10:00:00 extra"));
    EXPECT_FALSE(ParseLastRun(""));
}

TEST(UpgradeFire, ShortFireNumberIsWidenedAlsoInAnEmptyTableAndAMissingOneIsNotAdded)
{
    platform::ScopedHeadless ui;
    ScratchFolder folder;
    auto db = NewDatabase(folder, "f.cvr");
    ASSERT_TRUE(CreateFireTable(*db));
    db->ExecuteSQL("ALTER TABLE [Fire] ALTER COLUMN [FireNumber] CHAR(8)");
    upgrade::UpgradeFlags flags;
    upgrade::UpgradeFireTable(*db, flags);
    EXPECT_TRUE(flags.needsUpgrade);
    EXPECT_EQ(Text(*db, "SELECT type FROM pragma_table_info('Fire') WHERE name = 'FireNumber'")
                  .substr(0, 8),
              "CHAR(12)");

    // A current table: nothing to do, no flag.
    upgrade::UpgradeFlags again;
    upgrade::UpgradeFireTable(*db, again);
    EXPECT_FALSE(again.needsUpgrade);

    Exec(*db, "ALTER TABLE Fire DROP COLUMN FireNumber");
    Exec(*db, "ALTER TABLE Fire DROP COLUMN Slope");
    upgrade::UpgradeFlags missing;
    upgrade::UpgradeFireTable(*db, missing);
    EXPECT_TRUE(missing.needsUpgrade);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM pragma_table_info('Fire') WHERE name = 'FireNumber'"),
              0);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM pragma_table_info('Fire') WHERE name = 'Slope'"), 1);
}

// An existing table without one of its newer columns gets the column; only the steps whose
// additions count as an upgrade set the flag, and the rows stay.
TEST(UpgradeColumns, MissingColumnIsAddedWithTheFlagOfItsStep)
{
    using Step = void (*)(CDatabase&, upgrade::UpgradeFlags&);
    struct Case
    {
        const char* table;
        const char* column;
        const char* type;
        bool (*create)(CDatabase&);
        Step step;
        bool needsUpgrade;
    };
    const Step runs = [](CDatabase& db, upgrade::UpgradeFlags&) { upgrade::UpgradeRunsTable(db); };
    const Step runStations = [](CDatabase& db, upgrade::UpgradeFlags&)
    { upgrade::UpgradeRunWxStationTable(db, nullptr); };
    const Case cases[] = {
        {"cvrBatchOptions", "PromptDesc", "INTEGER", CreateBatchOptionsTable,
         upgrade::UpgradeBatchOptionsTable, true},
        {"cvrRuns", "BatchInc", "INTEGER", CreateRunsTable, runs, false},
        {"cvrRunWxStation", "WRCC_ID", "CHAR(4)", CreateRunWxStationTable, runStations, false},
        {"cvrRunWxStation", "UseStick", "INTEGER", CreateRunWxStationTable, runStations, false},
        {"cvrRunWxStation", "UseDormant", "INTEGER", CreateRunWxStationTable, runStations, false},
        {"cvrRunWxStation", "DormantJulian", "DATETIME", CreateRunWxStationTable, runStations,
         false},
        {"cvrRunWxStation", "RegSchedObs", "INTEGER", CreateRunWxStationTable, runStations, false},
        {"cvrRunWxStation", "NESDIS_ID", "CHAR(8)", CreateRunWxStationTable, runStations, false},
    };
    platform::ScopedHeadless ui;
    ScratchFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        auto db = NewDatabase(folder, std::string(c.table) + c.column + ".cvr");
        ASSERT_TRUE(c.create(*db));
        upgrade::UpgradeFlags current; // a created cvrRunWxStation lacks five of its columns
        c.step(*db, current);
        Exec(*db, std::string("ALTER TABLE ") + c.table + " DROP COLUMN " + c.column);
        if (Int(*db, std::string("SELECT count(*) FROM ") + c.table) == 0)
            Exec(*db, std::string("INSERT INTO ") + c.table + " (runID) VALUES (7)");
        const long long rows = Int(*db, std::string("SELECT count(*) FROM ") + c.table);
        upgrade::UpgradeFlags flags;
        c.step(*db, flags);
        EXPECT_EQ(Text(*db, std::string("SELECT type FROM pragma_table_info('") + c.table +
                                "') WHERE name = '" + c.column + "'")
                      .substr(0, std::string(c.type).size()),
                  c.type);
        EXPECT_EQ(flags.needsUpgrade, c.needsUpgrade);
        EXPECT_FALSE(flags.fireOptionsUpgraded);
        EXPECT_EQ(Int(*db, std::string("SELECT count(*) FROM ") + c.table), rows);
    }

    // The batch options' first row gets PromptDesc off; without a row the column comes alone.
    for (const bool withRow : {true, false})
    {
        auto db = NewDatabase(folder, withRow ? "row.cvr" : "norow.cvr");
        ASSERT_TRUE(CreateBatchOptionsTable(*db));
        Exec(*db, "ALTER TABLE cvrBatchOptions DROP COLUMN PromptDesc");
        if (!withRow)
            Exec(*db, "DELETE FROM cvrBatchOptions");
        upgrade::UpgradeFlags flags;
        upgrade::UpgradeBatchOptionsTable(*db, flags);
        EXPECT_TRUE(flags.needsUpgrade);
        EXPECT_EQ(Text(*db, "SELECT count(*) || '/' || coalesce(max(PromptDesc), 'null') FROM "
                            "cvrBatchOptions"),
                  withRow ? "1/0" : "0/null");
    }
}

// The station columns that came with the template's station list: a template that holds
// stations fills them for the stations both have and adds its other stations.
TEST(UpgradeWeather, StationListOfTheTemplateFillsNewColumnsAndAddsItsStations)
{
    platform::ScopedHeadless ui;
    ScratchFolder folder;
    auto master = NewDatabase(folder, "master.cvr");
    ASSERT_TRUE(CreateWxStationTable(*master));
    Exec(*master, "INSERT INTO WxStation (StationID, Name, LatDegrees, UseStick, RegSchedObs, "
                  "NESDIS_ID, WRCC_ID, GreenJulian) VALUES "
                  "('AAAAAA', 'Master A', 40.0, 1, 14, 'N1', 'W1', '2001-04-01 13:00:00'),"
                  "('BBBBBB', 'Master B', 42.5, 1, NULL, 'N2', 'W2', NULL)");
    master.reset();

    auto db = NewDatabase(folder, "user.cvr");
    ASSERT_TRUE(CreateWxStationTable(*db));
    for (const char* c : {"RegSchedObs", "NESDIS_ID", "WRCC_ID"})
        Exec(*db, std::string("ALTER TABLE WxStation DROP COLUMN ") + c);
    Exec(*db, "INSERT INTO WxStation (StationID, Name, LatDegrees, GreenJulian, FreezeJulian) "
              "VALUES ('AAAAAA', 'Mine', 41.5, '2003-03-01 13:00:00', 'not a date')");

    upgrade::UpgradeFlags flags;
    auto working = ui.services.StartWorking("Working");
    upgrade::UpgradeWxStationTable(*db, flags, working.get(), folder / "master.cvr");
    EXPECT_TRUE(flags.needsUpgrade);
    const auto& shown = ui.services.WorkingMessages();
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "Copying station list from master DB to working DB..."),
              shown.end());
    // The user's station keeps its own values; only the new columns come from the template.
    EXPECT_EQ(Text(*db, "SELECT Name || '/' || LatDegrees || '/' || GreenJulian || '/' || "
                        "FreezeJulian || '/' || RegSchedObs || '/' || NESDIS_ID || '/' || WRCC_ID "
                        "|| '/' || coalesce(UseStick, 'null') FROM WxStation WHERE StationID = "
                        "'AAAAAA'"),
              "Mine/41.5/2003-03-01 13:00:00/2008-12-31 13:00:00/14/N1/W1/null");
    // The template's other station comes whole but for its stick and dormancy settings, and
    // takes the defaults where it has no value.
    EXPECT_EQ(Text(*db, "SELECT Name || '/' || LatDegrees || '/' || GreenJulian || '/' || "
                        "RegSchedObs || '/' || NESDIS_ID || '/' || WRCC_ID || '/' || "
                        "coalesce(UseStick, 'null') FROM WxStation WHERE StationID = 'BBBBBB'"),
              "Master B/42.5/2008-01-01 13:00:00/13/N2/W2/null");
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM WxStation"), 2);
}
