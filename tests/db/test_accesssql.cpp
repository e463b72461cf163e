#include "db/AccessSql.h"
#include "db/Columns.h"
#include "db/Recordset.h"
#include "support_db.h"

#include <gtest/gtest.h>

namespace
{

class AccessSqlTest : public ::testing::Test
{
protected:
    void SetUp() override { db.Open(folder.file("dialect.cvr")); }

    struct Column
    {
        long dataType = 0;
        std::string typeName;
        long precision = 0;
    };
    bool Describe(const std::string& table, const std::string& column, Column& out)
    {
        CColumns c(&db);
        c.m_strTableNameParam = table;
        c.Open();
        for (; !c.IsEOF(); c.MoveNext())
        {
            std::string a = c.m_strColumnName, b = column;
            for (char& ch : a)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            for (char& ch : b)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (a == b)
            {
                out = {c.m_nDataType, c.m_strTypeName, c.m_lPrecision};
                return true;
            }
        }
        return false;
    }
    TempFolder folder;
    CDatabase db;
};

} // namespace

// Every statement form the schema, upgrade and import code runs, in its own words.
TEST_F(AccessSqlTest, EveryStatementFormOfTheSchemaCode)
{
    const char* setup[] = {
        "CREATE TABLE [cvrDescription] ([Description] TEXT(50), [SIG/Station] CHAR(30), "
        "[Use78] YESNO, [Notes] MEMO)",
        "CREATE TABLE [WxStation] ([StationID] CHAR(6), [LatDegrees] SHORT, [LonDegrees] LONG)",
        "CREATE TABLE [WxObs] ([StationID] CHAR(6), [ObsDate] DATETIME, [ObsType] CHAR(1), "
        "[Temp] SHORT)",
        "CREATE TABLE [Fire] ([FireID] INTEGER, [Year] CHAR(4), [FireNumber] CHAR(8), "
        "[StatisticalCause] INTEGER)",
        "CREATE TABLE [cvrPocketCard] ([StationID] CHAR(6), [Title] CHAR(30), "
        "CONSTRAINT PrimaryKey PRIMARY KEY ([StationID]))",
        "CREATE TABLE [cvrTempFire] ([FireID] INTEGER, [FireName] CHAR(30), "
        "CONSTRAINT PrimaryKey PRIMARY KEY ([FireID]))",
        "CREATE TABLE [cvrOpts] ([CP1] INTEGER, [VarSortOrder] INTEGER)",
        "CREATE TABLE [cvrFireOptions] ([Conditional2] INTEGER)",
        "CREATE TABLE [cvrRunFireOptions] ([runID] INTEGER)",
        "CREATE TABLE [cvrGraphOptions] ([AutoSaveWidth2] INTEGER)",
        "CREATE TABLE [cvrInit] ([ID] INTEGER)",
        "CREATE TABLE [cvrLFI] ([LFIdaysAvg] INTEGER)",
        "CREATE TABLE [cvrRunWxStation] ([runID] INTEGER)",
        "CREATE TABLE [cvrBatchOptions] ([maintScheme] INTEGER)",
        "CREATE TABLE [cvrRuns] ([runID] INTEGER)",
        "CREATE TABLE [cvrTempWx] ([StationID] CHAR(6))",
        "CREATE INDEX FireNumber ON Fire (FireNumber)",
    };
    for (const char* s : setup)
        ASSERT_NO_THROW(db.ExecuteSQL(s)) << s;
    db.ExecuteSQL("INSERT INTO [cvrPocketCard] ([StationID],[Title]) VALUES ('020207','t')");
    db.ExecuteSQL("INSERT INTO [cvrOpts] ([CP1],[VarSortOrder]) VALUES (90, 1)");
    db.ExecuteSQL("INSERT INTO [cvrDescription] ([Description]) VALUES ('Working set')");
    db.ExecuteSQL("INSERT INTO [WxStation] VALUES ('020207', 33, -112)");
    db.ExecuteSQL("INSERT INTO [WxObs] VALUES ('020207', '2004-07-09 13:00:00', 'O', 90)");

    const char* forms[] = {
        "CREATE TABLE [refDOIUnits] ([WFMIcode] CHAR(6),[AgencyID] INTEGER,[RegionID] INTEGER,"
        "[UnitID] INTEGER,[SubunitID] INTEGER)",
        "CREATE TABLE [cvrTermPercentiles] ([TermID] INTEGER,[Percentile] DOUBLE)",
        "CREATE TABLE [cvrTermDates] ([TermID] INTEGER,[Year] INTEGER,[Date] DATETIME,"
        "[Comment] CHAR(150))",
        "CREATE TABLE [cvrBatchOptions2] ([maintScheme] INTEGER,[maintValue] INTEGER,"
        "[runDesc] CHAR(80),[PromptDesc] INTEGER )",
        "CREATE TABLE [cvrUserVals] ([StationID] CHAR(6),[ObsDate] DATETIME)",
        "CREATE TABLE [cvrComments] ([Comment] MEMO, [When] DATETIME, [Ok] YESNO, [n] NUMBER)",
        "ALTER TABLE [cvrUserVals] ADD [46] REAL",
        "ALTER TABLE [cvrUserVals] DROP COLUMN [46]",
        "ALTER TABLE [cvrRuns] ADD [BatchInc] INTEGER",
        "ALTER TABLE [cvrRunWxStation] ADD [WRCC_ID] CHAR(4)",
        "ALTER TABLE [cvrRunWxStation] ADD [DormantJulian] DATETIME",
        "ALTER TABLE [cvrPocketCard] ADD [NWCGStd] YESNO NOT NULL",
        "ALTER TABLE [cvrGraphOptions] ADD [AutoSave] YESNO NOT NULL",
        "ALTER TABLE [cvrFireOptions] ADD [Conditional] YESNO NOT NULL",
        "ALTER TABLE [cvrLFI] ADD [WoodyVPDMin] DOUBLE",
        "ALTER TABLE [cvrInit] ADD [FFMC] NUMBER",
        "ALTER TABLE [cvrInit] ADD [StartUpDay] DATETIME",
        "ALTER TABLE [WxObs] ADD [DailyObs] SHORT",
        "ALTER TABLE [WxObs] ADD [HourlyPrecip] REAL",
        "ALTER TABLE [cvrOpts] ADD [DL_Export] INTEGER",
        "UPDATE [cvrOpts] SET [DL_Export]=0 WHERE [VarSortOrder] >= 0",
        "UPDATE [cvrFireOptions] SET [CauseFlag] = 1022",
        "ALTER TABLE [cvrDescription] ALTER COLUMN Description TEXT(100)",
        "ALTER TABLE [WxStation] ALTER COLUMN [LonDegrees] DOUBLE",
        "ALTER TABLE [WxStation] ALTER COLUMN [LatDegrees] DOUBLE",
        "ALTER TABLE [cvrPocketCard] DROP CONSTRAINT PrimaryKey",
        "ALTER TABLE [cvrPocketCard] DROP StationID",
        "DROP INDEX FireNumber on Fire",
        "ALTER TABLE [Fire] DROP FireNumber",
        "ALTER TABLE [Fire] ADD [FireNumber] CHAR(12)",
        "CREATE INDEX iFireNumber ON Fire (FireNumber)",
        "CREATE INDEX iyear ON Fire (Year)",
        "CREATE INDEX iStatisticalCause ON Fire (StatisticalCause)",
        "DROP INDEX iFireNumber on Fire",
        "CREATE INDEX [DailyObs] ON WxObs([DailyObs] ASC)",
        "UPDATE [WxObs] SET [DailyObs] = 1 WHERE Hour([ObsDate]) = 13 AND [ObsType] = 'O'",
        "DELETE FROM [WxObs] WHERE [ObsDate] < #1/1/1990#",
        "INSERT INTO [cvrUserVals] ([StationID],[ObsDate]) VALUES ('020207', #7/9/2004#)",
        "SELECT TOP 1 * INTO [cvrCopy] FROM [WxObs] ORDER BY [ObsDate]",
        "DROP TABLE [cvrTempWx]",
        "DROP TABLE [cvrTempFire]",
    };
    // UPDATE [cvrFireOptions] needs its column first.
    db.ExecuteSQL("ALTER TABLE [cvrFireOptions] ADD [CauseFlag] INTEGER");
    for (const char* s : forms)
        EXPECT_NO_THROW(db.ExecuteSQL(s)) << s;

    // What the statements did.
    Column c;
    ASSERT_TRUE(Describe("cvrDescription", "Description", c));
    EXPECT_EQ(c.precision, 100);
    EXPECT_EQ(c.dataType, SQL_VARCHAR);
    EXPECT_EQ(Scalar(db, "SELECT [Description] FROM [cvrDescription]"), "Working set");
    ASSERT_TRUE(Describe("WxStation", "LonDegrees", c));
    EXPECT_EQ(c.typeName, "DOUBLE");
    EXPECT_EQ(Scalar(db, "SELECT [LonDegrees] FROM [WxStation]"), "-112.0");
    EXPECT_FALSE(Describe("cvrPocketCard", "StationID", c));
    EXPECT_EQ(Scalar(db, "SELECT [NWCGStd] FROM [cvrPocketCard]"), "0");
    EXPECT_TRUE(Describe("Fire", "FireNumber", c));
    EXPECT_EQ(c.precision, 12);
    EXPECT_EQ(Scalar(db, "SELECT [DL_Export] FROM [cvrOpts]"), "0");
    EXPECT_EQ(Scalar(db, "SELECT [DailyObs] FROM [WxObs]"), "1");
    EXPECT_EQ(Scalar(db, "SELECT [ObsDate] FROM [cvrUserVals]"), "2004-07-09 00:00:00");
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM [cvrCopy]"), "1");
    EXPECT_FALSE(db.TableExists("cvrTempWx"));
    EXPECT_FALSE(Describe("cvrUserVals", "46", c));
    // Text columns compare without regard to case.
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM [WxObs] WHERE [ObsType] = 'o'"), "1");
    // A second index of the same name on another table is its own.
    EXPECT_NO_THROW(db.ExecuteSQL("CREATE INDEX iyear ON cvrTermDates ([Year])"));
    // Failures carry SQLite's message.
    try
    {
        db.ExecuteSQL("ALTER TABLE [cvrPocketCard] DROP CONSTRAINT PrimaryKey");
        ADD_FAILURE() << "dropping a missing constraint must fail";
    }
    catch (const CDBException& e)
    {
        EXPECT_FALSE(e.m_strError.empty());
    }
    EXPECT_THROW(db.ExecuteSQL("ALTER TABLE [cvrOpts] ADD [CP1] INTEGER"), CDBException);
    EXPECT_THROW(db.ExecuteSQL("DROP INDEX nothere ON Fire"), CDBException);
}

