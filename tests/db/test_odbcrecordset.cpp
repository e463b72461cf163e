/*
 * Reads and writes rows of a temporary database through a recordset's fields, and checks the
 * stored result with separate SQL queries. The fixture creates the tables anew for each test, and
 * the tests add further rows as they need them. Reading goes from Open to a field found by name or
 * position, which then converts its value to the type asked for. Writing goes through Edit or
 * AddNew, then the field setters, then Update, which brings the values into the table. Conversions
 * are also tried on fields built by hand, with no recordset behind them.
 */
#include "db/ODBCRecordset.h"
#include "support_db.h"

#include <gtest/gtest.h>

namespace
{

// GoogleTest makes a new fixture object for each test, so rows inserted by one test are not seen
// by another.
class DynamicSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.Open(folder.file("dyn.cvr"));
        db.ExecuteSQL("CREATE TABLE [cvrUserVals] ([StationID] CHAR(6),[ObsDate] DATETIME)");
        // The column names are plain digits, so SQL needs the brackets to take 12 as a name and
        // not as a number.
        db.ExecuteSQL("ALTER TABLE [cvrUserVals] ADD [12] REAL");
        db.ExecuteSQL("ALTER TABLE [cvrUserVals] ADD [15] REAL");
        db.ExecuteSQL(
            "INSERT INTO [cvrUserVals] VALUES ('020207', '2004-07-09 00:00:00', 1.5, NULL)");
        // One column for each declared type, so that a single row can show which field kind each
        // of them leads to.
        db.ExecuteSQL("CREATE TABLE [K] ([b] YESNO, [y] BYTE, [s] SHORT, [l] INTEGER, [f] REAL, "
                      "[d] DOUBLE, [t] DATETIME, [x] CHAR(20), [m] MEMO, [g] GUID, [n] DECIMAL)");
    }
    // Declared before db so that it is destroyed after it: members go in reverse order, and the
    // database object is gone before the folder that holds its file.
    TempFolder folder;
    CDatabase db;
};

} // namespace

TEST_F(DynamicSetTest, NamesAndLookup)
{
    CODBCRecordset rs(&db);
    rs.m_strSort = "[ObsDate]";
    rs.Open("SELECT * FROM cvrUserVals WHERE [StationID] ='020207'");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetFieldCount(), 4);
    // Names come back in upper case and lookup ignores case, so "obsdate" and "ObsDate" both find
    // column 1.
    EXPECT_EQ(rs.GetFieldName(0), "STATIONID");
    EXPECT_EQ(rs.GetFieldName(1), "OBSDATE");
    EXPECT_EQ(rs.GetFieldName(2), "12");
    EXPECT_EQ(rs.GetFieldName(3), "15");
    EXPECT_EQ(rs.GetFieldIndex("obsdate"), 1);
    EXPECT_EQ(rs.GetFieldIndex("ObsDate"), 1);
    EXPECT_EQ(rs.GetFieldIndex("nothere"), -1);
    EXPECT_EQ(rs.Field("stationid").GetString(), "020207");
    EXPECT_EQ(rs.Field("ObsDate").GetDate().ToIsoText(), "2004-07-09 00:00:00");
    // An integer argument is a position: Field(2) is the third column, whose name happens to be
    // "12".
    EXPECT_FLOAT_EQ(rs.Field(2).GetFloat(), 1.5f);
    EXPECT_EQ(rs.Field(2).GetString(), "1.500000");
    EXPECT_TRUE(rs.Field(3).IsNull());
    EXPECT_EQ(rs.Field(3).GetDouble(), 0.0);
    // GetFieldIndex answers -1 for an unknown name, but Field has no field to return and throws.
    EXPECT_THROW(rs.Field("nothere"), CDBException);
    rs.Close();
    // The set is used again below for selects without an ObsDate column, where the old sort order
    // could not apply.
    rs.m_strSort.clear();

    // Repeated names get numbers.
    struct Case
    {
        // A repeated name gets the first number from 2 up that gives a free name. In the second
        // select A2 is already taken, so the second A becomes A3; in the third, the second A takes
        // A2, and the real A2 then becomes A22.
        const char* select;
        std::vector<std::string> names;
    } cases[] = {
        {"SELECT 1 AS Value, 2 AS Value, 3 AS Value", {"VALUE", "VALUE2", "VALUE3"}},
        {"SELECT 1 AS A2, 2 AS A, 3 AS A", {"A2", "A", "A3"}},
        {"SELECT 1 AS A, 2 AS A, 3 AS A2", {"A", "A2", "A22"}},
    };
    for (const Case& c : cases)
    {
        rs.Open(c.select);
        ASSERT_EQ(rs.GetFieldCount(), static_cast<int>(c.names.size()));
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            EXPECT_EQ(rs.GetFieldName(i), c.names[static_cast<std::size_t>(i)]) << c.select;
        rs.Close();
    }
}

