// The agency hierarchy: ids never given twice, the editors' checks, the code and name of a
// region, and the delete of a level with what lies below it and what refers to it.
#include "refdata/AgencyEditor.h"

#include "tests/refdata/refdata_fixture.h"

#include <gtest/gtest.h>

using namespace refdata;

namespace
{
// Checks the agency functions against a copy of the template database. A test sets up rows with
// plain SQL, calls the function under test, and reads the tables back with Count and Text, so that
// the result is not judged by the code being tested. Hierarchy builds two separate trees, agency 7
// to delete from and agency 8 to show that a delete stays within its own branch.
class AgencyEditor : public reffixture::TemplateDb
{
protected:
    // Agencies 7 and 8 with two regions each, a unit per region and a subunit per unit, a fire
    // at every level of agency 7 and one of agency 8, associations and a stored import layout.
    void Hierarchy()
    {
        // Only ids above 0 go, so a row with id 0 or less stays. With the other regions and units
        // gone, the ids inserted below are free.
        Exec("DELETE FROM FireRegions WHERE RegionID > 0");
        Exec("DELETE FROM FireUnits WHERE UnitID > 0");
        Exec("INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'CALFIRE', 0), "
             "(8, 'ODF', 0)");
        // An id starts with its parent's digits: region 71 belongs to agency 7, unit 710 to region
        // 71 and subunit 7100 to unit 710.
        Exec("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (70, 7, 'NO North'), "
             "(71, 7, 'SO South'), (80, 8, 'W West')");
        Exec("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (700, 70, 'BTU Butte'), "
             "(710, 71, 'LAC Los Angeles'), (800, 80, 'CO Coos')");
        Exec("INSERT INTO FireSubunits (SubunitID, UnitID, Name) VALUES (7000, 700, 'A One'), "
             "(7100, 710, 'B Two'), (8000, 800, 'C Three')");
        // The fires of agency 7 stop at different depths: fire 1 names a subunit, fire 2 only a
        // unit, fire 3 only a region. A delete that looked for fires by subunit alone would miss 2
        // and 3.
        Exec("INSERT INTO Fire (FireID, AgencyID, RegionID, UnitID, SubunitID) VALUES "
             "(1, 7, 70, 700, 7000), (2, 7, 71, 710, NULL), (3, 7, 71, NULL, NULL), "
             "(4, 8, 80, 800, 8000)");
        // Both agencies use the same station, so a delete has to go by agency and not by station.
        Exec("INSERT INTO cvrFireAssociations ([SIG/Station], AgencyID, RegionID, UnitID, "
             "SubunitID) VALUES ('045421', 7, 71, 710, NULL), ('045421', 8, 80, NULL, NULL)");
        Exec("INSERT INTO cvrGenericFireImports (AgencyID, DefaultRegionID, DefaultUnitID) VALUES "
             "(7, 71, 710), (8, 80, 800)");
        Exec("INSERT INTO cvrGenericFireFields (AgencyID, FieldNum, Rank) VALUES (7, 1, 1), "
             "(8, 1, 1)");
    }
};
} // namespace

TEST_F(AgencyEditor, NewIdsFollowTheLargestIdEverGiven)
{
    // Agencies 1 to 6 are permanent; 7 to 9 the user's.
    Exec("INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'A7', 0), (8, 'A8', 0), "
         "(9, 'A9', 0)");
    // Three entries, though the template has permanent agencies too: the list leaves those out.
    const auto listed = AgencyLevelEntries(db, AgencyLevel::Agency, 0);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].id, 7);
    EXPECT_EQ(NextAgencyLevelId(db, AgencyLevel::Agency), 10);
    SaveAgency(db, true, 10, "A10");
    EXPECT_EQ(NextAgencyLevelId(db, AgencyLevel::Agency), 11);

    // Deleting the top id does not hand it out again.
    DeleteAgencyLevel(db, AgencyLevel::Agency, 10);
    // The largest id left in FireAgency is now 9, so one more than the stored maximum would be 10.
    // The answer 11 needs a record of given ids that outlives the rows.
    EXPECT_EQ(NextAgencyLevelId(db, AgencyLevel::Agency), 11);
    DeleteAgencyLevel(db, AgencyLevel::Agency, 9);
    EXPECT_EQ(NextAgencyLevelId(db, AgencyLevel::Agency), 11);

    // A region id is one more than the largest of any agency's regions, and the same holds
    // after the top region is deleted.
    const long regions = NextAgencyLevelId(db, AgencyLevel::Region);
    EXPECT_EQ(regions, Count("SELECT MAX(RegionID) FROM FireRegions") + 1);
    SaveLevelEntry(db, AgencyLevel::Region, true, regions, 7, "NW", "North West");
    DeleteAgencyLevel(db, AgencyLevel::Region, regions);
    // The stored maximum is back at regions - 1, yet the deleted id is not offered again.
    EXPECT_EQ(NextAgencyLevelId(db, AgencyLevel::Region), regions + 1);
}

