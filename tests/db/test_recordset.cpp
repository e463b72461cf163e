#include "db/Recordset.h"
#include "support_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <iterator>
#include <stdexcept>
#include <vector>

namespace
{

// A table of every exchange kind.
class CKindsSet : public CRecordset
{
public:
    explicit CKindsSet(CDatabase* db) : CRecordset(db)
    {
        m_nFields = 8;
        m_nDefaultType = dynaset;
    }
    long m_ID = 0;
    std::string m_Name;
    bool m_Flag = false;
    unsigned char m_Byte = 0;
    float m_Single = 0;
    double m_Double = 0;
    COleDateTime m_When;
    long m_Keep = 0;
    std::string GetDefaultSQL() override { return "[Kinds]"; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "[ID]", m_ID);
        RFX_Text(pFX, "[Name]", m_Name);
        RFX_Bool(pFX, "[Flag]", m_Flag);
        RFX_Byte(pFX, "[Byte]", m_Byte);
        RFX_Single(pFX, "[Single]", m_Single);
        RFX_Double(pFX, "[Double]", m_Double);
        RFX_Date(pFX, "[When]", m_When);
        RFX_Long(pFX, "[Keep]", m_Keep);
    }
};

class RecordsetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.Open(folder.file("test.cvr"));
        db.ExecuteSQL("CREATE TABLE [Kinds] ([ID] INTEGER, [Name] CHAR(20), [Flag] YESNO, "
                      "[Byte] BYTE, [Single] REAL, [Double] DOUBLE, [When] DATETIME, "
                      "[Keep] INTEGER DEFAULT 7, [Extra] CHAR(10))");
    }
    void Fill(int n)
    {
        db.BeginTrans();
        CKindsSet s(&db);
        s.Open();
        for (int i = 1; i <= n; ++i)
        {
            s.AddNew();
            s.m_ID = i;
            s.m_Name = "N" + std::to_string(i);
            s.m_Double = i * 1.5;
            s.Update();
        }
        s.Close();
        db.CommitTrans();
    }
    std::vector<long> Walk(CKindsSet& s)
    {
        std::vector<long> ids;
        while (!s.IsEOF())
        {
            ids.push_back(s.m_ID);
            s.MoveNext();
        }
        return ids;
    }
    TempFolder folder;
    CDatabase db;
};

} // namespace

TEST_F(RecordsetTest, EmptySetIsAtBothEndsAndFilterSortSelect)
{
    CKindsSet s(&db);
    s.Open();
    EXPECT_TRUE(s.IsEOF());
    EXPECT_TRUE(s.IsBOF());
    s.Close();
    Fill(5);
    s.m_strFilter = "[ID] > 2";
    s.m_strSort = "[ID] DESC";
    s.Open();
    EXPECT_EQ(Walk(s), (std::vector<long>{5, 4, 3}));
    s.m_strFilter = "[Name] = " + SqlQuote("n2"); // text compares without regard to case
    s.m_strSort.clear();
    s.Requery();
    EXPECT_EQ(Walk(s), (std::vector<long>{2}));
    s.m_strFilter = "[ID] = 99";
    s.Requery();
    EXPECT_TRUE(s.IsEOF() && s.IsBOF());
}

TEST_F(RecordsetTest, FilterValueWithQuoteSelectsExactlyItsRows)
{
    db.ExecuteSQL("INSERT INTO [Kinds] ([ID],[Name]) VALUES (1,'O''Hara'), (2,'O'), (3,'x')");
    CKindsSet s(&db);
    s.m_strFilter = "[Name] = " + SqlQuote("O'Hara");
    s.Open();
    EXPECT_EQ(Walk(s), (std::vector<long>{1}));
    // A value that tries to widen the condition stays a value.
    s.m_strFilter = "[Name] = '" + SqlEscape("x' OR '1'='1") + "'";
    s.Requery();
    EXPECT_TRUE(s.IsEOF());
}

