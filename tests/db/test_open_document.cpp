// The database document: open of a new database, of the older layout (consent, backup, every
// upgrade step, the closing message), a second open that changes nothing, the declined upgrade,
// the failed backup, the missing template; program options per document; state files at close.
#include "db/CorvathDoc.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/SchemaLayout.h"
#include "db/TemplateLevel.h"
#include "db/WorkingSet.h"
#include "engine/SowSets.h"
#include "platform/FolderEntry.h"
#include "platform/Headless.h"
#include "support_open.h"
#include "tests/support/damaged_index.h"
#include "tests/support/full_disk.h"
#include "tests/support/immutable.h"
#include "tests/support/stopped_child.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include <sqlite3.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace schema_test;
using namespace open_test;
namespace fs = std::filesystem;

namespace
{

class OpenTest : public ::testing::Test
{
protected:
    void SetUp() override { ui.services.SetProgramFolder(CORVATH_PROGRAM_DIR); }

    bool Asked() const
    {
        for (const auto& m : ui.services.Messages())
            if (m.caption == "Upgrade Database?")
                return true;
        return false;
    }
    bool Said(const std::string& fragment) const
    {
        return ui.services.HasMessageContaining(fragment);
    }

    platform::ScopedHeadless ui;
    ScratchFolder folder;
};

std::vector<std::string> ColumnNames(CDatabase& db, const std::string& table)
{
    std::vector<std::string> out;
    for (const auto& c : schema_sql::Columns(db, table))
        out.push_back(c.name);
    return out;
}

bool HasColumn(CDatabase& db, const std::string& table, const std::string& column)
{
    for (const auto& c : ColumnNames(db, table))
        if (c == column)
            return true;
    return false;
}

// Every byte of a file.
std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts a database file into the rollback journal, the mode of a file no open has accepted yet.
void RollbackJournal(const fs::path& file)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

std::string JournalMode(const fs::path& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    std::string mode;
    if (sqlite3_step(st) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return mode;
}

} // namespace

TEST_F(OpenTest, NewDatabaseOpensWithoutQuestionAndSecondOpenChangesNothing)
{
    const auto file = NewUserDatabase(folder, "New.cvr");
    {
        CCorvathDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        EXPECT_FALSE(Asked());
        EXPECT_FALSE(Said("Updated database"));
        EXPECT_EQ(doc.m_bNeedsUpgrade, 0);
        EXPECT_EQ(doc.m_bFireOptionsUpgraded, 0);
        ASSERT_NE(doc.m_pWorkingSet, nullptr);
        EXPECT_TRUE(doc.m_pWorkingSet->IsOpen());
        EXPECT_EQ(doc.m_strFolder, folder.path());
        EXPECT_EQ(ui.services.WorkingDialogsOpened(), 1);
        doc.OnCloseDocument();
        EXPECT_EQ(doc.m_pDatabase, nullptr);
    }
    EXPECT_FALSE(fs::exists(CCorvathDoc::BackupPath(file)));
    for (const SchemaTable& t : SchemaTables())
    {
        if (t.probeOrder > 0)
        {
            EXPECT_TRUE(schema_sql::TableExists(*Connect(file), t.name)) << t.name;
        }
    }

    const std::string before = Picture(file);
    ui.services.ClearMessages();
    CCorvathDoc again;
    ASSERT_TRUE(again.OnOpenDocument(file));
    again.OnCloseDocument();
    EXPECT_TRUE(ui.services.Messages().empty());
    EXPECT_EQ(Picture(file), before);
}

TEST_F(OpenTest, OlderLayoutIsUpgradedAfterConsentWithBackupAndThenStaysPut)
{
    const auto file = NewUserDatabase(folder, "Old.cvr");
    MakeOlderLayout(file);
    const std::string old = Picture(file);

    CCorvathDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file));
    EXPECT_TRUE(Asked());
    EXPECT_TRUE(Said("Updated database: " + (folder / "Old").string() +
                     "\n\nThis database has been updated to Corvath v4.2. "));
    EXPECT_EQ(doc.m_bNeedsUpgrade, 1);
    EXPECT_EQ(doc.m_bFireOptionsUpgraded, 1);
    // Options of the old row were loaded; the columns it lacked keep the start values.
    EXPECT_EQ(doc.m_options.CP1, 85);
    EXPECT_EQ(doc.m_options.MaxMissingWx, 9);
    EXPECT_EQ(doc.m_options.OverlayWidth[0], 1);
    EXPECT_EQ(doc.m_bRunSaving, 1);
    doc.OnCloseDocument();

    // The backup is the database as it was before the open.
    const fs::path backup = CCorvathDoc::BackupPath(file);
    EXPECT_EQ(backup.filename(), "Old_v3.cvr");
    ASSERT_TRUE(fs::exists(backup));
    EXPECT_EQ(Picture(backup), old);

    auto db = Connect(file);
    for (const SchemaTable& t : SchemaTables())
    {
        if (t.probeOrder > 0)
        {
            EXPECT_TRUE(schema_sql::TableExists(*db, t.name)) << t.name;
        }
    }

    // cvrInit completed.
    EXPECT_EQ(Text(*db, "SELECT StartUpDay FROM cvrInit"), "2001-04-15 13:00:00");
    EXPECT_EQ(Int(*db, "SELECT DC FROM cvrInit"), 0);
    // Weather: columns, hours, daily marks (regular hour 13 given by the station defaults).
    EXPECT_TRUE(HasColumn(*db, "WXObs", "SolarRadiation"));
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM sqlite_master WHERE type='index' AND sql LIKE "
                       "'%DailyObs%'"),
              1);
    EXPECT_EQ(Text(*db, "SELECT group_concat(Hour || ':' || DailyObs, ',') FROM (SELECT * FROM "
                        "WXObs ORDER BY rowid)"),
              "13:1,14:0,13:1,13:0,-1:0");
    // Stations: double coordinates, new columns, defaults.
    EXPECT_EQ(Text(*db, "SELECT type FROM pragma_table_info('WxStation') WHERE name='LatDegrees'")
                  .substr(0, 6),
              "DOUBLE");
    EXPECT_EQ(Int(*db, "SELECT LatDegrees = 46.25 FROM WxStation WHERE StationID='100202'"), 1);
    EXPECT_EQ(Text(*db, "SELECT group_concat(GreenJulian || '/' || FreezeJulian || '/' || "
                        "RegSchedObs, ',') FROM WxStation"),
              "2008-01-01 13:00:00/2008-12-31 13:00:00/13,"
              "2008-01-01 13:00:00/2008-12-31 13:00:00/13");
    // Fires: site columns, twelve-character numbers without blanks, the causes as stored (each
    // fire has a statistical cause), indexes.
    EXPECT_TRUE(HasColumn(*db, "Fire", "FireType"));
    EXPECT_EQ(Text(*db, "SELECT group_concat(FireNumber, ',') FROM (SELECT * FROM Fire ORDER BY "
                        "FireID)"),
              "A17,B2,C3");
    EXPECT_EQ(Text(*db, "SELECT group_concat(GeneralCause || '=' || StatisticalCause, ',') FROM "
                        "(SELECT * FROM Fire ORDER BY FireID)"),
              "5=2,0=9,4=4");
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM sqlite_master WHERE type='index' AND tbl_name='Fire' "
                       "AND name LIKE '%i%'"),
              3);
    // Option tables.
    EXPECT_EQ(Text(*db, "SELECT AutoSaveWidth || 'x' || AutoSaveHeight || ' ' || AutoSaveLocation "
                        "FROM cvrGraphOptions"),
              "640x480 .");
    EXPECT_TRUE(HasColumn(*db, "cvrOpts", "DL_Export"));
    EXPECT_EQ(Int(*db, "SELECT EventHours + EventDays FROM cvrOpts"), 2);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM cvrFireOptions WHERE CauseFlag <> 1022"), 0);
    // Live fuel: one defaults row.
    EXPECT_EQ(Text(*db, "SELECT SIG_Station || ' ' || HerbDaysAvg || ' ' || UseVPDAvg FROM cvrLFI"),
              "###### 21 0");
    // Pocket cards keyed by SIG/Station; the old row kept its values.
    EXPECT_FALSE(HasColumn(*db, "cvrPocketCard", "StationID"));
    EXPECT_EQ(Text(*db, "SELECT FireDangerArea FROM cvrPocketCard"), "North Slope");
    // The working-set description widened, its row kept.
    EXPECT_EQ(Text(*db, "SELECT type FROM pragma_table_info('cvrDescription') WHERE "
                        "name='Description'")
                  .substr(4, 5),
              "(100)");
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM cvrDescription WHERE Description = 'My set'"), 1);
    db.reset();

    // The next open asks nothing and changes nothing.
    const std::string upgraded = Picture(file);
    ui.services.ClearMessages();
    CCorvathDoc again;
    ASSERT_TRUE(again.OnOpenDocument(file));
    EXPECT_EQ(again.m_bNeedsUpgrade, 0);
    again.OnCloseDocument();
    EXPECT_TRUE(ui.services.Messages().empty());
    EXPECT_EQ(Picture(file), upgraded);
}

