// The template's agency hierarchy is the user's once a database has it: what the agency editor
// deletes or renames stays so over every later open, and a database of an earlier template gains
// the hierarchy at its first open only.
#include "db/CorvathDoc.h"
#include "db/TemplateLevel.h"
#include "platform/Headless.h"
#include "refdata/AgencyEditor.h"

#include "tests/refdata/refdata_fixture.h"

#include <gtest/gtest.h>

using namespace refdata;

namespace
{
class TemplateHierarchy : public reffixture::TemplateDb
{
protected:
    void SetUp() override
    {
        TemplateDb::SetUp();
        ui.services.SetProgramFolder(CORVATH_PROGRAM_DIR);
    }

    // Every agency, region, unit and subunit, one per line.
    std::string Hierarchy()
    {
        std::string out;
        CStatement st = db.Prepare(
            "SELECT 'A' || AgencyID || ' ' || Name FROM FireAgency UNION ALL SELECT 'R' || "
            "RegionID || ' ' || AgencyID || ' ' || Name FROM FireRegions UNION ALL SELECT 'U' || "
            "UnitID || ' ' || RegionID || ' ' || Name FROM FireUnits UNION ALL SELECT 'S' || "
            "SubunitID || ' ' || UnitID || ' ' || Name FROM FireSubunits ORDER BY 1");
        while (st.Step())
            out +=
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0))) + "\n";
        return out;
    }

    // Opens and closes the database as File > Open does; the fixture's connection is closed
    // meanwhile.
    void Reopen()
    {
        db.Close();
        {
            CCorvathDoc doc;
            EXPECT_TRUE(doc.OnOpenDocument(m_file));
            doc.OnCloseDocument();
        }
        db.Open(m_file);
    }

    platform::ScopedHeadless ui;
};
} // namespace

TEST_F(TemplateHierarchy, DeletedAndRenamedEntriesStayAsTheUserLeftThemOverReopens)
{
    const long oregon = Count("SELECT RegionID FROM FireRegions WHERE AgencyID = 6 AND Name = 'OR "
                              "Oregon'");
    const long washington =
        Count("SELECT RegionID FROM FireRegions WHERE AgencyID = 6 AND Name = 'WA Washington'");
    const long benton =
        Count("SELECT UnitID FROM FireUnits WHERE RegionID = " + std::to_string(oregon) +
              " AND Name = '3 Benton'");
    const long clackamas =
        Count("SELECT UnitID FROM FireUnits WHERE RegionID = " + std::to_string(oregon) +
              " AND Name = '5 Clackamas'");
    ASSERT_GT(benton, 0);
    ASSERT_GT(clackamas, 0);
    ASSERT_GT(washington, 0);

    DeleteAgencyLevel(db, AgencyLevel::Unit, benton);
    SaveLevelEntry(db, AgencyLevel::Unit, false, clackamas, oregon, "CLK", "Clackamas County");
    SaveLevelEntry(db, AgencyLevel::Region, false, washington, 6, "WSH", "Evergreen State");
    const std::string edited = Hierarchy();

    for (int open = 1; open <= 2; ++open)
    {
        SCOPED_TRACE(open);
        Reopen();
        EXPECT_EQ(Hierarchy(), edited);
        EXPECT_EQ(TemplateLevelOf(db), kTemplateLevel);
    }
    EXPECT_EQ(Count("SELECT count(*) FROM FireUnits WHERE Name LIKE '3 Benton%'"), 0);
}

// A database of an earlier template that lacks Oregon's region and counties gets them at its
// first open; the unit the user then deletes is not added again.
TEST_F(TemplateHierarchy, AnEarlierTemplatesDatabaseGainsTheHierarchyOnce)
{
    const std::string oregonUnits = "SELECT count(*) FROM FireUnits u JOIN FireRegions r ON "
                                    "r.RegionID = u.RegionID WHERE r.Name = 'OR Oregon'";
    const long counties = Count(oregonUnits);
    ASSERT_GT(counties, 30);
    Exec("DELETE FROM FireUnits WHERE RegionID IN (SELECT RegionID FROM FireRegions WHERE Name = "
         "'OR Oregon'); DELETE FROM FireRegions WHERE Name = 'OR Oregon'; PRAGMA user_version = 0");

    Reopen();
    EXPECT_EQ(Count(oregonUnits), counties);
    EXPECT_EQ(TemplateLevelOf(db), kTemplateLevel);

    DeleteAgencyLevel(db, AgencyLevel::Unit,
                      Count("SELECT u.UnitID FROM FireUnits u JOIN FireRegions r ON r.RegionID = "
                            "u.RegionID WHERE r.Name = 'OR Oregon' AND u.Name = '3 Benton'"));
    const std::string edited = Hierarchy();
    Reopen();
    EXPECT_EQ(Hierarchy(), edited);
    EXPECT_EQ(Count(oregonUnits), counties - 1);
}
