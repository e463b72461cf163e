// Reference rows from the master database: the DOI tables with the renumbering of the user's
// agency hierarchy, the move of agency 6, the append of the newer agencies and the cause
// synchronisation; on small user and master databases.
#include "db/Schema.h"
#include "db/SchemaMaster.h"
#include "platform/Headless.h"
#include "support_schema.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace schema_test;

namespace
{

void Exec(CDatabase& db, const std::string& sql)
{
    schema_sql::Execute(db, sql);
}

void CreateHierarchy(CDatabase& db)
{
    ASSERT_TRUE(CreateFireAgencyTable(db));
    ASSERT_TRUE(CreateFireRegionsTable(db));
    ASSERT_TRUE(CreateFireUnitsTable(db));
    ASSERT_TRUE(CreateFireSubunitsTable(db));
    ASSERT_TRUE(CreateFireTable(db));
    ASSERT_TRUE(CreateFireAssociationsTable(db));
}

void AddRegion(CDatabase& db, long id, long agency, const std::string& name)
{
    schema_sql::ExecuteBound(db,
                             "INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (?,?,?)",
                             {std::int64_t{id}, std::int64_t{agency}, name});
}
void AddUnit(CDatabase& db, long id, long region, const std::string& name)
{
    schema_sql::ExecuteBound(db, "INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (?,?,?)",
                             {std::int64_t{id}, std::int64_t{region}, name});
}
void AddSubunit(CDatabase& db, long id, long unit, const std::string& name)
{
    schema_sql::ExecuteBound(db,
                             "INSERT INTO FireSubunits (SubunitID, UnitID, Name) VALUES (?,?,?)",
                             {std::int64_t{id}, std::int64_t{unit}, name});
}
void AddFire(CDatabase& db, long fireId, long agency, long region, long unit, long subunit)
{
    schema_sql::ExecuteBound(
        db, "INSERT INTO Fire (FireID, AgencyID, RegionID, UnitID, SubunitID) VALUES (?,?,?,?,?)",
        {std::int64_t{fireId}, std::int64_t{agency}, std::int64_t{region}, std::int64_t{unit},
         std::int64_t{subunit}});
}
void AddAssoc(CDatabase& db, const std::string& key, long agency, long region, long unit,
              long subunit)
{
    schema_sql::ExecuteBound(db,
                             "INSERT INTO cvrFireAssociations ([SIG/Station], AgencyID, RegionID, "
                             "UnitID, SubunitID) VALUES (?,?,?,?,?)",
                             {key, std::int64_t{agency}, std::int64_t{region}, std::int64_t{unit},
                              std::int64_t{subunit}});
}

class MasterFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        headless.services.SetProgramFolder(folder.path());
        CreateHierarchy(*user);
        CreateHierarchy(*master);
        ASSERT_TRUE(CreateDOIUnitsTable(*master));
        ASSERT_TRUE(CreateDOICauseTable(*master));
        Exec(*master, "INSERT INTO refDOIUnits VALUES ('ORPRD', 3, 31, 1200, 600)");
        Exec(*master, "INSERT INTO refDOIUnits VALUES ('AKAFS', 3, 22, 1201, NULL)");
        Exec(*master, "INSERT INTO refDOICause VALUES (1, 1, 'Natural', 'Lightning', 'LTNG')");
    }

    platform::ScopedHeadless headless;
    ScratchFolder folder;
    std::unique_ptr<CDatabase> user = NewDatabase(folder, "user.cvr");
    std::unique_ptr<CDatabase> master = NewDatabase(folder, "corvath4.cvr");
};

} // namespace

// Offsets: the master's largest id of a level, raised above the user's largest id; an empty
// master level keeps the start value.
TEST_F(MasterFixture, OffsetsLieAboveEveryMasterAndUserId)
{
    AddRegion(*master, 60, 1, "master 60");
    AddRegion(*user, 50, 1, "user 50");
    AddRegion(*user, 55, 1, "user 55");
    AddUnit(*master, 1230, 1, "m");
    HierarchyOffsets o = ComputeHierarchyOffsets(*user, *master);
    EXPECT_EQ(o.region, 60);
    EXPECT_EQ(o.unit, 1230);
    EXPECT_EQ(o.subunit, 100);

    AddRegion(*user, 120, 1, "user 120");
    o = ComputeHierarchyOffsets(*user, *master);
    EXPECT_EQ(o.region, 121);
}

