// Every step of an upgrade runs whole or not at all: Cancel pressed in the "Working" window at any
// step is refused and the upgrade ends as one that was left alone; an upgrade killed in any step
// leaves the file as it was, and the next open does the whole upgrade; a step that fails takes the
// whole open back and says so. And the reference rows that come in with the unit codes never take
// a user's entry's place: the entry is renumbered, and what named it follows.
#include "db/CorvathDoc.h"
#include "db/Schema.h"
#include "engine/SowSets.h"
#include "platform/Headless.h"
#include "support_open.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>

using namespace schema_test;
using namespace open_test;
namespace fs = std::filesystem;

namespace
{

// Headless services that note, at each refusal of a Cancel, the step the "Working" window showed.
class CancelWatch : public platform::HeadlessServices
{
public:
    using platform::HeadlessServices::Message;
    platform::Answer Message(const std::string& text, const std::string& caption,
                             platform::Buttons buttons, platform::Icon icon,
                             const platform::ButtonLabels& labels) override
    {
        if (text == upgrade::kIntegrityMessage)
            refusedIn.push_back(WorkingMessages().empty() ? std::string("Checking v4 tables...")
                                                          : WorkingMessages().back());
        return platform::HeadlessServices::Message(text, caption, buttons, icon, labels);
    }
    std::vector<std::string> refusedIn;
};

// Ends the process (as a kill does: no destructor, no rollback) when the connection to `file`
// starts its `nth` statement that begins with `prefix`.
struct KillPoint
{
    const char* prefix;
    int nth;
};
KillPoint g_point{};
std::string g_file;
int g_seen = 0;

int KillAtStatement(unsigned, void*, void*, void* sql)
{
    const char* text = static_cast<const char*>(sql);
    if (text && std::strncmp(text, g_point.prefix, std::strlen(g_point.prefix)) == 0 &&
        ++g_seen == g_point.nth)
        ::_exit(0);
    return 0;
}

int ArmKillPoint(sqlite3* db, const char**, const void*)
{
    const char* name = sqlite3_db_filename(db, "main");
    if (name && g_file == name)
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &KillAtStatement, nullptr);
    return SQLITE_OK;
}

class UpgradeWhole : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Use(std::make_unique<CancelWatch>());
        // The template with two stations: one the user has, one the upgrade adds.
        fs::create_directories(folder / "program");
        master = folder.path() / "program" / "corvath4.cvr";
        fs::copy_file(TemplatePath(), master);
        Connect(master)->ExecuteDirect(
            "INSERT INTO WxStation (StationID, Name, LatDegrees, WRCC_ID) VALUES "
            "('100101', 'First', 45.5, 'FRST'), ('100303', 'Third', 44.0, 'THRD')");
        older = Older("older.cvr");
        olderPicture = Picture(older);
        const fs::path whole = Copy("whole.cvr");
        ASSERT_TRUE(Open(whole));
        wholePicture = Picture(whole);
        ASSERT_NE(wholePicture, olderPicture);
    }
    void TearDown() override { platform::Install(previous); }

    void Use(std::unique_ptr<CancelWatch> next)
    {
        platform::Services* was = platform::Install(next.get());
        if (!services)
            previous = was;
        services = std::move(next);
        services->SetProgramFolder(master.parent_path());
        services->SetNow(1700000000);
    }

    // A database of the older layout that also lacks the unit and cause codes, holds a subunit of
    // its own numbered within the template's range with a fire of it, saved runs with a mask that
    // is no valid one and an empty one, and gauge readings of a station.
    fs::path Older(const std::string& name)
    {
        const fs::path file = NewUserDatabase(folder, name);
        MakeOlderLayout(file);
        auto db = Connect(file);
        for (const char* sql : {
                 "DROP TABLE refDOIUnits",
                 "DROP TABLE refDOICause",
                 "INSERT INTO FireSubunits (SubunitID, UnitID, Name) VALUES (660, 1101, "
                 "'Ridge Station')",
                 "INSERT INTO Fire (FireID, FireNumber, AgencyID, RegionID, UnitID, SubunitID) "
                 "VALUES (10, 'S660', 6, 53, 1101, 660)",
                 "INSERT INTO WXObs (StationID, ObsDate, ObsType, SOW, Temp, RH, PPTAMT) VALUES "
                 "('100202', '2001-06-02 10:00:00', 'R', 0, 60, 50, 0),"
                 "('100202', '2001-06-02 11:00:00', 'R', 5, 61, 80, 0.05),"
                 "('100202', '2001-06-02 12:00:00', 'R', 6, 62, 90, 0.2)",
             })
            db->ExecuteDirect(sql);
        EXPECT_TRUE(CreateRunFireOptionsTable(*db));
        db->ExecuteDirect("INSERT INTO cvrRunFireOptions (runID, CauseFlag, Lightning, Human, "
                          "[All], Cumulative, Probability, Both) VALUES (1, 5000, 0, 1, 0, 0, 0, "
                          "1), (2, NULL, 0, 1, 0, 0, 0, 1), (3, 6, 0, 1, 0, 0, 0, 1)");
        return file;
    }

    fs::path Copy(const std::string& name)
    {
        const fs::path to = folder / name;
        fs::copy_file(older, to, fs::copy_options::overwrite_existing);
        return to;
    }

    bool Open(const fs::path& file)
    {
        CCorvathDoc doc;
        doc.m_masterPath = master;
        doc.m_deriveStateOfWeather = [](CDatabase& db, const std::string& station)
        { RecalcSowWetFlag(db, station, "[ObsDate]"); };
        if (!doc.OnOpenDocument(file))
            return false;
        doc.OnCloseDocument();
        return true;
    }

    ScratchFolder folder;
    fs::path master;
    fs::path older;
    std::string olderPicture;
    std::string wholePicture;
    std::unique_ptr<CancelWatch> services;
    platform::Services* previous = nullptr;
};

} // namespace