TEST_F(RecordsetTest, EditWhileWalkingTheSortKeyVisitsEachRowOnce)
{
    Fill(200);
    CKindsSet s(&db);
    s.m_strSort = "[ID]";
    s.Open();
    std::vector<long> seen;
    while (!s.IsEOF())
    {
        seen.push_back(s.m_ID);
        s.Edit();
        s.m_ID += 1000; // moves the row to the end of the sort order
        s.Update();
        EXPECT_EQ(s.m_ID, seen.back() + 1000); // the current row keeps its new values
        s.MoveNext();
    }
    ASSERT_EQ(seen.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], i + 1);
    EXPECT_EQ(Scalar(db, "SELECT Min([ID]) FROM [Kinds]"), "1001");
    // Same with an index on the sort key (the walk then follows the index).
    db.ExecuteSQL("CREATE INDEX iID ON Kinds ([ID])");
    s.Requery();
    long n = 0;
    while (!s.IsEOF())
    {
        s.Edit();
        s.m_ID += 1000;
        s.Update();
        ++n;
        s.MoveNext();
    }
    EXPECT_EQ(n, 200);
    EXPECT_EQ(Scalar(db, "SELECT Min([ID]) FROM [Kinds]"), "2001");
}

TEST_F(RecordsetTest, WritesDuringAWalkAreCommittedAtOnce)
{
    Fill(3);
    CKindsSet s(&db);
    s.Open(); // positioned on row 1, the read still pending
    s.Edit();
    s.m_Name = "changed";
    s.Update();
    CDatabase other;
    other.Open(folder.file("test.cvr"));
    EXPECT_EQ(Scalar(other, "SELECT [Name] FROM [Kinds] WHERE [ID] = 1"), "changed");
    s.MoveNext();
    EXPECT_EQ(s.m_ID, 2);
}

TEST_F(RecordsetTest, DeleteThenMove)
{
    Fill(5);
    CKindsSet s(&db);
    s.m_strSort = "[ID]";
    s.Open();
    s.MoveNext(); // 2
    s.Delete();
    EXPECT_TRUE(s.IsDeleted());
    s.MoveNext();
    EXPECT_EQ(s.m_ID, 3);
    s.MovePrev(); // the deleted row is skipped
    EXPECT_EQ(s.m_ID, 1);
    s.MoveLast();
    EXPECT_EQ(s.m_ID, 5);
    s.Delete();
    s.MovePrev();
    EXPECT_EQ(s.m_ID, 4);
    s.MoveNext();
    EXPECT_TRUE(s.IsEOF());
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM [Kinds]"), "3");
    // A row deleted by another operation cannot be updated or deleted: a failure, not a
    // silent success.
    s.MoveFirst();
    db.ExecuteSQL("DELETE FROM [Kinds] WHERE [ID] = 1");
    s.Edit();
    s.m_Name = "lost";
    EXPECT_THROW(s.Update(), CDBException);
    EXPECT_EQ(s.GetEditMode(), CRecordset::noMode);
    EXPECT_THROW(s.Delete(), CDBException);
    db.ExecuteSQL("INSERT INTO [Kinds] ([ID]) VALUES (1)");
    // Deleting every row while walking.
    s.Requery();
    while (!s.IsEOF())
    {
        s.Delete();
        s.MoveNext();
    }
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM [Kinds]"), "0");
    s.Requery();
    EXPECT_TRUE(s.IsEOF() && s.IsBOF());
}

TEST_F(RecordsetTest, AddThenMoveFirstAndTheRowCurrentBeforeAddNew)
{
    CKindsSet s(&db);
    s.Open();
    ASSERT_TRUE(s.IsEOF());
    s.AddNew();
    s.m_ID = 10;
    s.Update();
    EXPECT_TRUE(s.IsEOF()); // the set was at its end before AddNew
    s.MoveFirst();
    ASSERT_FALSE(s.IsEOF());
    EXPECT_EQ(s.m_ID, 10);

    Fill(3);
    s.m_strSort = "[ID]";
    s.Requery();
    EXPECT_EQ(s.m_ID, 1);
    s.MoveNext();
    s.AddNew();
    s.m_ID = 0;
    s.Update();
    EXPECT_EQ(s.m_ID, 2); // the row current before AddNew is current again
    s.MoveFirst();
    EXPECT_EQ(Walk(s), (std::vector<long>{1, 2, 3, 10, 0})); // added rows at the end
    s.Requery();
    EXPECT_EQ(Walk(s), (std::vector<long>{0, 1, 2, 3, 10}));
    // Adding while walking does not visit the added rows again.
    s.Requery();
    long n = 0;
    while (!s.IsEOF() && n < 100)
    {
        s.AddNew();
        s.m_ID = 500 + n;
        s.Update();
        ++n;
        s.MoveNext();
    }
    EXPECT_EQ(n, 5);
}