// Observation columns of every kind: measured (the solar radiation, the snow flag) and derived
// for every observation at the open (the hour, the daily mark, the state of weather).
TEST_F(OpenTest, DatabaseLackingOnlyColumnsIsAskedAndBackedUpToo)
{
    const char* const columns[] = {"SolarRadiation", "SnowFlag", "Hour", "DailyObs", "SR_SOW"};
    for (const char* column : columns)
    {
        SCOPED_TRACE(column);
        ui.services.ClearMessages();
        const auto file = NewUserDatabase(folder, std::string(column) + ".cvr");
        {
            auto db = Connect(file);
            db->ExecuteDirect("DROP INDEX IF EXISTS WXObs_DailyObs");
            db->ExecuteDirect(std::string("ALTER TABLE WXObs DROP COLUMN ") + column);
        }
        const std::string before = Picture(file);
        CCorvathDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        EXPECT_TRUE(Asked());
        // Every upgrade ends with the closing message, which names the backup.
        EXPECT_TRUE(Said("This database has been updated to Corvath v4.2. \n\nThe database as "
                         "it was before the upgrade is kept in:\n" +
                         CCorvathDoc::BackupPath(file).string()));
        doc.OnCloseDocument();
        EXPECT_EQ(Picture(CCorvathDoc::BackupPath(file)), before);
        EXPECT_TRUE(HasColumn(*Connect(file), "WXObs", column));
    }
}

// The demo database without the derived observation columns of this release: asked, backed up,
// and every derived column filled as the imports filled it (the hour, the daily mark, the hourly
// precipitation of the gauge readings), the calculated state of weather and wet flag as the
// station's "Recalculate SR_SOW/SR_WetFlag" gives them.
TEST_F(OpenTest, MissingDerivedObservationColumnsAreFilledForEveryObservation)
{
    const auto file = folder.path() / "Derived.cvr";
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr", file);
    const std::string derived =
        "SELECT group_concat(x, ';') FROM (SELECT rowid || ':' || coalesce(Hour, 'n') || '/' || "
        "coalesce(DailyObs, 'n') || '/' || coalesce(HourlyPrecip, 'n') || '/' || coalesce(SR_SOW, "
        "'n') || '/' || coalesce(SR_WetFlag, 'n') AS x FROM WXObs ORDER BY rowid)";
    std::string imported;
    {
        auto db = Connect(file);
        for (const char* station : {"045421", "452701", "452918"})
            RecalcSowWetFlag(*db, station, "[ObsDate]");
        imported = Text(*db, derived);
        ASSERT_GT(Int(*db, "SELECT count(SR_SOW) FROM WXObs"), 1000);
        ASSERT_GT(Int(*db, "SELECT count(HourlyPrecip) FROM WXObs"), 1000);
        db->ExecuteDirect("DROP INDEX WXObs_DailyObs");
        for (const char* column : {"Hour", "DailyObs", "HourlyPrecip", "SR_SOW", "SR_WetFlag"})
            db->ExecuteDirect(std::string("ALTER TABLE WXObs DROP COLUMN ") + column);
    }
    const std::string before = Picture(file);
    {
        CCorvathDoc doc;
        doc.m_deriveStateOfWeather = [](CDatabase& db, const std::string& station)
        { RecalcSowWetFlag(db, station, "[ObsDate]"); };
        ASSERT_TRUE(doc.OnOpenDocument(file));
        doc.OnCloseDocument();
    }
    EXPECT_TRUE(Asked());
    EXPECT_EQ(Picture(CCorvathDoc::BackupPath(file)), before);
    EXPECT_EQ(Text(*Connect(file), derived), imported);
}

// The state of weather is derived from the hourly precipitation: when the open brings that
// column in again, SR_SOW and SR_WetFlag are derived again with it (here from values that no
// longer fit).
TEST_F(OpenTest, AddedHourlyPrecipitationDerivesTheStateOfWeatherAgain)
{
    const auto file = folder.path() / "Hourly.cvr";
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr", file);
    const std::string sow = "SELECT group_concat(x, ';') FROM (SELECT rowid || ':' || "
                            "coalesce(SR_SOW, 'n') || '/' || coalesce(SR_WetFlag, 'n') AS x FROM "
                            "WXObs ORDER BY rowid)";
    std::string stored;
    {
        auto db = Connect(file);
        stored = Text(*db, sow);
        db->ExecuteDirect("UPDATE WXObs SET SR_SOW = 9, SR_WetFlag = 1 WHERE SR_SOW IS NOT NULL");
        db->ExecuteDirect("ALTER TABLE WXObs DROP COLUMN HourlyPrecip");
    }
    {
        CCorvathDoc doc;
        doc.m_deriveStateOfWeather = [](CDatabase& db, const std::string& station)
        { RecalcSowWetFlag(db, station, "[ObsDate]"); };
        ASSERT_TRUE(doc.OnOpenDocument(file));
        doc.OnCloseDocument();
    }
    EXPECT_EQ(Text(*Connect(file), sow), stored);
}

TEST_F(OpenTest, DeclinedUpgradeChangesNothing)
{
    const auto file = NewUserDatabase(folder, "Keep.cvr");
    MakeOlderLayout(file);
    const std::string before = Picture(file);
    ui.services.QueueAnswer(platform::Answer::Cancel); // "Exit without updating"
    CCorvathDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(file));
    EXPECT_TRUE(Asked());
    const auto& asked = ui.services.Messages().front();
    EXPECT_EQ(asked.buttons, platform::Buttons::OkCancel);
    EXPECT_EQ(asked.labels.first, "Upgrade database");
    EXPECT_EQ(asked.labels.second, "Exit without updating");
    EXPECT_EQ(doc.m_pDatabase, nullptr);
    EXPECT_EQ(ui.services.Messages().size(), 1u);
    EXPECT_FALSE(fs::exists(CCorvathDoc::BackupPath(file)));
    EXPECT_EQ(Picture(file), before);
}

TEST_F(OpenTest, FailedBackupStopsTheUpgradeAndLeavesNothing)
{
    const auto file = NewUserDatabase(folder, "NoCopy.cvr");
    MakeOlderLayout(file);
    const std::string before = Picture(file);
    CCorvathDoc doc;
    {
        // No room for the copy (the database itself is only read before it).
        testsupport::ScopedFullDisk full(64 * 1024);
        ASSERT_TRUE(full.Active());
        EXPECT_FALSE(doc.OnOpenDocument(file));
    }
    EXPECT_TRUE(Said("Error: Could not make the backup copy of the database:"));
    EXPECT_TRUE(Said("The database has not been upgraded."));
    EXPECT_EQ(doc.m_pDatabase, nullptr);
    EXPECT_EQ(Picture(file), before);
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path(), file) << entry.path();
}