// Statement forms of the output tables, the user-variable import and the saved-run lists.
TEST_F(AccessSqlTest, StatementFormsOfOtherSubsystems)
{
    const char* forms[] = {
        "CREATE TABLE [DL_Output] ([ID] INTEGER,[ObsDate] VARCHAR(30) NOT NULL,CONSTRAINT "
        "IDConstraint PRIMARY KEY ([ID]))",
        "ALTER TABLE [DL_Output] ADD [StationID] VARCHAR(20)",
        "ALTER TABLE [DL_Output] ADD [memo] LONGTEXT",
        "ALTER TABLE [DL_Output] ADD [numAcres] REAL",
        "CREATE TABLE [cvrUserVals] ([StationID] CHAR(6),[ObsDate] DATETIME)",
        "ALTER TABLE [cvrUserVals] ADD [46] REAL",
        "INSERT INTO [cvrUserVals] VALUES ('020207', '2004-07-09 00:00:00', 3.5)",
        "SELECT * INTO cvrTempUser FROM cvrUserVals WHERE 1 = 0",
        "CREATE TABLE [cvrRuns] ([runID] INTEGER,[CreatedOn] CHAR(20),[LastRun] CHAR(20),"
        "[Description] CHAR(120),[BatchInc] INTEGER)",
        "CREATE TABLE [cvrRunDescription] ([runID] INTEGER, [Description] TEXT(100))",
        "CREATE TABLE [cvrRunOptions] ([runID] INTEGER,[reportID] INTEGER,[row] INTEGER,"
        "[Variable] CHAR(30),[Value] CHAR(30))",
        "INSERT INTO [cvrRuns] ([runID]) VALUES (1)",
        "INSERT INTO [cvrRunDescription] VALUES (1, 'first')",
        "INSERT INTO [cvrRunOptions] ([runID],[reportID]) VALUES (1, 3), (1, 3), (1, 4)",
    };
    for (const char* s : forms)
        ASSERT_NO_THROW(db.ExecuteSQL(s)) << s;
    Column c;
    ASSERT_TRUE(Describe("cvrTempUser", "ObsDate", c)); // the copy keeps the declared types
    EXPECT_EQ(c.dataType, SQL_TYPE_TIMESTAMP);
    ASSERT_TRUE(Describe("cvrTempUser", "StationID", c));
    EXPECT_EQ(c.precision, 6);
    ASSERT_TRUE(Describe("cvrTempUser", "46", c));
    EXPECT_EQ(c.dataType, SQL_REAL);
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM cvrTempUser"), "0");
    ASSERT_TRUE(Describe("DL_Output", "memo", c));
    EXPECT_EQ(c.dataType, SQL_LONGVARCHAR);
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM [cvrTempUser] WHERE [StationID] = '020207'"), "0");

    const char* queries[] = {
        "SELECT *  FROM cvrRuns, cvrRunDescription WHERE (cvrRuns.runID = "
        "cvrRunDescription.runID ) ORDER BY cvrRuns.runID",
        "SELECT DISTINCT cvrRunOptions.reportID FROM cvrRunOptions WHERE cvrRunOptions.runID = 1",
        "SELECT DISTINCT cvrUserVals.StationID FROM cvrUserVals ORDER BY cvrUserVals.StationID;",
        "SELECT * FROM  cvrUserVals",
        "SELECT * FROM DL_Output",
    };
    const int rows[] = {1, 2, 1, 1, 0};
    for (std::size_t i = 0; i < std::size(queries); ++i)
    {
        CRecordset rs(&db);
        ASSERT_NO_THROW(rs.Open(CRecordset::dynaset, queries[i])) << queries[i];
        int n = 0;
        for (; !rs.IsEOF(); rs.MoveNext())
            ++n;
        EXPECT_EQ(n, rows[i]) << queries[i];
    }
    for (const char* s : {"DROP TABLE cvrTempUser", "DROP TABLE [DL_Output]"})
        EXPECT_NO_THROW(db.ExecuteSQL(s)) << s;
}