TEST_F(RecordsetTest, AddNewWritesOnlyAssignedFields)
{
    CKindsSet s(&db);
    s.Open();
    s.AddNew();
    s.m_ID = 1;
    s.m_Name = "only";
    s.Update();
    EXPECT_EQ(Scalar(db, "SELECT [Keep] FROM [Kinds]"), "7"); // table default kept
    EXPECT_EQ(Scalar(db, "SELECT [Double] FROM [Kinds]"), "<null>");
    EXPECT_EQ(Scalar(db, "SELECT [When] FROM [Kinds]"), "<null>");
    EXPECT_EQ(Scalar(db, "SELECT [Byte] FROM [Kinds]"), "<null>");
    EXPECT_EQ(Scalar(db, "SELECT [Flag] FROM [Kinds]"), "0"); // a bool member is always written
    // A value equal to the member's previous value is still written after AddNew.
    s.Requery();
    EXPECT_EQ(s.m_Keep, 7);
    s.AddNew();
    s.m_ID = 2;
    s.m_Keep = 7;
    s.m_Double = 0.0;
    s.Update();
    EXPECT_EQ(Scalar(db, "SELECT [Double] FROM [Kinds] WHERE [ID] = 2"), "0.0");
    // Edit writes only the changed column: a column changed meanwhile by others is kept.
    s.MoveFirst();
    s.Edit();
    db.ExecuteSQL("UPDATE [Kinds] SET [Extra] = 'other', [Keep] = 8 WHERE [ID] = 1");
    s.m_Name = "edited";
    s.Update();
    EXPECT_EQ(Scalar(db, "SELECT [Extra] || [Keep] || [Name] FROM [Kinds] WHERE [ID] = 1"),
              "other8edited");
}

// A single is stored as the decimal it reads back as: a column read as a double holds 0.05, not
// the single's 0.0500000007, whatever decimal was given, and reads back as the same single.
TEST_F(RecordsetTest, ASingleIsStoredAsTheDecimalItHolds)
{
    const struct
    {
        float value;
        const char* decimal;
    } cases[] = {{0.05f, "0.05"}, {2.6f, "2.6"},     {0.001f, "0.001"},       {0.1f, "0.1"},
                 {85.0f, "85"},   {-12.3f, "-12.3"}, {123456.7f, "123456.7"}, {0.0f, "0"}};
    CKindsSet s(&db);
    s.Open();
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        s.AddNew();
        s.m_ID = static_cast<long>(i);
        s.m_Single = cases[i].value;
        s.Update();
    }
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].decimal);
        EXPECT_EQ(Scalar(db, std::string("SELECT [Single] = ") + cases[i].decimal +
                                 " FROM [Kinds] WHERE [ID] = " + std::to_string(i)),
                  "1");
    }
    s.Requery();
    for (std::size_t i = 0; i < std::size(cases); ++i, s.MoveNext())
        EXPECT_EQ(s.m_Single, cases[i].value);
}

