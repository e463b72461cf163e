// The weather observation editor's data: cells read through the key cache, edits written back
// with the daily-record mark, sorting and deletion of a range.
#include "refdata/ObsDataSource.h"
#include "refdata_fixture.h"

#include "db/WxSet.h"

#include <cstdio>

using refdata::CWxDataSource;

namespace
{

class ObsEditor : public reffixture::TemplateDb
{
protected:
    void SetUp() override
    {
        TemplateDb::SetUp();
        Station("100001", "North", 13);
        for (int d = 1; d <= 10; ++d)
        {
            char date[32];
            std::snprintf(date, sizeof date, "1999-07-%02d 13:00:00", d);
            Obs("100001", date, "R", 13, 0, 1);
        }
        Exec("UPDATE WXObs SET Temp = 47 + CAST(strftime('%d', ObsDate) AS INTEGER) * 3, "
             "SolarRadiation = CASE WHEN CAST(strftime('%d', ObsDate) AS INTEGER) % 2 = 0 THEN "
             "500 ELSE 700 END, PPTAMT = 0.57");
        set = std::make_unique<CWxSet>(&db);
        set->m_strFilter = "[StationID] = '100001'";
        set->m_strSort = "[ObsDate]";
        set->Open();
        source.SetRecordset(set.get());
    }
    void TearDown() override
    {
        set->Close();
        TemplateDb::TearDown();
    }