TEST_F(AccessSqlTest, DeclaredTypesAndTheCatalog)
{
    db.ExecuteSQL("CREATE TABLE [T] ([a] YESNO, [b] SHORT, [c] LONG, [d] DOUBLE, [e] MEMO, "
                  "[f] CHAR(6), [g] DATETIME, [h] TEXT(40), [i] TEXT, [j] BYTE, [k] REAL, "
                  "[l] NUMBER, [m] COUNTER, [n] CURRENCY)");
    struct Case
    {
        const char* column;
        long dataType;
        const char* typeName;
        long precision;
    } cases[] = {
        {"a", SQL_BIT, "BIT", 1},
        {"b", SQL_SMALLINT, "SMALLINT", 5},
        {"c", SQL_INTEGER, "INTEGER", 10},
        {"d", SQL_DOUBLE, "DOUBLE", 15},
        {"e", SQL_LONGVARCHAR, "LONGCHAR", 1073741823},
        {"f", SQL_VARCHAR, "VARCHAR", 6},
        {"g", SQL_TYPE_TIMESTAMP, "DATETIME", 19},
        {"h", SQL_VARCHAR, "VARCHAR", 40},
        {"i", SQL_VARCHAR, "VARCHAR", 255},
        {"j", SQL_TINYINT, "BYTE", 3},
        {"k", SQL_REAL, "REAL", 7},
        {"l", SQL_DOUBLE, "DOUBLE", 15},
        {"m", SQL_INTEGER, "INTEGER", 10},
        {"n", SQL_NUMERIC, "CURRENCY", 19},
    };
    for (const Case& k : cases)
    {
        Column c;
        ASSERT_TRUE(Describe("t", k.column, c)) << k.column; // table name in any case
        EXPECT_EQ(c.dataType, k.dataType) << k.column;
        EXPECT_EQ(c.typeName, k.typeName) << k.column;
        EXPECT_EQ(c.precision, k.precision) << k.column;
    }
    EXPECT_TRUE(ColumnExists(db, "T", "H"));
    EXPECT_FALSE(ColumnExists(db, "T", "zz"));
    EXPECT_FALSE(ColumnExists(db, "NoTable", "a"));
    // A counter numbers the rows itself; memo text keeps its digits.
    db.ExecuteSQL("INSERT INTO [T] ([e]) VALUES ('007')");
    db.ExecuteSQL("INSERT INTO [T] ([e]) VALUES ('008')");
    EXPECT_EQ(Scalar(db, "SELECT Max([m]) FROM [T]"), "2");
    EXPECT_EQ(Scalar(db, "SELECT [e] FROM [T] WHERE [m] = 1"), "007");
    // IF NOT EXISTS is kept, and the types are still carried.
    db.ExecuteSQL("CREATE TABLE IF NOT EXISTS [V] ([a] YESNO, [e] MEMO)");
    db.ExecuteSQL("CREATE TABLE IF NOT EXISTS [V] ([a] YESNO, [e] MEMO)");
    db.ExecuteSQL("CREATE INDEX IF NOT EXISTS iA ON V ([a])");
    db.ExecuteSQL("CREATE INDEX IF NOT EXISTS iA ON V ([a])");
    Column c;
    ASSERT_TRUE(Describe("V", "e", c));
    EXPECT_EQ(c.dataType, SQL_LONGVARCHAR);
    // Unknown types are refused with a message.
    EXPECT_THROW(db.ExecuteSQL("CREATE TABLE [U] ([a] WIDGET)"), CDBException);
}