TEST_F(RecordsetTest, NullsOfEachKind)
{
    db.ExecuteSQL("INSERT INTO [Kinds] ([ID]) VALUES (1)");
    CKindsSet s(&db);
    s.Open();
    ASSERT_FALSE(s.IsEOF());
    EXPECT_FALSE(s.IsFieldNull(&s.m_ID));
    for (const void* p :
         {static_cast<const void*>(&s.m_Name), static_cast<const void*>(&s.m_Flag),
          static_cast<const void*>(&s.m_Byte), static_cast<const void*>(&s.m_Single),
          static_cast<const void*>(&s.m_Double), static_cast<const void*>(&s.m_When)})
        EXPECT_TRUE(s.IsFieldNull(p));
    EXPECT_EQ(s.m_Name, "");
    EXPECT_EQ(s.m_Double, 0.0);
    EXPECT_EQ(s.m_When.GetStatus(), COleDateTime::null);

    // Values in, then null again through SetFieldNull and a null date.
    s.Edit();
    s.m_Name = "x";
    s.m_Flag = true;
    s.m_Byte = 200;
    s.m_Single = 2.5f;
    s.m_Double = -1.25;
    s.m_When.SetDateTime(2001, 2, 3, 4, 5, 6);
    s.Update();
    EXPECT_FALSE(s.IsFieldNull(&s.m_When));
    s.Requery();
    EXPECT_EQ(s.m_Name, "x");
    EXPECT_TRUE(s.m_Flag);
    EXPECT_EQ(s.m_Byte, 200);
    EXPECT_FLOAT_EQ(s.m_Single, 2.5f);
    EXPECT_DOUBLE_EQ(s.m_Double, -1.25);
    EXPECT_EQ(s.m_When.ToIsoText(), "2001-02-03 04:05:06");
    EXPECT_EQ(Scalar(db, "SELECT [When] FROM [Kinds]"), "2001-02-03 04:05:06");
    EXPECT_FALSE(s.IsFieldNull(&s.m_Double));

    s.Edit();
    s.SetFieldNull(&s.m_Name);
    s.SetFieldNull(&s.m_Double);
    s.m_When = COleDateTime::Null();
    s.Update();
    EXPECT_TRUE(s.IsFieldNull(&s.m_Double));
    s.Requery();
    EXPECT_TRUE(s.IsFieldNull(&s.m_Name));
    EXPECT_TRUE(s.IsFieldNull(&s.m_Double));
    EXPECT_TRUE(s.IsFieldNull(&s.m_When));
    EXPECT_FALSE(s.IsFieldNull(&s.m_Single));
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM [Kinds] WHERE [Name] IS NULL AND [Double] IS NULL "
                         "AND [When] IS NULL"),
              "1");
    // An invalid date is written as NULL, never as a made-up value.
    s.Edit();
    s.m_When.SetDate(2001, 2, 30);
    s.Update();
    EXPECT_EQ(Scalar(db, "SELECT [When] FROM [Kinds]"), "<null>");
}

TEST_F(RecordsetTest, ScrollingMoves)
{
    Fill(10);
    CKindsSet s(&db);
    s.m_strSort = "[ID]";
    s.Open();
    s.MoveLast();
    EXPECT_EQ(s.m_ID, 10);
    EXPECT_EQ(s.GetRecordCount(), 10);
    s.MoveFirst();
    EXPECT_EQ(s.m_ID, 1);
    s.Move(4);
    EXPECT_EQ(s.m_ID, 5);
    s.Move(-3);
    EXPECT_EQ(s.m_ID, 2);
    s.SetAbsolutePosition(7);
    EXPECT_EQ(s.m_ID, 7);
    s.MovePrev();
    EXPECT_EQ(s.m_ID, 6);
    s.MoveFirst();
    s.MovePrev();
    EXPECT_TRUE(s.IsBOF());
    EXPECT_FALSE(s.IsEOF());
    s.MoveNext();
    EXPECT_EQ(s.m_ID, 1);
    // Moving back shows a row's current values.
    db.ExecuteSQL("UPDATE [Kinds] SET [Name] = 'fresh' WHERE [ID] = 1");
    s.MoveNext();
    s.MovePrev();
    EXPECT_EQ(s.m_Name, "fresh");
    s.MoveLast();
    s.MoveNext();
    EXPECT_TRUE(s.IsEOF());
    EXPECT_THROW(s.MoveNext(), CDBException);
}

TEST_F(RecordsetTest, ReadOnlyQueriesAndSelectStarBindByPosition)
{
    Fill(4);
    CKindsSet s(&db);
    s.Open(CRecordset::dynaset, "SELECT * FROM [Kinds] WHERE [ID] >= 2");
    EXPECT_TRUE(s.CanUpdate());
    EXPECT_EQ(s.m_Name, "N2");
    s.m_strSort = "[ID] DESC";
    s.Requery();
    EXPECT_EQ(Walk(s), (std::vector<long>{4, 3, 2}));
    s.Close();

    s.Open(CRecordset::dynaset,
           "SELECT DISTINCT Kinds.ID, Kinds.Name FROM Kinds ORDER BY Kinds.ID;");
    EXPECT_FALSE(s.CanUpdate());
    EXPECT_THROW(s.Edit(), CDBException);
    s.MoveNext();
    s.MoveNext();
    s.MovePrev(); // read again from the start
    EXPECT_EQ(s.m_ID, 2);
    s.MoveLast();
    EXPECT_EQ(s.m_ID, 4);
    s.Close();

    // A statement that names a missing table, or a set over a missing column, fails.
    EXPECT_THROW(s.Open(CRecordset::dynaset, "SELECT * FROM [Nowhere]"), CDBException);
    db.ExecuteSQL("CREATE TABLE [Short] ([ID] INTEGER)");
    EXPECT_THROW(s.Open(CRecordset::dynaset, "[Short]"), CDBException);
    try
    {
        s.Open(CRecordset::dynaset, "[Short]");
    }
    catch (const CDBException& e)
    {
        EXPECT_NE(e.m_strError.find("no such column"), std::string::npos) << e.m_strError;
    }
}