TEST_F(DynamicSetTest, KindsFollowTheColumnTypesAndConvert)
{
    // The values follow the column order of [K]. Several are picked for the conversions below: 49
    // is the character '1', 70000 does not fit 16 bits, and 65.9 lies just above the code of 'A'.
    db.ExecuteSQL("INSERT INTO [K] VALUES (1, 49, -5, 70000, 1.5, 65.9, '2004-07-09 14:05:03', "
                  "'True', 'memo text', 'x', '12.50')");
    CODBCRecordset rs(&db);
    rs.Open("SELECT * FROM [K]");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.Field("b").GetKind(), CDBField::DBVT_BOOL);
    EXPECT_EQ(rs.Field("y").GetKind(), CDBField::DBVT_UCHAR);
    EXPECT_EQ(rs.Field("s").GetKind(), CDBField::DBVT_LONG); // SMALLINT seen as 32-bit
    EXPECT_EQ(rs.Field("l").GetKind(), CDBField::DBVT_LONG);
    EXPECT_EQ(rs.Field("f").GetKind(), CDBField::DBVT_SINGLE);
    EXPECT_EQ(rs.Field("d").GetKind(), CDBField::DBVT_DOUBLE);
    EXPECT_EQ(rs.Field("t").GetKind(), CDBField::DBVT_DATE);
    EXPECT_EQ(rs.Field("x").GetKind(), CDBField::DBVT_STRING);
    EXPECT_EQ(rs.Field("m").GetKind(), CDBField::DBVT_BINARY);
    // The column does hold 'x', yet a GUID column gives a field of the null kind, which reads as
    // empty text.
    EXPECT_EQ(rs.Field("g").GetKind(), CDBField::DBVT_NULL);
    EXPECT_EQ(rs.Field("n").GetKind(), CDBField::DBVT_STRING);

    EXPECT_EQ(rs.Field("s").GetString(), "-5");
    // Only the low 16 bits are kept: 70000 - 65536 = 4464.
    EXPECT_EQ(rs.Field("l").GetShort(), 4464);
    EXPECT_TRUE(rs.Field("b").GetBool());
    EXPECT_EQ(rs.Field("b").GetString(), "T");
    EXPECT_TRUE(rs.Field("y").GetBool()); // byte 49 is '1'
    EXPECT_TRUE(rs.Field("x").GetBool());
    // The fraction is dropped, not rounded: 65.9 becomes 65, which is 'A'; rounding would give
    // 'B'.
    EXPECT_EQ(rs.Field("d").GetChar(), 'A');
    EXPECT_EQ(rs.Field("f").GetString(), "1.500000");
    EXPECT_EQ(rs.Field("m").GetString(), "memo text");
    // A memo can be read both as text and as binary, while a string field has no binary and
    // returns a null pointer.
    ASSERT_NE(rs.Field("m").GetBinary(), nullptr);
    EXPECT_EQ(rs.Field("x").GetBinary(), nullptr);
    EXPECT_EQ(rs.Field("g").GetString(), "");
    EXPECT_DOUBLE_EQ(rs.Field("n").GetDouble(), 12.5);
    EXPECT_EQ(rs.Field("t").GetDate().GetSecond(), 3);
    // Conversions with no meaning do not throw: a date read as a long gives 0, and a boolean read
    // as a date gives one with invalid status.
    EXPECT_EQ(rs.Field("t").GetLong(), 0);
    EXPECT_EQ(rs.Field("b").GetDate().GetStatus(), COleDateTime::invalid);

    // Text to boolean: only 'T' and '1' lead to true.
    CDBField text;
    text.m_dwType = CDBField::DBVT_STRING;
    text.m_bNull = false;
    for (const char* t : {"True", "1"})
        EXPECT_TRUE(text.SetText(t).GetBool()) << t;
    for (const char* t : {"yes", "0", ""})
        EXPECT_FALSE(text.SetText(t).GetBool()) << t;
    CDBField byte;
    byte.m_dwType = CDBField::DBVT_UCHAR;
    byte.m_bNull = false;
    byte.m_chVal = 1;
    // The byte is compared with the character '1', which is 49, so the value 1 reads as false.
    EXPECT_FALSE(byte.GetBool());
    // Seconds since 1970 as local time.
    CDBField secs;
    secs.m_dwType = CDBField::DBVT_LONG;
    secs.m_bNull = false;
    secs.m_lVal = 0;
    // Compared with a date built from the same time_t, not with a fixed text, so the result does
    // not depend on the machine's time zone.
    EXPECT_TRUE(secs.GetDate() == COleDateTime(static_cast<std::time_t>(0)));
    // Writes convert into the field's kind, reading the whole text: a text that is no number is
    // refused by name (no digits taken from its front, no 0 stored) and the field keeps its value;
    // a blank text stores NULL.
    secs.m_strName = "ELEVATION";
    secs.m_strTable = "WxStation";
    const struct
    {
        const char* text;
        bool taken;
        long stored;
    } writes[] = {{"12", true, 12},  {" 12 ", true, 12},  {"12.7", true, 12},
                  {"-3", true, -3},  {"12abc", false, 0}, {"1,000", false, 0},
                  {"abc", false, 0}, {"2,5", false, 0},   {"1e10", false, 0}};
    for (const auto& w : writes)
    {
        // Set again for each text, so that the check after a refusal shows this write left the
        // field alone. The stored value of a refused row in the table is not used.
        secs.m_lVal = 99;
        if (w.taken)
        {
            EXPECT_NO_THROW(secs.SetText(w.text)) << w.text;
            EXPECT_EQ(secs.m_lVal, w.stored) << w.text;
            continue;
        }
        try
        {
            secs.SetText(w.text);
            ADD_FAILURE() << w.text << " was taken";
        }
        catch (const CDBException& e)
        {
            EXPECT_NE(e.GetErrorMessage().find("ELEVATION of table WxStation"), std::string::npos)
                << e.GetErrorMessage();
        }
        EXPECT_EQ(secs.m_lVal, 99) << w.text;
    }
    try
    {
        secs.SetText("12abc");
    }
    catch (const CDBException& e)
    {
        EXPECT_EQ(e.GetErrorMessage(), "Error: \"12abc\" is not a number for column ELEVATION of "
                                       "table WxStation. Nothing was stored.");
    }
    CDBField real;
    real.m_dwType = CDBField::DBVT_DOUBLE;
    real.SetText("2.5");
    EXPECT_EQ(real.m_dblVal, 2.5);
    EXPECT_THROW(real.SetText("2,5"), CDBException);
    EXPECT_EQ(real.m_dblVal, 2.5);
    // Blank text is not refused like "2,5" but clears the field to null.
    real.SetText("  ");
    EXPECT_TRUE(real.IsNull());
    CDBField shortField;
    shortField.m_dwType = CDBField::DBVT_SHORT;
    // A number too large for the kind is cut to 16 bits without an error, giving 4464 as in
    // GetShort above.
    shortField.SetText("70000");
    EXPECT_EQ(shortField.m_iVal, 4464);
    EXPECT_FALSE(shortField.IsNull()); // a written value is no longer null
}