TEST_F(AccessSqlTest, AccessFunctionsDatesAndTop)
{
    db.ExecuteSQL("CREATE TABLE [W] ([ObsDate] DATETIME, [Name] CHAR(20), [V] DOUBLE)");
    db.ExecuteSQL("INSERT INTO [W] VALUES (#2/29/2000 13:45:10#, \"Mc'Intyre\", 2.5), "
                  "('1999-12-31 23:00:00', 'b', 3.5), ('2001-06-15 00:00:00', 'c', NULL)");
    struct Case
    {
        const char* expr;
        const char* value;
    } cases[] = {
        {"Year([ObsDate])", "2000"},
        {"Month([ObsDate])", "2"},
        {"Day([ObsDate])", "29"},
        {"Hour([ObsDate])", "13"},
        {"Minute([ObsDate])", "45"},
        {"Second([ObsDate])", "10"},
        {"Weekday([ObsDate])", "3"},
        {"DateSerial(2000, 14, 1)", "2001-02-01 00:00:00"},
        {"DateAdd('d', 1, [ObsDate])", "2000-03-01 13:45:10"},
        {"DateDiff('d', #1/1/2000#, [ObsDate])", "59"},
        {"DatePart('y', [ObsDate])", "60"},
        {"IIf([V] > 2, 'big', 'small')", "big"},
        {"Nz(NULL, 5)", "5"},
        {"Left([Name], 3)", "Mc'"},
        {"Right([Name], 3)", "yre"},
        {"Mid([Name], 2, 3)", "c'I"},
        {"Len([Name])", "9"},
        {"UCase([Name])", "MC'INTYRE"},
        {"Trim('  x  ')", "x"},
        {"Val(' 12abc')", "12"},
        {"Int(-2.5)", "-3"},
        {"Fix(-2.5)", "-2"},
        {"CInt(2.5)", "2"},
        {"InStr([Name], 'INT')", "4"},
        {"[Name] & '!'", "Mc'Intyre!"},
        {"Format([ObsDate], 'yyyy-mm-dd')", "2000-02-29"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scalar(db, std::string("SELECT ") + c.expr + " FROM [W] WHERE [V] = 2.5"),
                  c.value)
            << c.expr;
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM [W] WHERE [ObsDate] >= #1/1/2000# AND "
                         "[ObsDate] < #2001-01-01#"),
              "1");
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM [W] WHERE [Name] LIKE 'm*'"), "1");
    EXPECT_EQ(Scalar(db, "SELECT TOP 1 [Name] FROM [W] ORDER BY [ObsDate] DESC"), "c");
    EXPECT_EQ(Scalar(db, "SELECT DISTINCT TOP 2 Year([ObsDate]) FROM [W] ORDER BY 1"), "1999");
    // The working-set date window filter.
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM [W] WHERE (Year([ObsDate]) >= 1990 and "
                         "Year([ObsDate]) <= 2000) and ((Month([ObsDate]) > 11 or "
                         "Month([ObsDate]) < 3) or (Month([ObsDate]) = 11 and Day([ObsDate]) >= "
                         "15) or (Month([ObsDate]) = 3 and Day([ObsDate]) <= 1))"),
              "2");
    EXPECT_THROW(db.ExecuteSQL("DELETE FROM [W] WHERE [ObsDate] < #13/45/2000#"), CDBException);
}