TEST_F(RecordsetTest, TransactionsRollBack)
{
    Fill(2);
    EXPECT_TRUE(db.BeginTrans());
    EXPECT_FALSE(db.BeginTrans());
    db.ExecuteSQL("DELETE FROM [Kinds]");
    EXPECT_TRUE(db.Rollback());
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM [Kinds]"), "2");
    EXPECT_EQ(db.GetDatabasePathName(), (folder.path() / "test").string());
    EXPECT_EQ(db.GetDatabaseName(), "test");
    EXPECT_EQ(Scalar(db, "PRAGMA journal_mode"), "wal");
}

TEST_F(RecordsetTest, TransactionScopeCommitsRollsBackOrJoinsTheCallers)
{
    Fill(3);
    {
        CTransactionScope t(db);
        db.ExecuteSQL("DELETE FROM [Kinds] WHERE [ID] = 1");
        t.Commit();
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM [Kinds]"), "2");
    // Any exception on the way rolls the work back, not only a database error.
    try
    {
        CTransactionScope t(db);
        db.ExecuteSQL("DELETE FROM [Kinds]");
        throw std::runtime_error("interrupted");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM [Kinds]"), "2");
    // Inside a caller's transaction neither its commit nor its end decides.
    ASSERT_TRUE(db.BeginTrans());
    {
        CTransactionScope t(db);
        db.ExecuteSQL("DELETE FROM [Kinds]");
    }
    EXPECT_TRUE(db.InTransaction());
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM [Kinds]"), "0");
    EXPECT_TRUE(db.Rollback());
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM [Kinds]"), "2");
}

TEST_F(RecordsetTest, OpeningAFileThatIsNoDatabaseFails)
{
    const auto path = folder.file("notes.cvr");
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("this is not a database file, just some text that is long enough", f);
        std::fclose(f);
    }
    CDatabase other;
    EXPECT_THROW(other.Open(path), CDBException);
    EXPECT_FALSE(other.IsOpen());
    EXPECT_THROW(other.OpenEx(folder.file("missing.cvr")), CDBException);
}

TEST_F(RecordsetTest, ASetOnItsLastRowHoldsNoPendingReadAndSeesLaterChanges)
{
    auto busy = [&]
    {
        int n = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(db.Handle(), nullptr); s;
             s = sqlite3_next_stmt(db.Handle(), s))
            n += sqlite3_stmt_busy(s) ? 1 : 0;
        return n;
    };
    Fill(1);
    CKindsSet one(&db);
    one.Open();
    ASSERT_FALSE(one.IsEOF());
    EXPECT_EQ(busy(), 0); // the working-set pattern: one row, kept open for long

    Fill(3); // ids 1, 1, 2, 3
    CKindsSet s(&db);
    s.m_strSort = "[ID], [Name]";
    s.Open();
    s.MoveNext(); // the second row (ID 1); the next is already stepped to
    EXPECT_EQ(busy(), 1);
    db.ExecuteSQL("UPDATE [Kinds] SET [Name] = 'renamed' WHERE [ID] = 2");
    db.ExecuteSQL("DELETE FROM [Kinds] WHERE [ID] = 3");
    s.MoveNext();
    EXPECT_EQ(s.m_ID, 2);
    EXPECT_EQ(s.m_Name, "renamed");
    s.MoveNext();
    EXPECT_TRUE(s.IsEOF());
    EXPECT_EQ(busy(), 0);
}