// A backup never takes the place of a file that is there: an earlier backup (possibly the only
// copy of an older database), or anything else of that name, stays; the backup takes the next
// free name, and the closing message says which.
TEST_F(OpenTest, SecondUpgradeKeepsTheEarlierBackup)
{
    const auto file = NewUserDatabase(folder, "Twice.cvr");
    MakeOlderLayout(file);
    const std::string first = Picture(file);
    {
        CCorvathDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        EXPECT_EQ(doc.BackupMade(), CCorvathDoc::BackupPath(file));
        doc.OnCloseDocument();
    }
    const std::string firstBackup = Bytes(CCorvathDoc::BackupPath(file));
    EXPECT_EQ(Picture(CCorvathDoc::BackupPath(file)), first);
    // Older again, with a folder of the next name in the way, and the journal a killed program
    // left beside the name after it (the database engine would read it with the copy).
    Connect(file)->ExecuteDirect("ALTER TABLE cvrOpts DROP COLUMN EnableFuture");
    const std::string second = Picture(file);
    fs::create_directories(CCorvathDoc::BackupPath(file, 2) / "inside");
    const fs::path staleLog = CCorvathDoc::BackupPath(file, 3).string() + "-wal";
    {
        std::ofstream out(staleLog, std::ios::binary);
        out << "a write-ahead log of another file";
    }
    ui.services.ClearMessages();
    {
        CCorvathDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        EXPECT_EQ(doc.BackupMade(), folder / "Twice_v3_4.cvr");
        doc.OnCloseDocument();
    }
    EXPECT_TRUE(Asked());
    EXPECT_TRUE(Said("kept in:\n" + (folder / "Twice_v3_4.cvr").string()));
    EXPECT_EQ(Bytes(CCorvathDoc::BackupPath(file)), firstBackup);
    EXPECT_TRUE(fs::is_directory(CCorvathDoc::BackupPath(file, 2) / "inside"));
    EXPECT_FALSE(fs::exists(CCorvathDoc::BackupPath(file, 3)));
    EXPECT_EQ(Bytes(staleLog), "a write-ahead log of another file");
    EXPECT_EQ(Picture(CCorvathDoc::BackupPath(file, 4)), second);
}

// An upgrade adds what is missing and changes no stored value: a table that lacks a column keeps
// every value it holds; only the added column gets its first values.
TEST_F(OpenTest, AddedColumnsLeaveTheStoredValues)
{
    struct Case
    {
        const char* name;
        const char* stored;  // the user's values
        const char* dropped; // the column the older file lacks
        const char* query;   // what the table holds afterwards
        const char* expected;
    };
    const char* const init = "SELECT StartUpDay || '/' || printf('%.1f', FFMC) || '/' || "
                             "printf('%.1f', DMC) || '/' || printf('%.1f', DC) FROM cvrInit";
    const char* const storedInit =
        "DELETE FROM cvrInit; INSERT INTO cvrInit (SIG_Station, Year, GreenJulian, FFMC, DMC, DC, "
        "Enabled, StartUpDay) VALUES ('100202', 2001, '2001-04-15 13:00:00', 80, 20, 350, 1, "
        "'2001-05-20 00:00:00')";
    const Case cases[] = {
        {"InitDC", storedInit, "ALTER TABLE cvrInit DROP COLUMN DC", init,
         "2001-05-20 00:00:00/80.0/20.0/0.0"},
        {"InitFFMC", storedInit, "ALTER TABLE cvrInit DROP COLUMN FFMC", init,
         "2001-05-20 00:00:00/0.0/20.0/350.0"},
        {"InitStartUpDay", storedInit, "ALTER TABLE cvrInit DROP COLUMN StartUpDay", init,
         "2001-04-15 13:00:00/80.0/20.0/350.0"},
        {"AutoSave",
         "UPDATE cvrGraphOptions SET AutoSave = 1, AutoSaveWidth = 800, "
         "AutoSaveHeight = 600, AutoSaveFileType = 2",
         "ALTER TABLE cvrGraphOptions DROP COLUMN AutoSave",
         "SELECT count(*) || ': ' || AutoSave || ' ' || AutoSaveWidth || 'x' || AutoSaveHeight "
         "|| ' ' || AutoSaveFileType FROM cvrGraphOptions",
         "1: 0 800x600 2"},
        {"HerbDaysAvg", "UPDATE cvrLFI SET HerbDaysAvg = 30, HerbMax = 199.5, WoodyDaysAvg = 14",
         "ALTER TABLE cvrLFI DROP COLUMN HerbDaysAvg",
         "SELECT HerbDaysAvg || ' ' || HerbMax || ' ' || WoodyDaysAvg FROM cvrLFI", "21 199.5 14"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ui.services.ClearMessages();
        const auto file = NewUserDatabase(folder, std::string(c.name) + ".cvr");
        {
            auto db = Connect(file);
            db->ExecuteDirect(c.stored);
            db->ExecuteDirect(c.dropped);
        }
        CCorvathDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        doc.OnCloseDocument();
        EXPECT_TRUE(Said("This database has been updated to Corvath v4.2. "));
        EXPECT_EQ(Text(*Connect(file), c.query), c.expected);
    }
}

// An upgrade killed while it wrote its backup leaves the partial copy; the next open of the
// database removes it, asks again and makes the backup whole.
TEST_F(OpenTest, WhatAKilledUpgradeLeftGoesAtTheNextOpen)
{
    const auto file = NewUserDatabase(folder, "Killed.cvr");
    MakeOlderLayout(file);
    {
        auto db = Connect(file);
        db->ExecuteDirect("CREATE TABLE Filler (n INTEGER, t TEXT)");
        db->ExecuteDirect("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE "
                          "n < 3000) INSERT INTO Filler SELECT n, printf('%0100d', n) FROM c");
    }
    const std::string before = Picture(file);
    const auto partials = [&]
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().rfind(".Killed_v3.cvr.corvath-partial-", 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    };
    // The upgrade is stopped where its backup is written whole and is about to take its name,
    // and killed there.
    ASSERT_TRUE(testsupport::KillWhereItStops(
        [&]
        {
            platform::SetWriteStepHook(
                [](platform::WriteStep step, int, const std::string&, const std::string&)
                {
                    if (step == platform::WriteStep::Place)
                        testsupport::StopHere();
                });
            CCorvathDoc doc;
            doc.OnOpenDocument(file);
        }))
        << "the upgrade ended without placing its backup";
    ASSERT_FALSE(partials().empty());
    ASSERT_FALSE(fs::exists(CCorvathDoc::BackupPath(file)));
    EXPECT_EQ(Picture(file), before);

    CCorvathDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file));
    doc.OnCloseDocument();
    EXPECT_TRUE(partials().empty());
    EXPECT_EQ(Picture(CCorvathDoc::BackupPath(file)), before);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Killed.cvr", "Killed_v3.cvr"}));
}

TEST_F(OpenTest, MissingTemplateEndsTheOpenAndLosesNothing)
{
    const auto file = NewUserDatabase(folder, "Lonely.cvr");
    {
        CCorvathDoc first; // brings the copy of the template to the current layout
        ASSERT_TRUE(first.OnOpenDocument(file));
        first.OnCloseDocument();
    }
    {
        // A database of an earlier template without the newer agencies' units.
        auto db = Connect(file);
        db->ExecuteDirect("DELETE FROM FireUnits WHERE RegionID >= 53");
        db->ExecuteDirect("INSERT INTO Fire (FireID, FireNumber) VALUES (1, 'X1')");
        db->ExecuteDirect("PRAGMA user_version = 0");
    }
    const std::string before = Picture(file);
    ScratchFolder empty;
    ui.services.SetProgramFolder(empty.path());
    CCorvathDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(file));
    EXPECT_TRUE(Said("Error: Master Database does not exist:\n" +
                     (empty.path() / "corvath4.cvr").string()));
    EXPECT_EQ(doc.m_pDatabase, nullptr);
    EXPECT_EQ(Picture(file), before);
}

TEST_F(OpenTest, FileChecks)
{
    CCorvathDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(folder / "absent.cvr"));
    EXPECT_TRUE(Said("Error: File does not exist:\n" + (folder / "absent.cvr").string()));

    {
        std::ofstream junk(folder / "junk.cvr");
        junk << "this is not a database, not even close; it is plain text of some length.";
    }
    EXPECT_FALSE(doc.OnOpenDocument(folder / "junk.cvr"));
    EXPECT_EQ(doc.m_pDatabase, nullptr);

    const auto file = NewUserDatabase(folder, "ReadOnly.cvr");
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_TRUE(doc.OnOpenDocument(file));
    doc.OnCloseDocument();
}

TEST_F(OpenTest, DescriptionIsWidenedButNeverNarrowed)
{
    const auto file = NewUserDatabase(folder, "Wide.cvr");
    const std::string longText(200, 'w');
    {
        auto db = Connect(file);
        db->ExecuteSQL("ALTER TABLE [cvrDescription] ALTER COLUMN [Description] CHAR(255)");
        schema_sql::ExecuteBound(*db, "INSERT INTO cvrDescription (Description) VALUES (?)",
                                 {longText});
    }
    CCorvathDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file));
    doc.OnCloseDocument();
    auto db = Connect(file);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM cvrDescription WHERE length(Description) = 200"), 1);
    EXPECT_EQ(Text(*db, "SELECT type FROM pragma_table_info('cvrDescription') WHERE "
                        "name='Description'")
                  .substr(0, 9),
              "CHAR(255)");
}