// The id examples: master largest region 60 and user largest 55 give offset 60 (region 50
// becomes 110); the user's own entries of the master-range ids 49, 660 and 1230 are renumbered
// like 50, 661 and 1231, never deleted, and the master's rows of those ids come beside them; a
// fire of each follows the shifts of its region, unit and subunit.
TEST_F(MasterFixture, RenumbersTheUsersHierarchyAboveTheMasters)
{
    AddRegion(*master, 49, 1, "master region 49");
    AddRegion(*master, 60, 6, "master region 60");
    AddUnit(*master, 1230, 49, "master unit 1230");
    AddSubunit(*master, 660, 1230, "master subunit 660");

    AddRegion(*user, 49, 1, "user region 49");
    AddRegion(*user, 50, 1, "user region 50");
    AddRegion(*user, 55, 1, "user region 55");
    AddUnit(*user, 1230, 50, "user unit 1230");
    AddUnit(*user, 1231, 50, "user unit 1231");
    AddUnit(*user, 1300, 55, "user unit 1300");
    AddSubunit(*user, 660, 1231, "user subunit 660");
    AddSubunit(*user, 661, 1231, "user subunit 661");
    AddSubunit(*user, 700, 1300, "user subunit 700");
    AddFire(*user, 1, 1, 55, 1300, 700);
    AddFire(*user, 2, 1, 49, 1230, 660);
    AddAssoc(*user, "452701", 1, 55, 1300, 700);

    ASSERT_TRUE(CopyDOIUnitsFromMaster(*user));
    EXPECT_TRUE(headless.services.Messages().empty());

    // Offsets: region 60 (master 60 > user 55), unit 1301 (user 1300 > master 1230), subunit 701.
    EXPECT_EQ(Text(*user, "SELECT group_concat(RegionID || ':' || Name, ';') FROM "
                          "(SELECT * FROM FireRegions ORDER BY RegionID)"),
              "49:master region 49;60:master region 60;109:user region 49;110:user region 50;"
              "115:user region 55");
    EXPECT_EQ(Text(*user, "SELECT group_concat(UnitID || ':' || RegionID || ':' || Name, ';') FROM "
                          "(SELECT * FROM FireUnits ORDER BY UnitID)"),
              "1230:49:master unit 1230;2531:110:user unit 1230;2532:110:user unit 1231;"
              "2601:115:user unit 1300");
    EXPECT_EQ(Text(*user,
                   "SELECT group_concat(SubunitID || ':' || UnitID || ':' || Name, ';') FROM "
                   "(SELECT * FROM FireSubunits ORDER BY SubunitID)"),
              "660:1230:master subunit 660;1361:2532:user subunit 660;1362:2532:user subunit 661;"
              "1401:2601:user subunit 700");
    EXPECT_EQ(
        Text(*user,
             "SELECT RegionID || ',' || UnitID || ',' || SubunitID FROM Fire WHERE FireID = 1"),
        "115,2601,1401");
    EXPECT_EQ(
        Text(*user,
             "SELECT RegionID || ',' || UnitID || ',' || SubunitID FROM Fire WHERE FireID = 2"),
        "109,2531,1361");
    EXPECT_EQ(Text(*user,
                   "SELECT RegionID || ',' || UnitID || ',' || SubunitID FROM cvrFireAssociations"),
              "115,2601,1401");
    // refDOIUnits as the master has it, not shifted.
    EXPECT_EQ(Text(*user, "SELECT group_concat(WFMIcode || ':' || UnitID || ':' || "
                          "IFNULL(SubunitID, 'null'), ';') "
                          "FROM refDOIUnits"),
              "ORPRD:1200:600;AKAFS:1201:null");

    // A second open does not repeat anything: the CREATE statement fails on the table.
    EXPECT_FALSE(CopyDOIUnitsFromMaster(*user));
    EXPECT_EQ(Int(*user, "SELECT COUNT(*) FROM refDOIUnits"), 2);
    EXPECT_EQ(Int(*user, "SELECT MAX(RegionID) FROM FireRegions"), 115);
}