TEST_F(DynamicSetTest, NullsReadAsDefaultsAndNullDatesAreWrittenAsNull)
{
    // Columns left out of the insert are null as well, so the whole row is null.
    db.ExecuteSQL("INSERT INTO [K] ([x]) VALUES (NULL)");
    CODBCRecordset rs(&db);
    rs.Open("SELECT * FROM [K]");
    EXPECT_FALSE(rs.Field("b").GetBool());
    EXPECT_EQ(rs.Field("y").GetChar(), ' ');
    EXPECT_EQ(rs.Field("l").GetLong(), 0);
    EXPECT_EQ(rs.Field("d").GetDouble(), 0.0);
    EXPECT_EQ(rs.Field("t").GetDate().GetStatus(), COleDateTime::null);
    EXPECT_EQ(rs.Field("x").GetString(), "");

    // Write values, then a null date, through Edit/Update.
    rs.Edit();
    rs.Field("t").SetDate(COleDateTime(2001, 2, 3, 0, 0, 0));
    rs.Field("l").SetLong(0); // 0 into a null column is still written
    rs.Field("x").SetText("x");
    rs.Update();
    // In SQL, joining with || gives NULL as soon as one part is NULL, so this one text proves that
    // all three columns were written.
    EXPECT_EQ(Scalar(db, "SELECT [t] || '/' || [l] || '/' || [x] FROM [K]"),
              "2001-02-03 00:00:00/0/x");
    rs.Edit();
    rs.Field("t").SetDate(COleDateTime::Null());
    EXPECT_TRUE(rs.Field("t").IsNull());
    rs.Field("d").SetDouble(2.5);
    rs.Update();
    EXPECT_EQ(Scalar(db, "SELECT [t] FROM [K]"), "<null>");
    EXPECT_EQ(Scalar(db, "SELECT [d] FROM [K]"), "2.5");
    // Reads the row from the database again, so the checks below see what was stored and not what
    // the setters left in the fields.
    rs.Requery();
    EXPECT_TRUE(rs.Field("t").IsNull());
    EXPECT_FALSE(rs.Field("d").IsNull());
    // An invalid date: NULL too, not -1 parts.
    rs.Edit();
    COleDateTime bad;
    // 30 February does not exist, so the date becomes invalid; Update must then replace the null
    // in [t] with nothing but another null.
    bad.SetDate(2001, 2, 30);
    rs.Field("t").SetDate(bad);
    rs.Update();
    EXPECT_EQ(Scalar(db, "SELECT [t] FROM [K]"), "<null>");
}