// Cancel pressed at every point where a step of the upgrade lets the window breathe, and held:
// each step refuses it with the integrity message and runs on, and the upgrade ends as the one
// that was left alone.
TEST_F(UpgradeWhole, CancelIsRefusedInEveryStep)
{
    Use(std::make_unique<CancelWatch>());
    ASSERT_TRUE(Open(Copy("count.cvr")));
    const long pumps = services->PumpCount();
    std::set<std::string> refusedIn;
    for (long at = 1; at <= pumps; ++at)
    {
        SCOPED_TRACE(at);
        Use(std::make_unique<CancelWatch>());
        services->CancelAfterPumps(at);
        const fs::path file = Copy("cancelled" + std::to_string(at) + ".cvr");
        ASSERT_TRUE(Open(file));
        ASSERT_FALSE(services->refusedIn.empty());
        refusedIn.insert(services->refusedIn.front());
        EXPECT_TRUE(services->HasMessageContaining("This database has been updated"));
        EXPECT_EQ(Picture(file), wholePicture);
    }
    EXPECT_EQ(refusedIn,
              (std::set<std::string>{"Checking v4 tables...",
                                     "Copying station list from master DB to working DB...",
                                     "CVR v4.2: Updating DailyObs field for Wx records.",
                                     "Calculating hourly precipitation...",
                                     "Counting the rain of 24 hours from the hourly rain...",
                                     "Recalculating SR_SOW/SR_WetFlag"}));
}

// The upgrade killed in each of its steps, part way: the file is as it was, and the next open asks
// again and does the whole upgrade.
TEST_F(UpgradeWhole, KilledInAnyStepTheNextOpenDoesItWhole)
{
    const KillPoint points[] = {
        {"CREATE TABLE [cvrRunClimateOptions]", 1}, // the tables of the upgrade
        {"INSERT INTO [cvrReports]", 5},            // a table's first rows
        {"INSERT INTO [Fire__rebuild]", 1},         // the fire numbers widened
        {"UPDATE [FireSubunits]", 1},               // the user's hierarchy renumbered
        {"UPDATE [FireUnits]", 100},                // the template's hierarchy merged
        {"ALTER TABLE [WxObs] ADD COLUMN", 5},      // the observation columns
        {"INSERT INTO [WxStation]", 1},             // the template's stations
        {"UPDATE [Fire] SET [StatisticalCause]", 1}, // the fire causes
        {"UPDATE [cvrRunFireOptions] SET [CauseFlag]", 1}, // the saved runs' cause masks
        {"UPDATE WXObs SET Hour", 2},                // the daily marks, one station done
        {"UPDATE [WXObs] SET [HourlyPrecip]", 2},    // the hourly precipitation
        {"INSERT INTO [cvrSowThresholds]", 2},       // the state of weather, one station done
        {"COMMIT", 1},                               // all done, not yet committed
    };
    int n = 0;
    for (const KillPoint& point : points)
    {
        SCOPED_TRACE(point.prefix);
        const fs::path file = Copy("killed" + std::to_string(++n) + ".cvr");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            g_point = point;
            g_file = fs::absolute(file).string();
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(&ArmKillPoint));
            Open(file);
            ::_exit(3); // ran to its end: the point was never reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the upgrade was not stopped there";

        EXPECT_EQ(Picture(file), olderPicture);
        services->ClearMessages();
        ASSERT_TRUE(Open(file));
        EXPECT_TRUE(services->HasMessageContaining("Upgrade this database"));
        EXPECT_EQ(Picture(file), wholePicture);
    }
}