// A database made from a template whose own entries lie above the id ranges (state regions
// numbered 1000 and up, county units 100000 and up) holds those entries already: they stay as
// they are and the master's rows are merged into them, each once. A row of such an id that is not
// the master's (another name or parent) is the user's and is shifted like every other.
TEST_F(MasterFixture, TemplateEntriesAboveTheRangesAreTakenOnce)
{
    for (CDatabase* db : {master.get(), user.get()})
    {
        AddRegion(*db, 53, 6, "Southern");
        AddRegion(*db, 1001, 6, "AL Alabama");
        AddUnit(*db, 1101, 53, "AL Alabama");
        AddUnit(*db, 101001, 1001, "1 Autauga");
        AddSubunit(*db, 700, 101001, "North");
    }
    AddRegion(*master, 1002, 6, "AK Alaska");
    AddUnit(*master, 101003, 1001, "3 Baldwin");
    // The user's own: a region whose id the master gives another region, a unit under the
    // template's region and a region above every id.
    AddRegion(*user, 1002, 1, "My district");
    AddUnit(*user, 101002, 1001, "My county office");
    AddRegion(*user, 1500, 1, "My region");
    AddUnit(*user, 101500, 1500, "My unit");
    AddFire(*user, 1, 6, 1001, 101001, 700);
    AddFire(*user, 2, 1, 1002, 101002, 0);
    AddFire(*user, 3, 1, 1500, 101500, 0);

    ASSERT_TRUE(CopyDOIUnitsFromMaster(*user));
    EXPECT_TRUE(headless.services.Messages().empty());

    // Offsets: region 1501 (user 1500 above master 1002), unit 101501, subunit 700.
    EXPECT_EQ(Text(*user, "SELECT group_concat(RegionID || ':' || AgencyID || ':' || Name, ';') "
                          "FROM (SELECT * FROM FireRegions ORDER BY RegionID)"),
              "53:6:Southern;1001:6:AL Alabama;1002:6:AK Alaska;2503:1:My district;"
              "3001:1:My region");
    EXPECT_EQ(Text(*user, "SELECT group_concat(UnitID || ':' || RegionID || ':' || Name, ';') FROM "
                          "(SELECT * FROM FireUnits ORDER BY UnitID)"),
              "1101:53:AL Alabama;101001:1001:1 Autauga;101003:1001:3 Baldwin;"
              "202503:1001:My county office;203001:3001:My unit");
    EXPECT_EQ(Text(*user,
                   "SELECT group_concat(SubunitID || ':' || UnitID || ':' || Name, ';') FROM "
                   "FireSubunits"),
              "700:101001:North");
    EXPECT_EQ(Text(*user, "SELECT group_concat(RegionID || ',' || UnitID || ',' || SubunitID, ';') "
                          "FROM (SELECT * FROM Fire ORDER BY FireID)"),
              "1001,101001,700;2503,202503,0;3001,203001,0");
}

// Region offset 121 when the user's largest region is 120: region 50 becomes 171, 120 becomes 241.
TEST_F(MasterFixture, UserRegionAboveTheMastersRaisesTheOffset)
{
    AddRegion(*master, 60, 6, "master region 60");
    AddRegion(*user, 50, 1, "user 50");
    AddRegion(*user, 120, 1, "user 120");
    ASSERT_TRUE(CopyDOIUnitsFromMaster(*user));
    EXPECT_EQ(Text(*user,
                   "SELECT group_concat(RegionID, ',') FROM (SELECT RegionID FROM FireRegions "
                   "ORDER BY RegionID)"),
              "60,171,241");
}

// A fire that names a subunit number no subunit row holds keeps that number to itself: the
// renumbered subunits go above it, so the fire is not taken for one of theirs.
TEST_F(MasterFixture, RenumberedEntriesPassNumbersThatFiresName)
{
    AddSubunit(*user, 660, 1, "user 660");
    AddFire(*user, 1, 1, 0, 0, 660);
    AddFire(*user, 2, 1, 0, 0, 1321); // a subunit that is not there (any more)
    ASSERT_TRUE(CopyDOIUnitsFromMaster(*user));
    EXPECT_EQ(Text(*user, "SELECT SubunitID FROM FireSubunits"), "1982");
    EXPECT_EQ(Text(*user, "SELECT group_concat(SubunitID, ',') FROM (SELECT SubunitID FROM Fire "
                          "ORDER BY FireID)"),
              "1982,1321");
}