    std::unique_ptr<CWxSet> set;
    CWxDataSource source;
};

TEST_F(ObsEditor, CellsShowTheColumnsInTheirFormats)
{
    ASSERT_EQ(source.Rows(), 10);
    EXPECT_EQ(source.GetCell(0, 0), "100001");
    EXPECT_EQ(source.GetCell(0, 1), "07/01/99 13:00");
    EXPECT_EQ(source.GetCell(0, 2), "R");
    EXPECT_EQ(source.GetCell(9, 4), "77");
    EXPECT_EQ(source.GetCell(0, 6), "0.57"); // "24hr Precip" with two decimals
    EXPECT_EQ(source.GetCell(0, 20), "");    // OMC 10 is NULL
    EXPECT_EQ(source.GetCell(0, 5), "");     // RH is NULL
    EXPECT_EQ(CWxDataSource::Heading(4), std::string("Temp(F)"));
    EXPECT_EQ(CWxDataSource::ColumnName(16), std::string("SolarRadiation"));
}

TEST_F(ObsEditor, RepaintsAndJumpsReadOnlyTheRowsShown)
{
    // A screen of 40 rows of 27 cells drawn three times reads each of its rows once; a jump to
    // the last row reads one more row; the keys were read once, not walked per repaint.
    Exec("WITH RECURSIVE n(value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM n WHERE value < "
         "5000) INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs) SELECT '100001', "
         "datetime('2000-01-01', '+' || value || ' hours'), 'R', 0, 0 FROM n");
    set->Requery();
    source.SetRecordset(set.get());
    ASSERT_EQ(source.Rows(), 5010);
    for (int paint = 0; paint < 3; ++paint)
        for (long row = 0; row < 40; ++row)
            for (int col = 0; col < CWxDataSource::kColumns; ++col)
                source.GetCell(row, col);
    EXPECT_EQ(source.RowFetches(), 40);
    EXPECT_EQ(source.GetCell(5009, 1), "07/27/00 08:00"); // 2000-01-01 + 5000 hours
    EXPECT_EQ(source.RowFetches(), 41);
    EXPECT_EQ(source.KeyReads(), 2); // the two attachments, nothing else

    // A sort reads the keys once more and then again only the rows shown.
    source.Sort(1, true);
    EXPECT_EQ(source.KeyReads(), 3);
    for (long row = 0; row < 40; ++row)
        source.GetCell(row, 4);
    EXPECT_EQ(source.RowFetches(), 40);
}

TEST_F(ObsEditor, EditsStoreNumbersNullsAndRefuseText)
{
    struct Case
    {
        const char* typed;
        const char* stored; // the Temp column as SQLite returns it
        bool refused;
    };
    const Case cases[] = {
        {"12.7", "12", false}, {"-3.9", "-3", false},   {"  41 ", "41", false},
        {"", "<null>", false}, {"abc", "<null>", true}, {"12abc", "<null>", true},
    };
    for (const Case& c : cases)
    {
        const std::string message = source.SetCell(2, 4, c.typed);
        EXPECT_EQ(message.empty(), !c.refused) << c.typed << ": " << message;
        EXPECT_EQ(Text("SELECT Temp FROM WXObs WHERE ObsDate = '1999-07-03 13:00:00'"), c.stored)
            << c.typed;
        EXPECT_EQ(source.GetCell(2, 4), c.stored == std::string("<null>") ? "" : c.stored);
    }
    // A single column keeps its fraction; the read-only columns refuse.
    EXPECT_EQ(source.SetCell(0, 6, "1.23"), "");
    EXPECT_NEAR(std::stod(Text("SELECT PPTAMT FROM WXObs WHERE ObsDate = '1999-07-01 13:00:00'")),
                1.23, 1e-6);
    // A number beyond a single column's range is refused, not stored as infinity.
    EXPECT_EQ(source.SetCell(0, 6, "1e39"), "Error: 1e39 is out of range for 24hr Precip.");
    EXPECT_NEAR(std::stod(Text("SELECT PPTAMT FROM WXObs WHERE ObsDate = '1999-07-01 13:00:00'")),
                1.23, 1e-6);
    EXPECT_FALSE(source.SetCell(0, 2, "O").empty());
    EXPECT_FALSE(source.SetCell(10, 4, "1").empty());
}

TEST_F(ObsEditor, EditsRecomputeTheDailyMark)
{
    // Row 0: "R" at the regular hour 13 with a state of weather: stays daily; clearing its SOW
    // makes it hourly.
    EXPECT_EQ(source.SetCell(0, 4, "60"), "");
    EXPECT_EQ(Count("SELECT DailyObs FROM WXObs WHERE ObsDate = '1999-07-01 13:00:00'"), 1);
    EXPECT_EQ(source.SetCell(0, 3, ""), "");
    EXPECT_EQ(Count("SELECT DailyObs FROM WXObs WHERE ObsDate = '1999-07-01 13:00:00'"), 0);

    // A record of type "o" is daily whatever its hour; a station without a row has hour 13.
    Exec("UPDATE WXObs SET ObsType = 'o', Hour = 5, DailyObs = 0 WHERE ObsDate = '1999-07-02 "
         "13:00:00'");
    EXPECT_EQ(source.SetCell(1, 4, "61"), "");
    EXPECT_EQ(Count("SELECT DailyObs FROM WXObs WHERE ObsDate = '1999-07-02 13:00:00'"), 1);

    const struct
    {
        const char* type;
        long hour;
        bool sowNull;
        long regular;
        int daily;
    } marks[] = {
        {"R", 13, false, 13, 1}, {"r", 13, false, 13, 1}, {"R", 14, false, 13, 0},
        {"R", 13, true, 13, 0},  {"O", 3, true, 13, 1},   {"X", 13, false, 13, 0},
    };
    for (const auto& m : marks)
        EXPECT_EQ(refdata::DailyObsOf(m.type, m.hour, m.sowNull, m.regular), m.daily) << m.type;
    EXPECT_EQ(refdata::RegularHour(db, "999999"), 13);
    Station("200002", "South", 14);
    EXPECT_EQ(refdata::RegularHour(db, "200002"), 14);
}

TEST_F(ObsEditor, SortsByColumnThenDateAndStation)
{
    EXPECT_EQ(CWxDataSource::SortOf(16, true), "[SolarRadiation] DESC,[ObsDate],[StationID]");
    EXPECT_EQ(CWxDataSource::SortOf(0, false), "[StationID],[ObsDate]");
    EXPECT_EQ(CWxDataSource::SortOf(1, true), "[ObsDate] DESC,[StationID]");
    EXPECT_EQ(CWxDataSource::SortOf(27, false), "");

    source.Sort(16, true);
    EXPECT_EQ(set->m_strSort, "[SolarRadiation] DESC,[ObsDate],[StationID]");
    // 700 on the odd days first, in date order, then 500 on the even days.
    const char* expected[] = {"07/01/99 13:00", "07/03/99 13:00", "07/05/99 13:00",
                              "07/07/99 13:00", "07/09/99 13:00", "07/02/99 13:00"};
    for (long r = 0; r < 6; ++r)
        EXPECT_EQ(source.GetCell(r, 1), expected[r]) << r;
}

TEST_F(ObsEditor, DeletesARangeInTheGridsOrder)
{
    EXPECT_EQ(source.DeleteRange(5, 3), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM WXObs"), 10);

    source.Sort(4, true); // rows now run from 07/10 down to 07/01
    EXPECT_EQ(source.DeleteRange(3, 99), 8);
    EXPECT_EQ(source.Rows(), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM WXObs"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM WXObs WHERE ObsDate >= '1999-07-09'"), 2);
    EXPECT_EQ(source.GetCell(1, 1), "07/09/99 13:00");
}

} // namespace
