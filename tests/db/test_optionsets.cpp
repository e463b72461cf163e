#include "db/OptionSets.h"
#include "support_db.h"

#include <gtest/gtest.h>

TEST(OptionSets, DefaultsStorageAndMissingTable)
{
    TempFolder folder;
    CDatabase db;
    db.Open(folder.file("o.cvr"));
    CCVROptsSet opts(&db);
    EXPECT_EQ(opts.m_CP1, 90);
    EXPECT_EQ(opts.m_CP2, 80);
    EXPECT_EQ(opts.m_PctWxVarID, 1);
    EXPECT_EQ(opts.m_EventDays, 1);
    EXPECT_EQ(opts.m_DL_Export, 0);
    // Missing table: the database exception.
    EXPECT_THROW(opts.Open(), CDBException);

    // The older table lacks the columns after EventDays: still an exception.
    db.ExecuteSQL("CREATE TABLE [cvrOpts] ([CP1] INTEGER, [CP1Color] INTEGER, [CP2] INTEGER, "
                  "[CP2Color] INTEGER, [RunSaveOn] INTEGER, [PctWxVarID] INTEGER, [MaxMissWx] "
                  "INTEGER, [LastGfxFmt] INTEGER, [EventHours] INTEGER, [EventDays] INTEGER)");
    EXPECT_THROW(opts.Open(), CDBException);

    CCVRDailyEventsSet daily(&db);
    CCVRHourlyEventsSet hourly(&db);
    EXPECT_EQ(daily.m_RowOp, 1);
    EXPECT_EQ(hourly.m_RowOp, 0);
    EXPECT_EQ(daily.m_Value, 1.0);
    db.ExecuteSQL("CREATE TABLE [cvrDailyEvents] ([SIG_Station] CHAR(20), [Row] INTEGER, "
                  "[Category] INTEGER, [RowOp] INTEGER, [ValOp] INTEGER, [ValType] INTEGER, "
                  "[Value] DOUBLE, [VarID] INTEGER, [VarString] CHAR(50))");
    daily.Open();
    EXPECT_TRUE(daily.IsEOF());
    for (const char* id : {"SIG - O'Neil", "SIG - O", "######"})
        for (long row = 0; row < 3; ++row)
        {
            daily.AddNew();
            daily.m_SIG_Station = id;
            daily.m_Row = row;
            daily.m_Value = 2.0;
            daily.Update();
        }
    daily.Close();
    daily.m_strFilter = "[SIG_Station] = " + SqlQuote("SIG - O'Neil");
    daily.m_strSort = "[Row]";
    daily.Open();
    long n = 0;
    for (; !daily.IsEOF(); daily.MoveNext(), ++n)
    {
        EXPECT_EQ(daily.m_SIG_Station, "SIG - O'Neil");
        EXPECT_EQ(daily.m_Row, n);
        EXPECT_TRUE(daily.IsFieldNull(&daily.m_VarString));
    }
    EXPECT_EQ(n, 3);

    CcvrDescription desc(&db);
    db.ExecuteSQL(
        "CREATE TABLE [cvrDescription] ([Description] TEXT(100), [SIG/Station] CHAR(30), "
        "[StartYear] INTEGER, [EndYear] INTEGER, [StartMonth] CHAR(10), [EndMonth] "
        "CHAR(10), [StartDay] INTEGER, [EndDay] INTEGER, [PeriodLength] CHAR(10), [Use78] "
        "YESNO, [Use88] YESNO, [UseCanadian] YESNO)");
    desc.Open();
    desc.AddNew();
    desc.m_SIG_Station = "020207";
    desc.m_Use88 = true;
    desc.Update();
    desc.Requery();
    EXPECT_EQ(desc.m_SIG_Station, "020207");
    EXPECT_TRUE(desc.m_Use88);
    EXPECT_FALSE(desc.m_Use78);
}