// A missing master: the message names the full path, the new tables stay empty, the hierarchy
// is untouched, and the next open does not try again.
TEST_F(MasterFixture, MissingMasterLeavesTheTablesEmptyAndSaysSo)
{
    master.reset();
    std::filesystem::remove(folder / "corvath4.cvr");
    AddRegion(*user, 50, 1, "user 50");

    EXPECT_FALSE(CopyDOIUnitsFromMaster(*user));
    EXPECT_FALSE(CopyDOICauseFromMaster(*user));
    const auto& messages = headless.services.Messages();
    ASSERT_EQ(messages.size(), 2u);
    const std::string expected =
        "Error: Master Database does not exist:\n" + (folder / "corvath4.cvr").string();
    EXPECT_EQ(messages[0].text, expected);
    EXPECT_EQ(messages[1].text, expected);
    EXPECT_TRUE(SchemaTableExists(*user, "refDOIUnits"));
    EXPECT_TRUE(SchemaTableExists(*user, "refDOICause"));
    EXPECT_EQ(Int(*user, "SELECT COUNT(*) FROM refDOIUnits"), 0);
    EXPECT_EQ(Int(*user, "SELECT COUNT(*) FROM refDOICause"), 0);
    EXPECT_EQ(Int(*user, "SELECT RegionID FROM FireRegions"), 50);

    headless.services.ClearMessages();
    EXPECT_FALSE(CopyDOIUnitsFromMaster(*user)); // the table exists: nothing is tried
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_NE(headless.services.Messages()[0].text.find("refDOIUnits"), std::string::npos);
}

TEST_F(MasterFixture, CopiesTheCauseCodes)
{
    ASSERT_TRUE(CopyDOICauseFromMaster(*user));
    EXPECT_EQ(
        Text(*user,
             "SELECT GeneralCause || ',' || SpecificCause || ',' || GeneralDescription || ',' "
             "|| SpecificDescription || ',' || Abbr FROM refDOICause"),
        "1,1,Natural,Lightning,LTNG");
}

// The renumbering is all or nothing: a database error part-way (here a user database without
// the fire association table) leaves every id as it was and drops the new table again, so the
// next open tries anew; the driver's message is shown.
TEST_F(MasterFixture, RenumberingIsAllOrNothing)
{
    AddRegion(*master, 49, 1, "master region 49");
    AddRegion(*user, 49, 1, "user region 49");
    AddRegion(*user, 50, 1, "user region 50");
    AddSubunit(*user, 700, 1300, "user subunit 700");
    AddFire(*user, 1, 1, 50, 1300, 700);
    Exec(*user, "DROP TABLE cvrFireAssociations");

    EXPECT_FALSE(CopyDOIUnitsFromMaster(*user));
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].icon, platform::Icon::Warning);
    EXPECT_FALSE(SchemaTableExists(*user, "refDOIUnits"));
    EXPECT_EQ(Text(*user, "SELECT group_concat(RegionID || ':' || Name, ';') FROM "
                          "(SELECT * FROM FireRegions ORDER BY RegionID)"),
              "49:user region 49;50:user region 50");
    EXPECT_EQ(Int(*user, "SELECT SubunitID FROM FireSubunits"), 700);
    EXPECT_EQ(Int(*user, "SELECT SubunitID FROM Fire"), 700);

    // With the table back the next attempt goes through.
    ASSERT_TRUE(CreateFireAssociationsTable(*user));
    headless.services.ClearMessages();
    EXPECT_TRUE(CopyDOIUnitsFromMaster(*user));
    EXPECT_EQ(Int(*user, "SELECT SubunitID FROM Fire"), 1401);
}

