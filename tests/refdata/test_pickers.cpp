// The pickers' rows and the delete dialog's range: its checks and the delete of a range of a
// record set's rows in the set's own order.
#include "refdata/Pickers.h"

#include "db/WxSet.h"
#include "tests/refdata/refdata_fixture.h"

#include <gtest/gtest.h>

using namespace refdata;

namespace
{
// Each test starts from the fixture's database, seeds it through Station, Obs and Exec, and
// compares whole results as text. The row tests show how one observation narrows the station list.
// The range tests go from the check, which may lower the end, to DeleteRecordRange on an open,
// sorted set.
class Pickers : public reffixture::TemplateDb
{
};

// Joins rows as key, bar, text and a blank, in the order given, so one comparison covers content,
// order and count.
std::string Keys(const std::vector<PickerRow>& rows)
{
    std::string out;
    for (const PickerRow& row : rows)
        out += row.key + "|" + row.text + " ";
    return out;
}
} // namespace

TEST_F(Pickers, GroupsFollowTheStationsWhateverShowAllSays)
{
    Station("000001", "Alpha");
    Station("000002", "Beta");
    Exec("INSERT INTO cvrSIGS (SIG, DESCRIPTION) VALUES ('North', 'N'), ('East', 'E')");
    // With no observations at all, both stations appear although show-all is false; the
    // observation added next drops 000001.
    EXPECT_EQ(Keys(StationPickerRows(db, false)), "000001|Alpha 000002|Beta ");
    Obs("000002", "2020-01-01 13:00:00", "O", 13, 0, 1);
    EXPECT_EQ(Keys(StationPickerRows(db, false)), "000002|Beta ");
    EXPECT_EQ(Keys(SigStationPickerRows(db, false)), "000002|Beta SIG - North|N SIG - East|E ");
    EXPECT_EQ(Keys(SigStationPickerRows(db, true)),
              "000001|Alpha 000002|Beta SIG - North|N SIG - East|E ");
}

TEST_F(Pickers, RangeChecks)
{
    struct Case
    {
        long start, end, count;
        const char* message;
        long clampedEnd;
    };
    const Case cases[] = {
        {3, 5, 10, "", 5},
        {8, 20, 10, "", 10},
        {5, 4, 10, "ERROR: End record can not be less than start record.", 4},
        {1, 1, 1, "", 1},
        {0, 3, 10, "ERROR: Start record must be between 1 and 10.", 3},
        {12, 20, 10, "ERROR: Start record must be between 1 and 10.", 20},
    };
    for (const Case& c : cases)
    {
        // The check takes the end by reference and may lower it: 8..20 of 10 becomes 10. A refused
        // start leaves it alone, so 12..20 keeps 20.
        long end = c.end;
        EXPECT_EQ(CheckDeleteRange(c.start, end, c.count), c.message) << c.start << ".." << c.end;
        EXPECT_EQ(end, c.clampedEnd) << c.start << ".." << c.end;
    }
    EXPECT_EQ(DeleteRangeQuestion(1, 1),
              "Permanently Delete records 1 thru 1?\nWARNING: This action is permanent!");
}

TEST_F(Pickers, DeletesTheRangeInTheSetsOrder)
{
    for (int day = 1; day <= 10; ++day)
        Obs("000001",
            "2020-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + " 13:00:00", "O",
            13, day, 1);
    // Same time as a row inside the range's station, but SOW 99 and another station: the set's
    // filter must keep it from both deletes.
    Obs("000002", "2020-01-05 13:00:00", "O", 13, 99, 1);
    CWxSet set(&db);
    set.m_strFilter = "[StationID] = '000001'";
    set.m_strSort = "[ObsDate] DESC";
    set.Open();
    // Rows 3 to 5 of the newest-first order are 8, 7 and 6 January.
    EXPECT_EQ(DeleteRecordRange(set, 3, 5), 3);
    EXPECT_EQ(Text("SELECT group_concat(SOW, ',') FROM (SELECT SOW FROM WXObs WHERE StationID "
                   "= '000001' ORDER BY ObsDate)"),
              "1,2,3,4,5,9,10");
    // The set shows what is left; a range past the end stops at it.
    long end = 20;
    // Seven rows remain, newest first 10, 9, 5, 4, 3, 2, 1. The end 20 drops to 7, so rows 6 and 7
    // are SOW 2 and 1.
    ASSERT_EQ(CheckDeleteRange(6, end, 7), "");
    EXPECT_EQ(DeleteRecordRange(set, 6, end), 2);
    EXPECT_EQ(Text("SELECT group_concat(SOW, ',') FROM (SELECT SOW FROM WXObs WHERE StationID "
                   "= '000001' ORDER BY ObsDate)"),
              "3,4,5,9,10");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM WXObs WHERE StationID = '000002'"), 1);
    EXPECT_FALSE(set.IsEOF());
    // After the delete the set stands on a record again, the newest one left.
    EXPECT_EQ(set.m_SOW, 10);
}
