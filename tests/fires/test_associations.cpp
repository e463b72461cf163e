// The associations page model (lists, selections, saved rows), the selections text and the
// filter of View Fires.
#include "FiresFixture.h"

#include "db/WorkingSet.h"
#include "fires/FireAssociations.h"

using namespace fires_test;
using fires::AssociationPage;

class AssociationsTest : public FiresTest
{
protected:
    std::string Stored(const std::string& key = "045421")
    {
        return Rows("SELECT AgencyID, RegionID, IFNULL(UnitID, '-'), IFNULL(SubunitID, '-') FROM "
                    "cvrFireAssociations WHERE [SIG/Station] = '" +
                    key + "' ORDER BY RegionID, UnitID, SubunitID");
    }
    static std::vector<std::string> Texts(const std::vector<fires::ListEntry>& list)
    {
        std::vector<std::string> out;
        for (const auto& e : list)
            out.push_back(e.text + (e.selected ? "*" : ""));
        return out;
    }
};

// A stored row for unit "Unit 1" selects that unit only, not "Unit 10" (items are matched by
// id, not by the beginning of their names).
TEST_F(AssociationsTest, StoredUnitSelectsExactlyItsItem)
{
    Associate("045421", 100, "101");
    AssociationPage page(*db, "045421", 7, "Test Agency");
    page.Load();
    EXPECT_EQ((std::vector<std::string>{"R1 Region*", "R2 Other"}), Texts(page.Regions()));
    EXPECT_EQ((std::vector<std::string>{"Unit 1*", "Unit 10"}), Texts(page.Units()));
    EXPECT_EQ((std::vector<std::string>{"Sub A", "Sub B"}), Texts(page.Subunits()));
    page.Save();
    EXPECT_EQ("7|100|101|-", Stored());
}

TEST_F(AssociationsTest, SelectionsBecomeRows)
{
    // A region row alone lists the region's units, none selected, and is written back unchanged.
    Associate("045421", 100);
    AssociationPage page(*db, "045421", 7, "Test Agency");
    page.Load();
    EXPECT_EQ((std::vector<std::string>{"Unit 1", "Unit 10"}), Texts(page.Units()));
    page.Save();
    EXPECT_EQ("7|100|-|-", Stored());

    // A unit with two of its subunits: two rows, none for the unit alone.
    page.SetUnitSelected(101, true);
    page.SetSubunitSelected(1001, true);
    page.SetSubunitSelected(1002, true);
    page.Save();
    EXPECT_EQ("7|100|101|1001\n7|100|101|1002", Stored());
    // Both subunits deselected: one row for the unit.
    page.SetSubunitSelected(1001, false);
    page.SetSubunitSelected(1002, false);
    page.Save();
    EXPECT_EQ("7|100|101|-", Stored());

    // Deselecting the region takes its units and their subunits off the lists; no row is left.
    page.SetRegionSelected(100, false);
    EXPECT_TRUE(page.Units().empty());
    EXPECT_TRUE(page.Subunits().empty());
    page.Save();
    EXPECT_EQ("", Stored());
}

// Rows of other agencies, other keys and pages never loaded stay as they were; rows naming
// units that no longer exist are dropped by the next save.
TEST_F(AssociationsTest, SaveKeepsOtherRowsAndDropsVanishedUnits)
{
    Associate("045421", 100, "999");
    Associate("######", 200);
    Exec("INSERT INTO cvrFireAssociations ([SIG/Station], AgencyID, RegionID) VALUES ('045421', "
         "1, 5)");
    AssociationPage unloaded(*db, "045421", 7, "Test Agency");
    unloaded.Save();
    EXPECT_EQ("1|5|-|-\n7|100|999|-", Stored());

    AssociationPage page(*db, "045421", 7, "Test Agency");
    page.Load();
    EXPECT_EQ((std::vector<std::string>{"Unit 1", "Unit 10"}), Texts(page.Units()));
    page.Save();
    EXPECT_EQ("1|5|-|-\n7|100|-|-", Stored());
    EXPECT_EQ("7|200|-|-", Stored("######"));
}

TEST_F(AssociationsTest, WfmiCodeFollowsUnitAndItsSubunits)
{
    Exec("INSERT INTO refDOIUnits (UnitID, RegionID, AgencyID, SubunitID, WFMIcode) VALUES (101, "
         "100, 7, 0, 'ORX')");
    Associate("045421", 100, "101");
    AssociationPage page(*db, "045421", 7, "Test Agency");
    page.Load();
    EXPECT_EQ((std::vector<std::string>{"Unit 1 (ORX)*", "Unit 10"}), Texts(page.Units()));
    EXPECT_EQ((std::vector<std::string>{"Sub A (ORX)", "Sub B (ORX)"}), Texts(page.Subunits()));
}

TEST_F(AssociationsTest, SelectionsTextAndFiresFilter)
{
    EXPECT_EQ("", fires::AssociationSelectionsText(*db, "045421"));
    EXPECT_EQ("", fires::AssociatedFiresFilter(*db, "045421", nullptr, 1990, 2000));
    Associate("045421", 100, "101", "1001");
    Associate("045421", 200);
    EXPECT_EQ("Fire Associations for station 045421:\n\n\tTest Agency, R1 Region, Unit 1, Sub "
              "A\n\tTest Agency, R2 Other\n",
              fires::AssociationSelectionsText(*db, "045421"));
    Associate("######", 200);
    EXPECT_EQ("Fire Associations for ######:\n\n\tTest Agency, R2 Other\n",
              fires::AssociationSelectionsText(*db, "######"));
    EXPECT_EQ("([SubunitID] = 1001 or [RegionID] = 200) and ((Year([Discovery]) >= 2005 and "
              "Year([Discovery]) <= 1999))",
              fires::AssociatedFiresFilter(*db, "045421", nullptr, 2005, 1999));
    EXPECT_EQ("North", fires::AssociationKeyOf("SIG - North"));
    EXPECT_EQ("045421", fires::AssociationKeyOf("045421"));
}
