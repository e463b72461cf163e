// The statistical (ORVA) and DOI cause-code tables: next free codes, fixed and user rows, cell
// edits, New and Delete, and the reader's look-up.
#include "FiresFixture.h"

#include "db/RefSets.h"
#include "fires/CauseCodes.h"

using namespace fires_test;
using fires::CauseCodeTable;

class CauseCodesTest : public FiresTest
{
};

TEST_F(CauseCodesTest, OrvaTableNewEditDelete)
{
    EXPECT_EQ(10, fires::NextFreeStatisticalCause(db.get()));
    fires::CStatCauseSet set(db.get());
    set.Open();
    CauseCodeTable table(CauseCodeTable::Kind::Orva, &set);
    ASSERT_EQ(9, table.Rows());
    EXPECT_EQ("Cause", table.GetCell(-1, 0));
    EXPECT_EQ("1", table.GetCell(0, 0));
    // The first nine rows are fixed whatever codes they hold.
    EXPECT_FALSE(table.IsUserRow(8));
    EXPECT_FALSE(table.SetCell(0, 1, "XX"));
    EXPECT_FALSE(table.DeleteRow(3));

    const int row = table.AddNew();
    EXPECT_EQ(9, row);
    EXPECT_EQ("10", table.GetCell(row, 0));
    EXPECT_TRUE(table.IsUserRow(row));
    EXPECT_TRUE(table.SetCell(row, 1, "USR"));
    EXPECT_TRUE(table.SetCell(row, 3, "A cause of my own"));
    EXPECT_TRUE(table.SetCell(row, 2, ""));
    EXPECT_FALSE(table.SetCell(row, 0, "77")); // the code column is read-only
    EXPECT_EQ("10|USR|-|A cause of my own",
              Rows("SELECT StatisticalCause, Abbr, IFNULL(Descr, '-'), Description FROM "
                   "refFStatisticalCause WHERE StatisticalCause = 10"));
    EXPECT_EQ("Delete Statistical Cause Code 10 (\"USR\")?", table.DeleteQuestion(row));
    EXPECT_TRUE(table.DeleteRow(row));
    EXPECT_EQ(9, table.Rows());
    EXPECT_EQ(10, fires::NextFreeStatisticalCause(db.get()));

    // Codes 1 to 9 and 11 leave 10 free.
    Exec("INSERT INTO refFStatisticalCause (StatisticalCause) VALUES (11)");
    EXPECT_EQ(10, fires::NextFreeStatisticalCause(db.get()));
}

TEST_F(CauseCodesTest, EmptyOrvaTableAndLookup)
{
    fires::CStatCauseLookup lookup(db.get());
    EXPECT_TRUE(lookup.IsDefined(9));
    EXPECT_FALSE(lookup.IsDefined(10));
    Exec("DELETE FROM refFStatisticalCause");
    EXPECT_FALSE(lookup.IsDefined(1));
    EXPECT_EQ(1, fires::NextFreeStatisticalCause(db.get()));
    fires::CStatCauseSet set(db.get());
    set.Open();
    CauseCodeTable table(CauseCodeTable::Kind::Orva, &set);
    EXPECT_EQ(0, table.Rows());
    EXPECT_FALSE(table.DeleteRow(0));
    EXPECT_EQ(0, table.AddNew());
    EXPECT_EQ("1", table.GetCell(0, 0));
}

TEST_F(CauseCodesTest, DoiUserCodes)
{
    Exec("DELETE FROM refDOICause");
    Exec("INSERT INTO refDOICause VALUES (1, 1, 'Natural', 'Lightning', 'LTNG')");
    CDOICauseSet set(db.get());
    set.m_strSort = "[GeneralCause],[SpecificCause]";
    set.Open();
    CauseCodeTable table(CauseCodeTable::Kind::Doi, &set);
    EXPECT_FALSE(table.IsUserRow(0));
    const int first = table.AddNew();
    const int second = table.AddNew();
    EXPECT_EQ("10|1|USER\n10|2|USER",
              Rows("SELECT GeneralCause, SpecificCause, Abbr FROM refDOICause WHERE "
                   "GeneralCause = 10 ORDER BY SpecificCause"));
    EXPECT_TRUE(table.IsUserRow(first));
    // Letters in the Specific column store 0; an empty description stores NULL.
    EXPECT_TRUE(table.SetCell(second, 1, "abc"));
    EXPECT_TRUE(table.SetCell(second, 3, "Fireworks"));
    EXPECT_TRUE(table.SetCell(second, 3, ""));
    EXPECT_EQ("10|0|-", Rows("SELECT GeneralCause, SpecificCause, IFNULL(SpecificDescription, "
                             "'-') FROM refDOICause WHERE SpecificCause = 0"));
    EXPECT_EQ("Delete DOI Cause Code \"USER\"?", table.DeleteQuestion(first));
    EXPECT_EQ(4, table.MaxLength(4));
}