TEST_F(RecordsetTest, RenumberingAnIntegerPrimaryKeyWhileWalking)
{
    db.ExecuteSQL("CREATE TABLE [Agency] ([ID] INTEGER, [Name] CHAR(20), CONSTRAINT PrimaryKey "
                  "PRIMARY KEY ([ID]))");
    db.ExecuteSQL("INSERT INTO [Agency] VALUES (1, 'a'), (2, 'b'), (3, 'c'), (6, 'f')");
    CKindsSet s(&db);
    s.Open(CRecordset::dynaset, "SELECT [ID], [Name] FROM [Agency]");
    s.m_strSort = "[ID]";
    s.Requery();
    std::vector<long> seen;
    while (!s.IsEOF())
    {
        seen.push_back(s.m_ID);
        s.Edit();
        s.m_ID += 100; // the row id follows the key
        s.Update();
        s.Edit();
        s.m_Name += "!"; // the same row again, under its new id
        s.Update();
        s.MoveNext();
    }
    EXPECT_EQ(seen, (std::vector<long>{1, 2, 3, 6}));
    EXPECT_EQ(Scalar(db, "SELECT group_concat([ID] || [Name], ',') FROM (SELECT * FROM [Agency] "
                         "ORDER BY [ID])"),
              "101a!,102b!,103c!,106f!");
    s.MoveFirst();
    EXPECT_EQ(s.m_ID, 101);
}

TEST_F(RecordsetTest, TransactionsCommitWhileAWalkIsUnderWay)
{
    Fill(5);
    db.ExecuteSQL("CREATE TABLE [Copy] ([ID] INTEGER, [Name] CHAR(20))");
    CKindsSet source(&db);
    source.m_strSort = "[ID]";
    source.Open();
    CStatement insert = db.Prepare("INSERT INTO [Copy] VALUES (?, ?)");
    long n = 0;
    db.BeginTrans();
    while (!source.IsEOF())
    {
        insert.Bind(1, static_cast<std::int64_t>(source.m_ID));
        insert.Bind(2, source.m_Name);
        insert.Step();
        insert.Reset();
        if (++n % 2 == 0)
        {
            EXPECT_NO_THROW(db.CommitTrans()); // a read of the walk is pending
            db.BeginTrans();
        }
        source.MoveNext();
    }
    db.CommitTrans();
    EXPECT_EQ(n, 5);
    CDatabase other;
    other.Open(folder.file("test.cvr"));
    EXPECT_EQ(Scalar(other, "SELECT Count(*) FROM [Copy]"), "5");
}

namespace
{

// Integer and flag members of each width, read from values of other storage classes.
class CWidthsSet : public CRecordset
{
public:
    explicit CWidthsSet(CDatabase* db) : CRecordset(db)
    {
        m_nFields = 5;
        m_nDefaultType = snapshot;
    }
    long m_Long = -1;
    int m_Int = -1;
    int m_FlagInt = -1;
    unsigned char m_Byte = 1;
    std::string m_Text = "old";
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "[A]", m_Long);
        RFX_Long(pFX, "[B]", m_Int);
        RFX_Bool(pFX, "[C]", m_FlagInt);
        RFX_Byte(pFX, "[D]", m_Byte);
        RFX_Text(pFX, "[E]", m_Text);
    }
};

} // namespace

TEST_F(RecordsetTest, MembersOfEachWidthTakeTheColumnValue)
{
    struct Case
    {
        const char* select;
        long a;
        int b;
        int c;
        unsigned char d;
        const char* e;
        bool eNull;
    };
    const Case cases[] = {
        // Reals are truncated toward zero; integers keep their low 32 bits as the column type.
        {"SELECT 7.9, -2.5, 0.5, 65.7, 'x'", 7, -2, 0, 65, "x", false},
        {"SELECT 4294967301, -4294967301, 2, 300, ''", 5, -5, 1, 44, "", false},
        {"SELECT NULL, NULL, NULL, NULL, NULL", 0, 0, 0, 0, "", true},
        // Members beyond the statement's columns read as null.
        {"SELECT 12, 13", 12, 13, 0, 0, "", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.select);
        CWidthsSet s(&db);
        s.Open(CRecordset::snapshot, c.select, CRecordset::readOnly);
        ASSERT_FALSE(s.IsEOF());
        EXPECT_EQ(s.m_Long, c.a);
        EXPECT_EQ(s.m_Int, c.b);
        EXPECT_EQ(s.m_FlagInt, c.c);
        EXPECT_EQ(s.m_Byte, c.d);
        EXPECT_EQ(s.m_Text, c.e);
        EXPECT_EQ(s.IsFieldNull(&s.m_Text), c.eNull);
    }
}
