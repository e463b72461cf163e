// User-variable definitions: numbers and VarIDs of new variables, the checks of the Manage grid,
// the save with its option rows and value columns, and deletion.
#include "refdata/UserVars.h"
#include "refdata_fixture.h"

#include "db/Schema.h"

namespace
{

using refdata::UserVarRow;

class UserVars : public reffixture::TemplateDb
{
protected:
    void SetUp() override
    {
        TemplateDb::SetUp();
        ASSERT_EQ(refdata::CreateUserVarTables(db), "");
        ASSERT_TRUE(refdata::UserVarTablesExist(db));
    }
    bool HasColumn(int n)
    {
        return Count("SELECT COUNT(*) FROM pragma_table_info('cvrUserVals') WHERE name = '" +
                     std::to_string(n) + "'") == 1;
    }
};

TEST_F(UserVars, NewVariablesTakeFreeNumbersAndIdsNoRunHolds)
{
    std::vector<UserVarRow> rows;
    ASSERT_EQ(refdata::NewUserVar(db, rows), "");
    EXPECT_EQ(rows[0].userVarId, 1);
    EXPECT_EQ(rows[0].varId, 46);
    EXPECT_EQ(rows[0].name, "Name");
    EXPECT_EQ(rows[0].abbrev, "Var");
    refdata::NewUserVar(db, rows);
    refdata::NewUserVar(db, rows);
    refdata::SaveUserVars(db, rows);
    EXPECT_TRUE(HasColumn(1) && HasColumn(2) && HasColumn(3));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrClimateOptions WHERE VarID BETWEEN 46 AND 48 AND "
                    "OptionType = 4"),
              3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrSeasonBins WHERE VarID BETWEEN 46 AND 48"), 3);

    // Variable 2 (VarID 47) deleted; a saved run still refers to VarID 47. The next variable
    // reuses number 2 but takes VarID 49: neither a live variable's id nor the run's.
    Exec("INSERT INTO cvrRunClimateOptions (runID, VarID, [Stats Table], [Stats Graph], [Daily "
         "Freqs], [Period Mins], [Period Maxs], [Data Count]) VALUES (1, 47, 0, 0, 0, 0, 0, 0)");
    EXPECT_EQ(refdata::DeleteUserVar(db, 47, 2), "");
    EXPECT_FALSE(HasColumn(2));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrClimateOptions WHERE VarID = 47"), 0);
    rows = refdata::LoadUserVars(db);
    ASSERT_EQ(rows.size(), 2u);
    refdata::NewUserVar(db, rows);
    EXPECT_EQ(rows.back().userVarId, 2);
    EXPECT_EQ(rows.back().varId, 49);

    // The stored ids stay where they are at the next save (a saved run refers to them).
    refdata::SaveUserVars(db, rows);
    EXPECT_EQ(Text("SELECT group_concat(VarID || ':' || UserVarID, ',') FROM (SELECT * FROM "
                   "cvrUserVars ORDER BY rowid)"),
              "46:1,48:3,49:2");

    // With every number taken the limit message comes and nothing is added.
    rows.clear();
    for (int i = 0; i < 55; ++i)
        ASSERT_EQ(refdata::NewUserVar(db, rows), "");
    EXPECT_NE(refdata::NewUserVar(db, rows).find("exceeded the maximum"), std::string::npos);
    EXPECT_EQ(rows.size(), 55u);
}