TEST_F(AgencyEditor, AgencyNameChecks)
{
    Exec("INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'CALFIRE', 0)");
    // The flag says whether the agency is new, and the id is the one being edited. Messages for an
    // agency name end in a line break, unlike those of CheckCodeName.
    EXPECT_EQ(CheckAgencyName(db, "   ", true, 8), "ERROR: Agency Name can not be blank!\n");
    EXPECT_EQ(CheckAgencyName(db, "USFS", true, 8), "ERROR: Agency Name 'USFS' already exists!\n");
    // The name is trimmed before it is compared, and the message shows the trimmed form.
    EXPECT_EQ(CheckAgencyName(db, " CALFIRE ", true, 8),
              "ERROR: Agency Name 'CALFIRE' already exists!\n");
    // An edit may keep its own name: row 7 does not count as a duplicate of itself. The next check
    // shows that another agency's name is still refused.
    EXPECT_EQ(CheckAgencyName(db, "CALFIRE", false, 7), "");
    EXPECT_EQ(CheckAgencyName(db, "USFS", false, 7), "ERROR: Agency Name 'USFS' already exists!\n");
    // An apostrophe is allowed, so the queries must not paste the name into SQL unescaped. The
    // save below proves the same for writing.
    EXPECT_EQ(CheckAgencyName(db, "O'Neil", true, 8), "");
    EXPECT_EQ(CheckAgencyName(db, "CAL\tFIRE", true, 8),
              "ERROR: Agency Name holds a control character (TAB).\n");
    // Saving trims too, and a new agency is stored with Permanent 0.
    SaveAgency(db, true, 8, "  O'Neil ");
    EXPECT_EQ(Text("SELECT Name || ':' || Permanent FROM FireAgency WHERE AgencyID = 8"),
              "O'Neil:0");
}

TEST_F(AgencyEditor, CodeAndNameShareOneColumn)
{
    EXPECT_EQ(CheckCodeName("  ", "North"), "ERROR: The code field can not be blank!");
    // With both fields blank only the code is reported, as it is checked first.
    EXPECT_EQ(CheckCodeName("", ""), "ERROR: The code field can not be blank!");
    EXPECT_EQ(CheckCodeName("NW", " "), "ERROR: The name field can not be blank!");
    EXPECT_EQ(CheckCodeName("NW", "North West"), "");
    EXPECT_EQ(CheckCodeName("N\tW", "North West"), "ERROR: Code holds a control character (TAB).");
    // The hex escape ends at 01 because W is not a hex digit; a letter from A to F there would
    // become part of it.
    EXPECT_EQ(CheckCodeName("NW", "North\x01West"),
              "ERROR: Name holds a control character (0x01).");

    SaveLevelEntry(db, AgencyLevel::Region, true, 900, 7, " NW ", "North West");
    EXPECT_EQ(Text("SELECT Name FROM FireRegions WHERE RegionID = 900"), "NW North West");
    struct Case
    {
        const char* stored;
        const char* code;
        const char* name;
    };
    // The split is at the first space. "N W Inner" therefore gives code "N" and name "W Inner",
    // and text without a space is all code with an empty name.
    for (const Case& c : {Case{"NW North West", "NW", "North West"}, Case{"NW", "NW", ""},
                          Case{"N W Inner", "N", "W Inner"}})
    {
        std::string code, name;
        SplitCodeName(c.stored, code, name);
        EXPECT_EQ(code, c.code) << c.stored;
        EXPECT_EQ(name, c.name) << c.stored;
    }
    // With the flag false the existing row 900 is rewritten.
    SaveLevelEntry(db, AgencyLevel::Region, false, 900, 7, "NE", "North East");
    EXPECT_EQ(Text("SELECT Name FROM FireRegions WHERE RegionID = 900"), "NE North East");
}