// Agency 6 not named "NASF" moves to 206 with its hierarchy; its fires and fire associations
// follow (region 12 / unit 300 / subunit 7 become 512 / 10300 / 7).
TEST_F(MasterFixture, AgencySixMovesWithItsHierarchyFiresAndAssociations)
{
    Exec(*user, "INSERT INTO FireAgency VALUES (6, 'nasf', 0)");
    Exec(*user, "INSERT INTO FireAgency VALUES (7, 'Other', 0)");
    AddRegion(*user, 12, 6, "r12");
    AddRegion(*user, 13, 7, "r13 of agency 7");
    AddUnit(*user, 300, 12, "u300");
    AddUnit(*user, 301, 13, "u301");
    AddSubunit(*user, 7, 300, "s7");
    AddFire(*user, 1, 6, 12, 300, 7);
    AddFire(*user, 2, 7, 13, 301, 0);
    AddAssoc(*user, "SIG - North", 6, 12, 300, 7);

    ASSERT_TRUE(MoveAgencySix(*user));
    EXPECT_EQ(Text(*user, "SELECT group_concat(AgencyID, ',') FROM (SELECT AgencyID FROM "
                          "FireAgency ORDER BY AgencyID)"),
              "7,206");
    EXPECT_EQ(Text(*user, "SELECT RegionID || ',' || AgencyID FROM FireRegions WHERE Name = 'r12'"),
              "512,206");
    EXPECT_EQ(Text(*user, "SELECT UnitID || ',' || RegionID FROM FireUnits WHERE Name = 'u300'"),
              "10300,512");
    EXPECT_EQ(Text(*user, "SELECT SubunitID || ',' || UnitID FROM FireSubunits WHERE Name = 's7'"),
              "7,10300");
    EXPECT_EQ(Text(*user, "SELECT AgencyID || ',' || RegionID || ',' || UnitID || ',' || SubunitID "
                          "FROM Fire WHERE FireID = 1"),
              "206,512,10300,7");
    EXPECT_EQ(Text(*user, "SELECT AgencyID || ',' || RegionID || ',' || UnitID || ',' || SubunitID "
                          "FROM cvrFireAssociations"),
              "206,512,10300,7");
    // Other agencies' rows are untouched.
    EXPECT_EQ(
        Text(*user,
             "SELECT AgencyID || ',' || RegionID || ',' || UnitID FROM Fire WHERE FireID = 2"),
        "7,13,301");
    EXPECT_EQ(Text(*user, "SELECT RegionID FROM FireUnits WHERE Name = 'u301'"), "13");
}

// A number that the database names already is never shared: agency 206 and region 512 of the
// user's own keep their fires apart from those of the moved agency, which goes above them.
TEST_F(MasterFixture, AgencySixMovesPastNumbersTheDatabaseHolds)
{
    Exec(*user, "INSERT INTO FireAgency VALUES (6, 'Local', 0), (7, 'Other', 0), (206, 'Tribal', "
                "0)");
    AddRegion(*user, 12, 6, "r12");
    AddRegion(*user, 512, 7, "r512 of agency 7");
    AddUnit(*user, 300, 12, "u300");
    AddFire(*user, 1, 6, 12, 300, 0);
    AddFire(*user, 2, 206, 512, 0, 0);
    const std::optional<AgencySixMove> plan = PlanAgencySixMove(*user);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->agency, 207);
    EXPECT_EQ(plan->regionShift, 501);
    EXPECT_EQ(plan->unitShift, 10000);

    ASSERT_TRUE(MoveAgencySix(*user));
    EXPECT_EQ(Text(*user, "SELECT group_concat(AgencyID || ':' || Name, ',') FROM (SELECT * FROM "
                          "FireAgency ORDER BY AgencyID)"),
              "7:Other,206:Tribal,207:Local");
    EXPECT_EQ(Text(*user, "SELECT group_concat(RegionID || ':' || AgencyID, ',') FROM (SELECT * "
                          "FROM FireRegions ORDER BY RegionID)"),
              "512:7,513:207");
    EXPECT_EQ(Text(*user, "SELECT group_concat(AgencyID || ',' || RegionID || ',' || UnitID, ';') "
                          "FROM (SELECT * FROM Fire ORDER BY FireID)"),
              "207,513,10300;206,512,0");
}

TEST_F(MasterFixture, AgencySixNamedNASFOrAbsentStays)
{
    AddRegion(*user, 12, 6, "r12");
    ASSERT_TRUE(MoveAgencySix(*user)); // no agency 6
    EXPECT_EQ(Int(*user, "SELECT RegionID FROM FireRegions"), 12);
    Exec(*user, "INSERT INTO FireAgency VALUES (6, 'NASF', 1)");
    ASSERT_TRUE(MoveAgencySix(*user));
    EXPECT_EQ(Int(*user, "SELECT AgencyID FROM FireAgency"), 6);
    EXPECT_EQ(Int(*user, "SELECT RegionID FROM FireRegions"), 12);
}

// The move is one transaction: an error part-way moves nothing.
TEST_F(MasterFixture, AgencySixMoveIsAllOrNothing)
{
    Exec(*user, "INSERT INTO FireAgency VALUES (6, 'Local', 0)");
    AddRegion(*user, 12, 6, "r12");
    AddUnit(*user, 300, 12, "u300");
    Exec(*user, "DROP TABLE cvrFireAssociations");
    EXPECT_FALSE(MoveAgencySix(*user));
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(Int(*user, "SELECT AgencyID FROM FireAgency"), 6);
    EXPECT_EQ(Int(*user, "SELECT RegionID FROM FireRegions"), 12);
    EXPECT_EQ(Int(*user, "SELECT UnitID FROM FireUnits"), 300);
}