TEST_F(OpenTest, CancelInTheWorkingWindowIsAnsweredAndTheUpgradeGoesOn)
{
    const auto file = NewUserDatabase(folder, "Cancel.cvr");
    MakeOlderLayout(file);
    ui.services.CancelAfterPumps(1);
    CCorvathDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file));
    EXPECT_TRUE(Said("To ensure the integrity of this database, the CVR4 upgrade routine needs to "
                     "run completely."));
    EXPECT_TRUE(Said("Updated database"));
    doc.OnCloseDocument();
}

TEST_F(OpenTest, ZeroByteFileIsRefusedAndStaysEmpty)
{
    std::ofstream(folder / "empty.cvr").close();
    CCorvathDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(folder / "empty.cvr"));
    EXPECT_TRUE(Said("Error: The file is empty; it is not a Corvath database:\n" +
                     (folder / "empty.cvr").string()));
    EXPECT_FALSE(Asked());
    EXPECT_EQ(doc.m_pDatabase, nullptr);
    EXPECT_EQ(fs::file_size(folder / "empty.cvr"), 0u);
}

// A refused open changes no byte of the file: the switch to the write-ahead log comes only after
// the open has accepted it.
TEST_F(OpenTest, RefusedOpensChangeNoByteOfTheFile)
{
    const auto older = NewUserDatabase(folder, "Declined.cvr");
    MakeOlderLayout(older);
    RollbackJournal(older);
    const std::string before = Bytes(older);
    ui.services.QueueAnswer(platform::Answer::No);
    CCorvathDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(older));
    EXPECT_TRUE(Asked());
    EXPECT_EQ(Bytes(older), before);
    EXPECT_FALSE(fs::exists(older.string() + "-wal"));

    // Accepted, the database is upgraded and only then switched to the write-ahead log.
    CCorvathDoc accepted;
    ASSERT_TRUE(accepted.OnOpenDocument(older));
    accepted.OnCloseDocument();
    EXPECT_EQ(JournalMode(older), "wal");
}

// A database with a damaged page is found at the open before anything is written: the user is
// told, and declining leaves every byte of the file as it was.
TEST_F(OpenTest, DamagedDatabaseIsReportedAndLeftAsItWas)
{
    const auto file = NewUserDatabase(folder, "Damaged.cvr");
    {
        // The second page overwritten.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        unsigned char size[2] = {};
        f.seekg(16);
        f.read(reinterpret_cast<char*>(size), 2);
        const std::size_t pageSize = size[0] == 0 && size[1] == 1 ? 65536 : size[0] << 8 | size[1];
        f.seekp(static_cast<std::streamoff>(pageSize));
        f << std::string(pageSize, '\xA5');
    }
    const std::string before = Bytes(file);

    ui.services.QueueAnswer(platform::Answer::No);
    CCorvathDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(file));
    ASSERT_EQ(ui.services.Messages().size(), 1u);
    const auto& told = ui.services.Messages().front();
    EXPECT_EQ(told.text.rfind("Error: The database is damaged:\n" + file.string() + "\n", 0), 0u)
        << told.text;
    EXPECT_EQ(told.buttons, platform::Buttons::YesNoDefaultNo);
    EXPECT_EQ(doc.m_pDatabase, nullptr);
    EXPECT_EQ(Bytes(file), before);
    for (const char* beside : {"-wal", "-journal", "-shm"})
        EXPECT_FALSE(fs::exists(file.string() + beside)) << beside;
    EXPECT_FALSE(fs::exists(CCorvathDoc::BackupPath(file)));
}

// An index whose key no longer matches its row passes the page check; the open's full check
// finds it before anything is written. On No the file stays as it was, byte for byte; on Yes the
// indexes are rebuilt and the row is found through its index again.
TEST_F(OpenTest, DamagedIndexIsFoundAtTheOpenAndRebuiltOnlyWhenAsked)
{
    const auto file = NewUserDatabase(folder, "Index.cvr");
    const std::string lookUp = "SELECT count(*) FROM WXObs INDEXED BY WXObs_iStationObsDate WHERE "
                               "StationID = 'S00001' AND ObsDate = '1990-06-20 13:00:00'";
    {
        auto db = Connect(file);
        db->ExecuteDirect("WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n "
                          "< 2999) INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp, Hour, "
                          "DailyObs) SELECT 'S00001', datetime('1990-01-01 13:00:00', '+' || n || "
                          "' days'), 'O', 60, 13, 1 FROM d");
        ASSERT_EQ(Int(*db, lookUp), 1);
    }
    RollbackJournal(file);
    ASSERT_TRUE(testsupport::DamageIndexKey(
        file, "WXObs_iStationObsDate", "S000011990-06-20 13:00:00", "S000011990-06-20 13:30:00"));
    ASSERT_EQ(DatabaseDamage(*Connect(file)), std::vector<std::string>()); // the page check passes
    const std::string before = Bytes(file);

    ui.services.QueueAnswer(platform::Answer::No);
    {
        CCorvathDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(file));
        EXPECT_EQ(doc.m_pDatabase, nullptr);
    }
    ASSERT_EQ(ui.services.Messages().size(), 1u);
    const auto& told = ui.services.Messages().front();
    EXPECT_EQ(told.text.rfind("Error: The database is damaged:\n" + file.string() + "\n", 0), 0u)
        << told.text;
    EXPECT_NE(told.text.find("WXObs_iStationObsDate"), std::string::npos) << told.text;
    EXPECT_NE(told.text.find("Rebuild the indexes now?"), std::string::npos) << told.text;
    EXPECT_EQ(told.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(Bytes(file), before);
    for (const char* beside : {"-wal", "-journal", "-shm"})
        EXPECT_FALSE(fs::exists(file.string() + beside)) << beside;

    ui.services.ClearMessages();
    ui.services.QueueAnswer(platform::Answer::Yes);
    {
        CCorvathDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        doc.OnCloseDocument();
    }
    EXPECT_EQ(ui.services.Messages().size(), 1u);
    auto db = Connect(file);
    EXPECT_EQ(FullDamage(*db), std::vector<std::string>());
    EXPECT_EQ(Int(*db, lookUp), 1);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM WXObs"), 3000);
}

// Rebuilding the indexes cannot repair a table whose own page is broken: the rebuild is taken
// back, the user is told, nothing goes on and the file stays as it was.
TEST_F(OpenTest, RebuildThatDoesNotRepairIsTakenBack)
{
    const auto file = folder.path() / "Broken.cvr";
    {
        CDatabase db;
        db.Open(file, false, false, true);
        db.ExecuteDirect("CREATE TABLE T (ID INTEGER, Name TEXT); CREATE INDEX iName ON T (Name); "
                         "WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n "
                         "< 1999) INSERT INTO T SELECT n, printf('name%05d', n) FROM d");
    }
    ASSERT_TRUE(testsupport::DamageTablePage(file, "T"));
    const std::string before = Bytes(file);
    {
        CDatabase db;
        db.Open(file, false, true, true);
        ui.services.QueueAnswer(platform::Answer::Yes);
        EXPECT_FALSE(ReadyToWrite(db, {"T"}, "the import"));
        ui.services.QueueAnswer(platform::Answer::No);
        EXPECT_FALSE(ReadyToWrite(db, {"T"}, "the import")); // asked again: not found sound
    }
    ASSERT_EQ(ui.services.Messages().size(), 3u);
    EXPECT_EQ(ui.services.Messages()[1].text.rfind(
                  "Error: Rebuilding the indexes does not repair the database:\n" + file.string() +
                      "\n\nThe check of the table T still finds:\n",
                  0),
              0u)
        << ui.services.Messages()[1].text;
    EXPECT_EQ(Bytes(file), before);
}

