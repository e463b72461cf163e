// The fires browser's cells, edits, sorts and range deletion on a small fixture.
#include "FiresFixture.h"

#include "db/FireSets.h"
#include "fires/FireBrowser.h"

using namespace fires_test;
using fires::CFireDataSource;

class FireBrowserTest : public FiresTest
{
protected:
    void SetUp() override
    {
        FiresTest::SetUp();
        for (int i = 1; i <= 10; ++i)
            AddFire("2001-07-" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " 12:00:00",
                    std::to_string(11 - i), std::to_string(i % 9 + 1));
        set = std::make_unique<CFireEditSet>(db.get());
        set->m_strFilter = "[RegionID] = 100";
        set->m_strSort = "[Discovery]";
        set->Open();
        source.SetFireSet(set.get());
    }
    std::unique_ptr<CFireEditSet> set;
    CFireDataSource source;
};

TEST_F(FireBrowserTest, CellsShowStoredValuesAndNames)
{
    ASSERT_EQ(10, source.Rows());
    EXPECT_EQ("Discovery", source.GetCell(-1, 0));
    EXPECT_EQ("07/01/01", source.GetCell(0, 0));
    EXPECT_EQ("10", source.GetCell(0, 1));
    EXPECT_EQ("2 Equipment Use", source.GetCell(0, 2));
    EXPECT_EQ("Test Agency", source.GetCell(0, 11));
    EXPECT_EQ("R1 Region", source.GetCell(0, 12));
    EXPECT_EQ("Unit 1", source.GetCell(0, 13));
    EXPECT_EQ("", source.GetCell(0, 14));
    EXPECT_EQ("07/10/01", source.GetCell(9, 0));
    EXPECT_EQ("07/05/01", source.GetCell(4, 0));

    // The cause shows the stored statistical cause with the name of its class: a DOI code of
    // agencies 2 to 5 is named by its class, the general cause is not shown in its place.
    Exec("UPDATE Fire SET AgencyID = 3, StatisticalCause = 6, GeneralCause = 3 WHERE FireID = "
         "(SELECT MIN(FireID) FROM Fire)");
    Exec("UPDATE Fire SET FireName = '   Leading' WHERE Discovery LIKE '2001-07-02%'");
    Exec("UPDATE Fire SET StatisticalCause = 10 WHERE Discovery LIKE '2001-07-03%'");
    source.SetFireSet(set.get());
    EXPECT_EQ("6 Equipment Use", source.GetCell(0, 2));
    EXPECT_EQ("Leading", source.GetCell(1, 3));
    EXPECT_EQ("", source.GetCell(2, 2));
}

TEST_F(FireBrowserTest, EditsWriteTheirColumnsOnly)
{
    Exec("UPDATE Fire SET GeneralCause = 3");
    EXPECT_TRUE(source.SetCell(1, 2, "4"));
    EXPECT_TRUE(source.SetCell(1, 1, "12.5"));
    EXPECT_TRUE(source.SetCell(1, 5, "45.9"));
    EXPECT_FALSE(source.SetCell(1, 11, "Other agency"));
    EXPECT_FALSE(source.SetCell(1, 0, "01/01/01"));
    EXPECT_EQ("4|3|12.5|45|7",
              Rows("SELECT StatisticalCause, GeneralCause, TotalAcres, LatDD, AgencyID FROM Fire "
                   "WHERE Discovery LIKE '2001-07-02%'"));
    EXPECT_TRUE(source.SetCell(1, 2, ""));
    EXPECT_TRUE(source.SetCell(1, 3, ""));
    EXPECT_EQ("-|3|-", Rows("SELECT IFNULL(StatisticalCause, '-'), GeneralCause, "
                            "IFNULL(FireName, '-') FROM Fire WHERE Discovery LIKE '2001-07-02%'"));
}

TEST_F(FireBrowserTest, SortAndDeleteRanges)
{
    source.Sort(1, false); // by acres: 1 .. 10
    EXPECT_EQ("1", source.GetCell(0, 1));
    EXPECT_EQ("07/10/01", source.GetCell(0, 0));
    EXPECT_EQ(CFireDataSource::SortOf(5, true), CFireDataSource::SortOf(7, true));
    EXPECT_EQ("[StatisticalCause] DESC,[Discovery]", CFireDataSource::SortOf(2, true));

    // Records 3 to 5 of this order: the fires of 3, 4 and 5 acres.
    EXPECT_TRUE(source.DeleteRange(3, 5));
    EXPECT_EQ(7, source.Rows());
    EXPECT_EQ("0", Rows("SELECT COUNT(*) FROM Fire WHERE TotalAcres IN (3, 4, 5)"));
    EXPECT_FALSE(source.DeleteRange(5, 3));
    // A last record beyond the end stops at the last row.
    EXPECT_TRUE(source.DeleteRange(1, 999));
    EXPECT_EQ(0, source.Rows());
    EXPECT_EQ("0", Rows("SELECT COUNT(*) FROM Fire"));
}