// A step that fails part way takes the whole open back and says so: the template's units that
// cannot be read while the user's hierarchy is being renumbered, a template gone when the
// stations' new columns are to be filled from it.
TEST_F(UpgradeWhole, AStepThatFailsTakesTheOpenBack)
{
    struct Case
    {
        const char* name;
        std::function<fs::path()> make;
        const char* said;
    };
    const Case cases[] = {
        {"unit codes",
         [&]
         {
             Connect(master)->ExecuteDirect("ALTER TABLE FireUnits RENAME COLUMN Name TO Title");
             return Copy("units.cvr");
         },
         "Error: Could not create RefDOIUnits table."},
        {"stations",
         [&]
         {
             const fs::path file = NewUserDatabase(folder, "stations.cvr");
             Connect(file)->ExecuteDirect("ALTER TABLE WxStation DROP COLUMN WRCC_ID");
             fs::remove(master);
             return file;
         },
         "Error: The table WxStation could not be brought up to date:\nError: Master Database "
         "does not exist:"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path file = c.make();
        const std::string before = Picture(file);
        services->ClearMessages();
        EXPECT_FALSE(Open(file));
        EXPECT_TRUE(services->HasMessageContaining(c.said));
        EXPECT_TRUE(services->HasMessageContaining("The open of the database stopped before its "
                                                   "end. Nothing it changed has been kept"));
        EXPECT_FALSE(services->HasMessageContaining("This database has been updated"));
        EXPECT_EQ(Picture(file), before);
    }
}

// A step that ends the open's transaction on the way (here by committing what was done so far),
// after which the steps that follow write to the file on their own: the open stops, and says
// what became of the file: put back as it was from the backup copy the upgrade made, or, with
// that copy gone, not put back; never that it was.
TEST_F(UpgradeWhole, AnOpenBrokenUpOnTheWaySaysWhatBecameOfTheFile)
{
    for (const bool backupGone : {false, true})
    {
        SCOPED_TRACE(backupGone ? "the backup copy gone" : "the backup copy there");
        const fs::path file = Copy(backupGone ? "broken-gone.cvr" : "broken.cvr");
        services->ClearMessages();
        CCorvathDoc doc;
        doc.m_masterPath = master;
        bool ended = false;
        doc.m_deriveStateOfWeather = [&](CDatabase& db, const std::string& station)
        {
            if (!ended)
            {
                ended = true;
                if (backupGone)
                    fs::remove(doc.BackupMade());
                db.ExecuteDirect("COMMIT");
            }
            RecalcSowWetFlag(db, station, "[ObsDate]");
        };
        EXPECT_FALSE(doc.OnOpenDocument(file));
        ASSERT_TRUE(ended);
        EXPECT_FALSE(services->HasMessageContaining("This database has been updated"));
        if (backupGone)
        {
            EXPECT_TRUE(services->HasMessageContaining(
                "Error: The database could not be brought up to date in one piece, and it could "
                "not be put back as it was: part of what the open changed is in the file:"));
            EXPECT_FALSE(services->HasMessageContaining("it has been put back"));
            EXPECT_FALSE(services->HasMessageContaining("Nothing it changed has been kept"));
            EXPECT_NE(Picture(file), olderPicture);
        }
        else
        {
            EXPECT_TRUE(services->HasMessageContaining(
                "Error: The database could not be brought up to date in one piece; it has been "
                "put back as it was, from the backup copy made at this open:"));
            EXPECT_EQ(Picture(file), olderPicture);
        }
    }
}

// The user's subunit 660, which the template does not hold, is renumbered above every subunit
// (the question names it) and its fire follows; the template's entries come in beside it.
TEST_F(UpgradeWhole, UnitCodesKeepTheUsersSubunitAndItsFire)
{
    const fs::path file = Copy("subunit.cvr");
    ASSERT_TRUE(Open(file));
    EXPECT_TRUE(services->HasMessageContaining(
        "- Subunits of this database's own (1) are renumbered to make room for the template's "
        "agency hierarchy, and their fires, fire associations (the saved runs' too) and fire "
        "import settings follow them: 660 \"Ridge Station\" to 1321."));
    auto db = Connect(file);
    EXPECT_EQ(Text(*db, "SELECT SubunitID || ':' || UnitID || ':' || Name FROM FireSubunits"),
              "1321:1101:Ridge Station");
    EXPECT_EQ(Text(*db, "SELECT s.Name FROM Fire f JOIN FireSubunits s ON s.SubunitID = "
                        "f.SubunitID WHERE f.FireNumber = 'S660'"),
              "Ridge Station");
}