// An upgrade that fails part way (here: the template it needs is missing) takes back everything
// it changed: the file is as it was, byte for byte.
TEST_F(OpenTest, FailedUpgradeLeavesTheFileAsItWas)
{
    const auto file = NewUserDatabase(folder, "Half.cvr");
    MakeOlderLayout(file);
    {
        auto db = Connect(file);
        db->ExecuteDirect("DELETE FROM FireUnits WHERE RegionID >= 53");
    }
    RollbackJournal(file);
    const std::string before = Bytes(file);
    ScratchFolder empty;
    ui.services.SetProgramFolder(empty.path());
    CCorvathDoc doc;
    doc.m_masterPath = empty.path() / "corvath4.cvr";
    EXPECT_FALSE(doc.OnOpenDocument(file));
    EXPECT_TRUE(Asked());
    EXPECT_TRUE(Said("Error: Master Database does not exist:"));
    EXPECT_EQ(doc.m_pDatabase, nullptr);
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(JournalMode(file), "delete");
}

// Every change that an open makes to the rows or columns of an existing table asks first and
// keeps a backup; declined, the database stays as it was.
TEST_F(OpenTest, EveryChangeOfAnExistingTableAsksAndBacksUpFirst)
{
    struct Case
    {
        const char* name;
        const char* change;   // makes the current database need the step
        const char* repaired; // a query that gives 1 once the open has run the step
    };
    const Case cases[] = {
        {"cvrOpts", "ALTER TABLE cvrOpts DROP COLUMN EnableFuture",
         "SELECT count(*) FROM pragma_table_info('cvrOpts') WHERE name = 'EnableFuture'"},
        {"cvrLFI", "ALTER TABLE cvrLFI DROP COLUMN HerbMax",
         "SELECT count(*) FROM pragma_table_info('cvrLFI') WHERE name = 'HerbMax'"},
        {"cvrRunWxStation", "ALTER TABLE cvrRunWxStation DROP COLUMN NESDIS_ID",
         "SELECT count(*) FROM pragma_table_info('cvrRunWxStation') WHERE name = 'NESDIS_ID'"},
        {"cvrRuns", "ALTER TABLE cvrRuns DROP COLUMN BatchInc",
         "SELECT count(*) FROM pragma_table_info('cvrRuns') WHERE name = 'BatchInc'"},
        {"cvrPocketCard", "ALTER TABLE cvrPocketCard ADD COLUMN StationID CHAR(6)",
         "SELECT count(*) = 0 FROM pragma_table_info('cvrPocketCard') WHERE name = 'StationID'"},
        {"cvrClimateOptions",
         "UPDATE cvrClimateOptions SET [Variable Name] = 'Old' WHERE VarID = 45",
         "SELECT count(*) FROM cvrClimateOptions WHERE VarID = 45 AND [Variable Name] = 'Fosberg "
         "FWI'"},
        {"cvrSeasonBins", "INSERT INTO cvrSeasonBins (VarID) VALUES (999)",
         "SELECT count(*) = 0 FROM cvrSeasonBins WHERE VarID = 999"},
        {"cvrInit", "ALTER TABLE cvrInit DROP COLUMN DC",
         "SELECT count(*) FROM pragma_table_info('cvrInit') WHERE name = 'DC'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = NewUserDatabase(folder, std::string(c.name) + ".cvr");
        Connect(file)->ExecuteDirect(c.change);
        const std::string before = Picture(file);

        ui.services.QueueAnswer(platform::Answer::No);
        CCorvathDoc declined;
        EXPECT_FALSE(declined.OnOpenDocument(file));
        EXPECT_TRUE(Asked());
        EXPECT_EQ(Picture(file), before);
        EXPECT_FALSE(fs::exists(CCorvathDoc::BackupPath(file)));

        ui.services.ClearMessages();
        CCorvathDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        EXPECT_TRUE(Asked());
        EXPECT_TRUE(Said("This database has been updated to Corvath v4.2. "));
        doc.OnCloseDocument();
        EXPECT_EQ(Picture(CCorvathDoc::BackupPath(file)), before);
        EXPECT_EQ(Int(*Connect(file), c.repaired), 1);
    }
}

// An older database whose agency 6 is its own, without the unit codes: the agency moves to 206
// with its regions, units and fires before the template's hierarchy comes in, so that NASF
// takes number 6 with its regions and units.
TEST_F(OpenTest, OwnAgencySixMakesRoomForTheTemplatesNasfHierarchy)
{
    const auto file = NewUserDatabase(folder, "Tribal.cvr");
    {
        auto db = Connect(file);
        db->ExecuteDirect("PRAGMA user_version = 0"); // an earlier template's
        db->ExecuteDirect("DROP TABLE refDOIUnits");
        db->ExecuteDirect("DELETE FROM FireUnits WHERE RegionID >= 53");
        db->ExecuteDirect("DELETE FROM FireRegions WHERE AgencyID = 6");
        db->ExecuteDirect("UPDATE FireAgency SET Name = 'Tribal Lands' WHERE AgencyID = 6");
        db->ExecuteDirect(
            "INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (60, 6, 'North')");
        db->ExecuteDirect(
            "INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (1300, 60, 'Lake')");
        db->ExecuteDirect("INSERT INTO Fire (FireID, FireNumber, AgencyID, RegionID, UnitID) "
                          "VALUES (1, 'T1', 6, 60, 1300)");
    }
    CCorvathDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file));
    EXPECT_TRUE(Asked());
    std::string question;
    for (const auto& m : ui.services.Messages())
        if (m.caption == "Upgrade Database?")
            question = m.text;
    EXPECT_NE(question.find("- Agency 6 (\"Tribal Lands\") becomes agency 206"), std::string::npos)
        << question;
    doc.OnCloseDocument();

    auto db = Connect(file);
    // The question names the numbers the file then holds: the region and unit move with the
    // agency and then above the template's hierarchy, which the unit codes bring in, and the
    // question gives where they end, each once.
    const std::string region = Text(*db, "SELECT RegionID FROM FireRegions WHERE Name = 'North'");
    const std::string unit = Text(*db, "SELECT UnitID FROM FireUnits WHERE Name = 'Lake'");
    EXPECT_NE(question.find("regions 60 \"North\" to " + region + "; units 1300 \"Lake\" to " +
                            unit + "."),
              std::string::npos)
        << question << "\nstored: " << region << ", " << unit;
    for (const char* entry : {"\"North\" to", "\"Lake\" to"})
    {
        std::size_t times = 0;
        for (std::size_t at = question.find(entry); at != std::string::npos;
             at = question.find(entry, at + 1))
            ++times;
        EXPECT_EQ(times, 1u) << entry << "\n" << question;
    }
    EXPECT_EQ(Text(*db, "SELECT group_concat(AgencyID || ' ' || Name, ',') FROM (SELECT * FROM "
                        "FireAgency WHERE AgencyID IN (6, 206) ORDER BY AgencyID)"),
              "6 NASF,206 Tribal Lands");
    // The template's: three regional groupings with a unit per state, a region per state with a
    // unit per county.
    EXPECT_EQ(Text(*db, "SELECT group_concat(RegionID, ',') FROM (SELECT RegionID FROM "
                        "FireRegions WHERE AgencyID = 6 AND RegionID < 56 ORDER BY RegionID)"),
              "53,54,55");
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM FireRegions WHERE AgencyID = 6"),
              3 + Int(*db, "SELECT count(*) FROM refState"));
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM FireUnits WHERE RegionID IN (SELECT RegionID FROM "
                       "FireRegions WHERE AgencyID = 6)"),
              51 + Int(*db, "SELECT count(*) FROM refCounty"));
    // The agency's own region and unit stay together under 206, and its fire with them.
    EXPECT_EQ(Text(*db, "SELECT r.Name || '/' || u.Name FROM FireRegions r JOIN FireUnits u ON "
                        "u.RegionID = r.RegionID WHERE r.AgencyID = 206"),
              "North/Lake");
    EXPECT_EQ(Text(*db, "SELECT f.AgencyID || '/' || r.Name || '/' || u.Name FROM Fire f JOIN "
                        "FireRegions r ON r.RegionID = f.RegionID JOIN FireUnits u ON "
                        "u.UnitID = f.UnitID WHERE f.FireNumber = 'T1'"),
              "206/North/Lake");
}

