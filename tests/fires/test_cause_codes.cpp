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
    EXPECT_NE("", table.SetCell(0, 1, "XX"));
    EXPECT_FALSE(table.DeleteRow(3));

    const int row = table.AddNew();
    EXPECT_EQ(9, row);
    EXPECT_EQ("10", table.GetCell(row, 0));
    EXPECT_TRUE(table.IsUserRow(row));
    EXPECT_EQ("", table.SetCell(row, 1, "USR"));
    EXPECT_EQ("", table.SetCell(row, 3, "A cause of my own"));
    EXPECT_EQ("", table.SetCell(row, 2, ""));
    EXPECT_NE("", table.SetCell(row, 0, "77")); // the code column is read-only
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
    // A number typed into the Specific column is stored; an empty description stores NULL.
    EXPECT_EQ("", table.SetCell(second, 1, " 7 "));
    EXPECT_EQ("", table.SetCell(second, 3, "Fireworks"));
    EXPECT_EQ("", table.SetCell(second, 3, ""));
    EXPECT_EQ("10|7|-", Rows("SELECT GeneralCause, SpecificCause, IFNULL(SpecificDescription, "
                             "'-') FROM refDOICause WHERE SpecificCause = 7"));
    // The number the check took is the number stored: never 0 for an exponent or a point.
    EXPECT_EQ("", table.SetCell(first, 1, "1e1"));
    EXPECT_EQ("", table.SetCell(second, 1, "8."));
    EXPECT_EQ("8\n10", Rows("SELECT SpecificCause FROM refDOICause WHERE GeneralCause = 10 "
                            "ORDER BY SpecificCause"));
    EXPECT_EQ("Delete DOI Cause Code \"USER\"?", table.DeleteQuestion(first));
    EXPECT_EQ(4, table.MaxLength(4));
}

// What a user code's cells refuse, each with a message naming the column and nothing stored:
// text that is no number (never read as 0 or as its leading digits) and numbers outside the
// codes in the Specific column, texts longer than their columns or holding a control byte.
TEST_F(CauseCodesTest, UserCodeCellsRefuseWhatTheirColumnsCannotHold)
{
    CDOICauseSet doi(db.get());
    doi.m_strSort = "[GeneralCause],[SpecificCause]";
    doi.Open();
    CauseCodeTable doiTable(CauseCodeTable::Kind::Doi, &doi);
    const int doiRow = doiTable.AddNew();
    fires::CStatCauseSet orva(db.get());
    orva.Open();
    CauseCodeTable orvaTable(CauseCodeTable::Kind::Orva, &orva);
    const int orvaRow = orvaTable.AddNew();
    const std::string stored =
        Rows("SELECT * FROM refDOICause") + "\n" + Rows("SELECT * FROM refFStatisticalCause");

    const struct
    {
        CauseCodeTable* table;
        int row;
        int col;
        std::string text;
        const char* named;
    } cases[] = {
        {&doiTable, doiRow, 1, "abc",
         "Specific: \"abc\" is not a number. Enter a whole number from 1 to 2147483647."},
        {&doiTable, doiRow, 1, "7.9", "Specific: 7.9 is not a whole number"},
        {&doiTable, doiRow, 1, "12abc", "Specific: \"12abc\" is not a number"},
        {&doiTable, doiRow, 1, "0x10", "Specific: \"0x10\" is not a number"},
        {&doiTable, doiRow, 1, "NaN", "Specific: \"NaN\" is not a number"},
        {&doiTable, doiRow, 1, "0", "Specific: 0 is outside 1 to 2147483647"},
        {&doiTable, doiRow, 1, "-3", "Specific: -3 is outside"},
        {&doiTable, doiRow, 1, "2147483648", "Specific: 2147483648 is outside"},
        {&doiTable, doiRow, 1, "1e400", "Specific: 1e400 is outside"},
        {&doiTable, doiRow, 4, "USERS", "Abbr holds at most 4 characters"},
        {&doiTable, doiRow, 2, std::string(16, 'g'), "General Description holds at most 15"},
        {&orvaTable, orvaRow, 1, "AB\tC\x01", "Abbr holds a control character (TAB)"},
        {&orvaTable, orvaRow, 1, "ABC\x01", "Abbr holds a control character (0x01)"},
        {&orvaTable, orvaRow, 3, std::string(36, 'd'), "Description holds at most 35"},
    };
    for (const auto& c : cases)
    {
        const std::string message = c.table->SetCell(c.row, c.col, c.text);
        EXPECT_NE(std::string::npos, message.find(c.named)) << c.text << ": " << message;
    }
    EXPECT_EQ(stored, Rows("SELECT * FROM refDOICause") + "\n" +
                          Rows("SELECT * FROM refFStatisticalCause"));
    // Four characters fit the abbreviation, counted as characters ("Bränd" is five).
    EXPECT_EQ("", orvaTable.SetCell(orvaRow, 1, "Brä"));
    EXPECT_NE("", orvaTable.SetCell(orvaRow, 1, "Bränd"));
}
