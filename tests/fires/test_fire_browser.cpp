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
    EXPECT_EQ("", source.SetCell(1, 2, "4"));
    EXPECT_EQ("", source.SetCell(1, 1, "12.5"));
    EXPECT_EQ("", source.SetCell(1, 5, "45"));
    EXPECT_NE("", source.SetCell(1, 11, "Other agency"));
    EXPECT_NE("", source.SetCell(1, 0, "01/01/01"));
    EXPECT_EQ("4|3|12.5|45|7",
              Rows("SELECT StatisticalCause, GeneralCause, TotalAcres, LatDD, AgencyID FROM Fire "
                   "WHERE Discovery LIKE '2001-07-02%'"));
    EXPECT_EQ("", source.SetCell(1, 2, ""));
    EXPECT_EQ("", source.SetCell(1, 3, ""));
    EXPECT_EQ("-|3|-", Rows("SELECT IFNULL(StatisticalCause, '-'), GeneralCause, "
                            "IFNULL(FireName, '-') FROM Fire WHERE Discovery LIKE '2001-07-02%'"));
}

// What each edited column refuses, with a message naming it and nothing stored: text that is no
// number (never its leading digits, never 0), a number past the column's bounds as typed, a cause
// that is no code of the statistical cause table, a text longer than its column.
TEST_F(FireBrowserTest, EditsRefuseWhatTheColumnCannotHold)
{
    const std::string stored = Rows("SELECT * FROM Fire ORDER BY FireID");
    const struct
    {
        int col;
        const char* text;
        const char* named;
    } cases[] = {
        {2, "7 arson", "Cause: \"7 arson\" is not a number"},
        {2, "abc", "Cause: \"abc\" is not a number"},
        {2, "12abc", "Cause: \"12abc\" is not a number"},
        {2, "10", "Cause 10 is not a statistical cause code"},
        {2, "0", "Cause 0 is not a statistical cause code"},
        {2, "1e400", "Cause 1e400 is not a statistical cause code"},
        {1, "0x10", "Acres: \"0x10\" is not a number. Enter a number from 0 to 99999999.9 acres."},
        {1, "NaN", "Acres: \"NaN\" is not a number"},
        {1, "-0.5", "Acres: -0.5 is outside 0 to 99999999.9 acres"},
        {1, "100000000", "Acres: 100000000 is outside"},
        {5, "91", "Lat. (Deg): 91 is outside -90 to 90 degrees"},
        {6, "12abc", "Lat. (min): \"12abc\" is not a number"},
        {7, "60", "Lat. (sec): 60 is outside -59 to 59"},
        {8, "-361", "Lon. (Deg): -361 is outside -360 to 360 degrees"},
        {9, "60", "Lon. (min): 60 is outside -59 to 59"},
        {10, "-60", "Lon. (sec): -60 is outside -59 to 59"},
        {10, "58.7", "Lon. (sec): 58.7 is not a whole number. Enter a whole number from -59 to 59"},
        {2, "7.5", "Cause: 7.5 is not a whole number"},
        {3, "A name of twenty-six chars", "Fire Name holds at most 25 characters"},
        {4, "F\x01", "Fire Num holds a control character (0x01)"},
        {3, "Bad\x7fname", "Fire Name holds a control character (0x7F)"},
        // A tab is a control byte in a key or a name, as the readers refuse it.
        {3, "Big\tCreek", "Fire Name holds a control character (TAB)"},
        {4, "2019\t0001", "Fire Num holds a control character (TAB)"},
        // Twenty-six letters are too many whatever bytes they take.
        {3,
         "\xC3\x91"
         "nnnnnnnnnnnnnnnnnnnnnnnnn",
         "Fire Name holds at most 25 characters"},
    };
    for (const auto& c : cases)
    {
        EXPECT_NE(std::string::npos, source.CheckCell(c.col, c.text).find(c.named))
            << c.col << " " << c.text << ": " << source.CheckCell(c.col, c.text);
        EXPECT_NE("", source.SetCell(1, c.col, c.text)) << c.col << " " << c.text;
    }
    EXPECT_EQ(stored, Rows("SELECT * FROM Fire ORDER BY FireID"));

    // At the bounds, and blanks around a number, are taken; a cause the user added is one.
    Exec("INSERT INTO refFStatisticalCause (StatisticalCause, Abbr) VALUES (12, 'FW')");
    EXPECT_EQ("", source.SetCell(1, 2, " 12 "));
    EXPECT_EQ("", source.SetCell(1, 1, "99999999.9"));
    EXPECT_EQ("", source.SetCell(1, 5, "-90"));
    EXPECT_EQ("", source.SetCell(1, 10, "58"));
    EXPECT_EQ("12|99999999.9|-90|58",
              Rows("SELECT StatisticalCause, TotalAcres, LatDD, LonSS FROM Fire WHERE Discovery "
                   "LIKE '2001-07-02%'"));

    // Twenty-five letters fit the name, counted as characters (the first takes two bytes).
    EXPECT_EQ("", source.SetCell(1, 3,
                                 "\xC3\x91"
                                 "nnnnnnnnnnnnnnnnnnnnnnnn"));

    // A fire number is kept whole, however long (it used to be refused past 12 characters).
    EXPECT_EQ("", source.SetCell(1, 4, "2019-ORBLM-000123"));
    EXPECT_EQ("2019-ORBLM-000123", source.GetCell(1, 4));
    EXPECT_EQ("2019-ORBLM-000123",
              Rows("SELECT FireNumber FROM Fire WHERE Discovery LIKE '2001-07-02%'"));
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