// A database of the current template without the unit codes: the upgrade copies them and takes
// every region and unit of the template once (the template's own ids run far above the ranges of
// the user's entries); the user's own entries are renumbered above every id, with their fire.
TEST_F(OpenTest, UnitCodesCopiedWithEveryTemplateEntryOnce)
{
    const auto file = NewUserDatabase(folder, "NoUnitCodes.cvr");
    const auto entries = [](CDatabase& db, const char* table, const char* id, const char* parent)
    {
        return Text(db, std::string("SELECT group_concat(") + id + " || ':' || " + parent +
                            " || ':' || Name, ';') FROM (SELECT * FROM " + table +
                            " WHERE Name NOT LIKE 'My %' ORDER BY " + id + ")");
    };
    std::string regions, units;
    std::int64_t templateRegions = 0, templateUnits = 0;
    {
        auto db = Connect(file);
        regions = entries(*db, "FireRegions", "RegionID", "AgencyID");
        units = entries(*db, "FireUnits", "UnitID", "RegionID");
        templateRegions = Int(*db, "SELECT count(*) FROM FireRegions");
        templateUnits = Int(*db, "SELECT count(*) FROM FireUnits");
        ASSERT_GT(Int(*db, "SELECT count(*) FROM FireRegions WHERE RegionID > 49"), 0);
        ASSERT_LT(Int(*db, "SELECT max(RegionID) FROM FireRegions"), 5000);
        ASSERT_LT(Int(*db, "SELECT max(UnitID) FROM FireUnits"), 900000);
        db->ExecuteDirect("DROP TABLE refDOIUnits");
        db->ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (5000, 1, "
                          "'My region')");
        db->ExecuteDirect(
            "INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (900000, 5000, 'My unit')");
        db->ExecuteDirect("INSERT INTO Fire (FireID, FireNumber, AgencyID, RegionID, UnitID) "
                          "VALUES (1, 'M1', 1, 5000, 900000)");
    }
    CCorvathDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file));
    EXPECT_TRUE(Asked());
    EXPECT_TRUE(Said("- Regions of this database's own (1) are renumbered to make room for the "
                     "template's agency hierarchy, and their units, fires, fire associations (the "
                     "saved runs' too) and fire import settings follow them: 5000 \"My region\" "
                     "to 10001."));
    EXPECT_TRUE(Said("- Units of this database's own (1) are renumbered to make room for the "
                     "template's agency hierarchy, and their subunits, fires, fire associations "
                     "(the saved runs' too) and fire import settings follow them: 900000 \"My "
                     "unit\" to 1800001."));
    doc.OnCloseDocument();

    auto db = Connect(file);
    EXPECT_EQ(entries(*db, "FireRegions", "RegionID", "AgencyID"), regions);
    EXPECT_EQ(entries(*db, "FireUnits", "UnitID", "RegionID"), units);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM FireRegions"), templateRegions + 1);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM FireUnits"), templateUnits + 1);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM (SELECT Name FROM FireRegions GROUP BY AgencyID, "
                       "Name HAVING count(*) > 1)"),
              0);
    // Offsets 5001 and 900001: the user's largest ids lie above the template's.
    EXPECT_EQ(Text(*db, "SELECT r.RegionID || ':' || r.Name || '/' || u.UnitID || ':' || u.Name "
                        "FROM Fire f JOIN FireRegions r ON r.RegionID = f.RegionID JOIN FireUnits "
                        "u ON u.UnitID = f.UnitID WHERE f.FireNumber = 'M1'"),
              "10001:My region/1800001:My unit");
}

// A database without a column that the program reads, one that no upgrade of an older release
// adds (the station's elevation taken out of the file): asked, backed up and added, the rows kept;
// declined, the file is as it was, journal mode included.
TEST_F(OpenTest, MissingStationColumnIsAskedForAndAdded)
{
    const auto file = NewUserDatabase(folder, "NoElevation.cvr");
    {
        auto db = Connect(file);
        db->ExecuteDirect("INSERT INTO WxStation (StationID, Name, Elevation, RegSchedObs, "
                          "GreenJulian, FreezeJulian) VALUES ('452701', 'Ridge', 5200, 13, "
                          "'2008-01-01 13:00:00', '2008-12-31 13:00:00')");
        db->ExecuteDirect("ALTER TABLE WxStation DROP COLUMN Elevation");
    }
    const std::string picture = Picture(file);
    RollbackJournal(file);
    const std::string before = Bytes(file);

    ui.services.QueueAnswer(platform::Answer::Cancel); // "Exit without updating"
    {
        CCorvathDoc declined;
        EXPECT_FALSE(declined.OnOpenDocument(file));
    }
    EXPECT_TRUE(Asked());
    EXPECT_TRUE(Bytes(file) == before);
    EXPECT_EQ(JournalMode(file), "delete");
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));

    ui.services.ClearMessages();
    CCorvathDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file));
    EXPECT_TRUE(Asked());
    EXPECT_TRUE(Said("Updated database"));
    std::string count;
    EXPECT_NO_THROW(doc.m_pDatabase->QueryScalar(
        "SELECT count(*) FROM WxStation WHERE Elevation IS NULL", count));
    EXPECT_EQ(count, "1");
    doc.OnCloseDocument();
    EXPECT_EQ(Picture(CCorvathDoc::BackupPath(file)), picture);
    auto db = Connect(file);
    EXPECT_EQ(Text(*db, "SELECT StationID || ' ' || Name FROM WxStation"), "452701 Ridge");
}

// Every column of every table the program reads is checked, not only the station's: with one
// column taken out of each table, a single open adds them all, and a second open asks nothing.
TEST_F(OpenTest, EveryMissingColumnOfEveryTableIsAdded)
{
    const auto file = NewUserDatabase(folder, "Gaps.cvr");
    std::vector<std::string> dropped;
    {
        auto db = Connect(file);
        for (const LayoutTable& table : CurrentLayout())
            for (auto c = table.columns.rbegin(); c != table.columns.rend(); ++c)
            {
                // The last column that the engine lets go (one in an index or key is kept).
                try
                {
                    db->ExecuteDirect("ALTER TABLE [" + table.name + "] DROP COLUMN [" + c->name +
                                      "]");
                    dropped.push_back(table.name + "." + c->name);
                    break;
                }
                catch (const CDBException&)
                {
                }
            }
        EXPECT_EQ(MissingLayoutColumns(*db), dropped);
    }
    ASSERT_GT(dropped.size(), 40u);
    {
        CCorvathDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        EXPECT_TRUE(Asked());
        EXPECT_TRUE(MissingLayoutColumns(*doc.m_pDatabase).empty());
        doc.OnCloseDocument();
    }
    ui.services.ClearMessages();
    CCorvathDoc again;
    ASSERT_TRUE(again.OnOpenDocument(file));
    EXPECT_FALSE(Asked());
    again.OnCloseDocument();
}

// A table that comes with the template database cannot be made up by the open: the database is
// refused with the tables named, before any question, and no byte of it changes.
TEST_F(OpenTest, MissingTemplateTablesAreRefusedByName)
{
    const auto file = NewUserDatabase(folder, "NoCounties.cvr");
    {
        auto db = Connect(file);
        db->ExecuteDirect("DROP TABLE refCounty");
        db->ExecuteDirect("DROP TABLE cvrClimateOptions");
        db->ExecuteDirect("DROP TABLE cvrUserVals"); // made where it is first used
    }
    RollbackJournal(file);
    const std::string before = Bytes(file);
    CCorvathDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(file));
    EXPECT_FALSE(Asked());
    ASSERT_EQ(ui.services.Messages().size(), 1u);
    EXPECT_EQ(ui.services.Messages()[0].text,
              "Error: The database cannot be opened, because it lacks tables that the program "
              "reads: refCounty, cvrClimateOptions\n" +
                  file.string() + "\n\nThe file has not been changed.");
    EXPECT_EQ(doc.m_pDatabase, nullptr);
    EXPECT_TRUE(Bytes(file) == before);
    EXPECT_EQ(JournalMode(file), "delete");
}

