// The weather observation editor's data: cells read through the key cache, edits written back
// with the daily-record mark, sorting and deletion of a range.
#include "refdata/ObsDataSource.h"
#include "refdata_fixture.h"

#include "db/WxSet.h"

#include <sqlite3.h>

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
        {"12", "12", false},   {"-3", "-3", false},     {"  41 ", "41", false},
        // A whole-number column refuses a fraction; the stored value stays.
        {"12.7", "41", true},  {"-3.9", "41", true},    {"41.0", "41", false},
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
    EXPECT_FALSE(source.SetCell(0, 2, "O").empty());
    EXPECT_FALSE(source.SetCell(10, 4, "1").empty());
}

// A typed value is refused, with nothing stored, when the import readers would not store it: a
// text that is not all one number, or a value outside the bounds of its column. The message
// names the column and the bounds.
TEST_F(ObsEditor, TypedValuesOutsideTheBoundsOfTheirColumnAreRefused)
{
    Exec("UPDATE WXObs SET SOW = 1, RH = 40, WS = 6, WDir = 2, CORCT2 = 90, TmpMax = 80, "
         "TmpMin = 50, RHMax = 70, RHMin = 20, PPTDUR = 0, WetFlag = 0, GustDir = 100, "
         "GustSpd = 12, HourlyPrecip = 0.1, OMC10 = 9, Season = 3, GreenHerb = 20, "
         "SnowFlag = 0");
    // Every stored value of every row, to see that a refusal changes nothing.
    auto table = [this]
    {
        std::string all;
        CStatement s = db.Prepare("SELECT * FROM WXObs ORDER BY rowid");
        while (s.Step())
            for (int c = 0; c < sqlite3_column_count(s.get()); ++c)
            {
                const unsigned char* t = sqlite3_column_text(s.get(), c);
                all += (t ? reinterpret_cast<const char*>(t) : "<null>") + std::string("|");
            }
        return all;
    };
    const std::string before = table();
    const char* const kOutside = ".\nThe value was not changed.";
    const char* const kNotANumber =
        ").\nEnter a number, or clear the cell to leave the value missing.";
    struct Case
    {
        int col;
        const char* typed;
        std::string message;
    };
    const Case cases[] = {
        {5, "500", std::string("Error: RH 500 is outside 0 to 100 %") + kOutside},
        {5, "-50", std::string("Error: RH -50 is outside 0 to 100 %") + kOutside},
        {5, "100.5e1", std::string("Error: RH 100.5e1 is outside 0 to 100 %") + kOutside},
        {6, "-5", std::string("Error: 24hr Precip -5 is outside 0 to 99.99 inches") + kOutside},
        {6, "1e10", std::string("Error: 24hr Precip 1e10 is outside 0 to 99.99 inches") + kOutside},
        {6, "1e30", std::string("Error: 24hr Precip 1e30 is outside 0 to 99.99 inches") + kOutside},
        {19, "1e400",
         std::string("Error: Hourly Precip 1e400 is outside 0 to 99.99 inches") + kOutside},
        {8, "-1", std::string("Error: Wind Speed -1 is outside 0 to 999 mph") + kOutside},
        {9, "9", std::string("Error: Direction 9 is outside 0 to 8") + kOutside},
        {10, "99999", std::string("Error: Azimuth 99999 is outside 0 to 360 degrees") + kOutside},
        {4, "99999", std::string("Error: Temp(F) 99999 is outside -130 to 140 F") + kOutside},
        {12, "-131", std::string("Error: Min Temp -131 is outside -130 to 140 F") + kOutside},
        {14, "101", std::string("Error: Min RH 101 is outside 0 to 100 %") + kOutside},
        {20, "1e10", std::string("Error: OMC 10 1e10 is outside 0 to 100 %") + kOutside},
        {7, "25", std::string("Error: Duration 25 is outside 0 to 24 hours") + kOutside},
        {3, "10", std::string("Error: SOW 10 is outside 0 to 9") + kOutside},
        {15, "2", std::string("Error: WetFlag 2 is outside 0 or 1") + kOutside},
        {16, "-1", std::string("Error: SolarRad -1 is outside 0 to 9999 W/m2") + kOutside},
        {17, "361", std::string("Error: Gust Dir 361 is outside 0 to 360 degrees") + kOutside},
        {18, "-3", std::string("Error: Gust Speed -3 is outside 0 to 999 mph") + kOutside},
        {21, "5", std::string("Error: Season 5 is outside 1 to 4") + kOutside},
        {22, "21", std::string("Error: GreenHerb 21 is outside 0 to 20") + kOutside},
        // Beyond the bounds as typed, though the whole part the column keeps is within them.
        {5, "100.9", std::string("Error: RH 100.9 is outside 0 to 100 %") + kOutside},
        {4, "140.9", std::string("Error: Temp(F) 140.9 is outside -130 to 140 F") + kOutside},
        {8, "999.5", std::string("Error: Wind Speed 999.5 is outside 0 to 999 mph") + kOutside},
        {3, "-0.5", std::string("Error: SOW -0.5 is outside 0 to 9") + kOutside},
        // A fraction in a whole-number column is named as one, not cut to its whole part.
        {5, "99.9", std::string("Error: RH 99.9 is not a whole number (0 to 100 %)") + kOutside},
        {22, "19.5",
         std::string("Error: GreenHerb 19.5 is not a whole number (0 to 20)") + kOutside},
        {5, "0x10",
         std::string("Error: \"0x10\" is not a number for RH (0 to 100 %") + kNotANumber},
        {4, " nan ",
         std::string("Error: \"nan\" is not a number for Temp(F) (-130 to 140 F") + kNotANumber},
        {8, "inf",
         std::string("Error: \"inf\" is not a number for Wind Speed (0 to 999 mph") + kNotANumber},
        {6, "12abc",
         std::string("Error: \"12abc\" is not a number for 24hr Precip (0 to 99.99 inches") +
             kNotANumber},
        {6, "1,5",
         std::string("Error: \"1,5\" is not a number for 24hr Precip (0 to 99.99 inches") +
             kNotANumber},
        {4, "- 3",
         std::string("Error: \"- 3\" is not a number for Temp(F) (-130 to 140 F") + kNotANumber},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CWxDataSource::CheckCell(c.col, c.typed), c.message);
        EXPECT_EQ(source.SetCell(1, c.col, c.typed), c.message);
    }
    // Every edited column has bounds: none takes a number no record could hold.
    for (int col = 3; col < CWxDataSource::kColumns; ++col)
        EXPECT_NE(source.SetCell(1, col, "1e30"), "") << CWxDataSource::Heading(col);
    EXPECT_EQ(table(), before);

    // Values at the bounds, and within them in any number form, are stored.
    struct Good
    {
        int col;
        const char* typed;
        const char* stored;
    };
    const Good good[] = {
        {5, "100", "100"},    {5, " 0 ", "0"},      {5, "99.0", "99"},  {4, "-130", "-130"},
        {4, "140", "140"},    {4, "+1.4e2", "140"}, {10, "360", "360"}, {8, "0", "0"},
        {20, "100", "100.0"}, {21, "4", "4"},       {15, "1", "1"},     {7, "24", "24"},
        {3, "9", "9"},        {22, "19", "19"},     {6, "2.5", "2.5"},  {19, "0.05", "0.05"},
    };
    for (const Good& g : good)
    {
        EXPECT_EQ(source.SetCell(1, g.col, g.typed), "") << g.typed;
        const std::string stored = Text(std::string("SELECT ") + CWxDataSource::ColumnName(g.col) +
                                        " FROM WXObs WHERE ObsDate = '1999-07-02 13:00:00'");
        if (g.col == 6 || g.col == 19)
            EXPECT_NEAR(std::stod(stored), std::stod(g.stored), 1e-6) << g.typed;
        else
            EXPECT_EQ(stored, g.stored) << g.typed;
    }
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

// Rows another window deleted or added: a value typed into a deleted row is refused and adds no
// row; read again, the rows are those stored now and each grid row finds its stored row.
TEST_F(ObsEditor, RowsDeletedElsewhereAreNotWrittenAgain)
{
    const std::int64_t third = source.RowKey(2);
    Exec("DELETE FROM WXObs WHERE ObsDate = '1999-07-03 13:00:00'");
    const std::string message = source.SetCell(2, 4, "55");
    EXPECT_NE(message.find("deleted in another window"), std::string::npos) << message;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM WXObs"), 9);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM WXObs WHERE Temp = 55"), 0);

    Obs("100001", "1999-07-11 13:00:00", "R", 13, 0, 1);
    source.ReadAgain();
    EXPECT_EQ(source.Rows(), 10);
    EXPECT_EQ(source.RowOfKey(third), -1);
    EXPECT_EQ(source.GetCell(2, 1), "07/04/99 13:00");
    EXPECT_EQ(source.GetCell(9, 1), "07/11/99 13:00");
    EXPECT_EQ(source.RowOfKey(source.RowKey(9)), 9);
    EXPECT_EQ(source.RowKey(10), 0);
}

} // namespace