TEST_F(AgencyEditor, DeletingAnAgencyRemovesItsHierarchyAndWhatRefersToIt)
{
    Hierarchy();
    const AgencyDependents d = DependentsOf(db, AgencyLevel::Agency, 7);
    EXPECT_EQ(d.regions, 2);
    EXPECT_EQ(d.units, 2);
    EXPECT_EQ(d.subunits, 2);
    EXPECT_EQ(d.fires, 3);
    EXPECT_EQ(d.associations, 1);
    // Two settings: one row in cvrGenericFireImports and one in cvrGenericFireFields.
    EXPECT_EQ(d.layouts, 2);
    // Each count picks its own singular or plural, as in "3 fire records" but "1 fire
    // association".
    EXPECT_EQ(DeleteLevelQuestion(AgencyLevel::Agency, "CALFIRE", d),
              "Delete agency 'CALFIRE' and all of its regions,\nunits, and subunits?\n\nThis also "
              "deletes 3 fire records, 1 fire association and 2 stored import settings filed "
              "under it.");

    DeleteAgencyLevel(db, AgencyLevel::Agency, 7);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FireAgency WHERE AgencyID = 7"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FireRegions WHERE AgencyID = 7"), 0);
    // Units and subunits are inserted with their direct parent only, so they are looked up by id
    // here.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FireUnits WHERE UnitID IN (700, 710)"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FireSubunits WHERE SubunitID IN (7000, 7100)"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Fire WHERE AgencyID = 7"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrFireAssociations WHERE AgencyID = 7"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrGenericFireImports WHERE AgencyID = 7"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrGenericFireFields WHERE AgencyID = 7"), 0);
    // Agency 8 keeps everything.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FireSubunits WHERE SubunitID = 8000"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Fire WHERE AgencyID = 8"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrFireAssociations"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrGenericFireImports"), 1);
    // A new agency does not take 7's or 8's place.
    EXPECT_EQ(NextAgencyLevelId(db, AgencyLevel::Agency), 9);
    // Hierarchy does not clear FireSubunits, so only a lower bound is checked.
    EXPECT_GT(NextAgencyLevelId(db, AgencyLevel::Subunit), 8000);
}

TEST_F(AgencyEditor, DeletingALowerLevelKeepsItsParents)
{
    Hierarchy();
    const AgencyDependents d = DependentsOf(db, AgencyLevel::Region, 71);
    EXPECT_EQ(d.units, 1);
    EXPECT_EQ(d.subunits, 1);
    // Fires 2 and 3 are in region 71; fire 1 is in region 70 and is the one that remains after the
    // delete.
    EXPECT_EQ(d.fires, 2);
    EXPECT_EQ(d.associations, 1);
    DeleteAgencyLevel(db, AgencyLevel::Region, 71);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FireRegions WHERE AgencyID = 7"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FireUnits WHERE UnitID = 710"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FireSubunits WHERE SubunitID = 7100"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Fire WHERE AgencyID = 7"), 1);
    // The layout stays, without the defaults that are gone.
    EXPECT_EQ(Text("SELECT DefaultRegionID FROM cvrGenericFireImports WHERE AgencyID = 7"),
              "<null>");
    // Default unit 710 lies in region 71, so it is cleared together with the default region.
    EXPECT_EQ(Text("SELECT DefaultUnitID FROM cvrGenericFireImports WHERE AgencyID = 7"), "<null>");

    // A subunit delete asks its own question and removes that row only.
    const AgencyDependents none = DependentsOf(db, AgencyLevel::Subunit, 8000);
    EXPECT_EQ(none.fires, 1);
    // With all counts at zero the question has no second paragraph about fires and settings.
    EXPECT_EQ(DeleteLevelQuestion(AgencyLevel::Subunit, "C Three", AgencyDependents{}),
              "Delete subunit 'C Three'?");
    DeleteAgencyLevel(db, AgencyLevel::Subunit, 8000);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FireSubunits WHERE UnitID = 800"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FireUnits WHERE UnitID = 800"), 1);
}

TEST_F(AgencyEditor, AFailedDeleteLeavesTheHierarchy)
{
    Hierarchy();
    // ABORT undoes only the statement that hit the trigger. Subunits, fires or units deleted by
    // earlier statements come back only if the whole delete runs in one transaction that is rolled
    // back.
    Exec("CREATE TRIGGER refuse BEFORE DELETE ON FireRegions BEGIN SELECT RAISE(ABORT, 'no'); "
         "END");
    EXPECT_THROW(DeleteAgencyLevel(db, AgencyLevel::Agency, 7), CDBException);
    // The counts are those Hierarchy put in, so no part of the delete was kept, whichever table it
    // began with.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FireSubunits WHERE SubunitID IN (7000, 7100)"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Fire WHERE AgencyID = 7"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FireAgency WHERE AgencyID = 7"), 1);
}