// A text stored where a number belongs (a latitude 'abc', an elevation "x'y", a start year
// 'nineteen', a user variable's value) is named at the open by table, row and column, and the
// database is not opened: no window or report reads it as 0. A number written as text is a
// number; once the texts are gone the database opens.
TEST_F(OpenTest, TextsInNumberColumnsAreRefusedByName)
{
    const auto file = NewUserDatabase(folder, "Texts.cvr");
    {
        auto db = Connect(file);
        db->ExecuteDirect("INSERT INTO WxStation (StationID, Name, LatDegrees, Elevation) VALUES "
                          "('045421', 'Cedar', 'abc', 'x''y'), ('045422', 'Pine', ' 45.5 ', 300)");
        db->ExecuteDirect("UPDATE cvrDescription SET StartYear = 'nineteen'");
        // The period length is a text column read as a whole number: "7abc" would run in
        // 7-day periods, "week" in one-day periods. " 14 " is a number and "28 (Monthly)" an
        // item of the form's list; a blank is none.
        db->ExecuteDirect("UPDATE cvrDescription SET PeriodLength = '7abc'");
        db->ExecuteDirect("INSERT INTO cvrRunDescription (RunID, PeriodLength, Use78, Use88, "
                          "UseCanadian) VALUES (1, 'week', 1, 0, 0), (2, ' 14 ', 1, 0, 0), "
                          "(3, '', 1, 0, 0), (4, '28 (Monthly)', 1, 0, 0)");
        db->ExecuteDirect("ALTER TABLE cvrUserVals ADD [12] REAL");
        db->ExecuteDirect("INSERT INTO cvrUserVals (StationID, ObsDate, [12]) VALUES "
                          "('045421', '1995-06-01 00:00:00', '1,5'), "
                          "('045421', '1995-06-02 00:00:00', '2.5')");
    }
    RollbackJournal(file);
    const std::string before = Bytes(file);
    {
        CCorvathDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(file));
        EXPECT_FALSE(Asked());
        ASSERT_EQ(ui.services.Messages().size(), 1u);
        const std::string& said = ui.services.Messages()[0].text;
        EXPECT_EQ(said.rfind("Error: The database cannot be opened, because it holds texts where "
                             "a number belongs:\n" +
                                 file.string() + "\n\n",
                             0),
                  0u)
            << said;
        for (const char* named :
             {"WxStation, row 1 (StationID 045421), column LatDegrees: 'abc'\n",
              "WxStation, row 1 (StationID 045421), column Elevation: 'x'y'\n",
              ", column StartYear: 'nineteen'\n", ", column PeriodLength: '7abc'\n",
              "cvrRunDescription, row 1 (runID 1), column PeriodLength: 'week'\n",
              "cvrUserVals, row 1 (StationID 045421, ObsDate 1995-06-01 00:00:00), column 12: "
              "'1,5'\n",
              "\n\nThe file has not been changed."})
            EXPECT_NE(said.find(named), std::string::npos) << named << " in " << said;
        EXPECT_EQ(said.find("045422"), std::string::npos) << said; // ' 45.5 ' is a number
        EXPECT_EQ(said.find("runID 2"), std::string::npos) << said;
        EXPECT_EQ(said.find("runID 3"), std::string::npos) << said;
        EXPECT_EQ(said.find("runID 4"), std::string::npos) << said;
        EXPECT_EQ(doc.m_pDatabase, nullptr);
    }
    EXPECT_TRUE(Bytes(file) == before);

    {
        auto db = Connect(file);
        db->ExecuteDirect("UPDATE WxStation SET LatDegrees = 44.5, Elevation = NULL "
                          "WHERE StationID = '045421'");
        db->ExecuteDirect("UPDATE cvrDescription SET StartYear = 1990, PeriodLength = '7'");
        db->ExecuteDirect("UPDATE cvrRunDescription SET PeriodLength = '7' WHERE RunID = 1");
        db->ExecuteDirect("UPDATE cvrUserVals SET [12] = NULL WHERE [12] = '1,5'");
    }
    ui.services.ClearMessages();
    CCorvathDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(file));
    doc.OnCloseDocument();
}

// A database the program cannot write to is refused at the open with one clear message, and no
// byte of it changes: a folder that takes no new file (the database engine's journal goes there)
// and a file that cannot be opened for writing. The folder's or file's permission bits would not
// stop the tests' root user, so both are made immutable.
TEST_F(OpenTest, UnwritableFolderOrFileIsRefusedUntouched)
{
    const fs::path sub = folder / "locked";
    fs::create_directory(sub);
    const auto file = NewUserDatabase(folder, "locked/Locked.cvr");
    RollbackJournal(file);
    const std::string before = Bytes(file);
    {
        testsupport::Immutable locked(sub);
        if (!locked.ok())
            GTEST_SKIP() << "the file system of " << sub
                         << " does not let this user mark a folder immutable";
        CCorvathDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(file));
        ASSERT_EQ(ui.services.Messages().size(), 1u);
        EXPECT_EQ(ui.services.Messages()[0].text,
                  "Error: The database cannot be opened, because its folder does not allow new "
                  "files:\n" +
                      sub.string() +
                      "\n\nWhile the database is written, its journal is kept in a file beside "
                      "it. Copy the database into a folder that you can write to and open it "
                      "there.");
        EXPECT_FALSE(Asked());
        EXPECT_EQ(doc.m_pDatabase, nullptr);
        EXPECT_EQ(fs::directory_iterator(sub)->path(), file); // nothing made beside it

        // Reached through a link from a folder that takes new files: refused the same way, by
        // the folder where the file really is.
        const fs::path link = folder / "Linked.cvr";
        fs::create_symlink(file, link);
        ui.services.ClearMessages();
        CCorvathDoc linked;
        EXPECT_FALSE(linked.OnOpenDocument(link));
        ASSERT_EQ(ui.services.Messages().size(), 1u);
        EXPECT_EQ(ui.services.Messages()[0].text.rfind("Error: The database cannot be opened, "
                                                       "because its folder does not allow new "
                                                       "files:\n" +
                                                           sub.string() + "\n",
                                                       0),
                  0u)
            << ui.services.Messages()[0].text;
        EXPECT_EQ(linked.m_pDatabase, nullptr);
        EXPECT_EQ(fs::directory_iterator(sub)->path(), file);
        fs::remove(link);
    }
    EXPECT_TRUE(Bytes(file) == before);
    EXPECT_EQ(JournalMode(file), "delete");

    ui.services.ClearMessages();
    {
        testsupport::Immutable locked(file);
        ASSERT_TRUE(locked.ok());
        CCorvathDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(file));
        ASSERT_EQ(ui.services.Messages().size(), 1u);
        EXPECT_EQ(ui.services.Messages()[0].text,
                  "Error: Could not gain write access to the file:\n" + file.string());
    }
    EXPECT_TRUE(Bytes(file) == before);

    // Writable again, it opens.
    ui.services.ClearMessages();
    CCorvathDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file));
    doc.OnCloseDocument();
}