// The newer agencies: appended when the user database has no unit in a region of 53 or above,
// and only the rows not present yet.
TEST_F(MasterFixture, AppendsOnlyTheNewerAgenciesNotPresent)
{
    Exec(*master, "INSERT INTO FireAgency VALUES (5, 'FWS', 1)");
    Exec(*master, "INSERT INTO FireAgency VALUES (6, 'NASF', 1)");
    Exec(*master, "INSERT INTO FireAgency VALUES (7, 'Tribal', 1)");
    AddRegion(*master, 48, 5, "old");
    AddRegion(*master, 53, 6, "Northeast-Midwest");
    AddRegion(*master, 54, 7, "Tribal region");
    AddUnit(*master, 1101, 53, "CT Connecticut");
    AddUnit(*master, 1102, 54, "T unit");
    AddUnit(*master, 1000, 48, "old unit");
    AddRegion(*master, 55, 6, "OR Oregon");
    AddUnit(*master, 1231, 55, "3 Benton");
    Exec(*user, "INSERT INTO FireAgency VALUES (6, 'NASF', 1)"); // already there
    AddRegion(*user, 53, 6, "Northeast-Midwest");
    // The user's own region 55: the master's region 55 is not added, nor its unit under it.
    Exec(*user, "INSERT INTO FireAgency VALUES (9, 'Mine', 0)");
    AddRegion(*user, 55, 9, "M1 Mine");

    ASSERT_TRUE(AppendMasterAgencies(*user));
    EXPECT_TRUE(headless.services.Messages().empty());
    EXPECT_EQ(Text(*user, "SELECT group_concat(AgencyID, ',') FROM (SELECT AgencyID FROM "
                          "FireAgency ORDER BY AgencyID)"),
              "6,7,9");
    EXPECT_EQ(Text(*user, "SELECT group_concat(RegionID, ',') FROM (SELECT RegionID FROM "
                          "FireRegions ORDER BY RegionID)"),
              "53,54,55");
    EXPECT_EQ(Text(*user, "SELECT AgencyID || ' ' || Name FROM FireRegions WHERE RegionID = 55"),
              "9 M1 Mine");
    EXPECT_EQ(
        Text(
            *user,
            "SELECT group_concat(UnitID, ',') FROM (SELECT UnitID FROM FireUnits ORDER BY UnitID)"),
        "1101,1102");

    // The next open finds a unit of region 53 and neither needs nor opens the master.
    master.reset();
    std::filesystem::remove(folder / "corvath4.cvr");
    ASSERT_TRUE(AppendMasterAgencies(*user));
    EXPECT_TRUE(headless.services.Messages().empty());
    EXPECT_EQ(Int(*user, "SELECT COUNT(*) FROM FireUnits"), 2);
}

TEST_F(MasterFixture, AppendWithoutMasterEndsTheOpen)
{
    master.reset();
    std::filesystem::remove(folder / "corvath4.cvr");
    EXPECT_FALSE(AppendMasterAgencies(*user));
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "Error: Master Database does not exist:\n" + (folder / "corvath4.cvr").string());
}

// Causes: a fire without a statistical cause (none, or 0) takes its general cause; every other
// pair stays as stored, codes that differ and a missing general cause included.
TEST_F(MasterFixture, FireWithoutStatisticalCauseTakesItsGeneralCause)
{
    Exec(*user, "INSERT INTO Fire (FireID, GeneralCause, StatisticalCause) VALUES "
                "(1, 5, 2), (2, 0, 9), (3, 4, 4), (4, NULL, 3), (5, 6, NULL), (6, NULL, NULL), "
                "(7, 7, 0), (8, 0, NULL)");
    EXPECT_EQ(FiresWithoutStatisticalCause(*user), 2);
    auto working = headless.services.StartWorking("Working");
    ASSERT_TRUE(SyncFireCauses(*user, working.get()));
    EXPECT_EQ(Text(*user,
                   "SELECT group_concat(IFNULL(GeneralCause, 'n') || '/' || "
                   "IFNULL(StatisticalCause, 'n'), ' ') FROM (SELECT * FROM Fire ORDER BY FireID)"),
              "5/2 0/9 4/4 n/3 6/6 n/n 7/7 0/n");
    const auto& shown = headless.services.WorkingMessages();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Updating Fires..."), shown.end());
}
