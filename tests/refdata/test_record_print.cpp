// Printing records as a fixed-pitch table: field order, blanks for missing values, record
// numbers, headings that line up with the values, and the lines that fit a page.
#include "refdata/RecordPrint.h"
#include "refdata_fixture.h"

#include "db/FireSets.h"
#include "db/WxSet.h"

namespace
{

using refdata::PrintKind;
using refdata::PrintOptions;

class RecordPrint : public reffixture::TemplateDb
{
protected:
    void SetUp() override
    {
        TemplateDb::SetUp();
        Obs("100001", "1999-07-04 13:00:00", "O", 13, 1, 1);
        Obs("100001", "1999-07-05 14:30:00", "R", 14, -1, 0);
        Exec("UPDATE WXObs SET Temp = 85, WDir = 3, HourlyPrecip = 0.25 WHERE ObsDate LIKE "
             "'1999-07-04%'");
        Exec("UPDATE WXObs SET Temp = -4 WHERE ObsDate LIKE '1999-07-05%'");
    }
};

TEST_F(RecordPrint, WeatherLinesKeepTheChosenOrderAndBlankMissingValues)
{
    CWxSet set(&db);
    set.m_strSort = "[ObsDate]";
    set.Open();
    PrintOptions options;
    options.recordNumbers = true;
    options.fields = {5, 0, 1, 2, 10, 24}; // Temp first, then station, date, time, W Dir, HrlyPcp
    EXPECT_EQ(refdata::WeatherLine(set, options, 1),
              "     1   85 100001 07/04/1999 13:00     3    0.25 ");
    set.MoveNext();
    // W Dir and HrlyPcp are NULL: blanks as wide as their columns keep the line's width.
    EXPECT_EQ(refdata::WeatherLine(set, options, 2),
              "     2   -4 100001 07/05/1999 14:30 " + std::string(5 + 1 + 7 + 1, ' '));
    EXPECT_EQ(refdata::HeadingLine(PrintKind::Weather, options),
              "Record Temp Sta.   Date       Time  W Dir HrlyPcp ");
    EXPECT_EQ(refdata::HeadingLine(PrintKind::Weather, options).size(),
              refdata::WeatherLine(set, options, 2).size());
    // The measured characters: 7, then each field's width and a blank.
    EXPECT_EQ(refdata::MeasureChars(PrintKind::Weather, options), 7 + 5 + 7 + 11 + 6 + 6 + 7);
    set.Close();
}

TEST_F(RecordPrint, FireNamesAreCutAndLinesReturnTheSetToItsRecord)
{
    Exec("INSERT INTO Fire (FireID, Discovery, TotalAcres, StatisticalCause, FireName, "
         "FireNumber) VALUES (1, '2001-08-02 15:05:00', 12.5, 1, '  A very long fire name that "
         "runs on ', 'AB123'), (2, NULL, NULL, NULL, NULL, NULL)");
    CFireEditSet set(&db);
    set.m_strSort = "[FireID]";
    set.Open();
    set.MoveNext(); // the set stands on its second record
    PrintOptions options;
    options.headings = true;
    options.fields = {0, 1, 2, 3, 4, 5};
    {
        refdata::RecordLines lines(nullptr, &set, options);
        ASSERT_EQ(lines.Count(), 2);
        EXPECT_EQ(lines.Line(0),
                  "08/02/2001 15:05       12.5     1 A very long fire nam    AB123 ");
        EXPECT_EQ(lines.Line(1),
                  std::string(10 + 1 + 5 + 1 + 10 + 1 + 5 + 1 + 20 + 1 + 8 + 1, ' '));
        EXPECT_EQ(refdata::HeadingLine(PrintKind::Fire, options),
                  "Date       Time  Acres      Cause Name                 FireNum  ");
    }
    EXPECT_EQ(set.m_FireID, 2);
    set.Close();
}

TEST(RecordPrintPages, LinesPerPageLeaveRoomForHeadingsAndPageNumbers)
{
    PrintOptions plain, dressed;
    dressed.headings = dressed.pageNumbers = true;
    // A text area 1000 units high, lines of 20.
    EXPECT_EQ(refdata::LinesPerPage(1000, 20, plain), 50);
    EXPECT_EQ(refdata::LinesPerPage(1010, 20, plain), 50);
    // Two heading lines above, two lines for the number below.
    EXPECT_EQ(refdata::LinesPerPage(1000, 20, dressed), 46);
    EXPECT_EQ(refdata::LinesPerPage(80, 20, dressed), 0);
}

} // namespace