// A database made from the earlier template (the NASF agency with three regional groupings and a
// unit per state) with an agency, region, unit and fires of its own: the open adds a region per
// state and a unit per county to NASF, numbered above every id the database holds or held, and
// changes nothing it had. A second open adds nothing.
TEST_F(OpenTest, EarlierTemplateGetsTheNasfStatesAndCountiesAndKeepsItsOwn)
{
    const auto file = NewUserDatabase(folder, "Earlier.cvr");
    // Every region, unit and fire as text.
    const std::string rows =
        "SELECT group_concat(x, ';') FROM (SELECT 'R' || RegionID || ' ' || AgencyID || ' ' || "
        "Name AS x FROM FireRegions UNION ALL SELECT 'U' || UnitID || ' ' || RegionID || ' ' || "
        "Name FROM FireUnits UNION ALL SELECT 'F' || FireID || ' ' || AgencyID || '/' || RegionID "
        "|| '/' || UnitID FROM Fire ORDER BY 1)";
    std::string before;
    {
        auto db = Connect(file);
        db->ExecuteDirect(
            "DELETE FROM FireUnits WHERE RegionID IN (SELECT RegionID FROM FireRegions WHERE "
            "AgencyID = 6 AND RegionID > 55); DELETE FROM FireRegions WHERE AgencyID = 6 AND "
            "RegionID > 55;"
            "INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'County Fire', 0);"
            "INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (56, 7, 'N1 North');"
            "INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (1152, 56, 'AB Alder'), "
            "(1300, 56, 'CD Cedar');"
            "INSERT INTO Fire (FireID, FireNumber, AgencyID, RegionID, UnitID) VALUES "
            "(1, 'N-1', 6, 55, 1147), (2, 'C-1', 7, 56, 1300);"
            // Region 1010 and unit 141003 were given and deleted: no id up to them is given again
            // (the template numbers them 1000 + state code and 100000 + county FIPS code).
            "CREATE TABLE cvrAgencyLastIds (Level CHAR(10), LastID INTEGER);"
            "INSERT INTO cvrAgencyLastIds VALUES ('Region', 1010), ('Unit', 141003);"
            // The earlier template recorded no level.
            "PRAGMA user_version = 0");
        EXPECT_EQ(Int(*db, "SELECT count(*) FROM FireRegions WHERE AgencyID = 6"), 3);
        EXPECT_EQ(Int(*db, "SELECT count(*) FROM FireUnits WHERE RegionID BETWEEN 53 AND 55"), 51);
        before = Text(*db, rows);
    }
    {
        CCorvathDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        doc.OnCloseDocument();
    }
    auto db = Connect(file);
    // Brought to the template's level, so that no later open adds anything again.
    EXPECT_EQ(TemplateLevelOf(*db), kTemplateLevel);
    // What it had stays as it was: the new rows are those of agency 6 numbered above 1010 and
    // 141003.
    EXPECT_EQ(Text(*db, "SELECT group_concat(x, ';') FROM (SELECT 'R' || RegionID || ' ' || "
                        "AgencyID || ' ' || Name AS x FROM FireRegions WHERE RegionID <= 60 UNION "
                        "ALL SELECT 'U' || UnitID || ' ' || RegionID || ' ' || Name FROM FireUnits "
                        "WHERE UnitID <= 1300 UNION ALL SELECT 'F' || FireID || ' ' || AgencyID || "
                        "'/' || RegionID || '/' || UnitID FROM Fire ORDER BY 1)"),
              before);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM FireRegions WHERE RegionID > 60 AND (AgencyID <> 6 "
                       "OR RegionID <= 1010)"),
              0);
    EXPECT_EQ(Int(*db, "SELECT min(RegionID) FROM FireRegions WHERE RegionID > 60"), 1011);
    EXPECT_EQ(Int(*db, "SELECT min(UnitID) FROM FireUnits WHERE UnitID > 1300"), 141004);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM FireUnits WHERE UnitID > 1300 AND (RegionID <= 1010 "
                       "OR UnitID <= 141003)"),
              0);
    EXPECT_EQ(Int(*db, "SELECT count(DISTINCT RegionID) - count(*) FROM FireRegions") +
                  Int(*db, "SELECT count(DISTINCT UnitID) - count(*) FROM FireUnits"),
              0);
    // A region per state, named by its code and name, and in it a unit per county.
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM FireRegions r JOIN refState s ON r.Name = s.State || "
                       "' ' || s.StateName WHERE r.AgencyID = 6"),
              Int(*db, "SELECT count(*) FROM refState"));
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM refCounty c JOIN refState s ON s.StateCode = "
                       "c.StateCode JOIN FireRegions r ON r.AgencyID = 6 AND r.Name = s.State || "
                       "' ' || s.StateName JOIN FireUnits u ON u.RegionID = r.RegionID AND u.Name "
                       "= c.CountyID || ' ' || coalesce(c.CountyName, '')"),
              Int(*db, "SELECT count(*) FROM refCounty"));

    const std::string picture = Picture(file);
    CCorvathDoc again;
    ASSERT_TRUE(again.OnOpenDocument(file));
    again.OnCloseDocument();
    EXPECT_EQ(Picture(file), picture);
}

// Graph defaults without their row and without the auto-save columns: the table gets the
// template's row with the auto-save defaults, once. A step that fails names its table and the
// cause, and the open takes everything back.
TEST_F(OpenTest, GraphOptionsWithoutTheirRowGetTheDefaultRowAndAFailingStepIsNamed)
{
    const auto file = NewUserDatabase(folder, "NoRow.cvr");
    const std::string columns[] = {"AutoSave", "AutoSaveWidth", "AutoSaveHeight",
                                   "AutoSaveFileType", "AutoSaveLocation"};
    {
        auto db = Connect(file);
        db->ExecuteDirect("DELETE FROM cvrGraphOptions");
        for (const std::string& c : columns)
            db->ExecuteDirect("ALTER TABLE cvrGraphOptions DROP COLUMN " + c);
    }
    const auto failing = folder / "Guarded.cvr";
    fs::copy_file(file, failing);
    {
        auto db = Connect(failing);
        db->ExecuteDirect("INSERT INTO cvrGraphOptions ([Line Width]) VALUES (3)");
        db->ExecuteDirect("CREATE TRIGGER guard BEFORE UPDATE ON cvrGraphOptions BEGIN SELECT "
                          "RAISE(ABORT, 'the graph defaults are locked'); END");
    }

    CCorvathDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file));
    EXPECT_TRUE(Asked());
    doc.OnCloseDocument();
    auto db = Connect(file);
    EXPECT_EQ(Text(*db, "SELECT count(*) || ': ' || [Line Width] || ' ' || [Horizontal Line Style] "
                        "|| ' ' || AutoSave || ' ' || AutoSaveWidth || 'x' || AutoSaveHeight || "
                        "' ' || AutoSaveFileType || ' ' || AutoSaveLocation FROM cvrGraphOptions"),
              "1: 2 Dot 0 640x480 0 .");
    db.reset();
    ui.services.ClearMessages();
    CCorvathDoc again;
    ASSERT_TRUE(again.OnOpenDocument(file));
    again.OnCloseDocument();
    EXPECT_TRUE(ui.services.Messages().empty());

    const std::string before = Picture(failing);
    CCorvathDoc guarded;
    EXPECT_FALSE(guarded.OnOpenDocument(failing));
    EXPECT_TRUE(Said("Error: The table cvrGraphOptions could not be brought up to date:\n"
                     "the graph defaults are locked"));
    EXPECT_EQ(guarded.m_pDatabase, nullptr);
    EXPECT_EQ(Picture(failing), before);
}

// A SQLite file of another program is refused before any question, and nothing is written: no
// backup, no byte of the file.
TEST_F(OpenTest, ForeignDatabaseIsRefusedBeforeAnyQuestion)
{
    const auto file = folder / "foo.cvr";
    {
        auto db = schema_sql::Open(file, true);
        db->ExecuteDirect("CREATE TABLE foo (x INTEGER)");
        db->ExecuteDirect("INSERT INTO foo VALUES (1)");
    }
    RollbackJournal(file);
    const std::string before = Bytes(file);
    CCorvathDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(file));
    EXPECT_FALSE(Asked());
    ASSERT_EQ(ui.services.Messages().size(), 1u);
    EXPECT_TRUE(Said("Error: The file is not a Corvath database (it has no table WxStation):\n" +
                     file.string()));
    EXPECT_EQ(doc.m_pDatabase, nullptr);
    EXPECT_FALSE(fs::exists(CCorvathDoc::BackupPath(file)));
    EXPECT_EQ(Bytes(file), before);
}

namespace
{
std::vector<std::string> Descriptions(CDatabase& db)
{
    std::vector<std::string> out;
    CStatement s = db.Prepare("SELECT [Description] FROM [cvrDescription] ORDER BY rowid");
    while (s.Step())
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    return out;
}
} // namespace

// The interactive batch's working-set rows that a killed session left go at the next open; the
// working set itself stays whatever the user named it, and so do the rows while another window
// of this program has the database open (its batch may be using them).
TEST_F(OpenTest, QuickBatchRowsOfAKilledSessionGoAtTheNextOpen)
{
    const auto file = NewUserDatabase(folder, "Quick.cvr");
    {
        auto db = Connect(file);
        db->ExecuteSQL("UPDATE [cvrDescription] SET [Description] = 'Quick Batch'");
        for (const char* d : {"Quick Batch", "Quick Batch ", "Quick Batch of mine", "Quick Batch"})
            schema_sql::ExecuteBound(*db, "INSERT INTO cvrDescription (Description) VALUES (?)",
                                     {std::string(d)});
    }
    {
        CCorvathDoc first;
        ASSERT_TRUE(first.OnOpenDocument(file));
        EXPECT_EQ(Descriptions(*first.m_pDatabase),
                  (std::vector<std::string>{"Quick Batch", "Quick Batch of mine"}));
        // A second window of the same database: the first one's rows are its own.
        schema_sql::ExecuteBound(*first.m_pDatabase,
                                 "INSERT INTO cvrDescription (Description) VALUES (?)",
                                 {std::string("Quick Batch")});
        CCorvathDoc second;
        ASSERT_TRUE(second.OnOpenDocument(file));
        EXPECT_EQ(Descriptions(*second.m_pDatabase).size(), 3u);
        second.OnCloseDocument();
        first.OnCloseDocument();
    }
}