TEST_F(DynamicSetTest, AddNewThroughFieldsAndReopenKeepsLargerArray)
{
    CODBCRecordset rs(&db);
    rs.Open("SELECT * FROM cvrUserVals");
    rs.AddNew();
    rs.Field("StationID").SetText("999999");
    rs.Field("ObsDate").SetDate(COleDateTime(2010, 1, 2, 0, 0, 0));
    rs.Field("12").SetDouble(7.25);
    rs.Update();
    // Column [15] was never set and stays NULL; without ifnull it would turn the whole joined text
    // into NULL.
    EXPECT_EQ(Scalar(db, "SELECT [12] || '/' || ifnull([15], 'null') FROM cvrUserVals WHERE "
                         "[StationID] = '999999'"),
              "7.25/null");
    rs.Close();
    rs.Open("SELECT [StationID] FROM cvrUserVals");
    // The set had four fields before Close; the count must follow the new select and not the
    // earlier, larger one.
    EXPECT_EQ(rs.GetFieldCount(), 1);
    EXPECT_EQ(rs.GetFieldName(0), "STATIONID");
    // A filter set on an open recordset takes effect with Requery, after which the first row is
    // the added station and not '020207'.
    rs.m_strFilter = "[StationID] = '999999'";
    rs.Requery();
    EXPECT_EQ(rs.Field(0).GetString(), "999999");
}