TEST_F(UserVars, ChecksNameTheFirstBadRecord)
{
    const UserVarRow good{"MaxTemp", "MT", "0", "1.0", 46, 1};
    const struct
    {
        UserVarRow row;
        const char* message;
    } cases[] = {
        {{"  ", "MT", "0", "1", 47, 2}, "Error: Record 2 Encountered a blank Full Name."},
        {{"Max Temp", "MT", "0", "1", 47, 2},
         "Error: Record 2 Variable Full Name 'Max Temp' contains an invalid character.\nOnly "
         "letters and numbers allowed"},
        {{"Temp ", "", "0", "1", 47, 2}, "Error: Record 2 Encountered a blank Abbreviation."},
        {{"Temp", "T-1", "0", "1", 47, 2},
         "Error: Record 2 Variable Abbreviation 'T-1' contains an invalid character.\nOnly "
         "letters and numbers allowed"},
        {{"Temp", "TOOLONG", "0", "1", 47, 2},
         "Error: Record 2 Variable Abbreviation 'TOOLONG' is longer than 5 characters."},
        {{"Temp", "T", "-1", "1", 47, 2},
         "Error. Record 2 Decimals field must be greater than or equal to zero."},
        // A fraction is asked for as a whole number; a text that is no number is named as one.
        {{"Temp", "T", "1.5", "1", 47, 2},
         "Error. Record 2 Decimals field must be a whole number from 0 to 2147483647."},
        {{"Temp", "T", "-0.5", "1", 47, 2},
         "Error. Record 2 Decimals field must be a whole number from 0 to 2147483647."},
        {{"Temp", "T", "two", "1", 47, 2},
         "Error. Record 2 Decimals field: \"two\" is not a number; it must be a whole number "
         "from 0 to 2147483647."},
        {{"Temp", "T", "1,000", "1", 47, 2},
         "Error. Record 2 Decimals field: \"1,000\" is not a number; it must be a whole number "
         "from 0 to 2147483647."},
        {{"Temp", "T", "99999999999", "1", 47, 2},
         "Error. Record 2 Decimals field must be a whole number from 0 to 2147483647."},
        {{"Temp", "T", "2147483647", "1", 47, 2}, ""},
        {{"Temp", "T", "2.0", "1", 47, 2}, ""},
        {{"Temp", "T", "0", "0", 47, 2},
         "Error. Record 2 Analysis Bin Size field must be greater than zero."},
        {{"Temp", "T", "0", "", 47, 2},
         "Error. Record 2 Analysis Bin Size field must be greater than zero."},
        {{"Temp", "T", "0", "-5", 47, 2},
         "Error. Record 2 Analysis Bin Size field must be greater than zero."},
        // Text that is no number is named as one, never refused as "greater than zero".
        {{"Temp", "T", "0", "abc", 47, 2},
         "Error. Record 2 Analysis Bin Size field: \"abc\" is not a number; it must be greater "
         "than zero."},
        {{"Temp", "T", "0", "2,5", 47, 2},
         "Error. Record 2 Analysis Bin Size field: \"2,5\" is not a number; it must be greater "
         "than zero."},
        {{"Temp", "T", "0", "1,000", 47, 2},
         "Error. Record 2 Analysis Bin Size field: \"1,000\" is not a number; it must be greater "
         "than zero."},
        {{"Temp", "T", "0", "99999", 47, 2}, ""},
        {{"Temp ", "T", "2", "0.5", 47, 2}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refdata::CheckUserVars({good, c.row}), c.message) << c.row.name;
}

TEST_F(UserVars, SavingTwiceChangesNothingAndAnEmptyGridClearsDefinitions)
{
    std::vector<UserVarRow> rows;
    refdata::NewUserVar(db, rows);
    rows[0].binSize = "2.5";
    refdata::SaveUserVars(db, rows);
    const long columns = Count("SELECT COUNT(*) FROM pragma_table_info('cvrUserVals')");
    refdata::SaveUserVars(db, refdata::LoadUserVars(db));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pragma_table_info('cvrUserVals')"), columns);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrUserVars"), 1);
    EXPECT_EQ(refdata::LoadUserVars(db)[0].binSize, "2.50");

    refdata::SaveUserVars(db, {});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrUserVars"), 0);
    EXPECT_TRUE(HasColumn(1));
}

} // namespace

// The browser's store takes a value of at most nine digits before the point, whichever road the
// text comes by (the grid's cell or the data source itself); a longer number, an overflow to
// infinity and a text that is no number are refused by the variable's name and leave the stored
// value as it was. A blank stores no value.
TEST_F(UserVars, BrowserStoresNoValueBeyondNineDigitsBeforeThePoint)
{
    std::vector<UserVarRow> rows;
    ASSERT_EQ(refdata::NewUserVar(db, rows), "");
    rows[0].name = "Ignition";
    refdata::SaveUserVars(db, rows);
    Exec("INSERT INTO cvrUserVals (StationID, ObsDate, [1]) VALUES ('100001', "
         "'1999-07-04 00:00:00', 3)");
    refdata::CUserVarsDataSource source;
    source.Attach(&db, "[StationID] = '100001'");
    ASSERT_EQ(source.Rows(), 1);
    ASSERT_EQ(source.Heading(2), "Ignition");
    const struct
    {
        const char* typed;
        const char* stored; // as the table holds it afterwards
        const char* refusal; // the message begins so; empty when the value is stored
    } kCases[] = {
        {"123456789.5", "123456789.5", ""},
        {"-999999999.99", "-999999999.99", ""},
        {"999999999.999", "999999999.999", ""},
        {" 12.5 ", "12.5", ""},
        {"1000000000", "12.5",
         "Error: Ignition 1000000000 has more than 9 digits before the point."},
        {"99999999999", "12.5",
         "Error: Ignition 99999999999 has more than 9 digits before the point."},
        {"-1234567890.5", "12.5",
         "Error: Ignition -1234567890.5 has more than 9 digits before the point."},
        {"1e308", "12.5", "Error: Ignition 1e308 has more than 9 digits"},
        {"1e999", "12.5", "Error: Ignition 1e999 has more than 9 digits"},
        {"12abc", "12.5", "Error: \"12abc\" is not a number for Ignition."},
        {"", "<null>", ""},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.typed);
        const std::string checked = source.CheckCell(2, c.typed);
        EXPECT_EQ(checked.rfind(c.refusal, 0), 0u) << checked;
        const std::string message = source.SetCell(0, 2, c.typed);
        if (*c.refusal)
            EXPECT_EQ(message.rfind(c.refusal, 0), 0u) << message;
        else
            EXPECT_EQ(message, "");
        EXPECT_EQ(Text("SELECT [1] FROM cvrUserVals"), c.stored);
    }
}