TEST_F(AccessSqlTest, AFailedTableRebuildLeavesTheTableAsItWas)
{
    db.ExecuteSQL("CREATE TABLE [R] ([ID] INTEGER, [V] CHAR(10))");
    db.ExecuteSQL("CREATE INDEX iV ON R ([V])");
    db.ExecuteSQL("INSERT INTO [R] VALUES (1, 'a'), (NULL, 'b')");
    for (bool inTransaction : {false, true})
    {
        if (inTransaction)
            db.BeginTrans();
        EXPECT_THROW(db.ExecuteSQL("ALTER TABLE [R] ALTER COLUMN [ID] INTEGER NOT NULL"),
                     CDBException);
        if (inTransaction)
            db.CommitTrans();
        Column c;
        ASSERT_TRUE(Describe("R", "V", c));
        EXPECT_EQ(c.precision, 10);
        EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM [R]"), "2");
        EXPECT_FALSE(db.TableExists("R__rebuild"));
    }
    // A key added and dropped again by rebuilds.
    db.ExecuteSQL("UPDATE [R] SET [ID] = 2 WHERE [ID] IS NULL");
    db.ExecuteSQL("ALTER TABLE [R] ADD CONSTRAINT PrimaryKey PRIMARY KEY ([ID])");
    EXPECT_THROW(db.ExecuteSQL("INSERT INTO [R] VALUES (2, 'dup')"), CDBException);
    db.ExecuteSQL("ALTER TABLE [R] DROP CONSTRAINT PrimaryKey");
    EXPECT_NO_THROW(db.ExecuteSQL("INSERT INTO [R] VALUES (2, 'dup')"));
    db.ExecuteSQL("DELETE FROM [R] WHERE [V] = 'dup'");
    // The index survives a rebuild that succeeds.
    db.ExecuteSQL("ALTER TABLE [R] ALTER COLUMN [V] TEXT(20)");
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM sqlite_master WHERE type = 'index' AND "
                         "tbl_name = 'R'"),
              "1");
    Column c;
    ASSERT_TRUE(Describe("R", "V", c));
    EXPECT_EQ(c.precision, 20);
}
